// The summary page: the rows and operation flags of a releases list, and the
// whole page in process against a stand-in for the installer on its socket.

#include <memory>
#include <string>
#include <vector>

#include <tinyxml.h>

#include <gtest/gtest.h>

#include "backend/webui_transport.h"
#include "backend_listener.h"
#include "messages/messages.h"
#include "reply_buffer.h"
#include "support/background_run.h"
#include "support/sample_source.h"
#include "support/test_support.h"
#include "support/unix_frame_client.h"
#include "web/server/defs.h"
#include "web/session_store.h"
#include "web/summary_page.h"

namespace {

using webtest::BackendListener;
using wxtest::contains;

using webtest::kDeclaration;

using wxtest::text;

using webtest::answer;

// Builds products XML from small string helpers and checks what becomes of it at two levels. The
// SummaryRows test parses the XML and hands it straight to appendProductsSummary, so rows and
// flags are compared without a socket. The SummaryPage tests call handleSummaryPage with a
// connection filled in by hand and a reply buffer, while a BackendListener answers the page's
// requests, and then search the reply text. The last test puts a real installer process behind the
// socket instead. A reply buffer serves one page, so a test that asks for several calls fresh() in
// between.
std::string release(const std::string& action, const std::string& version, const std::string& extra = "") {
    return "<release id=\"r" + version + "\" version=\"" + version + "\" name=\"N\" codename=\"C" + version +
           "\" action=\"" + action + "\"" + extra + " />";
}

// A product element; `installed` empty for a product that is not installed.
std::string summaryProduct(const std::string& installed, const std::string& releases, const std::string& name = "Talvo",
                    const std::string& id = "talvo") {
    // Both values are escaped, so a name with angle brackets, ampersands or quotes comes out of
    // the parser as the same characters. `releases` goes in as it stands, being markup already.
    std::string nameValue;
    std::string idValue;
    TiXmlBase::EncodeString(name, &nameValue);
    TiXmlBase::EncodeString(id, &idValue);
    std::string xml = "<product name=\"" + nameValue + "\" id=\"" + idValue + "\"";
    // A product that is not installed has no current_version attribute at all, rather than an
    // empty one.
    if (!installed.empty()) xml += " current_version=\"" + installed + "\"";
    return xml + "><releases>" + releases + "</releases></product>";
}

struct Summary {
    std::string rows;
    // Bits: 1 install or upgrade, 2 update, 4 components to add, 8 components to remove. So 2 | 8
    // = 10 means that updates and removal are both on offer.
    unsigned flags = 0;
};

// The root element added here lets one call take several products in a row. The parsed tree ends
// with this function; only the text and the flags leave it.
Summary summarize(const std::string& products) {
    TiXmlDocument document;
    document.Parse(("<products>" + products + "</products>").c_str());
    Summary summary;
    appendProductsSummary(document.RootElement(), summary.rows, summary.flags);
    return summary;
}

TEST(SummaryRows, FlagsAndNotesOfEachKindOfProduct) {
    // The flags are compared for equality, so a bit too many fails just like a missing one. The
    // HTML is only searched for pieces, and `absent` catches a note or a row that must stay out.
    struct Row {
        std::string name;
        std::string products;
        unsigned flags;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // The flag follows the release's action but the note follows its version: with 1.0 installed,
    // an update to 1.1 sets bit 2, yet the row shows this upgrade note with the newer release.
    const std::string upgradeNote = "<span class=\"note\">" + text("web_product_upgrade_avail") + "</span>";
    // Belongs to an update whose version is the installed one. It stands without product name and
    // version, and comes last when newer releases are listed too.
    const std::string updateNote = "<span class=\"note\">" + text("web_product_update_avail") + "</span>";
    // Of two upgrades 3.0 wins over 2.0 in either order. Components count only on the release
    // whose version equals current_version: 3 to add on 0.9 leave the flags at 0 while 1.0 is
    // installed. Where the codename is missing, the upgrade to 2.0 has already set bit 1 when that
    // release ends the product, so 1 stays and the update behind it adds no 2. A product that is
    // not installed gives 1 with an empty release list, but 0 when a release with an empty version
    // drops it.
    const std::vector<Row> rows = {
        {"not installed, no releases", summaryProduct("", ""), 1,
         {"<div class=\"product disabled\" style=\"background-image: "
          "url('/get_disabled_product_icon?prod_id=talvo');\">Talvo <span class=\"status\">" +
          text("web_product_not_installed") + "</span></div></th>"},
         {"note"}},
        {"installed, everything up to date", summaryProduct("1.0", release("up2date", "1.0") + release("up2date", "0.9")), 0,
         {"<div class=\"product\" style=\"background-image: url('/get_enabled_product_icon?prod_id=talvo');\">Talvo "
          "C1.0 <span>" + text("web_product_version") + " 1.0</span></div></th>\n          <td></td>\n        </tr>"},
         {"note"}},
        {"the newest of two upgrades", summaryProduct("1.0", release("upgrade", "3.0") + release("upgrade", "2.0")), 1,
         {upgradeNote + " <span>Talvo C3.0 3.0</span></td>"}, {"C2.0"}},
        {"the newest of two upgrades, other order", summaryProduct("1.0", release("upgrade", "2.0") + release("upgrade", "3.0")),
         1, {upgradeNote + " <span>Talvo C3.0 3.0</span></td>"}, {"C2.0"}},
        {"updates of the installed release", summaryProduct("1.0", release("update", "1.0")), 2, {updateNote},
         {upgradeNote, "<span>Talvo"}},
        {"an update to a newer release", summaryProduct("1.0", release("update", "1.1")), 2,
         {upgradeNote + " <span>Talvo C1.1 1.1</span></td>"}, {updateNote}},
        {"upgrade, update and updates of the installed release, with addresses",
         summaryProduct("1.0", release("update", "1.0") + release("update", "1.1") +
                            release("upgrade", "2.0", " details_url=\"https://x.example/2?a=1&amp;b=2\"")),
         3,
         {upgradeNote +
          " <span>Talvo C2.0 2.0 <a href=\"https://x.example/2?a=1&amp;b=2\" target=\"_blank\" "
          "rel=\"noopener noreferrer\">" +
          text("web_prodversion_details") + "</a></span><br /> <span>Talvo C1.1 1.1</span><br />" + updateNote +
          "</td>"},
         {}},
        {"components to add", summaryProduct("1.0", release("up2date", "1.0", " num_of_not_installed_components=\"2\"")), 4, {}, {}},
        {"none to add", summaryProduct("1.0", release("update", "1.0", " num_of_not_installed_components=\"0\"")), 2, {}, {}},
        {"components to remove", summaryProduct("1.0", release("update", "1.0", " uninstall_support=\"true\"")), 2 | 8, {}, {}},
        {"removal needs the exact word", summaryProduct("1.0", release("up2date", "1.0", " uninstall_support=\"True\"")), 0, {}, {}},
        {"only the installed release counts for components",
         summaryProduct("1.0", release("up2date", "0.9", " num_of_not_installed_components=\"3\" uninstall_support=\"true\"")),
         0, {}, {}},
        {"a release without codename drops the row, not the flags of the releases before it",
         summaryProduct("1.0", release("upgrade", "2.0") + "<release id=\"x\" version=\"3.0\" action=\"update\" />" +
                            release("update", "1.0")),
         1, {}, {"<tr>"}},
        {"a release whose version is empty drops the row", summaryProduct("", release("upgrade", "")), 0, {}, {"<tr>"}},
        {"a product without name", "<product id=\"a\"><releases>" + release("upgrade", "2.0") + "</releases></product>",
         0, {}, {"<tr>"}},
        {"the product's address when it is not installed",
         "<product name=\"P\" id=\"p\"><product_site src=\"https://p.example/\" /><releases /></product>", 1,
         {"<a href=\"https://p.example/\" target=\"_blank\" rel=\"noopener noreferrer\">" +
          text("web_product_details") + "</a></td>"},
         {}},
        {"markup from the catalogue is text",
         summaryProduct("1.0", "<release id=\"r\" version=\"2.0\" codename=\"&lt;i&gt;K\" action=\"upgrade\" "
                        "details_url=\"javascript:alert(1)\" />",
                 "<b>Bold</b> & \"q\"", "a'); x:url(\"b"),
         1,
         {"url('/get_enabled_product_icon?prod_id=a%27%29%3B%20x%3Aurl%28%22b');\">&lt;b&gt;Bold&lt;/b&gt; &amp; "
          "&quot;q&quot; <span>",
          "<span>&lt;b&gt;Bold&lt;/b&gt; &amp; &quot;q&quot; &lt;i&gt;K 2.0 <a href=\"#\" target=\"_blank\" "
          "rel=\"noopener noreferrer\">"},
         {"<b>Bold", "<i>", "javascript"}},
    };
    for (const Row& row : rows) {
        const Summary summary = summarize(row.products);
        EXPECT_EQ(row.flags, summary.flags) << row.name;
        for (const std::string& part : row.present) EXPECT_TRUE(contains(summary.rows, part)) << row.name << "\n" << summary.rows;
        for (const std::string& part : row.absent) EXPECT_FALSE(contains(summary.rows, part)) << row.name << "\n" << summary.rows;
    }
    // The flags of several products add up, each product its own row.
    const Summary two = summarize(summaryProduct("1.0", release("update", "1.1")) +
                                  summaryProduct("1.0", release("up2date", "1.0", " uninstall_support=\"true\""), "Ovq", "ovq"));
    // The 2 comes from the first product's update to 1.1, the 8 from uninstall_support on the
    // second product's installed release.
    EXPECT_EQ(2u | 8u, two.flags);
    // The first row starts the string, and the next one follows its end tag with nothing in
    // between.
    EXPECT_EQ(0u, two.rows.find("<tr>\n"));
    EXPECT_TRUE(contains(two.rows, "</tr><tr>\n")) << two.rows;
}

// The request of one page as the server hands it to the page: method,
// query, the reply area; the session the access check let in.
class SummaryPage : public testing::Test {
protected:
    void SetUp() override {
        // The tile test looks for this same id in the request that reaches the installer.
        session.variables["sessionID"] = "ABCDEFGHIJKLMNOPQRSTUVWX";
        // The page takes its session from this global and not from an argument, so it has to be
        // set before handleSummaryPage is called.
        currentSession = &session;
        connection.ctx = &context;
        connection.method = shttpd::METHOD_GET;
        connection.uri = uri;
        fresh();
    }
    // A new reply area for the next request.
    void fresh() {
        // Replacing the buffer drops the text and the end mark of the page before. The new arg
        // knows no connection yet, so it is linked again; the connection itself is reused
        // unchanged.
        reply = std::make_unique<webtest::ReplyBuffer>();
        reply->arg.connection = &connection;
    }
    // The global points into this fixture, which is destroyed after each test, so it must not keep
    // the address.
    void TearDown() override { currentSession = nullptr; }

    // Takes the place of the access check that handleSummaryPage gets as its last argument; true
    // lets the page go on.
    static bool grant(callback_arg*, Backend&) { return true; }
    // Acts like a check that has dealt with the request itself: it marks the reply as ended and
    // returns false, after which the page may neither write nor ask the installer.
    static bool refuse(callback_arg* arg, Backend&) {
        arg->flags |= ARG_END_OF_OUTPUT;
        return false;
    }

    // The page for the installer's answer to get_releases_list.
    std::string show(const std::string& releasesAnswer) {
        // The listener lives for this one call, so a test can give a different answer for each
        // page.
        BackendListener backend({{"get_releases_list", releasesAnswer},
                                 {"get_current_page", answer("ok", "<page id=\"examine\" />")}});
        handleSummaryPage(&reply->arg, toInstaller, grant);
        // Copied while the listener still exists, since it is gone once this function returns.
        requests = backend.requests();
        EXPECT_TRUE(reply->finished());
        EXPECT_TRUE(reply->guardIntact());
        return reply->text();
    }

    // The tile's list item from its class to the end of the item.
    static std::string tile(const std::string& page, const std::string& name) {
        // The result begins with the class text itself, so callers can compare its start. A
        // missing tile gives an empty string, which then fails their comparison instead of passing
        // as disabled.
        const std::size_t at = page.find("tools-item " + name);
        if (at == std::string::npos) return "";
        return page.substr(at, page.find("</li>", at) - at);
    }

    Session session;
    shttpd_ctx context;
    char uri[32] = "/summary.html";
    shttpd::connection connection;
    // One object serves all pages of a test, while the listeners behind the socket come and go
    // with each show().
    Backend toInstaller;
    std::unique_ptr<webtest::ReplyBuffer> reply;
    // What the latest show() sent. A test that calls handleSummaryPage directly leaves it as it
    // was.
    std::vector<std::string> requests;
};

// Bit 1 enables the install tile, bit 2 the update tile, and either of 4 and 8 the components
// tile.
TEST_F(SummaryPage, TilesFollowTheOperationsOfTheReleases) {
    struct Row {
        std::string name;
        std::string products;
        bool install, addRemove, update;
        // Whether the components tile speaks of removing too. Only bit 8 does that: with bit 4
        // alone the tile is enabled but keeps the title for adding.
        bool removeTitle;
    };
    // The last row reaches 15: 1 from the upgrade to 2.0, and 2, 4 and 8 from the update of the
    // installed 1.0 with its two component attributes.
    const std::vector<Row> rows = {
        {"bit 1", summaryProduct("1.0", release("upgrade", "2.0")), true, false, false, false},
        {"bit 2", summaryProduct("1.0", release("update", "1.1")), false, false, true, false},
        {"bit 4", summaryProduct("1.0", release("up2date", "1.0", " num_of_not_installed_components=\"1\"")), false, true, false,
         false},
        {"bit 8", summaryProduct("1.0", release("up2date", "1.0", " uninstall_support=\"true\"")), false, true, false, true},
        {"none", summaryProduct("1.0", release("up2date", "1.0")), false, false, false, false},
        {"all",
         summaryProduct("1.0", release("upgrade", "2.0") +
                            release("update", "1.0", " num_of_not_installed_components=\"1\" uninstall_support=\"true\"")),
         true, true, true, true},
    };
    for (const Row& row : rows) {
        fresh();
        const std::string page = show(answer("ok", "<products>" + row.products + "</products>"));
        EXPECT_EQ(0u, page.find("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n")) << row.name;
        // An enabled tile has its link right behind the class, on the same line; a disabled one
        // has the extra class word and no link anywhere. Comparing the item's whole first line
        // catches a tile that is half of each.
        const auto check = [&](const std::string& name, bool on, const std::string& href) {
            const std::string item = tile(page, name);
            const std::string head = "tools-item " + name;
            EXPECT_EQ(on ? head + "\"><a href=\"" + href + "\">" : head + " disabled\">", item.substr(0, item.find('\n')))
                << row.name;
            EXPECT_EQ(on, contains(item, "</a>")) << row.name << "\n" << item;
        };
        check("install_upgrade_product", row.install, "iup.html");
        check("add_remove_components", row.addRemove, "add_components.html");
        check("update_components", row.update, "update_components.html");
        // The title is checked for disabled tiles as well: without any bit it is the one for
        // adding.
        const std::string title = tile(page, "add_remove_components");
        EXPECT_TRUE(contains(title, "<span class=\"name\">" +
                                        text(row.removeTitle ? "web_add_remove_components" : "web_add_components") +
                                        "</span>"))
            << row.name << "\n" << title;
        EXPECT_TRUE(contains(title, text(row.removeTitle ? "web_add_remove_components_rem" : "web_add_components_rem")))
            << row.name;
        EXPECT_TRUE(contains(page, "<caption>" + text("web_products_summary") + "</caption>")) << row.name;
        EXPECT_FALSE(contains(page, "http-equiv=\"refresh\"")) << row.name;
    }
    // The session's id goes to the installer, which keeps it for a hand-over.
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ(kDeclaration + "\n<request> <command value=\"get_releases_list\" "
                             "session_id=\"ABCDEFGHIJKLMNOPQRSTUVWX\" /></request>",
              requests[0]);
}

TEST_F(SummaryPage, ASelfUpgradeReloadsThePageInTheCurrentLanguage) {
    // Both states of a self-upgrade reload the page and differ only in the notice.
    for (const std::string status : {"prepare_self_upgrade", "start_self_upgrade"}) {
        // German is set just while the page is built, so that its locale has to show up in the
        // reload address, there with the encoding added: de_DE becomes de_DE.UTF-8.
        Messages::setLocale("de_DE");
        fresh();
        // With the status "ok" this product would give a row and bit 1, and so an enabled install
        // tile. The checks below show that the self-upgrade status overrides the list.
        const std::string page = show(answer(status, "<products>" + summaryProduct("", "") + "</products>"));
        Messages::setLocale("en_US");
        EXPECT_TRUE(contains(page, "<meta http-equiv=\"refresh\" content=\"5; url='/summary.html?locale=de_DE.UTF-8'\">"))
            << page;
        // The expected notice has to be looked up in the language the page was built in, so the
        // locale is switched once more around text().
        Messages::setLocale("de_DE");
        const std::string notice =
            "<h2 style=\"margin-top: 10%; margin-bottom: 10%; text-align: center;\">" +
            text(status == "prepare_self_upgrade" ? "web_selfupgrade_prepare" : "web_selfupgrade_ready") + "</h2>";
        Messages::setLocale("en_US");
        EXPECT_TRUE(contains(page, "<div class=\"msg-warning\">" + notice + "<p style=\"text-align: center;\">")) << page;
        EXPECT_TRUE(contains(tile(page, "install_upgrade_product"), "install_upgrade_product disabled\"")) << status;
        EXPECT_TRUE(contains(tile(page, "update_components"), "update_components disabled\"")) << status;
        EXPECT_TRUE(contains(tile(page, "add_remove_components"), "add_remove_components disabled\"")) << status;
        EXPECT_FALSE(contains(page, "<tr>")) << status;
    }
}

TEST_F(SummaryPage, EachAnswerOfTheInstaller) {
    struct Row {
        std::string name;
        std::string answer;   // empty: nobody listens
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // The note goes on to name the operating system, so only its first 20 characters are compared.
    const std::string noReleases = text("web_releases_no_avail").substr(0, 20);
    // A warning leaves the rows in place, while an error takes them away and disables the tiles.
    // Messages from the installer must arrive escaped, which the absent tags check. The broken
    // answer is well-formed XML whose root element is the wrong one.
    const std::vector<Row> rows = {
        {"warnings are shown as text beside the rows",
         answer("warning", "<products>" + summaryProduct("", "") + "</products><warning>&lt;b&gt;w&lt;/b&gt;</warning>"),
         {"<div class=\"msg-warning\">&lt;b&gt;w&lt;/b&gt;", "<tr>\n          <th><div class=\"product disabled\""},
         {"<b>w", noReleases}},
        {"no products element", answer("ok", "<other />"),
         {"<div class=\"msg-warning\">" + noReleases, "tools-item install_upgrade_product disabled\""},
         {"<tr>", "<caption>" + text("web_products_summary")}},
        {"no usable product", answer("ok", "<products><product id=\"x\" /></products>"),
         {"<div class=\"msg-warning\">" + noReleases}, {"<tr>"}},
        {"an error answer", kDeclaration + "<wendrix status=\"error\" error_message=\"&lt;i&gt;no&lt;/i&gt;\" />",
         {"<div class=\"msg-error\">&lt;i&gt;no&lt;/i&gt;", "tools-item install_upgrade_product disabled\"",
          "tools-item update_components disabled\"", "tools-item add_remove_components disabled\""},
         {"<i>", "<tr>", noReleases}},
        {"a broken answer", kDeclaration + "<request status=\"ok\" />",
         {"<div class=\"msg-error\">" + text("web_err_pl_responce_wrong_root")}, {"<tr>"}},
        {"the installer is gone", "", {"<div class=\"msg-error\">Can&apos;t connect to backend: "}, {"<tr>", noReleases}},
    };
    for (const Row& row : rows) {
        fresh();
        std::string page;
        // show() would start a listener, so for this row the page is called directly and finds
        // nobody on the socket.
        if (row.answer.empty()) {
            handleSummaryPage(&reply->arg, toInstaller, grant);
            page = reply->text();
        } else {
            page = show(row.answer);
        }
        // Failures too are reported inside a normal page with status 200, not by an HTTP error.
        EXPECT_EQ(0u, page.find("HTTP/1.1 200 OK\r\n")) << row.name;
        // show() has checked this already for the other rows; the direct call above has not.
        EXPECT_TRUE(reply->finished()) << row.name;
        for (const std::string& part : row.present) EXPECT_TRUE(contains(page, part)) << row.name << "\n" << page;
        for (const std::string& part : row.absent) EXPECT_FALSE(contains(page, part)) << row.name << "\n" << page;
    }
    // The system the list was empty for, as the note names it.
    fresh();
    // An answer without any content leads to the same note as one whose products cannot be used.
    EXPECT_TRUE(contains(show(answer("ok")), "for your operating system<br>( &apos;")) << reply->text();
}

TEST_F(SummaryPage, ARedirectOrARefusedAccessIsTheWholeReply) {
    // The page id in the answer becomes the address: "examine" turns into /examine.html. Comparing
    // the whole reply proves that no part of the summary page follows the headers.
    EXPECT_EQ("HTTP/1.1 303 See Other\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n"
              "X-Frame-Options: DENY\r\nLocation: /examine.html\r\n\r\n",
              show(answer("bad_page", "<page id=\"examine\" />")));

    fresh();
    // The listener takes any command, so an empty request list means that the page asked nothing,
    // not that it was left without an answer.
    BackendListener backend({{"*", answer("ok")}});
    handleSummaryPage(&reply->arg, toInstaller, refuse);
    EXPECT_EQ("", reply->text());
    EXPECT_TRUE(backend.requests().empty());
}

// The installer in web mode over the sample source: the products it lists
// are the rows, and nothing installed means only installing is offered.
TEST_F(SummaryPage, TheInstallersReleasesList) {
    // Declared before the installer and so destroyed after it, because the installer's output file
    // lies in this directory.
    wxtest::TempDir scratch;
    wxtest::BackgroundRun installer(
        {"--web-interface", "--disable-browser", "--source", wxtest::sampleSourceDirectory()}, scratch / "output");
    // Without an answering installer the page would only show a connection error, so the test
    // stops here and prints what the program wrote.
    ASSERT_TRUE(contains(wxtest::unixExchange(wxtest::webUiRequest("ping")), "status=\"ok\""))
        << wxtest::readFile(scratch / "output");

    // Called directly, since show() would put its own listener in the place of the real installer.
    handleSummaryPage(&reply->arg, toInstaller, grant);
    const std::string page = reply->text();
    EXPECT_FALSE(contains(page, "msg-error")) << page;
    EXPECT_TRUE(contains(page, "<div class=\"product disabled\" style=\"background-image: "
                               "url('/get_disabled_product_icon?prod_id=talvo');\">"))
        << page;
    EXPECT_TRUE(contains(page, "url('/get_disabled_product_icon?prod_id=ovq');")) << page;
    EXPECT_TRUE(contains(page, "tools-item install_upgrade_product\"><a href=\"iup.html\">")) << page;
    EXPECT_TRUE(contains(page, "tools-item update_components disabled\"")) << page;
    EXPECT_TRUE(contains(page, "tools-item add_remove_components disabled\"")) << page;

    // The installer is asked to end by itself, so that its exit status can be checked as well.
    wxtest::UnixFrameClient(WebUiTransport::kSocketPath, 5).sendFrame(wxtest::webUiRequest("exit"));
    EXPECT_EQ(0, installer.wait(60)) << wxtest::readFile(scratch / "output");
}

} // namespace
