/*
 * Builds throwaway rpm roots for the installer tests and records what the rpm back end does in
 * them. A world lets rpm install its starting packages, reads them into a repository through
 * SourceSysRPM, then takes further package files as candidates. Built packages come from a cache
 * shared across the build tree and are copied into the world's own directory. The test executable
 * doubles as the transaction helper process, and an environment variable can swap that helper for
 * a shell script. Results are read back from rpm, from a fresh repository, from the world's own
 * repository or from the captured log.
 */
#include "rpm_root.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <unistd.h>

#include "config/options.h"
#include "installer_fixture.h"
#include "installers/rpm_transaction.h"
#include "support/shared_fixture.h"
#include "support/test_support.h"
#include "packages/rpm_package.h"

namespace wxtest {

namespace {

const char* const kHelperScript = "WXTEST_RPM_TRANSACTION_SCRIPT";

// Runs in the child process, which inherits the variable from the test. A successful execl never
// returns, so 127 is reached only when /bin/sh itself can't be started; a missing script is
// reported by sh.
int transactionHelper(int argc, char** argv) {
    if (const char* script = std::getenv(kHelperScript)) {
        ::execl("/bin/sh", "sh", script, static_cast<char*>(nullptr));
        std::perror(script);
        return 127;
    }
    return runRpmTransactionHelper(argc, argv);
}

const ProgramMode transactionMode(kRpmTransactionMode, transactionHelper);

std::vector<std::string> sortedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Type 's' marks an installed package. The strings have the shape of rpmList's query format, such
// as wx-owner-1.0-1, so the lists compare directly.
std::vector<std::string> installedOf(const Repository& repository) {
    std::vector<std::string> names;
    for (const Package* package : repository.getPkgList()) {
        if (package->getType() == 's')
            names.push_back(std::string(package->getName()) + "-" + package->getVersion().toString());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The recipe's package built once per build tree and copied to where
// buildRpm would put it in `dir`: rpmbuild took most of the time of the
// cases that build many small packages. Each world gets a copy of its own.
std::string sharedRpm(const std::string& dir, const RpmRecipe& recipe) {
    // The builder's sources count among the fixture's inputs, because the recipe text alone
    // doesn't show a change in how packages are built.
    static const std::string code =
        sourceDigests({"/tests/tools/package_builders.cpp", "/tests/installers/rpm_root.cpp"});
    const std::string text = rpmRecipeText(recipe);
    const std::string built = sharedFixture(std::string(WX_TEST_BUILD_ROOT) + "/test-fixtures/rpms",
                                            "rpm-" + textDigest(text), text + code,
                                            [&recipe](const std::string& scratch) {
                                                std::filesystem::rename(buildRpm(scratch, recipe),
                                                                        scratch + "/package.rpm");
                                                // Must follow the rename, which takes the package
                                                // out of this tree. For a file top/arch/x.rpm the
                                                // two parent steps give top.
                                                std::filesystem::remove_all(
                                                    std::filesystem::path(rpmFilePath(scratch, recipe))
                                                        .parent_path()
                                                        .parent_path());
                                            });
    const std::string file = rpmFilePath(dir, recipe);
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    // Overwriting lets one world ask for the same recipe twice; copy_file would otherwise throw on
    // the second copy.
    std::filesystem::copy_file(built + "/package.rpm", file, std::filesystem::copy_options::overwrite_existing);
    return file;
}

} // namespace

RpmRootWorld::RpmRootWorld(const std::vector<RpmRecipe>& installedRecipes,
                           const std::vector<std::string>& installedFiles)
    : root(dir / "root") {
    // The order matters: the root is set up before rpm installs into it, and the packages are in
    // before getFullInfo reads them.
    shieldSystemRpmDatabase();
    initRpmRoot(root);
    std::vector<std::string> packageFiles = installedFiles;
    for (const RpmRecipe& recipe : installedRecipes) packageFiles.push_back(sharedRpm(dir.path(), recipe));
    if (!packageFiles.empty()) installRpm(root, packageFiles);
    system.reset(new SourceSysRPM(&repository, root));
    repository.getFullInfo();
}

const Package* RpmRootWorld::available(const RpmRecipe& recipe, Package::type_t type) {
    return availableFile(sharedRpm(dir.path(), recipe), type);
}

// Doesn't call readInfo, so a file clash stays unknown to the repository until rpm finds it.
const Package* RpmRootWorld::availableBare(const RpmRecipe& recipe, Package::type_t type) {
    files.emplace_back(new RPMPackage(recipe.name, recipe.version + "-" + recipe.release));
    // The vector keeps ownership; the raw pointer stays valid when the vector grows, since only
    // the unique_ptr moves.
    Package* package = files.back().get();
    package->setFileName(sharedRpm(dir.path(), recipe));
    package->setArch(recipe.arch);
    package->setType(type);
    repository.addPackage(package, nullptr);
    return package;
}

const Package* RpmRootWorld::availableFile(const std::string& file, Package::type_t type, const Source* source) {
    // Placeholder name and version, until readInfo reads the file set below. The caller's type is
    // set after that, so it has the last word.
    files.emplace_back(new RPMPackage("unread", "0"));
    Package* package = files.back().get();
    package->setFileName(file);
    package->readInfo();
    package->setType(type);
    repository.addPackage(package, source);
    return package;
}

const Package* RpmRootWorld::installed(const std::string& name) {
    for (const Package* package : repository.getPkgList()) {
        if (package->getType() == 's' && package->getName() == name) return package;
    }
    return nullptr;
}

std::vector<std::string> RpmRootWorld::rpmList() const {
    return sortedLines(
        runChecked({"rpm", "--root", root, "--dbpath", "/var/lib/rpm", "-qa", "--qf", "%{NAME}-%{VERSION}-%{RELEASE}\n"})
            .out);
}

// Reads the root anew on each call, so it shows what is there now and not what the world's
// repository believes.
std::vector<std::string> RpmRootWorld::readBack() const {
    Repository fresh;
    SourceSysRPM source(&fresh, root);
    fresh.getFullInfo();
    return installedOf(fresh);
}

std::vector<std::string> RpmRootWorld::repositoryInstalled() const {
    return installedOf(repository);
}

// The variable belongs to the whole process: a second object replaces the first one's script, and
// the end of either unsets it.
TransactionHelperScript::TransactionHelperScript(const std::string& script) {
    ::setenv(kHelperScript, script.c_str(), 1);
}

TransactionHelperScript::~TransactionHelperScript() { ::unsetenv(kHelperScript); }

std::vector<std::string> commandsRun(const LogCapture& log) {
    std::vector<std::string> commands;
    for (const std::string& line : log.lines()) {
        // The prefix "Impl: " has six characters, so "Impl: rpm --root /r -U a.rpm" is kept as
        // "rpm --root /r -U a.rpm". Queries such as -qa are passed over.
        if (line.compare(0, 10, "Impl: rpm ") != 0) continue;
        if (line.find(" -U ") != std::string::npos || line.find(" -i ") != std::string::npos ||
            line.find(" -e ") != std::string::npos)
            commands.push_back(line.substr(6));
    }
    return commands;
}

namespace {

// No selection; the choices of the options as they are when it is made.
InstallRequest chosenNow() {
    InstallRequest request;
    request.choices = InstallChoices::of(Options::instance());
    return request;
}

} // namespace

RecordingInstaller::RecordingInstaller(RpmRootWorld& world)
    : InstallRPM(&world.repository, chosenNow(), nullptr, world.root) {
    setStageActions(stageActionsOf());
    setSummaryWriter([this](const std::string& text) { summary += text; });
}

// The earlier members are checked and the names recorded before the base class runs, so a group
// that fails is still listed. Its members join `done` only if the base call returns.
void RecordingInstaller::installPackageGroup(cpkgs_t& group) {
    for (const Package* package : done) {
        if (package->getType() != 's') earlierGroupsInstalled = false;
    }
    std::string names;
    for (const Package* package : group) names += (names.empty() ? "" : " ") + std::string(package->getName());
    groups.push_back(names);
    InstallRPM::installPackageGroup(group);
    done.insert(done.end(), group.begin(), group.end());
}

} // namespace wxtest
