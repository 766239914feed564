#include "installers/system_configurator.h"

#include "core/error.h"
#include "messages/messages.h"

namespace {

// The repository's view of what the configurator's package manager offers.
class ConfiguratorOffers : public SystemAvailableSource {
public:
    ConfiguratorOffers(Repository* repository, SystemSpecificConfigurator& configurator)
        : SystemAvailableSource(repository), configurator(configurator) {}

    const Package* findAvailable(const std::string& name) override { return configurator.getAvailablePackage(name); }

private:
    SystemSpecificConfigurator& configurator;
};

} // namespace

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

void SystemSpecificConfigurator::offerAvailablePackagesTo(Repository* repository) {
    // The old source leaves its repository before the new one joins.
    offers.reset();
    offers = std::make_unique<ConfiguratorOffers>(repository, *this);
}

void SystemSpecificConfigurator::restoreIfConfigured() {
    if (configured) restoreConfiguration();
}
