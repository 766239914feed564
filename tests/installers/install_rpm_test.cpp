/*
 * Checks how the rpm back end turns a selection into the list of packages to install: which
 * dependencies join, what comes first, which packages change type, what size is counted and how
 * failures are reported. Packages are parsed from text records into a ResolutionWorld, and a
 * SelectionTree says which components are asked for. Resolver builds the request from both and
 * collects the summary text, so options, packages and tree have to be ready before it is
 * constructed. Two tests skip the tree and write the request by hand.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/progress.h"
#include "installer_fixture.h"
#include "installers/install_rpm.h"
#include "installers/rpm_group.h"
#include "messages/messages.h"
#include "packages/repository.h"
#include "support/error_text.h"
#include "support/log_capture.h"

namespace {

typedef std::vector<std::string> Lines;

// A repository of package-cache records: the resolution needs no rpm.
class ResolutionWorld {
public:
    // "name-version-release.arch" of a new package of the type; `extra` are
    // further record lines ("R:libx >= 2", "s:1023").
    const Package* add(Package::type_t type, const std::string& name, const std::string& version,
                       const std::vector<std::string>& extra = {}, const std::string& arch = "x86_64") {
        std::ostringstream record;
        // The version must contain a dash: "1.0-1" becomes "V:1.0" and "L:1". Without one, npos +
        // 1 wraps to 0 and the whole string would land in both fields.
        const size_t dash = version.find('-');
        record << "F:" << name << "-" << version << "." << arch << ".rpm\nN:" << name << "\nV:"
               << version.substr(0, dash) << "\nL:" << version.substr(dash + 1) << "\nA:" << arch << "\n";
        // Further lines such as sizes go in front of the "P:" line and requirements behind it,
        // whatever order the caller gave them in.
        for (const std::string& line : extra) {
            if (line[0] != 'R') record << line << "\n";
        }
        // Each package provides itself at its own version. This is what a requirement is matched
        // against: "libx >= 2" finds "libx = 1.0-1" and is not met.
        record << "P:" << name << " = " << version << "\n";
        for (const std::string& line : extra) {
            if (line[0] == 'R') record << line << "\n";
        }
        record << "X:\n";
        std::istringstream in(record.str());
        repository.addFromCache(in, type, Repository::DUPS_KEEP_ALL, nullptr);
        // Relies on the record just read having been appended at the end of the package list.
        return repository.getPkgList().back();
    }

    Repository repository;
};

// The selection's request as the driver makes it for this back end.
InstallRequest preparedRequest(Repository& repository, wxtest::SelectionTree& tree) {
    // Reads the options singleton at this moment and prepares the repository before the tree is
    // turned into a request. An option changed later has no effect on a request already made.
    InstallRPM::prepareRequest(repository, InstallChoices::of(Options::instance()));
    return wxtest::requestOf(tree.manager(), &repository);
}

// The base class is initialized with preparedRequest(), so the request is fixed as soon as the
// constructor runs; components added to the tree afterwards would not be seen. It also makes
// totalSizeKb reachable for the tests.
class Resolver : public InstallRPM {
public:
    Resolver(ResolutionWorld& world, wxtest::SelectionTree& tree)
        : InstallRPM(&world.repository, preparedRequest(world.repository, tree), nullptr) {
        setSummaryWriter([this](const std::string& text) { summary += text; });
    }
    using Installer::totalSizeKb;
    // Collects what the installer writes to the summary, in the order written; it stays empty when
    // nothing is reported.
    std::string summary;
};

// Puts the type in front of each package, as in "u libx-2.0-1.x86_64", so a comparison catches a
// changed type as well as a wrong package or order.
Lines names(const cpkgs_t& list) {
    Lines result;
    for (const Package* package : list) {
        std::ostringstream out;
        out << package->getType() << " " << *package;
        result.push_back(out.str());
    }
    return result;
}

class InstallRpmTest : public testing::Test {
protected:
    void SetUp() override {
        options = &wxtest::freshOptions();
        Messages::get("installling_pkgs");
    }

    Options* options = nullptr;
    wxtest::LogCapture log;
    // Declared before the tree, so it is destroyed after it, and the packages the tree's
    // components point to outlive those components.
    ResolutionWorld world;
    wxtest::SelectionTree tree;
};

TEST_F(InstallRpmTest, EmptySelectionRunsNoResolver) {
    tree.add("base", {world.add('b', "wx-base", "1.0-1")}, false);
    Resolver installer(world, tree);
    // An arbitrary mark: if it is still there afterwards, the size was not counted. Zero would not
    // tell a skipped count from an empty one.
    installer.totalSizeKb = 77;
    EXPECT_TRUE(installer.resolvePackages().empty());
    EXPECT_EQ(installer.totalSizeKb, 77);
    EXPECT_EQ(installer.summary, "");
    EXPECT_EQ(std::string(StatusSharedMemory::copy()->step_id), "searching_need_pkgs");
    EXPECT_TRUE(log.contains("Determining the packages that need to be installed."));
}

// Without major updates the selection is taken as it is: no bootstrapper
// packages, no dependencies, no resolver (which would refuse wx-app).
TEST_F(InstallRpmTest, DisabledMajorUpdatesTakeTheSelectionAsItIs) {
    // Has to come before the Resolver, whose constructor copies the choices out of the options.
    options->disableMajorUpdates = true;
    WxComponent& app = tree.add("app", {world.add('b', "wx-b", "1.0-1"), world.add('b', "wx-app", "1.0-1", {"R:wx-missing"})}, true);
    app.bootstrapper_packages = {world.add('b', "wx-boot", "1.0-1")};
    Resolver installer(world, tree);
    installer.totalSizeKb = 5;
    EXPECT_EQ(names(installer.resolvePackages()), Lines({"b wx-b-1.0-1.x86_64", "b wx-app-1.0-1.x86_64"}));
    // The component does name wx-boot, so an empty list here means that it was passed over, not
    // that there was none.
    EXPECT_TRUE(installer.getBootstrapperPackages().empty());
    EXPECT_EQ(installer.totalSizeKb, 5);
    EXPECT_FALSE(log.contains("Determining the packages that need to be installed."));
}

TEST_F(InstallRpmTest, ResolvesBootstrapperPackagesFirstAndCountsSizes) {
    struct Case {
        const char* buildSize;
        const char* repoSize;
        int32_t kb;
    };
    // Sizes are given in bytes and rounded down to KB for each package before they are added.
    // Twice 1023 gives 0 + 0 = 0, although the sum of 2046 bytes would make 1; 2048 and 1024 give
    // 2 + 1 = 3. The bootstrapper package has size 0 and does not disturb the count.
    const std::vector<Case> cases = {{"1023", "1023", 0}, {"2048", "1024", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buildSize);
        // A fresh repository and tree for each case, used instead of the fixture's, so the
        // packages of one size do not meet those of the other.
        ResolutionWorld sized;
        wxtest::SelectionTree selection;
        WxComponent& app = selection.add(
            "app", {sized.add('b', "wx-app", "1.0-1", {"R:libx", std::string("s:") + c.buildSize})}, true);
        app.bootstrapper_packages = {sized.add('b', "wx-boot", "1.0-1", {"s:0"})};
        sized.add('u', "libx", "2.0-1", {std::string("s:") + c.repoSize});
        Resolver installer(sized, selection);
        EXPECT_EQ(names(installer.resolvePackages()),
                  Lines({"b wx-boot-1.0-1.x86_64", "b wx-app-1.0-1.x86_64", "u libx-2.0-1.x86_64"}));
        EXPECT_EQ(names(installer.getBootstrapperPackages()), Lines({"b wx-boot-1.0-1.x86_64"}));
        EXPECT_EQ(installer.totalSizeKb, c.kb);
    }
}

// Packages of components not asked for become updates only; a package that
// a requested component lists too, or that the repository holds only in
// another version or arch, keeps its type.
TEST_F(InstallRpmTest, PackagesOfComponentsNotRequestedBecomeUpdates) {
    const Package* app = world.add('b', "wx-app", "1.0-1");
    const Package* shared = world.add('b', "wx-shared", "1.0-1");
    const Package* extra = world.add('b', "wx-extra", "1.0-1");
    // Listed only by the component not asked for, like wx-extra, but of type 'u', which stays as
    // it is; in this test only a 'b' package turns into 't'.
    const Package* repoOnly = world.add('u', "wx-repo", "1.0-1");
    const Package* versioned = world.add('b', "wx-versioned", "1.0-1");
    const Package* archOnly = world.add('b', "wx-arch", "1.0-1", {}, "i686");
    // A second repository, so the unrequested component can list a wx-versioned and a wx-arch that
    // the installer's own repository does not hold in that version or architecture.
    ResolutionWorld elsewhere;
    const Package* otherVersion = elsewhere.add('b', "wx-versioned", "2.0-1");
    const Package* otherArch = elsewhere.add('b', "wx-arch", "1.0-1");

    tree.add("app", {app, shared}, true);
    tree.add("extra", {shared, extra, repoOnly, otherVersion, otherArch}, false);
    Resolver installer(world, tree);
    // The returned list does not matter here; the test looks at the types the packages have after
    // the run.
    installer.resolvePackages();

    const std::map<const Package*, char> expected = {{app, 'b'},      {shared, 'b'},    {extra, 't'},
                                                     {repoOnly, 'u'}, {versioned, 'b'}, {archOnly, 'b'}};
    for (const auto& entry : expected) EXPECT_EQ(entry.first->getType(), entry.second) << *entry.first;
}

// The request alone decides the rpm road, without a component tree: its
// bootstrapper packages lead, what it takes as updates only is left to the
// resolver, and the resolved list is one "rpm -U" of the package files.
TEST_F(InstallRpmTest, RequestsBecomeTheRpmCommand) {
    const Package* app = world.add('b', "wx-app", "1.0-1", {"R:libx"});
    const Package* boot = world.add('b', "wx-boot", "1.0-1");
    const Package* notAsked = world.add('b', "wx-extra", "1.0-1");
    world.add('u', "libx", "2.0-1");
    struct Case {
        const char* name;
        cpkgs_t bootstrapper, packages;
        std::set<const Package*> updatesOnly;
        Lines resolved;
        Lines command;
    };
    // Both cases use the same repository, so a changed type lasts beyond its case. Only the second
    // names wx-extra for updates, and its type is checked after the loop.
    const std::vector<Case> cases = {
        {"dependency joins", {}, {app}, {}, {"b wx-app-1.0-1.x86_64", "u libx-2.0-1.x86_64"},
         {"rpm", "-U", "wx-app-1.0-1.x86_64.rpm", "libx-2.0-1.x86_64.rpm"}},
        {"bootstrapper first, updates only", {boot}, {app}, {notAsked},
         {"b wx-boot-1.0-1.x86_64", "b wx-app-1.0-1.x86_64", "u libx-2.0-1.x86_64"},
         {"rpm", "-U", "wx-boot-1.0-1.x86_64.rpm", "wx-app-1.0-1.x86_64.rpm", "libx-2.0-1.x86_64.rpm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallRequest request;
        request.bootstrapperPackages = c.bootstrapper;
        request.packages = c.packages;
        request.updatesOnly = c.updatesOnly;
        InstallRPM installer(&world.repository, request, nullptr);
        // A reference to the list the installer returns, so it is used only while the installer of
        // this round exists.
        const cpkgs_t& list = installer.resolvePackages();
        EXPECT_EQ(names(list), c.resolved);
        EXPECT_EQ(rpmGroupCommand(list, false, {"rpm"}).real, c.command);
    }
    EXPECT_EQ(notAsked->getType(), 't');
    EXPECT_EQ(app->getType(), 'b');
}

TEST_F(InstallRpmTest, FailureCarriesTheReportToTheSummary) {
    // The only libx in the repository is 1.0-1, so the requirement for version 2 or later cannot
    // be met and the resolution has to fail.
    tree.add("app", {world.add('b', "wx-app", "1.0-1", {"R:libx >= 2"})}, true);
    world.add('u', "libx", "1.0-1");
    Resolver installer(world, tree);
    const std::string failure = wxtest::failureOf([&] { installer.resolvePackages(); });
    // The first eight characters are the error's numbers and the bar that ends them; the text
    // follows after that.
    EXPECT_EQ(failure.substr(0, 8), "5,1,1,3|") << failure;
    const std::string head = "Rpm failed to resolve packages:\nDependency report:\n";
    // Asserted and not merely expected, because the next check cuts the summary at the length of
    // this head, and substr() would throw on a shorter text.
    ASSERT_EQ(installer.summary.substr(0, head.size()), head);
    // Looks for the first 40 characters of the report in the error, which ties both to the same
    // report without pinning its wording.
    EXPECT_NE(failure.find(installer.summary.substr(head.size(), 40)), std::string::npos) << failure;
}

// An installer resolves once: the second call must throw and not return the earlier list. A
// further resolution needs a new object.
TEST_F(InstallRpmTest, SecondResolutionIsAnInternalError) {
    tree.add("app", {world.add('b', "wx-app", "1.0-1")}, true);
    Resolver installer(world, tree);
    installer.resolvePackages();
    EXPECT_EQ(wxtest::failureOf([&] { installer.resolvePackages(); }),
              wxtest::describeError(internalError("InstallRPM", 105)));
}

TEST_F(InstallRpmTest, MissingRepositoryIsTheNullPointerError) {
    InstallRequest request;
    request.packages = {world.add('b', "wx-app", "1.0-1")};
    // Construction with a null repository has to succeed, as it happens outside failureOf(); the
    // error is expected only from resolvePackages(). Its text includes the file and line of the
    // pointer check, so moving that check changes the expected string.
    InstallRPM installer(nullptr, request, nullptr);
    EXPECT_EQ(wxtest::failureOf([&] { installer.resolvePackages(); }),
              "3,1,0,3|Try of use NULL pointer: ../common/checked_pointer.h:20\n");
}

} // namespace
