// The built program on a terminal under the Dutch, Russian and Simplified
// Chinese locales: the option help as the catalogues write it, Russian
// download progress redrawn in place without debris, and Simplified Chinese
// progress as one plain line per state.

#include <gtest/gtest.h>

#include <boost/regex.hpp>

#include <map>
#include <memory>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include "messages/messages.h"
#include "support/nginx.h"
#include "support/private_host.h"
#include "support/pseudo_terminal.h"
#include "support/sample_source.h"
#include "support/test_support.h"
#include "support/text_width.h"

namespace {

const char* const kLocaleVariables[] = {"LC_ALL",      "LC_CTYPE",    "LC_COLLATE", "LC_MESSAGES",
                                        "LC_MONETARY", "LC_NUMERIC",  "LC_TIME",    "LANGUAGE"};

const MessageMap& catalogue(const std::string& locale) {
    static std::map<std::string, std::unique_ptr<Messages::messages_rep>> built;
    auto& rep = built[locale];
    if (!rep) rep.reset(new Messages::messages_rep(locale));
    return rep->getTexts();
}

// Runs the program on a pseudo-terminal of 200 columns under the locale (as
// compiled into the build tree), standard output and error both on it unless
// `quiet` sends standard output away: the exit status, a line feed and what
// the terminal received, carriage returns dropped.
std::string onTerminal(const std::string& locale, std::vector<std::string> args, bool quiet = false) {
    args.insert(args.begin(), WX_BINARY);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int status = -1;
    const std::string seen = wxtest::onPseudoTerminal(200, [&] {
        for (const char* name : kLocaleVariables) unsetenv(name);
        setenv("LANG", locale.c_str(), 1);
        setenv("LOCPATH", WX_TEST_LOCALE_DIR, 1);
        setenv("TERM", "xterm", 1);
        if (quiet) {
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, STDOUT_FILENO);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }, &status);
    return std::to_string(status) + "\n" + seen;
}

bool compiled(const std::string& locale) {
    return wxtest::exists(std::string(WX_TEST_LOCALE_DIR) + "/" + locale.substr(0, locale.find('.')) + ".utf8/LC_CTYPE");
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

const char* const kHelpSections[] = {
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
// the locale's layout allows (Simplified Chinese keeps the English 82
// columns; the Dutch lines run to 111, and Russian descriptions may stand
// on one long line that the terminal wraps).
TEST_P(TranslatedHelp, ShowsTheSectionsOfTheCatalogue) {
    const HelpRow& row = GetParam();
    if (!compiled(row.locale)) GTEST_SKIP() << "SKIPPED LOUDLY: the locale " << row.locale << " was not compiled into "
                                           << WX_TEST_LOCALE_DIR << " (is the package locales installed?)";
    const std::string shown = onTerminal(row.locale, {"--help"});
    ASSERT_EQ(shown.substr(0, 2), "0\n") << shown;
    const std::string screen = shown.substr(2);
    const MessageMap& texts = catalogue(row.locale);
    std::string expected;
    for (const char* key : kHelpSections) expected += texts.at(key);
    EXPECT_EQ(screen.substr(0, expected.size()), expected) << screen;

    MessageMap english;
    fillMessages_en_US_usage(english);
    const boost::regex option(R"(^    (--[a-z-]+))");
    for (const char* key : kHelpSections) {
        const std::string title = linesOf(texts.at(key)).front();
        EXPECT_NE(title, linesOf(english.at(key)).front()) << key;
        for (const std::string& line : linesOf(english.at(key))) {
            boost::smatch m;
            if (boost::regex_search(line, m, option)) {
                EXPECT_TRUE(boost::regex_search(screen, boost::regex("(^|\n|：) *" + m[1].str() + "\\b")))
                    << key << ": " << m[1];
            }
        }
    }
    for (const std::string& line : linesOf(screen)) EXPECT_LE(wxtest::displayWidth(line), row.widest) << line;
}

INSTANTIATE_TEST_SUITE_P(Locales, TranslatedHelp,
                         testing::Values(HelpRow{"zh_CN.UTF-8", 82}, HelpRow{"nl_NL.UTF-8", 111},
                                         HelpRow{"ru_RU.UTF-8", 263}),
                         [](const testing::TestParamInfo<HelpRow>& info) {
                             return std::string(info.param.locale).substr(0, 5);
                         });

// A copy of the sample source whose catalogue is padded with a comment,
// served slowly enough that its download is seen under way.
class TranslatedDownload : public testing::Test {
protected:
    void SetUp() override {
        const std::string path = copy / "products.inf3";
        wxtest::writeFile(path, wxtest::readFile(path) + "<!-- " + std::string(300 * 1024, 'x') + " -->\n");
    }

    // What the terminal received from a run of list-all under the locale.
    std::string listAll(const std::string& locale) {
        const std::string shown = wxtest::inPrivateHost({}, [&] {
            wxtest::NginxOptions slow;
            slow.root = copy.path();
            slow.serverExtra = "limit_rate 400k;";
            wxtest::Nginx server(slow);
            return onTerminal(locale, {"list-all", "--source", server.url() + "/"}, true);
        });
        EXPECT_EQ(shown.substr(0, 2), "0\n") << shown;
        return shown.substr(std::min<size_t>(2, shown.size()));
    }

    wxtest::SampleSourceCopy copy;
};

// What a terminal shows of the output, line by line: a backspace moves one
// column left, every other character overwrites what stood in its column.
std::vector<std::string> screenOf(const std::string& raw) {
    std::vector<std::vector<std::string>> screen(1);  // each cell one character's bytes
    size_t column = 0;
    for (size_t at = 0; at < raw.size();) {
        size_t end = at + 1;
        while (end < raw.size() && (static_cast<unsigned char>(raw[end]) & 0xC0) == 0x80) ++end;
        const std::string c = raw.substr(at, end - at);
        at = end;
        std::vector<std::string>& line = screen.back();
        if (c == "\n") {
            screen.emplace_back();
            column = 0;
        } else if (c == "\b") {
            if (column > 0) --column;
        } else {
            if (line.size() <= column) line.resize(column + 1, " ");
            line[column++] = c;
        }
    }
    std::vector<std::string> lines;
    for (const auto& cells : screen) {
        std::string line;
        for (const std::string& cell : cells) line += cell;
        lines.push_back(line.erase(line.find_last_not_of(' ') + 1));
    }
    return lines;
}

TEST_F(TranslatedDownload, RussianProgressIsRedrawnInPlaceWithoutDebris) {
    const std::string locale = "ru_RU.UTF-8";
    if (!compiled(locale)) GTEST_SKIP() << "SKIPPED LOUDLY: the locale " << locale << " was not compiled";
    const std::string raw = listAll(locale);
    const MessageMap& texts = catalogue(locale);
    const std::string prefix = texts.at("download_file");

    // Each run of backspaces goes back over what was written since the line
    // began or since the run before: as many backspaces as columns, not bytes.
    size_t redraws = 0;
    std::string written;
    for (size_t at = 0; at < raw.size();) {
        if (raw[at] == '\n') {
            written.clear();
            ++at;
        } else if (raw[at] == '\b') {
            const size_t end = raw.find_first_not_of('\b', at);
            const size_t run = (end == std::string::npos ? raw.size() : end) - at;
            EXPECT_EQ(run, static_cast<size_t>(wxtest::displayWidth(written))) << "after " << written;
            if (written.compare(0, prefix.size(), prefix) == 0) ++redraws;
            written.clear();
            at += run;
        } else {
            written += raw[at++];
        }
    }
    EXPECT_GE(redraws, 2u) << raw;

    // On the screen, each download line ends in its final state and nothing
    // of a longer earlier state is left behind it.
    const boost::regex finalLine("(?:\\(\\d+ из \\d+\\) )?(\\S+): (?:100% " + texts.at("download_done") + "|" +
                                 texts.at("download_completed") + ")");
    size_t downloads = 0;
    for (const std::string& text : screenOf(raw)) {
        if (text.compare(0, prefix.size(), prefix) != 0) continue;
        ++downloads;
        EXPECT_TRUE(boost::regex_match(text.substr(prefix.size()), finalLine)) << "debris in: " << text;
    }
    EXPECT_GE(downloads, 1u) << raw;
}

TEST_F(TranslatedDownload, SimplifiedChineseProgressIsOneLinePerState) {
    const std::string locale = "zh_CN.UTF-8";
    if (!compiled(locale)) GTEST_SKIP() << "SKIPPED LOUDLY: the locale " << locale << " was not compiled";
    const std::string raw = listAll(locale);
    EXPECT_EQ(raw.find('\b'), std::string::npos) << raw;
    const MessageMap& texts = catalogue(locale);
    const std::string& prefix = texts.at("download_file");
    const std::string final = "100% " + texts.at("download_done");
    const boost::regex progressLine("(?:（\\d+/\\d+）)?(\\S+?): (\\d+%|" + final + "|" + texts.at("download_completed") + ")");
    std::map<std::string, std::vector<std::string>> states;  // file -> its states in order
    for (const std::string& line : linesOf(raw)) {
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        boost::smatch m;
        const std::string rest = line.substr(prefix.size());
        ASSERT_TRUE(boost::regex_match(rest, m, progressLine)) << "not a progress line: " << line;
        states[m[1]].push_back(m[2]);
    }
    ASSERT_EQ(states.count("products.inf3"), 1u) << raw;
    const std::vector<std::string>& padded = states["products.inf3"];
    ASSERT_EQ(padded.size(), 2u) << raw;
    EXPECT_TRUE(boost::regex_match(padded[0], boost::regex("\\d+%"))) << raw;
    EXPECT_EQ(padded[1], final) << raw;
    for (const auto& file : states) {
        EXPECT_LE(file.second.size(), 2u) << file.first;
        EXPECT_TRUE(file.second.back() == final || file.second.back() == texts.at("download_completed")) << file.first;
    }
}

} // namespace
