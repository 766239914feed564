#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "catalogue/build_inf_file.h"

class Opsys;
class Package;
class Release;
namespace Bootstrapper {
struct Action;
}

// One build of a release or an add-on: the variant for one operating system.
//
// A build keeps its parent release alive and the release keeps its builds:
// a build or component that still refers to a release dropped from the
// catalogue stays valid.
class Build {
public:
    Build(const std::shared_ptr<Release>& parent, const std::string& os_name, const std::string& os_vendor,
          const std::string& os_version, const std::string& os_arch, const std::string& os_release_name,
          const std::string& environment, const std::string& config, const std::string& deprecated);

    // Whether the build can be installed on `running` (environments are not compared).
    bool isCompatible(const Opsys& running) const;
    void setBootstrapper(const std::vector<Package*>& packages, const std::vector<std::shared_ptr<Bootstrapper::Action>>& actions);
    // Attaches the build to a release (an add-on build joining a release).
    void setParent(const std::shared_ptr<Release>& release);

    std::string os_name;
    std::string os_vendor;
    std::string os_version;
    std::string os_arch;
    std::string os_release_name;
    std::string parameters_file;
    std::string environment;
    std::string config;       // relative to the catalogue location
    std::string base_dir;     // directory of the product file that named the build
    bool deprecated;
    std::vector<std::string> patch_lists;
    bool uninstall_support = false;
    std::vector<Package*> bootstrapper_packages;   // owned by the repository
    std::vector<std::shared_ptr<Bootstrapper::Action>> bootstrapper_actions;   // read with the build
    bool gpgcheck = false;
    std::string gpg_public_key;
    std::vector<ExamineEntry> examine;
    std::shared_ptr<Release> parent;
    std::shared_ptr<BuildInfFile> description;
};

// "build for NAME VENDOR VERSION ARCH[ under ENV][ (CONFIG)]"
std::ostream& operator<<(std::ostream& out, const Build& build);
