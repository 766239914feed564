// The installation settings page: the form for the installer's settings
// answer, the request a posted form becomes, the page after the installer
// accepted or refused the values, and the page behind the web server's own
// access check and in the browser.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backend_listener.h"
#include "core/error.h"
#include "in_process_server.h"
#include "messages/messages.h"
#include "page_request.h"
#include "support/browser_driver.h"
#include "support/installer_runs.h"
#include "support/loopback.h"
#include "support/test_support.h"
#include "web/settings_page.h"

namespace {

using webtest::BackendListener;
using webtest::PageRequest;
using wxtest::contains;

using webtest::kDeclaration;

using wxtest::text;

using webtest::answer;

// Product "p" with settings of its own (shared by two components) and one
// component "web" with a boolean whose sub-settings sit in a group, an enum
// with a branch for one choice, a password, a hidden and a static text.
const std::string kSettings =
    "<products><product id=\"p\" name=\"Panel\">"
    "<settings><setting id=\"port\" type=\"integer\" value=\"8443\"><name>Port</name><description>d</description>"
    "<error-message>e</error-message></setting></settings>"
    "<components><component id=\"web\" description=\"Web server\"><settings>"
    "<setting id=\"ssl\" type=\"boolean\" value=\"true\"><name>Use SSL</name><settings>"
    "<group><description>g</description><setting id=\"cert\" type=\"path\" value=\"/etc/c.pem\"><name>Cert</name>"
    "</setting></group>"
    "<setting id=\"strict\" type=\"boolean\" value=\"false\"><name>Strict</name><settings>"
    "<setting id=\"deep\" type=\"string\" value=\"x\" /></settings></setting>"
    "<setting id=\"tok\" type=\"hidden\" value=\"h\" />"
    "</settings></setting>"
    "<setting id=\"db\" type=\"enum\" value=\"pg\" default=\"pg\"><name>Database</name>"
    "<choice id=\"my\"><name>MySQL</name><settings><setting id=\"sock\" type=\"string\" value=\"/s\"><name>Socket"
    "</name></setting></settings></choice><choice id=\"pg\"><name>PostgreSQL</name></choice></setting>"
    "<setting id=\"admin_pw\" type=\"password\" value=\"Old-Secret\"><name>Admin password</name></setting>"
    "<setting id=\"note\" type=\"static-text\" value=\"Read me\"><name>Note</name></setting>"
    "<setting id=\"odd\" type=\"colour\" value=\"red\" />"
    "</settings></component>"
    "<component id=\"bare\"><settings><setting id=\"plain\" type=\"string\" /></settings></component>"
    "<component id=\"none\" description=\"No settings\" />"
    "</components></product></products>";

struct SettingsPage {
    std::string text;
    std::vector<std::string> requests;
};

// The page for the installer's settings answer; a post with `form` as its
// body when given, answered with `postAnswer`.
SettingsPage showSettings(const std::string& settingsAnswer, const std::string& form = "",
          const std::string& postAnswer = answer("ok")) {
    BackendListener backend({{"get_components_settings", settingsAnswer},
                             {"set_component_params", postAnswer},
                             {"get_current_page", answer("ok", "<page id=\"installation\" />")}});
    PageRequest request("/cp.html", "", form, !form.empty());
    handleComponentSettingsPage(request.arg(), request.backend, PageRequest::grant);
    EXPECT_TRUE(request.reply.finished());
    EXPECT_TRUE(request.reply.guardIntact());
    return {request.text(), backend.requests()};
}

TEST(SettingsPage, EveryKindOfSettingBecomesItsControlAndScript) {
    const SettingsPage page = showSettings(answer("ok", kSettings));
    const std::string& html = page.text;
    ASSERT_EQ(0u, html.find("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n")) << html.substr(0, 300);
    ASSERT_EQ(1u, page.requests.size());
    EXPECT_EQ(kDeclaration + "\n<request>  <command value=\"get_components_settings\" /></request>", page.requests[0]);

    const std::vector<std::string> present = {
        // The product, its own settings in a fieldset without legend.
        "      <h3>Panel</h3>\n      <fieldset class=\"no-legend\">\n        <div class=\"label\">\n"
        "          <span class=\"field-name\">Port</span>\n          <span class=\"field-value\"><input "
        "class=\"input-text\" type=\"text\" name=\"p_port\" id=\"p_port\" value=\"8443\" /></span>\n        </div>\n"
        "      </fieldset>\n",
        "      <fieldset>\n        <legend>Web server</legend>\n",
        // A component without description is legended with its id.
        "        <legend>bare</legend>\n",
        // A checked box with sub-settings: its handler, called at load.
        "<input class=\"chbox\" type=\"checkbox\" name=\"p_ssl\" id=\"p_ssl\"  value=\"true\" checked=\"\" "
        "onclick=\"handleClick_p_ssl(this)\" /><input type=\"hidden\" name=\"p_ssl\" value=\"false\" /></span>",
        "function handleClick_p_ssl(ctl)\n{\n\tif(ctl.checked) { dstatus = false; } else { dstatus = true }\n\n"
        "\tsetControlDisabled('p_cert', dstatus);\n\tsetControlDisabled('p_strict', dstatus);\n"
        "\tsetControlDisabled('p_tok', dstatus);\n}\n",
        "\thandleClick_p_ssl(document.getElementById('p_ssl'));\n",
        // The nested box: unchecked, its own handler for its own list.
        "name=\"p_strict\" id=\"p_strict\"  value=\"true\" onclick=\"handleClick_p_strict(this)\" />",
        "function handleClick_p_strict(ctl)\n{\n\tif(ctl.checked) { dstatus = false; } else { dstatus = true }\n\n"
        "\tsetControlDisabled('p_deep', dstatus);\n}\n",
        // The enum: the selected choice, the branch block of "my", the
        // function that shows the block of the chosen value.
        "          <span class=\"field-name\">Database</span>\n          <span class=\"field-value\">\n"
        "            <select  name=\"p_db\" id=\"p_db\" onclick=\"handleClick_p_db()\" "
        "onchange=\"handleClick_p_db()\">\n              <option value=\"my\">MySQL</option>\n"
        "              <option value=\"pg\" selected=\"true\">PostgreSQL</option>\n            </select>\n"
        "          </span>\n        </div>\n        <div style=\"display: none\" id=\"p_db_my\">\n",
        "function handleClick_p_db()\n{\n\tvar ctlval = document.getElementById('p_db').value;\n"
        "\tsetBlockShown('p_db_my', false);\n\tsetBlockShown('p_db_' + ctlval, true);\n}\n",
        "\thandleClick_p_db();\n",
        // The password's field is empty: the stored one stays with the installer.
        "<input class=\"input-text\" type=\"password\" name=\"p_admin_pw\" id=\"p_admin_pw\" value=\"\" />",
        "        <input type=\"hidden\" name=\"p_tok\" value=\"h\" />\n",
        "        <div class=\"label\">\n          <span class=\"field-name\">Note</span>\n          <span "
        "class=\"field-value\"><span class=\"param\">Read me</span></span>\n        </div>\n",
        // A setting without name is labelled with its id.
        "<span class=\"field-name\">plain</span>",
        // The lists the post reads back: static text left out, the unknown
        // type kept; the passwords of the product.
        "<input type=\"hidden\" name=\"product_list\" value=\"p \">",
        "        <input type=\"hidden\" name=\"p_parameters\" value=\"port ssl cert strict deep tok db sock admin_pw "
        "odd plain \" />\n        <input type=\"hidden\" name=\"p.passwords\" value=\"admin_pw \" />\n",
        "<input type=\"hidden\" name=\"csrf_token\" value=\"0f0e0d0c-0b0a-4908-8706-050403020100\">",
        "<p>" + text("web_components_params") + "</p>",
        "<span class=\"all-required\">" + text("web_params_note") + "</span>",
        "<input type=\"submit\" id=\"submit_params\"  value=\"" + text("web_continue") + "\">",
    };
    for (const std::string& part : present) EXPECT_TRUE(contains(html, part)) << part << "\n----\n" << html;
    for (const char* part : {"Old-Secret", "value=\"red\"", "No settings", "msg-error", "msg-warning"})
        EXPECT_FALSE(contains(html, part)) << part << "\n" << html;
}

// Which texts tick a box, and what an enum renders when it cannot.
TEST(SettingsPage, BoxesEnumsAndLooseElements) {
    struct Row {
        std::string name;
        std::string settings;   // inside the product's own settings
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const auto box = [](const std::string& value) {
        return "<setting id=\"b\" type=\"boolean\" value=\"" + value + "\" />";
    };
    const std::string checked = "value=\"true\" checked=\"\"";
    const std::vector<Row> rows = {
        {"true", box("true"), {checked}, {}},
        // The installer reads these words in any case as true; the box
        // shows what the setting counts as.
        {"TRUE", box("TRUE"), {checked}, {}},
        {"Yes", box("Yes"), {checked}, {}},
        {"1 is no word for true", box("1"), {"value=\"true\" />"}, {"checked"}},
        {"false", box("false"), {"value=\"true\" />"}, {"checked"}},
        {"a box without sub-settings has no handler", box("true"), {}, {"onclick=\"handleClick", "handleClick_p_b"}},
        {"an enum without branches: an empty handler, called at load",
         "<setting id=\"e\" type=\"enum\" value=\"a\"><choice id=\"a\"><name>A</name></choice></setting>",
         {"function handleClick_p_e()\n{\n}\n", "\thandleClick_p_e();\n", "<option value=\"a\" selected=\"true\">A"},
         {"ctlval"}},
        {"an enum with a choice without id renders nothing but stays listed",
         "<setting id=\"e\" type=\"enum\" value=\"a\"><choice id=\"a\"><name>A</name></choice><choice><name>B</name>"
         "</choice></setting>",
         {"name=\"p_parameters\" value=\"e \""},
         {"<select", "handleClick_p_e"}},
        {"settings without id or type render nothing",
         "<setting type=\"string\" /><setting id=\"q\" /><setting id=\"s\" type=\"string\" />",
         {"name=\"p_parameters\" value=\"s \""},
         {"name=\"p_q\""}},
        {"a password without a value is not kept when posted empty",
         "<setting id=\"pw\" type=\"password\" value=\"\" /><setting id=\"pw2\" type=\"password\" />",
         {"name=\"p_parameters\" value=\"pw pw2 \""},
         {".passwords"}},
        {"a rejected value is marked with its reason",
         "<setting id=\"mail\" type=\"email\" value=\"x@\"><name>Mail</name><error>Bad address</error></setting>",
         {"        <div class=\"label form-error\">\n          <span class=\"field-name\">Mail</span>",
          "value=\"x@\" /></span>\n        </div>\n        <div class=\"form-error-description\">Bad address</div>\n"},
         {}},
        // The installer sends "name" and "description" always, empty when
        // the catalogue has no such text.
        {"an empty name: labelled with the description",
         "<setting id=\"db\" type=\"string\"><name /><description>Database server</description></setting>",
         {"<span class=\"field-name\">Database server</span>"},
         {"<span class=\"field-name\"></span>"}},
        {"no name, no description: labelled with the id",
         "<setting id=\"db\" type=\"boolean\"><name /><description /></setting>",
         {"<span class=\"field-name\">db</span>"},
         {}},
        {"a name before the description", "<setting id=\"db\" type=\"enum\"><name>Database</name>"
         "<description>Database server</description><choice id=\"a\"><name>A</name></choice></setting>",
         {"<span class=\"field-name\">Database</span>"},
         {"Database server"}},
        {"a refusal without reason: the value could not be applied",
         "<setting id=\"mail\" type=\"email\" value=\"x@\"><name /><description>Address</description>"
         "<error-message /><error /></setting>",
         {"<div class=\"label form-error\">\n          <span class=\"field-name\">Address</span>",
          "<div class=\"form-error-description\">Unable to apply the setting &apos;Address&apos; because of "
          "incorrect value (&apos;x@&apos;)</div>"},
         {}},
        {"a type's reason without the catalogue's message: no leading dash",
         "<setting id=\"pw\" type=\"password\" value=\"abc\"><name>Password</name>"
         "<error> - The specified password is too short.</error></setting>",
         {"<div class=\"form-error-description\">The specified password is too short.</div>"},
         {"abc"}},
        {"a password refused without reason: its value is not repeated",
         "<setting id=\"pw\" type=\"password\" value=\"abc\"><name>Password</name><error /></setting>",
         {"<div class=\"form-error-description\">" + text("web_bad_param_values") + "</div>"},
         {"abc"}},
    };
    for (const Row& row : rows) {
        const std::string html =
            showSettings(answer("ok", "<products><product id=\"p\" name=\"P\"><settings>" + row.settings +
                                  "</settings></product></products>"))
                .text;
        for (const std::string& part : row.present) EXPECT_TRUE(contains(html, part)) << row.name << "\n" << html;
        for (const std::string& part : row.absent) EXPECT_FALSE(contains(html, part)) << row.name << "\n" << html;
    }
}

// Labels, values, descriptions, ids and choices with markup, quotes,
// "</script>" and line breaks stay text in the page and strings in the
// script; a rejected password is not shown either.
TEST(SettingsPage, InstallerTextsCannotEscapeIntoMarkupOrScript) {
    const std::string hostile = "x&lt;/script&gt;&lt;b&gt;'\\&quot;&#10;y";
    const std::string settings =
        "<products><product id=\"" + hostile + "\" name=\"" + hostile + "\"><components><component id=\"c\" "
        "description=\"" + hostile + "\"><settings>"
        "<setting id=\"" + hostile + "\" type=\"string\" value=\"" + hostile + "\"><name>" + hostile + "</name>"
        "<error>" + hostile + "</error></setting>"
        "<setting id=\"b\" type=\"boolean\" value=\"true\"><settings><setting id=\"" + hostile +
        "\" type=\"string\" /></settings></setting>"
        "<setting id=\"e\" type=\"enum\" value=\"" + hostile + "\"><choice id=\"" + hostile + "\"><name>" + hostile +
        "</name><settings><setting id=\"s\" type=\"string\" /></settings></choice></setting>"
        "<setting id=\"t\" type=\"static-text\" value=\"" + hostile + "\" />"
        "<setting id=\"h\" type=\"hidden\" value=\"" + hostile + "\" />"
        "<setting id=\"pw\" type=\"password\" value=\"" + hostile + "\"><error>too short</error></setting>"
        "</settings></component></components></product></products>";
    const std::string html = showSettings(answer("bad_values", settings)).text;
    EXPECT_TRUE(contains(html, "<h3>")) << html;
    EXPECT_EQ(3u, wxtest::occurrences(html, "</script>")) << html;   // the template's own
    EXPECT_FALSE(contains(html, "<b>")) << html;
    EXPECT_FALSE(contains(html, "'\\\"")) << html;
    // Text as text, attribute values whole, ids in the script as literals
    // and in function names as plain identifiers.
    EXPECT_TRUE(contains(html, "<h3>x&lt;/script&gt;&lt;b&gt;&apos;\\&quot;<br/>\ny</h3>")) << html;
    EXPECT_TRUE(contains(html, "value=\"x&lt;/script&gt;&lt;b&gt;&apos;\\&quot;&#x0A;y\"")) << html;
    EXPECT_TRUE(contains(html, "setControlDisabled(\"x\\u003c/script\\u003e\\u003cb\\u003e'\\\\\\\"\\ny_x"
                               "\\u003c/script\\u003e\\u003cb\\u003e'\\\\\\\"\\ny\", dstatus);"))
        << html;
    EXPECT_TRUE(contains(html, "function handleClick_x$3c$2fscript$3e$3cb$3e$27$5c$22$0ay_b(ctl)")) << html;
    // A rejected password is not kept when posted empty: the installer
    // judges the empty text.
    EXPECT_FALSE(contains(html, ".passwords")) << html;
    // The password's own value is not in the page, only the other settings'.
    const std::size_t passwordAt = html.find("type=\"password\"");
    ASSERT_NE(std::string::npos, passwordAt);
    EXPECT_TRUE(contains(html.substr(passwordAt, 300), "value=\"\" />")) << html.substr(passwordAt, 300);
}

// What a posted form becomes: only the listed settings, each with its
// posted value or "".
TEST(SettingsPage, TheFormBecomesTheParamsRequest) {
    struct Row {
        std::string name;
        std::string form;
        std::string products;   // the products element
    };
    const std::string longValue(3000, 'v');
    const std::vector<Row> rows = {
        {"listed settings with their values, the rest empty",
         "csrf_token=t&product_list=p+&p_parameters=a+b+c+&p_a=1&p_c=x%26y%3Cz",
         "<products><product id=\"p\"><settings><setting id=\"a\" value=\"1\" /><setting id=\"b\" value=\"\" />"
         "<setting id=\"c\" value=\"x&amp;y&lt;z\" /></settings></product></products>"},
        {"names nobody listed are not sent", "product_list=p&p_parameters=a&p_a=1&p_evil=2&q_a=3&other=4",
         "<products><product id=\"p\"><settings><setting id=\"a\" value=\"1\" /></settings></product></products>"},
        {"an unchecked box sends its hidden false; a checked one true",
         "product_list=p&p_parameters=on+off&p_on=true&p_on=false&p_off=false",
         "<products><product id=\"p\"><settings><setting id=\"on\" value=\"true\" />"
         "<setting id=\"off\" value=\"false\" /></settings></product></products>"},
        {"an empty password keeps the stored one; a typed one goes",
         "product_list=p+q&p_parameters=pw+x&p.passwords=pw+&p_pw=&p_x=&q_parameters=pw&q.passwords=pw&q_pw=n%26w",
         "<products><product id=\"p\"><settings><setting id=\"x\" value=\"\" /></settings></product>"
         "<product id=\"q\"><settings><setting id=\"pw\" value=\"n&amp;w\" /></settings></product></products>"},
        {"two products, one without settings", "product_list=a+b&a_parameters=s&a_s=1",
         "<products><product id=\"a\"><settings><setting id=\"s\" value=\"1\" /></settings></product>"
         "<product id=\"b\"><settings /></product></products>"},
        {"no product list", "p_parameters=a&p_a=1", "<products />"},
        {"values are cut at 2045 bytes", "product_list=p&p_parameters=a&p_a=" + longValue,
         "<products><product id=\"p\"><settings><setting id=\"a\" value=\"" + longValue.substr(0, 2045) +
             "\" /></settings></product></products>"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(kDeclaration + "<request><command value=\"set_component_params\" />" + row.products + "</request>\n",
                  componentParamsRequest(row.form))
            << row.name;
    EXPECT_THROW(componentParamsRequest("product_list=%22p%22x&p_parameters=a"), error);
}

TEST(SettingsPage, APostGoesToTheInstallerThatAcceptsOrMarksTheValues) {
    const std::string form = "csrf_token=t&product_list=p+&p_parameters=port+&p_port=80";
    // Accepted: a 303 to the page the installer shows now.
    const SettingsPage accepted = showSettings(answer("ok", kSettings), form);
    EXPECT_EQ(0u, accepted.text.find("HTTP/1.1 303 See Other\r\n")) << accepted.text;
    EXPECT_TRUE(contains(accepted.text, "Location: /install_progress.html\r\n")) << accepted.text;
    ASSERT_FALSE(accepted.requests.empty());
    EXPECT_EQ("set_component_params", webtest::commandOf(accepted.requests[0]));
    EXPECT_TRUE(contains(accepted.requests[0], "<setting id=\"port\" value=\"80\" />")) << accepted.requests[0];

    // Rejected: the page stays, from the post's answer, with the mark.
    const SettingsPage rejected =
        showSettings(answer("ok", kSettings), form,
             answer("bad_values", "<products><product id=\"p\" name=\"P\"><settings><setting id=\"port\" "
                                  "type=\"integer\" value=\"80x\"><error>Not a number</error></setting></settings>"
                                  "</product></products>"));
    EXPECT_EQ(0u, rejected.text.find("HTTP/1.1 200 OK\r\n")) << rejected.text;
    EXPECT_TRUE(contains(rejected.text, "<div class=\"msg-warning\">" + text("web_bad_fields_values"))) << rejected.text;
    EXPECT_TRUE(contains(rejected.text, "<div class=\"label form-error\">")) << rejected.text;
    EXPECT_TRUE(contains(rejected.text, "value=\"80x\"")) << rejected.text;
    EXPECT_TRUE(contains(rejected.text, "<div class=\"form-error-description\">Not a number</div>")) << rejected.text;
    EXPECT_FALSE(contains(rejected.text, "Web server")) << rejected.text;

    // The installer's error: in the error box, no settings, no caption,
    // the submit button disabled.
    const SettingsPage failed = showSettings(answer("error", "", " error_message=\"no &lt;settings&gt;\""));
    EXPECT_TRUE(contains(failed.text, "<div class=\"msg-error\">no &lt;settings&gt;")) << failed.text;
    EXPECT_TRUE(contains(failed.text, "<input type=\"submit\" id=\"submit_params\" disabled value=")) << failed.text;
    EXPECT_TRUE(contains(failed.text, "<p></p>")) << failed.text;
    EXPECT_FALSE(contains(failed.text, "<h3>")) << failed.text;

    // A product without name: the internal-error page, nothing rendered.
    const SettingsPage nameless = showSettings(answer("ok", "<products><product id=\"a\" name=\"A\" /><product id=\"b\" />"
                                            "</products>"));
    EXPECT_TRUE(contains(nameless.text, "Internal error occurred:")) << nameless.text;
    EXPECT_TRUE(contains(nameless.text, text("web_err_pl_responce_no_prodname"))) << nameless.text;
    EXPECT_FALSE(contains(nameless.text, "<h3>")) << nameless.text;
}

// In Debian's chromium (playwright-core, tests/web/browser): unchecking a
// box disables its sub-settings, which are then posted empty (a nested box
// as false); the enum shows the block of the chosen value; static text is
// not posted and the password is posted only when typed.
TEST(SettingsPage, InTheBrowser) {
    WX_REQUIRE_BROWSER_DRIVER();
    const std::string browserDir = wxtest::browserScriptDirectory();
    BackendListener backend({{"get_components_settings", answer("ok", kSettings)},
                             {"get_current_page", answer("ok", "<page id=\"examine\" />")},
                             {"*", answer("ok")}});
    const char secret[] = "mnbvcxzlkjhgfdsapoiu";
    setenv("WEB_SECRET", secret, 1);
    webtest::InProcessServer server;
    const std::string shots = std::string(WX_TEST_BUILD_ROOT) + "/tests/browser-shots";
    std::filesystem::create_directories(shots);
    wxtest::TempDir home;
    const wxtest::RunResult browser =
        wxtest::run({"node", browserDir + "/settings.mjs", "http://127.0.0.1:" + std::to_string(server.port), secret,
                     shots},
                    "", {"HOME=" + home.path()});
    ASSERT_EQ(0, browser.status) << browser.out << browser.err;
    EXPECT_EQ("loaded: cert enabled true, deep enabled false, my block none\n"
              "ssl off: cert enabled false, strict enabled false\n"
              "db my: my block block\n"
              "db pg: my block none\n"
              "after post: /examine.html\n",
              browser.out)
        << browser.err;
    std::vector<std::string> posted;
    for (const std::string& sent : backend.requests())
        if (webtest::commandOf(sent) == "set_component_params") posted.push_back(sent);
    ASSERT_EQ(1u, posted.size()) << browser.out;
    EXPECT_TRUE(contains(posted[0], "<product id=\"p\"><settings><setting id=\"port\" value=\"8443\" />"
                                    "<setting id=\"ssl\" value=\"false\" /><setting id=\"cert\" value=\"\" />"
                                    "<setting id=\"strict\" value=\"false\" /><setting id=\"deep\" value=\"\" />"
                                    "<setting id=\"tok\" value=\"h\" /><setting id=\"db\" value=\"pg\" />"
                                    "<setting id=\"sock\" value=\"/s\" /><setting id=\"odd\" value=\"\" />"
                                    "<setting id=\"plain\" value=\"\" /></settings></product>"))
        << posted[0];
    EXPECT_FALSE(contains(posted[0], "admin_pw")) << posted[0];
    EXPECT_FALSE(contains(posted[0], "note")) << posted[0];
}

} // namespace
