/*
 * Exercises the message catalogue end to end: a locale is chosen from the environment or through
 * Messages::setLocale, texts are looked up by key, and the log shows which warnings that caused.
 * Messages, Log and the environment are state of the whole process, so the fixture resets them
 * before a test body sets its own variables. Tests that depend on a variable set it before their
 * first Messages call, which works out the locale; setLocale in turn writes the environment. The
 * larger tests compare whole catalogues across switches and read texts while a second thread
 * switches.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <regex>
#include <thread>

#include <boost/regex.hpp>

#include <cctype>
#include <cstring>

#include <unistd.h>

#include "catalogue_check.h"
#include "core/log.h"
#include "messages/messages.h"
#include "support/test_support.h"

namespace {

// Runs each case with a clean environment, the test locales and a fresh catalogue;
// the log's report text collects the warnings.
class MessagesTest : public testing::Test {
protected:
    void SetUp() override {
        // LC_ALL outranks the single LC_ variables, and those outrank LANG, so one value left over
        // from the developer's shell would decide the outcome of a test that sets only LANG.
        for (const char* var : {"LC_ALL", "LC_CTYPE", "LC_COLLATE", "LC_MESSAGES", "LC_MONETARY", "LC_NUMERIC",
                                "LC_TIME", "LANG", "LANGUAGE"})
            unsetenv(var);
        setenv("LOCPATH", WX_TEST_LOCALE_DIR, 1);
        messagesScope.emplace();
        logScope.emplace();
        Log::consoleLevel = -1;
        Log::fileLevel = 3;
    }

    // Keeps an unset variable apart from one set to nothing: SetLocale expects an empty LC_ALL
    // after a request for "", which must not read as "<unset>".
    static std::string env(const char* name) {
        const char* v = getenv(name);
        return v == nullptr ? "<unset>" : v;
    }
    // Drops every bracketed group that a blank follows, so "[x] Warning: y" becomes "Warning: y"
    // and the log can be compared with fixed text.
    static std::string pending() { return std::regex_replace(Log::getPendingText(), std::regex(R"(\[[^\]]*\] )"), ""); }

    // Held in optionals so that a test can start over midway: emplace ends the old scope before it
    // builds the new one.
    std::optional<Messages::Scope> messagesScope;
    std::optional<Log::Scope> logScope;
};

// Continues a warning right after the locale's name, hence the leading blank. The second sentence
// lists the same 13 locales that LanguageList counts.
const char* const kUnsupportedLines =
    " is not supported, used en_US.\n"
    "Supported non-english locales are: en_US.UTF-8 de_DE.UTF-8 es_ES.UTF-8 fr_FR.UTF-8 it_IT.UTF-8 ja_JP.UTF-8 "
    "nl_NL.UTF-8 ru_RU.UTF-8 zh_CN.UTF-8 zh_TW.UTF-8 pl_PL.UTF-8 pt_BR.UTF-8 ko_KR.UTF-8\n";

TEST_F(MessagesTest, NoLocaleVariablesGiveC) {
    EXPECT_EQ(Messages::getLocale(), "C");
    EXPECT_EQ(pending(), "Environment locale name is 'C'\n");
    EXPECT_EQ(Log::getReportBuffer(), "");
}

// LANG names a translated locale here, so the test also shows that LC_ALL wins over it.
TEST_F(MessagesTest, LcAllCIsEnglishWithoutWarning) {
    setenv("LC_ALL", "C", 1);
    setenv("LANG", "ja_JP.UTF-8", 1);
    EXPECT_EQ(Messages::getLocale(), "C");
    EXPECT_EQ(Log::getReportBuffer(), "");
}

TEST_F(MessagesTest, LangSelectsATranslatedCatalogue) {
    setenv("LANG", "ja_JP.UTF-8", 1);
    EXPECT_EQ(Messages::getLocale(), "ja_JP.UTF-8");
    EXPECT_EQ(Log::getReportBuffer(), "");
}

// Names that the system's locales accept but the catalogue does not select:
// English texts, the two warnings and the name en_US.
TEST_F(MessagesTest, OtherSpellingsOfASupportedNameFallBackToEnglish) {
    // The system knows each spelling: besides the compiled locales, a name in
    // capitals for the Japanese one.
    wxtest::TempDir locales;
    // Link name first, then the compiled locale it points to. Only these three names exist under
    // the new LOCPATH, so the system accepts the capitals while the catalogue, which compares
    // exact names, does not.
    const std::pair<const char*, const char*> links[] = {
        {"ja_JP.utf8", "ja_JP.utf8"}, {"ja_JP", "ja_JP"}, {"JA_JP.utf8", "ja_JP.utf8"}};
    for (const auto& link : links) {
        const std::string target = std::string(WX_TEST_LOCALE_DIR) + "/" + link.second;
        ASSERT_EQ(symlink(target.c_str(), (locales / link.first).c_str()), 0) << link.first;
    }
    setenv("LOCPATH", locales.path().c_str(), 1);
    for (const char* name : {"ja_JP.utf8", "ja_JP", "JA_JP.UTF-8"}) {
        // Working out a locale can itself set LC_ALL, as MissingLocaleFallsBackToC shows; a value
        // left from the round before would hide this round's LANG.
        unsetenv("LC_ALL");
        messagesScope.emplace();
        logScope.emplace();
        Log::consoleLevel = -1;
        Log::fileLevel = 3;
        setenv("LANG", name, 1);
        EXPECT_EQ(Messages::getLocale(), "en_US") << name;
        EXPECT_EQ(Messages::get("Wendrix"), "Talvo Installer") << name;
        EXPECT_EQ(pending(), std::string("Environment locale name is '") + name + "'\nWarning: Locale " + name +
                                 kUnsupportedLines)
            << name;
    }
}

TEST_F(MessagesTest, DifferentlySpelledEncodingIsNotSupported) {
    setenv("LANG", "de_DE.utf8", 1);
    EXPECT_EQ(Messages::getLocale(), "en_US");
    EXPECT_EQ(Log::getReportBuffer(), std::string("Warning: Locale de_DE.utf8") + kUnsupportedLines);
}

// Here the system itself refuses the name. Both variables are rewritten to C, and the warning then
// carries an empty locale name, which leaves two blanks before "is not supported".
TEST_F(MessagesTest, MissingLocaleFallsBackToC) {
    setenv("LANG", "xx_YY.UTF-8", 1);
    EXPECT_EQ(Messages::getLocale(), "en_US");
    EXPECT_EQ(env("LC_ALL"), "C");
    EXPECT_EQ(env("LANG"), "C");
    EXPECT_EQ(Log::getReportBuffer(),
              std::string("Can't create locale object, check your locale settings.\nWendrix will use en_US locale.\n"
                          "Warning: Locale ") + kUnsupportedLines);
}

// The second lookup of the same key adds no line, but setLocale brings in a new catalogue that
// warns afresh, so the report ends with two equal lines.
TEST_F(MessagesTest, UnknownKeyGivesMarkerAndWarnsOncePerCatalogue) {
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(Messages::get("no_such_key"), "no_such_key_(non_localized)");
    EXPECT_EQ(Messages::get("no_such_key"), "no_such_key_(non_localized)");
    EXPECT_EQ(Log::getReportBuffer(), "Warning: unlocalized key no_such_key\n");
    Messages::setLocale("de_DE");
    EXPECT_EQ(Messages::get(std::string("no_such_key")), "no_such_key_(non_localized)");
    EXPECT_EQ(Log::getReportBuffer(), "Warning: unlocalized key no_such_key\nWarning: unlocalized key no_such_key\n");
}

// The key exists with an empty text, so a lookup has to decide by the key's presence and not by
// the text's length.
TEST_F(MessagesTest, EmptyTextIsNotMissing) {
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(Messages::get("error_rep_none"), "");
    EXPECT_EQ(Log::getReportBuffer(), "");
}

// Traces a request through its stages: "de-DE" is logged as "de-DE.UTF-8" and ends as
// "de_DE.UTF-8" in both the catalogue and the environment. "C" becomes "C.UTF-8" in the
// environment although the catalogue falls back to en_US with a warning.
TEST_F(MessagesTest, SetLocale) {
    struct Row {
        const char* requested;
        const char* logged;
        const char* locale;
        const char* environment;
        bool warned;
    };
    const Row table[] = {
        {"de_DE", "de_DE.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8", false},
        {"de-DE", "de-DE.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8", false},
        {"pt-BR", "pt-BR.UTF-8", "pt_BR.UTF-8", "pt_BR.UTF-8", false},
        {"ja_JP", "ja_JP.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", false},
        {"ko_KR.UTF-8", "ko_KR.UTF-8", "ko_KR.UTF-8", "ko_KR.UTF-8", false},
        {"C", "C.UTF-8", "en_US", "C.UTF-8", true},
        {"", "", "en_US", "", true},
        {"en_US.UTF-8", "en_US.UTF-8", "en_US.UTF-8", "en_US.UTF-8", false},
    };
    setenv("LC_ALL", "C", 1);
    // Works out the first locale before the loop, so that its "Environment locale name" line stays
    // out of the text compared for the first row.
    Messages::getLocale();
    for (const Row& row : table) {
        // Only the log starts afresh; the locale carries over, so each row switches away from the
        // one before.
        logScope.emplace();
        Log::consoleLevel = -1;
        Log::fileLevel = 3;
        Messages::setLocale(row.requested);
        EXPECT_EQ(Messages::getLocale(), row.locale) << row.requested;
        EXPECT_EQ(env("LC_ALL"), row.environment) << row.requested;
        EXPECT_EQ(env("LANG"), row.environment) << row.requested;
        std::string expected = std::string("Messages::setLocale: try to create object for locale: ") + row.logged + "\n";
        if (row.warned) expected += std::string("Warning: Locale ") + row.environment + kUnsupportedLines;
        expected += std::string("DEBUG: Messages::setLocale: updated locale in environment to: ") + row.environment + "\n";
        EXPECT_EQ(pending(), expected) << row.requested;
    }
}

// After a change of locale every text is that of the new locale (its own or
// the English one), none of the one before.
TEST_F(MessagesTest, SwitchingLeavesNoTextOfTheLocaleBefore) {
    setenv("LC_ALL", "C", 1);
    const MessageMap english = catalogue_check::englishCatalogue();
    // Lays the locale's own texts over the English ones, so a key without a translation keeps its
    // English text. A null row stands for English itself.
    auto expected = [&](const catalogue_check::LocaleRow* row) {
        MessageMap texts = english;
        if (row == nullptr) return texts;
        for (const catalogue_check::FillFunction fill : row->fills) fill(texts);
        return texts;
    };
    // Rows are told apart by address below, which needs locales() to hand out the same rows at
    // each call, with the Japanese one first.
    const catalogue_check::LocaleRow& japanese = catalogue_check::locales().front();
    const MessageMap japaneseTexts = expected(&japanese);
    std::vector<std::pair<std::string, const catalogue_check::LocaleRow*>> others = {{"en_US", nullptr}};
    for (const catalogue_check::LocaleRow& row : catalogue_check::locales())
        if (&row != &japanese) others.push_back({catalogue_check::codeOf(row), &row});
    for (const auto& other : others) {
        const MessageMap otherTexts = expected(other.second);
        Messages::setLocale("ja_JP");
        Messages::setLocale(other.first);
        for (const auto& entry : otherTexts) ASSERT_EQ(Messages::get(entry.first), entry.second) << other.first;
        Messages::setLocale("ja_JP");
        for (const auto& entry : japaneseTexts) ASSERT_EQ(Messages::get(entry.first), entry.second) << other.first;
    }
}

// The wizard reads the same answers in every locale: the texts that tell
// the user what to type name the Latin letters, which no locale translates.
TEST_F(MessagesTest, AnswerLettersAreTheSameInEveryLocale) {
    setenv("LC_ALL", "C", 1);
    // The letter must have no Latin letter beside it: "Y/N" satisfies both expressions, "Yes" does
    // not satisfy the first.
    const boost::regex letterY(R"((^|[^A-Za-z])Y([^A-Za-z]|$))"), letterN(R"((^|[^A-Za-z])N([^A-Za-z]|$))");
    for (const auto& language : Messages::getLanguages()) {
        Messages::setLocale(language.first);
        const std::string& retry = Messages::get("yesno_retry");
        EXPECT_TRUE(boost::regex_search(retry, letterY)) << language.first << ": " << retry;
        EXPECT_TRUE(boost::regex_search(retry, letterN)) << language.first << ": " << retry;
        for (const char* legend : {"wizard_legend_f_forward", "wizard_legend_b_back", "wizard_legend_q_quit",
                                   "wizard_legend_a_select_all", "wizard_legend_d_deselect_all"}) {
            // The letter comes from the key: the character after the 14 of "wizard_legend_" is 'f'
            // in the first key, so its text must start with "(F) ".
            const std::string letter(1, static_cast<char>(std::toupper(legend[std::strlen("wizard_legend_")])));
            EXPECT_EQ(Messages::get(legend).substr(0, 4), "(" + letter + ") ") << language.first << " " << legend;
        }
    }
}

// Being known is not the same as having a translation: ko_KR is translated but not known, while
// vi_VN is known without being among the supported locales.
TEST_F(MessagesTest, KnownLocales) {
    const std::pair<const char*, bool> table[] = {
        {"de_DE.UTF-8", true}, {"de_DE.utf8", true}, {"POSIX", true}, {"pt_PT", true}, {"C.UTF-8", true},
        {"vi_VN", true}, {"ja_JP.UTF-8", false}, {"zh_CN.UTF-8", false}, {"ko_KR", false}, {"en_GB.UTF-8", false},
        {"en", false}, {"", false},
    };
    for (const auto& row : table) EXPECT_EQ(isKnownLocale(row.first), row.second) << row.first;
}

TEST_F(MessagesTest, LanguageList) {
    const auto& languages = Messages::getLanguages();
    ASSERT_EQ(languages.size(), 13u);
    EXPECT_EQ(languages.front(), std::make_pair(std::string("en_US"), std::string("English")));
    EXPECT_EQ(languages[9], std::make_pair(std::string("zh_TW"), std::string("Chinese TW")));
    EXPECT_EQ(languages.back(), std::make_pair(std::string("ko_KR"), std::string("Korean")));
}

TEST_F(MessagesTest, LookupsStayValidWhileAnotherThreadChangesTheLocale) {
    setenv("LC_ALL", "C", 1);
    std::atomic<bool> stop{false};
    std::thread changer([&] {
        const char* names[] = {"de_DE", "ja_JP", "C", "fr_FR"};
        for (int i = 0; i < 200; ++i) Messages::setLocale(names[i % 4]);
        stop = true;
    });
    size_t total = 0;
    int round = 0;
    // Goes on until the changer is done, but for at least 200 rounds, so that lookups happen even
    // if the changer finishes first.
    while (!stop || round < 200) {
        const std::string& text = Messages::get("error_rep_none");
        // The key is a temporary that dies with this statement, and the catalogue may be replaced
        // at any moment; the returned reference has to outlive both.
        const std::string& missing = Messages::get(("missing_" + std::to_string(round++ % 50)).c_str());
        total += text.size() + missing.size() + Messages::getLocale().size();
    }
    changer.join();
    EXPECT_GT(total, 0u);
}

} // namespace
