#include "installers/install_rpm.h"

#include <algorithm>
#include <iterator>

#include "config/options.h"
#include "core/error.h"
#include "core/log.h"
#include "core/opsys.h"
#include "core/progress.h"
#include "messages/messages.h"
#include "packages/repository.h"

InstallRPM::InstallRPM(Repository* repository, ComponentManager* componentManager,
                       SystemSpecificConfigurator* configurator, const std::string& rpmRoot)
    : Installer(repository, componentManager, configurator) {
    setRpmRoot(rpmRoot);
}

cpkgs_t& InstallRPM::resolvePackages() {
    if (Options::instance().disableMajorUpdates) {
        componentManager->getPackagesToInstall(installList, repository.get());
        return installList;
    }
    repository->getFullInfo();

    const std::string& title = Messages::get("searching_need_pkgs");
    Progress().step("searching_need_pkgs", title);
    LogRecord(0, LOG_LINE) << title;

    componentManager->getBootstrapperPackagesToInstall(bootstrapperPackages, repository.get());
    // The line number is the one the support staff know this error by.
    if (!installList.empty()) throw internalError("InstallRPM", 105);
    installList = bootstrapperPackages;
    componentManager->getPackagesToInstall(installList, repository.get());
    if (installList.empty()) return installList;

    {
        NotCheckedToUpdates retype(repository.get());
        componentManager->visit(retype);
    }

    const PkgManager::Statistics statistics =
        resolveInstallList(*repository, installList, resolverOptions(), Opsys().getArch(),
                           [this](const std::string& text) { writeSummary(text); });
    totalSizeKb = installSizeKb(statistics);
    return installList;
}

void InstallRPM::NotCheckedToUpdates::visit(WxComponent* component) {
    all.insert(component->packages.begin(), component->packages.end());
    if (component->getRequest() == REQ_INSTALL) requested.insert(component->packages.begin(), component->packages.end());
}

InstallRPM::NotCheckedToUpdates::~NotCheckedToUpdates() {
    std::vector<const Package*> notRequested;
    std::set_difference(all.begin(), all.end(), requested.begin(), requested.end(), std::back_inserter(notRequested));
    for (const Package* package : notRequested) {
        if (!package->hasVersion()) continue;
        Package* found = repository->findExact(package->getName(), package->getVersion(), package->getArch());
        if (found != nullptr && found->getType() == 'b') found->setType('t');
    }
}
