/*
 * Builds the releases list from the catalogue in one pass. Consecutive releases of one product are
 * collected in a ProductGroup, which is closed into "products" when the product id changes and
 * once more after the loop. releaseElement describes a release, and appendReleaseInstallTypes adds
 * the installation types to selected ones. Elements stay in unique_ptrs until they are linked to a
 * parent, which then owns them. "products" is linked to the answer last, so an exception that
 * escapes leaves no partial list.
 */
#include "backend/releases_messages.h"

#include <memory>

#include "backend/answer_elements.h"
#include "catalogue/build.h"
#include "catalogue/build_manager.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/checked_pointer.h"
#include "core/error.h"
#include "core/log.h"
#include "core/opsys.h"
#include "reports/feedback.h"

namespace {

// The hide-tag word of the web interface.
const int kShownOnWeb = 2;

// One such build is enough; null entries are skipped.
bool hasUninstallableBuild(const Release& release) {
    for (const auto& build : release.builds)
        if (build && build->uninstall_support) return true;
    return false;
}

std::unique_ptr<TiXmlElement> releaseElement(const Release& release) {
    auto element = std::make_unique<TiXmlElement>("release");
    element->SetAttribute("id", release.id);
    element->SetAttribute("version", release.version.getVersionString());
    element->SetAttribute("name", release.name);
    element->SetAttribute("codename", release.codename);
    if (release.isShown(kShownOnWeb)) element->SetAttribute("display_tag", release.getTiersText());
    if (release.selected) element->SetAttribute("selected", "true");
    element->SetAttribute("action", release.getActionName());
    // The count of components not installed and the uninstall flag are given only for a current
    // release. Where a flag does not apply, its attribute is left out rather than written as
    // "false".
    if (release.isCurrent()) {
        element->SetAttribute("num_of_not_installed_components",
                              std::to_string(release.getNotInstalledComponents().size()));
        if (hasUninstallableBuild(release)) element->SetAttribute("uninstall_support", "true");
    }
    const std::string details = release.getDetailsUrl();
    if (!details.empty()) element->SetAttribute("details_url", details);
    return element;
}

// One product's element and its releases while they are being filled.
struct ProductGroup {
    std::string id;
    std::unique_ptr<TiXmlElement> product;
    std::unique_ptr<TiXmlElement> releases;

    // Does nothing before the first open. Releasing both pointers leaves the group empty, so open
    // must follow before `releases` is used again.
    void closeInto(TiXmlElement& products) {
        if (!product) return;
        product->LinkEndChild(releases.release());
        products.LinkEndChild(product.release());
    }

    // Call closeInto first: the assignments here would destroy a product that is not linked yet.
    void open(const BuildManager& catalogue, const Product& info) {
        id = info.id;
        product = std::make_unique<TiXmlElement>("product");
        product->SetAttribute("name", info.name);
        product->SetAttribute("id", info.id);
        const std::string installed = catalogue.getInstalledVersion(info.id);
        if (!installed.empty()) product->SetAttribute("current_version", installed);
        if (catalogue.isProductSelected(info.id)) product->SetAttribute("selected", "true");
        if (!info.product_site.empty())
            answer::appendElement(*product, "product_site").SetAttribute("src", info.product_site);
        releases = std::make_unique<TiXmlElement>("releases");
    }
};

} // namespace

void sendReleasesList(BackendProtocol& answer, const BuildManager* catalogue, const InstTypesData::list_t* types) {
    checked_pointer<const BuildManager> manager(catalogue);
    auto products = std::make_unique<TiXmlElement>("products");
    ProductGroup group;
    const Opsys system;
    for (const auto& entry : manager->releases) {
        checked_pointer<Release> release(entry.get());
        const Product& product = *checked_pointer<Product>(release->product.get());
        // Only neighbours are grouped: releases of the products A, A, B, A give three elements, A,
        // B and A.
        if (!group.product || product.id != group.id) {
            group.closeInto(*products);
            group.open(*manager, product);
        }
        // Checked after the group is opened, so a product with no installable release still
        // appears, with an empty "releases".
        if (!release->hasInstallableBuild(system)) continue;
        std::unique_ptr<TiXmlElement> element = releaseElement(*release);
        if (types != nullptr && release->selected) {
            try {
                appendReleaseInstallTypes(*element, release.get(), types);
            } catch (const error& failure) {
                LogRecord(0, LOG_LINE) << "Can't get installation types for " << release->id << "\n: "
                                       << errorMessages(failure);
                // The element is not linked yet, so skipping here drops this whole release from
                // the list while the walk goes on with the others.
                continue;
            }
        }
        group.releases->LinkEndChild(element.release());
    }
    // The last group has no successor to close it; with an empty catalogue this does nothing.
    group.closeInto(*products);
    if (isFeedbackUndecided()) products->SetAttribute("customer_feedback_required", "true");
    answer.getAnswerRoot()->LinkEndChild(products.release());
}

void appendReleaseInstallTypes(TiXmlElement& element, const Release* release, const InstTypesData::list_t* types) {
    if (release == nullptr || types == nullptr) throw WX_INTERNAL_ERROR("BackendProtocol");
    const std::string& productId = checked_pointer<Product>(release->product.get())->id;
    // getProduct is reached only for a product known to be in the list; one that is missing there
    // is no error and adds nothing.
    if (InstTypesData::findProduct(*types, productId) == types->end()) return;
    const InstTypesData& record = InstTypesData::getProduct(*types, productId);
    // Returning before the element is appended keeps an empty "installation_types" out of the
    // answer.
    if (record.types.empty()) return;
    LogRecord(3, LOG_LINE) << "DEBUG: BackendProtocol::appendReleaseInstallTypes: release " << release->id
                           << " has filled in installation types, appending them to response.";
    TiXmlElement& list = answer::appendElement(element, "installation_types");
    for (const InstTypesData::InstType& type : record.types) {
        TiXmlElement& item = answer::appendElement(list, "type");
        item.SetAttribute("name", type.name);
        item.SetAttribute("description", type.description);
    }
}
