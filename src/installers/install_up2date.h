#pragma once

#include <string>
#include <vector>

#include "installers/installer.h"

// The back end of old Red Hat systems whose package tool is up2date. up2date
// resolves and fetches the packages itself from the channels the up2date
// configurator added, so this back end neither resolves nor downloads: it
// hands the package names to "up2date-nox" in two runs, first the product
// packages, then the updates and hotfixes ("qvx-updates...", "qvx-hotfix...").
class InstallUp2date : public Installer {
public:
    InstallUp2date(Repository* repository, InstallRequest request, SystemSpecificConfigurator* configurator);

    // The request's bootstrapper packages, then its packages; no dependency
    // resolution.
    cpkgs_t& resolvePackages() override;
    // Prep actions, the packages, post actions; no download, no extension
    // steps, no rollback actions.
    void installPkgsStage(bool systemOnly) override;
    // Both runs; the flag is not used.
    void installPackages(cpkgs_t& list, bool skipBuildPackages) override;

    // Whether up2date is told not to check the packages' signatures: only
    // when the administrator turned checks off.
    bool skipsSignatureCheck() const { return request.choices.skipGpgCheck; }

    // The names of the list's packages, each followed by a blank: mode 1
    // those that are no updates or hotfixes, mode 2 only those.
    static std::string packageNames(const cpkgs_t& list, int mode);
    // "up2date-nox", "--nosig" when checks are off, and the names of the
    // run (mode as for packageNames).
    std::vector<std::string> command(const cpkgs_t& list, int mode) const;
};
