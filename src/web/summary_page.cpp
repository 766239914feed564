/*
 * Builds the summary page: a table row for each product with its installed version and the newest
 * releases on offer, and tiles that link to the possible operations. The handler checks access and
 * asks the backend for the releases list, then passes it down product by product. Each row builder
 * appends HTML to one string and raises bits in one set of flags. The tiles depend on those flags,
 * so they are filled only after all the products have been read.
 */
#include "web/summary_page.h"

#include <cstdlib>
#include <optional>
#include <sstream>
#include <vector>

#include <boost/format.hpp>
#include <tinyxml.h>

#include "core/opsys.h"
#include "messages/messages.h"
#include "packages/version.h"
#include "web/backend_request.h"
#include "web/embedded_files.h"
#include "web/page_template.h"
#include "web/product_rows.h"
#include "web/reply.h"
#include "web/server/shttpd.h"
#include "web/session_store.h"

namespace {

std::string message(const char* key) { return Messages::get(key); }

// The newest release of one kind (upgrade or update) a product offers.
struct Offer {
    std::string codename;
    // Borrowed from the XML answer, which must outlive the offer; null when the release has no
    // details address.
    const char* details = nullptr;
    std::string versionText;
    std::optional<Version> version;

    // Takes the release when there is none yet or it is newer.
    void consider(const char* newCodename, const char* newDetails, const char* text, const Version& newVersion) {
        // An equal version does not replace the one held, so the first of two equals stays.
        // Offered 3.0, 3.1 and 3.0 again, the offer ends at 3.1.
        if (version && newVersion.compare(*version) <= 0) return;
        codename = newCodename;
        details = newDetails;
        versionText = text;
        version.emplace(newVersion);
    }
    explicit operator bool() const { return version.has_value(); }

    std::string span(const std::string& name) const {
        std::string html =
            " <span>" + escapeForPage(name) + " " + escapeForPage(codename) + " " + escapeForPage(versionText);
        if (details != nullptr)
            html += " " + newWindowLink(linkAddress(details), message("web_prodversion_details"));
        return html + "</span>";
    }
};

std::string selfUpgradeNotice(const std::string& status) {
    // Any status but "prepare_self_upgrade" gets the "ready" text, so the caller must pass one of
    // the two self-upgrade states only.
    std::string notice =
        "<h2 style=\"margin-top: 10%; margin-bottom: 10%; text-align: center;\">" +
        message(status == "prepare_self_upgrade" ? "web_selfupgrade_prepare" : "web_selfupgrade_ready") + "</h2>";
    appendSelfUpgradeRefreshNote(notice);
    return notice;
}

std::string noReleasesNote() {
    std::ostringstream system;
    system << Opsys();
    // The message must have exactly one placeholder, since boost::format throws by default when
    // the number of arguments differs.
    return (boost::format(message("web_releases_no_avail")) % escapeForPage(system.str())).str();
}

void setOperationFields(PageFields& fields, unsigned flags) {
    // Fills the three fields of one tile together. When it is off, the status is " disabled" and
    // both halves of the link are empty, so no stray closing tag is left.
    const auto tile = [&fields](bool on, const char* status, const char* link, const char* end, const char* href) {
        fields[status] = on ? "" : " disabled";
        fields[link] = on ? std::string("<a href=\"") + href + "\">" : "";
        fields[end] = on ? "</a>" : "";
    };
    tile((flags & OPERATION_INSTALL_UPGRADE) != 0, "iu_operation_status", "iu_product_link", "iu_operation_link_end",
         "iup.html");
    // Adding and removing share one tile, and either flag turns it on. The wording below depends
    // on removal alone: with only the add flag set, the texts speak of adding components.
    tile((flags & (OPERATION_ADD_COMPONENTS | OPERATION_REMOVE_COMPONENTS)) != 0, "ac_operation_status",
         "a_component_link", "ac_operation_link_end", "add_components.html");
    tile((flags & OPERATION_UPDATE) != 0, "uc_operation_status", "u_component_link", "uc_operation_link_end",
         "update_components.html");
    const bool removes = (flags & OPERATION_REMOVE_COMPONENTS) != 0;
    fields["web_add_remove_components"] = message(removes ? "web_add_remove_components" : "web_add_components");
    fields["web_add_remove_components_rem"] =
        message(removes ? "web_add_remove_components_rem" : "web_add_components_rem");
}

} // namespace

// Reads the whole product before it writes anything, so a product that is turned down leaves no
// partial row. The flags are only ever added to, as they gather the operations of all products.
void appendProductSummaryRow(const TiXmlElement* product, std::string& rows, unsigned& flags) {
    const char* name = product->Attribute("name");
    if (name == nullptr) return;
    const std::string id = attributeOrEmpty(product, "id");
    const char* currentText = product->Attribute("current_version");
    const bool installed = currentText != nullptr;
    const std::optional<Version> current = parseReleaseVersion(currentText);
    // An installed version that is no version cannot be compared with any.
    if (installed && !current) return;

    const char* site = nullptr;
    std::string currentCodename;
    Offer upgrade;
    Offer update;
    bool installedHasUpdates = false;
    for (const TiXmlElement* child = product->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        if (child->ValueStr() == "product_site") {
            if (const char* src = child->Attribute("src")) site = src;
            continue;
        }
        if (child->ValueStr() != "releases") continue;
        for (const TiXmlElement* release = child->FirstChildElement("release"); release != nullptr;
             release = release->NextSiblingElement("release")) {
            const char* action = release->Attribute("action");
            const char* versionText = release->Attribute("version");
            const char* codename = release->Attribute("codename");
            const std::optional<Version> version = parseReleaseVersion(versionText);
            // One release that lacks an id, action, codename or readable version drops the whole
            // product's row, not just that release.
            if (release->Attribute("id") == nullptr || action == nullptr || codename == nullptr || !version) return;
            const char* details = release->Attribute("details_url");
            // The check above has made sure that an installed product has a readable version, so
            // current may be dereferenced here.
            const bool isInstalled = installed && version->compare(*current) == 0;
            const std::string kind = action;
            if (isInstalled) currentCodename = codename;
            if (kind == "upgrade") {
                flags |= OPERATION_INSTALL_UPGRADE;
                upgrade.consider(codename, details, versionText, *version);
            } else if (kind == "update") {
                flags |= OPERATION_UPDATE;
                // An update with the installed version's own number is no newer release to offer,
                // so it gives only a note. With 2.0 installed, an update 2.0 sets the note and an
                // update 2.1 becomes the offer.
                if (isInstalled)
                    installedHasUpdates = true;
                else
                    update.consider(codename, details, versionText, *version);
            }
            if ((kind == "update" || kind == "up2date") && isInstalled) {
                // Only the installed release counts for adding and removing components. A missing
                // or non-numeric count reads as 0 through atol and does not raise the flag.
                if (std::atol(attributeOrEmpty(release, "num_of_not_installed_components").c_str()) > 0)
                    flags |= OPERATION_ADD_COMPONENTS;
                if (attributeIsTrue(release, "uninstall_support")) flags |= OPERATION_REMOVE_COMPONENTS;
            }
        }
    }

    rows += "<tr>\n          <th>";
    if (installed) {
        rows += "<div class=\"product\"" + productIconStyle(id, true) + ">" + escapeForPage(name);
        if (!currentCodename.empty()) rows += " " + escapeForPage(currentCodename);
        rows += " <span>" + message("web_product_version") + " " + escapeForPage(currentText);
    } else {
        // A product that is not installed can be installed even if none of its releases is marked
        // as an upgrade.
        flags |= OPERATION_INSTALL_UPGRADE;
        rows += "<div class=\"product disabled\"" + productIconStyle(id, false) + ">" + escapeForPage(name) +
                " <span class=\"status\">" + message("web_product_not_installed");
    }
    // Both branches above leave a span and a div open, which are closed here.
    rows += "</span></div></th>\n          <td>";
    // One note stands ahead of both offers; the line breaks further down appear only between parts
    // that are really there.
    if (upgrade || update) rows += "<span class=\"note\">" + message("web_product_upgrade_avail") + "</span>";
    if (upgrade) rows += upgrade.span(name);
    if (upgrade && update) rows += "<br />";
    if (update) rows += update.span(name);
    if (installedHasUpdates) {
        if (upgrade || update) rows += "<br />";
        rows += "<span class=\"note\">" + message("web_product_update_avail") + "</span>";
    }
    // The product's site is linked only while it is not installed. If several product_site
    // elements have an address, the last one is used.
    if (!installed && site != nullptr)
        rows += newWindowLink(linkAddress(site), message("web_product_details"));
    rows += "</td>\n        </tr>";
}

void appendProductsSummary(const TiXmlElement* products, std::string& rows, unsigned& flags) {
    for (const TiXmlElement* product = products->FirstChildElement("product"); product != nullptr;
         product = product->NextSiblingElement("product"))
        appendProductSummaryRow(product, rows, flags);
}

void handleSummaryPage(callback_arg* arg, Backend& backend, PageAccessCheck checkAccess) {
    if (!checkAccess(arg, backend)) return;
    const BackendAnswer answer = askBackend(arg, backend, releasesListRequest());
    if (answer.replied()) return;

    PageFields fields;
    std::vector<std::string> notes;
    const bool answered = !answer.failed;
    const bool selfUpgrade =
        answered && (answer.status == "prepare_self_upgrade" || answer.status == "start_self_upgrade");
    // During a self-upgrade the page loads itself again after 5 seconds and keeps the locale. The
    // products are left out below, so flags stays 0 and all tiles are off.
    if (selfUpgrade) {
        notes.push_back(selfUpgradeNotice(answer.status));
        fields["meta_refresh"] = "<meta http-equiv=\"refresh\" content=\"5; url='/summary.html?locale=" +
                                 escapeForPage(Messages::getLocale()) + "'\">";
    }
    setVersionField(fields);

    std::string rows;
    unsigned flags = 0;
    if (answered && !selfUpgrade) {
        if (const TiXmlElement* products = findAnswerElement(answer.first, "products"))
            appendProductsSummary(products, rows, flags);
        // Also true when there were products but none gave a row. After a failed request this note
        // is not added, and the error text speaks instead.
        if (rows.empty())
            notes.push_back(noReleasesNote());
        else
            fields["web_products_summary"] = message("web_products_summary");
    }
    setOperationFields(fields, flags);
    fields["products_summary"] = rows;
    fillMessageBoxes(fields, answer.warnings, answer.errorText, notes);
    sendTemplatePage(arg, "templates/summary.html", fields);
}
