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
        installList.insert(installList.end(), selection.packagesToInstall.begin(), selection.packagesToInstall.end());
        return installList;
    }
    repository->getFullInfo();

    const std::string& title = Messages::get("searching_need_pkgs");
    Progress().step("searching_need_pkgs", title);
    LogRecord(0, LOG_LINE) << title;

    bootstrapperPackages.insert(bootstrapperPackages.end(), selection.bootstrapperPackages.begin(),
                                selection.bootstrapperPackages.end());
    // The line number is the one the support staff know this error by.
    if (!installList.empty()) throw internalError("InstallRPM", 105);
    installList = bootstrapperPackages;
    installList.insert(installList.end(), selection.packagesToInstall.begin(), selection.packagesToInstall.end());
    if (installList.empty()) return installList;

    {
        NotCheckedToUpdates retype(repository.get());
        for (const SelectionPackages::Component& component : selection.components) retype.visit(component);
    }

    const PkgManager::Statistics statistics =
        resolveInstallList(*repository, installList, resolverOptions(), Opsys().getArch(),
                           [this](const std::string& text) { writeSummary(text); });
    totalSizeKb = installSizeKb(statistics);
    return installList;
}

void InstallRPM::NotCheckedToUpdates::visit(const SelectionPackages::Component& component) {
    all.insert(component.packages.begin(), component.packages.end());
    if (component.requested) requested.insert(component.packages.begin(), component.packages.end());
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
