#include "driver/request_check.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <vector>

#include "catalogue/build_manager.h"
#include "catalogue/inst_types.h"
#include "components/component_manager.h"
#include "components/wx_component.h"
#include "components/wx_radio_group.h"
#include "config/options.h"
#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"
#include "packages/package.h"
#include "packages/repository.h"

namespace driver {

namespace {

std::string joined(const std::vector<std::string>& items, const std::string& separator) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : separator) + item;
    return text;
}

// The names a command may give for the components of one product: its
// components and radio groups. Hidden components answer to their names but
// are not offered in the list.
class ProductComponentNames : public ComponentManager::Visitor {
public:
    explicit ProductComponentNames(const std::string& productId) : productId(productId) {}

    void visit(WxComponent* component) override { add(component->name, component->getProductId(), !component->hidden); }
    void enterRadioGroup(WxRadioGroup* group) override { add(group->name, group->getProductId(), true); }

    std::set<std::string> accepted;
    std::vector<std::string> offered;

private:
    void add(const std::string& name, const std::string& owner, bool shown) {
        if (owner != productId || !accepted.insert(name).second) return;
        if (shown) offered.push_back(name);
    }

    std::string productId;
};

std::string releaseName(const BuildManager& catalogue, const std::string& productId) {
    for (const auto& release : catalogue.releases)
        if (release->product->id == productId && release->selected) return release->displayName();
    return productId;
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

void checkInstallationType(const ComponentManager& components, const std::string& productId, const std::string& name) {
    const auto record = InstTypesData::findProduct(components.installationTypes, productId);
    std::vector<std::string> known;
    if (record != components.installationTypes.end()) {
        for (const InstTypesData::InstType& type : record->types) {
            if (sameIgnoringCase(type.name, name)) return;
            known.push_back(type.name);
        }
    }
    throw error(2, 1, 1, 2) << messageFormat("err_unknown_install_type") % escapeControls(name) % joined(known, ", ");
}

} // namespace

void checkRequestedNames(const ComponentManager& components, const BuildManager& catalogue,
                         const std::string& productId, const ProductRequest& request) {
    if (request.operation == ProductRequest::INSTALL_TYPE)
        checkInstallationType(components, productId, request.installationType);
    if (request.operation != ProductRequest::INSTALL_TYPE && request.operation != ProductRequest::CHANGE_COMPONENTS)
        return;
    ProductComponentNames names(productId);
    components.visit(names);
    std::vector<std::string> unknown;
    for (const std::vector<std::string>* list : {&request.install, &request.remove})
        for (const std::string& name : *list)
            if (names.accepted.count(name) == 0 &&
                std::find(unknown.begin(), unknown.end(), "'" + escapeControls(name) + "'") == unknown.end())
                unknown.push_back("'" + escapeControls(name) + "'");
    if (unknown.empty()) return;
    throw error(2, 1, 1, 2) << messageFormat("err_unknown_components") % releaseName(catalogue, productId) %
                                   joined(unknown, ", ") % joined(names.offered, ", ");
}

namespace {

// The components that the selection by name takes for the names (the first
// node of each name in the walk, as the marker takes it) and that are not
// available.
class UnavailableNamed : public ComponentManager::Visitor {
public:
    UnavailableNamed(const std::string& productId, const std::vector<std::string>& names)
        : productId(productId), wanted(names.begin(), names.end()) {}

    void visit(WxComponent* component) override {
        if (!take(component->name, component->getProductId())) return;
        if (component->getInstallMode() == WxComponent::MODE_ERROR && found == nullptr) found = component;
    }
    void enterRadioGroup(WxRadioGroup* group) override { take(group->name, group->getProductId()); }

    const WxComponent* found = nullptr;

private:
    bool take(const std::string& name, const std::string& owner) {
        return owner == productId && wanted.erase(name) != 0;
    }

    std::string productId;
    std::set<std::string> wanted;
};

} // namespace

void checkRequestedAvailable(const ComponentManager& components, const std::string& productId,
                             const ProductRequest& request) {
    if (request.operation != ProductRequest::INSTALL_TYPE && request.operation != ProductRequest::CHANGE_COMPONENTS)
        return;
    UnavailableNamed named(productId, request.install);
    components.visit(named);
    if (named.found != nullptr)
        throw error(1, 1, 1, 2) << (messageFormat("err_comp_notavail") % named.found->getFullName());
}

std::map<std::string, std::string> installedVersionsWithoutRelease(const BuildManager& catalogue,
                                                                   Repository& repository) {
    struct Seen {
        std::shared_ptr<Product> product;
        std::string installed;
        bool current = false;
        // A release that applies to this system.
        bool actual = false;
        std::vector<std::string> versions;
    };
    std::map<std::string, Seen> products;
    std::vector<std::string> order;
    for (const auto& release : catalogue.releases) {
        Seen& seen = products[release->product->id];
        if (!seen.product) {
            seen.product = release->product;
            order.push_back(release->product->id);
        }
        if (seen.installed.empty()) seen.installed = release->getInstalledVersion();
        seen.current = seen.current || release->isCurrent();
        seen.actual = seen.actual || release->isProductInstalled();
        seen.versions.push_back(release->version.toString());
    }
    std::map<std::string, std::string> found;
    for (const std::string& id : order) {
        const Seen& seen = products[id];
        if (seen.installed.empty()) continue;
        // The release of the installed version is there, but not for this
        // system (no build for it), and no other release is: the product is
        // installed all the same, its version no longer served. (With another
        // release that applies, the selection of the current release says so
        // itself.)
        if (seen.current) {
            if (!seen.actual) found[id] = (messageFormat("err_rel_nocurrent") % id).str();
            continue;
        }
        // The key package that gave the installed version, as the release
        // check found it: an installed one.
        const Package* key = seen.product->installedKeyPackage(repository);
        const std::string keyPackage = key == nullptr ? std::string() : key->getName();
        found[id] = (messageFormat("err_installed_matches_no_release") % seen.installed % id % keyPackage %
                     joined(seen.versions, ", "))
                        .str();
    }
    return found;
}

} // namespace driver
