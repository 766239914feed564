/*
 * Exercises the feedback settings through the files they leave in one real directory, checking
 * what is on disk as well as what the accessors return. Whether feedback is allowed depends on
 * marker files, on a flag and on a switch that lets an undecided state count. The tests share the
 * directory, so each starts by emptying it and resetting its mode.
 */
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/run_records.h"
#include "core/fileops.h"
#include "reports/feedback.h"
#include "support/error_text.h"
#include "support/test_support.h"

namespace {

// The sandbox mounts these directories: only their content goes.
void emptyFeedbackDirectory(const std::string& path) {
    for (const auto& entry : std::filesystem::directory_iterator(path)) std::filesystem::remove_all(entry.path());
}

const std::string kDir = "/var/orventhal";

class Feedback : public testing::Test {
protected:
    void SetUp() override {
        emptyFeedbackDirectory(kDir);
        // Emptying the directory leaves its mode alone, and one test ends with it at 0777, at
        // which recording a choice is refused.
        chmod(kDir.c_str(), 0755);
    }

    // Works in both directions because the rows reuse one directory, and a marker from the
    // previous row would otherwise remain.
    static void marker(const char* path, bool present) {
        if (present) wxtest::writeFile(path, "");
        else fileops::remove(path);
    }

    RunRecords runScope;
};

TEST_F(Feedback, StateAndDecisionFollowTheMarkersAndTheFlags) {
    struct Case {
        bool enabledFile, disabledFile;
        int state;
        // allowed with (flag off), (flag on), (flag on and undecided counts)
        bool flagOff, flagOn, flagOnUndecidedCounts;
    } cases[] = {
        {false, false, FEEDBACK_UNDECIDED, false, false, true},
        {true, false, FEEDBACK_ENABLED, false, true, true},
        {false, true, FEEDBACK_DISABLED, false, false, false},
        {true, true, FEEDBACK_DISABLED, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.enabledFile) + std::to_string(c.disabledFile));
        RunRecords run;
        marker(kFeedbackEnabledFile, c.enabledFile);
        marker(kFeedbackDisabledFile, c.disabledFile);
        EXPECT_EQ(getFeedbackState(), c.state);
        EXPECT_EQ(isFeedbackUndecided(), c.state == FEEDBACK_UNDECIDED);
        EXPECT_EQ(isFeedbackEnabled(), c.state == FEEDBACK_ENABLED);
        EXPECT_EQ(isFeedbackAllowed(), c.flagOff);
        // The flag alone is not enough in the row without markers: the answer there turns true
        // only after allowFeedbackWhenUndecided(). With the disabled marker present, neither call
        // changes it, and clearing the flag at the end overrides even an enabled marker.
        setFeedbackFlag(true);
        EXPECT_EQ(isFeedbackAllowed(), c.flagOn);
        allowFeedbackWhenUndecided();
        EXPECT_EQ(isFeedbackAllowed(), c.flagOnUndecidedCounts);
        setFeedbackFlag(false);
        EXPECT_FALSE(isFeedbackAllowed());
    }
}

TEST_F(Feedback, RecordingAChoiceLeavesExactlyOneEmptyMarker) {
    // Covers a repeat of each value and a switch in both directions, so a second identical call
    // must keep its marker and a switch must remove the opposite one.
    for (bool choice : {true, true, false, false, true}) {
        SCOPED_TRACE(choice);
        setFeedbackEnabled(choice);
        const std::string kept = choice ? kFeedbackEnabledFile : kFeedbackDisabledFile;
        const std::string gone = choice ? kFeedbackDisabledFile : kFeedbackEnabledFile;
        EXPECT_EQ(wxtest::readFile(kept), "");
        EXPECT_EQ(wxtest::modeOf(kept), 0600);
        EXPECT_FALSE(wxtest::exists(gone));
        EXPECT_EQ(getFeedbackState(), choice ? FEEDBACK_ENABLED : FEEDBACK_DISABLED);
    }
}

TEST_F(Feedback, TheProductReadsBackStrippedAndBlankAsTalvo) {
    struct Case {
        const char* written;
        const char* read;
    } cases[] = {
        {"zeq-sn", "zeq-sn"}, {"  zeq-mn\n", "zeq-mn"}, {"\t \n\r\v", "talvo"}, {"", "talvo"}, {"a b", "a b"},
    };
    EXPECT_EQ(readFeedbackProduct(), "talvo");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        writeFeedbackProduct(c.written);
        // Stripping happens on reading, not on writing: "  zeq-mn\n" is stored with its spaces and
        // newline but read back as "zeq-mn".
        EXPECT_EQ(wxtest::readFile(kFeedbackProductFile), c.written);
        EXPECT_EQ(wxtest::modeOf(kFeedbackProductFile), 0644);
        EXPECT_EQ(readFeedbackProduct(), c.read);
    }
    writeFeedbackGroupId("g-17");
    EXPECT_EQ(wxtest::readFile(kFeedbackGroupIdFile), "g-17");
}

TEST_F(Feedback, AFileThatCannotBeWrittenIsAnError) {
    // A directory occupying the name makes the write fail even for root, whom permission bits
    // would not stop.
    ASSERT_EQ(mkdir(kFeedbackProductFile, 0755), 0);
    EXPECT_EQ(wxtest::failureOf([] { writeFeedbackProduct("x"); }),
              "4,1,1,2|Failed to open the file /var/orventhal/feedback-product for writing: Is a directory.\n");
    rmdir(kFeedbackProductFile);

    // A directory others may write could hold anybody's markers.
    chmod(kDir.c_str(), 0777);
    EXPECT_EQ(wxtest::failureOf([] { setFeedbackEnabled(true); }),
              "4,1,1,2|Failed to open the file /var/orventhal for writing: /var/orventhal is writable by other "
              "users.\n");
    // The refusal has to come before the marker is created, or a failed call would still change
    // the state.
    EXPECT_FALSE(wxtest::exists(kFeedbackEnabledFile));
}

TEST_F(Feedback, ALinkAtTheNameIsReplacedNotFollowed) {
    wxtest::TempDir elsewhere;
    wxtest::writeFile(elsewhere / "target", "untouched");
    ASSERT_EQ(symlink((elsewhere / "target").c_str(), kFeedbackGroupIdFile), 0);
    writeFeedbackGroupId("g");
    EXPECT_EQ(wxtest::readFile(elsewhere / "target"), "untouched");
    EXPECT_EQ(wxtest::readFile(kFeedbackGroupIdFile), "g");
}

} // namespace
