// The built program under LANG=ja_JP.UTF-8 in a real terminal (tmux): the
// help as the Japanese catalogue writes it, and download progress as plain
// lines, since the console draws nothing in place under this locale.

#include <gtest/gtest.h>

#include <boost/regex.hpp>

#include <map>
#include <signal.h>

#include "core/lock.h"
#include "messages/messages.h"
#include "support/installer_runs.h"
#include "support/nginx.h"
#include "support/private_host.h"
#include "support/sample_source.h"
#include "support/test_support.h"
#include "support/text_width.h"
#include "support/tmux_session.h"

namespace {

const char* const kLocaleVariables[] = {"LC_ALL", "LC_CTYPE", "LC_COLLATE", "LC_MESSAGES", "LC_MONETARY",
                                        "LC_NUMERIC", "LC_TIME", "LANGUAGE"};

// A terminal wide enough that nothing wraps, with the Japanese locale of the
// build tree.
wxtest::TerminalOptions japaneseTerminal() {
    wxtest::TerminalOptions options;
    options.columns = 200;
    options.rows = 50;
    options.env = {"LANG=ja_JP.UTF-8", std::string("LOCPATH=") + WX_TEST_LOCALE_DIR};
    options.unset.assign(std::begin(kLocaleVariables), std::end(kLocaleVariables));
    return options;
}

// The Japanese catalogue as the program builds it.
const MessageMap& japanese() {
    static const Messages::messages_rep rep("ja_JP.UTF-8");
    return rep.getTexts();
}

// The text with the blanks at the ends of its lines removed, as the screen shows it.
std::string asShown(const std::string& text) {
    return boost::regex_replace(text, boost::regex(" +(?=\n)"), "");
}

// The terminal helper itself: text and keys reach the program, its status
// comes back, and the screen holds what it wrote.
TEST(TmuxSession, TypesKeysAndReportsTheExitStatus) {
    const struct {
        const char* script;
        std::vector<std::string> keys;  // the first is typed, the others pressed
        int status;
        const char* screen;             // nullptr: not compared
    } table[] = {
        {"read answer; echo \"got [$answer]\" >&2; exit 3", {"a b", "Enter"}, 3, "a b\ngot [a b]\n"},
        {"read answer; kill -TERM $$", {"x", "Enter"}, 128 + SIGTERM, "x\n"},
        {"echo waiting; sleep 60", {"", "C-c"}, 128 + SIGINT, nullptr},
    };
    for (const auto& row : table) {
        wxtest::TmuxSession session({"sh", "-c", row.script}, {40, 10, {}, {}});
        EXPECT_EQ(session.exitStatus(), -1) << row.script;
        if (!row.keys[0].empty()) session.type(row.keys[0]);
        ASSERT_TRUE(session.waitFor(row.keys[0])) << row.script << "\n" << session.screen();
        for (size_t i = 1; i < row.keys.size(); ++i) session.press(row.keys[i]);
        ASSERT_TRUE(session.waitForExit()) << row.script << "\n" << session.screen();
        EXPECT_EQ(session.exitStatus(), row.status) << row.script;
        if (row.screen != nullptr) {
            EXPECT_EQ(session.screen(), row.screen) << row.script;
        }
    }
}

class JapaneseTerminal : public testing::Test {
protected:
    void SetUp() override {
        if (!wxtest::exists(std::string(WX_TEST_LOCALE_DIR) + "/ja_JP.utf8/LC_CTYPE"))
            GTEST_SKIP() << "SKIPPED LOUDLY: the locale ja_JP.UTF-8 was not compiled into " << WX_TEST_LOCALE_DIR
                         << " (is the package locales installed?)";
    }
};

TEST_F(JapaneseTerminal, HelpShowsTheJapaneseSectionsWithTheirOptions) {
    wxtest::TmuxSession session({WX_BINARY, "--help"}, japaneseTerminal());
    ASSERT_TRUE(session.waitForExit()) << session.screen();
    EXPECT_EQ(session.exitStatus(), 0) << session.screen();
    const std::string screen = session.screen();

    const char* const sections[] = {"usage_header",   "usage_install",  "usage_remove",    "usage_upgrade",
                                    "usage_selectors", "usage_list",    "usage_feedback",  "usage_download",
                                    "usage_proxy",    "usage_override", "usage_no_warn",   "usage_automation",
                                    "usage_web",      "usage_console",  "usage_obsolete",  "usage_logging",
                                    "usage_help",     "usage_end"};
    std::string expected;
    for (const char* key : sections) expected += japanese().at(key);
    EXPECT_EQ(screen.substr(0, asShown(expected).size()), asShown(expected)) << screen;

    // The titles are Japanese, the options those of the English help.
    MessageMap english;
    fillMessages_en_US_usage(english);
    const boost::regex option(R"(^    (--[a-z-]+))");
    for (const char* key : sections) {
        const std::string title = wxtest::linesOf(japanese().at(key)).front();
        if (std::string(key) != "usage_header" && std::string(key) != "usage_end") {
            EXPECT_TRUE(wxtest::contains(screen, "\n" + title + "\n")) << key << ": " << title;
            EXPECT_FALSE(wxtest::contains(screen, wxtest::linesOf(english.at(key)).front())) << key;
        }
        for (const std::string& line : wxtest::linesOf(english.at(key))) {
            boost::smatch m;
            if (boost::regex_search(line, m, option)) {
                EXPECT_TRUE(wxtest::contains(screen, "\n    " + m[1].str())) << key << ": " << m[1];
            }
        }
    }
    for (const std::string& line : wxtest::linesOf(screen)) EXPECT_LE(wxtest::displayWidth(line), 82) << line;
}

// Stops the status server that a run of the program leaves behind, and
// waits until it has gone.
void stopStatusServer() {
    if (const pid_t server = Lock::test(Lock::SLOT_STATUS_SERVER)) kill(server, SIGTERM);
    wxtest::waitUntil([] { return Lock::test(Lock::SLOT_STATUS_SERVER) == 0; }, 20);
}

// A copy of the sample source whose catalogue is padded with a comment, served
// slowly enough that its download is seen under way.
class JapaneseDownload : public JapaneseTerminal {
protected:
    void SetUp() override {
        JapaneseTerminal::SetUp();
        const std::string path = copy / "products.inf3";
        wxtest::writeFile(path, wxtest::readFile(path) + "<!-- " + std::string(300 * 1024, 'x') + " -->\n");
    }
    wxtest::SampleSourceCopy copy;
};

TEST_F(JapaneseDownload, ProgressIsOneLinePerState) {
    const std::string shown = wxtest::inPrivateHost({}, [this] {
        wxtest::NginxOptions slow;
        slow.root = copy.path();
        slow.serverExtra = "limit_rate 400k;";
        wxtest::Nginx server(slow);
        wxtest::TmuxSession session({WX_BINARY, "list-all", "--source", server.url() + "/"}, japaneseTerminal());
        const bool ended = session.waitForExit();
        stopStatusServer();
        if (!ended) return std::string("still running:\n") + session.screen();
        return std::to_string(session.exitStatus()) + "\n" + session.screen();
    });
    ASSERT_EQ(shown.substr(0, 2), "0\n") << shown;

    const std::string& prefix = japanese().at("download_file");
    const std::string final = "100% " + japanese().at("download_done");
    const boost::regex progressLine("(?:（\\d+ / \\d+）)?(\\S+): (\\d+%|" + final + "|" +
                                    japanese().at("download_completed") + ")");
    std::map<std::string, std::vector<std::string>> states;  // file -> its states in order
    for (const std::string& line : wxtest::linesOf(shown.substr(2))) {
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        boost::smatch m;
        const std::string rest = line.substr(prefix.size());
        ASSERT_TRUE(boost::regex_match(rest, m, progressLine)) << "debris in: " << line << "\n" << shown;
        states[m[1]].push_back(m[2]);
    }
    ASSERT_EQ(states.count("products.inf3"), 1u) << shown;
    // The padded catalogue: once under way, once done; no state twice.
    const std::vector<std::string>& catalogue = states["products.inf3"];
    ASSERT_EQ(catalogue.size(), 2u) << shown;
    EXPECT_TRUE(boost::regex_match(catalogue[0], boost::regex("\\d+%"))) << shown;
    EXPECT_NE(catalogue[0], "100%") << shown;
    EXPECT_EQ(catalogue[1], final) << shown;
    for (const auto& file : states) {
        EXPECT_LE(file.second.size(), 2u) << file.first << "\n" << shown;
        EXPECT_EQ(file.second.back(), final) << file.first << "\n" << shown;
    }
}

} // namespace
