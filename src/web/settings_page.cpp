/*
 * Renders the installer's settings answer as an HTML form with a helper script, and turns the
 * posted form back into a request. The handler checks access and asks the backend; unless the
 * browser has been answered by then, SettingsRenderer walks the products, components, groups and
 * settings and appends to shared page fields, which then fill a template. The form carries its own
 * directory: hidden lists of product ids, setting ids and password ids. componentParamsRequest
 * reads these lists first and looks up the values through them, so control names (product, "_",
 * setting id) must be built the same way on both sides.
 */
#include "web/settings_page.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

#include <tinyxml.h>

#include "core/lists.h"
#include "core/message_format.h"
#include "core/util.h"
#include "messages/messages.h"
#include "web/backend_request.h"
#include "web/page_template.h"
#include "web/product_rows.h"
#include "web/reply.h"
#include "web/server/shttpd.h"
#include "web/session_store.h"

namespace {

// Longest values the form reader takes (the buffers hold one byte more).
const int kProductListLength = 1023;
// Bounds a product's list of setting ids and its password list as well as a single posted value.
const int kSettingLength = 2045;

const char kTemplate[] = "templates/settings.html";

// Suffix of the per-product variable listing its password settings; the
// dot keeps it apart from every setting variable (setting ids are letters,
// digits, "_" and "-").
const char kPasswordListSuffix[] = ".passwords";

std::string settingsRequest() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<request>  <command "
           "value=\"get_components_settings\" /></request>";
}

// Compares ASCII ranges directly instead of using isalnum, so the result does not depend on the
// locale, and a negative char is simply not a word character.
bool isScriptWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The control's name in the generated function names: letters, digits and
// "_" as they are, any other byte as "$" and its two hex digits, so every
// id gives a distinct identifier and none can end the script.
std::string scriptWord(const std::string& text) {
    // "p1_db-type" becomes "p1_db$2dtype". A "$" in the text is itself encoded, as "$24", so it
    // cannot be mistaken for the start of an encoded byte. Callers put "handleClick_" in front,
    // which also makes a leading digit harmless.
    std::string out;
    for (const char c : text) {
        if (isScriptWordChar(c)) {
            out += c;
            continue;
        }
        // Room for "$", two digits and the closing zero.
        char hex[4];
        // The cast keeps bytes from 0x80 up at two digits; where char is signed they would
        // otherwise be widened to a negative int and print with leading "f" digits.
        std::snprintf(hex, sizeof hex, "$%02x", static_cast<unsigned char>(c));
        out += hex;
    }
    return out;
}

// An element id as a script string: in single quotes when it is a plain
// id, else the escaped literal.
std::string scriptId(const std::string& text) {
    // One character outside the plain set sends the whole text to scriptString. Quotes and
    // backslashes are outside it, so the short form below needs no escaping.
    for (const char c : text)
        if (!isScriptWordChar(c) && c != '-' && c != '.' && c != ':') return scriptString(text);
    return "'" + text + "'";
}

// Makes a missing attribute and an empty one look the same. Code that must tell them apart asks
// the element itself, as renderEnum does for "value".
std::string attributeText(const TiXmlElement* element, const char* name) {
    const char* value = element->Attribute(name);
    return value != nullptr ? value : "";
}

// The first text node of the child, "" when there is none.
std::string childText(const TiXmlElement* child) {
    // Elements and comments ahead of the text are passed over, since ToText gives null for them.
    // Text that follows a nested element is not joined to the first piece.
    for (const TiXmlNode* node = child->FirstChild(); node != nullptr; node = node->NextSibling())
        if (const TiXmlText* text = node->ToText()) return text->Value();
    return "";
}

// One setting copied out of the XML for the render methods. The flags keep a missing id or error
// element apart from an empty one: an empty error element still marks the setting as rejected.
struct SettingFields {
    bool hasId = false;
    std::string id;
    std::string value;
    std::string name;
    bool hasError = false;
    std::string error;
};

// The label of a setting: its name, else its description (the installer
// sends both, empty when the catalogue gives none), else its id.
std::string settingLabel(const TiXmlElement* setting, const std::string& id) {
    // The last name element wins, even an empty one, after which the description is tried. With
    // the names "Port" and "Port number" the label is "Port number".
    std::string label;
    for (const TiXmlElement* name = setting->FirstChildElement("name"); name != nullptr;
         name = name->NextSiblingElement("name"))
        label = childText(name);
    if (label.empty())
        if (const TiXmlElement* description = setting->FirstChildElement("description"))
            label = childText(description);
    return label.empty() ? id : label;
}

// Without an id the result keeps its defaults and nothing more is read. The error text is stored
// raw here; renderSetting replaces it with the wording from rejectionReason.
SettingFields readSettingFields(const TiXmlElement* setting) {
    SettingFields out;
    const char* id = setting->Attribute("id");
    if (id == nullptr) return out;
    out.hasId = true;
    out.id = id;
    out.value = attributeText(setting, "value");
    out.name = settingLabel(setting, out.id);
    if (const TiXmlElement* failure = setting->FirstChildElement("error")) {
        out.hasError = true;
        out.error = childText(failure);
    }
    return out;
}

// What the page says beside a refused value: the installer's text (the
// catalogue's error message, " - " and the type's reason, either part
// possibly empty), else that the value could not be applied. A password's
// value is never repeated.
std::string rejectionReason(const SettingFields& setting, const std::string& type) {
    // With an empty catalogue part, " - not a number" is cut down to "not a number", while "Bad
    // port - not a number" stays whole.
    std::string reason = trim(setting.error);
    if (reason.compare(0, 2, "- ") == 0) reason = trim(reason.substr(2));
    if (!reason.empty()) return reason;
    // Must come before the general fallback, which puts the refused value into its text.
    if (type == "password") return Messages::get("web_bad_param_values");
    return (messageFormat("err_param_invalid") % setting.name % setting.value).str();
}

// A boolean's text the installer reads as true (it takes the words in any
// case), so a default of "Yes" shows as it counts.
bool meansTrue(const std::string& value) {
    std::string word;
    // Lowers ASCII letters only: "YES" becomes "yes" and counts as true, while "1" and "on" do
    // not.
    for (const char c : value) word += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return word == "true" || word == "y" || word == "yes";
}

// The rendering walk of one answer: the page fields it fills and, per
// product, the password settings whose empty post keeps the stored value.
class SettingsRenderer {
public:
    // Keeps a reference, so the fields must outlive the renderer.
    explicit SettingsRenderer(PageFields& fields_) : fields(fields_) {}

    // For a product "p1" with an integer "port" and a stored, accepted password "pw", product_list
    // gains "p1 ", the hidden input "p1_parameters" holds "port pw " and "p1.passwords" holds "pw
    // ".
    void renderProduct(const TiXmlElement* product) {
        const char* id = product->Attribute("id");
        const char* name = product->Attribute("name");
        if (id == nullptr || name == nullptr) return;
        const std::string productId = id;
        // One renderer serves all products of a page, so the previous product's ids must go first,
        // or they would be listed under this one.
        passwords.clear();
        fields["components_settings"] += "      <h3>" + escapeForPage(name) + "</h3>\n";
        fields["product_list"] += escapeAttribute(productId) + " ";
        // The value attribute is left open here. renderSetting appends ids to the same field while
        // the lists below are walked, and the tag is closed after the last component, so no other
        // markup may go into parameter_lists in between.
        fields["parameter_lists"] +=
            "        <input type=\"hidden\" name=\"" + escapeAttribute(productId + "_parameters") + "\" value=\"";
        if (const TiXmlElement* settings = product->FirstChildElement("settings")) {
            fields["components_settings"] += "      <fieldset class=\"no-legend\">\n";
            renderList(settings, productId);
            fields["components_settings"] += "      </fieldset>\n";
        }
        if (const TiXmlElement* components = product->FirstChildElement("components"))
            for (const TiXmlElement* component = components->FirstChildElement("component"); component != nullptr;
                 component = component->NextSiblingElement("component"))
                renderComponent(component, productId);
        fields["parameter_lists"] += "\" />\n";
        if (!passwords.empty())
            fields["parameter_lists"] += "        <input type=\"hidden\" name=\"" +
                                         escapeAttribute(productId + kPasswordListSuffix) + "\" value=\"" +
                                         passwords + "\" />\n";
    }

private:
    // A component without a settings list gets no empty frame. Its id is not part of the control
    // names, which hold only product and setting, so setting ids have to be unique within a
    // product.
    void renderComponent(const TiXmlElement* component, const std::string& product) {
        const char* id = component->Attribute("id");
        if (id == nullptr) return;
        std::string description = attributeText(component, "description");
        if (description.empty()) description = id;
        const TiXmlElement* settings = component->FirstChildElement("settings");
        if (settings == nullptr) return;
        fields["components_settings"] +=
            "      <fieldset>\n        <legend>" + escapeForPage(description) + "</legend>\n";
        renderList(settings, product);
        fields["components_settings"] += "      </fieldset>\n";
    }

    // The settings of a list; a group's settings appear inline.
    void renderList(const TiXmlElement* list, const std::string& product) {
        // Groups recurse to any depth without markup of their own, and other elements are skipped,
        // so the settings appear in document order.
        for (const TiXmlElement* child = list->FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement()) {
            if (child->ValueStr() == "setting") renderSetting(child, product);
            else if (child->ValueStr() == "group") renderList(child, product);
        }
    }

    void renderSetting(const TiXmlElement* setting, const std::string& product) {
        const char* type = setting->Attribute("type");
        const char* id = setting->Attribute("id");
        // Leaves before the id is listed, so such a setting is neither shown nor posted.
        if (type == nullptr || id == nullptr) return;
        const std::string kind = type;
        // Listed before the type is looked at: a type this page does not
        // know is posted (empty) too, and the installer judges it.
        if (kind != "static-text") fields["parameter_lists"] += escapeAttribute(id) + " ";
        SettingFields s = readSettingFields(setting);
        if (!s.hasId) return;
        // From here on the error is the text meant for the page, and errorBlock only has to escape
        // it.
        if (s.hasError) s.error = rejectionReason(s, kind);
        // The page does not check the format of these types; they share one text field and the
        // installer judges the value.
        if (kind == "integer" || kind == "string" || kind == "float" || kind == "email" || kind == "domain-name" ||
            kind == "host-name" || kind == "path" || kind == "url")
            renderInput(s, product, "text");
        else if (kind == "password") renderPassword(s, product);
        else if (kind == "boolean") renderBoolean(setting, s, product);
        else if (kind == "enum") renderEnum(setting, s, product);
        else if (kind == "hidden") renderHidden(s, product);
        else if (kind == "static-text") renderStaticText(s);
    }

    // Leaves the field-value span and the label div open: each caller adds its control and closes
    // both.
    static std::string labelStart(const SettingFields& s) {
        return std::string("        <div class=\"label") + (s.hasError ? " form-error" : "") +
               "\">\n          <span class=\"field-name\">" + escapeForPage(s.name) +
               "</span>\n          <span class=\"field-value\">";
    }

    static std::string errorBlock(const SettingFields& s) {
        return s.hasError ? "        <div class=\"form-error-description\">" + escapeForPage(s.error) + "</div>\n"
                          : std::string();
    }

    // The value is a separate argument so that renderPassword can pass "" while label and error
    // still come from the setting. Name and id are equal because the post goes by the name and the
    // script finds controls by id.
    void renderInput(const SettingFields& s, const std::string& product, const char* inputType,
                     const std::string& value) {
        const std::string control = escapeAttribute(product + "_" + s.id);
        fields["components_settings"] += labelStart(s) + "<input class=\"input-text\" type=\"" + inputType +
                                         "\" name=\"" + control + "\" id=\"" + control + "\" value=\"" +
                                         escapeAttribute(value) + "\" /></span>\n        </div>\n" + errorBlock(s);
    }

    void renderInput(const SettingFields& s, const std::string& product, const char* inputType) {
        renderInput(s, product, inputType, s.value);
    }

    // A password never goes back to the browser, not even a rejected one:
    // the field is empty. Posted empty, it leaves the installer's value
    // alone when there is a good one; else the installer judges the empty
    // text as it would any value.
    void renderPassword(const SettingFields& s, const std::string& product) {
        renderInput(s, product, "password", "");
        // Listing the id is what makes componentParamsRequest skip this password when it is posted
        // empty.
        if (!s.value.empty() && !s.hasError) passwords += escapeAttribute(s.id) + " ";
    }

    // A box with sub-settings gets its own script function, run on each click and called once in
    // initial_recheck_code, so that the sub-settings start in the state that fits the box. For
    // product "p1" and id "ssl" the control is "p1_ssl" and the function "handleClick_p1_ssl".
    void renderBoolean(const TiXmlElement* setting, const SettingFields& s, const std::string& product) {
        const std::string control = product + "_" + s.id;
        const std::string handler = "handleClick_" + scriptWord(control);
        std::string text = labelStart(s) + "<input class=\"chbox\" type=\"checkbox\" name=\"" +
                           escapeAttribute(control) + "\" id=\"" + escapeAttribute(control) + "\"  value=\"true\"";
        if (meansTrue(s.value)) text += " checked=\"\"";
        const TiXmlElement* sub = setting->FirstChildElement("settings");
        if (sub != nullptr) {
            std::string lines;
            appendDisableScript(sub, lines, product);
            fields["checking_code"] += "function " + handler +
                                       "(ctl)\n{\n\tif(ctl.checked) { dstatus = false; } else { dstatus = true }\n\n" +
                                       lines + "}\n";
            fields["initial_recheck_code"] += "\t" + handler + "(document.getElementById(" + scriptId(control) + "));\n";
            text += " onclick=\"" + handler + "(this)\"";
        }
        // An unchecked box sends nothing: this field, after it, sends
        // "false" then, which the installer takes (an empty value it refuses).
        text += " /><input type=\"hidden\" name=\"" + escapeAttribute(control) +
                "\" value=\"false\" /></span>\n        </div>\n" + errorBlock(s);
        fields["components_settings"] += text;
        // Sub-settings are listed for posting even when the box is unchecked. A browser sends
        // nothing for a disabled control, so the request then carries "" for it, unless it is a
        // listed password.
        if (sub != nullptr) renderList(sub, product);
    }

    // The lines that disable or enable the settings of a boolean's list
    // (and of its groups); settings nested deeper follow their own parent.
    static void appendDisableScript(const TiXmlElement* list, std::string& lines, const std::string& product) {
        // For product "p1", a list with "port" and a group holding "host" gives two lines, for
        // 'p1_port' and 'p1_host'. These must equal the element ids that the render methods write.
        for (const TiXmlElement* child = list->FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement()) {
            if (child->ValueStr() == "group") {
                appendDisableScript(child, lines, product);
            } else if (child->ValueStr() == "setting") {
                const char* id = child->Attribute("id");
                if (id != nullptr) lines += "\tsetControlDisabled(" + scriptId(product + "_" + id) + ", dstatus);\n";
            }
        }
    }

    // Writes a selection and, for each choice with settings, a block that is shown while that
    // choice is selected. The block's id is the control's name, "_" and the choice: "p1_db_remote"
    // for choice "remote" of "p1_db".
    void renderEnum(const TiXmlElement* setting, const SettingFields& s, const std::string& product) {
        const std::string control = product + "_" + s.id;
        const std::string handler = "handleClick_" + scriptWord(control);
        // Without this check a setting that has no value would preselect a choice whose id is
        // empty, since s.value is "" in both cases.
        const bool hasValue = setting->Attribute("value") != nullptr;
        std::string text = labelStart(s) + "\n            <select  name=\"" + escapeAttribute(control) + "\" id=\"" +
                           escapeAttribute(control) + "\" onclick=\"" + handler + "()\" onchange=\"" + handler +
                           "()\">\n";
        std::vector<std::string> withSettings;
        for (const TiXmlElement* choice = setting->FirstChildElement("choice"); choice != nullptr;
             choice = choice->NextSiblingElement("choice")) {
            const char* option = choice->Attribute("id");
            // The markup is still in a local string, so leaving here puts no half-written
            // selection on the page.
            if (option == nullptr) return;
            text += "              <option value=\"" + escapeAttribute(option) + "\"";
            if (hasValue && s.value == option) text += " selected=\"true\"";
            text += ">";
            for (const TiXmlElement* child = choice->FirstChildElement(); child != nullptr;
                 child = child->NextSiblingElement()) {
                if (child->ValueStr() == "name") text += escapeForPage(childText(child));
                else if (child->ValueStr() == "settings") withSettings.push_back(option);
            }
            text += "</option>\n";
        }
        text += "            </select>\n          </span>\n        </div>\n" + errorBlock(s);
        fields["components_settings"] += text;
        // Stands ahead of the calls that nested settings add, as those are rendered further down.
        fields["initial_recheck_code"] += "\t" + handler + "();\n";

        // Written even when no choice has settings, because the select's handlers and the start
        // code call it by name; its body is then empty.
        std::string function = "function " + handler + "()\n{\n";
        if (!withSettings.empty()) {
            // All blocks are hidden first and the current one is shown last, so a call is right
            // whatever was visible before. With "remote" selected, 'p1_db_local' and
            // 'p1_db_remote' are hidden, then 'p1_db_' + ctlval shows the second again.
            function += "\tvar ctlval = document.getElementById(" + scriptId(control) + ").value;\n";
            for (const std::string& option : withSettings)
                function += "\tsetBlockShown(" + scriptId(control + "_" + option) + ", false);\n";
            // A choice without settings has no block to show.
            function += "\tsetBlockShown(" + scriptId(control + "_") + " + ctlval, true);\n";
            for (const TiXmlElement* choice = setting->FirstChildElement("choice"); choice != nullptr;
                 choice = choice->NextSiblingElement("choice")) {
                const TiXmlElement* sub = choice->FirstChildElement("settings");
                if (sub == nullptr) continue;
                // Blocks start hidden until the script shows one. The settings of every choice are
                // listed and posted, not just those of the selected one, since "display: none"
                // does not stop a browser from sending a control.
                fields["components_settings"] += "        <div style=\"display: none\" id=\"" +
                                                 escapeAttribute(control + "_" + attributeText(choice, "id")) +
                                                 "\">\n";
                renderList(sub, product);
                fields["components_settings"] += "        </div>\n";
            }
        }
        fields["checking_code"] += function + "}\n";
    }

    // Has no label; its value returns through the parameter list like that of a visible control.
    void renderHidden(const SettingFields& s, const std::string& product) {
        fields["components_settings"] += "        <input type=\"hidden\" name=\"" +
                                         escapeAttribute(product + "_" + s.id) + "\" value=\"" +
                                         escapeAttribute(s.value) + "\" />\n";
    }

    // Writes no control, so there is nothing to post; renderSetting keeps this type out of the
    // parameter list for that reason.
    void renderStaticText(const SettingFields& s) {
        fields["components_settings"] += "        <div class=\"label\">\n          <span class=\"field-name\">" +
                                         escapeForPage(s.name) +
                                         "</span>\n          <span class=\"field-value\"><span class=\"param\">" +
                                         escapeForPage(s.value) + "</span></span>\n        </div>\n";
    }

    PageFields& fields;
    // Ids of the current product, already escaped and each followed by a space. They are gathered
    // apart because parameter_lists has an open attribute during the walk.
    std::string passwords;
};

} // namespace

// With product_list "p1 ", p1_parameters "port pw ", p1.passwords "pw ", p1_port "80" and an empty
// p1_pw, the request holds product p1 with the single setting port = "80". Form variables that the
// lists do not lead to are ignored.
std::string componentParamsRequest(const std::string& form) {
    TiXmlDocument document;
    // LinkEndChild hands each node to its parent, so the document frees the whole tree and the raw
    // pointers below must not be deleted.
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "yes"));
    auto* request = new TiXmlElement("request");
    document.LinkEndChild(request);
    auto* command = new TiXmlElement("command");
    command->SetAttribute("value", "set_component_params");
    request->LinkEndChild(command);
    auto* products = new TiXmlElement("products");
    request->LinkEndChild(products);

    for (const std::string& product : splitSpaceList(formVariable(form, "product_list", kProductListLength))) {
        auto* element = new TiXmlElement("product");
        element->SetAttribute("id", product);
        products->LinkEndChild(element);
        auto* settings = new TiXmlElement("settings");
        element->LinkEndChild(settings);
        const std::vector<std::string> passwords =
            splitSpaceList(formVariable(form, product + kPasswordListSuffix, kSettingLength));
        for (const std::string& id : splitSpaceList(formVariable(form, product + "_parameters", kSettingLength))) {
            const std::string value = formVariable(form, product + "_" + id, kSettingLength);
            // An empty value is dropped for a listed password only. Other settings are sent empty,
            // which lets the user clear a field.
            if (value.empty() && std::find(passwords.begin(), passwords.end(), id) != passwords.end()) continue;
            auto* setting = new TiXmlElement("setting");
            setting->SetAttribute("id", id);
            // The posted text is set as it is; TinyXML escapes attribute values when it prints
            // them.
            setting->SetAttribute("value", value);
            settings->LinkEndChild(setting);
        }
    }
    std::ostringstream text;
    text << document;
    return text.str() + "\n";
}

// Does not check access itself: the page handler does so before it passes this function to
// askBackend.
void submitComponentParams(callback_arg* arg, Backend& backend, std::string& answer) {
    answer = backend.roundTrip(componentParamsRequest(postedForm(arg)));
}

void handleComponentSettingsPage(callback_arg* arg, Backend& backend, PageAccessCheck checkAccess) {
    if (!checkAccess(arg, backend)) return;
    const BackendAnswer answer = askBackend(arg, backend, settingsRequest(), submitComponentParams);
    // The browser has its reply by now, and going on would send a second one.
    if (answer.replied()) return;

    PageFields fields;
    // Set up front so that an answer without products still gives each of these fields a value.
    fields["components_settings"] = "";
    fields["product_list"] = "";
    fields["parameter_lists"] = "";
    fields["checking_code"] = "";
    fields["initial_recheck_code"] = "";
    fields["allow_submit"] = "";
    setVersionField(fields);
    SettingsRenderer renderer(fields);
    if (const TiXmlElement* products = findAnswerElement(answer.first, "products")) {
        for (const TiXmlElement* product = products->FirstChildElement(); product != nullptr;
             product = product->NextSiblingElement()) {
            if (product->ValueStr() != "product") continue;
            // The walk has only filled strings so far, so the error page can still take the place
            // of the whole page, products already rendered included. A product with a name but no
            // id is just skipped by renderProduct.
            if (product->Attribute("name") == nullptr) {
                sendInternalErrorPage(arg, escapeForPage(Messages::get("web_err_pl_responce_no_prodname")));
                return;
            }
            renderer.renderProduct(product);
        }
    }
    if (!answer.failed) {
        fields["web_params_caption"] = Messages::get("web_components_params");
        fields["web_params_note"] = Messages::get("web_params_note");
    } else {
        fields["allow_submit"] = "disabled";
    }
    fields["csrf_token"] = escapeAttribute(getCsrfToken());
    fillMessageBoxes(fields, answer.warnings, answer.errorText);
    sendTemplatePage(arg, kTemplate, fields);
}
