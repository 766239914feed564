#include "installers/system_configurator.h"

#include "catalogue/build.h"
#include "catalogue/build_inf_file.h"
#include "core/error.h"
#include "messages/messages.h"
#include "sources/source_talvo.h"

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

std::map<std::string, std::string> SystemSpecificConfigurator::refusedPackages() const {
    // The packages of the plan are the build descriptions' and the package
    // manager's own: those of a refused repository are known by their names.
    std::map<std::string, std::string> names;
    for (const RefusedSource& each : refusedSources()) {
        const std::shared_ptr<Build> build = each.source->build.lock();
        if (!build || !build->description) continue;
        const BuildInfFile& description = *build->description;
        for (const Package* package : description.build.bootstrapper.packages)
            names.emplace(package->getName(), each.said);
        for (const auto& component : description.components)
            for (const Package* package : component->packages) names.emplace(package->getName(), each.said);
    }
    return names;
}
