#include "driver/installer_factory.h"

#include "common/checked_pointer.h"
#include "components/component_manager.h"
#include "core/error.h"
#include "core/message_format.h"
#include "installers/install_rpm.h"
#include "installers/installer.h"
#include "installers/system_configurator.h"
#include "reports/error_report.h"

namespace driver {

namespace {

// What the back end tells about a failure goes into the run's error report.
std::unique_ptr<Installer> reporting(std::unique_ptr<Installer> installer) {
    installer->setSummaryWriter(ReportError::writer(-1));
    return installer;
}

} // namespace

std::unique_ptr<Installer> makeInstaller(Repository* repository, ComponentManager* componentManager,
                                         SystemSpecificConfigurator* configurator, SourceManager*) {
    if (configurator != nullptr) {
        std::unique_ptr<Installer> own(configurator->createInstaller(componentManager));
        if (own) return reporting(std::move(own));
    }
    const WxComponent* base = checked_pointer<ComponentManager>(componentManager)->getBaseComponent(std::string());
    if (base->firstPackageIsRpm())
        return reporting(std::make_unique<InstallRPM>(repository, componentManager, configurator));
    // Resolving and installing go through the back end: without one the run
    // must stop here, with the component that decides it named.
    throw error(2, 1, 1, 2) << (messageFormat("err_no_installer_for_comp") % base->name);
}

} // namespace driver
