/*
 * Checks the installer's English texts against expected keys, value counts, wording and layout.
 * The tests work on a MessageMap, built either by filled() from one group's fill function or by
 * englishCatalogue(), which joins the general, web and error groups so that a later group
 * overrides an earlier one. Usage texts are not in that joined map, so the help layout test fills
 * their group itself. The EnglishLookup fixture at the end goes through Messages::get instead,
 * with Messages and Log scopes open, and compares the answers with the same map.
 */
#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue_check.h"
#include "core/log.h"
#include "english_catalogue_expected.h"
#include "messages/messages.h"

namespace {

using namespace english_catalogue;

using FillFunction = void (*)(MessageMap&);

// Starts from an empty map, so the result holds what this one group stores and nothing left over
// from another group.
MessageMap filled(FillFunction fill) {
    MessageMap m;
    fill(m);
    return m;
}

// The catalogue as every locale starts it: general, web, then error texts.
using catalogue_check::englishCatalogue;

// N is deduced from the array itself, so a key added to an expected list is picked up here without
// a length to adjust.
template <size_t N>
std::vector<std::string> list(const char* const (&keys)[N]) {
    return std::vector<std::string>(keys, keys + N);
}

// Returns the keys sorted and without their texts, the form std::set_difference needs for its
// inputs.
std::set<std::string> keysOf(const MessageMap& m) {
    std::set<std::string> keys;
    for (const auto& entry : m) keys.insert(entry.first);
    return keys;
}

// Splits at line feeds as std::getline does: "a\n\n" gives "a" and "", a final line feed adds no
// further entry, and an empty text gives an empty vector.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// No length check is needed, because compare() clamps the range to the string and a shorter string
// then compares unequal.
bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }
// The length test has to come first: the sizes are unsigned, so with a longer suffix the
// subtraction would wrap and compare() would throw.
bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// An absent key gives the text "<missing>" rather than an exception, so a comparison fails with a
// readable message and the remaining rows still run. The reference otherwise points into the map,
// so callers keep that map in a variable of their own.
const std::string& textOf(const MessageMap& m, const std::string& key) {
    static const std::string missing = "<missing>";
    auto it = m.find(key);
    return it == m.end() ? missing : it->second;
}

// Compares both directions for each group, so a lost key and an unplanned one are reported by
// name. Adding or removing a text means changing the expected list, the count in the table and,
// outside the usage group, the total at the end.
TEST(EnglishCatalogue, EachGroupStoresExactlyItsKeys) {
    struct Row {
        const char* group;
        FillFunction fill;
        std::vector<std::string> keys;
        // Written out by hand as a second source beside the list, so that an accidental change of
        // the list itself is noticed as well.
        size_t count;
    };
    const Row table[] = {
        {"general", fillMessages_en_US_general, list(kGeneralKeys), 315},
        {"usage", fillMessages_en_US_usage, list(kUsageKeys), 83},
        {"web", fillMessages_en_US_web, list(kWebKeys), 146},
        {"errors", fillMessages_en_US_errors, list(kErrorKeys), 382},
    };
    for (const Row& row : table) {
        // The set drops duplicates. If one key of 315 were replaced by a copy of another, the
        // vector would still have 315 entries but the set 314, which is why both sizes are
        // compared.
        const std::set<std::string> expected(row.keys.begin(), row.keys.end());
        EXPECT_EQ(row.keys.size(), row.count) << row.group << ": a key is listed twice";
        EXPECT_EQ(expected.size(), row.count) << row.group << ": a key is listed twice";
        const std::set<std::string> stored = keysOf(filled(row.fill));
        std::vector<std::string> missing, extra;
        // Expected minus stored gives the missing keys, and the next call with the ranges swapped
        // gives the surplus ones. Both ranges must be sorted, which std::set guarantees.
        std::set_difference(expected.begin(), expected.end(), stored.begin(), stored.end(), std::back_inserter(missing));
        std::set_difference(stored.begin(), stored.end(), expected.begin(), expected.end(), std::back_inserter(extra));
        EXPECT_TRUE(missing.empty()) << row.group << " lacks " << ::testing::PrintToString(missing);
        EXPECT_TRUE(extra.empty()) << row.group << " has extra " << ::testing::PrintToString(extra);
    }
    // General, web and errors add up to 315 + 146 + 382 = 843. One key, err_rc_param, is stored by
    // two of these groups and counts once, which leaves 842.
    EXPECT_EQ(englishCatalogue().size(), 842u);
}

// A fill function has to assign its texts and not append to what is there. The maps are compared
// with keys and values, so a text that grew on the second run would show.
TEST(EnglishCatalogue, FillingTwiceChangesNothing) {
    for (FillFunction fill : {fillMessages_en_US_general, fillMessages_en_US_usage, fillMessages_en_US_web,
                              fillMessages_en_US_errors}) {
        MessageMap once = filled(fill);
        // The copy must be taken before the second fill, as it is the copy that gets filled again
        // while the first result stays as the reference.
        MessageMap twice = once;
        fill(twice);
        EXPECT_EQ(once, twice);
    }
}

// Pins the order in which the groups are joined. The general group has a different text under the
// same key, so filling it after the errors would bring the wrong wording back.
TEST(EnglishCatalogue, ErrorTextOfTheRcParameterWins) {
    const MessageMap general = filled(fillMessages_en_US_general);
    // Has to stop the test on failure, because at() on the next line throws for an absent key.
    ASSERT_EQ(general.count("err_rc_param"), 1u);
    EXPECT_NE(general.at("err_rc_param"), "Unknown parameter in the rc file: ");
    EXPECT_EQ(englishCatalogue().at("err_rc_param"), "Unknown parameter in the rc file: ");
}

// Formats a text the way its callers do; a count that does not match the
// text's placeholders makes Boost.Format throw.
std::string formatWith(const std::string& text, int count, bool surplusAllowed) {
    // A malformed placeholder already throws here, while the text is parsed and before the
    // exception mask below can change.
    boost::format fmt(text);
    // The XOR removes one bit from the full mask: surplus values are then ignored, while too few
    // values still throw.
    if (surplusAllowed) fmt.exceptions(boost::io::all_error_bits ^ boost::io::too_many_args_bit);
    // Boost.Format writes values through operator<<, so one double can stand in for strings and
    // numbers alike.
    for (int i = 0; i < count; ++i) fmt % 1.5;
    // Too few values are noticed here, when the result is assembled, and not while the values are
    // fed in.
    return fmt.str();
}

// Guards the contract between texts and callers: a placeholder added to or dropped from a text
// would otherwise throw at run time, when the message is needed. A changed number of placeholders
// needs a matching row in kArgCounts.
TEST(EnglishCatalogue, EveryTextTakesTheValuesItsCallersPass) {
    std::map<std::string, int> counts;
    for (const ArgCount& row : kArgCounts) counts[row.key] = row.count;
    const std::set<std::string> commandHelp(std::begin(kCommandHelpKeys), std::end(kCommandHelpKeys));

    for (FillFunction fill : {fillMessages_en_US_general, fillMessages_en_US_web, fillMessages_en_US_errors}) {
        for (const auto& entry : filled(fill)) {
            const std::string& key = entry.first;
            // Command help is formatted with three values whether or not the text uses them, so
            // surplus values are allowed here and a text asking for a fourth fails.
            if (commandHelp.count(key)) {
                EXPECT_NO_THROW(formatWith(entry.second, 3, true)) << key;
                continue;
            }
            // A key without a row counts as taking no values, so a placeholder in such a text
            // makes the check fail. Testing count() first keeps operator[] from inserting empty
            // entries.
            const int count = counts.count(key) ? counts[key] : 0;
            EXPECT_NO_THROW(formatWith(entry.second, count, false)) << key << " with " << count << " values";
        }
    }
}

// Compares whole texts, so a change in spacing, punctuation or line breaks in one of them has to
// be repeated in kFixedTexts.
TEST(EnglishCatalogue, FixedTextsAreStoredVerbatim) {
    const MessageMap m = englishCatalogue();
    for (const FixedText& row : kFixedTexts) EXPECT_EQ(textOf(m, row.key), row.text) << row.key;
}

// Compares the beginning, the end and some parts between them. What lies between these pieces,
// such as the host of an address, is left open, so it can differ without failing the test.
TEST(EnglishCatalogue, TextsWithTheMakersAddresses) {
    const MessageMap m = englishCatalogue();
    struct Row {
        const char* key;
        const char* begin;
        // Parts are searched for anywhere in the text, and their order is not checked. An empty
        // list means that the two ends are enough.
        std::vector<const char*> inside;
        const char* end;
    };
    // Stops right before the address, where the open stretch begins. The same holds for the 2008
    // text, which two rows share: they differ in what follows, as the variant for an installed
    // product also points to a migration guide.
    const char* const win2003 = "Windows Server 2003 is no longer supported by Talvo. We recommend that you use newer "
                                "operating system versions according to our lifecycle policy (";
    const char* const win2008 = "Windows Server 2008 is no longer supported by Talvo. We recommend that you use newer "
                                "operating system versions according to our lifecycle policy (";
    const Row table[] = {
        {"hello_page_body",
         "------ IMPORTANT ------\n\n* New installation of product(s) should be performed on clean servers only.\n\n"
         "* Before upgrading Talvo, be sure to back up your data.\n\n* By using this Wizard you agree to the terms "
         "and conditions described at\n  http",
         {"/legal/terms/ "},
         "\n"},
        {"mirroring_mode_is_deprecated",
         "Mirroring functionality might be removed from\nthe future versions of Talvo Installer.\nVisit http",
         {},
         "/4101 to learn how to\nset up mirrors using the rsync utility."},
        {"os_win2003_not_supported", win2003, {}, "/en/4102)."},
        {"os_win2008_not_supported_product_not_installed", win2008, {}, "/en/4102)."},
        {"os_win2008_not_supported_product_installed", win2008, {"/en/4102). Please refer to the Migration Guide (http"},
         "/en/4103)."},
        {"usage_end",
         "See 'installer help' for information on a command-based interface.\nIf the command above results in an "
         "error, download latest Talvo Installer\nversion from http",
         {},
         " .\n"},
    };
    for (const Row& row : table) {
        const std::string& text = textOf(m, row.key);
        EXPECT_TRUE(startsWith(text, row.begin)) << row.key << ": " << text;
        EXPECT_TRUE(endsWith(text, row.end)) << row.key << ": " << text;
        for (const char* part : row.inside) EXPECT_NE(text.find(part), std::string::npos) << row.key << ": " << part;
    }
}

// The legacy help: title line, options in order, the description column and
// the width of its lines.
TEST(EnglishCatalogue, LegacyHelpSectionsKeepTheirLayout) {
    struct Row {
        const char* key;
        const char* title;
        // Holds what the first regex group captures, in the order of the text: the option with its
        // argument but without its description. A trailing comma, as in "--usage,", belongs to the
        // captured option and marks an alias.
        std::vector<std::string> options;
    };
    const Row table[] = {
        {"usage_download", " Download options:",
         {"--source <URL or absolute path>", "--target <dir>", "--download-retry-count <number>"}},
        {"usage_proxy", " Proxy server options:",
         {"--proxy-host <host>", "--proxy-port <port>", "--proxy-user <user>", "--proxy-password <password>"}},
        {"usage_selectors", " Options for selecting a product and its version:",
         {"--select-product-id <product id>", "--select-release-id <release id>", "--select-release-latest",
          "--select-release-current", "--tier <tiers>", "--all-versions"}},
        {"usage_install", " Product and components installation options:",
         {"--installation-type <type name>", "--install-component <component id>",
          "--set-option <setting_name>=<setting_value>"}},
        {"usage_remove", " Product and components removal options:",
         {"--remove-component <component id>", "--remove-everything"}},
        {"usage_upgrade", " Options for updating and upgrading a product:",
         {"--upgrade-installed-components", "--reinstall-patch"}},
        {"usage_no_warn", " Options to suppress warnings:", {"--no-space-check", "--skip-components-check"}},
        {"usage_list", " Options for listing entities available at installation source:",
         {"--show-releases", "--show-all-releases", "--show-os-list", "--show-installation-types", "--show-components",
          "--show-options", "--show-packages"}},
        {"usage_automation", " Options for interaction with other software and automating updates:",
         {"--enable-xml-output", "--query-status", "--check-updates", "--no-daemon"}},
        {"usage_web", " Web interface options:", {"--web-interface", "--ssl-cert <file.pem>", "--without-ssl"}},
        {"usage_override", " Options to override detected operating system environment:",
         {"--override-os-name <arg>", "--override-os-vendor <arg>", "--override-os-version <arg>",
          "--override-os-arch <arg>", "--override-environment <arg>"}},
        {"usage_console", " Interactive console user interface options:", {"--no-clear"}},
        {"usage_feedback", " Feedback control options:", {"--enable-feedback", "--disable-feedback"}},
        {"usage_logging", " Logging control options:",
         {"--notify-email <email>", "--truncate-log", "--separate-log", "--debug"}},
        {"usage_help", " Options to get information about Talvo Installer:",
         {"--version", "--usage,", "--help,", "--help-options"}},
        {"usage_obsolete", " Obsolete options:",
         {"--disable-talvo-sys-updates", "--install-everything", "--mirror-os <id>",
          "--add-source <type,priority,url[,username,environment variable with password]>",
          "--show-additional-source-types", "--show-additional-sources", "--disable-major-updates",
          "--allow-kernel-install", "--install-system-only"}},
    };
    const MessageMap m = filled(fillMessages_en_US_usage);
    // Four spaces, then the option with an optional " <...>" or " <...>=<...>" argument, then the
    // rest of the line. A description line cannot match, even when it mentions an option, because
    // its fifth character is a space and not a dash.
    const std::regex optionLine(R"(    (--\S+(?: <[^>]*>(?:=<[^>]*>)?)?)(.*))");
    for (const Row& row : table) {
        const std::string& text = textOf(m, row.key);
        // The two line feeds leave an empty line behind the section, so sections printed one after
        // another stay apart.
        EXPECT_TRUE(endsWith(text, "\n\n")) << row.key;
        const std::vector<std::string> rows = lines(text);
        // Ends the test before front() is called on an empty vector.
        ASSERT_FALSE(rows.empty()) << row.key;
        EXPECT_EQ(rows.front(), row.title) << row.key;
        std::vector<std::string> options;
        // Starts behind the title, which has its own check above and need not follow the
        // indentation rules.
        for (size_t i = 1; i < rows.size(); ++i) {
            const std::string& line = rows[i];
            EXPECT_LE(line.size(), 82u) << row.key << ": " << line;
            std::smatch match;
            if (std::regex_match(line, match, optionLine)) {
                options.push_back(match[1]);
                // An empty line stands between two options; aliases share one entry.
                if (i > 1) {
                    // The first line after the title is exempt, since the title stands before it
                    // and not an empty line or an alias.
                    EXPECT_TRUE(rows[i - 1].empty() || endsWith(rows[i - 1], ",")) << row.key << ": " << line;
                }
                const std::string option = match[1];
                const std::string rest = match[2];
                // An alias carries no description of its own; the option on the following line
                // does.
                if (endsWith(option, ",")) continue;
                // A short option has its description on its own line from the 26th character.
                if (option.size() <= 19) {
                    // "--target <dir>" has 14 characters, so the search starts at index 4 + 14 =
                    // 18 and must find the description at index 25, after seven spaces. The limit
                    // of 19 leaves at least two spaces, as 4 + 19 = 23.
                    EXPECT_EQ(line.find_first_not_of(' ', 4 + option.size()), 25u) << row.key << ": " << line;
                } else {
                    EXPECT_TRUE(rest.empty()) << row.key << ": " << line;
                    // The next line is read right below, so its existence has to be certain first.
                    // An ASSERT leaves the whole test, including the remaining sections.
                    ASSERT_LT(i + 1, rows.size());
                    EXPECT_TRUE(startsWith(rows[i + 1], std::string(25, ' '))) << row.key << ": " << rows[i + 1];
                }
            } else if (!line.empty()) {
                EXPECT_TRUE(startsWith(line, std::string(25, ' '))) << row.key << ": " << line;
            }
        }
        // The vectors are compared element by element, so a swapped pair of options fails just as
        // a missing one does.
        EXPECT_EQ(options, row.options) << row.key;
    }
    EXPECT_TRUE(startsWith(textOf(m, "usage_header"), "Usage: installer [OPTIONS]\n\n"));
    EXPECT_TRUE(endsWith(textOf(m, "usage_header"), "\n\n"));
    // "--download-retry-count <number>" has 31 characters, more than the 19 that fit beside a
    // description, so its text starts on the next line.
    EXPECT_NE(textOf(m, "usage_download").find("\n    --download-retry-count <number>\n" + std::string(25, ' ')),
              std::string::npos);
    EXPECT_NE(textOf(m, "usage_download").find("\n    --target <dir>       "), std::string::npos);
    EXPECT_NE(textOf(m, "usage_download").find("/root/orventhal/"), std::string::npos);
    EXPECT_NE(textOf(m, "usage_obsolete").find("repodata"), std::string::npos);
    EXPECT_NE(textOf(m, "usage_obsolete").find("directory"), std::string::npos);
    EXPECT_NE(textOf(m, "usage_automation").find("0 - Talvo Installer is idle"), std::string::npos);
    EXPECT_NE(textOf(m, "usage_automation").find("1 - Talvo Installer is running and busy"), std::string::npos);
    EXPECT_NE(textOf(m, "usage_override").find("'dedicated', 'kx'"), std::string::npos);
    EXPECT_NE(textOf(m, "usage_selectors").find("--tier stable,release,testing"), std::string::npos);
}

TEST(EnglishCatalogue, FormattedExamples) {
    const MessageMap m = englishCatalogue();
    // With equal lengths of 14 characters, whatever is printed behind either text starts in the
    // same column.
    EXPECT_EQ(textOf(m, "mu_patching_file").size(), 14u);
    EXPECT_EQ(textOf(m, "mu_executing").size(), 14u);

    // The two decimals come from the text's own format: 1536.0 becomes 1536.00 and 20480.5 becomes
    // 20480.50.
    const std::string total = (boost::format(textOf(m, "diskspace_page_total_required")) % 1536.0 % 20480.5).str();
    EXPECT_EQ(total, "Total required: 1536.00 Mb, available 20480.50 Mb.\n");

    boost::format update(textOf(m, "usage_cmd_update_tail"));
    // Uses the same mask as formatWith(), because the help text gets three values although it does
    // not print the version, as the last check of this block shows.
    update.exceptions(boost::io::all_error_bits ^ boost::io::too_many_args_bit);
    const std::string updateHelp = (update % "talvo" % "7.4.12" % "TALVO_7_4_12").str();
    EXPECT_NE(updateHelp.find("    update talvo\n"), std::string::npos);
    EXPECT_NE(updateHelp.find("    update talvo --repatch\n"), std::string::npos);
    EXPECT_NE(updateHelp.find("'talvo' product"), std::string::npos);
    EXPECT_EQ(updateHelp.find("7.4.12"), std::string::npos);

    EXPECT_EQ((boost::format(textOf(m, "err_dpkg_arch_register")) % "i386" % "i386").str(),
              "Unable to add i386 architecture. Please, run command `/usr/bin/dpkg --add-architecture i386` manually "
              "and restart installation or upgrade.");
    // The architecture is named twice through two separate placeholders, so callers must pass it
    // twice. A single value throws.
    EXPECT_THROW((boost::format(textOf(m, "err_dpkg_arch_register")) % "i386").str(), boost::io::too_few_args);

    // The text ends with its own line feed, and callers append one argument per line without
    // adding a separator.
    EXPECT_EQ(textOf(m, "err_unkn_arg") + "a\n" + "b\n",
              "Command line parse error: There must be no more arguments after the options.\n"
              "The following arguments were found after the last option:\na\nb\n");
    // The two texts are joined without anything between them, so the blanks and the line feed
    // around the join must stay inside the texts.
    EXPECT_EQ(textOf(m, "err_stopped_by_user") + textOf(m, "err_examine_stopped"),
              "The installation was stopped by a user's request. \n Resolve all found issues and run Talvo Installer "
              "again.");

    const std::string& cancel = textOf(m, "web_iup_cancel_confirm");
    EXPECT_EQ(cancel.size(), 54u);
    // The text holds a backslash followed by the letter n, which a script string turns into a line
    // break. A real line feed would break the string literal, hence the opposite check on the next
    // line.
    EXPECT_NE(cancel.find("\\n"), std::string::npos);
    EXPECT_EQ(cancel.find('\n'), std::string::npos);
}

TEST(EnglishCatalogue, TextsSuitTheirPlaces) {
    const MessageMap m = englishCatalogue();
    for (const auto& entry : m) {
        const std::string& text = entry.second;
        // Accepts 7-bit characters except NUL and DEL. Both bounds matter: a byte above 127 is
        // negative where char is signed and fails the first, and fails the second where char is
        // unsigned.
        EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return c > 0 && c < 127; })) << entry.first;
        // An empty text is accepted for this one key, and elsewhere it counts as a forgotten
        // translation source.
        EXPECT_TRUE(!text.empty() || entry.first == "error_rep_none") << entry.first;
    }
    // Texts that pages put into single-quoted script strings.
    for (const char* key : {"web_install_cancel_confirm", "web_iup_cancel_confirm", "web_ac_cancel_confirm",
                            "web_uc_cancel_confirm", "web_show_only_installed", "web_components_to_be_installed",
                            "web_components_to_be_removed", "web_components_dropdown_to_install",
                            "web_components_dropdown_delete", "web_components_dropdown_leave_installed",
                            "web_components_dropdown_do_not_install", "web_components_uninstall_not_supported",
                            "web_components_group_hint_selected"}) {
        // Looks for any one of the three characters. The two-character escape for a line break
        // passes, as it contains a backslash and no line feed.
        EXPECT_EQ(textOf(m, key).find_first_of("'\"\n"), std::string::npos) << key;
    }
    // Only two web texts carry markup; the pages insert the others unescaped as well.
    for (const char* const key : kWebKeys) {
        const std::string& text = textOf(m, key);
        const bool markup = text.find_first_of("<>&") != std::string::npos;
        // The equality works both ways: the two named texts must contain one of the characters,
        // and the other web texts must not. A plain "&" counts as markup too.
        EXPECT_EQ(markup, std::string(key) == "web_releases_no_avail" || std::string(key) == "web_selfupgrade_autorefresh1")
            << key;
    }
    // The wizard reads the letter in parentheses as the answer.
    for (const char* const key : kGeneralKeys) {
        const std::string name = key;
        if (!startsWith(name, "wizard_legend_") || name == "wizard_legend_header") continue;
        // The expected letter is the first one behind the prefix, in upper case. A key named
        // wizard_legend_next, for example, would need a text starting with "(N) ".
        const std::string letter(1, static_cast<char>(std::toupper(name[std::string("wizard_legend_").size()])));
        EXPECT_TRUE(startsWith(textOf(m, name), "(" + letter + ") ")) << name;
    }
}

class EnglishLookup : public testing::Test {
protected:
    void SetUp() override {
        // Comes before the scopes are opened, so code that reads the locale while they open sees
        // "C" and not the setting of the machine running the tests.
        setenv("LC_ALL", "C", 1);
        messagesScope.emplace();
        logScope.emplace();
        // Set after the log scope has opened, so these levels are the ones in force when the test
        // body starts.
        Log::consoleLevel = -1;
        Log::fileLevel = 3;
    }

    // Declared before the log scope because members are destroyed in reverse order: the log scope
    // closes first and the messages are still there while it does.
    std::optional<Messages::Scope> messagesScope;
    std::optional<Log::Scope> logScope;
};

// Covers the joined catalogue, so usage texts are not looked up here. The buffer is read after the
// loop, so a report written there by any one of the lookups fails the test.
TEST_F(EnglishLookup, EveryKeyResolvesWithoutWarning) {
    const MessageMap m = englishCatalogue();
    for (const auto& entry : m) EXPECT_EQ(Messages::get(entry.first), entry.second) << entry.first;
    EXPECT_EQ(Log::getReportBuffer(), "");
}

} // namespace
