/*
 * Serves the release selection page and turns its posted form into the installer's next request.
 * The page handler hands askBackend both the releases list request and the function that builds
 * and sends the selection from the form. The answer's products then become table rows through
 * renderProductRow, with notices, warnings and the feedback checkbox placed around them. All parts
 * meet in one PageFields map, which has to be complete before the template is sent.
 */
#include "web/release_pages.h"

#include <sstream>
#include <vector>

#include <tinyxml.h>

#include "core/lists.h"
#include "messages/messages.h"
#include "web/backend_request.h"
#include "web/embedded_files.h"
#include "web/product_rows.h"
#include "web/reply.h"
#include "web/server/shttpd.h"
#include "web/session_store.h"

namespace {

// Longest values the form reader takes; longer ones arrive cut.
const int kListLength = 1023;
// Limits the installation type as well as the release id.
const int kReleaseLength = 63;
const int kPreviewLength = 15;

// Browsers do not send an unchecked checkbox. The hidden "required" field is posted either way,
// which lets productSelectionRequest tell a refusal from a page that never asked.
std::string feedbackBlock() {
    return "<label for=\"customer_feedback_enabled\"><div class=\"customer_feedback_block\">"
           "<input type=\"hidden\" name=\"customer_feedback_required\" value=\"1\" />"
           "<input class=\"chbox\" type=\"checkbox\" id=\"customer_feedback_enabled\" "
           "name=\"customer_feedback_enabled\" value=\"1\" checked=\"\" />" +
           Messages::get("web_customer_feedback") + "</div></label><br />\n";
}

} // namespace

// Builds the request from the selected ids, reading each one's fields by the prefixes rel_,
// itypes_ and preview_. With selected_products "a b", rel_a "1", itypes_a "x" and no rel_b, only
// product a is sent, and the command is installation_type_selection.
std::string productSelectionRequest(const std::string& form) {
    TiXmlDocument document;
    // LinkEndChild hands each node to its parent, so the document frees the whole tree and nothing
    // is deleted here.
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "yes"));
    auto* request = new TiXmlElement("request");
    document.LinkEndChild(request);
    auto* command = new TiXmlElement("command");
    request->LinkEndChild(command);
    auto* products = new TiXmlElement("products");
    request->LinkEndChild(products);

    if (formVariable(form, "customer_feedback_required", kListLength) == "1")
        products->SetAttribute("customer_feedback_enabled",
                               formVariable(form, "customer_feedback_enabled", kListLength) == "1" ? "true" : "false");

    bool anyType = false;
    for (const std::string& id : splitSpaceList(formVariable(form, "selected_products", kListLength))) {
        const std::string release = formVariable(form, "rel_" + id, kReleaseLength);
        // A selected product without a release is left out of the request.
        if (release.empty()) continue;
        const std::string type = formVariable(form, "itypes_" + id, kReleaseLength);
        auto* product = new TiXmlElement("product");
        product->SetAttribute("id", id);
        product->SetAttribute("release_id", release);
        if (!type.empty()) {
            product->SetAttribute("installation_type", type);
            anyType = true;
        }
        // Anything but "true", a missing field included, is sent as "false".
        product->SetAttribute("customize",
                              formVariable(form, "preview_" + id, kPreviewLength) == "true" ? "true" : "false");
        products->LinkEndChild(product);
    }
    // Can be set only after the loop: a single product with an installation type changes the
    // command for the whole request.
    command->SetAttribute("value", anyType ? "installation_type_selection" : "product_selection");

    std::ostringstream text;
    text << document;
    return text.str() + "\n";
}

// Has the form askBackend takes for its builder argument; the installer's reply replaces whatever
// answer held.
void buildProductSelectionRequest(callback_arg* arg, Backend& backend, std::string& answer) {
    answer = backend.roundTrip(productSelectionRequest(postedForm(arg)));
}

void renderBestWithNotice(const TiXmlElement* bestWith, PageFields& fields) {
    std::string box = "<div class=\"msg-warning\"><p>" + Messages::get("web_bestwith_intro") + "</p><ul>";
    for (const TiXmlElement* product = bestWith->FirstChildElement("product"); product != nullptr;
         product = product->NextSiblingElement("product")) {
        const char* description = product->Attribute("description");
        const char* version = product->Attribute("version");
        if (description == nullptr || version == nullptr) continue;
        const TiXmlElement* better = product->FirstChildElement("bestwith");
        if (better == nullptr) continue;
        const char* betterDescription = better->Attribute("description");
        const char* betterVersion = better->Attribute("version");
        const char* insteadOf = better->Attribute("instead_of");
        if (betterDescription == nullptr || betterVersion == nullptr || insteadOf == nullptr) continue;
        box += "<li>" + escapeForPage(description) + " v." + escapeForPage(version) + Messages::get("web_works_better") +
               escapeForPage(betterDescription) + " v." + escapeForPage(betterVersion) + ".<br />" +
               Messages::get("web_instead_of") + escapeForPage(betterDescription) + " v." + escapeForPage(insteadOf) +
               "</li>";
    }
    box += "</ul>" + Messages::get("web_bestwith_outtro") + "</div>";
    fields["bestwith_notice"] += box;
}

void handleReleasesPage(callback_arg* arg, Backend& backend, ReleasePageMode mode, PageAccessCheck checkAccess) {
    if (!checkAccess(arg, backend)) return;
    BackendAnswer answer = askBackend(arg, backend, releasesListRequest(), buildProductSelectionRequest);
    if (answer.replied()) return;

    PageFields fields;
    // Has to come before the first renderProductRow, which appends to these fields.
    beginProductRows(fields);
    fields["bestwith_notice"] = "";
    fields["customer_feedback_block"] = "";
    setVersionField(fields);
    if (answer.status == "warning")
        if (const TiXmlElement* bestWith = findAnswerElement(answer.first, "bestwith_info"))
            renderBestWithNotice(bestWith, fields);

    bool sawProduct = false;
    bool feedbackRequired = false;
    if (const TiXmlElement* products = findAnswerElement(answer.first, "products")) {
        feedbackRequired = attributeIsTrue(products, "customer_feedback_required");
        for (const TiXmlElement* product = products->FirstChildElement("product"); product != nullptr;
             product = product->NextSiblingElement("product")) {
            sawProduct = true;
            renderProductRow(product, fields);
        }
    }
    // An empty table has two causes: products came but none had a release to offer, or no product
    // came at all. The warning must be added before fillMessageBoxes reads the list.
    if (fields["products_list"].empty())
        answer.warnings.push_back(
            Messages::get(sawProduct ? "web_products_allready_installed" : "releases_reporter_list_empty"));
    else
        fields["page_caption"] =
            Messages::get(mode == RELEASES_PAGE ? "web_select_products" : "web_select_installation_types");
    fields["csrf_token"] = escapeForPage(getCsrfToken());
    fillMessageBoxes(fields, answer.warnings, answer.errorText);
    // The checkbox appears only if the answer asks for it and lists at least one product, even one
    // that produced no row.
    if (sawProduct && feedbackRequired) fields["customer_feedback_block"] += feedbackBlock();
    sendTemplatePage(arg, "templates/releases.html", fields);
}
