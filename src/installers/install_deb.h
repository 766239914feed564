#pragma once

#include <memory>
#include <string>
#include <vector>

#include "installers/apt_tool.h"
#include "packages/package.h"
#include "packages/resolver/resolution.h"

class DebianAPTConfigurator;
class error;
class PackageSelection;
class Repository;

// The back end of Debian and Ubuntu: apt-get plans the change of the
// selection ("--just-print"), the plan completes the install list, and one
// apt-get run installs and removes the whole list.
class InstallDeb {
public:
    static const char* const kAptGet;          // "/usr/bin/apt-get"

    // Raises err_deb_initobj without a configurator and err_no_apt without
    // apt-get. `summary` receives the execution summary's text.
    InstallDeb(Repository* repository, PackageSelection* selection, DebianAPTConfigurator* configurator,
               SummaryWriter summary = SummaryWriter());
    virtual ~InstallDeb();
    InstallDeb(const InstallDeb&) = delete;
    InstallDeb& operator=(const InstallDeb&) = delete;

    // The selection and its bootstrapper packages, completed by apt-get's plan.
    cpkgs_t& resolvePackages();
    // The hold list's refusals; older versions pass, as APT decides them.
    void checkPackageSet(const std::vector<std::string>& holdPatterns);
    // apt-get fetches what it installs.
    void downloadPackages() {}
    // One apt-get run over the list (removals included).
    void installPackages(const cpkgs_t& list, bool skipBuildPackages);

    // apt-get up to the action word.
    AptTool aptGetCommand() const;
    // The package words of a list: "name", "name=version" for build
    // packages, "name-" for removals; extension packages give none.
    std::vector<std::string> packageArguments(const cpkgs_t& list, bool skipBuildPackages) const;
    // Accepts the licence questions of the Java packages in debconf.
    void setJavaDebconfAnswers();

    cpkgs_t installList;
    cpkgs_t bootstrapperPackages;

private:
    void applyPlanLine(const std::string& line);
    void reportResolutionFailure(const error& failure, const std::string& command, const std::string& output);
    void writeSummary(const std::string& text) const;

    Repository* repository;
    PackageSelection* selection;
    DebianAPTConfigurator* aptConfigurator;
    SummaryWriter summary;
    // The packages apt-get's plan added to the install list.
    std::vector<std::unique_ptr<Package>> planned;
};

// The APT sources as the error details show them: the main list when it is
// there, then every "*.list" and "*.sources" of the list directory, each
// after a line with its path.
std::string aptSourcesListing(const std::string& etcApt = "/etc/apt");
