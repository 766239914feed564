// The Dutch, Russian and Simplified Chinese texts as their callers put them
// together: sentences joined from several texts, values behind a text, and
// the texts whose lines are laid out by hand.

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <algorithm>
#include <map>
#include <memory>

#include "messages/messages.h"
#include "support/text_width.h"

namespace {

// The text of the key in the catalogue built for the locale name.
const std::string& text(const std::string& locale, const char* key) {
    // Each catalogue is built on first use and kept until the program ends. Map nodes do not move
    // when another locale is added, so references handed out earlier stay valid. There is no lock:
    // the tests here call this from one thread.
    static std::map<std::string, std::unique_ptr<Messages::messages_rep>> catalogues;
    auto& catalogue = catalogues[locale];
    if (!catalogue) catalogue.reset(new Messages::messages_rep(locale));
    // A key that the catalogue lacks makes at() throw, which fails the test, instead of adding an
    // empty text that could pass for a real one.
    return catalogue->getTexts().at(key);
}

// Full names with their encoding, since messages_rep is given the name directly and no step here
// appends ".UTF-8".
const std::string nl = "nl_NL.UTF-8", ru = "ru_RU.UTF-8", zh = "zh_CN.UTF-8";
const std::string tw = "zh_TW.UTF-8", pl = "pl_PL.UTF-8", br = "pt_BR.UTF-8", ko = "ko_KR.UTF-8";

// Values go in by position. boost::format throws when the pattern takes more or fewer arguments
// than there are values, so a translation that lost or gained a placeholder fails even before its
// wording is compared.
std::string filledIn(const std::string& pattern, const std::vector<std::string>& values) {
    boost::format f(pattern);
    for (const std::string& value : values) f % value;
    return f.str();
}

// The lines between the line feeds; a text that ends with one ends with an empty line.
std::vector<std::string> split(const std::string& text) {
    // Starts with one empty line, so an empty text gives one piece and "a\nb\n" gives three: "a",
    // "b" and "". The line counts in the tables below are therefore the number of line feeds plus
    // one.
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

// A shorter name for the tables of joined texts.
std::string t(const std::string& locale, const char* key) { return text(locale, key); }

// The web page's hint of a component group, with its two fields filled in.
std::string groupHint(const std::string& locale, const char* selected, const char* total) {
    // Works on a copy, because text() returns the catalogue's own string.
    std::string hint = text(locale, "web_components_group_hint_selected");
    // 11 is the length of "#{selected}" and 8, below, that of "#{total}". Each field is searched
    // for separately, so a language may put the total first, as Chinese does in "（10 选 3）". A
    // missing field makes find return npos and replace throw, which fails the test.
    hint.replace(hint.find("#{selected}"), 11, selected);
    hint.replace(hint.find("#{total}"), 8, total);
    return hint;
}

// Checks texts that only make sense joined. Blanks, full stops and line feeds at a seam belong
// either to a text or to its caller, and a translation that moves one gives a doubled or missing
// separator. The Russian upgrade question shows it: the version is followed directly by the second
// text, which therefore has to begin with the full stop.
TEST(TranslatedTexts, JoinedAsTheirCallersJoinThem) {
    // All rows are built before the first comparison, so a missing key or a wrong number of
    // placeholders in one row ends the whole test. The disk sizes are passed as numbers, so that
    // the text's own precision shows: 1.5 must come out as "1.50".
    const struct {
        const char* name;
        // What the calling code would print, put together from catalogue texts and sample values;
        // the separators written in the row stand for those the caller adds.
        std::string built;
        std::string expected;
    } table[] = {
        {"nl: components to remove continue the open sentence",
         t(nl, "components_toggle_also") + "\n" + t(nl, "components_remove_also") + "horde\n",
         "Om de status van deze component te wijzigen moet u ook\nde volgende componenten verwijderen: horde\n"},
        {"nl: the upgrade question",
         t(nl, "releases_upgrade_request1") + "Talvo 18.0" + t(nl, "releases_upgrade_request2"),
         "U hebt de productversie Talvo 18.0 geïnstalleerd.\nWilt u deze versie upgraden?"},
        {"nl: an ambiguous selector",
         filledIn(t(nl, "err_opt_selector_ambigous") + t(nl, "err_opt_selector_use_list"), {"t"}),
         "De selector 't' is niet eenduidig. Gebruik de opdracht 'list' of 'list-all' voor een overzicht van "
         "bekende items."},
        {"nl: an unknown rc-file parameter", t(nl, "err_rc_param") + "'FOO' = 'bar'",
         "Onbekende parameter in het rc-bestand: 'FOO' = 'bar'"},
        {"nl: arguments after the options", t(nl, "err_unkn_arg") + "x1\n" + "x2\n",
         "Fout bij het lezen van de opdrachtregel: na de opties mogen geen argumenten meer volgen.\n"
         "De volgende argumenten zijn na de laatste optie gevonden:\nx1\nx2\n"},
        {"nl: an rc-file line without an equal sign", filledIn(t(nl, "err_rc_eqsign"), {"abc"}),
         "'abc'.\nHet isgelijkteken (=) ontbreekt.\n"
         "Alle regels moeten deze vorm hebben: 'naam_van_parameter=waarde_van_parameter'."},
        {"nl: a patch step", t(nl, "mu_executing") + filledIn(t(nl, "mu_total_progress"), {"1", "3"}) + "/bin/true",
         "Uitvoeren  (1 van 3) /bin/true"},
        {"nl: the group hint with 2 of 5 selected", groupHint(nl, "2", "5"), "(2 van 5 geselecteerd)"},
        {"ru: three components need settings", "3" + t(ru, "options_page_body1"),
         "3 из выбранных для установки компонентов требуют указания определенных настроек.\n"},
        {"ru: the full stop follows the version",
         t(ru, "releases_upgrade_request1") + "Talvo 18.0" + t(ru, "releases_upgrade_request2"),
         "У вас установлена версия продукта Talvo 18.0.\nОбновить эту версию?"},
        {"ru: the components to remove on the next line, no empty line",
         t(ru, "need_also_remove_message") + "\n" + "horde, qmail",
         "Для выбранных компонентов потребуется удаление пакетов следующих компонентов: \nhorde, qmail"},
        {"ru: stopped after failed examinations", t(ru, "err_stopped_by_user") + t(ru, "err_examine_stopped"),
         "Установка была остановлена пользователем. \n"
         " Устраните все обнаруженные проблемы и перезапустите установщик Talvo."},
        {"ru: several versions selected",
         filledIn(t(ru, "err_opt_selector_multiple_versions") + t(ru, "err_opt_selector_only_one"), {"1.0, 2.0"}),
         "Нельзя выбрать несколько версий одновременно: 1.0, 2.0. Укажите в командной строке только один из них."},
        {"ru: an unknown rc-file parameter", t(ru, "err_rc_param") + "'FOO' = 'bar'",
         "Неизвестный параметр в файле rc: 'FOO' = 'bar'"},
        {"ru: a retried download",
         t(ru, "download_file") + filledIn(t(ru, "download_total_progress"), {"1", "3"}) + "a.rpm" +
             filledIn(t(ru, "download_retry_progress"), {"2", "5"}) + ": 40%",
         "Скачивается файл (1 из 3) a.rpm (повторная попытка 2 из 5): 40%"},
        {"ru: the group hint with 2 of 5 selected", groupHint(ru, "2", "5"), "(выбрано 2 из 5)"},
        {"zh: the upgrade question on one line",
         t(zh, "releases_upgrade_request1") + "Talvo 18.0" + t(zh, "releases_upgrade_request2"),
         "您已安装此版 Talvo 18.0 产品。您想要升级此产品吗？"},
        {"zh: the second of five files in its first retry of three",
         t(zh, "download_file") + filledIn(t(zh, "download_total_progress"), {"2", "5"}) + "a.rpm" +
             filledIn(t(zh, "download_retry_progress"), {"1", "3"}) + ": 40%",
         "正在下载文件 （2/5）a.rpm（重试 1/3）: 40%"},
        {"zh: a disk-space report for one directory",
         t(zh, "diskspace_page_required_in_dirs") +
             (boost::format(t(zh, "diskspace_page_dir_required")) % "/usr" % 1.5).str() +
             (boost::format(t(zh, "diskspace_page_total_required")) % 1.5 % 0.5).str() +
             (boost::format(t(zh, "diskspace_page_need_free")) % 1.0).str() + "\n",
         "目录中需要以下容量的磁盘空间：/usr：1.50 Mb。\n总容量：1.50 Mb，可用 0.50 Mb。\n您需要空出来 1.00 Mb。\n\n"},
        {"zh: the components to remove on the next line, no empty line",
         t(zh, "need_also_remove_message") + "\n" + "horde, qmail", "您选定的组件将需要从以下组件移除程序包：\nhorde, qmail"},
        {"zh: an ambiguous selector", filledIn(t(zh, "err_opt_selector_ambigous") + t(zh, "err_opt_selector_use_list"), {"t"}),
         "选择符 't' 不明确。使用 'list' 或 'list-all' 命令列出已知实体。"},
        {"zh: arguments after the options", t(zh, "err_unkn_arg") + "x1\n" + "x2\n",
         "命令行解析错误：选项后不得有参数。在上一个选项后找到了以下参数：x1\nx2\n"},
        {"zh: an unknown command", filledIn(t(zh, "err_opt_unknown_command"), {"foo"}),
         "未知命令：foo\n使用没有参数的 'help' 命令获取一系列可用的命令。"},
        {"zh: the examination question without an empty line",
         t(zh, "examine_unpassed") + "\nx\n" + t(zh, "examine_skip_yesno") + "\n" + t(zh, "question_continue"),
         "组件验证发现至少一个重要问题：\nx\n不解决已发现的问题执行安装或升级\n可能会损坏您的数据。\n是否继续？"},
        {"zh: the group hint with 3 of 10 selected", groupHint(zh, "3", "10"), "（10 选 3）"},
    };
    // A mismatch does not end the loop, so one run reports every row that differs, under its name.
    for (const auto& row : table) EXPECT_EQ(row.built, row.expected) << row.name;
}

// Texts printed as blocks: their lines, and the lines that hold one blank or
// the rc-file template.
TEST(TranslatedTexts, BlocksHaveTheirLines) {
    // A line of the rc file itself, expected letter for letter in whatever language surrounds it:
    // its field names stay untranslated.
    const std::string rcTemplate = "ADDITIONAL_SOURCE=\"<type>, <priority>, <url>, <username>, <password>\"";
    const struct {
        std::string locale;
        const char* key;
        size_t lines;  // pieces between line feeds: a final line feed adds an empty one
        // Counted from 1. These lines hold exactly one blank and are not empty.
        std::vector<size_t> blankLines;
        // Also counted from 1, which leaves 0 free to mean that the text has no such line.
        size_t templateLine;  // 0: none
    } table[] = {
        {nl, "err_csv_no_quote", 4, {}, 0},
        {nl, "err_downgrade", 15, {3, 9, 11}, 10},
        {nl, "err_ssl_strong_recomended", 11, {}, 0},
        {ru, "err_downgrade", 8, {3, 5, 7}, 6},
        {ru, "err_ssl_strong_recomended", 3, {}, 0},
        {ru, "hostname_check_failed", 5, {}, 0},
        {ru, "mirroring_mode_is_deprecated", 2, {}, 0},
        {zh, "err_downgrade", 15, {3, 9, 11}, 10},
        {zh, "err_ssl_strong_recomended", 10, {}, 0},
        {zh, "hostname_check_failed", 5, {}, 0},
        {zh, "hello_page_body", 6, {}, 0},
    };
    // A wrong line count is reported without leaving the loop, so each index below is checked
    // against the real size first. For the Dutch err_downgrade, 15 lines are expected, with blanks
    // at indexes 2, 8 and 10 and the template at index 9.
    for (const auto& row : table) {
        const std::vector<std::string> lines = split(text(row.locale, row.key));
        EXPECT_EQ(lines.size(), row.lines) << row.locale << " " << row.key;
        for (size_t blank : row.blankLines)
            if (blank <= lines.size()) {
                EXPECT_EQ(lines[blank - 1], " ") << row.locale << " " << row.key << " " << blank;
            }
        if (row.templateLine != 0 && row.templateLine <= lines.size()) {
            EXPECT_EQ(lines[row.templateLine - 1], rcTemplate) << row.locale << " " << row.key;
        }
    }
    // Counts bytes, not columns, so an accented letter takes two of the 92.
    for (const std::string& line : split(text(nl, "err_ssl_strong_recomended"))) EXPECT_LE(line.size(), 92u) << line;
}

// The advanced-settings table: in every row the two bars stand under the two
// crosses of the ruler, counted in columns.
TEST(TranslatedTexts, SettingsTableBarsStandUnderTheCrosses) {
    for (const std::string& locale : {nl, ru, zh, tw, pl}) {
        std::vector<std::string> rows;
        // Keeps only the lines of the table: the ruler is known by its crosses, the others by
        // their bars. Text around the table is left out as long as it holds neither character.
        for (const std::string& line : split(text(locale, "settings_page_body")))
            if (line.find('|') != std::string::npos || line.find('+') != std::string::npos) rows.push_back(line);
        // Has to stop the test on failure, because rows[1] is read next.
        ASSERT_EQ(rows.size(), 9u) << locale;
        // Finds the screen column of every mark by measuring the text before it. Byte offsets
        // would not do: two Chinese characters before a bar take six bytes in UTF-8 but four
        // columns on the screen.
        auto columnsOf = [](const std::string& line, char mark) {
            std::vector<int> columns;
            for (size_t at = line.find(mark); at != std::string::npos; at = line.find(mark, at + 1))
                columns.push_back(wxtest::displayWidth(line.substr(0, at)));
            return columns;
        };
        // The second table line is the ruler. Its two crosses set the columns for the eight other
        // rows, so the test fixes no width of its own and each translation may choose one.
        const std::vector<int> crosses = columnsOf(rows[1], '+');
        ASSERT_EQ(crosses.size(), 2u) << locale;
        for (const std::string& row : rows)
            if (row != rows[1]) {
                // Compares the whole lists, so a row with one bar too many or too few fails as
                // well as a row whose bar is shifted.
                EXPECT_EQ(columnsOf(row, '|'), crosses) << locale << ": " << row;
            }
    }
}

// In printing order, which the search for the logging section directly followed by the help
// section relies on. The header and the end are kept out because the tests that loop over this
// list expect a title line in each entry, and optionHelp adds those two itself.
const char* const kHelpSections[] = {"usage_install", "usage_remove",   "usage_upgrade",    "usage_selectors",
                                     "usage_list",    "usage_feedback", "usage_download",   "usage_proxy",
                                     "usage_override", "usage_no_warn", "usage_automation", "usage_web",
                                     "usage_console", "usage_obsolete", "usage_logging",    "usage_help"};

// The option help as the program writes it: the header, the sections, the end.
std::string optionHelp(const std::string& locale) {
    // Nothing is put between the parts: an empty line between two sections exists only if one of
    // the texts brings it.
    std::string help = text(locale, "usage_header");
    for (const char* key : kHelpSections) help += text(locale, key);
    return help + text(locale, "usage_end");
}

// Each section has to close with exactly one empty line for the joined help to be evenly spaced. A
// text " T:\n   --x\n\n" splits into " T:", "   --x", "" and "": the last but one piece is empty,
// the one before it is not.
TEST(TranslatedTexts, DutchHelpSectionsAreSeparatedBySingleEmptyLines) {
    for (const char* key : kHelpSections) {
        const std::vector<std::string> lines = split(text(nl, key));
        // The checks below reach back three pieces from the end, so a shorter text must stop the
        // test here.
        ASSERT_GE(lines.size(), 3u) << key;
        // The title is indented by exactly one blank, which puts its first letter at index 1.
        EXPECT_EQ(lines[0].find_first_not_of(' '), 1u) << key << ": " << lines[0];
        EXPECT_EQ(lines[0].back(), ':') << key;
        EXPECT_EQ(lines[lines.size() - 2], "") << key;
        EXPECT_NE(lines[lines.size() - 3], "") << key;
        for (const std::string& line : lines) {
            EXPECT_LE(wxtest::displayWidth(line), 111) << key << ": " << line;
            // An empty or all-blank line gives npos, and compare would throw for that position, so
            // it is ruled out first. A line whose first word starts with "--" is an option and
            // needs at least three blanks before it.
            const size_t indent = line.find_first_not_of(' ');
            if (indent != std::string::npos && line.compare(indent, 2, "--") == 0) {
                EXPECT_GE(indent, 3u) << key << ": " << line;
            }
        }
    }
}

// Russian sections with fewer lines than English, and usage_install with
// the English lines, its continued example commands where English has them.
TEST(TranslatedTexts, RussianHelpSectionsHaveTheirLineCounts) {
    // Line feeds, not pieces: one less than split would give for the same text. The table covers
    // the sixteen sections as well as the header and the end, so a line added to or dropped from
    // any part of the Russian help needs its number changed here.
    const std::map<std::string, size_t> lineFeeds = {
        {"usage_header", 4},    {"usage_install", 40},    {"usage_remove", 18}, {"usage_upgrade", 23},
        {"usage_selectors", 33}, {"usage_list", 34},      {"usage_feedback", 9}, {"usage_download", 25},
        {"usage_proxy", 10},    {"usage_override", 26},   {"usage_no_warn", 7}, {"usage_automation", 16},
        {"usage_web", 9},       {"usage_console", 3},     {"usage_obsolete", 45}, {"usage_logging", 12},
        {"usage_help", 7},      {"usage_end", 3},
    };
    for (const auto& row : lineFeeds) {
        const std::string& russian = text(ru, row.first.c_str());
        EXPECT_EQ(static_cast<size_t>(std::count(russian.begin(), russian.end(), '\n')), row.second) << row.first;
    }
    MessageMap english;
    // Fills a map of its own with the English usage texts alone, which is enough to compare the
    // sections line by line.
    fillMessages_en_US_usage(english);
    const std::vector<std::string> ours = split(text(ru, "usage_install")), theirs = split(english.at("usage_install"));
    // Equal sizes are what allow one index to serve both lists in the loop, so a difference ends
    // the test.
    ASSERT_EQ(ours.size(), theirs.size());
    for (size_t i = 0; i < ours.size(); ++i) {
        // True for a line that ends in a blank and a backslash, the way a shell command is carried
        // over to the next line. The length is tested first because the last two characters are
        // taken by position.
        auto continued = [](const std::string& line) { return line.size() > 2 && line.compare(line.size() - 2, 2, " \\") == 0; };
        // A line must be carried over exactly where the English one is, otherwise a copied example
        // command would break apart or swallow the text after it.
        EXPECT_EQ(continued(ours[i]), continued(theirs[i])) << "line " << i + 1 << ": " << ours[i];
        if (continued(theirs[i])) {
            // Such a line is part of a command to be typed, so it stays as it is in English. The
            // closing line of a command has no backslash and is not compared.
            EXPECT_EQ(ours[i], theirs[i]);
        }
    }
}

TEST(TranslatedTexts, ChineseOptionHelpJoinsTitlesAndSections) {
    const std::string help = optionHelp(zh);
    // The line feed in front shows that the title starts a line, and the option behind the colon
    // shows that this section's first option shares the line with its title.
    EXPECT_NE(help.find("\n 交互控制台用户界面选项：--no-clear "), std::string::npos);
    // The logging section is followed by the help section with no empty line.
    EXPECT_NE(help.find(text(zh, "usage_logging") + text(zh, "usage_help")), std::string::npos);
    const std::string& logging = text(zh, "usage_logging");
    // Exactly one line feed at the end: in "ab\n", of size 3, the last other character stands at
    // index 1, which is 3 - 2. A second line feed would put an empty line before the help section.
    EXPECT_EQ(logging.find_last_not_of('\n'), logging.size() - 2);
    // The header ends with one line feed, and the first section follows it.
    EXPECT_EQ(help.find("\n\n 产品和组件安装选项："), std::string::npos);
    // Counted in columns, so a line of wide characters alone may hold 41 of them.
    for (const std::string& line : split(help)) EXPECT_LE(wxtest::displayWidth(line), 82) << line;
}

// The Traditional Chinese, Polish, Brazilian Portuguese and Korean texts as
// their callers put them together.
TEST(TranslatedTexts, FourMoreCataloguesJoinedAsTheirCallersJoinThem) {
    // Builds the progress line in the order it is shown: prefix, file counter, file name, retry
    // counter, state. The counters differ in all four numbers (4 of 9, 2 of 5), so swapped values
    // or swapped texts would show in the result.
    const auto download = [](const std::string& locale) {
        return text(locale, "download_file") + filledIn(text(locale, "download_total_progress"), {"4", "9"}) + "a.rpm" +
               filledIn(text(locale, "download_retry_progress"), {"2", "5"}) + ": 40%";
    };
    // The Polish upgrade row uses the text of err_cmd_upgrade_no_product on both sides. It
    // therefore fixes the first sentence and the blank that ends it, and leaves the wording of the
    // second one open.
    const struct {
        const char* name;
        std::string built;
        std::string expected;
    } table[] = {
        {"tw: two packages a blank after the text", t(tw, "install_install_package") + "a, b", "正在安裝套裝程式 a, b"},
        {"tw: the upgrade question on one line",
         t(tw, "releases_upgrade_request1") + "Talvo 18.0" + t(tw, "releases_upgrade_request2"),
         "您已安裝此版 Talvo 18.0 產品。您想要升級此產品嗎？"},
        {"tw: a disk-space shortfall", (boost::format(t(tw, "diskspace_page_need_free")) % 12.5).str(),
         "您需要空出來 12.50 Mb。\n"},
        {"tw: an unknown command", filledIn(t(tw, "err_opt_unknown_command"), {"foo"}),
         "未知命令：foo\n使用沒有參數的 'help' 命令獲取一系列可用的命令。"},
        {"tw: an ambiguous selector", filledIn(t(tw, "err_opt_selector_ambigous") + t(tw, "err_opt_selector_use_list"), {"12"}),
         "選擇符 '12' 不明確。使用 'list' 或 'list-all' 命令列出已知實體。"},
        {"tw: arguments after the options", t(tw, "err_unkn_arg") + "a\n" + "b\n",
         "命令列解析錯誤：選項後不得有參數。在上一個選項後找到了以下參數：a\nb\n"},
        {"tw: stopped after failed examinations", t(tw, "err_stopped_by_user") + t(tw, "err_examine_stopped"),
         "在一個用戶的請求下安裝已經停止。\n 解決所有發現的問題然後再執行 Talvo 安裝程式。"},
        {"tw: a wrong yes/no value",
         filledIn(t(tw, "err_bool_val"), {"maybe", "ALLOW_KERNEL_INSTALL"}),
         "'maybe' 是為參數 'ALLOW_KERNEL_INSTALL' 指定的錯誤值。對於該參數您只能指定 'yes' 或 'no' 兩個值。"},
        {"tw: a dependency and the package that needs it", filledIn(t(tw, "err_deps_install_build"), {"libx", "pkgy"}),
         "無法解析依賴項“libx”，\n該依賴項為“pkgy”套裝程式所需。"},
        {"tw: the group hint with 2 of 5 selected", groupHint(tw, "2", "5"), "(5 選 2)"},
        {"pl: an unknown command", filledIn(t(pl, "err_opt_unknown_command"), {"foo"}),
         "Nieznane polecenie: 'foo'\nUżyj polecenia 'help' bez argumentów by uzyskać listę dostepnych poleceń."},
        {"pl: two product ids at once",
         filledIn(t(pl, "err_opt_selector_multiple_prod_ids") + t(pl, "err_opt_selector_only_one"), {"a, b"}),
         "Nie można wybrać wielu produktów w tym samym czasie: a, b. Proszę podać tylko jedną z nich w linii polecenia."},
        {"pl: an upgrade without a release", t(pl, "err_cmd_upgrade_no_smth") + t(pl, "err_cmd_upgrade_no_product"),
         "Polecenie 'upgrade' wymaga wyraźnie określonego wydania. " + t(pl, "err_cmd_upgrade_no_product")},
        {"pl: stopped after failed examinations", t(pl, "err_stopped_by_user") + t(pl, "err_examine_stopped"),
         "Instalacja została zatrzymana na życzenie użytkownika. \n"
         "Rozwiąż wszystkie znalezione problemy i uruchom Instalator Talvo ponownie."},
        {"pl: a retried download", download(pl), "Pobieranie pliku (4 z 9) a.rpm (spróbuj ponownie 2 z 5): 40%"},
        {"pl: the upgrade question on two lines",
         t(pl, "releases_upgrade_request1") + "Talvo 18.0" + t(pl, "releases_upgrade_request2"),
         "Masz wersję produktu Talvo 18.0 zainstalowane.\nCzy chcesz podnieść parametry?"},
        {"pl: the group hint with 2 of 5 selected", groupHint(pl, "2", "5"), "(2 z 5 wybranych)"},
        {"br: a retried download", download(br), "Baixando arquivo (4 de 9) a.rpm (tentativa 2 de 5): 40%"},
        {"br: 3 of 10 components selected", filledIn(t(br, "components_page_num_selected"), {"3", "10"}),
         "3 de 10 componentes selecionados"},
        {"br: stopped after failed examinations", t(br, "err_stopped_by_user") + t(br, "err_examine_stopped"),
         "A instalação foi interrompida por uma solicitação do usuário. \n"
         " Resolver todos os problemas encontrados e executar novamente o Instalador Talvo."},
        {"br: an ambiguous selector", filledIn(t(br, "err_opt_selector_ambigous") + t(br, "err_opt_selector_use_list"), {"x"}),
         "O seletor 'x' é ambíguo. Utilize o comando 'list' ou 'list-all' para listar entidades conhecidas."},
        {"br: a failed download on one line", filledIn(t(br, "err_pkg_dwnld"), {"a.rpm", "timeout"}),
         "Falha ao baixar o arquivo a.rpm: timeout"},
        {"br: the group hint with 2 of 5 selected", groupHint(br, "2", "5"), "(2 de 5 selecionados)"},
        {"ko: a retried download", download(ko), "파일 다운로드 (4/9) a.rpm (재시도 2/5): 40%"},
        {"ko: the upgrade question",
         t(ko, "releases_upgrade_request1") + "Talvo 18.0" + t(ko, "releases_upgrade_request2"),
         "제품 버전이 있습니다. Talvo 18.0이(가) 설치되었습니다. \n업그레이드하시겠습니까?"},
        {"ko: 3 of 10 components selected", filledIn(t(ko, "components_page_num_selected"), {"3", "10"}),
         "선택한 3 구성 요소 중 10"},
        {"ko: stopped after failed examinations", t(ko, "err_stopped_by_user") + t(ko, "err_examine_stopped"),
         "사용자 요청으로 설치가 중지되었습니다.  \n발견된 모든 문제를 해결하고 Talvo Installer를 다시 실행하십시오."},
        {"ko: an ambiguous selector", filledIn(t(ko, "err_opt_selector_ambigous") + t(ko, "err_opt_selector_use_list"), {"x"}),
         "'x' 선택 항목이 불분명합니다. 알려진 개체를 나열하려면 'list' 또는 'list-all' 명령을 사용하십시오."},
        {"ko: a refused setting value", filledIn(t(ko, "err_param_invalid"), {"PORT", "abc"}),
         "'PORT' 설정을 적용할 수 없습니다. 값이 잘못되었습니다('abc')"},
        {"ko: a release missing from a product", filledIn(t(ko, "err_no_release_id"), {"TALVO_1", "talvo"}),
         "설치 소스에 ID가 'TALVO_1'인 릴리스(제품 'talvo')가 없습니다."},
        {"ko: the version of an installed product", filledIn(t(ko, "err_prod_ver_already_installed"), {"18.0", "talvo"}),
         "18.0 버전의 'talvo' 제품이 이미 설치되어 있습니다. 업데이트하려면 'update' 명령을 사용하고, 추가 구성 요소를 "
         "설치하려면 'add' 명령을 사용하십시오."},
        {"ko: a recommendation line",
         std::string("A v.1") + t(ko, "web_works_better") + "B v.2.<br />" + t(ko, "web_instead_of") + "B v.3",
         "A v.1 다음과 함께 효과적으로 작동 B v.2.<br />선택한 내용: B v.3"},
        {"ko: the group hint with 2 of 5 selected", groupHint(ko, "2", "5"), "(2/5 선택됨)"},
    };
    for (const auto& row : table) EXPECT_EQ(row.built, row.expected) << row.name;
}

// Texts that read the same in pairs, and texts whose meaning was put right
// where a literal rendering told the administrator something false.
TEST(TranslatedTexts, FourMoreCataloguesSayWhatHappened) {
    // The two keys are compared with each other and not with a fixed wording: the text may be
    // changed, but only under both keys together. The same holds for the three pairs that follow.
    EXPECT_EQ(text(pl, "err_regexp_nomem"), text(pl, "err_regexp_nomem2"));
    EXPECT_EQ(text(br, "err_bad_deps"), text(br, "err_deps_nochance"));
    EXPECT_EQ(text(ko, "err_misfile"), text(ko, "err_no_portbal"));
    EXPECT_EQ(text(tw, "err_rpm_info_brief"), text(tw, "err_rpm_info_full_read_done"));
    // The session has ended; nothing is asked of the administrator.
    EXPECT_EQ(text(br, "err_user_lost"), "Você acabou de concluir a sua sessão pressionando Ctrl + D.");
    // A full (absolute) path is asked for.
    EXPECT_EQ(text(br, "param_path_not_full"), "O caminho especificado não está completo. Especifique um caminho completo.");
    EXPECT_EQ(text(br, "err_show_pkglist"), "Não é possível mostrar a lista de pacotes.");
    // The package is held because the administrator said so.
    EXPECT_EQ(filledIn(text(ko, "err_hold_replace"), {"kernel"}),
              "시스템에 그렇게 하지 않도록 지시했으므로 kernel 패키지를 바꿀 수 없습니다.");
    // Gives the same reason as the replacement text above, word for word; only the verb differs,
    // here removing instead of replacing.
    EXPECT_EQ(filledIn(text(ko, "err_rmhold"), {"kernel"}),
              "시스템에 그렇게 하지 않도록 지시했으므로 kernel 패키지를 제거할 수 없습니다.");
}

TEST(TranslatedTexts, FourMoreCataloguesBlocksHaveTheirLines) {
    const std::string rcTemplate = "ADDITIONAL_SOURCE=\"<type>, <priority>, <url>, <username>, <password>\"";
    // Needs no columns for blank lines or the template: the four err_downgrade texts have them at
    // the same places, although one has 15 lines and the others 16.
    const struct {
        std::string locale;
        const char* key;
        size_t lines;  // pieces between line feeds: a final line feed adds an empty one
    } table[] = {
        {tw, "err_downgrade", 15},  {tw, "err_ssl_strong_recomended", 10}, {pl, "err_downgrade", 16},
        {pl, "err_ssl_strong_recomended", 11}, {br, "err_downgrade", 16}, {br, "err_ssl_strong_recomended", 11},
        {ko, "err_downgrade", 16},  {ko, "err_ssl_strong_recomended", 11}, {pl, "install_again", 2},
    };
    for (const auto& row : table) {
        const std::vector<std::string> lines = split(text(row.locale, row.key));
        EXPECT_EQ(lines.size(), row.lines) << row.locale << " " << row.key;
        // Only err_downgrade has the layout checked below. The size test keeps index 10 in range
        // after a wrong count, and continue lets the remaining rows run. The key is made a
        // std::string because comparing two character pointers would compare addresses.
        if (std::string(row.key) != "err_downgrade" || lines.size() < 11) continue;
        for (size_t blank : {3, 9, 11}) EXPECT_EQ(lines[blank - 1], " ") << row.locale << " " << blank;
        EXPECT_EQ(lines[9], rcTemplate) << row.locale;
    }
}

// The option help of each of the four catalogues: Traditional Chinese and
// Korean within 82 columns; Brazilian Portuguese options at the start of
// their lines; Korean first options at column 0 and the others at column 4.
TEST(TranslatedTexts, FourMoreCataloguesOptionHelp) {
    // Measures the joined help, not the single sections, because a title and the text after it can
    // meet on one line only once the parts are put together.
    for (const std::string& locale : {tw, ko})
        for (const std::string& line : split(optionHelp(locale))) EXPECT_LE(wxtest::displayWidth(line), 82) << locale << ": " << line;
    // The line feeds on both sides show that the option has a line to itself, indented by four
    // blanks.
    EXPECT_NE(optionHelp(tw).find("\n    --source <URL 或絕對路徑>\n"), std::string::npos);
    for (const char* key : kHelpSections) {
        const std::vector<std::string> korean = split(text(ko, key));
        // The first option is read from the second line, so a section without one must end the
        // test.
        ASSERT_GE(korean.size(), 2u) << key;
        EXPECT_EQ(korean[0].back(), ' ') << key;
        // The title ends its line with a blank, and the first option starts the next line without
        // any indent.
        EXPECT_EQ(korean[1].compare(0, 2, "--"), 0) << key << ": " << korean[1];
        for (const std::string& line : split(text(br, key))) {
            const size_t at = line.find("--");
            // Catches a line whose first non-blank text is an option but which does not start at
            // column 0: "  --x" has both positions at 2 and fails. An option named within a
            // sentence, as in "use --x", passes, since the line's first character comes earlier.
            if (at != std::string::npos && at > 0 && line.find_first_not_of(' ') == at) {
                // Records the failure and goes on, so that one run lists every indented option of
                // every section.
                ADD_FAILURE() << "pt_BR " << key << ": an indented option: " << line;
            }
        }
    }
}

} // namespace
