#pragma once

#include <memory>
#include <string>
#include <vector>

#include "installers/install_rpm.h"
#include "packages/repository.h"
#include "packages/system/source_sys_rpm.h"
#include "support/log_capture.h"
#include "tools/basics.h"
#include "tools/package_builders.h"

namespace wxtest {

// A fresh rpm root with some packages installed by rpm itself, the run's
// repository over it (its installed packages read through SourceSysRPM) and
// package files built for the test, added to the repository as available.
class RpmRootWorld {
public:
    // `installedFiles`: package files made elsewhere, installed as well.
    explicit RpmRootWorld(const std::vector<RpmRecipe>& installed = {},
                          const std::vector<std::string>& installedFiles = {});

    // Builds the package and adds it to the repository with the type.
    const Package* available(const RpmRecipe& recipe, Package::type_t type = 'u');
    // Builds the package and adds it as a catalogue record would: name,
    // version, arch and file, nothing of its contents.
    const Package* availableBare(const RpmRecipe& recipe, Package::type_t type = 'b');
    // Adds a package made from a package file elsewhere, from the source.
    const Package* availableFile(const std::string& file, Package::type_t type = 'u', const Source* source = nullptr);
    // The installed package of the name in the repository, or null.
    const Package* installed(const std::string& name);

    // "name-version-release" of every installed package, sorted, as rpm
    // lists them (`rpm -qa`).
    std::vector<std::string> rpmList() const;
    // The same through SourceSysRPM on the root.
    std::vector<std::string> readBack() const;
    // "name-version-release" of the repository's installed packages, sorted.
    std::vector<std::string> repositoryInstalled() const;

private:
    // Outlive the repository, which lists them.
    std::vector<std::unique_ptr<Package>> files;

public:
    TempDir dir;
    std::string root;
    Repository repository;

private:
    std::unique_ptr<SourceSysRPM> system;
};

// The test program is the rpm transaction helper the back ends start (the
// running executable with the helper's mode word): it runs the installer's
// helper, or, while one of these lives, the shell script it names instead.
class TransactionHelperScript {
public:
    explicit TransactionHelperScript(const std::string& script);
    ~TransactionHelperScript();
    TransactionHelperScript(const TransactionHelperScript&) = delete;
    TransactionHelperScript& operator=(const TransactionHelperScript&) = delete;
};

// The rpm commands that install or remove (the log's "Impl: " lines), in
// the order started.
std::vector<std::string> commandsRun(const LogCapture& log);

// The rpm back end with its groups recorded: each group as its members'
// names joined by blanks, and whether every member of the earlier groups was
// recorded as installed when the next group started.
class RecordingInstaller : public InstallRPM {
public:
    explicit RecordingInstaller(RpmRootWorld& world);

    void installPackageGroup(cpkgs_t& group) override;

    using Installer::installList;
    using Installer::totalSizeKb;

    std::vector<std::string> groups;
    bool earlierGroupsInstalled = true;
    std::string summary;

private:
    cpkgs_t done;
};

} // namespace wxtest
