#pragma once

#include <set>
#include <string>
#include <vector>

#include "installers/installer.h"

class YumConfigurator;

// The back end of the RPM systems whose package tool is yum. The yum helper
// does the work: a resolve run ("-s") tells which installed packages yum
// would remove, so the install list shows every removal; one perform run
// ("-p") installs and removes everything, fetching the packages itself. Each
// run switches on exactly the configurator's product repositories ("-e").
class InstallYum : public Installer {
public:
    // The configurator must be a YumConfigurator. A system-only package stage
    // still runs the actions and passes every package.
    InstallYum(Repository* repository, InstallRequest request, SystemSpecificConfigurator* configurator);

    // The request's bootstrapper packages, its packages and removers
    // for what yum removes besides.
    cpkgs_t& resolvePackages() override;
    // One perform run for the list; nothing when it holds nothing for yum.
    // The flag is not used.
    void installPackages(cpkgs_t& list, bool skipBuildPackages) override;
    // The perform run fetches the packages, and yum checks them: the
    // product repositories ask for it ("gpgcheck=1").
    void downloadPackages() override {}
    void checkSignatures() override {}

    // The names to install ("name" or "name.arch") and to remove of a list;
    // extension packages and the removers of installed extensions are left
    // out. A name that could be taken for an option is refused.
    void splitPackages(const cpkgs_t& list, std::set<std::string>& install, std::set<std::string>& remove) const;
    // The helper's argument vector for the mode ("-s" or "-p").
    std::vector<std::string> helperCommand(const std::string& mode, const std::set<std::string>& install,
                                           const std::set<std::string>& remove) const;

private:
    const YumConfigurator& yumConfigurator() const;
    void writeFailure(const char* what, const std::string& message, const std::string& command,
                      const std::string& input, bool withInput, const std::string& output) const;
};
