/*
 * Checks the lines that the download and patching renderers write while progress counters change.
 * A renderer observes counters for the files, the retries and the bytes; a change made through set
 * or setText triggers a new line, while a plain assignment to a field stays unnoticed until the
 * next such call. DownloadProgressScope brackets one file: it advances the file counter on entry,
 * detaches the file's counters on exit and reports the end of the whole run after the last file.
 * The captured log is what the tests compare.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/log.h"
#include "messages/messages.h"
#include "reports/progress_renderers.h"
#include "transfer/file_fetcher.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/nginx.h"
#include "support/private_host.h"
#include "support/test_support.h"

namespace {

// Fills the fields directly, so the counter is ready before anything observes it. A maximum of 0
// stands for an unknown total.
ProgressValuePtr counter(unsigned value, unsigned maximum, const std::string& text = "") {
    auto c = std::make_shared<ProgressValue<unsigned int>>();
    c->value = value;
    c->maximum = maximum;
    c->text = text;
    return c;
}

// Console lines are plain lines here: what reaches the log is what the
// console shows.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The catalogue's first use may log about the locale: not in the captured lines.
        Messages::get("download_file");
        // The flag is static and outlives the test, so its old value is kept and put back in
        // TearDown, which gtest runs even when the body stopped at a failed ASSERT.
        savedInPlace = Log::inPlaceEnabled;
        Log::inPlaceEnabled = false;
    }
    void TearDown() override { Log::inPlaceEnabled = savedInPlace; }
    bool savedInPlace = false;
};

TEST_F(RendererTest, JoinsFilesRetriesAndBytesIntoOneLine) {
    const std::string done = "100% " + Messages::get("download_done");
    // The expected kind is 1 for a percentage, 2 for a retry message, 3 for a finished or given
    // status, and 0 when nothing was shown. A status beats the retry message, which beats the
    // bytes. The file count is left out when its maximum is 0, and the retry part when its value
    // is 0. Percentages are truncated, so 199 of 200 is 99, and an unknown total gives 0 instead
    // of a division by zero. The largest row would overflow if multiplied by 100 in 32 bits.
    struct Case {
        const char* name;
        ProgressValuePtr files, retry, bytes;
        std::string status, line;
        int kind;
    } cases[] = {
        {"all parts", counter(2, 7, "title"), counter(1, 3), counter(45, 100), "",
         "Downloading file (2 of 7) title (retry 1 of 3): 45%", 1},
        {"no total", counter(1, 0, "a.rpm"), counter(0, 3), counter(400, 0), "", "Downloading file a.rpm: 0%", 1},
        {"truncated", counter(1, 0, "a"), counter(0, 3), counter(199, 200), "", "Downloading file a: 99%", 1},
        {"complete", counter(1, 0, "a"), counter(0, 3), counter(200, 200), "", "Downloading file a: " + done, 3},
        {"no overflow", counter(1, 0, "a"), counter(0, 3), counter(4294967294u, 4294967295u), "",
         "Downloading file a: 99%", 1},
        {"retry message", counter(1, 0, "a"), counter(2, 3, "Oops. Will retry"), counter(5, 10), "",
         "Downloading file a (retry 2 of 3): Oops. Will retry", 2},
        {"status wins", counter(1, 0, "a"), counter(2, 3, "Oops"), counter(5, 10), "completed.",
         "Downloading file a (retry 2 of 3): completed.", 3},
        {"nothing to show", counter(1, 0, "a"), nullptr, nullptr, "", "", 0},
    };
    for (const Case& c : cases) {
        wxtest::LogCapture log(1);
        // The renderer remembers the last kind of status, so each row starts with a new one.
        auto renderer = DownloadProgressRenderer::create();
        renderer->files = c.files;
        renderer->retry = c.retry;
        renderer->bytes = c.bytes;
        renderer->render(c.status);
        const std::vector<std::string> lines = log.lines();
        EXPECT_EQ(c.line, lines.empty() ? "" : lines.back()) << c.name;
        EXPECT_EQ(c.kind, renderer->lastStatusKind) << c.name;
    }
}

TEST_F(RendererTest, TheLogGetsALineOnlyWhenTheKindOfStatusChanges) {
    wxtest::LogCapture log(1);
    auto renderer = DownloadProgressRenderer::create();
    auto bytes = counter(0, 1000);
    auto retry = counter(0, 3);
    renderer->observeFile(bytes, retry);
    renderer->observeFile(bytes, retry);   // subscribed once however often
    // 10, 20 and 30 percent are all of the same kind as the 0 percent line that observeFile wrote,
    // so none of them reaches the log.
    for (unsigned v : {100u, 200u, 300u}) bytes->set(v, 1000);
    retry->setText("Timeout. Will retry in 3 second(s)...");
    retry->setText("Timeout. Will retry in 2 second(s)...");
    // Assigned without notifying; the setText call after it triggers the line. The empty text ends
    // the retry message, so the percentage returns, now with the retry count: 300 of 1000 is 30%.
    retry->value = 1;
    retry->setText("");
    bytes->set(1000, 1000);
    EXPECT_EQ((std::vector<std::string>{
                  "Downloading file : 0%",
                  "Downloading file : Timeout. Will retry in 3 second(s)...",
                  "Downloading file  (retry 1 of 3): 30%",
                  "Downloading file  (retry 1 of 3): 100% " + Messages::get("download_done"),
              }),
              log.lines());
    EXPECT_EQ(1u, bytes->observers.size());
}

TEST_F(RendererTest, ScopesCountFilesAndSayWhenAllAreDone) {
    wxtest::LogCapture log(1);
    auto renderer = DownloadProgressRenderer::create();
    auto files = counter(0, 2);
    renderer->observeValue(files);
    {
        DownloadProgressScope scope(renderer, "one.rpm");
        // No bytes were observed for this file; the flag alone makes the scope write the completed
        // line when it ends.
        scope.completed = true;
    }
    {
        DownloadProgressScope scope(renderer, "two.rpm");
        auto bytes = counter(0, 0);
        renderer->observeFile(bytes, counter(0, 3));
        bytes->set(10, 10);
    }
    // The end of the scope released the byte counter, so the next file cannot show the numbers of
    // this one.
    EXPECT_EQ(nullptr, renderer->bytes);
    // Both files of the counter's maximum are used up, so entering a third scope fails. It leaves
    // no line in the log, as the list below shows.
    EXPECT_EQ(wxtest::describeError(internalError("ProgressValueRender", 101)),
              wxtest::failureOf([&] { DownloadProgressScope scope(renderer, "three.rpm"); }));
    EXPECT_EQ((std::vector<std::string>{
                  "Downloading file (1 of 2) one.rpm: " + Messages::get("download_completed"),
                  "Downloading file (2 of 2) two.rpm: 0%",
                  "Downloading file (2 of 2) two.rpm: 100% " + Messages::get("download_done"),
                  Messages::get("download_all_done"),
                  "",
              }),
              log.lines());
}

// The scope is the last one, 1 of 1, but its bytes stopped at 5 of 10 and completed was never set.
// Reaching the last file is therefore not enough for the closing message.
TEST_F(RendererTest, AFailedLastFileIsNotCalledAllDone) {
    wxtest::LogCapture log(1);
    auto renderer = DownloadProgressRenderer::create();
    renderer->observeValue(counter(0, 1));
    {
        DownloadProgressScope scope(renderer, "only.rpm");
        renderer->observeFile(counter(5, 10), counter(3, 3, "Gone"));
    }
    EXPECT_EQ(0, log.count(Messages::get("download_all_done")));
}

// Rendering and opening a scope both need the file counter. A null renderer and a renderer without
// that counter end in the same error when a scope is opened.
TEST_F(RendererTest, MisuseRaisesTheInternalErrors) {
    auto renderer = DownloadProgressRenderer::create();
    renderer->files.reset();
    EXPECT_EQ(wxtest::describeError(internalError("ProgressValueRender", 61)),
              wxtest::failureOf([&] { renderer->render(""); }));
    EXPECT_EQ(wxtest::describeError(internalError("ProgressValueRender", 14)),
              wxtest::failureOf([&] { DownloadProgressScope scope(renderer, "x"); }));
    EXPECT_EQ(wxtest::describeError(internalError("ProgressValueRender", 14)),
              wxtest::failureOf([&] { DownloadProgressScope scope(nullptr, "x"); }));
}

// The program's fetchers show their downloads through the renderer; the
// quiet copy the catalogue guard uses writes only log lines.
TEST_F(RendererTest, AQuietFetcherCopyWritesProgressOnlyAsLogLines) {
    wxtest::TempDir served, target;
    wxtest::writeFile(served / "pkg.rpm", "package bytes");
    // The findings are joined into one string, content, number of finished lines and console text,
    // so that a single comparison outside the private host covers them.
    const std::string result = wxtest::inPrivateHost({}, [&] {
        wxtest::Nginx nginx(served.path());
        FileFetcher fetcher(SourceUrl(nginx.url() + "/products.inf3"), target.path(), DownloadProgressRenderer::create);
        // The copy takes over the source, the target and the renderer factory; only the copy is
        // made quiet.
        FileFetcher quiet(fetcher);
        quiet.setQuietProgress(true);
        wxtest::StderrCapture console;
        wxtest::LogCapture log(1);
        const std::string content = wxtest::readFile(quiet.getFile("pkg.rpm"));
        const std::string done = "Downloading file pkg.rpm: 100% " + Messages::get("download_done");
        return content + "|" + std::to_string(log.count(done)) + "|" + console.text();
    });
    EXPECT_EQ(result, "package bytes|1|");
}

TEST_F(RendererTest, PatchingLinesUseTheCountersFormat) {
    wxtest::LogCapture log(3);
    auto renderer = PatchingProgressRenderer::create();
    auto patches = counter(1, 2, "Patching file %s of %s");
    renderer->observe(patches);
    // Three placeholders for two values make formatting fail. The failure becomes a log line of
    // its own instead of leaving set, and since 2 of 2 is reached, the closing message and the
    // empty line still follow.
    patches->text = "broken %s %s %s";
    patches->set(2, 2);
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(4u, lines.size()) << ::testing::PrintToString(lines);
    EXPECT_EQ("Patching file 1 of 2", lines[0]);
    EXPECT_EQ(0u, lines[1].find("Exception occured during logging progress information: ")) << lines[1];
    EXPECT_EQ(Messages::get("mu_all_done"), lines[2]);
    EXPECT_EQ("", lines[3]);
}

} // namespace
