// Group installer benchmark (run by hand, see README.md): tiny rpm packages,
// independent and as one chain, installed into a fresh rpm root by the rpm
// back end's group installer (which tests the whole set first, then each
// group) and, for comparison, by one `rpm -U` of all files. A counting `rpm` first on PATH counts the rpm processes. Runs in a
// private mount and network namespace; files go below /tmp and are removed.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "config/options.h"
#include "core/log.h"
#include "installers/install_rpm.h"
#include "installers/rpm_transaction.h"
#include "messages/messages.h"
#include "packages/repository.h"
#include "packages/rpm_package.h"
#include "support/private_host.h"
#include "tools/basics.h"
#include "tools/package_builders.h"

namespace {

typedef std::chrono::steady_clock Clock;

double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string packageName(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "wxb-%04d", index);
    return name;
}

// One spec with one subpackage per package (one rpmbuild for the set); in a
// chain each package requires the next.
std::vector<std::string> buildSet(const std::string& dir, int count, bool chain) {
    const std::string top = dir + "/top";
    for (const char* sub : {"/SPECS", "/SOURCES", "/BUILD", "/RPMS", "/SRPMS", "/tmp"})
        wxtest::runChecked({"mkdir", "-p", top + sub});
    std::string spec = "Name: " + packageName(0) +
                       "\nVersion: 1.0\nRelease: 1\nSummary: b\nLicense: none\nBuildArch: noarch\nAutoReqProv: no\n";
    auto requires_ = [&](int index) { return chain && index + 1 < count ? "Requires: " + packageName(index + 1) + "\n" : ""; };
    spec += requires_(0) + "%description\nb\n";
    for (int i = 1; i < count; ++i)
        spec += "%package -n " + packageName(i) + "\nSummary: b\n" + requires_(i) + "%description -n " + packageName(i) +
                "\nb\n";
    spec += "%install\nmkdir -p %{buildroot}/opt/wxb\n";
    for (int i = 0; i < count; ++i) spec += "echo " + std::to_string(i) + " > %{buildroot}/opt/wxb/" + packageName(i) + "\n";
    spec += "%files\n/opt/wxb/" + packageName(0) + "\n";
    for (int i = 1; i < count; ++i) spec += "%files -n " + packageName(i) + "\n/opt/wxb/" + packageName(i) + "\n";
    wxtest::writeFile(top + "/SPECS/set.spec", spec);
    wxtest::runChecked({"rpmbuild", "--quiet", "--define", "_topdir " + top, "--define", "_tmppath " + top + "/tmp",
                        "--define", "__os_install_post %{nil}", "--define", "debug_package %{nil}", "--define",
                        "_build_name_fmt %%{NAME}-%%{VERSION}-%%{RELEASE}.%%{ARCH}.rpm", "-bb", top + "/SPECS/set.spec"});
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i) files.push_back(top + "/RPMS/" + packageName(i) + "-1.0-1.noarch.rpm");
    return files;
}

// The rpm back end with the time spent in its group installations (rpm's
// runs and their command lines) taken apart from the rest.
class TimedInstaller : public InstallRPM {
public:
    TimedInstaller(Repository* repository, const std::string& root)
        : InstallRPM(repository, InstallRequest(), nullptr, root) {}
    void testGroupsTogether(const std::vector<cpkgs_t>& groups) override {
        const Clock::time_point start = Clock::now();
        if (!cutOnly) InstallRPM::testGroupsTogether(groups);
        setSeconds += since(start);
    }
    void installPackageGroup(cpkgs_t& group) override {
        const Clock::time_point start = Clock::now();
        if (!cutOnly) InstallRPM::installPackageGroup(group);
        groupSeconds += since(start);
        ++groups;
        for (const Package* package : group) commands += std::string(package->getName()) + " ";
        commands += "\n";
    }
    using Installer::installList;
    // Cuts the groups without running rpm: the cutting alone, for profiles.
    static bool cutOnly;
    double groupSeconds = 0;
    double setSeconds = 0;
    int groups = 0;
    std::string commands;
};

bool TimedInstaller::cutOnly = false;

int rpmProcesses(const std::string& countFile) {
    if (!wxtest::exists(countFile)) return 0;
    const std::string text = wxtest::readFile(countFile);
    const int count = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    wxtest::writeFile(countFile, "");
    return count;
}

std::string runSet(int count, bool chain, bool printGroups) {
    wxtest::TempDir dir;
    const std::vector<std::string> files = buildSet(dir.path(), count, chain);
    const std::string countFile = dir / "rpm-count";
    wxtest::runChecked({"mkdir", dir / "bin"});
    wxtest::writeFile(dir / "bin/rpm", "#!/bin/sh\necho >> " + countFile + "\nexec /usr/bin/rpm \"$@\"\n", 0755);
    setenv("PATH", (dir / "bin:" + std::getenv("PATH")).c_str(), 1);

    // The group installer.
    const std::string root = dir / "root";
    wxtest::initRpmRoot(root);
    Repository repository;
    std::vector<std::unique_ptr<Package>> packages;
    TimedInstaller installer(&repository, root);
    for (const std::string& file : files) {
        packages.emplace_back(new RPMPackage("unread", "0"));
        packages.back()->setFileName(file);
        packages.back()->readInfo();
        packages.back()->setType('u');
        repository.addPackage(packages.back().get(), nullptr);
        installer.installList.push_back(packages.back().get());
    }
    rpmProcesses(countFile);
    const Clock::time_point start = Clock::now();
    installer.installPackages(installer.installList, false);
    const double total = since(start);
    const int groupRpms = rpmProcesses(countFile);

    // One rpm for everything.
    const std::string plain = dir / "plain";
    wxtest::initRpmRoot(plain);
    rpmProcesses(countFile);
    std::vector<std::string> argv{"rpm", "--root", plain, "--dbpath", "/var/lib/rpm", "-U"};
    argv.insert(argv.end(), files.begin(), files.end());
    const Clock::time_point once = Clock::now();
    wxtest::runChecked(argv);
    const double oneRpm = since(once);
    const int plainRpms = rpmProcesses(countFile);

    char line[256];
    std::snprintf(line, sizeof line, "| %d | %s | %.2f s | %d | %d | %.2f s | %.2f s | %.2f s | %.2f s | %d |\n", count,
                  chain ? "chain" : "independent", total, installer.groups, groupRpms,
                  total - installer.groupSeconds - installer.setSeconds, installer.setSeconds, installer.groupSeconds,
                  oneRpm, plainRpms);
    return printGroups ? installer.commands : line;
}

} // namespace

int main(int argc, char** argv) {
    // The group installer tests a set of groups with the rpm transaction
    // helper, which is this program started again with the helper's word.
    if (argc > 1 && std::string(argv[1]) == kRpmTransactionMode) return runRpmTransactionHelper(argc, argv);
    static char name[] = "wendrix";
    static char* options[] = {name, nullptr};
    Options::argc = 1;
    Options::argv = options;
    // "--groups": the groups of each set, one a line, in place of the
    // figures; "--cut-only": the figures without running rpm for the groups
    // and the test of the whole set (both record each group as installed
    // all the same).
    const bool printGroups = argc > 1 && std::string(argv[1]) == "--groups";
    TimedInstaller::cutOnly = printGroups || (argc > 1 && std::string(argv[1]) == "--cut-only");
    std::vector<int> counts{50, 200};
    if (argc > 2) counts = {std::atoi(argv[2])};
    std::printf("| packages | shape | group installer | groups | rpm processes | cutting groups | testing the set | "
                "in rpm | one rpm -U | rpm processes |\n|---|---|---|---|---|---|---|---|---|---|\n");
    for (int count : counts) {
        for (bool chain : {false, true}) {
            const std::string row = wxtest::inPrivateHost({}, [&] {
                Log::consoleLevel = -1;
                Messages::get("installling_pkgs");
                wxtest::shieldSystemRpmDatabase();
                return runSet(count, chain, printGroups);
            });
            std::printf("%s", row.c_str());
            std::fflush(stdout);
        }
    }
    return 0;
}
