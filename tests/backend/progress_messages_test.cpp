// The progress answer: the per-release progress of a real ProductsProgress
// over the sample catalogue's releases and the console text of a real log
// capture.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backend/progress_messages.h"
#include "backend/protocol_log.h"
#include "core/log.h"
#include "golden.h"
#include "listings/loaded_tree.h"
#include "reports/products_progress.h"
#include "support/test_support.h"

namespace {

using backendtest::canonicalAnswer;
using backendtest::canonicalXml;
using backendtest::outcomeOf;
using listingstest::LoadedTree;

// Checks what sendProgress writes about the progress of releases and about the console text. The
// fixture loads the sample catalogue with 18.0.2 selected; answer() runs sendProgress on a new
// protocol and returns the canonical text, which is compared with the text that product() and
// expected() put together. The ProductsProgress is never passed to sendProgress, so a test must
// keep one alive during the call, even where the variable looks unused.
class ProgressAnswer : public listingstest::ListingTest {
protected:
    void SetUp() override {
        ListingTest::SetUp();
        run.emplace(wxtest::sampleSourceDirectory(), nothing.path(), std::vector<std::string>{"TALVO_18_0_2"});
    }

    std::string answer(const std::string& console, bool completed, bool success) {
        BackendProtocol protocol;
        protocol.startAnswer();
        sendProgress(protocol, console, completed, success, &run->catalogue);
        return canonicalAnswer(protocol);
    }

    // Declared before run and so destroyed after it: what the tree was loaded from outlives the
    // tree.
    const listingstest::EmptyDpkg nothing;
    std::optional<LoadedTree> run;
};

std::string product(const std::string& release, const std::string& status, int percentage) {
    const bool newer = release == "18.0.2";
    return R"(<product id="talvo" name="Talvo" action="install" version=")" + release + R"(" codename=")" +
           (newer ? "Heron" : "") + R"("><progress status=")" + status + R"(" percentage=")" +
           std::to_string(percentage) + R"("/></product>)";
}

// The console text goes into the XML as it stands, so a caller must pass it already escaped.
std::string expected(const std::string& products, const std::string& console = std::string()) {
    return canonicalXml(R"(<wendrix status="ok"><products>)" + products + "</products><console>" + console +
                        "</console></wendrix>");
}

TEST_F(ProgressAnswer, BeforeAnyPackageTheSelectedReleasesWait) {
    ProductsProgress progress;
    // With no package tracked the two flags alone decide the state: not completed gives "waiting",
    // and completed gives "completed" or "failed" depending on success. The percentage stays 0 in
    // all three.
    EXPECT_EQ(expected(product("18.0.2", "waiting", 0)), answer("", false, false));
    EXPECT_EQ(expected(product("18.0.2", "completed", 0)), answer("", true, true));
    EXPECT_EQ(expected(product("18.0.2", "failed", 0)), answer("", true, false));
}

TEST_F(ProgressAnswer, EachTrackedReleaseWithItsState) {
    ProductsProgress progress;
    const auto newer = run->release("TALVO_18_0_2");
    const auto older = run->release("TALVO_17_8_11");
    progress.add_product_package(newer, "talvo-base");
    progress.add_product_package(newer, "talvo-panel");
    progress.add_product_package(older, "talvo-websrv-classic");
    // One of the two packages of 18.0.2 moves on, hence the 50 per cent expected below. The only
    // package of 17.8.11 fails and leaves its release at 0.
    progress.set_progress(3, "talvo-base");
    progress.set_progress(ProductsProgress::FAILED, "talvo-websrv-classic");
    struct Case {
        const char* name;
        bool completed;
        bool success;
        std::string products;
    };
    // Once the job is completed its result replaces each release's own state: 17.8.11 has failed,
    // yet it reads "completed" after a success. The percentages are not touched, so 18.0.2 stays
    // at 50.
    const std::vector<Case> cases = {
        {"running", false, false, product("18.0.2", "in_progress", 50) + product("17.8.11", "failed", 0)},
        {"completed: every record completed", true, true,
         product("18.0.2", "completed", 50) + product("17.8.11", "completed", 0)},
        {"failed: every record failed", true, false, product("18.0.2", "failed", 50) + product("17.8.11", "failed", 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(expected(c.products), answer("", c.completed, c.success));
    }

    // A release none of whose packages is done yet: waiting, then started
    // once the package tool runs.
    progress.add_product_package(older, "talvo-websrv-light");
    // Takes back the failure set above; otherwise 17.8.11 would still hold a failed package.
    progress.set_progress(0, "talvo-websrv-classic");
    EXPECT_EQ(expected(product("18.0.2", "in_progress", 50) + product("17.8.11", "waiting", 0)), answer("", false, false));
    // Only the waiting release changes; 18.0.2 is in progress already and keeps its state.
    progress.set_started();
    EXPECT_EQ(expected(product("18.0.2", "in_progress", 50) + product("17.8.11", "started", 0)), answer("", false, false));
    // Still waiting while everything else is done: completed with the job.
    EXPECT_EQ(expected(product("18.0.2", "completed", 50) + product("17.8.11", "completed", 0)), answer("", true, true));
}

TEST_F(ProgressAnswer, ConsoleTextOfTheCaptureAsText) {
    wxtest::TempDir dir;
    Log::Scope logScope;
    Log::open(dir / "wendrix.log", true);
    const int consoleLevel = Log::consoleLevel;
    // The level is a static shared with other tests, so the old value is saved first. The capture
    // must receive the records even with the console level this low.
    Log::consoleLevel = -1;
    std::string console;
    {
        // The inner block ends the capture before the checks, so the text is taken out while the
        // capture still exists.
        Log::ConsoleMessages capture;
        LogRecord(0, LOG_LINE) << "Installing <talvo-base> & \"friends\"";
        LogRecord(0, LOG_LINE) << "done";
        console = capture.get_buffer();
    }
    // Restored before the ASSERT, which leaves the test at once when it fails and would skip a
    // later restore.
    Log::consoleLevel = consoleLevel;
    ASSERT_EQ("Installing <talvo-base> & \"friends\"\ndone\n", console);

    ProductsProgress progress;
    BackendProtocol protocol;
    protocol.startAnswer();
    sendProgress(protocol, console, false, false, &run->catalogue);
    const std::string printed = printCompact(protocol.getAnswer());
    // The line ends must be written as character references: TinyXML by default folds raw white
    // space in text, and reading the answer back below would then lose them.
    EXPECT_NE(std::string::npos, printed.find("<console>Installing &lt;talvo-base&gt; &amp; &quot;friends&quot;&#x0A;done&#x0A;</console>"))
        << printed;
    TiXmlDocument document;
    document.Parse(printed.c_str(), nullptr, TIXML_ENCODING_UTF8);
    EXPECT_EQ(console, document.RootElement()->FirstChildElement("console")->GetText());

    // An empty console text still has its element.
    protocol.startAnswer();
    sendProgress(protocol, "", false, false, &run->catalogue);
    EXPECT_NE(std::string::npos, printCompact(protocol.getAnswer()).find("<console></console>"));
}

TEST_F(ProgressAnswer, WithoutProgressItIsAnInternalError) {
    BackendProtocol protocol;
    protocol.startAnswer();
    // This call has to come before the ProductsProgress is built, since its absence is what fails.
    // The second call has one and fails on the null catalogue instead.
    EXPECT_EQ(0u, outcomeOf([&] { sendProgress(protocol, "", false, false, &run->catalogue); }).find("3,1,1,3|"));
    ProductsProgress progress;
    EXPECT_EQ(0u, outcomeOf([&] { sendProgress(protocol, "", false, false, nullptr); }).find("3,1,0,3|Try of use NULL pointer"));
}

} // namespace
