/*
 * Checks how SourceSysDeb fills a Repository with the packages dpkg reports as installed, and how
 * it answers a direct question for one version. Most tests write a dpkg status file by hand into a
 * temporary directory and hand that directory to the source, one uses the system's own database,
 * and one puts a script in place of dpkg-query. A test declares the repository first and passes
 * its address to the source, then loads and inspects the packages through the repository, so the
 * repository must outlive the source.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <map>
#include <string>
#include <vector>

#include "core/error.h"
#include "messages/messages.h"
#include "packages/deb_package.h"
#include "packages/interned.h"
#include "packages/repository.h"
#include "packages/system/source_sys_deb.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/test_support.h"
#include "tools/package_builders.h"

namespace {

// Makes one paragraph of a dpkg status file. The status has three words: wanted action, flag and
// state. Extra fields must end with a newline because the description follows directly, and the
// closing blank line separates this paragraph from the next.
std::string stanza(const std::string& name, const std::string& status, const std::string& version,
                   const std::string& extra = "", const std::string& arch = "all") {
    return "Package: " + name + "\nStatus: " + status + "\nPriority: optional\nMaintainer: T <t@example.test>\n" +
           "Architecture: " + arch + "\nVersion: " + version + "\n" + extra + "Description: test\n\n";
}

// A dpkg database of its own, read with dpkg-query --admindir.
class DpkgDatabase : public testing::Test {
protected:
    void SetUp() override {
        std::string status;
        status += stanza("wx-inst", "install ok installed", "2.4-3", "Provides: a, b (= 1.0)\n");
        status += stanza("wx-hold", "hold ok installed", "1.0-1");
        // Marked for removal but still fully installed, so it has to be listed; only the first
        // word differs from an ordinary package.
        status += stanza("wx-deinstall", "deinstall ok installed", "1.0");
        status += stanza("wx-conf", "deinstall ok config-files", "1.0");
        status += stanza("wx-reconf", "install ok config-files", "1.0");
        status += stanza("wx-unpacked", "install ok unpacked", "3.0");
        status += stanza("wx-half", "install ok half-configured", "3.1");
        // Here the second word is reinstreq instead of ok, and the state is half-installed; the
        // package must not be listed.
        status += stanza("wx-broken", "install reinstreq half-installed", "1.0");
        status += stanza("wx-trig", "install ok triggers-pending", "1.2", "Triggers-Pending: wx-trigger\n");
        // dpkg allows one name twice for different architectures when the packages are marked
        // "Multi-Arch: same". The versions differ so that a test can tell which of the two it got.
        status += stanza("wx-multi", "install ok installed", "1.0-1", "Multi-Arch: same\n", "amd64");
        status += stanza("wx-multi", "install ok installed", "1.5-2", "Multi-Arch: same\n", "i386");
        status += stanza("wx-epoch", "install ok installed", "1:2.4-3");
        wxtest::writeFile(admin / "status", status);
    }

    // Keys have the form name:architecture, so the two wx-multi packages stay apart. The map also
    // sorts them, which fixes the order the expected names are written in. The pointers still
    // belong to the repository.
    std::map<std::string, const Package*> loaded(Repository& repository) {
        std::map<std::string, const Package*> byName;
        for (const Package* p : repository.getPkgList()) byName[std::string(p->getName()) + ":" + p->getArch()] = p;
        return byName;
    }

    wxtest::TempDir admin;
};

TEST_F(DpkgDatabase, InstalledPackagesAreListed) {
    Repository repository;
    SourceSysDeb source(&repository, admin.path());
    source.loadFull();
    EXPECT_TRUE(source.isFullLoaded());

    std::vector<std::string> names;
    for (const auto& entry : loaded(repository)) names.push_back(entry.first);
    // Present in the system: configured (triggers may still be due) in any
    // wanted state. Absent: what an interrupted dpkg left unpacked or half
    // configured, configuration files only, and packages in need of
    // reinstallation.
    EXPECT_EQ(names, (std::vector<std::string>{"wx-deinstall:all", "wx-epoch:all", "wx-hold:all", "wx-inst:all",
                                               "wx-multi:amd64", "wx-multi:i386", "wx-trig:all"}));
    for (const Package* p : repository.getPkgList()) {
        EXPECT_EQ(p->getType(), 's');
        EXPECT_EQ(p->getSource(), &source);
        EXPECT_NE(dynamic_cast<const DebPackage*>(p), nullptr);
        // The file name is made up from the name alone, as no package file is behind an installed
        // package.
        EXPECT_EQ(p->getFileName(), std::string(p->getName()) + "_installed.deb");
        // Even a full load leaves the requirements empty for this source.
        EXPECT_TRUE(p->requireList().empty());
    }
    // The provides dpkg lists, then the package's own at its version.
    const std::map<std::string, std::vector<std::string>> provides = {
        {"wx-inst:all", {"a", "b = 1.0", "wx-inst = 2.4-3"}},
        {"wx-hold:all", {"wx-hold = 1.0-1"}},
        {"wx-epoch:all", {"wx-epoch = 1:2.4-3"}},
        {"wx-multi:i386", {"wx-multi = 1.5-2"}},
    };
    const auto byName = loaded(repository);
    for (const auto& row : provides) {
        std::vector<std::string> texts;
        for (const DependencyPtr& provide : byName.at(row.first)->provideList()) texts.push_back(provide->toString());
        EXPECT_EQ(texts, row.second) << row.first;
    }
    EXPECT_EQ(byName.at("wx-epoch:all")->getVersion().toString(), "1:2.4-3");
    // A lookup by name gives one package although two are installed: of 1.0-1 for amd64 and 1.5-2
    // for i386 it is the one with the higher version.
    EXPECT_EQ(repository.findInstalled(internString("wx-multi"))->getVersion().toString(), "1.5-2");
}

// A remover of a name finds the installed packages of that name (every
// architecture) by their own provide, and those that provide the name.
TEST_F(DpkgDatabase, RemoversFindInstalledPackages) {
    Repository repository;
    SourceSysDeb source(&repository, admin.path());
    source.loadFull();
    const struct {
        const char* removed;
        std::vector<std::string> found;
    } rows[] = {
        {"wx-hold", {"wx-hold:all"}},
        {"wx-multi", {"wx-multi:amd64", "wx-multi:i386"}},
        {"wx-epoch", {"wx-epoch:all"}},
        {"a", {"wx-inst:all"}},
        {"wx-conf", {}},
    };
    for (const auto& row : rows) {
        std::vector<std::string> found;
        // The remover is added to the repository first, and the search then runs from it to the
        // installed packages it would take away. "wx-conf" has only configuration files left and
        // was never loaded, so nothing is found for it.
        for (const Package* p : repository.findObsoletedBy(repository.addRemoverFor(row.removed)))
            found.push_back(std::string(p->getName()) + ":" + p->getArch());
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, row.found) << row.removed;
    }
}

TEST_F(DpkgDatabase, VersionAskedDirectly) {
    Repository repository;
    SourceSysDeb source(&repository, admin.path());
    // The answer drops the revision and keeps the epoch: 2.4-3 becomes 2.4, and 1:2.4-3 becomes
    // 1:2.4. Anything not properly installed gives an empty string. The last names start with a
    // dash, which could pass for an option, or contain shell syntax; they have to be treated as
    // plain unknown names.
    const struct {
        const char* name;
        const char* version;
    } rows[] = {
        {"wx-inst", "2.4"},     {"wx-hold", "1.0"},   {"wx-deinstall", "1.0"}, {"wx-conf", ""},
        {"wx-unpacked", ""},    {"wx-multi", "1.5"},  {"wx-epoch", "1:2.4"},   {"wx-unknown", ""},
        {"-wx-inst", ""},       {"wx;touch pwned", ""}, {"$(touch pwned)", ""}, {"", ""},
    };
    wxtest::LogCapture log;
    // If a name did reach a shell, "touch pwned" would create its file in the working directory.
    // Moving there first makes the check after the loop look in the right place.
    ASSERT_EQ(::chdir(admin.path().c_str()), 0);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(source.getPkgVersionFromSystemDirectly(row.name), row.version);
        // The source was given this repository when it was made, so the same question put to the
        // repository must get the same answer, without any load before it.
        EXPECT_EQ(repository.getPkgVersionFromSystemDirectly(row.name), row.version);
    }
    EXPECT_FALSE(wxtest::exists(admin / "pwned"));
    // Leaves the temporary directory before the fixture is destroyed, so the process does not stay
    // in a directory that is going away.
    ASSERT_EQ(::chdir("/"), 0);
    EXPECT_TRUE(log.contains("DEBUG: SourceSysDeb::getPkgVersionFromSystemDirectly wx-inst version 2.4 installed in system"));
    EXPECT_TRUE(log.contains("DEBUG: SourceSysDeb::getPkgVersionFromSystemDirectly -wx-inst not installed in system"));
}

TEST_F(DpkgDatabase, FailingQueryIsAnError) {
    // The status has two words where three are needed, so dpkg-query fails on the file instead of
    // listing nothing.
    wxtest::writeFile(admin / "status", "Package: x\nStatus: install ok\n");
    Repository repository;
    SourceSysDeb source(&repository, admin.path());
    EXPECT_EQ(wxtest::failureOf([&] { source.loadBrief(); }),
              "4,2,2,2|" + Messages::get("err_deb_info_brief") + "\ndpkg-query command failed\n");
    // A failed load must not count as done, and it must leave no packages behind.
    EXPECT_FALSE(source.isBriefLoaded());
    EXPECT_TRUE(repository.getPkgList().empty());
}

// The system's own database (the sandbox's), with packages dpkg installed
// there itself: one held, one with an epoch.
TEST(SourceSysDebTest, CountMatchesTheSystemsDatabase) {
    wxtest::TempDir packages;
    std::vector<std::string> files;
    for (const auto& [name, version] : std::vector<std::pair<std::string, std::string>>{
             {"wx-sys-plain", "1.0-1"}, {"wx-sys-native", "3.1"}, {"wx-sys-held", "0.9"},
             {"wx-sys-epoch", "2:3.1-4"}}) {
        wxtest::DebRecipe recipe;
        recipe.name = name;
        recipe.version = version;
        files.push_back(wxtest::buildDeb(packages.path(), recipe));
    }
    std::vector<std::string> install = {"dpkg", "-i"};
    install.insert(install.end(), files.begin(), files.end());
    wxtest::runChecked(install);
    // Changes only the wanted action to hold; the package stays installed, so its status reads
    // "hold ok installed".
    wxtest::runChecked({"dpkg", "--set-selections"}, "wx-sys-held hold\n");

    const wxtest::RunResult query = wxtest::run({"dpkg-query", "--show", "--showformat=${Status}\n"});
    ASSERT_EQ(query.status, 0) << query.err;
    // Counts the expected packages from dpkg's own status words, apart from the code under test.
    // "hold ok installed" counts, while "deinstall ok config-files" is skipped.
    size_t expected = 0;
    std::istringstream lines(query.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string want, flag, state;
        words >> want >> flag >> state;
        if (flag != "ok" || state == "not-installed" || state == "config-files") continue;
        if (state == "installed" || want == "install" || want == "hold") ++expected;
    }
    // The database may hold no other packages that count: on a system with more of them the test
    // stops here.
    ASSERT_EQ(expected, 4u) << query.out;

    Repository repository;
    SourceSysDeb source(&repository);
    // Loads through the repository instead of calling the source, so this also covers the way from
    // the repository to its sources.
    repository.getBriefInfo();
    EXPECT_EQ(repository.getPkgList().size(), expected);
    for (const std::string name : {"wx-sys-plain", "wx-sys-native", "wx-sys-held"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(repository.findInstalled(internString(name)), nullptr);
        // Both sides are without the revision: 1.0-1 gives 1.0 on each. The package with an epoch
        // is left out of the loop because the two forms differ for it.
        EXPECT_EQ(repository.getPkgVersionFromSystemDirectly(name),
                  repository.findInstalled(internString(name))->getVersion().getVersion());
    }
    // The direct query keeps the epoch and drops the revision; the package
    // read from the database holds the epoch apart from its version.
    EXPECT_EQ(repository.getPkgVersionFromSystemDirectly("wx-sys-epoch"), "2:3.1");
    const Package* epoch = repository.findInstalled(internString("wx-sys-epoch"));
    ASSERT_NE(epoch, nullptr);
    EXPECT_EQ(epoch->getVersion().toString(), "2:3.1-4");
}

// A stand-in for dpkg-query first in PATH, to see how it is run.
class FakeQuery : public testing::Test {
protected:
    // Writes the script with execute permission and puts its directory at the front of PATH, so it
    // is found before the real program. A second call overwrites the script; the repeated PATH
    // entry changes nothing.
    void install(const std::string& body) {
        wxtest::writeFile(dir / "bin/dpkg-query", "#!/bin/sh\n" + body, 0755);
        const char* path = std::getenv("PATH");
        setenv("PATH", (dir.path() + "/bin:" + (path != nullptr ? path : "/usr/bin:/bin")).c_str(), 1);
    }
    // The bin directory has to exist before install() can write the script into it.
    void SetUp() override { ASSERT_EQ(::mkdir((dir / "bin").c_str(), 0755), 0); }

    wxtest::TempDir dir;
};

TEST_F(FakeQuery, RunsInTheCLocaleWithOnlyItsOwnStatusCounting) {
    // Sets a locale other than C in the calling process, so that the "C C" read back below can
    // only come from how the query is started.
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    // The script first notes the locale it was started with, then prints a single installed
    // package.
    install("echo \"$LC_ALL $LANG\" > " + (dir / "env") +
            "\nprintf 's:install ok installed\\nF:fake_installed.deb\\nN:fake\\nV:1\\nA:all\\nP:, \\nX:\\n'\n");
    Repository repository;
    SourceSysDeb source(&repository);
    source.loadBrief();
    EXPECT_EQ(wxtest::readFile(dir / "env"), "C C\n");
    ASSERT_EQ(repository.getPkgList().size(), 1u);

    // Records followed by a failure: an error, and none of them listed.
    install("printf 's:install ok installed\\nF:late_installed.deb\\nN:late\\nV:1\\nA:all\\nP:, \\nX:\\n'\nexit 2\n");
    // The valid record arrives before the exit status 2 does. The list is empty afterwards, so the
    // reload has also dropped the package from the first load.
    EXPECT_THROW(source.reloadBrief(), error);
    EXPECT_TRUE(repository.getPkgList().empty());
}

} // namespace
