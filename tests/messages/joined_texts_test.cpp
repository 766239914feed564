// Texts that the program joins directly to a value or to another text, as
// their callers join them, in English and in every translated catalogue:
// the value never sticks to a word of the text.

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <algorithm>
#include <memory>

#include "messages/messages.h"
#include "support/installer_runs.h"
#include "support/test_support.h"
#include "support/text_width.h"

namespace {

// One side of a join: the text of a message key, formatted with `args`
// where it has placeholders, or a value as the caller has it.
struct Part {
    // The discriminator of the two kinds: `formatted()` looks only at this pointer, and nullptr
    // means that `value` is shown instead. Build a Part through `text()` or `value()`, which set
    // one of the two pointers and leave the other null.
    const char* key;
    // Fed to the placeholders in this order. Their number must fit the text in every catalogue,
    // since boost::format by default throws on too many arguments as well as on too few.
    std::vector<const char*> args;
    const char* value;
};

// A text without arguments passes through boost::format all the same, so a percent sign in it is
// read as format syntax.
Part text(const char* key, std::vector<const char*> args = {}) { return {key, std::move(args), nullptr}; }
// A value skips boost::format, so it appears in the line exactly as written here.
Part value(const char* shown) { return {nullptr, {}, shown}; }

// The two sides are put together with nothing between them, so any blank or colon at the joint has
// to come from the catalogue's text or from the value itself.
struct Join {
    // Only named in failure messages, to lead to the code that makes the join; the test never
    // opens this path.
    const char* caller;
    Part left;
    Part right;
    // Compared in the locale "C" only. With nullptr the wording is left open, but the joint is
    // still checked in every locale.
    const char* english;                  // the joined line in English
    // Language and territory alone, as in "ko_KR": the test compares them with the first five
    // characters of the locale's name, so an entry with ".UTF-8" would never match.
    std::vector<const char*> attached;    // locales whose grammar attaches the right to the left
};

// A text that meets different neighbours has a row for each joint. "download_file" may be followed
// by the file name or by the total, and the total is in turn followed by the name, so "Downloading
// file (2 of 5) " and "(2 of 5) products.inf3" are checked separately.
const Join kJoins[] = {
    {"catalogue/build_manager.cpp", text("err_read_prodsinfo"), value("/nonexistent/src"),
     "Failed to read product information from the file /nonexistent/src", {}},
    {"catalogue/product_inf3_file_guard.cpp", text("err_chk_md5"), value("/root/orventhal/products.inf3"),
     "Failed to calculate a checksum for the file /root/orventhal/products.inf3", {}},
    {"config/rc_file.cpp", text("err_rc_param"), value("'SOURSE' = 'x'"), "Unknown parameter in the rc file: 'SOURSE' = 'x'",
     {}},
    {"installers/rpm_group.cpp", text("install_remove"), value("talvo-panel"), "Removing the package talvo-panel", {}},
    {"installers/rpm_group.cpp", text("install_install_package"), value("talvo-base, talvo-panel"),
     "Installing the package talvo-base, talvo-panel", {}},
    {"sources/source_directory.cpp", text("read_dir_pkglist"), value("/srv/packages"),
     "Reading a list of packages from the directory /srv/packages", {}},
    {"reports/progress_renderers.cpp", text("download_file"), value("products.inf3"), "Downloading file products.inf3",
     {}},
    {"reports/progress_renderers.cpp", text("download_file"), text("download_total_progress", {"2", "5"}),
     "Downloading file (2 of 5) ", {}},
    {"reports/progress_renderers.cpp", text("download_total_progress", {"2", "5"}), value("products.inf3"),
     "(2 of 5) products.inf3", {}},
    {"reports/progress_renderers.cpp", value("products.inf3"), text("download_retry_progress", {"1", "3"}),
     "products.inf3 (retry 1 of 3)", {}},
    {"updates/mu_entity.cpp", text("mu_executing"), text("mu_total_progress", {"2", "3"}), "Executing     (2 of 3) ", {}},
    {"updates/mu_entity.cpp", text("mu_patching_file"), text("mu_total_progress", {"1", "3"}), "Patching file (1 of 3) ",
     {}},
    {"updates/mu_entity.cpp", text("mu_total_progress", {"2", "3"}), value("echo done"), "(2 of 3) echo done", {}},
    {"updates/self_upgrade.cpp", text("err_self_upgrade_failed"), value("3.19.0"),
     "Unable to obtain the required version of Talvo Installer: 3.19.0", {}},
    {"driver/work_interactive.cpp", text("err_stopped_by_user"), text("err_examine_stopped"),
     "The installation was stopped by a user's request. \n Resolve all found issues and run Talvo Installer again.", {}},
    {"reports/catalogue_reports.cpp", text("err_cmd_upgrade_no_smth"), text("err_cmd_upgrade_no_product"), nullptr, {}},
    {"settings/command_selectors.cpp", text("err_opt_selector_no_match", {"x"}), text("err_opt_selector_use_list"),
     "Selector 'x' does not match any product ID, release ID, release tier, or release version. "
     "Use either 'list' or 'list-all' command to list known entities.",
     {}},
    {"settings/command_selectors.cpp", text("err_opt_selector_multiple_versions", {"1.0, 2.0"}),
     text("err_opt_selector_only_one"),
     "Cannot select multiple versions at once: 1.0, 2.0. Please specify only one of them on the command line.", {}},
    {"ui/text/text_dlg_adv_settings.cpp", text("source_product_source"), text("source_from_talvo"), nullptr, {}},
    {"ui/text/text_dlg_adv_settings.cpp", text("source_target_dir"), value("/root/orventhal/"),
     " Store downloaded files in: /root/orventhal/", {}},
    {"ui/text/text_dlg_adv_settings.cpp", text("proxy_proxy_host"), value("proxy.example:3128"), nullptr, {}},
    {"ui/text/text_dlg_adv_settings.cpp", text("proxy_auth"), value("alice"), nullptr, {}},
    {"ui/text/text_dlg_adv_settings.cpp", text("settings_download_retries"), value("3"), nullptr, {}},
    {"ui/text/text_dlg_adv_settings.cpp", text("settings_page_cfg"), value("/root/.wendrixrc"), nullptr, {}},
    {"ui/text/text_dlg_components.cpp", text("components_page_hdr1"), value("Talvo"), "List of Primary Components for Talvo",
     {}},
    {"ui/text/dlg_releases.cpp", text("releases_upgrade_request1"), value("Talvo"), "You have the product version Talvo",
     {}},
    // A Korean particle follows the version directly.
    {"ui/text/dlg_releases.cpp", value("18.0.2"), text("releases_upgrade_request2"),
     "18.0.2 installed.\nDo you want to upgrade it?", {"ko_KR"}},
    {"ui/text/change_state.cpp", text("components_install_also"), value("base, panel"),
     "install or upgrade the following components: base, panel", {}},
    {"ui/text/change_state.cpp", text("components_remove_also"), value("base, panel"),
     "remove the following components: base, panel", {}},
    {"ui/text/change_state.cpp", text("components_unmark_also"), value("base, panel"),
     "deselect the following components: base, panel", {}},
    {"ui/text/text_dlg_options.cpp", value("2"), text("options_page_body1"), nullptr, {}},
    {"ui/text/dlg_packages.cpp", text("kernel_in_install_list"), value("linux-image-6.1"),
     "The installation of the new kernel is required.\nlinux-image-6.1", {}},
    {"driver/work_interactive.cpp", text("need_also_message"), value("base, panel"), nullptr, {}},
    {"config/command_help.cpp", text("usage_cmd_prefix"), value("install"), "Usage: installer install", {}},
    {"config/legacy_options.cpp", text("err_unkn_arg"), value("extra"), nullptr, {}},
    {"web/release_pages.cpp", value("Talvo v.18.0.2"), text("web_works_better"), nullptr, {}},
    {"web/release_pages.cpp", text("web_works_better"), value("Site Builder v.2.0"),
     " works better with Site Builder v.2.0", {}},
    {"web/release_pages.cpp", text("web_instead_of"), value("Site Builder v.1.0"),
     "You have selected: Site Builder v.1.0", {}},
    {"web/page_template.cpp", text("web_selfupgrade_autorefresh1"), text("web_selfupgrade_autorefresh2"), nullptr, {}},
};

std::string formatted(const MessageMap& texts, const Part& part) {
    if (part.key == nullptr) return part.value;
    // `at()` throws when the catalogue lacks the key, so a missing translation fails the test
    // rather than passing as an empty text.
    boost::format format(texts.at(part.key));
    for (const char* arg : part.args) format % arg;
    return format.str();
}

// Blanks, line feeds and punctuation that stand between a text and what
// follows it, the full-width marks of Chinese and Japanese among them.
bool separates(char32_t point) {
    // Whole code points are compared, not bytes, so a mark of three UTF-8 bytes counts as one.
    // ASCII brackets, quotes and slashes are not in the list: in "products.inf3 (retry 1 of 3)" it
    // is the blank before the bracket that separates, while the full-width bracket U+FF08 is
    // enough by itself.
    static const std::u32string kMarks =
        U" \n\t:.,;!?\u00A0\u3000\u3001\u3002\u3008\u3009\u300A\u300B\u300C\u300D\u300E\u300F\u3010\u3011"
        U"\uFF01\uFF08\uFF09\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F";
    return kMarks.find(point) != std::u32string::npos;
}

// Whether the joint between the two texts is a word boundary: a separator
// on either side, or Chinese, Japanese or Korean characters on both, which
// need none between them.
bool apart(const std::string& left, const std::string& right) {
    std::vector<char32_t> before, after;
    wxtest::decodeUtf8(left, before);
    wxtest::decodeUtf8(right, after);
    // An empty side has no character that could stick to the other.
    if (before.empty() || after.empty()) return true;
    const char32_t last = before.back(), first = after.front();
    // Only the two characters at the joint count. "file " before "/srv" passes by its blank,
    // whereas "file" before "/srv" fails, as neither "e" nor "/" separates. A wide character next
    // to a Latin letter fails too, because the last condition needs both sides wide.
    return separates(last) || separates(first) || (wxtest::isWide(last) && wxtest::isWide(first));
}

// The parameter is a locale name. The plain TEST further down can share this suite name without
// using the fixture, because the instantiation's prefix turns this suite into
// "Locales/JoinedTexts".
class JoinedTexts : public testing::TestWithParam<std::string> {};

TEST_P(JoinedTexts, KeepTheValueApart) {
    const std::string& locale = GetParam();
    // A named local, so that the catalogue lives as long as the loop reads its texts.
    const Messages::messages_rep catalogue(locale);
    const MessageMap& texts = catalogue.getTexts();
    for (const Join& join : kJoins) {
        const std::string left = formatted(texts, join.left), right = formatted(texts, join.right);
        const std::string line = left + right;
        if (locale == "C" && join.english != nullptr) {
            EXPECT_EQ(line, join.english) << join.caller;
        }
        // "ko_KR.UTF-8" is cut to "ko_KR"; the shorter "C" stays whole, since `substr` stops at
        // the end of the string.
        const bool attached = std::find(join.attached.begin(), join.attached.end(), locale.substr(0, 5)) !=
                              join.attached.end();
        if (attached) continue;
        // EXPECT rather than ASSERT, so one run lists every bad joint of the locale.
        EXPECT_TRUE(apart(left, right)) << locale << ", " << join.caller << ": \"" << line << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, JoinedTexts,
                         testing::Values("C", "de_DE.UTF-8", "es_ES.UTF-8", "fr_FR.UTF-8", "it_IT.UTF-8", "ja_JP.UTF-8",
                                         "nl_NL.UTF-8", "ru_RU.UTF-8", "zh_CN.UTF-8", "zh_TW.UTF-8", "pl_PL.UTF-8",
                                         "pt_BR.UTF-8", "ko_KR.UTF-8"),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // gtest accepts only letters, digits and underscores in these names,
                             // so ".UTF-8" has to go. The names must also be unique, which five
                             // characters still ensure: zh_CN and zh_TW stay apart.
                             return info.param == "C" ? std::string("en_US") : info.param.substr(0, 5);
                         });

// The catalogue that cannot be read, as the built program names it in
// Simplified Chinese: the file stands apart from the sentence.
TEST(JoinedTexts, TheUnreadableCatalogueStandsApartFromItsSentence) {
    if (!wxtest::exists(std::string(WX_TEST_LOCALE_DIR) + "/zh_CN.utf8/LC_CTYPE"))
        GTEST_SKIP() << "SKIPPED LOUDLY: the locale zh_CN.UTF-8 was not compiled into " << WX_TEST_LOCALE_DIR;
    // LC_ALL overrides the other locale variables that the environment may hold, and LOCPATH makes
    // glibc look for the locale in the build tree. The source directory does not exist, which
    // provokes the error.
    const wxtest::RunResult run =
        wxtest::runWendrix({"list", "--source", "/nonexistent/"},
                           {"LC_ALL=zh_CN.UTF-8", "LANG=zh_CN.UTF-8", std::string("LOCPATH=") + WX_TEST_LOCALE_DIR});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    // The leading line feed requires the message to start a line of its own; the colon and blank
    // before the path are the separation under test.
    EXPECT_TRUE(wxtest::contains(run.out, "\nERROR: 错误！从文件读取产品信息失败: /nonexistent/products.inf3:\n"))
        << run.out;
}

} // namespace
