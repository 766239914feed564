// The Japanese texts as their callers put them together: joined sentences,
// values behind a text, and the two error texts laid out by hand.

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include "messages/messages.h"
#include "support/text_width.h"

namespace {

// The texts are loaded on the first call and kept until the program ends, which keeps the returned
// references valid; with a local object they would dangle. An unknown key throws from at() instead
// of giving an empty text.
const std::string& ja(const char* key) {
    static const Messages::messages_rep rep("ja_JP.UTF-8");
    return rep.getTexts().at(key);
}

// Keeps Boost.Format's default strictness, so the number of values must match the placeholders
// exactly. One value too many or too few throws and fails the calling test.
std::string format(const std::string& text, const std::vector<std::string>& values) {
    boost::format f(text);
    for (const std::string& value : values) f % value;
    return f.str();
}

// The pieces are joined without separators, so each text has to bring its own closing punctuation
// or space. Where two joined texts go through format() together, the values are counted over both:
// the selector rows pass one value for the pair.
TEST(JapaneseCatalogue, JoinedTextsReadAsOneMessage) {
    const struct {
        const char* name;
        std::string built;
        std::string expected;
    } table[] = {
        {"components to install behind the sentence", ja("components_install_also") + "a, b",
         "次のコンポーネントをインストールまたはアップグレードします。a, b"},
        {"product name behind the page header", ja("components_page_hdr1") + "Talvo",
         "次の製品の主要コンポーネント：Talvo"},
        {"file name behind an ideographic space", ja("err_chk_md5") + "products.inf3",
         "次のファイルのチェックサムを計算できませんでした\u3000products.inf3"},
        {"examination stopped by the user", ja("err_stopped_by_user") + ja("err_examine_stopped"),
         "ユーザの要求により、インストールは停止しました。\n \n"
         "検出されたすべての問題を解決し、Talvo インストーラを再び実行してください。"},
        {"two product selectors",
         format(ja("err_opt_selector_multiple_prod_ids") + ja("err_opt_selector_only_one"), {"talvo, ovq"}),
         "一度に複数の製品を選択することはできません：talvo, ovq。"
         "コマンドラインでそれらをいずれか 1 つだけ指定してください。"},
        {"an ambiguous selector", format(ja("err_opt_selector_ambigous") + ja("err_opt_selector_use_list"), {"t"}),
         "セレクタ 't' はあいまいです。既知のエンティティを一覧表示するには、'list' または 'list-all' "
         "コマンドを使用してください。"},
        {"upgrade without a release", ja("err_cmd_upgrade_no_smth") + ja("err_cmd_upgrade_no_release"),
         "'upgrade' コマンドでは、リリースを明示的に指定する必要があります。コマンドラインに製品 ID と"
         "リリースバージョンの両方、またはリリース ID が指定されていることを確認してください。指定できる値については、"
         "上の表または 'list' コマンドの出力を参照してください。"},
        {"an unknown rc-file parameter", ja("err_rc_param") + "'FOO' = 'bar'",
         "rc ファイルに不明なパラメータがあります：'FOO' = 'bar'"},
        {"arguments after the options", ja("err_unkn_arg") + "a\n" + "b\n",
         "コマンドラインの解析エラー：オプションの後に引数を指定することはできません。\n"
         "最後のオプションの後に、次の引数が見つかりました：\na\nb\n"},
        {"a failed download on one line",
         format(ja("err_pkg_dwnld"), {"http://127.0.0.1/p.deb", "The requested URL returned error: 404"}),
         "ファイル http://127.0.0.1/p.deb のダウンロードに失敗しました。The requested URL returned error: 404"},
        {"download progress of the second of three files",
         ja("download_file") + format(ja("download_total_progress"), {"2", "3"}) + "talvo/versions.inf3",
         "ファイルをダウンロード中 （2 / 3）talvo/versions.inf3"},
        {"the group hint with 2 of 5 selected",
         [] {
             // The lengths 11 and 8 are those of "#{selected}" and "#{total}" and must change with
             // them. If a marker is absent, find() returns npos and replace() throws.
             std::string hint = ja("web_components_group_hint_selected");
             hint.replace(hint.find("#{selected}"), 11, "2");
             hint.replace(hint.find("#{total}"), 8, "5");
             return hint;
         }(),
         "（2 / 5 件を選択済み）"},
        {"the question on the line after the host-name warning",
         ja("hostname_check_failed") + "\n" + ja("question_continue"),
         ja("hostname_check_failed") + "\n続行しますか？"},
    };
    // Both sides of the host-name row contain the warning itself, so that row pins the line break
    // and the question but not the wording of the warning.
    for (const auto& row : table) EXPECT_EQ(row.built, row.expected) << row.name;
    // No empty line between the warning and the question.
    EXPECT_NE(ja("hostname_check_failed").back(), '\n');
}

TEST(JapaneseCatalogue, CancelConfirmationsHoldTwoSentencesOnTwoLines) {
    for (const char* key :
         {"web_install_cancel_confirm", "web_iup_cancel_confirm", "web_ac_cancel_confirm", "web_uc_cancel_confirm"}) {
        const std::string& text = ja(key);
        // Searches for a backslash and the letter n as two characters, not for a line feed.
        const auto escape = text.find("\\n");
        ASSERT_NE(escape, std::string::npos) << key;
        // Continues behind the two characters just found, so a second escape, and with it a third
        // line, is reported.
        EXPECT_EQ(text.find("\\n", escape + 2), std::string::npos) << key;
        // The ideographic full stop takes three bytes in UTF-8, so the three bytes before the
        // escape must be exactly this character.
        EXPECT_EQ(text.substr(escape - 3, 3), "。") << key;
        EXPECT_EQ(text.substr(escape + 2), "キャンセルしますか？") << key;
    }
}

TEST(JapaneseCatalogue, DowngradeAdviceHasItsEightLines) {
    const std::vector<std::string> lines = wxtest::linesOf(format(ja("err_downgrade"), {"talvo-base"}));
    // Must stop the test on failure, since the checks below use fixed indices up to 7.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "より新しいバージョンのパッケージ talvo-base がシステムにインストールされています。");
    // The separating lines hold a single space and are not empty, so trimming trailing blanks in
    // the text would break this layout.
    for (size_t blank : {2, 4, 6}) EXPECT_EQ(lines[blank], " ") << blank;
    EXPECT_EQ(lines[5], "ADDITIONAL_SOURCE=\"<type>, <priority>, <url>, <username>, <password>\"");
    // The two paragraphs are not wrapped.
    EXPECT_GT(wxtest::displayWidth(lines[3]), 300);
    EXPECT_GT(wxtest::displayWidth(lines[7]), 300);
    // The text does not end its own last line, so a caller that needs a line break has to add it.
    EXPECT_NE(ja("err_downgrade").back(), '\n');
}

TEST(JapaneseCatalogue, SslWarningIsWrappedAt75Columns) {
    const std::string& text = ja("err_ssl_strong_recomended");
    ASSERT_EQ(text.back(), '\n');
    const std::vector<std::string> lines = wxtest::linesOf(text);
    ASSERT_EQ(lines.size(), 9u);
    // Common kanji take three bytes in UTF-8 but two terminal columns: 37 of them fill 74 columns
    // with 111 bytes, so size() could not test this limit.
    for (const std::string& line : lines) EXPECT_LE(wxtest::displayWidth(line), 75) << line;
    // Three characters of three bytes each make the 9 compared bytes.
    EXPECT_EQ(lines[0].compare(0, 9, "警告："), 0);
    // The command has 19 + 1 + 15 + 1 + 10 = 46 characters and must close its line, with the path
    // that belongs to --ssl-cert opening the next one.
    EXPECT_EQ(lines[2].substr(lines[2].size() - 46), "installer_file_name --web-interface --ssl-cert");
    EXPECT_EQ(lines[3].compare(0, 24, "/root/my_server_cert.pem"), 0);
    // The path has 24 characters, so searching from index 24 skips the one at the start and
    // requires a second mention on the same line.
    EXPECT_NE(lines[3].find("/root/my_server_cert.pem", 24), std::string::npos);
    EXPECT_EQ(lines[4].compare(0, 6, "Talvo "), 0);
    EXPECT_NE(lines[7].find("installer_file_name --web-interface --without-ssl"), std::string::npos);
}

} // namespace
