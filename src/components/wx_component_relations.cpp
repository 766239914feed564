// The operations of a component that look beyond itself: relations with other
// components of its product, the requests, and its package look-ups.

#include <algorithm>

#include "catalogue/build.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "components/components_changeset.h"
#include "components/wx_component.h"
#include "components/wx_radio_group.h"
#include "core/error.h"
#include "core/message_format.h"
#include "packages/interned.h"
#include "packages/repository.h"
#include "packages/source.h"
#include "packages/system_available.h"

namespace {

bool holds(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Splits at the last slash, so "a/b/pkg" gives "pkg"; a name that ends in a slash gives an empty
// string.
std::string baseName(const std::string& name) {
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

} // namespace

// Raises where getProductId would return an empty string, so two components without a product
// can't pass for members of the same one.
const std::string& WxComponent::productIdForRelation() const {
    if (!build->parent || !build->parent->product) throw WX_INTERNAL_ERROR("wx_component_relations.cpp");
    return build->parent->product->id;
}

bool WxComponent::sameProduct(const WxComponent* other) const {
    return productIdForRelation() == other->productIdForRelation();
}

// The answer rests on the catalogue lists alone: the changeset is ignored, so two components
// conflict even when neither is requested.
bool WxComponent::conflictsWith(const WxComponent* other, const ComponentsChangeset*) const {
    if (!sameProduct(other)) return false;
    return holds(conflicts, other->name) || holds(other->conflicts, name);
}

bool WxComponent::needsHardwired(const WxComponent* other, const ComponentsChangeset* changes) const {
    if (!sameProduct(other)) return false;
    // The list read is the other component's, not this one's, so the relation may hold in one
    // direction only.
    return holds(other->hardwired_with, name) && ComponentsChangeset::orDefault(changes).willBeInstalledOlder(other);
}

bool WxComponent::needs(const WxComponent* other, const ComponentsChangeset* changes) const {
    if (!sameProduct(other)) return false;
    const ComponentsChangeset& effective = ComponentsChangeset::orDefault(changes);
    if (holds(requires_, other->name) && effective.willBeNotInstalled(other)) return true;
    if (holds(other->hardwired_with, name) && effective.willBeInstalledOlder(other)) return true;
    const WxRadioGroup* group = other->radio_group;
    // From here on the other component matters only as a member of a radio group that requires_
    // lists by the group's name. Any selected member meets that requirement, so then nothing more
    // is needed.
    if (group == nullptr || !holds(requires_, group->name) || group->hasSelected(changes)) return false;
    // With no member selected, this names the candidates to bring back: an installed one about to
    // be removed, or the default. With a installed and set to REQ_REMOVE, b the default and c
    // neither, a and b give true and c false.
    return (other->isInstalled() && effective.getRequest(other) == REQ_REMOVE) || other->name == group->default_name;
}

void WxComponent::requestInstall() {
    // Only MODE_ERROR is refused. An up-to-date component takes the request as well, but
    // isToBeInstalled stays false for it.
    if (getInstallMode() == MODE_ERROR) throw error(1, 1, 1, 2) << (messageFormat("err_comp_notavail") % getFullName());
    request = REQ_INSTALL;
}

void WxComponent::requestLeave() {
    // Leaving is refused only where it would cancel the pending installation of a required
    // component; one already installed simply stays. The required flag is tested first, so a
    // component that isn't required needs no mode here.
    if (required && !isInstalled() && request == REQ_INSTALL)
        throw error(2, 1, 1, 1) << (messageFormat("err_comp_required") % getFullName());
    request = REQ_LEAVE;
}

void WxComponent::requestRemove() {
    if (getInstallMode() == MODE_ERROR) throw error(1, 1, 1, 2) << (messageFormat("err_comp_notavail") % getFullName());
    // A required component that already carries REQ_REMOVE, which setRequest can store untested,
    // passes here without raising.
    if (required && isInstalled() && request != REQ_REMOVE)
        throw error(2, 1, 1, 1) << (messageFormat("err_comprem_required") % getFullName());
    request = REQ_REMOVE;
}

namespace {

// Accepts the packages of ordinary sources and those of the one add-on
// source made for the given build (null: of none).
class IncludeFromLazyAddon : public Package::Predicate {
public:
    explicit IncludeFromLazyAddon(std::shared_ptr<Build> build_) : build(std::move(build_)) {}

    bool operator()(const Package* package) const override {
        const Source* source = package->getSource();
        // A package with no source is accepted like one from an ordinary source.
        if (source == nullptr || source->getOrigin().kind != SourceOrigin::LAZY_ADDON) return true;
        // The owner is a weak link, and lock gives null once that build is gone. Without the null
        // test, a null build would equal such an expired owner and let its packages in.
        return build != nullptr && source->getOrigin().owner.lock() == build;
    }

private:
    std::shared_ptr<Build> build;
};

} // namespace

const Package* WxComponent::findLatestLazy(Repository& repository, const std::string& packageName) const {
    // If the add-on's build no longer exists, lock gives null and only packages from outside lazy
    // add-ons remain eligible.
    const IncludeFromLazyAddon predicate(lazy_build.lock());
    return repository.findLatestMatching(packageName, predicate);
}

const Package* WxComponent::findAvailable(const std::string& packageName, Repository& repository, bool lazy) const {
    const std::string base = baseName(packageName);
    // Interned before the loop because package names are compared with this pointer.
    const char* interned = internString(base);
    std::vector<const Package*> candidates;
    for (const Package* package : packages) {
        if (package != nullptr && package->getName() == interned) {
            candidates.push_back(package);
            // Only the first build package of the name becomes a candidate, even when a later one
            // has a greater version.
            break;
        }
    }
    if (const Package* found = lazy ? findLatestLazy(repository, base) : repository.findLatest(base))
        candidates.push_back(found);
    if (SystemAvailableSource* system = repository.systemAvailable())
        if (const Package* found = system->findAvailable(packageName)) candidates.push_back(found);

    const Package* best = nullptr;
    // The strict comparison makes the order of the pushes above decide ties: with build 1.2,
    // repository 1.2 and system 1.1, the build's package wins. Null comes back when nothing was
    // offered.
    for (const Package* candidate : candidates)
        if (best == nullptr || candidate->getVersion() > best->getVersion()) best = candidate;
    return best;
}

// A single failed entry settles the answer: a negative package that is installed, or a key package
// or provider that is not. A section with all three lists empty therefore counts as installed.
bool WxComponent::isSectionInstalled(Repository& repository, const ComponentPackageSet& section) const {
    for (const std::string& entry : section.nokeypackages)
        if (repository.findInstalled(internString(baseName(entry))) != nullptr) return false;
    for (const std::string& entry : section.keypackages)
        if (repository.findInstalled(internString(baseName(entry))) == nullptr) return false;
    // Only an installed package shows the component installed; an offered
    // provider counts as none.
    for (const std::string& entry : section.keyprovides)
        if (repository.findNewestInstalledProvider(entry) == nullptr) return false;
    return true;
}

void WxComponent::appendPackages(std::vector<std::string>& names) const {
    // Names go in as written, with directory parts and duplicates kept; keyprovides entries are
    // not added.
    for (const ComponentPackageSet& section : keypackages) {
        names.insert(names.end(), section.nokeypackages.begin(), section.nokeypackages.end());
        names.insert(names.end(), section.keypackages.begin(), section.keypackages.end());
    }
}
