/*
 * Checks the help of the commands, from the option groups chosen by command and verbosity, through
 * the printed and wrapped text, to the JSON completion list. Tests either ask
 * Options::commandUsage() directly for its tables or build options from typed arguments and print
 * the help into a string. Expected texts are put together from Messages, so rewording a message
 * seldom matters here, while order, separators and layout are pinned. The name lists at the top
 * serve both the verbosity and the completion cases and have to change together with the option
 * groups.
 */
#include <algorithm>
#include <limits>
#include <map>
#include <sstream>

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include "config/command_help.h"
#include "config/command_values.h"
#include "config/config_fixture.h"
#include "support/error_text.h"
#include "support/text_width.h"

namespace {

using wxconfig::ConfigTest;
using wxconfig::text;

using Strings = std::vector<std::string>;

// The left operand is taken by value and extended, so the shared lists stay as they are and sums
// can be chained. Operand order matters: the result is compared with the option names in sequence.
Strings operator+(Strings a, const Strings& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The option groups as the help shows them.
const Strings kDownloadShort = {"source", "target", "tries"};
// Has to stand below kDownloadShort: these lists are filled at start-up in the order they are
// defined in the file, and a sum placed higher would read a list not yet built.
const Strings kDownloadExtended = kDownloadShort + Strings{"ext-catalog-url"};
const Strings kProxy = {"proxy-host", "proxy-port", "proxy-user", "proxy-password"};
const Strings kEnvironment = {"override-os-name", "override-os-vendor", "override-os-version", "override-os-arch",
                              "override-environment"};
const Strings kPatchShort = {"repatch"};
const Strings kPatchExtended = {"repatch", "skip-patch"};
const Strings kSkipShort = {"skip-components-check"};
const Strings kSkipExtended = kSkipShort + Strings{"skip-gpg-check", "skip-cleanup", "disable-self-upgrade"};
const Strings kGeneralShort = {"help", "xml", "debug", "truncate-log", "separate-logs", "email"};
const Strings kGeneralExtended = kGeneralShort + Strings{"verbose", "completion"};
// The version and help commands use the two basic lists instead of the download, proxy,
// environment and other groups.
const Strings kBasicShort = {"help"};
const Strings kBasicExtended = {"help", "debug", "verbose", "completion", "disable-self-upgrade"};
const Strings kInstallOwn = {"preset", "with", "without", "components", "options", "dry-run"};
const Strings kListOwn = {"presets", "components", "options"};
const Strings kUpdateOwn = {"panel-only", "dry-run"};
const Strings kUpgradeOwn = {"dry-run"};
const Strings kAddRemoveOwn = {"components", "dry-run"};

class CommandHelpTest : public ConfigTest {
protected:
    Strings optionNames(const std::string& word, unsigned verbosity) {
        Options o;
        Strings names;
        // Kept in a named variable because options() returns a reference into the usage; looping
        // over a temporary would leave that reference dangling.
        const CommandUsage usage = o.commandUsage(word, verbosity);
        for (const auto& option : usage.options.options()) names.push_back(option->long_name());
        return names;
    }

    // The help on a terminal of `width` columns; at the default nothing wraps.
    std::string help(const Strings& args, int width = 300) {
        auto o = build(args);
        // Set after building and before printing, so the wrapping follows the test's width and not
        // the one the options came with.
        o->terminalWidth = width;
        std::ostringstream out;
        o->printCommandHelp(out);
        return out.str();
    }
};

// At verbosity 0 a command shows its own options, and update shows "repatch" as well; 1 adds the
// short groups and 2 the extended ones. Two groups come late: install and upgrade show no patch
// options before 2, and list and list-all no skip options before 2.
TEST_F(CommandHelpTest, GroupsByCommandAndVerbosity) {
    struct Case {
        const char* word;
        unsigned verbosity;
        Strings names;
    };
    const Strings commonShort = kDownloadShort + kProxy + kEnvironment;
    const Strings commonExtended = kDownloadExtended + kProxy + kEnvironment;
    // As an example, install at verbosity 1 expects 6 own names, then 3 download, 4 proxy, 5
    // environment, 1 skip and 6 general ones: 25 in exactly this order.
    const Case cases[] = {
        {"version", 0, kBasicShort},
        {"version", 1, kBasicShort},
        {"version", 2, kBasicExtended},
        {"help", 5, kBasicExtended},
        {"list-all", 0, {}},
        {"list-all", 1, commonShort + kGeneralShort},
        {"list-all", 2, commonExtended + kSkipExtended + kGeneralExtended},
        {"list", 0, kListOwn},
        {"list", 1, kListOwn + commonShort + kGeneralShort},
        {"list", 2, kListOwn + commonExtended + kSkipExtended + kGeneralExtended},
        {"install", 0, kInstallOwn},
        {"install", 1, kInstallOwn + commonShort + kSkipShort + kGeneralShort},
        {"install", 2, kInstallOwn + commonExtended + kPatchExtended + kSkipExtended + kGeneralExtended},
        {"upgrade", 0, kUpgradeOwn},
        {"upgrade", 1, kUpgradeOwn + commonShort + kSkipShort + kGeneralShort},
        {"upgrade", 99, kUpgradeOwn + commonExtended + kPatchExtended + kSkipExtended + kGeneralExtended},
        {"update", 0, kUpdateOwn + kPatchShort},
        {"update", 1, kUpdateOwn + commonShort + kPatchShort + kSkipShort + kGeneralShort},
        {"update", 2, kUpdateOwn + commonExtended + kPatchExtended + kSkipExtended + kGeneralExtended},
        {"add", 0, kAddRemoveOwn},
        {"add", 1, kAddRemoveOwn + commonShort + kPatchShort + kSkipShort + kGeneralShort},
        {"remove", 2, kAddRemoveOwn + commonExtended + kPatchExtended + kSkipExtended + kGeneralExtended},
        // The parser's table: every group extended; the positional options stay apart.
        {"install", 100, kInstallOwn + commonExtended + kPatchExtended + kSkipExtended + kGeneralExtended},
        {"list-all", 100, commonExtended + kSkipExtended + kGeneralExtended},
    };
    for (const Case& c : cases)
        EXPECT_EQ(optionNames(c.word, c.verbosity), c.names) << c.word << " at verbosity " << c.verbosity;
}

TEST_F(CommandHelpTest, UnknownWord) {
    Options o;
    EXPECT_EQ(wxtest::failureOf([&] { o.commandUsage("bogus", 0); }),
              "2,1,1,2|" + text("err_opt_unknown_command", "bogus") + "\n");
    // Building the options for "help bogus" succeeds; the unknown word is noticed only while
    // printing, so whoever prints the help must be ready for the error.
    auto help = build({"help", "bogus"});
    std::ostringstream out;
    EXPECT_THROW(help->printCommandHelp(out), error);
}

TEST_F(CommandHelpTest, HiddenOptionsOnlyInTheParserTable) {
    Options o;
    // Verbosity 100 is the level at which the hidden options are filled in; at 99 they are still
    // empty, as checked below.
    const CommandUsage parser = o.commandUsage("install", 100);
    EXPECT_EQ(parser.hidden.options().size(), 2u);
    // Boost reports the largest unsigned value when the number of positional arguments is
    // unlimited. So install takes any number of selectors, while version and list-all stop at a
    // single positional argument.
    EXPECT_EQ(parser.positional.max_total_count(), std::numeric_limits<unsigned>::max());
    EXPECT_EQ(o.commandUsage("version", 100).positional.max_total_count(), 1u);
    EXPECT_EQ(o.commandUsage("list-all", 100).positional.max_total_count(), 1u);
    EXPECT_TRUE(o.commandUsage("install", 99).hidden.options().empty());

    // A user can type -v100 and reach the level meant for the parser, so neither the help text nor
    // the completion list may show the hidden options even then. Finding --tries proves that
    // options were printed at all.
    for (const Strings& args : {Strings{"install", "--help", "-v100"}, Strings{"install", "--help", "-v100", "-c"}}) {
        const std::string out = help(args);
        EXPECT_EQ(out.find("--command"), std::string::npos) << out;
        EXPECT_EQ(out.find("--selector"), std::string::npos) << out;
        EXPECT_NE(out.find("--tries"), std::string::npos) << out;
    }
}

TEST_F(CommandHelpTest, HelpTextLayout) {
    const std::string listAll = help({"list-all", "--help"});
    // At verbosity 0 list-all has no options, so no table or heading appears: only the usage line,
    // the description and the hint, with one empty line between them.
    EXPECT_EQ(listAll, Messages::get("usage_cmd_prefix") + "list-all \n\n" + Messages::get("usage_cmd_list_all") +
                           "\n\n" + Messages::get("usage_verbose") + "\n");

    const std::string install = help({"help", "install"});
    const std::string head = Messages::get("usage_cmd_prefix") +
                             "install [SELECTOR ...] [(--preset PRESET [--with COMPONENTS] [--without COMPONENTS] | "
                             "--components COMPONENTS)]\n\n";
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(install.rfind(head, 0), 0u) << install;
    // The 2 stands for the line breaks before and after the hint, so the hint must be the last
    // thing printed.
    EXPECT_EQ(install.substr(install.size() - Messages::get("usage_verbose").size() - 2),
              "\n" + Messages::get("usage_verbose") + "\n");
    const std::string header = "\n" + Messages::get("usage_hdr_command_opts") + ":\n";
    EXPECT_NE(install.find(header), std::string::npos) << install;
    EXPECT_NE(install.find("  --with name ..."), std::string::npos) << install;
    EXPECT_NE(install.find("  --options name=value ..."), std::string::npos) << install;
    EXPECT_NE(install.find("  --preset arg"), std::string::npos) << install;

    // Verbosity 1: no hint; the groups in order, each after an empty line.
    const std::string verbose = help({"install", "--help", "-v"});
    EXPECT_EQ(verbose.substr(verbose.size() - 2), "\n\n");
    size_t last = 0;
    for (const char* key : {"usage_hdr_command_opts", "usage_hdr_download_opts", "usage_hdr_proxy_opts",
                            "usage_hdr_env_opts", "usage_hdr_skip_opts", "usage_hdr_general_opts"}) {
        // Each search begins where the previous heading was found, so a heading out of order is
        // not found. The leading double line break also demands the empty line before it.
        const size_t at = verbose.find("\n\n" + Messages::get(key) + ":\n", last);
        EXPECT_NE(at, std::string::npos) << key << "\n" << verbose;
        // A missing heading leaves the position alone, so it fails once and the later headings are
        // still checked.
        last = at == std::string::npos ? last : at;
    }
    EXPECT_EQ(verbose.find(Messages::get("usage_hdr_patch_opts") + ":"), std::string::npos);
    EXPECT_NE(verbose.find("--tries arg (=3)"), std::string::npos) << verbose;
    EXPECT_EQ(verbose.find("--verbose"), std::string::npos) << verbose;
    const std::string extended = help({"install", "--help", "-v2"});
    // The bracketed value is how Boost shows an option whose value may be left out; a bare -v
    // means 1.
    EXPECT_NE(extended.find("  -v [ --verbose ] [=arg(=1)]"), std::string::npos) << extended;
    EXPECT_NE(extended.find("  --skip-patch"), std::string::npos) << extended;
}

TEST_F(CommandHelpTest, EnvironmentDefaultsShowTheDetectedSystem) {
    // Detected here as well instead of being written out, so the test holds on machines of
    // different architecture.
    const Opsys detected = Opsys::detectAt("");
    const std::string out = help({"list", "--help", "-v"});
    EXPECT_NE(out.find("--override-os-arch arg (=" + detected.getArch() + ")"), std::string::npos) << out;
    // What the command line overrides is not yet detected: it takes effect.
    build({"list", "--override-os-vendor", "Elsewhere"});
    // The built options are not kept. Building alone has to store the vendor in the shared
    // overrides, where later detection finds it.
    EXPECT_EQ(Opsys::overrides().vendor, "Elsewhere");
}

// Every part of the help wraps to the terminal by display columns: the
// synopsis goes on under itself, a description line at its own indentation,
// a table row at the table's description column (the tables keep 42 columns
// however narrow the terminal); nothing is lost or added but line breaks.
TEST_F(CommandHelpTest, HelpWrapsToTheTerminalWidth) {
    // The unwrapped text at 300 columns is the reference: each narrower output must hold the same
    // words in the same order.
    const std::string wide = help({"install", "--help", "-v2"});
    for (int width : {80, 60, 20}) {
        const std::string out = help({"install", "--help", "-v2"}, width);
        EXPECT_EQ(wxtest::wordsOf(out), wxtest::wordsOf(wide)) << "width " << width;
        bool inTable = false;
        for (const std::string& line : wxtest::linesOf(out)) {
            if (line == Messages::get("usage_hdr_command_opts") + ":") inTable = true;
            if (line == Messages::get("usage_verbose")) inTable = false;
            // Table lines stay one column short of the width, and the table never goes below 42:
            // at 80 the limit is 79, at 20 it is 41. Text outside the table has to fit the full
            // width, even at 20.
            const int limit = inTable ? std::max(width, 42) - 1 : width;
            EXPECT_LE(wxtest::displayWidth(line), limit) << "width " << width << ": " << line;
        }
    }
    const std::string head = Messages::get("usage_cmd_prefix") + "install ";
    const std::string at80 = help({"install", "--help", "-v2"}, 80);
    const Strings lines = wxtest::linesOf(at80);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind(head + "[SELECTOR ...]", 0), 0u) << at80;
    // The synopsis continues below the first character after the command word, so the indentation
    // equals the length of the prefix plus "install ".
    EXPECT_EQ(lines[1].find_first_not_of(' '), head.size()) << at80;
    // "--dry-run" and the rows of its description: the first on its line, the
    // others from the same column.
    const auto row = std::find_if(lines.begin(), lines.end(),
                                  [](const std::string& l) { return l.rfind("  --dry-run", 0) == 0; });
    // Stops the test here if the row is missing, since the lines below dereference the iterator.
    ASSERT_NE(row, lines.end()) << at80;
    // The first ten characters of the description are enough to find the column where it begins;
    // the next line must start in that same column.
    const size_t column = row->find(Messages::get("usage_opt_dry_run").substr(0, 10));
    ASSERT_NE(column, std::string::npos) << *row;
    EXPECT_EQ((row + 1)->find_first_not_of(' '), column) << at80;
    EXPECT_NE(*(row + 1), std::string(column, ' ')) << at80;
}

TEST_F(CommandHelpTest, DescriptionsGetTheExampleValues) {
    Options o;
    // Joins messages with the given separators and leaves the placeholders in, so that the
    // substitution can be done separately below.
    auto raw = [](std::initializer_list<std::pair<const char*, const char*>> parts) {
        std::string t;
        for (const auto& p : parts) t += Messages::get(p.first) + p.second;
        return t;
    };
    struct Case {
        const char* word;
        std::string joined;
    };
    const Case cases[] = {
        {"add", raw({{"usage_cmd_add", "\n\n"}, {"usage_components", "\n"}, {"usage_product", "\n"}, {"usage_cmd_add_remove_tail", ""}})},
        {"remove", raw({{"usage_cmd_remove", "\n\n"}, {"usage_components", "\n"}, {"usage_product", "\n"}, {"usage_cmd_add_remove_tail", ""}})},
        {"update", raw({{"usage_cmd_update", "\n\n"}, {"usage_product", "\n"}, {"usage_cmd_update_tail", ""}})},
        {"upgrade", raw({{"usage_cmd_upgrade", "\n\n"}, {"usage_selector", "\n"}, {"usage_cmd_upgrade_tail", ""}})},
        {"install", raw({{"usage_cmd_install", "\n\n"}, {"usage_components", "\n"}, {"usage_selector", "\n"}, {"usage_cmd_install_tail", ""}})},
        {"list", raw({{"usage_cmd_list", "\n\n"}, {"usage_selector", "\n"}, {"usage_cmd_list_tail", ""}})},
        {"list-all", Messages::get("usage_cmd_list_all")},
        {"help", Messages::get("usage_cmd_help")},
        {"version", Messages::get("usage_cmd_version")},
    };
    for (const Case& c : cases) {
        std::string expected = c.joined;
        for (const auto& value : {std::make_pair("%1%", "talvo"), std::make_pair("%2%", "7.4.12"),
                                  std::make_pair("%3%", "TALVO_7_4_12")}) {
            // Replaces each occurrence of the three-character placeholder. Searching again from
            // the same position is certain to end because none of the inserted values contains a
            // percent sign.
            for (size_t at = expected.find(value.first); at != std::string::npos; at = expected.find(value.first, at))
                expected.replace(at, 3, value.second);
        }
        EXPECT_EQ(o.commandUsage(c.word, 0).description, expected) << c.word;
    }
    // Spelled out literally, so they also catch a message that lost its placeholder, which the
    // comparison above would let through.
    EXPECT_NE(o.commandUsage("upgrade", 0).description.find("    upgrade TALVO_7_4_12\n"), std::string::npos);
    EXPECT_NE(o.commandUsage("list", 0).description.find("    list talvo 7.4.12\n"), std::string::npos);
}

// The completion list read back with a real JSON parser.
std::vector<std::pair<std::string, bool>> parseCompletion(const std::string& json) {
    std::istringstream in(json);
    boost::property_tree::ptree tree;
    // Malformed JSON makes the parser throw, which fails the calling test.
    boost::property_tree::read_json(in, tree);
    std::vector<std::pair<std::string, bool>> entries;
    // The tree keeps entries in the order they were written and does not merge equal names, so
    // callers can check both order and duplicates. An entry without a readable "flag" throws.
    for (const auto& entry : tree) entries.emplace_back(entry.first, entry.second.get<bool>("flag"));
    return entries;
}

TEST_F(CommandHelpTest, CompletionListIsJson) {
    const std::string install = help({"install", "--help", "--completion"});
    // Checked on the raw text because the parser ignores line breaks and indentation.
    EXPECT_EQ(install.rfind("{\n  \"--preset\": {\"flag\": false},\n", 0), 0u) << install;
    EXPECT_EQ(parseCompletion(install), (std::vector<std::pair<std::string, bool>>{{"--preset", false},
                                                                                   {"--with", false},
                                                                                   {"--without", false},
                                                                                   {"--components", false},
                                                                                   {"--options", false},
                                                                                   {"--dry-run", true}}));

    // With no options to list, the result is still a valid, empty JSON object.
    EXPECT_EQ(help({"list-all", "--help", "--completion"}), "{\n\n}\n");

    const auto all = parseCompletion(help({"update", "--help", "-c", "-v2"}));
    std::map<std::string, bool> flags(all.begin(), all.end());
    // Counted on the parsed list and not on the map, which would hide a name given twice: 2 + 4 +
    // 4 + 5 + 2 + 4 + 8 = 29 options.
    EXPECT_EQ(all.size(), (kUpdateOwn + kDownloadExtended + kProxy + kEnvironment + kPatchExtended + kSkipExtended +
                           kGeneralExtended).size());
    EXPECT_FALSE(flags.at("--tries"));             // its parameter text carries the default
    EXPECT_FALSE(flags.at("--override-os-name"));
    EXPECT_FALSE(flags.at("--proxy-port"));
    // "flag" is true when the option can stand without a value, so --verbose counts although it
    // accepts one.
    EXPECT_TRUE(flags.at("--verbose"));            // the count may be left out
    EXPECT_TRUE(flags.at("--help"));
    EXPECT_TRUE(flags.at("--xml"));
    EXPECT_TRUE(flags.at("--panel-only"));

    // The help command with one selector gives that command's list.
    EXPECT_EQ(help({"help", "version", "--completion"}), "{\n  \"--help\": {\"flag\": true}\n}\n");
}

TEST_F(CommandHelpTest, HelpOfHelpItself) {
    // --help applies to the command word itself, here help, so the output describes help and the
    // word install is not looked up.
    const std::string out = help({"help", "install", "--help"});
    EXPECT_EQ(out.rfind(Messages::get("usage_cmd_prefix") + "help [COMMAND] [--verbose | -v]\n\n", 0), 0u) << out;
}

} // namespace
