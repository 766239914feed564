#include "driver/installer_factory.h"

#include "common/checked_pointer.h"
#include "components/component_manager.h"
#include "components/components_changeset.h"
#include "config/options.h"
#include "core/error.h"
#include "core/message_format.h"
#include "installers/install_rpm.h"
#include "installers/installer.h"
#include "installers/system_configurator.h"
#include "reports/error_report.h"
#include "updates/bootstrapper.h"

namespace driver {

namespace {

// What the back end tells about a failure goes into the run's error report;
// the selection's bootstrapper sequences run around its package stage.
std::unique_ptr<Installer> prepared(std::unique_ptr<Installer> installer, const ComponentManager& components) {
    installer->setSummaryWriter(ReportError::writer(-1));
    installer->setStageActions(std::make_unique<Bootstrapper::StageActions>(components));
    return installer;
}

// The selection with the run's choices and the packages of the repositories
// the package manager refused (none while checks are off).
InstallRequest requestFor(const ComponentManager& components, Repository* repository,
                          const SystemSpecificConfigurator* configurator) {
    InstallRequest request = components.getInstallRequest(repository, InstallChoices::of(Options::instance()));
    if (configurator != nullptr) request.refusedPackages = configurator->refusedPackages();
    return request;
}

} // namespace

std::unique_ptr<Installer> makeInstaller(Repository* repository, ComponentManager* componentManager,
                                         SystemSpecificConfigurator* configurator, SourceManager*) {
    const ComponentManager& components = *checked_pointer<ComponentManager>(componentManager);
    if (configurator != nullptr && configurator->suppliesInstaller()) {
        std::unique_ptr<Installer> own(configurator->createInstaller(requestFor(components, repository, configurator)));
        if (own) return prepared(std::move(own), components);
    }
    const WxComponent* base = components.getBaseComponent(std::string());
    if (base->firstPackageIsRpm()) {
        ComponentsChangeset changes;
        components.getCurrentChanges(&changes);
        InstallRPM::prepareRequest(*checked_pointer<Repository>(repository), InstallChoices::of(Options::instance()),
                                   changes.getToInstall().empty() && !changes.getToRemove().empty());
        return prepared(
            std::make_unique<InstallRPM>(repository, requestFor(components, repository, configurator), configurator),
            components);
    }
    // Resolving and installing go through the back end: without one the run
    // must stop here, with the component that decides it named.
    throw error(2, 1, 1, 2) << (messageFormat("err_no_installer_for_comp") % base->name);
}

} // namespace driver
