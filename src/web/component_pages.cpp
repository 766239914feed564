/*
 * Converts between the installer's XML and the component pages' script and form. To show a page,
 * the answer's product tree is walked recursively into one script object literal, which joins the
 * texts of the page's mode in the template. For a post, the form becomes a component_selection
 * request: product_list names the products, a "_components" variable per product names its
 * components, and a further variable per component holds its state. handleComponentsPage ties the
 * two together: it hands the form reader to askBackend and renders the answer unless the reply is
 * already written.
 */
#include "web/component_pages.h"

#include <sstream>

#include <tinyxml.h>

#include "core/lists.h"
#include "core/util.h"
#include "messages/messages.h"
#include "web/backend_request.h"
#include "web/product_rows.h"
#include "web/session_store.h"

namespace {

// Longest values the form reader takes; longer ones arrive cut.
const int kListLength = 1023;
const int kComponentListLength = 2045;
const int kStateLength = 63;

// The texts and values that change with the page's mode.
struct ModeTexts {
    // The installer command of the tree request; the members after it fill page fields.
    const char* command;
    const char* intro;
    // Either "inline" or "none", put unchanged into back_button_visibility.
    const char* backButton;
    const char* headerClass;
    const char* cancel;
    const char* cancelConfirm;
    const char* showLegend;
    const char* caption;
    // Like updateByDefault, this is the text "true" or "false" rather than a bool, because it goes
    // into a page field as it stands.
    const char* updateMode;
    const char* updateByDefault;
};

// The mode's number is the row index, so the rows must stay in the order of ComponentPageMode, and
// a new mode needs its own row or the lookup runs past the table. The table is static, so the
// returned reference stays valid.
const ModeTexts& modeTexts(ComponentPageMode mode) {
    static const ModeTexts modes[] = {
        {"get_components_list", "web_short_or_intro", "inline", "install_upgrade_product", "web_cancel_installation",
         "web_iup_cancel_confirm", "yes", "web_components_intro", "false", "true"},
        {"get_components_for_update", "web_update_components_intro", "none", "update_components",
         "web_cancel_updating", "web_uc_cancel_confirm", "no", "web_components_update", "true", "true"},
        {"get_components_for_update", "web_add_components_intro", "none", "add_remove_components",
         "web_cancel_modifying", "web_ac_cancel_confirm", "yes", "web_components_add", "false", "false"},
    };
    return modes[mode];
}

// The separator goes before each item but the first: "a" and "b" with ", " give "a, b", a single
// item stands alone and an empty list gives "".
std::string joinStrings(const std::vector<std::string>& items, const std::string& separator) {
    std::string joined;
    for (std::size_t i = 0; i < items.size(); ++i) joined += (i == 0 ? "" : separator) + items[i];
    return joined;
}

// A text attribute as a script string literal; a missing one is "".
std::string quoted(const TiXmlElement* element, const char* name) {
    // Attribute gives null for a missing attribute, and a string must not be built from null.
    const char* value = element->Attribute(name);
    return jsStringLiteral(value != nullptr ? value : "");
}

// A boolean attribute: true only when it is exactly "true".
std::string boolean(const TiXmlElement* element, const char* name) {
    return attributeIsTrue(element, name) ? "true" : "false";
}

// Closes the recursion: componentItemsToJs calls the group writers, and they call this for their
// own children, so groups may nest as deep as the answer does. An element without usable children
// gives "", which leaves its components array empty but well formed.
std::string itemsOf(const TiXmlElement* parent) {
    std::vector<std::string> items;
    componentItemsToJs(parent, items);
    return joinStrings(items, ",\n");
}

// The element's "name" attribute becomes the script's id, and its "description" becomes the
// script's name.
std::string groupToJs(const TiXmlElement* group) {
    return "  { type: 'group', id: " + quoted(group, "name") + ", name: " + quoted(group, "description") +
           ", components: [\n" + itemsOf(group) + "  ]\n  }";
}

// Takes id and name from the same attributes as a plain group, and adds whether the group is
// selected.
std::string radioGroupToJs(const TiXmlElement* group) {
    return "   { type: 'radiogroup', id: " + quoted(group, "name") + ", name: " + quoted(group, "description") +
           ", selected: " + boolean(group, "selected") + ", components: [\n" + itemsOf(group) + "  ]\n   }";
}

// A leaf of the tree: its own children are not walked. Unlike the groups, it takes its id from the
// "id" attribute. The flags are written as bare true or false, so the script gets booleans and not
// strings.
std::string componentToJs(const TiXmlElement* component) {
    return "    { type: 'component', id: " + quoted(component, "id") + ", name: " +
           quoted(component, "description") + ", action: " + quoted(component, "action") +
           ", installed: " + boolean(component, "installed") + ", required: " + boolean(component, "required") +
           ", uninstallSupport: " + boolean(component, "uninstall_support") +
           ", markedForInstall: " + boolean(component, "markedForInstall") +
           ", markedForRemove: " + boolean(component, "markedForRemove") + "}";
}

// An empty list sets neither field, so show_dependencies_warning is "yes" only when at least one
// of the lists has an entry.
void appendListField(PageFields& fields, const char* name, const std::vector<std::string>& items) {
    if (items.empty()) return;
    fields[name] = joinStrings(items, ", ");
    fields["show_dependencies_warning"] = "yes";
}

} // namespace

// The update and add modes send the same command, get_components_for_update; their pages differ
// only in the texts and flags of the mode table.
std::string componentTreeRequest(ComponentPageMode mode) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<request>  <command value=\"") +
           modeTexts(mode).command + "\" /></request>";
}

void componentItemsToJs(const TiXmlElement* parent, std::vector<std::string>& items) {
    for (const TiXmlElement* child = parent->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        const std::string name = child->Value();
        std::string item;
        if (name == "group")
            item = groupToJs(child);
        else if (name == "alternative_components")
            item = radioGroupToJs(child);
        else if (name == "component")
            item = componentToJs(child);
        // An item still empty here means an element of some other name. It is dropped, since
        // pushing it would leave a stray comma in the joined array.
        if (!item.empty()) items.push_back(item);
    }
}

// The items of all the product's "components" elements are gathered into one array, in document
// order.
std::string productToJs(const TiXmlElement* product) {
    std::vector<std::string> items;
    for (const TiXmlElement* components = product->FirstChildElement("components"); components != nullptr;
         components = components->NextSiblingElement("components"))
        componentItemsToJs(components, items);
    return quoted(product, "id") + ": {\n name: " + quoted(product, "name") +
           ",\n uninstall: " + boolean(product, "uninstall_support") + ",\n components: [\n" +
           joinStrings(items, ",\n") + " ]\n}\n";
}

// A null `first` gives an object without entries, so the page's script variable still gets a valid
// value when there is no answer to render.
std::string productsConfigLiteral(const TiXmlElement* first) {
    std::vector<std::string> entries;
    for (const TiXmlElement* top = first; top != nullptr; top = top->NextSiblingElement()) {
        // The siblings may include elements of other kinds, such as dependencies_info, which are
        // handled elsewhere.
        if (std::string(top->Value()) != "products") continue;
        for (const TiXmlElement* product = top->FirstChildElement("product"); product != nullptr;
             product = product->NextSiblingElement("product")) {
            const std::string entry = productToJs(product);
            if (!entry.empty()) entries.push_back(entry);
        }
    }
    return "{\n" + joinStrings(entries, ",\n") + "}";
}

// Sorts the components by their "type" and ignores unknown types. With two "install" components A
// and B and nothing else, dependencies_also_add_list becomes "A, B" and the other three lists stay
// unset.
void fillDependenciesWarning(const TiXmlElement* info, PageFields& fields) {
    std::vector<std::string> add;
    std::vector<std::string> remove;
    std::vector<std::string> deselect;
    std::vector<std::string> conflict;
    for (const TiXmlElement* child = info->FirstChildElement("component"); child != nullptr;
         child = child->NextSiblingElement("component")) {
        const std::string description = attributeOrEmpty(child, "description");
        // Without a description there is nothing to show, so the component does not raise the
        // warning either.
        if (description.empty()) continue;
        const std::string type = attributeOrEmpty(child, "type");
        const std::string shown = escapeForPage(description);
        if (type == "install")
            add.push_back(shown);
        else if (type == "remove")
            remove.push_back(shown);
        else if (type == "deselect")
            deselect.push_back(shown);
        else if (type == "conflict")
            conflict.push_back(shown);
    }
    appendListField(fields, "dependencies_also_add_list", add);
    appendListField(fields, "dependencies_also_remove_list", remove);
    appendListField(fields, "dependencies_deselect_list", deselect);
    appendListField(fields, "dependencies_conflict_list", conflict);
}

// Example: with product_list "p", p_components "a b", p_a "x" and no p_b, the request holds
// product p with the single component a in state "x".
std::string componentSelectionRequest(const std::string& form) {
    TiXmlDocument document;
    // The document owns what is linked into it. Products and their components elements are linked
    // before the next list is split, so an error raised by a bad list frees the whole tree.
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "yes"));
    auto* request = new TiXmlElement("request");
    document.LinkEndChild(request);
    auto* command = new TiXmlElement("command");
    command->SetAttribute("value", "component_selection");
    request->LinkEndChild(command);

    // The mark decides whether the element is sent at all. Once it is there, a force_old_patch
    // that is absent or anything but "true" is sent as an explicit "false".
    if (!formVariable(form, "force_old_patch_mark", kListLength).empty()) {
        auto* reinstall = new TiXmlElement("reinstall_old_patch");
        reinstall->SetAttribute("confirm", formVariable(form, "force_old_patch", kListLength) == "true" ? "true" : "false");
        request->LinkEndChild(reinstall);
    }

    auto* products = new TiXmlElement("products");
    request->LinkEndChild(products);
    for (const std::string& productId : splitSpaceList(formVariable(form, "product_list", kListLength))) {
        auto* product = new TiXmlElement("product");
        products->LinkEndChild(product);
        product->SetAttribute("id", productId);
        auto* components = new TiXmlElement("components");
        product->LinkEndChild(components);
        const std::string shown = formVariable(form, productId + "_components", kComponentListLength);
        for (const std::string& componentId : splitSpaceList(shown)) {
            const std::string state = formVariable(form, productId + "_" + componentId, kStateLength);
            // A listed component without a state is left out; its product is still sent, even with
            // an empty components element.
            if (state.empty()) continue;
            auto* component = new TiXmlElement("component");
            component->SetAttribute("id", componentId);
            component->SetAttribute("state", state);
            components->LinkEndChild(component);
        }
    }

    std::ostringstream text;
    text << document;
    return text.str() + "\n";
}

void sendComponentSelection(callback_arg* arg, Backend& backend, std::string& answer) {
    answer = backend.roundTrip(componentSelectionRequest(postedForm(arg)));
}

// `answer` must outlive the filling of the fields, because the elements read below lie in its
// document.
void handleComponentsPage(callback_arg* arg, Backend& backend, ComponentPageMode mode, PageAccessCheck checkAccess) {
    if (!checkAccess(arg, backend)) return;
    const BackendAnswer answer = askBackend(arg, backend, componentTreeRequest(mode), sendComponentSelection);
    if (answer.replied()) return;

    const ModeTexts& texts = modeTexts(mode);
    PageFields fields;
    setVersionField(fields);
    if (answer.status == "warning")
        if (const TiXmlElement* info = findAnswerElement(answer.first, "dependencies_info"))
            fillDependenciesWarning(info, fields);

    fields["select_components_intro"] = Messages::get(texts.intro);
    fields["back_button_visibility"] = texts.backButton;
    fields["header_class"] = texts.headerClass;
    fields["web_cancel_something"] = Messages::get(texts.cancel);
    fields["cancel_confirm"] = Messages::get(texts.cancelConfirm);
    fields["show_legend"] = texts.showLegend;
    if (mode == SELECT_COMPONENTS) fields["show_legend_updates"] = "yes";
    fields["var_products_config"] = productsConfigLiteral(answer.first);
    fields["product_list"] = "";   // the page script fills it
    fields["var_updateComponentsMode"] = texts.updateMode;
    fields["var_updateComponentsByDefault"] = texts.updateByDefault;
    // After a failure the page is still rendered, with its error box, but submitting is disabled
    // and the caption stays unset.
    if (answer.failed)
        fields["allow_submit"] = "disabled";
    else
        fields["web_components_caption"] = Messages::get(texts.caption);

    // An answer without this element counts as needing no confirmation.
    const TiXmlElement* reinstall = findAnswerElement(answer.first, "reinstall_old_patch");
    fields["show_unsafe_patch_confirm"] =
        reinstall != nullptr && toBool(attributeOrEmpty(reinstall, "needs_confirm")) ? "yes" : "no";
    fields["csrf_token"] = escapeForPage(getCsrfToken());
    fillMessageBoxes(fields, answer.warnings, answer.errorText);
    sendTemplatePage(arg, "templates/components.html", fields);
}
