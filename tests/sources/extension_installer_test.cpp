#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/progress.h"
#include "packages/ext_catalog_package.h"
#include "packages/repository.h"
#include "sources/extension_installer.h"
#include "sources/extension_tool.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/test_support.h"

#include "stand_in_tool.h"

namespace {

using standin::call;
using standin::calls;
using standin::writeTool;

class ExtensionTool : public testing::Test {
protected:
    // Runs recorded by an earlier test must be gone, since tests compare everything that calls()
    // returns, down to an empty text.
    void SetUp() override { standin::clearTool(); }

    // The fixture keeps ownership and the returned pointer stays valid while owned grows, as each
    // package is on the heap. The name is "ext-" plus the code given here; a later setCode changes
    // the code that the tool gets.
    ExtCatalogPackage* extension(const std::string& code, char type = 'e', const std::string& version = "1.0-1") {
        auto made = std::make_unique<ExtCatalogPackage>("ext-" + code, version);
        ExtCatalogPackage* p = made.get();
        owned.push_back(std::move(made));
        p->setCode(code);
        p->setDownloadUrl("https://ext.example.test/" + code + ".zip");
        p->setType(type);
        return p;
    }
    Package* plain(const std::string& name, char type) {
        owned.push_back(std::make_unique<Package>(name, "1.0-1"));
        owned.back()->setType(type);
        return owned.back().get();
    }

    // Declared before the repository, so the packages are destroyed after it: the repository is
    // given plain pointers to them.
    std::vector<std::unique_ptr<Package>> owned;
    Repository repository;
};

TEST_F(ExtensionTool, RunsTheThreeCommandsWithTheValueAsOneWord) {
    writeTool("exit 0");
    // Quotes, a semicolon, both forms of command substitution and a redirection: if a shell ever
    // read the value, one of the files in /tmp would appear. The recorded calls must show it
    // unchanged as a single argument.
    const std::string hostile = "a b'c\"d; touch /tmp/p1 $(touch /tmp/p2) `touch /tmp/p3` > /tmp/p4";
    ExtCatalogPackage* p = extension("x");
    p->setCode(hostile);
    p->setDownloadUrl("https://ext.example.test/get?a=1&b=$(id)");
    ExtensionInstaller installer(&repository);

    installer.uninstallPackage(p);
    installer.installPackage(p);
    ExtensionInstaller::getInstalledVersion(p);

    EXPECT_EQ(calls(), call("--uninstall", hostile) + call("--upgrade-url", "https://ext.example.test/get?a=1&b=$(id)") +
                           call("--get-xml-info", hostile));
    for (const char* planted : {"/tmp/p1", "/tmp/p2", "/tmp/p3", "/tmp/p4"}) EXPECT_FALSE(wxtest::exists(planted));
}

TEST_F(ExtensionTool, LeavesTheInstallersEnvironmentAsItWas) {
    writeTool("exit 0");
    ExtCatalogPackage* p = extension("a");
    ExtensionInstaller installer(&repository);

    ::setenv("TALVO_INTERNAL_PHP_EXEC", "earlier", 1);
    // Two starting states are needed: a variable that had a value must get it back, and one that
    // was not set must be unset again rather than left empty.
    installer.installPackage(p);
    EXPECT_STREQ(::getenv("TALVO_INTERNAL_PHP_EXEC"), "earlier");
    ::unsetenv("TALVO_INTERNAL_PHP_EXEC");
    installer.uninstallPackage(p);
    EXPECT_EQ(::getenv("TALVO_INTERNAL_PHP_EXEC"), nullptr);
    // The tool had the variable both times.
    EXPECT_EQ(calls(), call("--upgrade-url", p->getDownloadUrl()) + call("--uninstall", "a"));
}

TEST_F(ExtensionTool, InstalledVersionIsTheRootsFullVersionOrNothing) {
    struct Case {
        const char* name;
        std::string answer;   // empty: no tool at all
        std::string version;
        std::string warning;  // the level-1 line, when one is written
    };
    // A warning depends on the run and not on the output: text that is not XML, or a root without
    // the attribute, gives an empty version silently as long as the tool exits with 0. The name of
    // the root element does not matter, as the rows with extension and info show.
    const std::vector<Case> cases = {
        {"installed", "echo '<extension code=\"a\" fullVersion=\"2:1.4-7\"/>'", "2:1.4-7", ""},
        {"declaration first", "printf '<?xml version=\"1.0\"?>\\n<info fullVersion=\"3.1\"><v/></info>'", "3.1", ""},
        {"empty output", "exit 0", "", ""},
        {"not xml", "echo 'Extension a is not installed'", "", ""},
        {"no attribute", "echo '<extension version=\"1.0\"/>'", "", ""},
        {"failed run", "printf 'no such extension' >&2; exit 3", "",
         "WARNING failed to detect extension package 'ext-a' version: no such extension"},
        {"not executable", "echo '<e fullVersion=\"1\"/>'", "", "WARNING failed to detect extension package 'ext-a' version: "},
        {"missing tool", "", "", "WARNING failed to detect extension package 'ext-a' version: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the tool of the row before, so that a row with an empty answer really finds
        // none.
        wxtest::runChecked({"rm", "-rf", "/usr/local/qvx/bin"});
        // Mode 0644 leaves the file in place without the right to execute it, a different failure
        // from a file that is absent.
        if (!c.answer.empty()) writeTool(c.answer, std::string(c.name) == "not executable" ? 0644 : 0755);
        wxtest::LogCapture log;
        EXPECT_EQ(ExtensionInstaller::getInstalledVersion(extension("a")), c.version);
        if (c.warning.empty()) {
            EXPECT_EQ(log.count("WARNING"), 0);
        } else {
            EXPECT_EQ(log.count(c.warning), 1) << testing::PrintToString(log.lines());
        }
    }
    EXPECT_EQ(ExtensionInstaller::getInstalledVersion(nullptr), "");
}

TEST_F(ExtensionTool, AFailedRunIsAWarningWithStatusAndErrorOutput) {
    struct Case {
        const char* name;
        std::string answer;
        mode_t mode;
        std::string removeWarning;
        std::string installWarning;
    };
    // 126 and 127 are the usual shell statuses for a command that was found but cannot be executed
    // and for one that was not found. In those rows the tool itself never ran, so the status does
    // not come from its answer.
    const std::vector<Case> cases = {
        {"exit 3", "printf 'it broke' >&2; exit 3", 0755, "WARNING failed to remove extension package ext-a (3) : it broke",
         "WARNING failed to install extension package ext-a (3) : it broke"},
        {"not executable", "exit 0", 0644, "WARNING failed to remove extension package ext-a (126) : ",
         "WARNING failed to install extension package ext-a (126) : "},
        {"missing tool", "", 0, "WARNING failed to remove extension package ext-a (127) : ",
         "WARNING failed to install extension package ext-a (127) : "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxtest::runChecked({"rm", "-rf", "/usr/local/qvx/bin"});
        if (!c.answer.empty()) writeTool(c.answer, c.mode);
        wxtest::LogCapture log;
        ExtensionInstaller installer(&repository);
        // "none" shows that the failed run did not throw; the warning checked below is its only
        // trace.
        EXPECT_EQ(wxtest::failureOf([&] { installer.uninstallPackage(extension("a")); }), "none");
        EXPECT_EQ(wxtest::failureOf([&] { installer.installPackage(extension("a")); }), "none");
        EXPECT_EQ(log.count(c.removeWarning), 1) << testing::PrintToString(log.lines());
        EXPECT_EQ(log.count(c.installWarning), 1);
    }
}

TEST_F(ExtensionTool, RaisesWhatTheCommandRunnerRaises) {
    struct Case {
        const char* name;
        std::string answer;
        std::string failure;
    };
    // Status 255 is taken as a failed exec, so a tool that exits with 255 by itself is reported
    // the same way. In the second row the shell kills itself, so there is no exit status at all.
    // Both are raised by all three operations, unlike the statuses in the test above.
    const std::vector<Case> cases = {
        {"status 255", "exit 255", "4,1,0,3|Failed to execute an external command: exec() operation failed.\n"},
        {"signal", "kill -KILL $$",
         "4,2,0,2|The executed process was terminated because of unhandled signal received from the system.\n"},
    };
    ExtensionInstaller installer(&repository);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeTool(c.answer);
        EXPECT_EQ(wxtest::failureOf([&] { installer.installPackage(extension("a")); }), c.failure);
        EXPECT_EQ(wxtest::failureOf([&] { installer.uninstallPackage(extension("a")); }), c.failure);
        EXPECT_EQ(wxtest::failureOf([&] { ExtensionInstaller::getInstalledVersion(extension("a")); }), c.failure);
    }

    writeTool("exit 0");
    // The handler is called directly, so no real signal reaches the test program. The tool would
    // succeed here, so the failure can come only from the cancellation.
    onTerminationSignal(SIGTERM);
    const std::string canceled = wxtest::failureOf([&] { installer.installPackage(extension("a")); });
    // The cancellation outlasts the call, so it is cleared before the check; left set, it would
    // reach the tests that follow.
    resetCancellation();
    EXPECT_NE(canceled.find("Interrupted by user"), std::string::npos) << canceled;
}

TEST_F(ExtensionTool, RemovesOnlyInstalledExtensionsThatRemoversNamePastFailures) {
    // The first removal fails; the next still runs.
    writeTool("case \"$2\" in a) printf 'busy' >&2; exit 2;; esac");
    repository.addPackage(extension("a", 's'), nullptr);
    repository.addPackage(plain("wx-rpm", 's'), nullptr);
    repository.addPackage(extension("b", 's'), nullptr);
    // Four of the six entries are removers, and the debug line lists all four. Only two lead to a
    // run: wx-rpm is in the repository but is no extension, and ext-gone is not in the repository.
    // The packages wx-new and ext-c are no removers and are passed over, though ext-c is an
    // extension.
    const cpkgs_t list = {plain("wx-new", 'u'),
                          repository.addRemoverFor("wx-rpm"),
                          repository.addRemoverFor("ext-a"),
                          repository.addRemoverFor("ext-gone"),
                          extension("c"),
                          repository.addRemoverFor("ext-b")};
    wxtest::LogCapture log;
    ExtensionInstaller(&repository).removePackages(list);
    EXPECT_EQ(calls(), call("--uninstall", "a") + call("--uninstall", "b"));
    EXPECT_TRUE(log.contains("DEBUG remove extension packages: dummy_obsoleter_wx-rpm-0.0 dummy_obsoleter_ext-a-0.0 "
                             "dummy_obsoleter_ext-gone-0.0 dummy_obsoleter_ext-b-0.0 "))
        << testing::PrintToString(log.lines());
    EXPECT_EQ(log.count("WARNING failed to remove extension package ext-a (2) : busy"), 1);
}

TEST_F(ExtensionTool, InstallsExtensionsNotInstalledInListOrderPastFailures) {
    // The first install fails; the next still runs.
    writeTool("case \"$2\" in *a.zip) printf 'down' >&2; exit 1;; esac");
    ExtCatalogPackage* requirer = extension("req", 'd');
    requirer->addRequire("ext-a");
    // Three of the seven entries are installed. The plain package, the null pointer and the
    // extension of type 's' are skipped. Of the two with type 'd', the one that requires ext-a is
    // skipped and the one without requirements is installed.
    const cpkgs_t list = {extension("a"),         plain("wx-rpm", 'u'), nullptr,
                          extension("b", 's'),    requirer,             extension("dummy", 'd'),
                          extension("c", 'e', "2.0")};
    wxtest::LogCapture log;
    ExtensionInstaller(&repository).installPackages(list);
    EXPECT_EQ(calls(), call("--upgrade-url", "https://ext.example.test/a.zip") +
                           call("--upgrade-url", "https://ext.example.test/dummy.zip") +
                           call("--upgrade-url", "https://ext.example.test/c.zip"));
    EXPECT_TRUE(log.contains("DEBUG install extension packages: ext-a-1.0-1 ext-dummy-1.0-1 ext-c-2.0 "))
        << testing::PrintToString(log.lines());
    EXPECT_EQ(log.count("WARNING failed to install extension package ext-a (1) : down"), 1);
}

TEST_F(ExtensionTool, ListsWithoutWorkRunNothing) {
    writeTool("exit 0");
    wxtest::LogCapture log;
    ExtensionInstaller installer(&repository);
    // The list holds an extension but no remover, and the next one an extension of type 's', so
    // both are filtered down to nothing and logged as (empty).
    installer.removePackages({plain("wx-a", 'u'), extension("a")});
    installer.installPackages({plain("wx-a", 'u'), extension("b", 's')});
    installer.uninstallPackage(nullptr);
    installer.installPackage(nullptr);
    EXPECT_EQ(calls(), "");
    EXPECT_TRUE(log.contains("DEBUG remove extension packages: (empty)"));
    EXPECT_TRUE(log.contains("DEBUG install extension packages: (empty)"));
}

TEST_F(ExtensionTool, ANullRepositoryFailsAtTheFirstRemover) {
    writeTool("exit 0");
    ExtensionInstaller installer(nullptr);
    // The constructor accepts the null pointer, and a list without removers never needs the
    // repository. The first remover does, and the checked pointer then raises before any tool is
    // run.
    EXPECT_EQ(wxtest::failureOf([&] { installer.removePackages({extension("a")}); }), "none");
    EXPECT_EQ(wxtest::failureOf([&] { installer.removePackages({repository.addRemoverFor("ext-a")}); }),
              "3,1,0,3|Try of use NULL pointer: ../common/checked_pointer.h:20\n");
    EXPECT_EQ(calls(), "");
}

} // namespace
