#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "config/config_fixture.h"
#include "config/settings_file.h"
#include "core/util.h"
#include "support/error_text.h"

namespace {

using wxconfig::ConfigTest;
using wxconfig::home;
using wxconfig::text;

ComponentSettings read(const std::string& content) {
    std::istringstream in(content);
    ComponentSettings settings;
    readComponentSettingsStream(in, settings);
    return settings;
}

// What the installation-settings code writes: per product a section line, one
// line per setting with the value in quoted form, then three line feeds.
std::string written(const ComponentSettings& settings) {
    std::string out;
    for (const auto& product : settings) {
        out += "[" + product.first + "]\n";
        for (const auto& setting : product.second) out += setting.first + "=" + quoteArgument(setting.second) + "\n";
        out += "\n\n\n";
    }
    return out;
}

TEST(SettingsFile, WhatTheWriterWritesReadsBack) {
    const ComponentSettings saved = {
        {"talvo", {{"admin_email", "root@example.test"}, {"empty", ""}, {"quoted", "say \"hi\" \\ bye"}}},
        {"other", {{"name", "\xd0\x98\xd0\xbc\xd1\x8f\tand tab"}, {"newline", "a\nb"}}},
        {"ids", {{"db-name", "wx"}, {"2nd", "two"}, {"_x", "x"}, {"-", "dash"}}},
    };
    EXPECT_EQ(read(written(saved)), saved);
    EXPECT_EQ(read(""), ComponentSettings());   // the file with nothing to save
}

TEST(SettingsFile, SectionsCommentsAndBlankLines) {
    const std::string content =
        "# saved settings\n"
        "\n"
        "# a comment right before the header\n"
        "[ tal vo ] anything after the bracket is dropped\n"
        "  A = 1\n"
        "B=\"two words\"  # comment\n"
        "A=3\n"
        "   \n"
        "[other]\n"
        "# comment\n"
        "C=x\n"
        "# trailing comment, no line feed at the end";
    const ComponentSettings expected = {{"talvo", {{"A", "3"}, {"B", "two words"}}}, {"other", {{"C", "x"}}}};
    EXPECT_EQ(read(content), expected);
}

TEST(SettingsFile, HeaderMayRunOverLineEnds) {
    EXPECT_EQ(read("[tal\nvo]\nA=1\n"), (ComponentSettings{{"talvo", {{"A", "1"}}}}));
}

TEST(SettingsFile, UnclosedHeaderEndsTheFile) {
    EXPECT_EQ(read("[a]\nX=1\n[b\nY=2\n"), (ComponentSettings{{"a", {{"X", "1"}}}}));
}

TEST(SettingsFile, CommentsOnlyAreNoError) {
    EXPECT_EQ(read("# one\n\n# two\n"), ComponentSettings());
}

TEST(SettingsFile, SettingBeforeAnySection) {
    for (const char* content : {"A=1\n[talvo]\n", "# c\n\nA=1\n", "[ ]\nA=1\n"}) {
        EXPECT_EQ(wxtest::failureOf([&] { read(content); }),
                  "3,1,1,2|broken component options.ini file: [prod_id] must precede any name=val lines\n");
    }
}

TEST(SettingsFile, LineSyntaxErrorsPropagate) {
    EXPECT_EQ(wxtest::failureOf([&] { read("[talvo]\nA 1\n"); }), "2,1,1,2|" + text("err_rc_eqsign", "A 1") + "\n");
}

class SettingsFileTest : public ConfigTest {};

TEST_F(SettingsFileTest, BuildReadsTheHomeFileAndLogsMasked) {
    writeSettings("[talvo]\nadmin_password=\"hunter2\"\nadmin_email=\"a@b.test\"\n\n\n\n");
    auto options = build({});
    EXPECT_EQ(options->componentSettings["talvo"]["admin_password"], "hunter2");
    EXPECT_EQ(options->componentSettings["talvo"]["admin_email"], "a@b.test");
    const std::string log = Log::getPendingText();
    EXPECT_NE(log.find("Read component settings from " + home() + "/.wendrix/options.ini\n"), std::string::npos);
    EXPECT_NE(log.find("read options.ini: prod_id=talvo\n"), std::string::npos);
    EXPECT_NE(log.find("read options.ini: 'admin_password' = '***'\n"), std::string::npos);
    EXPECT_NE(log.find("read options.ini: 'admin_email' = '***'\n"), std::string::npos);
    EXPECT_EQ(log.find("hunter2"), std::string::npos);
}

TEST_F(SettingsFileTest, MissingFileLogsNothing) {
    build({});
    EXPECT_EQ(Log::getPendingText().find("options.ini"), std::string::npos);
}

TEST_F(SettingsFileTest, FileOthersCanWriteIsIgnored) {
    writeSettings("[talvo]\nsource_override=\"evil\"\n");
    ASSERT_EQ(chmod((home() + "/.wendrix").c_str(), 0777), 0);
    wxtest::StderrCapture err;
    auto options = build({});
    EXPECT_TRUE(options->componentSettings.empty());
    EXPECT_NE(err.text().find("WARNING: " + home() + "/.wendrix/options.ini is not used"), std::string::npos);

    ASSERT_EQ(chmod((home() + "/.wendrix").c_str(), 0700), 0);
    ASSERT_EQ(chown((home() + "/.wendrix/options.ini").c_str(), 65534, 65534), 0);
    EXPECT_TRUE(build({})->componentSettings.empty());
}

// A broken settings file costs its settings, not the run: the warning names
// the file and the line, commands that need no installation settings go on,
// and loading the installation settings then fails with the same text.
TEST_F(SettingsFileTest, ABrokenFileWarnsAndTheBuildGoesOn) {
    const std::string path = home() + "/.wendrix/options.ini";
    const struct {
        const char* content;
        std::string problem;
    } cases[] = {
        {"A=1\n", "line 1: broken component options.ini file: [prod_id] must precede any name=val lines"},
        {"# saved\n[talvo]\nok=1\nPROXY_PASSWORD hunter2\n", "line 4: " + text("err_rc_eqsign", "PROXY_PASSWORD")},
        {"[talvo]\nok=1\n\n!x=1\n", "line 4: " + text("err_rc_line", "!x=1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        writeSettings(c.content);
        const std::string expected = "The settings file " + path + " is broken at " + c.problem;
        wxtest::StderrCapture err;
        auto options = build({});
        EXPECT_EQ(err.text(), "WARNING: " + expected + "\n");
        EXPECT_TRUE(options->componentSettings.empty());
        EXPECT_EQ(options->componentSettingsProblem, expected);
        EXPECT_EQ(Log::getPendingText().find("hunter2"), std::string::npos);
    }
}

// Before the settings' types are known (at every start) no saved value can
// be told from a password, whatever its id: the log shows none of them.
TEST_F(SettingsFileTest, SavedValuesAreMaskedWhileTheTypesAreUnknown) {
    writeSettings("[talvo]\npw=\"hunter2\"\nnote=\"a\\x0a[2026-01-01 00:00:00.000000] forged\"\n");
    auto options = build({});
    EXPECT_EQ(options->componentSettings["talvo"]["pw"], "hunter2");
    const std::string log = Log::getPendingText();
    EXPECT_NE(log.find("read options.ini: 'pw' = '***'\n"), std::string::npos) << log;
    EXPECT_NE(log.find("read options.ini: 'note' = '***'\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("hunter2"), std::string::npos);
    EXPECT_EQ(log.find("forged"), std::string::npos);

    // With types known a value reads as it is, control characters escaped.
    std::istringstream in("[talvo]\npw=\"hunter2\"\nnote=\"a\\x0a[2026] forged\"\n");
    ComponentSettings settings;
    logScope.emplace();
    readComponentSettingsStream(in, settings,
                                [](const std::string& product, const std::string& id) { return product == "talvo" && id == "pw"; });
    EXPECT_NE(Log::getPendingText().find("read options.ini: 'pw' = '***'\n"), std::string::npos);
    EXPECT_NE(Log::getPendingText().find("read options.ini: 'note' = 'a\\n[2026] forged'\n"), std::string::npos);
}

// The settings file is read as the rc file is: a link or a FIFO in its place
// is skipped with the warning.
TEST_F(SettingsFileTest, PlantedLinksAndFifosAreNeverRead) {
    const std::string path = home() + "/.wendrix/options.ini";
    writeSettings("");
    ASSERT_EQ(unlink(path.c_str()), 0);
    ASSERT_EQ(symlink("/etc/passwd", path.c_str()), 0);
    {
        wxtest::StderrCapture err;
        auto options = build({});
        EXPECT_TRUE(options->componentSettings.empty());
        EXPECT_TRUE(options->componentSettingsProblem.empty());
        EXPECT_NE(err.text().find("WARNING: " + path + " is not used: it is a symbolic link"), std::string::npos)
            << err.text();
        EXPECT_EQ(err.text().find("root:"), std::string::npos);
    }
    ASSERT_EQ(unlink(path.c_str()), 0);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    wxtest::StderrCapture err;
    EXPECT_TRUE(build({})->componentSettings.empty());
    EXPECT_NE(err.text().find("WARNING: " + path + " is not used: it is not a regular file"), std::string::npos);
}

} // namespace
