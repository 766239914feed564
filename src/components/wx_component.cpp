/*
 * Derives what is shown and decided about one component from two stored values: the install mode
 * set by the status check and the request laid on it. getInstallMode is the gate to the mode: it
 * raises while the mode is unset and folds in a pending micro-update, and the predicates build on
 * it. Product and release are reached through the build, which the constructor requires to be
 * non-null.
 */
#include "components/wx_component.h"

#include "catalogue/build.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "components/components_changeset.h"
#include "core/error.h"
#include "core/log.h"
#include "core/opsys.h"
#include "messages/messages.h"

const char* requestModeName(int request) {
    switch (request) {
    case REQ_UNSPECIFIED:
        return "REQ_UNSPECIFIED";
    case REQ_LEAVE:
        return "REQ_LEAVE";
    case REQ_INSTALL:
        return "REQ_INSTALL";
    case REQ_REMOVE:
        return "REQ_REMOVE";
    default:
        return "REQ_UNKNOWN";
    }
}

WxComponent::WxComponent(const std::shared_ptr<Build>& build_, const std::string& name_,
                         const std::string& description_, const std::string& environment_,
                         const std::vector<ComponentPackageSet>& keypackages_)
    : Component(name_, description_, environment_, keypackages_), build(build_) {
    if (!build) throw WX_INTERNAL_ERROR("wx_component.cpp");
}

// Delegates, so the null check on the build covers this form too.
WxComponent::WxComponent(const std::shared_ptr<Build>& build_, const std::string& name_)
    : WxComponent(build_, name_, std::string(), std::string(), {}) {}

char WxComponent::getStatusChar() const {
    // A removal shows without asking the mode; everything else asks it, so an
    // unchecked component raises here.
    if (request == REQ_REMOVE) return 'X';
    // The mode outranks an install request: an up-to-date component with REQ_INSTALL still shows
    // '=', and only MODE_INSTALL and MODE_UPGRADE get as far as the last line.
    const InstallMode mode = getInstallMode();
    if (mode == MODE_UP2DATE) return '=';
    if (mode == MODE_ERROR) return '!';
    return request == REQ_INSTALL ? '*' : ' ';
}

std::string WxComponent::getDescription() const { return description; }

std::string WxComponent::getProductId() const {
    // A component without a release or product gets an empty id here, while the relation methods
    // raise for it.
    if (!build || !build->parent || !build->parent->product) return std::string();
    return build->parent->product->id;
}

std::string WxComponent::getFullName() const {
    const std::string product = getProductId();
    return product.empty() ? name : product + "/" + name;
}

bool WxComponent::isEnvironmentCompatible() const {
    const std::string& system = Opsys().getEnvironment();
    if (environment.empty()) return true;
    // The pairs are listed one by one, so a name other than these three suits no system, not even
    // one that reports the same name.
    if (system.empty() && environment == "dedicated") return true;
    if (system == "kx" && environment == "kx") return true;
    if (system == "quarn" && environment == "quarn") return true;
    return false;
}

InstallMode WxComponent::getInstallMode() const {
    if (installMode == NOT_CHECKED) throw WX_INTERNAL_ERROR("wx_component.cpp");
    // Only the answer changes, not the stored mode. MODE_INSTALL and MODE_ERROR pass through even
    // with the flag set.
    if (installMode == MODE_UP2DATE && microUpdateAvailable) return MODE_UPGRADE;
    return installMode;
}

std::string WxComponent::getInstallModeName() const {
    switch (getInstallMode()) {
    case MODE_INSTALL:
        return "install";
    case MODE_UPGRADE:
        return "upgrade";
    case MODE_UP2DATE:
        return "up2date";
    case MODE_ERROR:
        return "error";
    default:
        // Reached only by a stored value outside the enumerators, since NOT_CHECKED has already
        // raised in getInstallMode.
        throw error(3, 1, 1, 3) << Messages::get("err_unkn_comp_status");
    }
}

bool WxComponent::isInstalled() const {
    const InstallMode mode = getInstallMode();
    return mode == MODE_UPGRADE || mode == MODE_UP2DATE;
}

bool WxComponent::isToBeInstalled() const {
    const InstallMode mode = getInstallMode();
    return request == REQ_INSTALL && (mode == MODE_INSTALL || mode == MODE_UPGRADE);
}

// The request is tested first, so a component without a removal request answers false even before
// its mode is known.
bool WxComponent::isToBeRemoved() const { return request == REQ_REMOVE && isInstalled(); }

// MODE_UPGRADE with REQ_LEAVE is true through the first half, MODE_INSTALL with REQ_INSTALL
// through the second; MODE_ERROR is false whatever the request.
bool WxComponent::willBeInstalled() const { return (isInstalled() && request != REQ_REMOVE) || isToBeInstalled(); }

bool WxComponent::willBeInstalledNew() const {
    return isToBeInstalled() || (getInstallMode() == MODE_UP2DATE && request != REQ_REMOVE);
}

bool WxComponent::willBeInstalledOlder() const {
    return getInstallMode() == MODE_UPGRADE && request != REQ_REMOVE && request != REQ_INSTALL;
}

// Not the plain negation of willBeInstalled: for MODE_ERROR with REQ_INSTALL both are false.
bool WxComponent::willBeNotInstalled() const { return (!isInstalled() && request != REQ_INSTALL) || isToBeRemoved(); }

void WxComponent::markRequired() {
    required = true;
    // Stored directly, not through requestInstall, so this works before the status check and is
    // not refused for MODE_ERROR.
    request = REQ_INSTALL;
}

void WxComponent::markDirectlySelected() {
    LogRecord(3, LOG_LINE) << "DEBUG: Component " << name << " marked as directly selected for installation/upgrade";
    directlySelected = true;
}

void WxComponent::setMicroUpdateAvailable() {
    LogRecord(3, LOG_LINE) << "DEBUG: WxComponent::setMicroUpdateAvailable: " << name << " have microupdate";
    microUpdateAvailable = true;
    if (const std::shared_ptr<Release> release = getRelease()) release->markMicroUpdateAvailable();
}

const std::string& WxComponent::getInstalledVersion() const {
    if (installMode == NOT_CHECKED) throw WX_INTERNAL_ERROR("wx_component.h");
    return installedVersion;
}

const std::string& WxComponent::getParametersFile() const { return build->parameters_file; }

std::shared_ptr<Release> WxComponent::getRelease() const { return build->parent; }
