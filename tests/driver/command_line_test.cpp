// The command-line driver's answers through the built program over the
// sample source's directory: one table of command lines with their exit
// status and what standard output must hold.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/lock.h"
#include "reports/status_server.h"
#include "support/installer_runs.h"
#include "support/sample_source.h"
#include "support/test_support.h"

namespace {

using wxtest::kDeclaration;

struct CommandCase {
    std::vector<std::string> args;   // "--source <sample>/" is added
    int status;
    std::vector<std::string> output;   // parts standard output holds, in this order
};

std::string joined(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) text += arg + " ";
    return text;
}

// "" when the run matched the case, else what went wrong.
std::string mismatch(const CommandCase& c, const wxtest::RunResult& run) {
    std::string problems;
    if (run.status != c.status) problems += "exit status " + std::to_string(run.status) + "\n";
    std::string::size_type at = 0;
    for (const std::string& part : c.output) {
        const std::string::size_type found = run.out.find(part, at);
        if (found == std::string::npos) {
            problems += "missing (in order): " + part + "\n";
            continue;
        }
        at = found + part.size();
    }
    return problems.empty() ? problems : joined(c.args) + "\n" + problems + "output:\n" + run.out + run.err;
}

class CommandLine : public ::testing::Test {
protected:
    void TearDown() override {
        stopStatusServer();
        wxtest::waitUntil([] { return Lock::test(Lock::SLOT_STATUS_SERVER) == 0; }, 10);
    }

    static void runCases(const std::vector<CommandCase>& cases) {
        for (const CommandCase& c : cases) {
            std::vector<std::string> args = c.args;
            args.insert(args.end(), {"--source", wxtest::sampleSourceDirectory() + "/"});
            EXPECT_EQ("", mismatch(c, wxtest::runWendrix(args)));
        }
    }
};

TEST_F(CommandLine, SelectionListings) {
    runCases({
        // An action that needs releases, without any selector.
        {{"--show-os-list"}, 1, {"\nERROR: You did not select any product version.\n"}},
        {{"--show-installation-types"}, 1, {"\nERROR: You did not select any product version.\n"}},
        {{"--show-os-list", "--select-release-latest"},
         0,
         {"     Debian12: debian-12-x86_64.xml\n      CentOS7: centos-7-x86_64.xml\n"}},
        {{"--show-os-list", "--select-release-latest", "--enable-xml-output"},
         0,
         {"status=\"error\"", "cannot be used at once."}},
        // A release the catalogue lacks still gets the list of releases.
        {{"--show-releases", "--select-release-id", "NOSUCH"}, 0, {"--- prod_id  release_id", "\ntalvo        TALVO_18_0_2 "}},
        {{"--show-installation-types", "--select-release-latest"},
         0,
         {"Installation types for Talvo:\n    Typical - ", "    Full - Install all components.\n",
          "    Custom - Custom components selection."}},
        // A release id names its own product.
        {{"list", "OVQ_4_2_1", "--presets"}, 0, {"Installation types for OVQ:\n"}},
        {{"list", "TALVO_18_0_2", "--presets", "--xml"},
         0,
         {kDeclaration + "<wendrix status=\"ok\"><products><product id=\"talvo\" name=\"Talvo\"><installation_types>"
                         "<type name=\"Typical\" "}},
    });
}

} // namespace
