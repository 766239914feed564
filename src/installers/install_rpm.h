#pragma once

#include <string>

#include "installers/installer.h"

// The back end that installs through rpm itself: the request is resolved
// into the install list with the package resolver over the repository, and
// the base class installs that list group by group with rpm commands.
class InstallRPM : public Installer {
public:
    // `rpmRoot`: the file-system root to install into ("" for "/").
    InstallRPM(Repository* repository, InstallRequest request, SystemSpecificConfigurator* configurator,
               const std::string& rpmRoot = std::string());

    // Comes before the request for this back end is made: the sources are
    // read in full (the product packages a request names are listed only
    // then) and the search for the needed packages starts. Does nothing when
    // major updates are off, where the request is taken as it stands. A
    // selection that only removes components says so.
    static void prepareRequest(Repository& repository, const InstallChoices& choices, bool removalsOnly = false);

    // The request's packages, its bootstrapper packages and their
    // dependencies, removals included; once per installation. The build's
    // packages that the request takes only as updates become type 't'
    // first, so the resolver takes them only to update what is installed.
    cpkgs_t& resolvePackages() override;

private:
    void markUpdatesOnly();
};
