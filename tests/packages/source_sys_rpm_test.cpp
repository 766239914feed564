/*
 * Checks how SourceSysRPM runs rpm to list installed packages and fills a Repository from the
 * answer, first briefly and then in full. The RpmRoot tests share one root directory with five
 * packages installed into its own rpm database, and a test that installs more works on a copy of
 * it. The remaining tests swap rpm for a script, or give the real one a database it cannot open,
 * to see the locale, the exit status and the error text. A full load builds on a brief one, so
 * errors of the brief query can also come out of a full load.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/message_format.h"
#include "messages/messages.h"
#include "tools/package_builders.h"
#include "packages/file_dependency.h"
#include "packages/interned.h"
#include "packages/repository.h"
#include "packages/rpm_package.h"
#include "packages/system/source_sys_rpm.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/test_support.h"

namespace {

// A root with an rpm database and a few installed packages, made once for
// the tests of this file.
class RpmRoot : public testing::Test {
protected:
    static void SetUpTestSuite() {
        wxtest::shieldSystemRpmDatabase();
        dir = new wxtest::TempDir;
        // The root is a directory inside the temporary one and gets its empty database before
        // anything is installed into it.
        root = new std::string(dir->path() + "/root");
        wxtest::initRpmRoot(*root);

        wxtest::RpmRecipe base;
        base.name = "wx-base";
        base.provides = {"wx-cap = 1.0"};
        base.directories = {"/opt/wx"};
        base.files = {{"/opt/wx/base.txt", "base"}};
        base.symlinks = {{"/opt/wx/link", "base.txt"}};
        wxtest::RpmRecipe app;
        app.name = "wx-app";
        app.version = "2.0";
        // Both requirements are met by wx-base: the first by its version 1.0-1, the second by the
        // capability it provides.
        app.requires_ = {"wx-base <= 2.0", "wx-cap"};
        app.conflicts = {"wx-evil"};
        app.obsoletes = {"wx-older < 2.0"};
        app.files = {{"/opt/wx/app.txt", "app"}};
        wxtest::RpmRecipe kernelOld;
        kernelOld.name = "wx-kernel";
        kernelOld.files = {{"/boot/wx-kernel-1.0", "1.0"}};
        // Copies the older recipe so that both share one name, then changes the version and the
        // file. With different paths the two versions can be installed side by side without a file
        // conflict.
        wxtest::RpmRecipe kernelNew = kernelOld;
        kernelNew.version = "1.5";
        kernelNew.files = {{"/boot/wx-kernel-1.5", "1.5"}};
        wxtest::RpmRecipe epoch;
        epoch.name = "wx-epoch";
        epoch.epoch = "2";
        epoch.version = "3.1";
        wxtest::RpmRecipe late;
        late.name = "wx-late";
        std::vector<std::string> files;
        for (const auto* recipe : {&base, &app, &kernelOld, &kernelNew, &epoch})
            files.push_back(wxtest::buildRpm(dir->path(), *recipe));
        wxtest::installRpm(*root, files);
        // Built here but not installed; one test installs it into its copy of the root between two
        // loads.
        lateFile = new std::string(wxtest::buildRpm(dir->path(), late));
    }
    static void TearDownTestSuite() {
        delete lateFile;
        delete root;
        delete dir;
    }

    // What rpm itself lists, in its order.
    static std::vector<std::string> rpmList() {
        // EPOCHNUM prints 0 for a package without an epoch, where EPOCH would print "(none)". A
        // line reads "wx-app-0:2.0-1.noarch", the same form identities() builds.
        const wxtest::RunResult query = wxtest::run({"rpm", "--root", *root, "--dbpath", "/var/lib/rpm", "-qa", "--qf",
                                                     "%{NAME}-%{EPOCHNUM}:%{VERSION}-%{RELEASE}.%{ARCH}\n"});
        EXPECT_EQ(query.status, 0) << query.err;
        std::vector<std::string> lines;
        std::istringstream in(query.out);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Keeps the order of the repository and does not sort, so a comparison with rpmList() checks
    // the order as well as the packages.
    static std::vector<std::string> identities(const Repository& repository) {
        std::vector<std::string> result;
        for (const Package* p : repository.getPkgList()) {
            const Version& v = p->getVersion();
            result.push_back(std::string(p->getName()) + "-" + std::to_string(v.getEpoch()) + ":" + v.getVersion() + "-" +
                             v.getRelease() + "." + p->getArch());
        }
        return result;
    }

    // The flag picks one kind of entry: true gives the file entries, false all others. The order
    // of the list is kept.
    static std::vector<std::string> texts(const DependencyList& list, bool files) {
        std::vector<std::string> result;
        for (const DependencyPtr& d : list) {
            if (d->isFile() == files) result.push_back(d->toString());
        }
        return result;
    }

    // Gives null when no package of that name is installed.
    static const Package* named(Repository& repository, const char* name) {
        return repository.findInstalled(internString(name));
    }

    static wxtest::TempDir* dir;
    static std::string* root;
    static std::string* lateFile;
};

wxtest::TempDir* RpmRoot::dir = nullptr;
std::string* RpmRoot::root = nullptr;
std::string* RpmRoot::lateFile = nullptr;

TEST_F(RpmRoot, BriefAndFullListTheSamePackagesInTheSameOrder) {
    Repository repository;
    SourceSysRPM source(&repository, *root);
    source.loadBrief();
    const std::vector<std::string> expected = rpmList();
    // The five are wx-base, wx-app, two versions of wx-kernel and wx-epoch. Fixing the number
    // keeps two empty lists from passing as equal.
    ASSERT_EQ(expected.size(), 5u);
    EXPECT_EQ(identities(repository), expected);
    // Copies the pointers, because the full load changes the repository's own list.
    const std::vector<Package*> brief = repository.getPkgList();

    const Package* app = named(repository, "wx-app");
    ASSERT_NE(app, nullptr);
    EXPECT_NE(dynamic_cast<const RPMPackage*>(app), nullptr);
    EXPECT_EQ(app->getType(), 's');
    EXPECT_EQ(app->getFileName(), "system_installed_brief_wx-app-2.0-1.rpm");
    EXPECT_GT(app->getBuildTime(), 0);
    EXPECT_GT(app->getFileTime(), 0);
    EXPECT_TRUE(app->requireList().empty());
    // After a brief load the only relation known is the package's own name at its version; file
    // entries and requirements arrive with the full load.
    EXPECT_EQ(texts(app->provideList(), false), std::vector<std::string>{"wx-app = 2.0-1"});
    EXPECT_EQ(named(repository, "wx-epoch")->getVersion().toString(), "2:3.1-1");
    EXPECT_FALSE(named(repository, "wx-app")->getVersion().hasEpoch());

    source.loadFull();
    EXPECT_EQ(identities(repository), expected);
    // The full load puts a new object in the place of each brief one. The old pointers are only
    // compared, never followed, since their packages may be gone by now.
    for (size_t i = 0; i < brief.size(); ++i) EXPECT_NE(repository.getPkgList()[i], brief[i]);
    // Looked up again because the pointer from the brief load no longer names a package in the
    // list.
    app = named(repository, "wx-app");
    EXPECT_EQ(app->getFileName(), "system_installed_wx-app-2.0-1.noarch.rpm");
    EXPECT_EQ(texts(app->requireList(), false), (std::vector<std::string>{"wx-base <= 2.0", "wx-cap"}));
    EXPECT_EQ(texts(app->conflictList(), false), std::vector<std::string>{"wx-evil"});
    EXPECT_EQ(texts(app->obsoleteList(), false), std::vector<std::string>{"wx-older < 2.0"});

    const Package* base = named(repository, "wx-base");
    EXPECT_EQ(texts(base->provideList(), true), (std::vector<std::string>{"/opt/wx", "/opt/wx/base.txt", "/opt/wx/link"}));
    for (const DependencyPtr& d : base->provideList()) {
        if (!d->isFile()) continue;
        const auto& file = static_cast<const DependencyFile&>(*d);
        const std::string path = d->toString();
        // Each kind of entry has its own mark: the directory is flagged as one, the link has a
        // target, and only the regular file has a digest. The other two give a null digest.
        EXPECT_EQ(file.isDirectory(), path == "/opt/wx") << path;
        EXPECT_EQ(std::string(file.getLinkTarget()), path == "/opt/wx/link" ? "base.txt" : "") << path;
        EXPECT_EQ(file.getMd5() != nullptr, path == "/opt/wx/base.txt") << path;
    }

    // The requirements resolve against the installed packages.
    repository.resolveRequires();
    const Repository::RelationRange requirers = repository.findRequirers(base);
    // wx-app appears once although two of its requirements lead to wx-base.
    EXPECT_EQ(std::vector<const Package*>(requirers.begin(), requirers.end()), std::vector<const Package*>{app});
}

TEST_F(RpmRoot, PackageInstalledBetweenBriefAndFullIsListedOnce) {
    wxtest::TempDir copy;
    // Works on a copy because the other tests count on exactly five packages in the shared root.
    ASSERT_EQ(wxtest::run({"cp", "-a", *root, copy / "root"}).status, 0);
    Repository repository;
    SourceSysRPM source(&repository, copy / "root");
    source.loadBrief();
    wxtest::installRpm(copy / "root", {*lateFile});
    source.loadFull();
    // 5 + 1 = 6: the five known packages are replaced in place and not added a second time.
    ASSERT_EQ(repository.getPkgList().size(), 6u);
    // A package the brief load did not know is put at the end of the list.
    EXPECT_EQ(repository.getPkgList().back()->getName(), internString("wx-late"));
    EXPECT_EQ(repository.equalRangeByName(internString("wx-late")).size(), 1u);
}

TEST_F(RpmRoot, VersionAskedDirectly) {
    Repository repository;
    SourceSysRPM source(&repository, *root);
    // Of the two installed kernels the higher version, 1.5, is the answer. For wx-epoch, installed
    // as 2:3.1-1, both epoch and revision are dropped. "-qa" would list every package if rpm took
    // it as an option, and the name with the semicolon would create a file if a shell saw it.
    const struct {
        const char* name;
        const char* version;
    } rows[] = {
        {"wx-base", "1.0"}, {"wx-kernel", "1.5"}, {"wx-epoch", "3.1"}, {"wx-unknown", ""},
        {"-qa", ""},        {"wx;touch pwned", ""}, {"", ""},
    };
    // A file created by a shell command in a name would land in the working directory, which is
    // why the test moves to the place it checks afterwards.
    ASSERT_EQ(::chdir(dir->path().c_str()), 0);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(repository.getPkgVersionFromSystemDirectly(row.name), row.version);
    }
    EXPECT_FALSE(wxtest::exists(*dir / "pwned"));
    ASSERT_EQ(::chdir("/"), 0);
}

TEST_F(RpmRoot, FullRecordsGoToThePrivateDirectory) {
    Repository repository;
    SourceSysRPM source(&repository, *root);
    const std::string cache = SourceSysRPM::cacheFilePath();
    EXPECT_NE(cache, "/tmp/wendrix_system_packages.cache");
    // Cuts the path at its last slash to get the directory that holds the record file.
    const std::string directory = cache.substr(0, cache.rfind('/'));
    struct stat st;
    // lstat() looks at the entry itself, so a link in place of the directory would not pass for
    // the directory it points to. The mask 0777 leaves the permission bits and drops the file
    // type.
    ASSERT_EQ(::lstat(directory.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A link planted in its place is never written through.
    wxtest::writeFile(*dir / "victim", "keep");
    ::unlink(cache.c_str());
    ASSERT_EQ(::symlink((*dir / "victim").c_str(), cache.c_str()), 0);
    // The load has to fail instead of following the link: the file behind it keeps its text, and
    // the source does not count as fully loaded.
    EXPECT_THAT(wxtest::failureOf([&] { source.loadFull(); }),
                testing::StartsWith("4,1,1,2|" + Messages::get("err_rpm_info_full") + "\n"));
    EXPECT_EQ(wxtest::readFile(*dir / "victim"), "keep");
    EXPECT_FALSE(source.isFullLoaded());

    ASSERT_EQ(::unlink(cache.c_str()), 0);
    // With the link gone the same source object can load again, so the failure left nothing behind
    // that blocks a second try.
    source.loadFull();
    EXPECT_NE(wxtest::readFile(cache).find("N:wx-base\n"), std::string::npos);
    ASSERT_EQ(::lstat(cache.c_str(), &st), 0);
    // The record file is readable and writable by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A stand-in for rpm first in PATH, to see how it is run.
TEST(SourceSysRpmTest, RunsInTheCLocaleAndFailuresAreErrors) {
    wxtest::TempDir dir;
    ASSERT_EQ(::mkdir((dir / "bin").c_str(), 0755), 0);
    // The script notes its locale, prints one package and exits with the status in FAKE_STATUS, or
    // 0 if that is unset. The test can thus switch to failure through the environment without
    // writing a new script.
    wxtest::writeFile(dir / "bin/rpm",
                      "#!/bin/sh\necho \"$LC_ALL $LANG\" > " + (dir / "env") +
                          "\nprintf 'F:fake-1-1.rpm\\nN:fake\\nV:1\\nL:1\\nA:noarch\\nX:\\n'\nexit ${FAKE_STATUS:-0}\n",
                      0755);
    setenv("PATH", (dir.path() + "/bin:/usr/bin:/bin").c_str(), 1);
    setenv("LC_ALL", "de_DE.UTF-8", 1);

    Repository repository;
    SourceSysRPM source(&repository);
    source.loadBrief();
    EXPECT_EQ(wxtest::readFile(dir / "env"), "C C\n");
    source.loadFull();
    // The script overwrites the file at each run, so it shows the locale of the latest one, here
    // from the full load.
    EXPECT_EQ(wxtest::readFile(dir / "env"), "C C\n");
    EXPECT_EQ(repository.getPkgList().size(), 1u);

    // The script prints the same valid package as before, so the failures below come from the exit
    // status alone.
    setenv("FAKE_STATUS", "1", 1);
    Repository other;
    SourceSysRPM failing(&other);
    EXPECT_THAT(wxtest::failureOf([&] { failing.loadBrief(); }),
                testing::StartsWith("4,2,2,2|" + Messages::get("err_rpm_info_brief") + "\n"));
    EXPECT_FALSE(failing.isBriefLoaded());
    // No brief load has succeeded for this source, so the full load runs the brief query first and
    // fails with its message.
    EXPECT_THAT(wxtest::failureOf([&] { failing.loadFull(); }),
                testing::StartsWith("4,2,2,2|" + Messages::get("err_rpm_info_brief") + "\n"));
    // The direct question does not throw when rpm fails: it gives an empty string, the same answer
    // as for a package that is not installed.
    EXPECT_EQ(failing.getPkgVersionFromSystemDirectly("fake"), "");
}

} // namespace

// The real rpm, over a database it cannot open: the error ends with rpm's
// own words, so the administrator sees why, not only that rpm failed.
TEST(SourceSysRpmTest, AnRpmThatCannotAnswerIsQuotedInTheError) {
    const struct {
        const char* name;
        bool makeRoot;             // a root made with a database file of garbage
        const char* rpmSays;       // a line rpm writes
    } cases[] = {
        {"no database where it looks", false, "error: cannot open Packages database in /proc/wx-no-root/var/lib/rpm"},
        {"a database file of garbage", true, "file is not a database"},
    };
    const std::string reported = (messageFormat("err_tool_reported") % "rpm").str();
    // The failed query's line, the line of the failed run, then rpm's words.
    const auto expectQuoted = [&](const std::string& failure, const std::string& query, const std::string& run,
                                  const char* rpmSays) {
        // The beginning of the text is matched exactly, which fixes the order of the three lines.
        EXPECT_THAT(failure, testing::StartsWith(query + "\n" + run + "\n" + reported + "\n"));
        // Searches for rpm's words only from the introducing line onwards, so the same words
        // earlier in the message would not count. substr() throws for a position of npos, hence
        // the empty string when the line is missing.
        const std::string::size_type at = failure.find(reported);
        EXPECT_THAT(at == std::string::npos ? std::string() : failure.substr(at), testing::HasSubstr(rpmSays));
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        wxtest::TempDir dir;
        // /proc belongs to the kernel and takes no new directories, so rpm can neither find a
        // database there nor create one.
        std::string root = "/proc/wx-no-root";
        if (row.makeRoot) {
            root = dir.path() + "/root";
            wxtest::initRpmRoot(root);
            // An SQLite database begins with a fixed header text. A file filled with one repeated
            // byte lacks it, so the file is refused as a whole when it is opened.
            wxtest::writeFile(root + "/var/lib/rpm/rpmdb.sqlite", std::string(8192, '\x5a'));
        }
        Repository repository;
        SourceSysRPM source(&repository, root);
        expectQuoted(wxtest::failureOf([&] { source.loadBrief(); }), "4,2,2,2|" + Messages::get("err_rpm_info_brief"),
                     "wendrix: Error in execution of rpm", row.rpmSays);
        EXPECT_FALSE(source.isBriefLoaded());
    }

    // The full query, which reads every package's files and relations, runs
    // after the brief one: here the database goes bad between the two.
    wxtest::TempDir dir;
    const std::string root = dir.path() + "/root";
    wxtest::initRpmRoot(root);
    Repository repository;
    SourceSysRPM source(&repository, root);
    // This load has to succeed on the still intact, empty database. Otherwise the full load would
    // stop at the brief query and report that one's error instead.
    source.loadBrief();
    wxtest::writeFile(root + "/var/lib/rpm/rpmdb.sqlite", std::string(8192, '\x5a'));
    // The full query has its own message and its own line for the failed run, both different from
    // the brief case above, while rpm's words are quoted in the same way.
    expectQuoted(wxtest::failureOf([&] { source.loadFull(); }), "4,1,1,2|" + Messages::get("err_rpm_info_full"),
                 "Command (rpm) exited with non-zero status (1).", "file is not a database");
    EXPECT_FALSE(source.isFullLoaded());
}
