// The release selection pages: the page for the installer's releases list,
// the request a posted form becomes, and the pages behind the real access
// check in the web server of this process.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backend_listener.h"
#include "core/error.h"
#include "in_process_server.h"
#include "messages/messages.h"
#include "page_request.h"
#include "support/installer_runs.h"
#include "support/test_support.h"
#include "web/release_pages.h"
#include "web_mode_installer.h"

namespace {

using webtest::BackendListener;
using webtest::PageRequest;
using wxtest::contains;

using webtest::kDeclaration;

using wxtest::text;

using webtest::answer;

// Product a, not installed, whose release defines two installation types;
// product b with a plain release.
const std::string kTwoProducts =
    "<products><product id=\"a\" name=\"Alpha\"><releases><release id=\"rel_1\" version=\"1.0\" codename=\"C\" "
    "name=\"One\"><installation_types><type name=\"Typical\" description=\"The usual parts\" />"
    "<type name=\"Custom\" description=\"Pick them\" /></installation_types></release></releases></product>"
    "<product id=\"b\" name=\"Beta\"><releases><release id=\"rb\" version=\"2.0\" codename=\"K\" />"
    "</releases></product></products>";

// One exchange of the page handler, copied out as plain values because the listener and the
// request that produced it live only inside showRelease.
struct ReleasePage {
    // The whole HTTP reply, status line and headers included, which is why the tests compare the
    // position of the status line with 0.
    std::string text;
    // What the listener received. A post's selection command is expected at index 0, so the order
    // matters to the tests.
    std::vector<std::string> requests;
};

// The page of the URI for the installer's answer to get_releases_list; a
// post with `form` as its body when given.
ReleasePage showRelease(const std::string& uri, const std::string& releasesAnswer, const std::string& form = "",
          const std::string& selectionAnswer = answer("ok")) {
    // Both selection commands get the same answer, because the form decides which of them is sent:
    // a form with an itypes_ value leads to the second one. The current page is fixed at
    // "installation-types", so a redirect after an accepted post can be recognised by its target.
    BackendListener backend({{"get_releases_list", releasesAnswer},
                             {"product_selection", selectionAnswer},
                             {"installation_type_selection", selectionAnswer},
                             {"get_current_page", answer("ok", "<page id=\"installation-types\" />")}});
    // The form doubles as the switch between GET and POST. An empty string means GET, so a post
    // with an empty body cannot be made through this helper.
    PageRequest request(uri, "", form, !form.empty());
    // Every URI other than /iup.html is handled as the installation types page, so a mistyped URI
    // in a test does not fail here by itself.
    handleReleasesPage(request.arg(), request.backend, uri == "/iup.html" ? RELEASES_PAGE : INSTALLATION_TYPES_PAGE,
                       PageRequest::grant);
    // EXPECT and not ASSERT, since the fatal gtest macros return without a value and so do not
    // compile in a function that returns one. The URI in the message tells which call failed.
    EXPECT_TRUE(request.reply.finished()) << uri;
    EXPECT_TRUE(request.reply.guardIntact()) << uri;
    return {request.text(), backend.requests()};
}

// Covers both kinds of row on one page: product a, whose release has types, and product b, whose
// release has none. It then loads the second URI with the same answer to compare the two pages.
TEST(ReleasePages, AProductWithInstallationTypesChoosesTheTypeNotTheRelease) {
    const ReleasePage page = showRelease("/iup.html", answer("ok", kTwoProducts));
    const std::string& html = page.text;
    // A find result of 0 means the reply begins with exactly this text; a missing text gives npos
    // and fails too. Only the first 200 characters are printed, to keep the failure readable.
    EXPECT_EQ(0u, html.find("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n")) << html.substr(0, 200);
    // a: the check box is disabled and the release select hidden; the type
    // select, its description line and the preview box are there, and the
    // page script fills the select from the types of the release.
    EXPECT_TRUE(contains(html, "<input class=\"chbox\" type=\"checkbox\" disabled=\"\" value=\"a\" id=\"checker_a\""))
        << html;
    // The label is the release's name "One", not its codename "C". Browsers leave disabled
    // controls out of a posted form, so the page script has to enable the select before its
    // release can be sent; the browser test below sees rel_1 arrive.
    EXPECT_TRUE(contains(html, "<label>One</label><select disabled=\"\" hidden=\"\" name=\"rel_a\" id=\"rels_a\">"));
    EXPECT_TRUE(contains(html, "<select disabled=\"\" name=\"itypes_a\" id=\"itypes_a\""));
    EXPECT_TRUE(contains(html, "id=\"a_itypes_desc\""));
    EXPECT_TRUE(contains(html, "name=\"preview_a\""));
    // The script's table goes from product id to release id to the list of types, in the order of
    // the catalogue. The closing braces are part of the match, so it also proves that product b,
    // which has no types, gets no entry.
    EXPECT_TRUE(contains(html, "var productConfig = {\n\t\"a\": {\"rel_1\": [{\"name\": \"Typical\", \"description\": "
                               "\"The usual parts\"}, {\"name\": \"Custom\", \"description\": \"Pick them\"}]}\n};"))
        << html;
    // Matched as one string to fix the order as well: the product is selected first and its types
    // are set directly after.
    EXPECT_TRUE(contains(html, "\tprodSelect(\"a\");\n\tsetInstallationTypes(\"a\");\n"));
    // b: an enabled check box and a visible release select, no types.
    EXPECT_TRUE(contains(html, "<input class=\"chbox\" type=\"checkbox\" value=\"b\" id=\"checker_b\""));
    // The attributes are matched without a gap, so a hidden attribute like the one on product a's
    // select would make this fail.
    EXPECT_TRUE(contains(html, "<select disabled=\"\" name=\"rel_b\" id=\"rels_b\">"));
    EXPECT_FALSE(contains(html, "itypes_b"));
    EXPECT_FALSE(contains(html, "setInstallationTypes(\"b\")"));
    // The form posts back with the session's token.
    EXPECT_TRUE(contains(html, "<input type=\"hidden\" name=\"csrf_token\" value=\"0f0e0d0c-0b0a-4908-8706-050403020100\">"));
    EXPECT_TRUE(contains(html, "<p class=\"page-caption\">" + text("web_select_products") + "</p>"));
    EXPECT_FALSE(contains(html, "msg-warning"));
    // The installer learns the session's id with the request.
    ASSERT_EQ(1u, page.requests.size());
    // The comparison is exact, including the space after the request tag and the missing line
    // break at the end. The selection request is laid out differently, so the two expectations
    // cannot share one wrapper. The ASSERT on the size protects the index.
    EXPECT_EQ(kDeclaration + "\n<request> <command value=\"get_releases_list\" "
                             "session_id=\"ABCDEFGHIJKLMNOPQRSTUVWX\" /></request>",
              page.requests[0]);

    // The other URI: the same rows, its own caption.
    const std::string types = showRelease("/installation_types.html", answer("ok", kTwoProducts)).text;
    EXPECT_TRUE(contains(types, "<p class=\"page-caption\">" + text("web_select_installation_types") + "</p>"));
    const auto rows = [](const std::string& all) {
        return all.substr(all.find("<table class=\"select-products\">"), all.find("</table>\n    "));
    };
    EXPECT_EQ(rows(html), rows(types));
}

// Table test for what appears around the rows: each entry gives one answer of the installer, the
// parts the page must contain and the parts it must not. An entry usually needs both lists, since
// a notice that is shown wrongly is caught only by the absent parts.
TEST(ReleasePages, NoticesWarningsAndTheFeedbackConsent) {
    struct Row {
        std::string name;
        std::string answer;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // The caption is empty when the page has no products to offer. The entries with nothing newer,
    // with no products element and with an error all expect it.
    const std::string caption = "<p class=\"page-caption\"></p>";
    const std::string feedback = "<input type=\"hidden\" name=\"customer_feedback_required\" value=\"1\" />";
    // Without a current_version the product counts as not installed, so its release 2.0 gives a
    // row. The first entry below sets current_version 3.0 against the same 2.0 and gets none.
    const std::string product = "<product id=\"p\" name=\"P\"><releases><release id=\"r\" version=\"2.0\" "
                                "codename=\"K\" /></releases></product>";
    // Only one line may come out of these three products. P is complete and has two bestwith
    // elements, of which the first, Q, is used and Z dropped. R's bestwith lacks instead_of, and
    // the third product has no description, so S and T must not appear. P's name holds escaped
    // markup that has to stay text.
    const std::string bestWith =
        "<bestwith_info><product description=\"P&lt;i&gt;\" version=\"1\"><bestwith description=\"Q\" "
        "version=\"2\" instead_of=\"1.5\" /><bestwith description=\"Z\" version=\"9\" instead_of=\"8\" /></product>"
        "<product description=\"R\" version=\"3\"><bestwith description=\"S\" version=\"4\" /></product>"
        "<product version=\"3\"><bestwith description=\"T\" version=\"4\" instead_of=\"1\" /></product>"
        "</bestwith_info>";
    // Some rules that the entries fix: the old version in a best-with line is printed with the
    // name of the recommended product, "Q v.1.5"; the notice is built only for the status
    // "warning", not for "ok" with the same content; the feedback field needs the exact word
    // "true" and at least one product. The installed-products message is compared by its first 30
    // characters only.
    const std::vector<Row> rows = {
        {"nothing newer than what is installed",
         answer("ok", "<products><product id=\"p\" name=\"P\" current_version=\"3.0\"><releases><release id=\"r\" "
                      "version=\"2.0\" codename=\"K\" /></releases></product></products>"),
         {"<div class=\"msg-warning\">" + text("web_products_allready_installed").substr(0, 30), caption},
         {"<tr id="}},
        {"no products element", answer("ok", "<other />"),
         {"<div class=\"msg-warning\">" + text("releases_reporter_list_empty"), caption},
         {"<tr id="}},
        {"a warning without best-with notice", answer("warning", "<products>" + product + "</products><warning>w&lt;b&gt;</warning>"),
         {"<div class=\"msg-warning\">w&lt;b&gt;", "<tr id=\"row_p\">"},
         {"<ul>", "w<b>"}},
        {"the best-with notice: the first complete bestwith of each complete product, as text",
         answer("warning", bestWith + "<products>" + product + "</products>"),
         {"<div class=\"msg-warning\"><p>" + text("web_bestwith_intro") + "</p><ul><li>P&lt;i&gt; v.1" +
          text("web_works_better") + "Q v.2.<br />" + text("web_instead_of") + "Q v.1.5</li></ul>" +
          text("web_bestwith_outtro") + "</div>"},
         {"Z v.", "S v.", "T v."}},
        {"a best-with notice with no complete product", answer("warning", "<bestwith_info><product description=\"R\" version=\"3\" /></bestwith_info>"),
         {"<p>" + text("web_bestwith_intro") + "</p><ul></ul>"}, {}},
        {"best-with is read only from a warning", answer("ok", bestWith + "<products>" + product + "</products>"),
         {"<tr id=\"row_p\">"}, {"<ul>"}},
        {"feedback required", answer("ok", "<products customer_feedback_required=\"true\">" + product + "</products>"),
         {feedback, "name=\"customer_feedback_enabled\" value=\"1\" checked=\"\" />" + text("web_customer_feedback")},
         {}},
        {"feedback required, the word capitalized", answer("ok", "<products customer_feedback_required=\"True\">" + product + "</products>"),
         {"<tr id=\"row_p\">"}, {feedback}},
        {"feedback required without products", answer("ok", "<products customer_feedback_required=\"true\" />"),
         {text("releases_reporter_list_empty")}, {feedback}},
        {"the installer's error", answer("error", "", " error_message=\"no &lt;list&gt;\""),
         {"<div class=\"msg-error\">no &lt;list&gt;", caption}, {"<tr id=", "msg-warning"}},
    };
    // Each entry runs against its own listener and request, so no state passes from one to the
    // next and the entries can be reordered freely.
    for (const Row& row : rows) {
        const std::string html = showRelease("/iup.html", row.answer).text;
        // The status is 200 for every entry, the installer's error included: the failure is told
        // inside the page, not by the HTTP status.
        EXPECT_EQ(0u, html.find("HTTP/1.1 200 OK\r\n")) << row.name;
        for (const std::string& part : row.present) EXPECT_TRUE(contains(html, part)) << row.name << "\n" << html;
        for (const std::string& part : row.absent) EXPECT_FALSE(contains(html, part)) << row.name << "\n" << html;
    }
}

// Names, codenames, descriptions and type names with markup, quotes,
// apostrophes, backslashes, "</script>" and line breaks stay text in the
// HTML and strings in the script.
TEST(ReleasePages, CatalogueTextCannotEscapeIntoMarkupOrScript) {
    // Written as XML source. Once parsed it is x, a closing script tag, an opening b tag, an
    // apostrophe, a backslash, a double quote, a line break and y. The line break has to be a
    // character reference, because an XML parser turns a literal one inside an attribute into a
    // space.
    const std::string hostile = "x&lt;/script&gt;&lt;b&gt;'\\&quot;&#10;y";
    const std::string html =
        showRelease("/iup.html",
             answer("ok", "<products><product id=\"" + hostile + "\" name=\"" + hostile +
                              "\"><releases><release id=\"" + hostile + "\" version=\"1.0\" codename=\"" + hostile +
                              "\" name=\"" + hostile + "\"><installation_types><type name=\"" + hostile +
                              "\" description=\"" + hostile +
                              "\" /></installation_types></release></releases></product></products>"))
            .text;
    EXPECT_TRUE(contains(html, "<tr id=")) << html;
    // A single unescaped closing tag from the catalogue would raise the count to four. If the
    // template gains or loses a script element, this number has to change with it.
    EXPECT_EQ(3u, wxtest::occurrences(html, "</script>")) << html;   // the template's own
    EXPECT_FALSE(contains(html, "<b>'")) << html;
    // The HTML form of the text: angle brackets and both quotes become entities, the line break
    // becomes a br element, and the backslash stays as it is. The outer b element belongs to the
    // page.
    EXPECT_TRUE(contains(html, "<b>x&lt;/script&gt;&lt;b&gt;&apos;\\&quot;<br/>\ny</b>")) << html;
    EXPECT_TRUE(contains(html, "\"x\\u003c/script\\u003e\\u003cb\\u003e'\\\\\\\"\\ny\"")) << html;
}

// What a posted form becomes.
TEST(ReleasePages, TheFormBecomesTheSelectionRequest) {
    // The form is given as the raw, still percent-encoded body. The expected request is split into
    // its command and its products element, because the rest is the same for every entry.
    struct Row {
        std::string name;
        std::string form;
        std::string command;
        std::string products;   // the products element
    };
    const std::string longRelease(100, 'r');
    // The plus signs in selected_products decode to spaces, which separate the ids. A selected
    // product without a rel_ value is left out, and a rel_ value without selection is ignored. One
    // itypes_ value changes the command for the whole request, even when other products have none.
    // The body %22a%22 decodes to a quoted a and yields the bare id. A value holding a double
    // quote is written between apostrophes. A value of 100 characters is cut to 63.
    const std::vector<Row> rows = {
        {"a and b selected, only a has a release", "selected_products=a+b&rel_a=r1&csrf_token=t",
         "product_selection", "<products><product id=\"a\" release_id=\"r1\" customize=\"false\" /></products>"},
        {"a type makes it the installation type selection",
         "selected_products=a+b&rel_a=r1&itypes_a=Custom&preview_a=true&rel_b=r2",
         "installation_type_selection",
         "<products><product id=\"a\" release_id=\"r1\" installation_type=\"Custom\" customize=\"true\" />"
         "<product id=\"b\" release_id=\"r2\" customize=\"false\" /></products>"},
        {"preview only for the exact word", "selected_products=a&rel_a=r&preview_a=TRUE", "product_selection",
         "<products><product id=\"a\" release_id=\"r\" customize=\"false\" /></products>"},
        {"nothing selected", "rel_a=r", "product_selection", "<products />"},
        {"feedback box unchecked", "customer_feedback_required=1&selected_products=", "product_selection",
         "<products customer_feedback_enabled=\"false\" />"},
        {"feedback box checked", "customer_feedback_required=1&customer_feedback_enabled=1", "product_selection",
         "<products customer_feedback_enabled=\"true\" />"},
        {"consent without the hidden field counts for nothing", "customer_feedback_enabled=1", "product_selection",
         "<products />"},
        {"a quoted id, and markup in a value stays an attribute value",
         "selected_products=%22a%22&rel_a=%3C%22%26", "product_selection",
         "<products><product id=\"a\" release_id='&lt;&quot;&amp;' customize=\"false\" /></products>"},
        {"values are cut at their limits", "selected_products=a&rel_a=" + longRelease + "&itypes_a=" + longRelease,
         "installation_type_selection",
         "<products><product id=\"a\" release_id=\"" + longRelease.substr(0, 63) + "\" installation_type=\"" +
             longRelease.substr(0, 63) + "\" customize=\"false\" /></products>"},
    };
    // Calls the conversion directly, with no page or listener, so the whole request is compared,
    // down to the line break at its end.
    for (const Row& row : rows)
        EXPECT_EQ(kDeclaration + "<request><command value=\"" + row.command + "\" />" + row.products + "</request>\n",
                  productSelectionRequest(row.form))
            << row.name;
    // Decoded, the list is "a"b: the quote closes in the middle of an id. This raises an error
    // instead of guessing an id; the post test below shows what the page makes of it.
    EXPECT_THROW(productSelectionRequest("selected_products=%22a%22b&rel_a=r"), error);
}

// Goes through the four outcomes of a post: accepted, refused, bad values, and a form that cannot
// be turned into a request. Only the first one redirects.
TEST(ReleasePages, APostGoesToTheInstallerAndOnToItsPage) {
    // Accepted: a 303 to the page the installer shows now.
    const ReleasePage accepted = showRelease("/iup.html", answer("ok", kTwoProducts), "csrf_token=t&selected_products=b&rel_b=rb");
    EXPECT_EQ(0u, accepted.text.find("HTTP/1.1 303 See Other\r\n")) << accepted.text;
    // The target comes from the listener's answer to get_current_page, whose page id
    // "installation-types" becomes /installation_types.html. It does not depend on the URI that
    // was posted to.
    EXPECT_TRUE(contains(accepted.text, "Location: /installation_types.html\r\n")) << accepted.text;
    ASSERT_FALSE(accepted.requests.empty());
    // The selection has to be the first request that reaches the installer, with no list fetched
    // before it. The ASSERT above keeps the index valid.
    EXPECT_EQ("product_selection", webtest::commandOf(accepted.requests[0]));
    EXPECT_TRUE(contains(accepted.requests[0], "<product id=\"b\" release_id=\"rb\" customize=\"false\" />"));

    // Refused (a product the installer does not know): its message in the
    // error box, no rows, no redirect.
    const ReleasePage refused = showRelease("/installation_types.html", answer("ok", kTwoProducts),
                              "selected_products=zz&rel_zz=1",
                              answer("error", "", " error_message=\"Unknown product &apos;zz&lt;&apos;\""));
    EXPECT_EQ(0u, refused.text.find("HTTP/1.1 200 OK\r\n")) << refused.text;
    EXPECT_TRUE(contains(refused.text, "<div class=\"msg-error\">Unknown product &apos;zz&lt;&apos;")) << refused.text;
    // The listener would have supplied both products for a list request, so the absence of rows
    // shows that a refusal is not followed by the normal list.
    EXPECT_FALSE(contains(refused.text, "<tr id=")) << refused.text;

    // Bad values: the warning and the installer's own, on the page the
    // answer gives.
    const ReleasePage bad = showRelease("/iup.html", answer("ok"), "selected_products=b&rel_b=x",
                          answer("bad_values", kTwoProducts + "<warning>no such release</warning>"));
    EXPECT_TRUE(contains(bad.text, "<div class=\"msg-warning\">" + text("web_bad_fields_values"))) << bad.text;
    EXPECT_TRUE(contains(bad.text, "no such release")) << bad.text;
    // The list answer of this call is empty, so the row for b can only come from the bad_values
    // answer to the selection itself.
    EXPECT_TRUE(contains(bad.text, "<tr id=\"row_b\">")) << bad.text;

    // A closing quote inside an id of the list: the error, and nothing sent.
    const ReleasePage unbalanced = showRelease("/iup.html", answer("ok", kTwoProducts), "selected_products=%22b%22x&rel_b=rb");
    EXPECT_TRUE(contains(unbalanced.text, "<div class=\"msg-error\">")) << unbalanced.text;
    // Other requests may have been sent, so each one is checked by its command instead of
    // expecting an empty list.
    for (const std::string& sent : unbalanced.requests)
        EXPECT_NE("product_selection", webtest::commandOf(sent)) << sent;
}

} // namespace

namespace {

// The installer in web mode over the sample source: its products are the
// rows, and a chosen release reaches it: accepted, the browser follows it
// to its next page; refused, the page shows why.
TEST(ReleasePages, TheInstallersReleasesAndSelection) {
    // A real installer takes the place of the scripted listener here, so these requests change its
    // state: the list has to be read before the post moves it on.
    webtest::WebModeInstaller installer;
    // Fatal, because nothing below can work without a running installer. Its output is attached
    // here and at the end to show why it failed.
    ASSERT_TRUE(installer.answers()) << installer.output();

    std::string page;
    {
        PageRequest request("/iup.html");
        handleReleasesPage(request.arg(), request.backend, RELEASES_PAGE, PageRequest::grant);
        page = request.text();
    }
    EXPECT_FALSE(contains(page, "msg-error")) << page;
    EXPECT_TRUE(contains(page, "<tr id=\"row_talvo\">")) << page;
    EXPECT_TRUE(contains(page, "<option value=\"TALVO_18_0_2\" selected=\"\">")) << page;
    EXPECT_TRUE(contains(page, "<tr id=\"row_ovq\">")) << page;

    // Without an itypes_ value this is a product_selection. The feedback field is present without
    // the consent box, which the request states as customer_feedback_enabled="false".
    PageRequest post("/iup.html", "",
                     "csrf_token=t&customer_feedback_required=1&selected_products=talvo&rel_talvo=TALVO_18_0_2", true);
    handleReleasesPage(post.arg(), post.backend, RELEASES_PAGE, PageRequest::grant);
    const std::string moved = post.text();
    // Asks the installer itself and not the page code, so the redirect is checked against an
    // independent source. It has to come after the post and before the stop.
    const std::string current = wxtest::unixExchange(wxtest::webUiRequest("get_current_page"));
    // Both outcomes are valid, since acceptance depends on the package sources of the system
    // running the test. Each branch then demands that the reply is consistent with its outcome.
    if (moved.find("HTTP/1.1 303 See Other\r\n") == 0) {
        // Accepted: the browser follows the installer to its next page.
        EXPECT_FALSE(contains(moved, "Location: /iup.html\r\n")) << moved;
        EXPECT_FALSE(contains(current, "id=\"releases\"")) << current;
    } else {
        // Refused (a system whose package sources the installer cannot
        // find): its reason in the page's error box.
        EXPECT_EQ(0u, moved.find("HTTP/1.1 200 OK\r\n")) << moved;
        EXPECT_TRUE(contains(moved, "<div class=\"msg-error\">")) << moved;
    }
    EXPECT_EQ(0, installer.stop()) << installer.output();
}

} // namespace

namespace {

// In Debian's chromium (playwright-core, tests/web/browser): the page script
// fills the type select of the preselected product and its description,
// follows the chosen type, and the form posts the choice; markup in the
// catalogue's texts causes no script error. Screenshots stay in the build
// tree (tests/browser-shots).
TEST(ReleasePages, InTheBrowser) {
    WX_REQUIRE_BROWSER_DRIVER();
    const char secret[] = "poiuytrewqlkjhgfdsam";
    // Set before the server object is created, and the same value is handed to the browser script,
    // so that both sides work with one secret. The last argument replaces a value already in the
    // environment.
    setenv("WEB_SECRET", secret, 1);
    const std::string hostile = "&lt;/script&gt;&lt;b&gt;'\\&quot;&#10;x";
    // Product a is marked as selected, so the script has to fill its types on loading without a
    // click. Product c has a plain id but hostile text in its names, codename and type, which puts
    // that text into the script that a real browser parses.
    const std::string releases = answer(
        "ok", "<products><product id=\"a\" name=\"Alpha\" selected=\"true\"><releases><release id=\"rel_1\" "
              "version=\"1.0\" codename=\"C\"><installation_types><type name=\"Typical\" description=\"The usual "
              "parts\" /><type name=\"Custom\" description=\"Pick them\" /></installation_types></release></releases>"
              "</product><product id=\"b\" name=\"Beta\"><releases><release id=\"rb\" version=\"2.0\" "
              "codename=\"K\" /></releases></product><product id=\"c\" name=\"" + hostile +
              "\"><releases><release id=\"rc\" version=\"3.0\" codename=\"" + hostile + "\" name=\"" + hostile +
              "\"><installation_types><type name=\"" + hostile + "\" description=\"" + hostile +
              "\" /></installation_types></release></releases></product></products>");
    // The selection command has no entry of its own and is answered by the "*" entry. The page id
    // "examine" then gives the /examine.html that the browser reports after the post.
    BackendListener backend({{"get_releases_list", releases},
                             {"get_current_page", answer("ok", "<page id=\"examine\" />")},
                             {"*", answer("ok")}});
    webtest::InProcessServer server;
    const wxtest::RunResult browser = webtest::runBrowserScript("releases.mjs", server, secret);
    ASSERT_EQ(0, browser.status) << browser.out << browser.err;
    // The script's output is compared line by line as a whole. The description starts as that of
    // the first type, Typical, and changes when Custom is chosen; b is selected in addition to the
    // preselected a.
    EXPECT_EQ("a: checker disabled true release hidden true\n"
              "a: types Typical,Custom enabled true\n"
              "a: description The usual parts\n"
              "submit enabled true\n"
              "a: description Pick them\n"
              "selected a b\n"
              "after post: /examine.html\n",
              browser.out)
        << browser.err;
    std::vector<std::string> selections;
    // Loading pages sends other commands too, so only the selections are collected. Exactly one is
    // expected, which also catches a form that is posted twice.
    for (const std::string& sent : backend.requests())
        if (webtest::commandOf(sent) == "installation_type_selection") selections.push_back(sent);
    ASSERT_EQ(1u, selections.size()) << browser.out;
    // Product b has no type but travels in the same installation_type_selection, without the
    // installation_type attribute. Both have customize="false", as no preview value was posted.
    EXPECT_TRUE(contains(selections[0], "<product id=\"a\" release_id=\"rel_1\" installation_type=\"Custom\" "
                                        "customize=\"false\" /><product id=\"b\" release_id=\"rb\" "
                                        "customize=\"false\" /></products>"))
        << selections[0];
}

} // namespace
