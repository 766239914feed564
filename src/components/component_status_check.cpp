// The status check of a component: from its key-package sections and its
// build packages, whether it is installed, installed at its build's version,
// and whether it can be installed at all.

#include <algorithm>

#include "catalogue/build.h"
#include "catalogue/release.h"
#include "components/wx_component.h"
#include "core/error.h"
#include "core/log.h"
#include "packages/interned.h"
#include "packages/repository.h"

namespace {

std::string baseName(const std::string& name) {
    // Cuts at the last slash: "main/nginx" becomes "nginx", and a name without a slash is returned
    // whole.
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string versionText(const Version* version) { return version == nullptr ? std::string() : version->toString(); }

// " 'a' 'b'" for the list's entries.
std::string quotedEntries(const std::vector<std::string>& entries) {
    std::string text;
    for (const std::string& entry : entries) text += " '" + entry + "'";
    return text;
}

} // namespace

// Lives for one check of one component.
class ComponentStatusChecker {
public:
    ComponentStatusChecker(WxComponent* component_, Repository* repository_)
        : component(component_), repository(repository_) {}

    // The calls build on each other: the build-package step reads the flags left by the
    // key-package step, decide turns the final flags into a mode, and apply is the one that writes
    // to the component.
    void checkKeyPackages();
    void checkBuildPackages();
    void logSummary() const;
    InstallMode decide() const;
    void apply(InstallMode mode);

private:
    struct Section {
        // The flags start true and entries can only clear them, so within a section every entry
        // has to hold. Between sections the opposite applies: one that holds is enough.
        bool installed = true;
        bool available = true;
        bool latest = true;
    };

    void checkNegative(const ComponentPackageSet& set, Section& section);
    void checkPositive(const ComponentPackageSet& set, Section& section);
    void checkProvides(const ComponentPackageSet& set, Section& section);
    bool isBuildPackageName(const char* name) const;
    void addMissed(const Package* package);
    void recordInstalled(const Package* package);
    void recordAvailable(const Package* package);

    WxComponent* component;
    Repository* repository;
    bool is_comp_installed_latest = false;
    bool is_comp_installed = false;
    bool is_comp_available = false;
    // Collected here and added to the component in apply, so that its package list does not change
    // while the checks iterate over it.
    cpkgs_t missed;
    int32_t avbl_time = 0;
    // Points into a package rather than holding a copy, so the packages must outlive the checker;
    // apply turns it into text.
    const Version* avail_ver = nullptr;   // of a deciding package; null: empty
    int32_t inst_time = 0;
    const Version* inst_ver = nullptr;
};

void ComponentStatusChecker::recordInstalled(const Package* package) {
    // Time and version are maximised separately and may come from different packages. Version 1.2
    // built at 200 and version 1.3 built at 100 give time 200 with version 1.3.
    inst_time = std::max(inst_time, package->getBuildTime());
    if (inst_ver == nullptr || *inst_ver < package->getVersion()) inst_ver = &package->getVersion();
}

void ComponentStatusChecker::recordAvailable(const Package* package) {
    avbl_time = std::max(avbl_time, package->getBuildTime());
    if (avail_ver == nullptr || *avail_ver < package->getVersion()) avail_ver = &package->getVersion();
}

bool ComponentStatusChecker::isBuildPackageName(const char* name) const {
    // Compares name pointers, not characters, so it relies on equal names sharing one interned
    // string.
    return std::any_of(component->packages.begin(), component->packages.end(),
                       [name](const Package* p) { return p != nullptr && p->getName() == name; });
}

void ComponentStatusChecker::addMissed(const Package* package) {
    // Compares with the component's current list, which includes what an earlier check appended,
    // so checking again does not add the same name twice.
    if (isBuildPackageName(package->getName())) return;
    // Two entries naming the same package add it once.
    if (std::find(missed.begin(), missed.end(), package) != missed.end()) return;
    LogRecord(3, LOG_LINE) << "adding missed base package " << *package << " to component " << component->name << " "
                           << component->description;
    missed.push_back(package);
}

void ComponentStatusChecker::checkKeyPackages() {
    for (const ComponentPackageSet& set : component->keypackages) {
        // Sections are alternatives, and one that is installed at the latest version settles the
        // matter; the sections after it are not even tested for being empty.
        if (is_comp_installed_latest) break;
        if (set.keypackages.empty() && set.nokeypackages.empty() && set.keyprovides.empty())
            throw WX_INTERNAL_ERROR("component_status_check.cpp");
        Section section;
        checkNegative(set, section);
        checkPositive(set, section);
        checkProvides(set, section);
        // These two flags stay set once any section grants them, whereas the latest flag is
        // overwritten by each section. Its true value survives only because the loop then stops.
        if (section.installed) is_comp_installed = true;
        if (section.available) is_comp_available = true;
        is_comp_installed_latest = section.installed && section.latest;
    }
    LogRecord(3, LOG_LINE) << " by keypackages:" << " is_comp_available=" << is_comp_available
                           << ", is_comp_installed_latest=" << is_comp_installed_latest
                           << ", is_comp_installed=" << is_comp_installed << ", avbl_time=" << avbl_time
                           << ", inst_ver=" << versionText(inst_ver) << ", avail_ver=" << versionText(avail_ver);
}

void ComponentStatusChecker::checkNegative(const ComponentPackageSet& set, Section& section) {
    LogRecord(3, LOG_LINE) << " test negative keypackages set: " << quotedEntries(set.nokeypackages);
    for (const std::string& entry : set.nokeypackages) {
        // One installed package from the negative list is enough to rule out "installed".
        // Availability is left alone, so the component can still be offered for installation.
        if (!section.installed) break;
        const std::string base = baseName(entry);
        if (const Package* installed = repository->findInstalled(internString(base))) {
            LogRecord(3, LOG_LINE) << "  In system installed " << *installed;
            section.installed = false;
            section.latest = false;
        } else {
            LogRecord(3, LOG_LINE) << "  Package " << base << " is not installed";
        }
    }
}

void ComponentStatusChecker::checkPositive(const ComponentPackageSet& set, Section& section) {
    LogRecord(3, LOG_LINE) << " test positive keypackages set: " << quotedEntries(set.keypackages);
    // The repository test comes first, so the build is not looked at when there is no system
    // source of available packages.
    const bool freeBsd = repository->systemAvailable() != nullptr && component->build->os_vendor == "FreeBSD";
    for (const std::string& entry : set.keypackages) {
        // With both flags cleared, further entries cannot change the section's outcome: latest
        // counts only together with installed. Their times and versions then go unrecorded as
        // well.
        if (!section.installed && !section.available) break;
        // The installed package is looked up by the bare name, the available one further down by
        // the whole entry, including any part before the slash.
        const std::string base = baseName(entry);
        const Package* inst = repository->findInstalled(internString(base));
        if (inst == nullptr) {
            LogRecord(3, LOG_LINE) << "  Package " << base << " is not installed";
            section.installed = false;
            section.latest = false;
        } else {
            LogRecord(3, LOG_LINE) << "  In system installed " << *inst;
        }
        // There a plain name is a system package: only its presence counts.
        if (freeBsd && entry.find('/') == std::string::npos) continue;

        const Package* avail = component->findAvailable(entry, *repository, true);
        if (avail == nullptr)
            LogRecord(3, LOG_LINE) << "  New version of package " << entry << " is not available.";
        else
            LogRecord(3, LOG_LINE) << "  Following package is available: " << *avail;
        if (inst != nullptr) recordInstalled(inst);
        if (avail != nullptr) recordAvailable(avail);
        // An entry spoils availability only when it is neither installed nor offered. Take keys a
        // and b, with a installed at 1.0 and offered at 1.1, and b merely offered: the section is
        // available but not installed, which on its own ends in MODE_INSTALL. With a as the only
        // key it would be installed but not latest, giving MODE_UPGRADE.
        if (inst == nullptr && avail == nullptr) section.available = false;
        if (inst != nullptr) {
            addMissed(inst);
            if (avail != nullptr && inst->getVersion() < avail->getVersion()) section.latest = false;
        }
    }
}

void ComponentStatusChecker::checkProvides(const ComponentPackageSet& set, Section& section) {
    LogRecord(3, LOG_LINE) << " test key provides set: " << quotedEntries(set.keyprovides);
    for (const std::string& entry : set.keyprovides) {
        // Also ends the loop after the continue below, which has cleared the flag.
        if (!section.available) break;
        // Only an installed provider shows the component installed; an
        // offered one, newer or not, counts as none.
        const Package* provider = repository->findNewestInstalledProvider(entry);
        if (provider == nullptr) {
            LogRecord(3, LOG_LINE) << "  No package installed in system provides " << entry;
            section.installed = false;
            section.available = false;
            section.latest = false;
            break;
        }
        recordInstalled(provider);
        LogRecord(3, LOG_LINE) << "  In system installed " << *provider;
        // The offer is sought under the provider's own package name, since the entry names a
        // capability and not a package.
        const Package* avail = component->findAvailable(provider->getName(), *repository, true);
        if (avail == nullptr) {
            LogRecord(3, LOG_LINE) << "  New version of package " << *provider << " that provides " << entry
                                   << " is not available";
            // Installed and latest keep their values here, so a provider with no offered package
            // can still leave the component up to date.
            section.available = false;
            continue;
        }
        recordAvailable(avail);
        LogRecord(3, LOG_LINE) << "  Following package is available: " << *avail;
        if (provider->getVersion() < avail->getVersion()) section.latest = false;
    }
}

void ComponentStatusChecker::checkBuildPackages() {
    const cpkgs_t& packages = component->packages;
    // Key packages that did not come out as both available and latest have the final word: the
    // build packages then only raise the available build time. In the other cases, with no key
    // packages or with satisfied ones, the build packages are compared one by one.
    if (!component->keypackages.empty() && !(is_comp_available && is_comp_installed_latest)) {
        for (const Package* package : packages) avbl_time = std::max(avbl_time, package->getBuildTime());
        return;
    }
    LogRecord(3, LOG_LINE) << " Iterate for build packages...";
    // Without build packages the flags stay as they were. A component that has no key packages
    // either keeps all of them false and ends in MODE_ERROR.
    if (packages.empty()) return;
    // Assume the best and let the loop disprove it. If the key packages are up to date but a build
    // package is installed at 1.9 and the build has 2.0, latest falls while installed stays true,
    // so the result is MODE_UPGRADE.
    is_comp_installed_latest = true;
    is_comp_available = true;
    for (const Package* package : packages) {
        recordAvailable(package);
        const Package* inst = repository->findInstalled(internString(baseName(package->getName())));
        if (inst == nullptr) {
            LogRecord(3, LOG_LINE) << "  Package " << package->getName() << " is not installed";
            // A missing package rules out "latest" but not "installed": one other package found is
            // enough for that, so a partly installed component is treated as an upgrade.
            is_comp_installed_latest = false;
            continue;
        }
        recordInstalled(inst);
        is_comp_installed = true;
        LogRecord(3, LOG_LINE) << "  Compare system " << *inst << "\n      with build " << *package;
        if (inst->getVersion() < package->getVersion()) is_comp_installed_latest = false;
        LogRecord(3, LOG_LINE) << "   currently is_comp_installed_latest=" << is_comp_installed_latest;
    }
}

void ComponentStatusChecker::logSummary() const {
    LogRecord(3, LOG_LINE) << " WxComponent: after build packages: inst_time=" << inst_time
                           << ", avbl_time=" << avbl_time << ", inst_ver=" << versionText(inst_ver)
                           << ", avail_ver=" << versionText(avail_ver);
    LogRecord(3, LOG_LINE) << " finally check installed: is_comp_installed_latest=" << is_comp_installed_latest
                           << ", is_comp_available=" << is_comp_available
                           << ", is_comp_installed=" << is_comp_installed;
}

InstallMode ComponentStatusChecker::decide() const {
    // The order matters, because an up-to-date component also has the installed flag set and would
    // otherwise be taken for an upgrade. Availability is asked last, so an installed component
    // does not end in MODE_ERROR for lack of an offer.
    if (is_comp_installed_latest) return WxComponent::MODE_UP2DATE;
    if (is_comp_installed) return WxComponent::MODE_UPGRADE;
    return is_comp_available ? WxComponent::MODE_INSTALL : WxComponent::MODE_ERROR;
}

void ComponentStatusChecker::apply(InstallMode mode) {
    component->installMode = mode;
    // Done before the early return, so installed key packages are added even when the mode is
    // MODE_ERROR. Times and versions keep their former values in that case.
    component->packages.insert(component->packages.end(), missed.begin(), missed.end());
    if (mode == WxComponent::MODE_ERROR) return;
    component->availableBuildTime = avbl_time;
    component->availableVersion = versionText(avail_ver);
    // For MODE_INSTALL the installed fields are not written, even if some key package was found
    // and recorded.
    if (mode == WxComponent::MODE_UPGRADE || mode == WxComponent::MODE_UP2DATE) {
        component->installedBuildTime = inst_time;
        component->installedVersion = versionText(inst_ver);
    }
}

void WxComponent::checkInstalled(Repository* repository) {
    LogRecord(3, LOG_LINE) << "Check installation state for component " << getFullName() << ":";
    // An error mode set earlier is final: the component is not examined again and its packages
    // stay untouched.
    if (installMode == MODE_ERROR) return;

    ComponentStatusChecker checker(this, repository);
    checker.checkKeyPackages();
    checker.checkBuildPackages();
    checker.logSummary();
    const InstallMode mode = checker.decide();
    const std::shared_ptr<Release> release = getRelease();
    // Tested before apply, so that a missing release raises the error while the component is still
    // unchanged. An upgrade needs the release for the notification at the end; an installation
    // merely skips its own when there is none.
    if (mode == MODE_UPGRADE && !release) throw WX_INTERNAL_ERROR("component_status_check.cpp");
    checker.apply(mode);

    LogRecord(3, LOG_LINE) << "Component " << getFullName() << ": mode=" << installMode;
    LogRecord(1, LOG_LINE) << "Component " << getFullName() << ": mode " << getInstallModeName() << ", "
                           << " installed_buildtime=" << installedBuildTime << ", "
                           << " available_buildtime=" << availableBuildTime;
    if (mode == MODE_UPGRADE) release->markComponentUpdateAvailable();
    if (mode == MODE_INSTALL && release) release->addNotInstalledComponent(name);
}
