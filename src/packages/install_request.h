#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "packages/package.h"

class Options;

// What the administrator chose for the run, as far as the back ends read it
// (the options of the same names).
struct InstallChoices {
    // The package tools' verbose output ("-v").
    bool debug = false;
    // Download attempts of the package tools; 0: no limit.
    int retryCount = 3;
    // No signature is checked: every product package is taken as it is.
    bool skipGpgCheck = false;
    // The only keys a product source may sign with (none: any key).
    std::vector<std::string> gpgKeyFingerprints;
    // The rpm road installs the selection as it is, without resolving it.
    bool disableMajorUpdates = false;
    // The resolver's "upgrade-system-packages" and "force-remove-packages-tree".
    bool upgradeSystemPackages = false;
    bool forceRemovePackagesTree = false;

    static InstallChoices of(const Options& options);
};

// What a selection asks of the installer back ends, finished before one of
// them starts: the back end turns it into its package manager's commands
// and never asks the component tree anything. Where a package comes from is
// its source's origin tag: a package of a product source (PRODUCT) must
// verify with the key that source gives.
struct InstallRequest {
    // The selection's bootstrapper packages, installed before the rest by
    // the preparation stage, in this order.
    cpkgs_t bootstrapperPackages;
    // The selection's packages in the order it chose them: system and
    // product packages, extension-catalogue packages and dummy removers
    // (type 'd') of what goes away.
    cpkgs_t packages;
    // The build description's packages of components that are not requested
    // for installation: the rpm road takes them only to update what is
    // installed.
    std::set<const Package*> updatesOnly;
    // The names of the build packages of the components the selection
    // removes. A removal that the dependency resolution needs for one of
    // them is the administrator's own choice, not a breakage: it is planned
    // without "force-remove-packages-tree" (a radio group's member that
    // gives way to another goes only through the conflicts of the other's
    // packages).
    std::set<std::string> removedComponentPackages;
    // The release name of the base component's build ("" without one); the
    // APT road's target release.
    std::string targetRelease;
    // The extension catalogue's packages among those above, and the names of
    // the installed packages that it installed: its own tool installs and
    // removes them, so no package manager is given them.
    std::set<const Package*> extensionPackages;
    std::set<std::string> installedExtensions;
    // The packages of product repositories that the package manager refused
    // for their signatures, by name: the repository and what the package
    // manager said about it. Such a package is refused before anything is
    // installed.
    std::map<std::string, std::string> refusedPackages;
    InstallChoices choices;

    // Whether the extension catalogue's tool, not the package manager, takes
    // care of the package, or of what the remover takes away.
    bool isExtension(const Package* package) const;
};

// The product's own actions around the package stage (the bootstrapper's
// "prep", "post" and "pkgs" sequences), as the back ends run them. The
// driver hands them over with the request; without them a back end runs no
// action.
class InstallStageActions {
public:
    virtual ~InstallStageActions() = default;
    // False when a critical action of the sequence failed.
    virtual bool prepare() = 0;
    virtual bool finish() = 0;
    // The package step failed: its rollback stage.
    virtual bool packagesFailed() = 0;
    // Whether the selection has "prep" actions at all: only they need the
    // bootstrapper's packages installed before the rest.
    virtual bool hasPreparation() const = 0;
};
