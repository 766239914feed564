// The built program in a real terminal (tmux) under the translated locales:
// the option help as each catalogue writes it, download progress redrawn in
// place without debris where the locale allows in-place output (Russian,
// Polish, Brazilian Portuguese, German, Spanish), and progress as one plain line per state
// where it does not (Japanese, Simplified and Traditional Chinese, Korean).

#include <gtest/gtest.h>

#include <boost/regex.hpp>

#include <map>
#include <memory>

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

const char* const kLocaleVariables[] = {"LC_ALL",      "LC_CTYPE",    "LC_COLLATE", "LC_MESSAGES",
                                        "LC_MONETARY", "LC_NUMERIC",  "LC_TIME",    "LANGUAGE"};

// A terminal wide enough that only the longest help lines wrap, with the
// locale of the build tree.
wxtest::TerminalOptions terminal(const std::string& locale) {
    wxtest::TerminalOptions options;
    options.columns = 200;
    options.rows = 50;
    options.env = {"LANG=" + locale, std::string("LOCPATH=") + WX_TEST_LOCALE_DIR};
    options.unset.assign(std::begin(kLocaleVariables), std::end(kLocaleVariables));
    return options;
}

const MessageMap& catalogue(const std::string& locale) {
    static std::map<std::string, std::unique_ptr<Messages::messages_rep>> built;
    auto& rep = built[locale];
    if (!rep) rep.reset(new Messages::messages_rep(locale));
    return rep->getTexts();
}

bool compiled(const std::string& locale) {
    return wxtest::exists(std::string(WX_TEST_LOCALE_DIR) + "/" + locale.substr(0, locale.find('.')) + ".utf8/LC_CTYPE");
}

// A locale and the name of its rows.
std::string localeName(const testing::TestParamInfo<const char*>& info) { return std::string(info.param).substr(0, 5); }

// The text as the screen shows it: tabs stand for blanks up to the next
// stop of eight columns, and the blanks at the ends of lines are not seen.
std::string asShown(const std::string& text) {
    std::string shown;
    std::string line;
    for (char c : text) {
        if (c == '\t') {
            line.append(8 - wxtest::displayWidth(line) % 8, ' ');
        } else if (c == '\n') {
            shown += line.erase(line.find_last_not_of(' ') + 1) + "\n";
            line.clear();
        } else {
            line += c;
        }
    }
    return shown + line;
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

TEST(TerminalText, AsShownExpandsTabsAndDropsTrailingBlanks) {
    const struct {
        const char* text;
        const char* shown;
    } table[] = {
        {"a\tb", "a       b"},
        {"12345678\tx", "12345678        x"},
        {"\t--option\t\tx \n", "        --option                x\n"},
        {"語\tb", "語      b"},
        {"a  \n\n b \n", "a\n\n b\n"},
    };
    for (const auto& row : table) EXPECT_EQ(asShown(row.text), row.shown) << row.text;
}

const char* const kHelpScreenKeys[] = {
    "usage_header",   "usage_install",  "usage_remove",  "usage_upgrade",    "usage_selectors", "usage_list",
    "usage_feedback", "usage_download", "usage_proxy",   "usage_override",   "usage_no_warn",   "usage_automation",
    "usage_web",      "usage_console",  "usage_obsolete", "usage_logging",   "usage_help",      "usage_end"};

struct HelpRow {
    const char* locale;
    int widest;  // the widest line that the locale's help may have
};

void PrintTo(const HelpRow& row, std::ostream* out) { *out << row.locale; }

class TranslatedHelp : public testing::TestWithParam<HelpRow> {};

// The help is the sections of the locale's catalogue, one after the other:
// translated titles, the options of the English help, lines no wider than
// the locale's layout allows (Japanese, Simplified and Traditional Chinese
// and Korean keep the English 82 columns, wide characters counting two; the
// Dutch lines run to 111, the Polish to 103, the Brazilian Portuguese to
// 110, the German to 132, the Spanish to 115, the French to 122, the
// Italian to 106, and Russian descriptions may stand on one long line that
// the terminal wraps).
TEST_P(TranslatedHelp, ShowsTheSectionsOfTheCatalogue) {
    const HelpRow& row = GetParam();
    if (!compiled(row.locale)) GTEST_SKIP() << "SKIPPED LOUDLY: the locale " << row.locale << " was not compiled into "
                                           << WX_TEST_LOCALE_DIR << " (is the package locales installed?)";
    wxtest::TmuxSession session({WX_BINARY, "--help"}, terminal(row.locale));
    ASSERT_TRUE(session.waitForExit()) << session.screen();
    EXPECT_EQ(session.exitStatus(), 0) << session.screen();
    const std::string screen = session.screen();
    const MessageMap& texts = catalogue(row.locale);
    std::string expected;
    for (const char* key : kHelpScreenKeys) expected += texts.at(key);
    expected = asShown(expected);
    EXPECT_EQ(screen.substr(0, expected.size()), expected) << screen;

    MessageMap english;
    fillMessages_en_US_usage(english);
    const boost::regex option(R"(^    (--[a-z-]+))");
    for (const char* key : kHelpScreenKeys) {
        const std::string title = wxtest::linesOf(texts.at(key)).front();
        const std::string englishTitle = wxtest::linesOf(english.at(key)).front();
        EXPECT_NE(title, englishTitle) << key;
        EXPECT_FALSE(wxtest::contains(screen, asShown(englishTitle) + "\n")) << key << ": " << englishTitle;
        for (const std::string& line : wxtest::linesOf(english.at(key))) {
            boost::smatch m;
            if (boost::regex_search(line, m, option)) {
                EXPECT_TRUE(boost::regex_search(screen, boost::regex("(^|\n|：) *" + m[1].str() + "\\b")))
                    << key << ": " << m[1];
            }
        }
    }
    for (const std::string& line : wxtest::linesOf(screen)) EXPECT_LE(wxtest::displayWidth(line), row.widest) << line;
}

INSTANTIATE_TEST_SUITE_P(Locales, TranslatedHelp,
                         testing::Values(HelpRow{"ja_JP.UTF-8", 82}, HelpRow{"zh_CN.UTF-8", 82},
                                         HelpRow{"nl_NL.UTF-8", 111}, HelpRow{"ru_RU.UTF-8", 263},
                                         HelpRow{"zh_TW.UTF-8", 82}, HelpRow{"pl_PL.UTF-8", 103},
                                         HelpRow{"pt_BR.UTF-8", 110}, HelpRow{"ko_KR.UTF-8", 82},
                                         HelpRow{"de_DE.UTF-8", 132}, HelpRow{"es_ES.UTF-8", 115},
                                         HelpRow{"fr_FR.UTF-8", 122}, HelpRow{"it_IT.UTF-8", 106}),
                         [](const testing::TestParamInfo<HelpRow>& info) {
                             return std::string(info.param.locale).substr(0, 5);
                         });

// Stops the status server that a run of the program leaves behind, and
// waits until it has gone.
void stopStatusServer() {
    if (const pid_t server = Lock::test(Lock::SLOT_STATUS_SERVER)) kill(server, SIGTERM);
    wxtest::waitUntil([] { return Lock::test(Lock::SLOT_STATUS_SERVER) == 0; }, 20);
}

// The text as a regular expression that matches it literally.
std::string literally(const std::string& text) {
    return boost::regex_replace(text, boost::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\\$&)");
}

// A run of list-all under a locale in a terminal, with the download line of
// the padded catalogue as the screen showed it while under way.
struct DownloadRun {
    std::string underWay;  // empty when no state under way was seen
    std::string screen;
};

// A copy of the sample source whose catalogue is padded with a comment,
// served slowly enough that its download is seen under way.
class TranslatedDownload : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (!compiled(GetParam())) GTEST_SKIP() << "SKIPPED LOUDLY: the locale " << GetParam() << " was not compiled";
        const std::string path = copy / "products.inf3";
        wxtest::writeFile(path, wxtest::readFile(path) + "<!-- " + std::string(300 * 1024, 'x') + " -->\n");
    }

    const MessageMap& texts() const { return catalogue(GetParam()); }
    const std::string& prefix() const { return texts().at("download_file"); }
    std::string finalState() const { return "100% " + texts().at("download_done"); }

    // "<counter>?<file>: <state>" after the prefix, the counter ("(2 of 5) ")
    // with any numbers; the file and the state are the groups.
    boost::regex progressLine(const std::string& states) const {
        const std::string counter =
            boost::regex_replace(literally(texts().at("download_total_progress")), boost::regex("%s"), "\\\\d+");
        return boost::regex(literally(prefix()) + "(?:" + counter + ")?(\\S+?): (" + states + ")");
    }

    // Runs list-all under the locale: the screen at the end, and a line of
    // the padded catalogue under way if the screen showed one.
    DownloadRun listAll() {
        const boost::regex underWay(progressLine("\\d+%").str() + "$");
        const std::string shown = wxtest::inPrivateHost({}, [&] {
            wxtest::NginxOptions slow;
            slow.root = copy.path();
            slow.serverExtra = "limit_rate 200k;";
            wxtest::Nginx server(slow);
            wxtest::TmuxSession session({WX_BINARY, "list-all", "--source", server.url() + "/"}, terminal(GetParam()));
            std::string seen;
            wxtest::waitUntil(
                [&] {
                    for (const std::string& line : wxtest::linesOf(session.screen())) {
                        boost::smatch m;
                        if (boost::regex_match(line, m, underWay) && m[1] == "products.inf3") seen = line;
                    }
                    return !seen.empty() || session.exitStatus() >= 0;
                },
                60);
            const bool ended = session.waitForExit();
            stopStatusServer();
            if (!ended) return std::string("still running\n\n") + session.screen();
            return std::to_string(session.exitStatus()) + "\n" + seen + "\n" + session.screen();
        });
        const size_t status = shown.find('\n'), seen = shown.find('\n', status + 1);
        EXPECT_EQ(shown.substr(0, status), "0") << shown;
        if (seen == std::string::npos) return {"", shown};
        return {shown.substr(status + 1, seen - status - 1), shown.substr(seen + 1)};
    }

    wxtest::SampleSourceCopy copy;
};

class RedrawnDownload : public TranslatedDownload {};

// The padded catalogue's line is seen under way; in the end every download
// line holds its final state and nothing of a longer earlier state, and the
// catalogue has one line: its states were drawn over each other.
TEST_P(RedrawnDownload, ProgressIsRedrawnInPlaceWithoutDebris) {
    const DownloadRun run = listAll();
    EXPECT_FALSE(run.underWay.empty()) << run.screen;
    const boost::regex finalLine =
        progressLine(literally(finalState()) + "|" + literally(texts().at("download_completed")));
    std::map<std::string, int> lines;  // file -> its lines on the screen
    for (const std::string& line : wxtest::linesOf(run.screen)) {
        if (line.compare(0, prefix().size(), prefix()) != 0) continue;
        boost::smatch m;
        EXPECT_TRUE(boost::regex_match(line, m, finalLine)) << "debris in: " << line << "\n" << run.screen;
        ++lines[m[1]];
    }
    EXPECT_EQ(lines["products.inf3"], 1) << run.screen;
}

INSTANTIATE_TEST_SUITE_P(Locales, RedrawnDownload,
                         testing::Values("ru_RU.UTF-8", "pl_PL.UTF-8", "pt_BR.UTF-8", "de_DE.UTF-8", "es_ES.UTF-8",
                                         "fr_FR.UTF-8", "it_IT.UTF-8"),
                         localeName);

class PlainDownload : public TranslatedDownload {};

// Every state is a line of its own: the padded catalogue once under way and
// once done, no file's state twice.
TEST_P(PlainDownload, ProgressIsOneLinePerState) {
    const DownloadRun run = listAll();
    const std::string done = finalState();
    const boost::regex stateLine = progressLine("\\d+%|" + literally(done) + "|" +
                                                literally(texts().at("download_completed")));
    std::map<std::string, std::vector<std::string>> states;  // file -> its states in order
    for (const std::string& line : wxtest::linesOf(run.screen)) {
        if (line.compare(0, prefix().size(), prefix()) != 0) continue;
        boost::smatch m;
        ASSERT_TRUE(boost::regex_match(line, m, stateLine)) << "debris in: " << line << "\n" << run.screen;
        states[m[1]].push_back(m[2]);
    }
    const std::vector<std::string>& padded = states["products.inf3"];
    ASSERT_EQ(padded.size(), 2u) << run.screen;
    EXPECT_TRUE(boost::regex_match(padded[0], boost::regex("\\d+%"))) << run.screen;
    EXPECT_NE(padded[0], "100%") << run.screen;
    EXPECT_EQ(padded[1], done) << run.screen;
    for (const auto& file : states) {
        EXPECT_LE(file.second.size(), 2u) << file.first << "\n" << run.screen;
        EXPECT_TRUE(file.second.back() == done || file.second.back() == texts().at("download_completed"))
            << file.first << "\n" << run.screen;
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, PlainDownload,
                         testing::Values("ja_JP.UTF-8", "zh_CN.UTF-8", "zh_TW.UTF-8", "ko_KR.UTF-8"), localeName);

} // namespace
