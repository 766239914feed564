/*
 * Turns the installer's list of products and releases into the pieces of a selection page: table
 * rows, script that gathers the ticked products, script calls to run on load or recheck, and a
 * JSON object of installation types. beginProductRows must reset the four fields first;
 * renderProductRow then appends one product to them per call. For each product, the releases worth
 * offering are collected, a default is chosen among them, and both the markup and the script
 * follow from that choice. A product with nothing to offer adds nothing to the fields.
 */
#include "web/product_rows.h"

#include <cstdio>
#include <optional>

#include <tinyxml.h>

#include "core/error.h"
#include "messages/messages.h"
#include "web/backend_request.h"
#include "web/session_store.h"

namespace {

// Message texts are the catalogue's own HTML, as the templates show them.
std::string text(const char* key) { return Messages::get(key); }

// The value as a script string inside an attribute.
std::string scriptAttr(const std::string& value) { return escapeAttribute(scriptString(value)); }

void readTypes(const TiXmlElement* release, ReleaseEntry& entry) {
    const TiXmlElement* types = release->FirstChildElement("installation_types");
    if (types == nullptr) return;
    for (const TiXmlElement* type = types->FirstChildElement("type"); type != nullptr;
         type = type->NextSiblingElement("type")) {
        const char* name = type->Attribute("name");
        const char* description = type->Attribute("description");
        // A type needs both attributes. Skipping incomplete ones keeps the two lists equally long,
        // and installationTypesMember relies on that when it reads both at the same index.
        if (name == nullptr || description == nullptr) continue;
        entry.typeNames.emplace_back(name);
        entry.typeDescriptions.emplace_back(description);
    }
}

// Writes the script lines for one product. Run one after the other, the lines of all rows build a
// space-separated list: with p1 and p2 ticked, selectedProducts becomes "p1 p2". The page's own
// script has to declare both variables before these lines.
void appendSubmitCode(const std::string& id, std::string& code) {
    code += "\tif (document.getElementById(" + scriptString("checker_" + id) +
            ").checked) {\n"
            "\t\tsubmitDisabled = false;\n"
            "\t\tif (0 != selectedProducts.length)\n"
            "\t\t\tselectedProducts += ' ';\n"
            "\t\tselectedProducts += " +
            scriptString(id) +
            ";\n"
            "\t}\n";
}

std::string releaseSelect(const std::string& id, const std::vector<ReleaseEntry>& entries, bool hidden) {
    // The select starts disabled, and browsers do not post disabled controls, so no release is
    // sent for this product until a script enables it.
    std::string html = "<select disabled=\"\"";
    if (hidden) html += " hidden=\"\"";
    html += " name=\"" + escapeAttribute("rel_" + id) + "\" id=\"" + escapeAttribute("rels_" + id) + "\">\n";
    renderReleaseOptions(entries, html);
    return html + "\t\t\t\t\t\t</select>";
}

std::string productBlock(const std::string& id, const std::string& name, bool installed,
                         const std::string& installedVersion, const std::string& installedCodename) {
    std::string html = "\t\t<div class=\"product\"" + productIconStyle(id, installed) + ">\n";
    html += "\t\t\t<div><b>" + escapeForPage(name) + "</b>";
    // The codename is known only if the installer's list still contains the installed version;
    // otherwise collectReleases leaves it empty and the name stands alone.
    if (!installedCodename.empty()) html += " " + escapeForPage(installedCodename);
    html += "</div>\n";
    if (installed)
        html += "\t\t\t<div>" + text("web_product_version") + " " + escapeForPage(installedVersion) + "</div>\n";
    return html + "\t\t</div>\n";
}

std::string installBlock(const std::string& id, const std::vector<ReleaseEntry>& entries,
                         const ReleaseEntry& defaultEntry, bool installed, bool offersTypes) {
    std::string html = "\t\t<div class=\"select-product-install\">\n\t\t\t<table cellspacing=\"0\">\n\t\t\t\t<tr>\n";
    // An installed product gets just the choice of a newer release. Installation types belong to a
    // first installation, and collectReleases does not read them in this case.
    if (installed) {
        html += "\t\t\t\t\t<th>" + text("web_upgrade_to") + "</th>\n\t\t\t\t\t<td>" +
                releaseSelect(id, entries, false) + "</td>\n\t\t\t\t</tr>\n";
        return html + "\t\t\t</table>\n\t\t</div>\n";
    }
    html += "\t\t\t\t\t<th>" + text("web_install_version") + "</th>\n\t\t\t\t\t<td colspan=\"2\">";
    // When types are offered, the default release is shown as a fixed label and the select is
    // hidden, but it stays in the markup to carry the release id.
    if (offersTypes) html += "<label>" + escapeForPage(releaseLabel(defaultEntry)) + "</label>";
    html += releaseSelect(id, entries, offersTypes) + "</td>\n\t\t\t\t</tr>\n";
    if (offersTypes) {
        html += "\t\t\t\t<tr>\n\t\t\t\t\t<th>" + text("web_installation_type") + "</th>\n";
        // The list of types is written empty; the setInstallationTypes call and the product_config
        // member added by renderProductRow belong to it. In the onclick value the id is quoted for
        // script first and for the attribute second, because the browser undoes them in the
        // opposite order.
        html += "\t\t\t\t\t<td><select disabled=\"\" name=\"" + escapeAttribute("itypes_" + id) + "\" id=\"" +
                escapeAttribute("itypes_" + id) + "\" onclick=\"setITypeDesc(" + scriptAttr(id) +
                ")\"></select></td>\n";
        html += "\t\t\t\t\t<td class=\"preview\"><label><input class=\"chbox\" type=\"checkbox\" disabled=\"\" "
                "value=\"true\" name=\"" +
                escapeAttribute("preview_" + id) + "\" id=\"" + escapeAttribute("preview_" + id) + "\" />" +
                text("web_preview_components") + "</label></td>\n\t\t\t\t</tr>\n";
        html += "\t\t\t\t<tr class=\"type-description\">\n\t\t\t\t\t<th>&nbsp;</th>\n"
                "\t\t\t\t\t<td colspan=\"2\" id=\"" +
                escapeAttribute(id + "_itypes_desc") + "\">Install the most used components</td>\n\t\t\t\t</tr>\n";
    }
    return html + "\t\t\t</table>\n\t\t</div>\n";
}

// Adds a member to the JSON object literal in the field, which is "{\n}"
// when empty and has one member a line.
void appendConfigMember(std::string& config, const std::string& member) {
    // Starting from "{\n}", a first member A gives "{\n\tA\n}". For a second one, B, the brace is
    // removed, a comma goes in before the last line break, and the result is "{\n\tA,\n\tB\n}".
    // This works only while the text ends in a line break and a brace.
    if (config.size() < 2) config = "{\n}";
    config.erase(config.size() - 1);   // the closing brace
    if (config != "{\n") config.insert(config.size() - 1, ",");
    config += "\t" + member + "\n}";
}

} // namespace

std::string releasesListRequest() {
    // Without a session, or without the variable in it, the id stays empty and the request is
    // still sent. The id is encoded by hand because this request is put together as text.
    std::string sessionId;
    if (currentSession != nullptr) {
        // find is used instead of the index operator, which would add an empty variable to the
        // session.
        const auto found = currentSession->variables.find("sessionID");
        if (found != currentSession->variables.end()) TiXmlBase::EncodeString(found->second, &sessionId);
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<request> <command "
           "value=\"get_releases_list\" session_id=\"" +
           sessionId + "\" /></request>";
}

const TiXmlElement* findAnswerElement(const TiXmlElement* first, const char* name) {
    for (const TiXmlElement* element = first; element != nullptr; element = element->NextSiblingElement())
        if (element->ValueStr() == name) return element;
    return nullptr;
}

std::optional<Version> parseReleaseVersion(const char* text) {
    if (text == nullptr) return std::nullopt;
    try {
        // The Version constructor throws `error` for text it cannot read; turning that into an
        // empty result lets callers skip one bad entry without losing the whole list.
        std::optional<Version> version;
        version.emplace(text);
        return version;
    } catch (const error&) {
        return std::nullopt;
    }
}

void beginProductRows(PageFields& fields) {
    fields["products_list"] = "";
    fields["recheck_submit_code"] = "";
    fields["recheck_calls"] = "";
    // An empty object, not an empty string, so that the page's script stays valid when no product
    // adds a member.
    fields["product_config"] = "{\n}";
}

// Appends to `entries` without clearing it, so several "releases" elements of one product add up
// to one list.
void collectReleases(const TiXmlElement* releases, bool installed, const std::string& installedVersion,
                     std::vector<ReleaseEntry>& entries, std::string& installedCodename) {
    const std::optional<Version> current = installed ? parseReleaseVersion(installedVersion.c_str()) : std::nullopt;
    for (const TiXmlElement* release = releases->FirstChildElement("release"); release != nullptr;
         release = release->NextSiblingElement("release")) {
        const char* id = release->Attribute("id");
        const char* version = release->Attribute("version");
        const char* codename = release->Attribute("codename");
        if (id == nullptr || version == nullptr || codename == nullptr) continue;
        // Entries with an unreadable version are dropped here. chooseDefaultRelease depends on it:
        // it builds Version objects from the stored texts again without catching the exception.
        const std::optional<Version> offered = parseReleaseVersion(version);
        if (!offered) continue;
        if (installed) {
            // An installed version that is no version is newer than nothing.
            if (!current) continue;
            // Only releases newer than the installed one are offered. With 10.1 installed, a
            // release 10.1 supplies the codename and is skipped, an older one is skipped, and 10.2
            // is kept.
            const int order = current->compare(*offered);
            if (order == 0) installedCodename = codename;
            if (order >= 0) continue;
        }
        ReleaseEntry entry;
        entry.id = id;
        entry.version = version;
        entry.name = attributeOrEmpty(release, "name");
        entry.displayTag = attributeOrEmpty(release, "display_tag");
        entry.selected = attributeIsTrue(release, "selected");
        if (!installed) readTypes(release, entry);
        entries.push_back(std::move(entry));
    }
}

// The first release the installer marked as selected wins; without a mark it is the highest
// version, and among equal versions the earliest. The result is null for an empty list and
// otherwise points into `entries`, so the list must not change while it is in use.
const ReleaseEntry* chooseDefaultRelease(const std::vector<ReleaseEntry>& entries) {
    for (const ReleaseEntry& entry : entries)
        if (entry.selected) return &entry;
    const ReleaseEntry* best = nullptr;
    for (const ReleaseEntry& entry : entries)
        if (best == nullptr || Version(entry.version).compare(Version(best->version)) > 0) best = &entry;
    return best;
}

std::string releaseLabel(const ReleaseEntry& entry) {
    // The version stands in for a missing name, so a release 2.0 without a name but with the tag
    // "beta" reads "2.0 (beta)".
    std::string label = entry.name.empty() ? entry.version : entry.name;
    if (!entry.displayTag.empty()) label += " (" + entry.displayTag + ")";
    return label;
}

void renderReleaseOptions(const std::vector<ReleaseEntry>& entries, std::string& html) {
    const ReleaseEntry* chosen = chooseDefaultRelease(entries);
    for (const ReleaseEntry& entry : entries) {
        html += "\t\t\t\t\t\t\t<option value=\"" + escapeAttribute(entry.id) + "\"";
        // Addresses are compared, not ids, so exactly one option is selected even if two releases
        // share an id.
        if (&entry == chosen) html += " selected=\"\"";
        html += ">" + escapeForPage(releaseLabel(entry)) + "</option>\n";
    }
}

std::string installationTypesMember(const std::string& productId, const std::vector<ReleaseEntry>& entries) {
    std::string member = scriptString(productId) + ": {";
    // A separate flag is needed for the commas because releases without types are skipped: if the
    // first one has none, the second must still start without a comma. The finished member looks
    // like p1: {r2: [types], r3: [types]}.
    bool first = true;
    for (const ReleaseEntry& entry : entries) {
        if (entry.typeCount() == 0) continue;
        member += std::string(first ? "" : ", ") + scriptString(entry.id) + ": [";
        for (std::size_t i = 0; i < entry.typeCount(); ++i)
            member += std::string(i == 0 ? "" : ", ") + "{\"name\": " + scriptString(entry.typeNames[i]) +
                      ", \"description\": " + scriptString(entry.typeDescriptions[i]) + "}";
        member += "]";
        first = false;
    }
    return member + "}";
}

std::string productIconStyle(const std::string& productId, bool enabled) {
    // Everything but letters, digits and "-._~" is percent-encoded, so the
    // address can neither leave the query value nor the CSS string.
    std::string encoded;
    for (const char c : productId) {
        // Going through unsigned char keeps bytes above 127 from becoming negative, which would
        // print more than two hex digits. The UTF-8 letter "é" becomes %C3%A9, and a space becomes
        // %20.
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            encoded += c;
        } else {
            // Room for the percent sign, two digits and the terminator.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned>(u));
            encoded += hex;
        }
    }
    return std::string(" style=\"background-image: url('/get_") + (enabled ? "enabled" : "disabled") +
           "_product_icon?prod_id=" + encoded + "');\"";
}

void renderProductRow(const TiXmlElement* product, PageFields& fields) {
    const char* idText = product->Attribute("id");
    const char* nameText = product->Attribute("name");
    if (idText == nullptr || nameText == nullptr) return;
    const std::string id = idText;
    const char* installedVersion = product->Attribute("current_version");
    // The mere presence of current_version marks the product as installed, even when its value is
    // empty or unreadable.
    const bool installed = installedVersion != nullptr;
    std::vector<ReleaseEntry> entries;
    std::string installedCodename;
    for (const TiXmlElement* releases = product->FirstChildElement("releases"); releases != nullptr;
         releases = releases->NextSiblingElement("releases"))
        collectReleases(releases, installed, installed ? installedVersion : "", entries, installedCodename);
    const ReleaseEntry* defaultEntry = chooseDefaultRelease(entries);
    // No release is left to offer, for instance because the newest one is installed already.
    // Returning before anything is appended keeps rows, script and calls in step; a call for a
    // product without a row would look for elements that do not exist.
    if (defaultEntry == nullptr) return;
    const bool offersTypes = defaultEntry->typeCount() > 0;

    appendSubmitCode(id, fields["recheck_submit_code"]);

    std::string& rows = fields["products_list"];
    rows += "<tr id=\"" + escapeAttribute("row_" + id) +
            "\">\n\t<td class=\"select\"><input class=\"chbox\" type=\"checkbox\"";
    if (attributeIsTrue(product, "selected")) rows += " checked=\"\"";
    if (offersTypes) rows += " disabled=\"\"";
    rows += " value=\"" + escapeAttribute(id) + "\" id=\"" + escapeAttribute("checker_" + id) +
            "\" onclick=\"prodSelect(" + scriptAttr(id) + ")\" /></td>\n\t<td>\n";
    rows += productBlock(id, nameText, installed, installed ? installedVersion : "", installedCodename);
    // The same default is found twice, here and inside renderReleaseOptions. Both search the same
    // unchanged list, so the label and the selected option agree.
    rows += installBlock(id, entries, *defaultEntry, installed, offersTypes);
    rows += "\t</td>\n</tr>\n";

    std::string& calls = fields["recheck_calls"];
    // The calls run in the order written, so prodSelect comes before setInstallationTypes for the
    // same product.
    calls += "\tprodSelect(" + scriptString(id) + ");\n";
    // Products without types get neither the second call nor a member in product_config, so the
    // two always go together.
    if (!offersTypes) return;
    calls += "\tsetInstallationTypes(" + scriptString(id) + ");\n";
    appendConfigMember(fields["product_config"], installationTypesMember(id, entries));
}
