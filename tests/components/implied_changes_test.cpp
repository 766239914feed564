/*
 * Checks which components a resolved package list affects beyond what the user selected.
 * needAlsoInstall maps packages to be installed to the names of unselected components that list
 * them; needAlsoRemove maps removers to the installed components they would take away. Both also
 * write a log line, which is compared along with the result. The first cases use small written
 * descriptions with key packages, while the last fixture makes the same calls on a sample build,
 * where the installed packages have to be loaded before the status check runs.
 */
#include <gtest/gtest.h>

#include "catalogue/build.h"
#include "components/component_manager.h"
#include "packages/system/source_sys_deb.h"
#include "support/log_capture.h"
#include "support/sample_source.h"
#include "manager_fixture.h"

namespace {

using comptest::description;
using comptest::ManagedTrees;

// A component element whose one key-package section holds the names.
std::string keyed(const std::string& name, const std::vector<std::string>& keys, const std::string& extra = "") {
    // The extra text lands inside the start tag of the component, so it has to be attribute text
    // that begins with a blank.
    std::string text = R"(<component name=")" + name + R"(" description="The )" + name + R"(")" + extra +
                       "><keypackages>";
    for (const std::string& key : keys) text += R"(<keypackage name=")" + key + R"("/>)";
    return text + "</keypackages></component>";
}

// Turns short words into a package list for one call. The list holds plain pointers into the
// packages owned here, so it may be used only while this object lives.
class ResolvedList {
public:
    // "name:type" words.
    explicit ResolvedList(const std::vector<std::string>& words) {
        for (const std::string& word : words) {
            // The last two characters are the colon and the type: "wx-a:b" gives the name "wx-a"
            // and the type 'b'. A type is therefore exactly one character long.
            owned.push_back(std::make_unique<Package>(word.substr(0, word.size() - 2), "1.0"));
            owned.back()->setType(word.back());
            list.push_back(owned.back().get());
        }
    }
    cpkgs_t list;

private:
    std::vector<std::unique_ptr<Package>> owned;
};

std::string names(const std::vector<WxComponent*>& components) {
    std::string text;
    for (const WxComponent* c : components) text += (text.empty() ? "" : " ") + c->name;
    return text;
}

const std::string kInstallLine =
    "The following packages from not selected components will be installed because they are required by other "
    "components' packages you selected for installation: ";
const std::string kRemoveLine = "The following components should be removed due to packages dependencies: ";

TEST(NeedAlsoInstall, PackagesOfComponentsNotSelected) {
    ManagedTrees trees;
    // wx-common belongs to the selected a and the unselected e, which lets a test show that the
    // selected owner wins. wx-shared belongs to c and d, both unselected, and the expected answer
    // names d alone.
    trees.add(description(keyed("a", {"wx-a", "wx-common"}) + keyed("e", {"wx-common"}) + keyed("b", {"wx-b"}) +
                          keyed("c", {"wx-shared"}) + keyed("d", {"wx-shared"}) + keyed("f", {"wx-f"}) +
                          keyed("dir", {"dir/wx-dir"})));
    trees("a").setRequest(REQ_INSTALL);
    // In "owned and unowned" the log keeps the order of the packages, wx-shared before wx-b, while
    // the result reads b, d; wx-nobody belongs to no component and appears in neither. Packages of
    // type 'u' or 'd' do not count, although f and b list them. The key name "dir/wx-dir" is
    // matched with its directory part, so plain "wx-dir" finds nothing.
    const struct {
        const char* name;
        std::vector<std::string> resolved;
        std::vector<std::string> expected;
        std::string logTail;
    } rows[] = {
        {"nothing resolved", {}, {}, ""},
        {"selected names win", {"wx-common:b", "wx-a:b"}, {}, ""},
        {"owned and unowned", {"wx-shared:b", "wx-nobody:b", "wx-b:b"}, {"b", "d"}, " 'wx-shared' 'wx-b'"},
        {"only build-source packages", {"wx-f:u", "wx-b:d"}, {}, ""},
        {"names compared as written", {"wx-dir:b", "dir/wx-dir:b"}, {"dir"}, " 'dir/wx-dir'"},
    };
    for (const auto& row : rows) {
        const ResolvedList resolved(row.resolved);
        wxtest::LogCapture log(2);
        EXPECT_EQ(trees.manager.needAlsoInstall(resolved.list), row.expected) << row.name;
        // With an empty tail the fixed part is still required, so the line is logged even when no
        // component is affected.
        EXPECT_TRUE(log.contains(kInstallLine + row.logTail)) << row.name;
    }
}

// Installed x (denies implicit removal), y, z (to be removed) and dir (key
// package with a directory part); w is not installed.
class NeedAlsoRemove : public testing::Test {
protected:
    void SetUp() override {
        trees.add(description(keyed("x", {"wx-x"}, R"( deny_implicit_removal="true")") + keyed("y", {"wx-y"}) +
                              keyed("z", {"wx-z"}) + keyed("w", {"wx-w"}) + keyed("dir", {"dir/wx-dir"})));
        trees.check({{"x", '='}, {"y", '='}, {"z", '='}, {"w", 'i'}, {"dir", '='}});
        trees("z").setRequest(REQ_REMOVE);
        // As the package resolution leaves it: relations indexed.
        trees.repository.resolveRequires();
    }
    // The dummy removers of the names, as the resolution lists them.
    cpkgs_t removers(const std::vector<std::string>& packageNames) {
        cpkgs_t list;
        // The list keeps the order of the names given, which lets a case pass y before x and still
        // expect the answer "x y".
        for (const std::string& name : packageNames) list.push_back(trees.repository.addRemoverFor(name));
        return list;
    }

    ManagedTrees trees;
};

TEST_F(NeedAlsoRemove, Cases) {
    // Without the flag, y and x are returned: z is already to be removed, w is not installed, and
    // "wx-dir" does not match the key "dir/wx-dir". With the flag, a denying component narrows the
    // answer: for wx-y and wx-x only x comes back and the flag is set. If none denies, y is
    // returned and the flag is cleared.
    const struct {
        const char* name;
        std::vector<std::string> removed;
        bool askFlag;
        const char* expected;
        bool flag;
        std::string logTail;
    } rows[] = {
        {"no dummies", {}, true, "", false, ""},
        {"without the flag", {"wx-y", "wx-x", "wx-z", "wx-w", "wx-dir"}, false, "x y", false, "The x (x), The y (y)"},
        {"denying ones only", {"wx-y", "wx-x"}, true, "x", true, "The x (x)"},
        {"none denying", {"wx-y"}, true, "y", false, "The y (y)"},
    };
    for (const auto& row : rows) {
        cpkgs_t resolved = removers(row.removed);
        // A build-source package of the same name is no removal.
        const ResolvedList plain({"wx-y:b"});
        resolved.push_back(plain.list[0]);
        // Starts as the opposite of the expected value, so the comparison passes only if the call
        // really writes the flag.
        bool flag = !row.flag;
        wxtest::LogCapture log(2);
        const auto result = trees.manager.needAlsoRemove(resolved, trees.repository, row.askFlag ? &flag : nullptr);
        EXPECT_EQ(names(result), row.expected) << row.name;
        if (row.askFlag) {
            EXPECT_EQ(flag, row.flag) << row.name;
        }
        EXPECT_TRUE(log.contains(kRemoveLine + row.logTail)) << row.name;
    }
}

// The sample source's build of talvo 18.0.2 over its older release's core
// and classic web server, as dpkg installed them.
class ImpliedChangesSample : public testing::Test {
protected:
    void SetUp() override {
        trees.addFile(wxtest::sampleSourceDirectory() + "/talvo/18.0.2/debian-12-x86_64.xml", comptest::makeBuild("talvo"));
        // The installed packages must be in the repository before the checker walks the
        // components, since it compares them with what the repository holds.
        system.loadFull();
        ComponentManager::CheckInstalled checker(&trees.repository);
        trees.manager.visit(checker);
    }

    // The order of these three members matters: system is initialised from the repository in trees
    // and from the directory of installed, so both have to be constructed before it.
    const wxtest::InstalledSamplePackages installed;
    ManagedTrees trees;
    SourceSysDeb system{&trees.repository, installed.adminDirectory()};
};

TEST_F(ImpliedChangesSample, SwitchingTheWebServer) {
    // The light web server is chosen; the resolution installs its package
    // and the core's newer one.
    trees("websrv-light").setRequest(REQ_INSTALL);
    // base was not requested, yet its newer package is in the list, so it is reported.
    // websrv-light is selected itself and stays out of both the result and the log.
    const cpkgs_t resolved = {trees("websrv-light").packages.front(), trees("base").packages.front()};
    wxtest::LogCapture log(2);
    EXPECT_EQ(trees.manager.needAlsoInstall(resolved), (std::vector<std::string>{"base"}));
    EXPECT_TRUE(log.contains(kInstallLine + " 'talvo-base'"));
}

// A remover of the installed classic web server's package names its
// component: dpkg's installed package is found by its own name and version.
TEST_F(ImpliedChangesSample, RemovalOfAnInstalledPackageNamesItsComponent) {
    const cpkgs_t resolved = {trees.repository.addRemoverFor("talvo-websrv-classic")};
    wxtest::LogCapture log(2);
    // Starts true, so the check below proves that the call clears it when no affected component
    // denies the removal.
    bool denied = true;
    EXPECT_EQ(names(trees.manager.needAlsoRemove(resolved, trees.repository, &denied)), "websrv-classic");
    EXPECT_FALSE(denied);
    EXPECT_TRUE(log.contains(kRemoveLine + "Classic web server (websrv-classic)"));
}

} // namespace
