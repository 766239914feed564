// What ctest makes of a case's end: a fault in its suite's set-up fails it
// (gtest reports the suite's cases as skipped then), and a skip stays a
// skip. ctest itself runs the case of VerdictProbe, which misbehaves as
// WX_TEST_VERDICT_PROBE asks and passes when it is not set.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

#include "support/processes.h"
#include "support/sandbox.h"
#include "support/test_support.h"

namespace {

std::string probeMode() {
    const char* mode = std::getenv("WX_TEST_VERDICT_PROBE");
    return mode == nullptr ? "" : mode;
}

class VerdictProbe : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (probeMode() == "set-up throws") throw std::runtime_error("the probe's set-up throws");
        if (probeMode() == "set-up fails") FAIL() << "the probe's set-up fails";
    }
};

TEST_F(VerdictProbe, EndsAsAsked) {
    if (probeMode() == "skips") GTEST_SKIP() << "the probe skips";
}

// ctest's verdict on the probe case in the mode, from a test tree of its
// own over this build's (its logs stay there): "Passed", "Failed",
// "Skipped" or what ctest printed.
std::string ctestVerdict(const std::string& mode) {
    return wxtest::inChild([&] {
        wxtest::returnToTheMachine();
        const wxtest::TempDir top;
        wxtest::writeFile(top / "CTestTestfile.cmake", "subdirs(\"" WX_TEST_BUILD_ROOT "/tests\")\n");
        const wxtest::RunResult result = wxtest::run(
            {WX_CTEST, "--test-dir", top.path(), "-R", "^sandbox\\.VerdictProbe\\.EndsAsAsked$"}, "",
            {"WX_TEST_VERDICT_PROBE=" + mode});
        // "1/1 Test #N: sandbox.VerdictProbe.EndsAsAsked ....***Failed    0.61 sec"
        const struct {
            const char* shown;
            const char* verdict;
        } verdicts[] = {{" Passed ", "Passed"}, {"***Failed ", "Failed"}, {"***Skipped ", "Skipped"}};
        std::istringstream lines(result.out);
        for (std::string line; std::getline(lines, line);) {
            if (!wxtest::contains(line, " Test #") || !wxtest::contains(line, "VerdictProbe.EndsAsAsked ")) continue;
            for (const auto& each : verdicts)
                if (wxtest::contains(line, each.shown) && (result.status != 0) == (each.verdict[0] == 'F'))
                    return std::string(each.verdict);
        }
        return "ctest said (" + std::to_string(result.status) + "):\n" + result.out + result.err;
    });
}

TEST(CtestVerdicts, SetUpFaultsFailAndSkipsStaySkips) {
    struct Row {
        const char* mode;
        const char* verdict;
    };
    const Row rows[] = {
        {"", "Passed"},
        {"set-up throws", "Failed"},
        {"set-up fails", "Failed"},
        {"skips", "Skipped"},
    };
    for (const Row& row : rows) EXPECT_EQ(ctestVerdict(row.mode), row.verdict) << "mode \"" << row.mode << "\"";
}

} // namespace
