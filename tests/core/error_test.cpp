/*
 * Checks the error class, which gathers lines of text and four codes (class, retry, system state,
 * support), and the checked pointer that raises such an error on null. Text inserted with << goes
 * to the last line, lines are printed from last to first, and getReport puts advice chosen by the
 * codes after them.
 */
#include <gtest/gtest.h>

#include "common/checked_pointer.h"
#include "core/error.h"
#include "messages/messages.h"
#include "support/error_text.h"

namespace {

TEST(Error, FreshErrorHasOneEmptyLine) {
    error e(3, 1, 1, 3);
    ASSERT_EQ(e.lines.size(), 1u);
    EXPECT_EQ(e.getMessages(), "\n");
    error plain;
    EXPECT_EQ(plain.errorClass, 0);
    EXPECT_EQ(plain.getMessages(), "\n");
}

TEST(Error, InsertionsJoinTheLastLine) {
    error e(4, 1, 1, 2);
    // % binds tighter than <<, so the format has its value before it is inserted. The null pointer
    // at the end adds nothing.
    e << boost::format("Cannot read %s: ") % "file" << std::string("/etc/x") << ' ' << 42 << static_cast<const char*>(nullptr);
    EXPECT_EQ(e.getMessages(), "Cannot read file: /etc/x 42\n");
}

TEST(Error, AddLinePutsOuterContextFirst) {
    error e(3, 1, 1, 3);
    e << "cause";
    e.addLine(4, 1, 1, 2) << "context";
    EXPECT_EQ(e.getMessages(), "context\ncause\n");
    // An error that has its codes keeps them when a line is added; the blank one below, of class
    // 0, takes those of the line.
    EXPECT_EQ(std::make_tuple(e.errorClass, e.retry, e.systemState, e.support), std::make_tuple(3, 1, 1, 3));

    error blank;
    blank.addLine(4, 1, 1, 2);
    EXPECT_EQ(std::make_tuple(blank.errorClass, blank.retry, blank.systemState, blank.support), std::make_tuple(4, 1, 1, 2));
}

TEST(Error, InsertLinePrintsLastAndInsertionsStillJoinTheLastLine) {
    error e(2, 1, 1, 2);
    e << "first";
    // The new line goes to the front and is therefore printed last, as the empty line at the end,
    // while " more" still joins "first".
    e.insertLine(0, 0, 0, 0) << " more";
    EXPECT_EQ(e.getMessages(), "first more\n\n");
}

TEST(Error, ClassNames) {
    const std::pair<int, const char*> table[] = {
        {0, "e_class broken"}, {1, "repository"}, {2, "user"}, {3, "internal"},
        {4, "system"}, {5, "dependencies"}, {6, "packages"}, {7, "e_class broken"}, {8, "e_class broken"}, {-1, "e_class broken"},
    };
    for (const auto& row : table) EXPECT_EQ(error(row.first, 1, 1, 1).className(), row.second) << row.first;
}

TEST(Error, FlagsAreASet) {
    error e;
    e.addFlag(1).addFlag(1).addFlag(0);
    EXPECT_EQ(e.flags, (std::set<int>{0, 1}));
    EXPECT_TRUE(e.hasFlag(1));
}

TEST(Error, ReportAdvice) {
    struct Row {
        int codes[4];
        std::string advice;
    };
    auto m = [](const char* key) { return Messages::get(key); };
    // The row of class 2 gets no advice despite its codes. In the rows of class 3, 4 or 6 the
    // system state picks the first text, retry 2 adds a line and retry 1 none, and support picks
    // the last. A state of 0 leaves its text out but not its line break.
    const Row table[] = {
        {{2, 2, 3, 3}, ""},
        {{4, 2, 2, 2}, m("error_sys_unsure") + "\n" + m("error_rep_again") + "\n" + m("error_supp_maybe")},
        {{3, 1, 0, 3}, "\n" + m("error_supp_need")},
        {{6, 1, 3, 3}, m("error_sys_broken") + "\n" + m("error_supp_need")},
        {{4, 1, 1, 1}, m("error_sys_stable") + "\n" + m("error_supp_none")},
        {{1, 0, 0, 0}, ""},
    };
    for (const auto& row : table) {
        error e(row.codes[0], row.codes[1], row.codes[2], row.codes[3]);
        e << "what failed";
        EXPECT_EQ(e.getReport(), "what failed\n" + row.advice) << row.codes[0] << row.codes[1] << row.codes[2] << row.codes[3];
    }
}

TEST(Error, InternalErrorText) {
    error e = internalError("Options.h", 114);
    EXPECT_EQ(std::make_tuple(e.errorClass, e.retry, e.systemState, e.support), std::make_tuple(3, 1, 1, 3));
    const std::string text = e.getMessages();
    // rfind from position 0 can match only at the start, so this tests the prefix; the revision
    // after it is left open.
    EXPECT_EQ(text.rfind("An internal error occured in wendrix, rev.", 0), 0u);
    EXPECT_NE(text.find(" Options.h, line 114.\n"), std::string::npos);
}

TEST(Error, CopyKeepsEverything) {
    error e(5, 1, 1, 3);
    e << "a";
    e.addLine(0, 0, 0, 0) << "b";
    e.addFlag(7);
    try {
        throw e;
    } catch (const error& caught) {
        EXPECT_EQ(caught.getMessages(), "b\na\n");
        EXPECT_TRUE(caught.hasFlag(7));
        EXPECT_EQ(caught.className(), "dependencies");
    }
}

struct Thing { int value = 5; };

TEST(CheckedPointer, NullAccessRaisesInternalError) {
    checked_pointer<Thing> none;
    for (int form = 0; form < 2; ++form) {
        // Both operators must give the same text. failureOf writes the four codes, a bar and then
        // the messages.
        EXPECT_EQ(wxtest::failureOf([&] {
                      if (form == 0)
                          (void)none->value;
                      else
                          (void)(*none).value;
                  }),
                  "3,1,0,3|Try of use NULL pointer: ../common/checked_pointer.h:20\n");
    }
    Thing t;
    checked_pointer<Thing> some(&t);
    EXPECT_EQ(some->value, 5);
    EXPECT_EQ((*some).value, 5);
}

} // namespace
