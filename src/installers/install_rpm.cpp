/*
 * Builds the install list for the rpm back end. With major updates off, the request's packages are
 * appended as they stand and the resolver is not run. Otherwise the list starts from
 * requestedList(), the update-only builds are retyped in the repository, and the resolver then
 * works over both, its statistics giving totalSizeKb.
 */
#include "installers/install_rpm.h"

#include <utility>

#include "core/error.h"
#include "core/log.h"
#include "core/opsys.h"
#include "core/progress.h"
#include "messages/messages.h"
#include "packages/repository.h"

InstallRPM::InstallRPM(Repository* repository, InstallRequest request, SystemSpecificConfigurator* configurator,
                       const std::string& rpmRoot)
    : Installer(repository, std::move(request), configurator) {
    setRpmRoot(rpmRoot);
}

void InstallRPM::prepareRequest(Repository& repository, const InstallChoices& choices, bool removalsOnly) {
    if (choices.disableMajorUpdates) return;
    repository.getFullInfo();

    const std::string& title = Messages::get(removalsOnly ? "searching_removed_pkgs" : "searching_need_pkgs");
    // The step key is the same in both cases; only the title differs for a removal.
    Progress().step("searching_need_pkgs", title);
    LogRecord(0, LOG_LINE) << title;
}

cpkgs_t& InstallRPM::resolvePackages() {
    if (request.choices.disableMajorUpdates) {
        installList.insert(installList.end(), request.packages.begin(), request.packages.end());
        return installList;
    }
    bootstrapperPackages.insert(bootstrapperPackages.end(), request.bootstrapperPackages.begin(),
                                request.bootstrapperPackages.end());
    // The line number is the one the support staff know this error by.
    if (!installList.empty()) throw internalError("InstallRPM", 105);
    installList = requestedList();
    // With nothing requested the resolver is not run and totalSizeKb keeps its earlier value.
    if (installList.empty()) return installList;
    markUpdatesOnly();

    const PkgManager::Statistics statistics =
        resolveInstallList(*repository, installList, resolverOptions(), Opsys().getArch(),
                           [this](const std::string& text) { writeSummary(text); });
    totalSizeKb = installSizeKb(statistics);
    return installList;
}

void InstallRPM::markUpdatesOnly() {
    for (const Package* package : request.updatesOnly) {
        // Without a version there is no exact build to look up.
        if (!package->hasVersion()) continue;
        Package* found = repository->findExact(package->getName(), package->getVersion(), package->getArch());
        // Only type 'b' is changed, so a repeated entry finds 't' and does nothing.
        if (found != nullptr && found->getType() == 'b') found->setType('t');
    }
}
