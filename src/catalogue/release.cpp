/*
 * Judges a release against the installed product and the running system, and answers what to show
 * and do with it. checkAgainstInstalled comes first: it stores the installed version, the state
 * and the update mode that the other methods read. isCurrent and the methods built on it throw
 * while the state is unchecked. Component and micro updates are marked afterwards and turn an
 * up-to-date release into one with an update to offer.
 */
#include "catalogue/release.h"

#include "catalogue/build.h"
#include "config/options.h"
#include "config/variables.h"
#include "core/error.h"
#include "core/log.h"
#include "core/opsys.h"
#include "packages/package.h"
#include "packages/repository.h"

namespace {

// The hide-tags bits: the interfaces and the tier-filter controls.
constexpr int HIDE_INTERFACES = 15;
constexpr int HIDE_FILTERED = 0x100;
constexpr int HIDE_NONFILTERED = 0x200;
constexpr int HIDE_AUTOASSIGNED = 0x400;

error releaseError(const std::string& name) { return error(3, 1, 1, 3) << "release " << name; }

} // namespace

Release::Release(const std::shared_ptr<Product>& product, const std::string& id, const std::string& name,
                 const std::string& codename, const std::string& version, const std::string& upgrade_allowed_from)
    : product(product), id(id), name(name), codename(codename), version(version),
      upgrade_allowed_from(upgrade_allowed_from) {}

// Returns null when no build suits the system; the choice is logged only when there is one.
std::shared_ptr<Build> Release::getBestBuild(const Opsys& os) const {
    LogRecord(3, LOG_LINE) << "Select best build of " << id << " for current OS";
    std::shared_ptr<Build> best = builds.getBestBuild(os);
    if (best) {
        LogRecord(2, LOG_LINE) << "The SelectBestBuild function has selected the build " << best->config
                               << " for installation.";
    }
    return best;
}

std::string Release::calculate_current_release(Repository* repository) const {
    if (repository == nullptr || product->_keypackages.empty() || product->_keypackages.front().empty()) {
        throw WX_INTERNAL_ERROR("Release");
    }
    // Installed packages only: a build's offered packages share the
    // repository, and a version that is only offered is not installed.
    const Package* package = product->installedKeyPackage(*repository);
    return package == nullptr ? std::string() : package->getVersion().getVersionString();
}

// Rejects the release at the first failed test and leaves update_mode untouched in that case. With
// 11.0 installed, release 10.0 is too old, and release 13.0 that allows upgrades from 12.0 is
// rejected as too new. With nothing installed, both version tests are skipped and only the builds
// count.
void Release::checkAgainstInstalled(Repository* repository) {
    installed_version = calculate_current_release(repository);
    if (!installed_version.empty()) {
        const Version installed(installed_version);
        // Strictly less, so the installed version itself passes and can end up as MODE_UP2DATE.
        if (version < installed) {
            LogRecord(3, LOG_LINE) << "Release " << id << " too old: " << installed_version << " is installed.";
            installation_state = STATE_NOT_ACTUAL;
            return;
        }
        if (installed < upgrade_allowed_from) {
            LogRecord(2, LOG_LINE) << "Release " << id << " not fit because too new: "
                                   << "upgrade are allowed only begins from " << upgrade_allowed_from << " version";
            installation_state = STATE_NOT_ACTUAL;
            return;
        }
    }
    const Opsys running;
    int compatible = 0;
    for (const auto& build : builds) {
        if (build->isCompatible(running)) ++compatible;
    }
    if (compatible == 0) {
        LogRecord(2, LOG_LINE) << "Release " << id << " contains no any build for this OS";
        installation_state = STATE_NOT_ACTUAL;
        return;
    }
    LogRecord(2, LOG_LINE) << "Release " << id << " is actual";
    // Must be set before isCurrent() is called below, which throws while the state is unchecked.
    installation_state = STATE_ACTUAL;
    if (installed_version.empty()) {
        update_mode = MODE_INSTALL;
        LogRecord(2, LOG_LINE) << "Release " << id << " no previously installed";
    } else if (isCurrent()) {
        update_mode = MODE_UP2DATE;
        LogRecord(2, LOG_LINE) << "Release " << id << " is currently installed";
    } else {
        // What remains is an older installed version that may be upgraded, such as 11.0 for
        // release 13.0 that allows upgrades from 10.0.
        update_mode = MODE_UPDATE;
    }
}

// Compares parsed versions, not strings. It does not require STATE_ACTUAL: an installed release
// without a build for this system is still current.
bool Release::isCurrent() const {
    if (installation_state == STATE_NOT_CHECKED) throw releaseError(name) << " installation state not checked yet";
    if (installed_version.empty()) return false;
    return Version(installed_version) == version;
}

// Tells whether the release passed checkAgainstInstalled, not whether packages are present: a
// release in MODE_INSTALL gives true with nothing installed.
bool Release::isProductInstalled() const {
    if (installation_state == STATE_NOT_CHECKED) throw releaseError(name) << " installation state not checked yet";
    return installation_state == STATE_ACTUAL;
}

// Only an actual release has a mode to return; for a rejected one this throws instead of giving a
// stale or unset value.
int Release::getUpdateMode() const {
    if (!isProductInstalled()) throw WX_INTERNAL_ERROR("Release");
    return update_mode;
}

namespace {

// Picks the caller's word for the stored mode. It reads update_mode directly, so a release whose
// mode was never calculated ends in the first throw.
const char* modeText(const Release& release, const char* install, const char* update, const char* up2date) {
    switch (release.update_mode) {
    case Release::MODE_NOT_CALCULATED:
        throw releaseError(release.name) << ": update mode is not calculated.";
    case Release::MODE_INSTALL:
        return install;
    case Release::MODE_UPDATE:
        return update;
    case Release::MODE_UP2DATE:
        // An installed release counts as up to date only while neither update flag is set.
        return release.component_update_available || release.micro_update_available ? "update" : up2date;
    default:
        throw releaseError(release.name) << ": update mode have invalid value: " << release.update_mode;
    }
}

} // namespace

std::string Release::getUpdateModeName() const { return modeText(*this, "install", "update", "up2date"); }

std::string Release::getActionName() const { return modeText(*this, "install", "upgrade", "up2date"); }

// A component update outranks a micro update: with both flags set the result is 2.
int Release::getUpdateKind() const {
    if (component_update_available) return 2;
    if (micro_update_available) return 1;
    return 0;
}

void Release::markComponentUpdateAvailable() {
    // isCurrent() is asked first because getUpdateMode() throws for a rejected release; one older
    // than the installed version is thus ignored quietly.
    if (isCurrent() && getUpdateMode() == MODE_UP2DATE) component_update_available = true;
}

void Release::markMicroUpdateAvailable() {
    if (isCurrent() && getUpdateMode() == MODE_UP2DATE) micro_update_available = true;
}

void Release::addNotInstalledComponent(const std::string& componentName) {
    // Missing components are recorded only for the installed release; for others the call does
    // nothing.
    if (isCurrent()) not_installed_components.push_back(componentName);
}

// The installed release is shown whatever its mask says. For others the low four bits name the
// interfaces where hiding may apply, and the higher bits set the conditions. With mask 0x201,
// interface 2 shows the release at once; interface 1 hides it while no tier filter is on and shows
// it when one is.
bool Release::isShown(int interfaceKind) const {
    if (isCurrent()) return true;
    const int mask = hide_tags_mask;
    if ((interfaceKind & HIDE_INTERFACES & mask) == 0) return true;
    const Options& options = Options::instance();
    // Listing all releases turns the tier filter off even when tiers are given.
    const bool filterOn = !options.releaseTiers.empty() && options.action != ACTION_LIST_ALL_RELEASES;
    // HIDE_AUTOASSIGNED hides only releases without tags: mask 0x401 hides an untagged release
    // from interface 1 and leaves a tagged one visible.
    const bool tagsPass = !tags.empty() || (mask & HIDE_AUTOASSIGNED) == 0;
    const bool filterPass = filterOn ? (mask & HIDE_FILTERED) == 0 : (mask & HIDE_NONFILTERED) == 0;
    return tagsPass && filterPass;
}

// A caution speaks of the upgrade: it means nothing to a fresh installation.
std::string Release::getCaution() const {
    return isCurrent() || installed_version.empty() ? std::string() : caution;
}

// The installed state wins over the label, and the label over the joined tags.
std::string Release::getTiersText() const {
    if (isCurrent()) return "currently installed";
    if (!label.empty()) return label;
    return tags.join();
}

std::string Release::getDetailsUrl() const {
    // Expansion changes the string in place, so it works on a copy and the stored details_url
    // keeps its variables.
    std::string url = details_url;
    expandVariables(url);
    return url;
}

bool Release::hasInstallableBuild(const Opsys& os) const {
    // Only the best build is considered: if it is deprecated the answer is false, even when a
    // lesser build is not.
    const std::shared_ptr<Build> best = getBestBuild(os);
    return best && !best->deprecated;
}

// Looks only at this product's own list, so the relation is one-way; a caller that needs both
// directions must ask both releases.
bool Release::isIncompatibleWith(const Release& other) const {
    for (const std::string& productId : product->incompatible_products) {
        if (productId == other.product->id) return true;
    }
    return false;
}
