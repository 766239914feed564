// The translated catalogues against the English one, one row per locale.
//
// Adding a locale's texts:
// 1. Write its texts into src/messages/locales/<ll_CC>_{general,web,errors}.texts
//    (the format stands at the head of every such file; a key listed twice
//    stops the build), exactly the keys of the English catalogue, each in the
//    group of its English file (catalogueKeys). A missing or empty file fails.
//    The keys that a locale lacks:
//      ctest --test-dir build-ci -R LocaleCatalogue --output-on-failure | grep 'missing from'
// 2. Put into tests/data/messages/<ll_CC>/quoted_rows.txt every row that the
//    locale's style guide fixes word for word: "<key> <how> \"<text>\"", where <how> is
//    = (the whole text), ^ (its start), $ (its end) or ~ (anywhere), and the
//    text is written with \n, \t, \\, \" and \uXXXX.
// 3. Put into tests/data/messages/<ll_CC>/deviations.txt what the
//    style guide lets the locale do differently from its English texts,
//    one "<rule> <key> [<detail>]" a line, with a comment naming why:
//      edges <key> [leading|trailing|lines]  other blanks or line feeds at an end
//      edges <key> trailing blank            only a blank before the final line feeds
//      tokens <key> <token>                  a token of the English text left out
//      web <key> [<what>]                    a script or page text rule
//      encoding <key> tab                    a tab
//      english <key>                         the English text kept
//      help * [layout|width]                 a help layout of the locale's own
//                                            (its columns), or a word wider
//                                            than a terminal (lines are wrapped
//                                            when the help is printed)
//      spacing <key> [number|mixed]          French spacing: a no-break space
//                                            elsewhere than before a high mark,
//                                            or a plain space beside it
//      script <key> <pair>                   Chinese: a Han character doubled
//                                            on purpose ("剛剛")
//    A deviation that excuses no failure is a failure itself.
// Nothing in this checker's code changes for a locale. Each failure names the
// locale, the key and the rule.

#include <gtest/gtest.h>

#include <algorithm>

#include "catalogue_check.h"
#include "support/test_support.h"

namespace {

using namespace catalogue_check;

std::string folderOf(const LocaleRow& row) { return wxtest::dataPath("messages/" + codeOf(row)); }

class LocaleCatalogue : public testing::TestWithParam<size_t> {
protected:
    const LocaleRow& row() const { return locales()[GetParam()]; }
};

std::string nameOf(const testing::TestParamInfo<size_t>& info) { return codeOf(locales()[info.param]); }

TEST_P(LocaleCatalogue, KeepsTheRulesOfItsFrame) {
    const Tables tables = readTables(row());
    LocaleData data = readLocaleData(folderOf(row()));
    for (const Failure& failure : check(*row().frame, tables, englishCatalogue(), data))
        ADD_FAILURE() << row().name << " " << (failure.place.empty() ? "" : failure.place + " ") << describe(failure);
}

// Selecting the locale's name gives every key of every group, each with the
// locale's text where it has one; err_rc_param reads its error text.
TEST_P(LocaleCatalogue, SelectionHoldsEveryKey) {
    const Tables tables = readTables(row());
    const MessageMap english = englishCatalogue();
    const Messages::messages_rep rep(row().name);
    EXPECT_EQ(rep.getLocaleName(), row().name);
    const MessageMap& texts = rep.getTexts();
    for (const auto& entry : english) EXPECT_EQ(texts.count(entry.first), 1u) << row().name << " " << entry.first;
    for (const MessageMap& group : tables.groups) {
        for (const auto& entry : group) {
            if (!tables.groups[Errors].count(entry.first)) {
                EXPECT_EQ(texts.at(entry.first), entry.second) << row().name << " " << entry.first;
            }
        }
    }
    for (const auto& entry : tables.groups[Errors])
        EXPECT_EQ(texts.at(entry.first), entry.second) << row().name << " " << entry.first;
    const auto errorText = tables.groups[Errors].find("err_rc_param");
    EXPECT_EQ(texts.at("err_rc_param"),
              errorText != tables.groups[Errors].end() ? errorText->second : english.at("err_rc_param"));
}

INSTANTIATE_TEST_SUITE_P(Locales, LocaleCatalogue, testing::Range<size_t>(0, locales().size()), nameOf);

// The checker itself: the English catalogue taken for a translation fails
// nothing but for being English.
TEST(CatalogueCheck, EnglishKeepsEveryRuleButTheLanguage) {
    const MessageMap english = englishCatalogue();
    for (const Frame* frame :
         {&frameJaNlRuZh(), &frameTwPlBrKoDe(), &frameEsFrIt(), &frameFr(), &frameZhCN(), &frameZhTW()}) {
        Tables tables;
        for (int g = 0; g < GroupCount; ++g)
            for (const std::string& key : catalogueKeys()[g]) tables.groups[g][key] = english.at(key);
        LocaleData none;
        for (const Failure& failure : check(*frame, tables, english, none))
            EXPECT_EQ(failure.rule, Rule::English) << frame->name << " " << describe(failure);
    }
}

// A fault planted into the Japanese catalogue, which passes as it is, and
// the failure the checker must name for it.
struct Planted {
    const char* name;
    Group group;
    const char* key;
    const char* text;   // nullptr: the key is removed
    Rule rule;
};

const Planted kPlanted[] = {
    {"missing key", Web, "web_back", nullptr, Rule::Coverage},
    {"key of another group", General, "web_back", "戻る", Rule::Coverage},
    {"placeholder of another kind", General, "err_stat_file", "ファイル %d の情報を取得できませんでした：%s",
     Rule::Placeholders},
    {"placeholder missing", Errors, "err_lock_failed", "ファイルをロックできません：%s", Rule::Placeholders},
    {"stray per cent sign", General, "process_done", "100% 完了", Rule::Placeholders},
    {"numbered placeholders reordered", General, "usage_cmd_upgrade_tail",
     "例：\n  Talvo %2% にアップグレードする：\n    upgrade %2% %1%\n  Talvo %2%：\n    upgrade %3%\n"
     "  安定版：\n    upgrade %1% stable\n",
     Rule::Placeholders},
    {"trailing blank lost", General, "download_file", "ファイルをダウンロード中", Rule::Edges},
    {"final line feed added", Errors, "err_not_root", "Talvo インストーラは root 権限で実行する必要があります。\n",
     Rule::Edges},
    {"option translated", Errors, "err_src_xmlblist", "オプション --enable-xml-output と --OS一覧 は同時に使用できません。",
     Rule::Tokens},
    {"legend letter translated", General, "wizard_legend_b_back", "(戻) 前に戻る", Rule::Tokens},
    {"link path changed", General, "usage_end",
     "コマンドベースのインターフェイスについては 'installer help' を参照してください。\n"
     "上記のコマンドでエラーが発生する場合は、最新バージョンの Talvo インストーラを\n"
     "https://www.talvo.example/download/ からダウンロードしてください。\n",
     Rule::Tokens},
    {"link to another host", General, "os_win2003_not_supported",
     "Windows Server 2003 は Talvo でサポートされなくなりました（https://kb.example/jp/4102）。", Rule::Tokens},
    {"markup lost", Web, "web_selfupgrade_autorefresh1", "このページは間もなく自動更新されます。更新されない場合は、この",
     Rule::Tokens},
    {"file name translated", Errors, "err_pim_install", "ファイル talvo.インストール.mk をインストールできませんでした。",
     Rule::Tokens},
    {"configuration key translated", Web, "web_enable_source_edit_hint",
     "Talvo インストーラの設定ファイルからソースオプションを削除すると、編集できるようになります。", Rule::Tokens},
    {"quoted command word translated", Errors, "err_opt_selector_use_list",
     "既知のエンティティを一覧表示するには、'一覧' または 'list-all' コマンドを使用してください。", Rule::Tokens},
    {"page field lost", Web, "web_components_group_hint_selected", "(#{selected}/#{tota} 選択)", Rule::Tokens},
    {"apostrophe in a script string", Web, "web_show_only_installed", "'未インストール' のみを表示", Rule::Web},
    {"line feed in a confirmation", Web, "web_iup_cancel_confirm", "製品のインストールは完了していません。\nキャンセルしますか？",
     Rule::Web},
    {"markup in a plain page text", Web, "web_back", "<b>戻る</b>", Rule::Web},
    {"not utf8", General, "process_failed", "\xff\xfe", Rule::Encoding},
    {"carriage return", Errors, "err_non_digit", "数値の形式が正しくありません。\r", Rule::Encoding},
    {"tab", General, "process_done", "\t完了", Rule::Encoding},
    {"punctuation in the display name", General, "Wendrix", "Talvo インストーラ！", Rule::Encoding},
    {"quoted row changed", Web, "web_warn_server_or", "あるいは", Rule::Quoted},
    {"left in English", Web, "web_back", "Back", Rule::English},
    {"description out of its column", General, "usage_console",
     " 対話型コンソールユーザインターフェイスのオプション：\n    --no-clear          ウィザードのページの間で画面を消去しません。\n\n",
     Rule::Help},
    {"help word too wide to wrap", General, "usage_end",
     "コマンドベースのインターフェイスについては 'installer help' を参照してください。それ以外の情報はありません。\n"
     "https://www.talvo.example/ から Talvo インストーラの最新バージョンをダウンロードしてください：\n"
     "talvo-installer-for-every-linux-system-on-every-architecture-there-is-and-ever-was.bin\n",
     Rule::Help},
};

void PrintTo(const Planted& planted, std::ostream* out) { *out << planted.name; }

class PlantedFault : public testing::TestWithParam<Planted> {};

TEST_P(PlantedFault, IsNamedWithItsKeyAndRule) {
    const Planted& planted = GetParam();
    const LocaleRow& japanese = locales().front();
    Tables tables = readTables(japanese);
    if (planted.text == nullptr)
        tables.groups[planted.group].erase(planted.key);
    else
        tables.groups[planted.group][planted.key] = planted.text;
    LocaleData data = readLocaleData(folderOf(japanese));
    // A quoted row of the key would fail as well, unless that is the point.
    if (planted.rule != Rule::Quoted)
        data.quoted.erase(std::remove_if(data.quoted.begin(), data.quoted.end(),
                                         [&](const QuotedRow& row) { return row.key == planted.key; }),
                          data.quoted.end());
    const std::vector<Failure> failures = check(*japanese.frame, tables, englishCatalogue(), data);
    ASSERT_FALSE(failures.empty());
    for (const Failure& failure : failures) {
        EXPECT_EQ(failure.key, planted.key) << describe(failure);
        EXPECT_EQ(failure.rule, planted.rule) << describe(failure);
    }
}

INSTANTIATE_TEST_SUITE_P(Japanese, PlantedFault, testing::ValuesIn(kPlanted),
                         [](const testing::TestParamInfo<Planted>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST(CatalogueCheck, DeviationsExcuseOnlyWhatTheyName) {
    const LocaleRow& japanese = locales().front();
    Tables tables = readTables(japanese);
    tables.groups[General]["download_file"] = "ファイルをダウンロード中";
    tables.groups[Web]["web_back"] = "Back";
    LocaleData data = readLocaleData(folderOf(japanese));
    data.deviations.push_back({Rule::Edges, "download_file", "trailing", 1000, false});
    data.deviations.push_back({Rule::Edges, "web_back", "leading", 1001, false});
    std::vector<std::string> seen;
    for (const Failure& failure : check(*japanese.frame, tables, englishCatalogue(), data)) seen.push_back(describe(failure));
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "web_back [8 english]: the English text",
                        "web_back [3 edges]: the deviation of deviations.txt line 1001 excuses nothing",
                    }));
}

// "trailing blank" excuses a blank before the final line feeds and nothing
// else at the end; "help * layout" excuses the columns but not a word too
// wide for any terminal, which no wrapping can mend.
TEST(CatalogueCheck, NarrowDeviationsExcuseOnlyTheirKind) {
    const LocaleRow& japanese = locales().front();
    Tables tables = readTables(japanese);
    std::string& spaced = tables.groups[Errors]["err_no_space2"];
    spaced.insert(spaced.size() - 1, " ");
    tables.groups[General]["options_page_body3"] += "\n";
    const std::string wide = "--no-clear=" + std::string(80, 'x');
    tables.groups[General]["usage_console"] = " コンソールのオプション：\n" + wide + " 画面を消去しません。\n\n";
    LocaleData data = readLocaleData(folderOf(japanese));
    data.deviations.push_back({Rule::Edges, "err_no_space2", "trailing blank", 1000, false});
    data.deviations.push_back({Rule::Edges, "options_page_body3", "trailing blank", 1001, false});
    data.deviations.push_back({Rule::Help, "*", "layout", 1002, false});
    std::vector<std::string> seen;
    for (const Failure& failure : check(*japanese.frame, tables, englishCatalogue(), data)) seen.push_back(describe(failure));
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "options_page_body3 [3 edges]: ends with \"\\n\\n\", English with \"\\n\"",
                        "usage_console [9 help]: line 2 \"" + wide +
                            " 画面を消去しません。\": the word \"--no-clear=xxxxxxxxx\"... of 91 columns, wider than a terminal",
                        "options_page_body3 [3 edges]: the deviation of deviations.txt line 1001 excuses nothing",
                    }));
}

// French spacing, planted into the French catalogue: a no-break space that
// stands before no mark, and a plain space before a mark of a text whose
// other mark has a no-break space. Without the French rule both pass.
TEST(CatalogueCheck, FrenchSpacingNamesTheStrayAndTheMixedSpace) {
    const auto french = std::find_if(locales().begin(), locales().end(),
                                     [](const LocaleRow& row) { return codeOf(row) == "fr_FR"; });
    ASSERT_NE(french, locales().end());
    Tables tables = readTables(*french);
    tables.groups[General]["wizard_prompt_number"] = "Sélectionner\u00A0un nombre";
    std::string& mixed = tables.groups[Errors]["err_unkn_arg"];
    mixed.replace(mixed.rfind("\u00A0:"), std::string("\u00A0").size(), " ");
    LocaleData data = readLocaleData(folderOf(*french));
    data.quoted.erase(std::remove_if(data.quoted.begin(), data.quoted.end(),
                                     [](const QuotedRow& row) { return row.key == "err_unkn_arg"; }),
                      data.quoted.end());
    std::vector<std::string> seen;
    for (const Failure& failure : check(*french->frame, tables, englishCatalogue(), data))
        seen.push_back(describe(failure));
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "err_unkn_arg [10 spacing]: a plain space before a high punctuation mark, a no-break "
                        "space before another",
                        "wizard_prompt_number [10 spacing]: a no-break space before no high punctuation mark",
                    }));
    LocaleData none;
    for (const Failure& failure : check(frameEsFrIt(), tables, englishCatalogue(), none))
        EXPECT_NE(failure.rule, Rule::Spacing) << describe(failure);
}

// The Chinese scripts, planted: a Simplified character in Traditional
// Chinese, a Traditional one in Simplified Chinese, and a word's last
// character doubled ("發行版本本"); each names its key and the character.
TEST(CatalogueCheck, ChineseTextsKeepToTheirScript) {
    const struct {
        const char* locale;
        Group group;
        const char* key;
        const char* text;
        const char* failure;
    } table[] = {
        {"zh_TW", Errors, "err_comp_notavail", "元件 %s 不可用。组件", "err_comp_notavail [11 script]: 组 (U+7EC4) is a Simplified character"},
        {"zh_CN", Errors, "err_comp_notavail", "組件 %s 不可用。", "err_comp_notavail [11 script]: 組 (U+7D44) is a Traditional character"},
        {"zh_TW", Errors, "err_cmd_upgrade_no_smth", "'upgrade' 命令需要明確指定發行版本本。",
         "err_cmd_upgrade_no_smth [11 script]: the character 本 doubled"},
    };
    for (const auto& row : table) {
        const auto locale = std::find_if(locales().begin(), locales().end(),
                                         [&](const LocaleRow& r) { return codeOf(r) == row.locale; });
        ASSERT_NE(locale, locales().end());
        Tables tables = readTables(*locale);
        tables.groups[row.group][row.key] = row.text;
        LocaleData data = readLocaleData(folderOf(*locale));
        data.quoted.clear();
        std::vector<std::string> seen;
        for (const Failure& failure : check(*locale->frame, tables, englishCatalogue(), data))
            seen.push_back(describe(failure));
        EXPECT_EQ(seen, std::vector<std::string>{row.failure}) << row.locale;
    }
}

TEST(CatalogueCheck, DataFilesAreReadAsWritten) {
    const LocaleData data = parseLocaleData("# why\nedges err_chk_md5 trailing\n\ntokens usage_cmd_list_tail testing\n"
                                            "placeholders x\nedges\n",
                                            "err_chk_md5 $ \"した\\u3000\"\nWendrix = \"a \\\"b\\\"\\n\\\\\"\n"
                                            "x = unquoted\ny ? \"z\"\n");
    ASSERT_EQ(data.deviations.size(), 2u);
    EXPECT_EQ(data.deviations[0].rule, Rule::Edges);
    EXPECT_EQ(data.deviations[0].key, "err_chk_md5");
    EXPECT_EQ(data.deviations[0].detail, "trailing");
    EXPECT_EQ(data.deviations[0].line, 2);
    EXPECT_EQ(data.deviations[1].detail, "testing");
    ASSERT_EQ(data.quoted.size(), 2u);
    EXPECT_EQ(data.quoted[0].how, '$');
    EXPECT_EQ(data.quoted[0].text, "した\xe3\x80\x80");
    EXPECT_EQ(data.quoted[1].text, "a \"b\"\n\\");
    EXPECT_EQ(data.problems, (std::vector<std::string>{
                                 "deviations.txt line 5: the rule 2 placeholders admits no deviation",
                                 "deviations.txt line 6: not \"<rule> <key> [<detail>]\"",
                                 "quoted_rows.txt line 3: not \"<key> <=|^|$|~> \\\"<text>\\\"\"",
                                 "quoted_rows.txt line 4: not \"<key> <=|^|$|~> \\\"<text>\\\"\"",
                             }));
}

} // namespace

namespace {

// Every key the sources look up has an English text (and so, by the coverage
// rule, a text in every locale).
TEST(CatalogueKeys, SourcesLookUpOnlyKeysOfTheEnglishCatalogue) {
    const std::map<std::string, std::string> named = keysNamedBySources();
    EXPECT_GT(named.size(), 500u) << "the scan of src/ finds the lookups";
    const MessageMap english = englishCatalogue();
    for (const auto& entry : named)
        EXPECT_EQ(english.count(entry.first), 1u) << entry.second << ": " << entry.first << " has no English text";
}

TEST(CatalogueKeys, LookupsAreFoundInEveryFormTheSourcesUse) {
    const std::map<std::string, std::string> sources = {
        {"a.cpp", "error fileError(const char* key, const std::string& path) { return error() << Messages::get(key); }\n"
                  "void f(bool b) {\n"
                  "    fileError(\"err_by_helper\", path);\n"
                  "    std::cout << Messages::get(b ? \"err_first_choice\" : \"err_second_choice\");\n"
                  "    html += message(s == \"a_status\" ? \"err_third_choice\" : \"err_fourth_choice\");\n"
                  "    out << (messageFormat(\"err_formatted\") % fileError(\"err_nested\", p).what());\n"
                  "    // Messages::get(\"err_in_a_comment\")\n"
                  "    fields[\"web_page_field\"] = Messages::get(texts.caption);\n"
                  "    root.SetAttribute(\"error_class\", \"x\");\n"
                  "}\n"},
        {"b.h", "boost::format textFormat(const char* headerKey);\n/* textFormat(\"err_in_a_block\") */\n"
                "std::string message(const char* key) { return Messages::get(key); }\n"
                "std::string attribute(const char* key) { return root->Attribute(key); }\n"
                "void g() { attribute(\"not_a_message\"); }\n"},
    };
    std::vector<std::string> keys;
    for (const auto& entry : keysNamedIn(sources)) keys.push_back(entry.first + " " + entry.second);
    EXPECT_EQ(keys, (std::vector<std::string>{"err_by_helper a.cpp:3", "err_first_choice a.cpp:4",
                                              "err_formatted a.cpp:6", "err_fourth_choice a.cpp:5",
                                              "err_nested a.cpp:6", "err_second_choice a.cpp:4",
                                              "err_third_choice a.cpp:5"}));
}

// The keys of the three groups are those of the English files, and an error
// key that the general file holds too is an error key.
TEST(CatalogueKeys, GroupsFollowTheEnglishFiles) {
    const KeyLists& keys = catalogueKeys();
    auto holds = [&](Group group, const char* key) {
        return std::find(keys[group].begin(), keys[group].end(), key) != keys[group].end();
    };
    EXPECT_TRUE(holds(Errors, "err_rc_param"));
    EXPECT_FALSE(holds(General, "err_rc_param"));
    EXPECT_TRUE(holds(General, "usage_header"));
    EXPECT_TRUE(holds(Web, "web_back"));
    EXPECT_TRUE(holds(Errors, "err_unknown_components"));
    EXPECT_EQ(keys[General].size() + keys[Web].size() + keys[Errors].size(), englishCatalogue().size());
}

// A locale whose data file is missing or holds no text fails, it is not
// skipped: the file itself and each key it should hold.
TEST(CatalogueKeys, AnEmptyLocaleFileFails) {
    const LocaleRow& japanese = locales().front();
    const Tables tables = readTables("ja_JP", [](const std::string& catalogue) {
        return catalogue == "ja_JP_web" ? parseMessageFile("# translated later\n", "ja_JP_web.texts")
                                        : readDataFile(catalogue);
    });
    LocaleData data = readLocaleData(folderOf(japanese));
    std::vector<std::string> coverage;
    for (const Failure& failure : check(*japanese.frame, tables, englishCatalogue(), data))
        if (failure.rule == Rule::Coverage) coverage.push_back(describe(failure));
    ASSERT_EQ(coverage.size(), 1 + catalogueKeys()[Web].size());
    EXPECT_EQ(coverage.front(), "<texts> [1 coverage]: ja_JP_web.texts: holds no text");
    EXPECT_EQ(coverage.back(), "web_works_better [1 coverage]: missing from the web table");
}

} // namespace
