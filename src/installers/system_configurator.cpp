#include "installers/system_configurator.h"

#include "core/error.h"
#include "messages/messages.h"

SystemSpecificConfigurator::~SystemSpecificConfigurator() = default;

void SystemSpecificConfigurator::prepareAvailablePackagesList(name_iterator, name_iterator) {}

std::string SystemSpecificConfigurator::doCheckConfiguration() {
    return std::string();
}

void SystemSpecificConfigurator::configureSystem() {
    // The line numbers are the ones the support staff know these errors by.
    if (configured) throw internalError("SystemSpecificConfigurator", 31);
    doConfigureSystem();
    configured = true;
}

std::string SystemSpecificConfigurator::checkConfiguration() {
    if (!configured) throw internalError("SystemSpecificConfigurator", 45);
    if (!checkDone) {
        checkResult = doCheckConfiguration();
        checkDone = true;
    }
    return checkResult;
}

const Package* SystemSpecificConfigurator::getAvailablePackage(const std::string& name) {
    if (!configured) {
        error e(3, 1, 1, 3);
        e << Messages::get("err_sysconf_init");
        throw e;
    }
    return doGetAvailablePackage(name);
}

void SystemSpecificConfigurator::restoreIfConfigured() {
    if (configured) restoreConfiguration();
}
