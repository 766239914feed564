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
    static std::map<std::string, std::unique_ptr<Messages::messages_rep>> catalogues;
    auto& catalogue = catalogues[locale];
    if (!catalogue) catalogue.reset(new Messages::messages_rep(locale));
    return catalogue->getTexts().at(key);
}

const std::string nl = "nl_NL.UTF-8", ru = "ru_RU.UTF-8", zh = "zh_CN.UTF-8";

std::string format(const std::string& pattern, const std::vector<std::string>& values) {
    boost::format f(pattern);
    for (const std::string& value : values) f % value;
    return f.str();
}

// The lines between the line feeds; a text that ends with one ends with an empty line.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

TEST(TranslatedTexts, JoinedAsTheirCallersJoinThem) {
    const auto t = [](const std::string& locale, const char* key) { return text(locale, key); };
    const auto hint = [](const std::string& locale, const char* selected, const char* total) {
        std::string h = text(locale, "web_components_group_hint_selected");
        h.replace(h.find("#{selected}"), 11, selected);
        h.replace(h.find("#{total}"), 8, total);
        return h;
    };
    const struct {
        const char* name;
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
         format(t(nl, "err_opt_selector_ambigous") + t(nl, "err_opt_selector_use_list"), {"t"}),
         "De selector 't' is niet eenduidig. Gebruik de opdracht 'list' of 'list-all' voor een overzicht van "
         "bekende items."},
        {"nl: an unknown rc-file parameter", t(nl, "err_rc_param") + "'FOO' = 'bar'",
         "Onbekende parameter in het rc-bestand: 'FOO' = 'bar'"},
        {"nl: arguments after the options", t(nl, "err_unkn_arg") + "x1\n" + "x2\n",
         "Fout bij het lezen van de opdrachtregel: na de opties mogen geen argumenten meer volgen.\n"
         "De volgende argumenten zijn na de laatste optie gevonden:\nx1\nx2\n"},
        {"nl: an rc-file line without an equal sign", format(t(nl, "err_rc_eqsign"), {"abc"}),
         "'abc'.\nHet isgelijkteken (=) ontbreekt.\n"
         "Alle regels moeten deze vorm hebben: 'naam_van_parameter=waarde_van_parameter'."},
        {"nl: a patch step", t(nl, "mu_executing") + format(t(nl, "mu_total_progress"), {"1", "3"}) + "/bin/true",
         "Uitvoeren  (1 van 3) /bin/true"},
        {"nl: the group hint with 2 of 5 selected", hint(nl, "2", "5"), "(2 van 5 geselecteerd)"},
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
         format(t(ru, "err_opt_selector_multiple_versions") + t(ru, "err_opt_selector_only_one"), {"1.0, 2.0"}),
         "Нельзя выбрать несколько версий одновременно: 1.0, 2.0. Укажите в командной строке только один из них."},
        {"ru: an unknown rc-file parameter", t(ru, "err_rc_param") + "'FOO' = 'bar'",
         "Неизвестный параметр в файле rc: 'FOO' = 'bar'"},
        {"ru: a retried download",
         t(ru, "download_file") + format(t(ru, "download_total_progress"), {"1", "3"}) + "a.rpm" +
             format(t(ru, "download_retry_progress"), {"2", "5"}) + ": 40%",
         "Скачивается файл (1 из 3) a.rpm (повторная попытка 2 из 5): 40%"},
        {"ru: the group hint with 2 of 5 selected", hint(ru, "2", "5"), "(выбрано 2 из 5)"},
        {"zh: the upgrade question on one line",
         t(zh, "releases_upgrade_request1") + "Talvo 18.0" + t(zh, "releases_upgrade_request2"),
         "您已安装此版Talvo 18.0产品。您想要升级此产品吗？"},
        {"zh: the second of five files in its first retry of three",
         t(zh, "download_file") + format(t(zh, "download_total_progress"), {"2", "5"}) + "a.rpm" +
             format(t(zh, "download_retry_progress"), {"1", "3"}) + ": 40%",
         "正在下载文件 （2/5）a.rpm（重试 1/3）: 40%"},
        {"zh: a disk-space report for one directory",
         t(zh, "diskspace_page_required_in_dirs") +
             (boost::format(t(zh, "diskspace_page_dir_required")) % "/usr" % 1.5).str() +
             (boost::format(t(zh, "diskspace_page_total_required")) % 1.5 % 0.5).str() +
             (boost::format(t(zh, "diskspace_page_need_free")) % 1.0).str() + "\n",
         "目录中需要以下容量的磁盘空间：/usr：1.50 Mb。\n总容量：1.50 Mb，可用 0.50 Mb。\n您需要空出来 1.00 Mb。\n\n"},
        {"zh: the components to remove on the next line, no empty line",
         t(zh, "need_also_remove_message") + "\n" + "horde, qmail", "您选定的组件将需要从以下组件移除程序包：\nhorde, qmail"},
        {"zh: an ambiguous selector", format(t(zh, "err_opt_selector_ambigous") + t(zh, "err_opt_selector_use_list"), {"t"}),
         "选择符 't' 不明确。使用 'list' 或 'list-all' 命令列出已知实体。"},
        {"zh: arguments after the options", t(zh, "err_unkn_arg") + "x1\n" + "x2\n",
         "命令行解析错误：选项后不得有参数。在上一个选项后找到了以下参数：x1\nx2\n"},
        {"zh: an unknown command", format(t(zh, "err_opt_unknown_command"), {"foo"}),
         "未知命令：foo\n使用没有参数的 'help' 命令获取一系列可用的命令。"},
        {"zh: the examination question without an empty line",
         t(zh, "examine_unpassed") + "\nx\n" + t(zh, "examine_skip_yesno") + "\n" + t(zh, "question_continue"),
         "组件验证发现至少一个重要问题：\nx\n不解决已发现的问题执行安装或升级\n可能会损坏您的数据。\n是否继续？"},
        {"zh: the group hint with 3 of 10 selected", hint(zh, "3", "10"), "（10 选 3）"},
    };
    for (const auto& row : table) EXPECT_EQ(row.built, row.expected) << row.name;
}

// Texts printed as blocks: their lines, and the lines that hold one blank or
// the rc-file template.
TEST(TranslatedTexts, BlocksHaveTheirLines) {
    const std::string rcTemplate = "ADDITIONAL_SOURCE=\"<type>, <priority>, <url>, <username>, <password>\"";
    const struct {
        std::string locale;
        const char* key;
        size_t lines;  // pieces between line feeds: a final line feed adds an empty one
        std::vector<size_t> blankLines;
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
    for (const std::string& line : split(text(nl, "err_ssl_strong_recomended"))) EXPECT_LE(line.size(), 92u) << line;
}

// The advanced-settings table: in every row the two bars stand under the two
// crosses of the ruler, counted in columns.
TEST(TranslatedTexts, SettingsTableBarsStandUnderTheCrosses) {
    for (const std::string& locale : {nl, ru, zh}) {
        std::vector<std::string> rows;
        for (const std::string& line : split(text(locale, "settings_page_body")))
            if (line.find('|') != std::string::npos || line.find('+') != std::string::npos) rows.push_back(line);
        ASSERT_EQ(rows.size(), 9u) << locale;
        auto columnsOf = [](const std::string& line, char mark) {
            std::vector<int> columns;
            for (size_t at = line.find(mark); at != std::string::npos; at = line.find(mark, at + 1))
                columns.push_back(wxtest::displayWidth(line.substr(0, at)));
            return columns;
        };
        const std::vector<int> crosses = columnsOf(rows[1], '+');
        ASSERT_EQ(crosses.size(), 2u) << locale;
        for (const std::string& row : rows)
            if (row != rows[1]) {
                EXPECT_EQ(columnsOf(row, '|'), crosses) << locale << ": " << row;
            }
    }
}

const char* const kHelpSections[] = {"usage_install", "usage_remove",   "usage_upgrade",    "usage_selectors",
                                     "usage_list",    "usage_feedback", "usage_download",   "usage_proxy",
                                     "usage_override", "usage_no_warn", "usage_automation", "usage_web",
                                     "usage_console", "usage_obsolete", "usage_logging",    "usage_help"};

TEST(TranslatedTexts, DutchHelpSectionsAreSeparatedBySingleEmptyLines) {
    for (const char* key : kHelpSections) {
        const std::vector<std::string> lines = split(text(nl, key));
        ASSERT_GE(lines.size(), 3u) << key;
        EXPECT_EQ(lines[0].find_first_not_of(' '), 1u) << key << ": " << lines[0];
        EXPECT_EQ(lines[0].back(), ':') << key;
        EXPECT_EQ(lines[lines.size() - 2], "") << key;
        EXPECT_NE(lines[lines.size() - 3], "") << key;
        for (const std::string& line : lines) {
            EXPECT_LE(wxtest::displayWidth(line), 111) << key << ": " << line;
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
    fillMessages_en_US_usage(english);
    const std::vector<std::string> ours = split(text(ru, "usage_install")), theirs = split(english.at("usage_install"));
    ASSERT_EQ(ours.size(), theirs.size());
    for (size_t i = 0; i < ours.size(); ++i) {
        auto continued = [](const std::string& line) { return line.size() > 2 && line.compare(line.size() - 2, 2, " \\") == 0; };
        EXPECT_EQ(continued(ours[i]), continued(theirs[i])) << "line " << i + 1 << ": " << ours[i];
        if (continued(theirs[i])) {
            EXPECT_EQ(ours[i], theirs[i]);
        }
    }
}

TEST(TranslatedTexts, ChineseOptionHelpJoinsTitlesAndSections) {
    std::string help = text(zh, "usage_header");
    for (const char* key : kHelpSections) help += text(zh, key);
    help += text(zh, "usage_end");
    EXPECT_NE(help.find("\n 交互控制台用户界面选项：--no-clear "), std::string::npos);
    // The logging section is followed by the help section with no empty line.
    EXPECT_NE(help.find(text(zh, "usage_logging") + text(zh, "usage_help")), std::string::npos);
    const std::string& logging = text(zh, "usage_logging");
    EXPECT_EQ(logging.find_last_not_of('\n'), logging.size() - 2);
    // The header ends with one line feed, and the first section follows it.
    EXPECT_EQ(help.find("\n\n 产品和组件安装选项："), std::string::npos);
    for (const std::string& line : split(help)) EXPECT_LE(wxtest::displayWidth(line), 82) << line;
}

} // namespace
