// The built program under the translated locales: the help pages wrapped to
// the terminal in each language (through a pipe and on a pseudo-terminal),
// and in a real terminal (tmux) download progress redrawn in
// place without debris where the locale allows in-place output (Russian,
// Polish, Brazilian Portuguese, German, Spanish), and progress as one plain line per state
// where it does not (Japanese, Simplified and Traditional Chinese, Korean).

#include <gtest/gtest.h>

#include <boost/regex.hpp>

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

#include <signal.h>
#include <unistd.h>

#include "core/lock.h"
#include "messages/messages.h"
#include "support/installer_runs.h"
#include "support/nginx.h"
#include "support/private_host.h"
#include "support/pseudo_terminal.h"
#include "support/sample_source.h"
#include "support/test_support.h"
#include "support/text_width.h"
#include "support/tmux_session.h"

namespace {

const char* const kLocaleVariables[] = {"LC_ALL",      "LC_CTYPE",    "LC_COLLATE", "LC_MESSAGES",
                                        "LC_MONETARY", "LC_NUMERIC",  "LC_TIME",    "LANGUAGE"};

// A terminal wide enough for the download lines, with the locale of the
// build tree.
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

const char* const kLegacyHelpSections[] = {
    "usage_header",   "usage_install",  "usage_remove",  "usage_upgrade",    "usage_selectors", "usage_list",
    "usage_feedback", "usage_download", "usage_proxy",   "usage_override",   "usage_no_warn",   "usage_automation",
    "usage_web",      "usage_console",  "usage_obsolete", "usage_logging",   "usage_help",      "usage_end"};

const char* const kGroupHeaders[] = {"usage_hdr_command_opts", "usage_hdr_download_opts", "usage_hdr_proxy_opts",
                                     "usage_hdr_env_opts",     "usage_hdr_patch_opts",    "usage_hdr_skip_opts",
                                     "usage_hdr_general_opts"};

// A run of the built program under a locale: through a pipe (no terminal,
// so 80 columns) when `columns` is 0, else on a pseudo-terminal of that many
// columns. The exit status, a line feed and what it printed.
std::string helpRun(const std::string& locale, const std::vector<std::string>& args, int columns) {
    const std::vector<std::string> env = {"LC_ALL=" + locale, "LANG=" + locale,
                                          std::string("LOCPATH=") + WX_TEST_LOCALE_DIR};
    if (columns == 0) {
        const wxtest::RunResult run = wxtest::runWendrix(args, env);
        return std::to_string(run.status) + "\n" + run.out;
    }
    std::vector<std::string> argv = {WX_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    const wxtest::ProgramImage program(argv, env);
    int status = -1;
    const std::string shown = wxtest::onPseudoTerminal(columns, [&program] { program.exec(); }, &status);
    return std::to_string(status) + "\n" + shown;
}

// A help text without what wrapping may change: blanks, line feeds, and
// the backslash that a wrapped example command gains at the end of each of
// its lines. Text in Chinese, Japanese or Korean may break between any two
// characters, not only at blanks.
std::string withoutBreaks(const std::string& text) {
    std::string kept;
    for (char c : text)
        if (c != ' ' && c != '\n' && c != '\t' && c != '\\') kept += c;
    return kept;
}

// Where two texts part, shown with what follows in each; empty when equal.
std::string firstDifference(const std::string& ours, const std::string& theirs) {
    const auto parting = std::mismatch(ours.begin(), ours.end(), theirs.begin(), theirs.end());
    if (parting.first == ours.end() && parting.second == theirs.end()) return "";
    const size_t at = static_cast<size_t>(parting.first - ours.begin());
    return "at byte " + std::to_string(at) + ": \"" + ours.substr(at, 60) + "\" instead of \"" + theirs.substr(at, 60) + "\"";
}

struct HelpPage {
    const char* name;
    std::vector<std::string> args;
};

void PrintTo(const HelpPage& page, std::ostream* out) { *out << page.name; }

class TranslatedHelp : public testing::TestWithParam<std::tuple<std::string, HelpPage>> {
protected:
    void SetUp() override {
        if (!compiled(locale()))
            GTEST_SKIP() << "SKIPPED LOUDLY: the locale " << locale() << " was not compiled into " << WX_TEST_LOCALE_DIR
                         << " (is the package locales installed?)";
    }
    std::string locale() const { return std::get<0>(GetParam()); }
    const HelpPage& page() const { return std::get<1>(GetParam()); }
    const MessageMap& texts() const { return catalogue(locale()); }

    // The page as printed, its status checked and taken off.
    std::string printed(int columns) {
        const std::string run = helpRun(locale(), page().args, columns);
        EXPECT_EQ(run.substr(0, 2), "0\n") << run;
        return run.substr(std::min(run.size(), run.find('\n') + 1));
    }

    // The page's text as the catalogue holds it, before any wrapping: the
    // legacy help is its sections, the other pages are the program's own
    // run on a terminal wide enough that no line wraps.
    std::string unwrapped() {
        if (page().args.front() != "--help") return printed(400);
        std::string sections;
        for (const char* key : kLegacyHelpSections) sections += texts().at(key);
        return sections;
    }
};

// Every help page of every translated locale, through a pipe and on a
// narrower terminal: no line wider than the terminal (wide characters
// counting two), all of the locale's text in its order and nothing else,
// and the locale's own titles and headers as lines of their own.
TEST_P(TranslatedHelp, FitsTheTerminalInTheLocalesWords) {
    const std::string text = withoutBreaks(unwrapped());
    for (int columns : {0, 60}) {
        const std::string out = printed(columns);
        const int width = columns == 0 ? 80 : columns;
        const std::string where = locale() + " " + page().name + " at " + std::to_string(width) + " columns";
        for (const std::string& line : wxtest::linesOf(out))
            EXPECT_LE(wxtest::displayWidth(line), width) << where << ": " << line;
        EXPECT_EQ(firstDifference(withoutBreaks(out), text), "") << where << "\n" << out;

        const std::vector<std::string> lines = wxtest::linesOf(out);
        auto hasLine = [&lines](const std::string& line) {
            return std::find(lines.begin(), lines.end(), line) != lines.end();
        };
        if (page().args.front() == "--help") {
            for (const char* key : kLegacyHelpSections) {
                const std::string title = wxtest::linesOf(texts().at(key)).front();
                if (wxtest::displayWidth(title) <= width && key != std::string("usage_end")) {
                    EXPECT_TRUE(hasLine(title)) << where << ": " << key << " " << title;
                }
            }
        } else if (page().args.size() > 1) {
            // A header wider than the table (the terminal less one column) wraps.
            for (const char* key : kGroupHeaders) {
                const std::string header = texts().at(key) + ":";
                if (wxtest::displayWidth(header) < width) {
                    EXPECT_TRUE(hasLine(header)) << where << ": " << key;
                }
            }
        } else {
            EXPECT_TRUE(hasLine(wxtest::linesOf(texts().at("usage_commands")).front())) << where;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Locales, TranslatedHelp,
    testing::Combine(testing::Values(std::string("ja_JP.UTF-8"), std::string("nl_NL.UTF-8"), std::string("ru_RU.UTF-8"),
                                     std::string("zh_CN.UTF-8"), std::string("zh_TW.UTF-8"), std::string("pl_PL.UTF-8"),
                                     std::string("pt_BR.UTF-8"), std::string("ko_KR.UTF-8"), std::string("de_DE.UTF-8"),
                                     std::string("es_ES.UTF-8"), std::string("fr_FR.UTF-8"), std::string("it_IT.UTF-8")),
                     testing::Values(HelpPage{"legacy", {"--help"}}, HelpPage{"commands", {"help"}},
                                     HelpPage{"install", {"help", "install", "-v2"}})),
    [](const testing::TestParamInfo<std::tuple<std::string, HelpPage>>& info) {
        return std::get<0>(info.param).substr(0, 5) + "_" + std::get<1>(info.param).name;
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
