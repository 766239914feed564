#pragma once

#include <memory>
#include <string>
#include <vector>

#include "installers/apt_tool.h"
#include "installers/installer.h"
#include "packages/package.h"

class DebianAPTConfigurator;
class error;

// The back end of Debian and Ubuntu: apt-get plans the change of the
// selection ("--just-print"), the plan completes the install list, and one
// apt-get run installs and removes the whole list.
class InstallDeb : public Installer {
public:
    static const char* const kAptGet;          // "/usr/bin/apt-get"

    // Raises err_deb_initobj unless the configurator is the APT one and
    // err_no_apt without apt-get.
    InstallDeb(Repository* repository, InstallRequest request, SystemSpecificConfigurator* configurator);
    ~InstallDeb() override;

    // The selection and its bootstrapper packages, completed by apt-get's plan.
    cpkgs_t& resolvePackages() override;
    // One apt-get run over the list (removals included).
    void installPackages(cpkgs_t& list, bool skipBuildPackages) override;
    // apt-get fetches what it installs.
    void downloadPackages() override {}
    // apt-get checks what it fetches: the product repositories' lines name
    // their signing keys ("signed-by").
    void checkSignatures() override {}

    // apt-get up to the action word, for the release of the base component.
    AptTool aptGetCommand() const;
    // The package words of a list: "name", "name=version" for build
    // packages, "name-" for removals; extension packages give none.
    std::vector<std::string> packageArguments(const cpkgs_t& list, bool skipBuildPackages) const;
    // Accepts the licence questions of the Java packages in debconf.
    void setJavaDebconfAnswers();
    // What an interrupted dpkg run left: the packages it did not finish
    // (unpacked, half configured or half installed, or in need of
    // reinstallation) and whether its journal waits to be applied.
    struct UnfinishedDpkg {
        std::vector<std::string> packages;
        bool journalLeft = false;
        bool empty() const { return packages.empty() && !journalLeft; }
    };
    static UnfinishedDpkg unfinishedDpkg();
    // Stops, changing nothing, while another process (an apt-get or dpkg of
    // the administrator's, or one still finishing after an installer that
    // started it was killed) holds dpkg's locks: apt-get and dpkg would fail
    // on them, and their failure reads as damage done.
    static void refuseWhileDpkgIsLocked();
    // When an interrupted dpkg run left something unfinished, runs "dpkg
    // --configure -a" (logged) before anything is installed; when that
    // fails, stops with an error that asks the user to run it.
    static void finishInterruptedDpkg();
    // Removes (or purges) the packages that dpkg left unfinished while it
    // removed them, which "dpkg --configure -a" leaves as they are; when
    // that fails, stops with an error that asks the user to run it.
    static void finishInterruptedRemovals();


private:
    // The first package of the list that the request names as one of a
    // repository apt refused for its signature is refused as the rpm road
    // refuses an unsigned package (err_pkg_signature), before apt-get runs.
    void refuseUntrustedPackages() const;
    void applyPlanLine(const std::string& line);
    // "apt-mark auto" for the packages of the list that only the plan's
    // dependencies brought in, so that APT removes them when nothing needs
    // them any more; the selection's own packages stay installed by hand.
    void markDependenciesAutomatic(const cpkgs_t& installed);
    // What dpkg holds after an apt-get run that ended well, checked against
    // its package arguments: apt-get counts a package it left alone as done
    // ("already the newest version") even when dpkg holds it half installed.
    // One line a package that is not as asked ("name: dpkg state"); empty
    // when all are.
    static std::string packagesNotAsAsked(const std::vector<std::string>& arguments);
    [[noreturn]] void reportResolutionFailure(const error& failure, const std::string& command,
                                              const std::string& output, const std::string& errorOutput);

    DebianAPTConfigurator* aptConfigurator;
    // The packages apt-get's plan added to the install list.
    std::vector<std::unique_ptr<Package>> planned;
    // Those of them that were not installed before.
    std::vector<const Package*> newDependencies;
    // The plan installs a package of the configurator's foreign architecture.
    bool needsForeignArchitecture = false;
};

// The APT sources as the error details show them: the main list when it is
// there, then every "*.list" and "*.sources" of the list directory, each
// after a line with its path.
std::string aptSourcesListing(const std::string& etcApt = "/etc/apt");
