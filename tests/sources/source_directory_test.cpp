/*
 * Reads a directory tree of real rpm files through a directory source and checks the packages it
 * puts into a repository. The files are built once for the suite, and each test copies them into
 * its own tree, so a test may add or break files without touching the others. The brief step finds
 * the files and gives name, version and build time; the full step, run after it, adds requirements
 * and file lists. The remaining tests cover empty and missing directories and a file that rpm
 * cannot read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/error.h"
#include "packages/interned.h"
#include "packages/repository.h"
#include "packages/rpm_package.h"
#include "sources/source_directory.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/test_support.h"
#include "tools/package_builders.h"

namespace {

// A tree of real rpm files: one at the top, one with an epoch two levels
// down, one whose name holds blanks, quotes and a command substitution.
class RpmDirectory : public testing::Test {
protected:
    // The system rpm database is shielded before the first package is built. The paths are kept
    // behind static pointers because suite setup has no fixture object to store them in.
    static void SetUpTestSuite() {
        wxtest::shieldSystemRpmDatabase();
        build = new wxtest::TempDir;
        wxtest::RpmRecipe plain;
        plain.name = "wx-plain";
        // The requirement carries an epoch so that the full step can be checked for keeping it in
        // the text "wx-epoch >= 2:3.0".
        plain.requires_ = {"wx-epoch >= 2:3.0"};
        plain.files = {{"/opt/wx/plain.txt", "plain"}};
        wxtest::RpmRecipe epoch;
        epoch.name = "wx-epoch";
        epoch.epoch = "2";
        epoch.version = "3.1";
        wxtest::RpmRecipe odd;
        odd.name = "wx-odd";
        plainFile = new std::string(wxtest::buildRpm(build->path(), plain));
        epochFile = new std::string(wxtest::buildRpm(build->path(), epoch));
        oddFile = new std::string(wxtest::buildRpm(build->path(), odd));
    }
    // The strings hold only paths; deleting the TempDir object comes last, after nothing refers to
    // files below it.
    static void TearDownTestSuite() {
        delete oddFile;
        delete epochFile;
        delete plainFile;
        delete build;
    }

    // The three packages lie at different depths, and readme.txt is there to show that files
    // without the rpm suffix are passed over. The copies get new names, so a file name cannot be
    // mistaken for one derived from the package name.
    void SetUp() override {
        dir = tree.path() + "/repo";
        wxtest::runChecked({"mkdir", "-p", dir + "/sub/deeper"});
        wxtest::runChecked({"cp", *plainFile, dir + "/plain.rpm"});
        wxtest::runChecked({"cp", *epochFile, dir + "/sub/deeper/epoch.rpm"});
        wxtest::runChecked({"cp", *oddFile, dir + "/sub/" + oddName});
        wxtest::writeFile(dir + "/sub/readme.txt", "not a package");
    }

    // Sorted, so that the comparison does not depend on the order in which the directory tree is
    // walked.
    static std::vector<std::string> fileNames(const Repository& repository) {
        std::vector<std::string> names;
        for (const Package* p : repository.getPkgList()) names.push_back(p->getFileName());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Gives null both when the name is absent and when it is listed more than once, so a lookup
    // that succeeds also proves the package is unique.
    static const Package* named(Repository& repository, const char* name) {
        const Repository::PackageRange found = repository.equalRangeByName(internString(name));
        return found.size() == 1 ? found[0] : nullptr;
    }

    // If a shell parsed this name, the substitution and the backquotes would each create a file;
    // the brief test looks for those files afterwards.
    const std::string oddName = "it's a \"$(touch pwned)\" `touch pwned2`.rpm";
    wxtest::TempDir tree;
    std::string dir;

    static wxtest::TempDir* build;
    static std::string* plainFile;
    static std::string* epochFile;
    static std::string* oddFile;
};

// Static members declared in the class need a definition outside it; they stay null until the
// suite setup fills them.
wxtest::TempDir* RpmDirectory::build = nullptr;
std::string* RpmDirectory::plainFile = nullptr;
std::string* RpmDirectory::epochFile = nullptr;
std::string* RpmDirectory::oddFile = nullptr;

TEST_F(RpmDirectory, BriefListsEveryRpmFileOfTheTreeInPlace) {
    wxtest::LogCapture log;
    Repository repository;
    SourceDirectory source(&repository, dir);
    source.loadBrief();

    EXPECT_TRUE(log.contains("Reading a list of packages from the directory " + dir));
    // Written in sorted order to match fileNames: "/plain.rpm" comes before "/sub", and "deeper"
    // before the odd name that begins with "i".
    const std::vector<std::string> expected{dir + "/plain.rpm", dir + "/sub/deeper/epoch.rpm", dir + "/sub/" + oddName};
    EXPECT_EQ(fileNames(repository), (std::vector<std::string>(expected.begin(), expected.end())));
    for (const Package* p : repository.getPkgList()) {
        EXPECT_NE(dynamic_cast<const RPMPackage*>(p), nullptr);
        EXPECT_EQ(p->getType(), 'u');
        EXPECT_EQ(p->getSource(), &source);
        EXPECT_GT(p->getBuildTime(), 0);
    }
    // rpm prints "(none)" for a missing epoch.
    EXPECT_EQ(named(repository, "wx-plain")->getVersion().toString(), "1.0-1");
    // The version text alone would not show the difference between a missing epoch and one read
    // from "(none)", so the flag is checked too.
    EXPECT_FALSE(named(repository, "wx-plain")->getVersion().hasEpoch());
    EXPECT_EQ(named(repository, "wx-epoch")->getVersion().toString(), "2:3.1-1");
    EXPECT_FALSE(source.needsDownload());
    // The odd name was passed as one word: nothing ran.
    EXPECT_FALSE(wxtest::exists(dir + "/sub/pwned"));
    // The commands in the name use relative paths, so their files would appear in the working
    // directory of whatever shell ran them, hence the checks outside the tree.
    EXPECT_FALSE(wxtest::exists("pwned"));
    EXPECT_FALSE(wxtest::exists("pwned2"));

    source.loadFull();
    EXPECT_TRUE(log.contains("Reading the information about the packages from the " + dir + " directory..."));
    // Looked up again after the full step instead of reusing a pointer taken from the brief list.
    const Package* plain = named(repository, "wx-plain");
    ASSERT_NE(plain->getRequire(0), nullptr);
    EXPECT_EQ(plain->getRequire(0)->toString(), "wx-epoch >= 2:3.0");
    bool hasFile = false;
    // The full step lists a package's own files among its provides, which lets a requirement on a
    // path be matched like one on a name.
    for (const DependencyPtr& d : plain->provideList()) hasFile = hasFile || d->toString() == "/opt/wx/plain.txt";
    EXPECT_TRUE(hasFile);
    EXPECT_EQ(plain->getFileName(), dir + "/plain.rpm");
}

// The announcing log line is expected in both cases, so it has to be written before the directory
// is looked at. An empty directory is no failure; a missing one is, and neither leaves a package
// in the list.
TEST_F(RpmDirectory, EmptyAndMissingDirectoriesStillAnnounceTheStep) {
    const struct {
        const char* name;
        bool create;
        const char* failure;
    } cases[] = {
        {"empty", true, "none"},
        {"missing", false, "4,1,1,2|The directory %s was not found.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = tree.path() + "/" + c.name;
        if (c.create) wxtest::runChecked({"mkdir", path});
        wxtest::LogCapture log;
        Repository repository;
        SourceDirectory source(&repository, path);
        // The path differs on each run, so the table holds %s and the real path is put in here.
        // "none" has no %s and stays as it is.
        std::string expected = c.failure;
        const size_t slot = expected.find("%s");
        if (slot != std::string::npos) expected.replace(slot, 2, path);
        EXPECT_EQ(wxtest::failureOf([&] { source.loadBrief(); }), expected);
        EXPECT_TRUE(log.contains("Reading a list of packages from the directory " + path));
        EXPECT_TRUE(repository.getPkgList().empty());
    }
}

// One unreadable file fails the whole brief step. The error must come from parsing the records and
// not mention the exit status of the command, and the source must not count as loaded afterwards.
TEST_F(RpmDirectory, AFileRpmCannotReadFailsWithTheRecordReadersErrorOnly) {
    wxtest::writeFile(dir + "/sub/broken.rpm", "not a package at all");
    Repository repository;
    SourceDirectory source(&repository, dir);
    std::string failure;
    try {
        source.loadBrief();
    } catch (const error& e) {
        failure = e.getMessages();
    }
    // An empty text would pass the next check without proving anything, so the test stops here if
    // nothing was thrown.
    ASSERT_FALSE(failure.empty());
    EXPECT_EQ(failure.find("non-zero status"), std::string::npos) << failure;
    EXPECT_FALSE(source.isBriefLoaded());
}

} // namespace
