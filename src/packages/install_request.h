#pragma once

#include <set>
#include <string>

#include "packages/package.h"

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
    // The release name of the base component's build ("" without one); the
    // APT road's target release.
    std::string targetRelease;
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
};
