// The preferences page: the form filled from the installer's preferences,
// the set_preferences request a posted form becomes, the rejected fields,
// the language, and the page behind the web server's access check; then the
// installer itself switching its downloads through a proxy and back.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backend/webui_transport.h"
#include "backend_listener.h"
#include "in_process_server.h"
#include "messages/messages.h"
#include "page_request.h"
#include "support/background_run.h"
#include "support/installer_runs.h"
#include "support/log_capture.h"
#include "support/nginx.h"
#include "support/private_host.h"
#include "support/sample_source.h"
#include "support/test_support.h"
#include "support/tinyproxy.h"
#include "support/unix_frame_client.h"
#include "web/preferences_page.h"

namespace {

using webtest::BackendListener;
using webtest::PageRequest;
using wxtest::contains;

using webtest::kDeclaration;
// The value mixes an ampersand, a less-than sign and a line break, characters that need escaping
// in an XML attribute. kSecretXml is the same value already escaped, so the two constants must be
// changed together.
const std::string kStoredSecret = "Pw&<x\nY";   // as the installer stores it
// The line break is written as a character reference because an XML parser turns a raw one inside
// an attribute into a blank, and the password would then come back altered.
const std::string kSecretXml = "Pw&amp;&lt;x&#x0A;Y";

using webtest::answer;

// The installer's preferences: a mirror, the proxy on with credentials.
const std::string kMirrorWithProxy =
    "<preferences><source type=\"mirror\"><mirror src=\"http://m.example/talvo/\"/><target path=\"/var/cache/wx\"/>"
    "</source><proxy use=\"true\" host=\"p.example\" port=\"3128\"><auth user=\"agent\" password=\"" + kSecretXml +
    "\"/></proxy></preferences>";

// What one run of the page handler leaves behind. Both members are values, so a test can read them
// after the listener and the request of showPreferences are gone.
struct ShownPreferences {
    // The whole reply with status line and headers, which is why the tests look for the status
    // line at position 0.
    std::string text;
    // Whatever the handler asked of the listener, get_preferences included; sent() picks out one
    // command.
    std::vector<std::string> requests;
};

// Runs the page handler once against a listener with canned answers. An empty form makes it a
// plain view of the page; setAnswer matters only for a posted form, where it decides between the
// redirect and the form shown again.
ShownPreferences showPreferences(const std::string& preferencesAnswer, const std::string& form = "",
          const std::string& setAnswer = answer("ok")) {
    // The listener has to stand before the handler runs, since the handler asks it for the
    // preferences. The page id "summary" in the last answer is where the redirect to /summary.html
    // after an accepted post comes from.
    BackendListener backend({{"get_preferences", preferencesAnswer},
                             {"set_preferences", setAnswer},
                             {"set_locale", answer("ok")},
                             {"get_current_page", answer("ok", "<page id=\"summary\" />")}});
    // The last argument marks a post and follows from the form text, so this helper cannot post an
    // empty form; tests with nothing special to send still pass a csrf_token or some other field.
    PageRequest request("/preferences.html", "", form, !form.empty());
    handlePreferencesPage(request.arg(), request.backend, PageRequest::grant);
    EXPECT_TRUE(request.reply.finished());
    EXPECT_TRUE(request.reply.guardIntact());
    return {request.text(), backend.requests()};
}

// Keeps the order of arrival and returns an empty vector when the command was not sent, so the
// size alone tells how often the installer was asked.
std::vector<std::string> sent(const ShownPreferences& page, const std::string& command) {
    std::vector<std::string> found;
    for (const std::string& request : page.requests)
        if (webtest::commandOf(request) == command) found.push_back(request);
    return found;
}

// The part of the page from the element with the id to the end of the
// element's line.
std::string lineOf(const std::string& html, const std::string& id) {
    // The closing quote is part of the search, so an id that is merely the beginning of a longer
    // one does not match.
    const std::size_t at = html.find("id=\"" + id + "\"");
    // An absent element yields a text such as "(no save)", which equals no expected line and names
    // the missing id in the failure message.
    if (at == std::string::npos) return "(no " + id + ")";
    // The id need not be the first attribute, so the search goes back to the "<" that opens the
    // tag.
    const std::size_t from = html.rfind('<', at);
    // When no line break follows, find returns npos; npos minus from is still larger than what is
    // left of the page, so substr simply runs to its end.
    return html.substr(from, html.find('\n', at) - from);
}

// The language in Messages is shared by the whole process, and a posted form can switch it. The
// fixture therefore sets it before and after each test, so that neither the expected texts nor
// other tests depend on the order of the run.
class PreferencesPage : public testing::Test {
protected:
    void SetUp() override { Messages::setLocale("en_US"); }
    // gtest calls this after a failed ASSERT too, so a test that stops early in another language
    // does not leave it behind.
    void TearDown() override { Messages::setLocale("en_US"); }
};

// Views the page without a post and compares it with the values in kMirrorWithProxy. Where a whole
// line is compared, an added or lost attribute fails the test as well as a wrong value.
TEST_F(PreferencesPage, TheFormShowsThePreferencesAndNeverThePassword) {
    const std::string html = showPreferences(answer("ok", kMirrorWithProxy)).text;
    EXPECT_EQ(0u, html.find("HTTP/1.1 200 OK\r\n")) << html;
    EXPECT_TRUE(contains(html, "<option value=\"mirror\" selected>")) << html;
    // The blank before ">" is where "selected" would stand. Looking for the option in this form
    // proves that it is there and not chosen, which a mere absence check would not.
    EXPECT_TRUE(contains(html, "<option value=\"official\" >")) << html;
    // The line ends without "disabled" because the source element of the sample has no locked
    // attribute; the locked row of the next test shows the other form.
    EXPECT_EQ("<input type=\"text\" name=\"mirror_url\" id=\"mirror_url\" value=\"http://m.example/talvo/\" >",
              lineOf(html, "mirror_url"));
    EXPECT_EQ("<input type=\"text\" name=\"target_path\" id=\"target_path\" value=\"/var/cache/wx\">",
              lineOf(html, "target_path"));
    EXPECT_TRUE(contains(lineOf(html, "use_proxy"), "value=\"true\" onclick=\"doOnOff(this, 'proxyBlock');\" checked>"));
    EXPECT_TRUE(contains(lineOf(html, "proxy_host"), "value=\"p.example\""));
    EXPECT_TRUE(contains(lineOf(html, "proxy_port"), "value=\"3128\""));
    // The auth element has no "use": the box stays clear, the user shows.
    EXPECT_TRUE(contains(lineOf(html, "proxy_auth"), "onclick=\"doOnOff(this, 'proxy-auth');\" >"));
    EXPECT_TRUE(contains(lineOf(html, "proxy_user"), "value=\"agent\""));
    // The value is empty although the installer's answer carries a password. The user name next to
    // it is shown, and that is what later lets an empty password field mean "keep the stored one".
    EXPECT_EQ("<input type=\"password\" name=\"proxy_pwd\" id=\"proxy_pwd\" value=\"\" autocomplete=\"new-password\">",
              lineOf(html, "proxy_pwd"));
    // Looks through the whole page, not just the password field, for parts of the password in raw
    // and in escaped spelling.
    for (const std::string& piece : {std::string("Pw&"), std::string("Pw&amp;"), std::string("&lt;x")})
        EXPECT_FALSE(contains(html, piece)) << piece;
    EXPECT_FALSE(contains(html, "ports-section")) << "no ports element, no ports block";
    EXPECT_FALSE(contains(html, "validation-warning"));
    EXPECT_FALSE(contains(html, "locked-note"));
    // The button is enabled here, with a blank where "disabled" would stand; it is disabled when
    // the installer's answer gave no preferences to edit.
    EXPECT_TRUE(contains(lineOf(html, "save"), "value=\"" + Messages::get("web_save_preferences") + "\" >"));
    EXPECT_TRUE(contains(html, "<select name=\"login_locale\">\n")) << html;
    // Follows from the locale that SetUp put in force, not from anything in the installer's
    // answer.
    EXPECT_TRUE(contains(html, "<option value=\"en_US\" selected>")) << html;
    EXPECT_TRUE(contains(html, "<input type=\"hidden\" name=\"csrf_token\" value=\"0f0e0d0c-0b0a-4908-8706-050403020100\">"));
}

// Each row gives one get_preferences answer and the pieces of HTML that the page built from it
// must and must not contain. The pieces include attribute order and blanks, so a change to the
// page's markup has to be carried over here.
TEST_F(PreferencesPage, SourcesPortsAndFailedAnswers) {
    struct Row {
        std::string name;
        std::string answer;
        std::vector<std::string> present;
        // Pieces that must not appear anywhere in the reply; an empty list checks nothing.
        std::vector<std::string> absent;
    };
    const std::string talvoTarget = "<target path=\"/t\"/>";
    const std::string noProxy = "<proxy use=\"false\"/>";
    // The override text holds a line break and an escaped closing textarea tag. In the page the
    // tag must stay escaped and the line break becomes a character reference; otherwise the text
    // would end the textarea early and the rest would count as markup.
    const std::string ports =
        "<ports use=\"custom\"><tarball src=\"http://t.example/p.tgz\"/><target path=\"/usr/ports\"/>"
        "<cvsup use=\"true\" from=\"cvs.example\"/><master_site_override>http://a/\n&lt;/textarea&gt;&lt;b&gt;"
        "</master_site_override></ports>";
    // The ports directory can be edited only with readonly="false": without the attribute, or with
    // "no", the field is disabled. The substr calls swap the target element of the sample for one
    // that has the attribute. A locked source disables its controls and adds a note. A line break
    // in a text field, as in the proxy host, comes out as a br tag with its angle brackets, while
    // quotes and brackets from the answer are escaped.
    const std::vector<Row> rows = {
        {"the official source", answer("ok", "<preferences><source type=\"talvo\">" + talvoTarget + "</source>" + noProxy + "</preferences>"),
         {"<option value=\"official\" selected>", "value=\"/t\""}, {"<option value=\"mirror\" selected>", " checked>"}},
        {"an unknown type keeps the official option",
         answer("ok", "<preferences><source type=\"cdrom\">" + talvoTarget + "</source></preferences>"),
         {"<option value=\"official\" selected>"}, {}},
        {"a locked local directory",
         answer("ok", "<preferences><source type=\"local\" locked=\"true\"><source path=\"/srv/talvo\"/>" + talvoTarget +
                          "</source>" + noProxy + "</preferences>"),
         {"<option value=\"local\" selected>", "id=\"srctype\" onclick=\"doSrcType(this);\" onchange=\"doSrcType(this);\" disabled>",
          "id=\"source_path\" value=\"/srv/talvo\" disabled>", "id=\"mirror_url\" value=\"\" disabled>",
          "id=\"locked-note\">" + Messages::get("web_field_locked_by_vendor")},
         {}},
        {"ports, custom, with a directory that may be edited",
         answer("ok", "<preferences>" + ports.substr(0, ports.find("<target")) +
                          "<target path=\"/usr/ports\" readonly=\"false\"/>" + ports.substr(ports.find("<cvsup")) +
                          "</preferences>"),
         {"id=\"custom_ports\" value=\"custom_ports\" onclick=\"doPortsSource();\" checked>",
          "id=\"system_ports\" value=\"system_ports\" onclick=\"doPortsSource();\" >",
          "id=\"ports_dir\" value=\"/usr/ports\" >", "id=\"tarball_url\" value=\"http://t.example/p.tgz\"",
          "value=\"true\" onclick=\"switchCvsup();\" checked>", "id=\"cvsurl\" value=\"cvs.example\" disabled>",
          "cols=\"30\">http://a/&#x0A;&lt;/textarea&gt;&lt;b&gt;</textarea>", "function doPortsSource()"},
         {"</textarea><b>"}},
        {"ports directory without readonly", answer("ok", "<preferences>" + ports + "</preferences>"),
         {"id=\"ports_dir\" value=\"/usr/ports\" disabled>"}, {}},
        {"ports directory readonly \"no\"",
         answer("ok", "<preferences><ports use=\"system\"><target path=\"/p\" readonly=\"no\"/></ports></preferences>"),
         {"id=\"ports_dir\" value=\"/p\" disabled>", "id=\"system_ports\" value=\"system_ports\" onclick=\"doPortsSource();\" checked>"}, {}},
        {"ports not supported", answer("ok", "<preferences><ports use=\"not_supported\"/></preferences>"), {},
         {"ports-section", "function doPortsSource()"}},
        {"hostile values stay text",
         answer("ok", "<preferences><source type=\"mirror\"><mirror src=\"http://x/&quot;&gt;&lt;script&gt;\"/>"
                      "<target path=\"/t\"/></source><proxy use=\"true\" host=\"a&#x0A;b\" port=\"1\"/></preferences>"),
         {"value=\"http://x/&quot;&gt;&lt;script&gt;\"", "id=\"proxy_host\" value=\"a<br/>\nb\""}, {"<script>"}},
        {"no preferences element", answer("ok", "<other/>"),
         {"id=\"save\" value=\"" + Messages::get("web_save_preferences") + "\" disabled>"}, {"msg-error", "ports-section"}},
        {"the installer's error", answer("error", "", " error_message=\"no &lt;prefs&gt;\""),
         {"<div class=\"msg-error\">no &lt;prefs&gt;", "id=\"save\" value=\"" + Messages::get("web_save_preferences") + "\" disabled>"},
         {"ports-section"}},
    };
    for (const Row& row : rows) {
        // Each row gets a listener and a request of its own, so nothing carries over from the row
        // before.
        const std::string html = showPreferences(row.answer).text;
        // Holds for the error rows too: an error from the installer is shown inside a normal page
        // with the save button disabled, not as an HTTP error.
        EXPECT_EQ(0u, html.find("HTTP/1.1 200 OK\r\n")) << row.name;
        for (const std::string& part : row.present) EXPECT_TRUE(contains(html, part)) << row.name << "\n" << part << "\n" << html;
        for (const std::string& part : row.absent) EXPECT_FALSE(contains(html, part)) << row.name << "\n" << part;
    }
}

// What a posted form becomes, over the preferences in force.
TEST_F(PreferencesPage, TheFormBecomesTheSetPreferencesRequest) {
    // The preferences in force, over which each form is laid. A source field the form lacks is
    // taken from here, whereas a missing target path, proxy host or port becomes empty.
    PreferencesForm mirror;
    mirror.sourceType = SOURCE_MIRROR;
    mirror.mirrorUrl.text = "http://m.example/";
    mirror.proxyUser = "agent";
    // Held here in plain form; the escaping seen in the expected request is added when the request
    // is written.
    mirror.proxyPassword = kStoredSecret;
    // Differs from the first only in the locked flag, so a difference in the result can come from
    // nothing else.
    PreferencesForm locked = mirror;
    locked.locked = true;
    // The start of the source element for the rows that post no address of their own. The mirror
    // and the local path are both sent whatever the type, which is why an empty path stands beside
    // the mirror.
    const std::string source = "<source type=\"mirror\"><mirror src=\"http://m.example/\" /><source path=\"\" />";
    struct Row {
        std::string name;
        // URL-encoded as a browser posts it: "+" is a blank and "%2F" a slash.
        std::string form;
        // Points at one of the two forms above, which outlive the rows.
        const PreferencesForm* stored;
        std::string preferences;   // the request's preferences element
    };
    // Blanks around the addresses, the paths and the proxy host are trimmed, so "+p+" becomes "p",
    // but the port "+80+" stays " 80 " and credentials are left as typed. An empty password is
    // replaced by the stored one only if authentication is on and the user is the stored user
    // "agent"; for "other" it stays empty. The 1100 letters of the override arrive as 1023. A
    // ports element is written only when the form has a snapshot field.
    const std::vector<Row> rows = {
        {"the proxy off still sends host and port as typed; blanks around the port stay",
         "srctype=mirror&mirror_url=++http%3A%2F%2Fn.example%2F+&target_path=+%2Ft+&proxy_host=+p+&proxy_port=+80+", &mirror,
         "<source type=\"mirror\"><mirror src=\"http://n.example/\" /><source path=\"\" /><target path=\"/t\" /></source>"
         "<proxy use=\"false\" host=\"p\" port=\" 80 \"><auth use=\"false\" user=\"\" password=\"\" /></proxy>"},
        {"the proxy on with new credentials, sent as typed",
         "srctype=local&source_path=%2Fsrv&use_proxy=true&proxy_host=p&proxy_port=3128&proxy_auth=true&proxy_user=u+&proxy_pwd=+s%26%3C",
         &mirror,
         "<source type=\"local\"><mirror src=\"http://m.example/\" /><source path=\"/srv\" /><target path=\"\" /></source>"
         "<proxy use=\"true\" host=\"p\" port=\"3128\"><auth use=\"true\" user=\"u \" password=\" s&amp;&lt;\" /></proxy>"},
        {"an empty password for the same user keeps the stored one",
         "srctype=mirror&use_proxy=true&proxy_host=p&proxy_port=1&proxy_auth=true&proxy_user=agent&proxy_pwd=", &mirror,
         source + "<target path=\"\" /></source><proxy use=\"true\" host=\"p\" port=\"1\"><auth use=\"true\" "
                  "user=\"agent\" password=\"" + kSecretXml + "\" /></proxy>"},
        {"a new user with an empty password gets none",
         "use_proxy=true&proxy_host=p&proxy_port=1&proxy_auth=true&proxy_user=other", &mirror,
         source + "<target path=\"\" /></source><proxy use=\"true\" host=\"p\" port=\"1\"><auth use=\"true\" "
                  "user=\"other\" password=\"\" /></proxy>"},
        {"authentication off sends no password", "use_proxy=true&proxy_host=p&proxy_port=1&proxy_user=agent", &mirror,
         source + "<target path=\"\" /></source><proxy use=\"true\" host=\"p\" port=\"1\"><auth use=\"false\" "
                  "user=\"agent\" password=\"\" /></proxy>"},
        {"a locked source the form does not carry stays as it is", "target_path=%2Fnew&csrf_token=x&unknown=1", &locked,
         source + "<target path=\"/new\" /></source><proxy use=\"false\" host=\"\" port=\"\"><auth use=\"false\" "
                  "user=\"\" password=\"\" /></proxy>"},
        {"ports, custom: the tarball first; values cut at 1023 bytes",
         "snapshot=custom_ports&tarball_url=t&ports_dir=%2Fp&cvsup=true&cvsup_url=c&master_site_override=" +
             std::string(1100, 'm'),
         &mirror,
         source + "<target path=\"\" /></source><proxy use=\"false\" host=\"\" port=\"\"><auth use=\"false\" user=\"\" "
                  "password=\"\" /></proxy><ports use=\"custom\"><tarball src=\"t\" /><target path=\"/p\" /><cvsup "
                  "use=\"true\" from=\"c\" /><master_site_override>" + std::string(1023, 'm') +
             "</master_site_override></ports>"},
        {"ports of the system, no cvsup", "snapshot=system_ports&ports_dir=%2Fp", &mirror,
         source + "<target path=\"\" /></source><proxy use=\"false\" host=\"\" port=\"\"><auth use=\"false\" user=\"\" "
                  "password=\"\" /></proxy><ports use=\"system\"><target path=\"/p\" /><cvsup use=\"false\" from=\"\" />"
                  "<master_site_override /></ports>"},
    };
    // Compares the complete request, so the order of the elements, the closing line break and the
    // absence of a ports element are checked along with the values.
    for (const Row& row : rows)
        EXPECT_EQ(kDeclaration + "<request><command value=\"set_preferences\" /><preferences>" + row.preferences +
                      "</preferences></request>\n",
                  setPreferencesRequest(readPostedPreferences(row.form, *row.stored)))
            << row.name;

    // A locked source changed all the same (a form no browser sends): the
    // change goes to the installer, which decides, with a warning in the log.
    wxtest::LogCapture log(0);
    // The mirror address is posted with the value already in force, so the source type is the only
    // change the warning may name.
    const PreferencesForm changed = readPostedPreferences("srctype=local&mirror_url=http%3A%2F%2Fm.example%2F", locked);
    EXPECT_EQ(SOURCE_LOCAL, changed.sourceType);
    // The first count checks the full message, the second just its beginning. Both being 1 means a
    // single warning was written, with no further one naming another field.
    EXPECT_EQ(1, log.count("Warning: User changed locked source URL settings (source type). You've been warned!"));
    EXPECT_EQ(1, log.count("Warning: User changed locked source URL settings ("));
}

// Follows an accepted form through to the end: one set_preferences request to the installer, then
// a redirect to the page the installer names.
TEST_F(PreferencesPage, APostGoesToTheInstallerAndOnToItsPage) {
    // The capture starts before the post so that the lines written while the form is handled are
    // among those searched at the end.
    wxtest::LogCapture log(3);
    // The form names the stored user and leaves out the password field, so the password in the
    // request below can only come from the get_preferences answer.
    const ShownPreferences accepted = showPreferences(answer("ok", kMirrorWithProxy),
                               "csrf_token=t&srctype=mirror&mirror_url=http%3A%2F%2Fm.example%2Ftalvo%2F&target_path=%2Fvar"
                               "&use_proxy=true&proxy_host=p.example&proxy_port=3128&proxy_auth=true&proxy_user=agent");
    EXPECT_EQ(0u, accepted.text.find("HTTP/1.1 303 See Other\r\n")) << accepted.text;
    EXPECT_TRUE(contains(accepted.text, "Location: /summary.html\r\n")) << accepted.text;
    // The blank line that ends the headers must be the last four bytes of the reply, which means
    // that the redirect has no body and no form was written after it.
    EXPECT_EQ(accepted.text.size(), accepted.text.find("\r\n\r\n") + 4) << accepted.text;
    const std::vector<std::string> set = sent(accepted, "set_preferences");
    ASSERT_EQ(1u, set.size());
    EXPECT_TRUE(contains(set[0], "<auth use=\"true\" user=\"agent\" password=\"" + kSecretXml + "\" />")) << set[0];
    // The form carries no login_locale, so the installer is not told of a language.
    EXPECT_TRUE(sent(accepted, "set_locale").empty()) << "the language in use";
    // The raw and the escaped password both begin with these three characters, so one search of
    // each log line covers both spellings.
    for (const std::string& line : log.lines()) EXPECT_EQ(std::string::npos, line.find("Pw&")) << line;
}

// Rejected: the form again from the answer, the marked fields only.
TEST_F(PreferencesPage, ARejectedValueIsMarkedAndThePageStays) {
    // The installer's answer repeats the posted values and puts an error element inside those it
    // refuses: here the inner source element and the auth element. It repeats the password as
    // well, which the page must still not show.
    const std::string echoed =
        "<preferences><source type=\"local\"><mirror src=\"\"/><source path=\"rel/x\"><error>The directory &lt;rel/x&gt; "
        "was not found.</error></source><target path=\"/t\"/></source><proxy use=\"true\" host=\"p\" port=\"1\">"
        "<auth use=\"true\" user=\"u\" password=\"" + kSecretXml + "\"><error>bad credentials</error></auth></proxy>"
        "</preferences>";
    // The values in force say mirror and the answer to the post says local, so the checks below
    // can tell which of the two the form was filled from.
    const ShownPreferences page = showPreferences(answer("ok", kMirrorWithProxy), "csrf_token=t&srctype=local&source_path=rel%2Fx",
                           answer("bad_values", echoed));
    const std::string& html = page.text;
    // A refused form is answered with the page itself, not with the redirect of an accepted one.
    EXPECT_EQ(0u, html.find("HTTP/1.1 200 OK\r\n")) << html;
    EXPECT_TRUE(contains(html, "<div class=\"msg-warning\">" + Messages::get("web_bad_fields_values"))) << html;
    // This second warning appears only when some field is marked; the case at the end of the test
    // has the general warning without it.
    EXPECT_TRUE(contains(html, "<div class=\"msg-warning\" id=\"validation-warning\">")) << html;
    EXPECT_TRUE(contains(html, "<div id=\"source-path-block\" class=\"label form-error\">")) << html;
    // The XML parser has turned the entities of the answer back into brackets, so the escapes
    // found here were made anew for the page.
    EXPECT_TRUE(contains(html, "<div class=\"form-error-description\">The directory &lt;rel/x&gt; was not found.</div>"))
        << html;
    EXPECT_TRUE(contains(html, "<div id=\"proxy-auth\" class=\"label form-error\">")) << html;
    EXPECT_TRUE(contains(html, "<div class=\"form-error-description\">bad credentials</div>")) << html;
    // The blocks without an error element keep the plain class, so one bad value does not mark its
    // neighbours.
    for (const char* plain : {"mirror-url-block", "target-path-block", "proxy-address-block"})
        EXPECT_TRUE(contains(html, std::string("<div id=\"") + plain + "\" class=\"label\">")) << plain;
    // The choice and the path come from the installer's answer to the post, not from the stored
    // preferences, so the user sees the refused value and can correct it.
    EXPECT_TRUE(contains(html, "<option value=\"local\" selected>")) << html;
    EXPECT_TRUE(contains(lineOf(html, "source_path"), "value=\"rel/x\"")) << html;
    EXPECT_EQ(std::string::npos, html.find("Pw&")) << html;
    EXPECT_TRUE(contains(lineOf(html, "proxy_pwd"), "value=\"\"")) << html;

    // An error of the outer source or of the ports element marks no field.
    const ShownPreferences outer = showPreferences(answer("ok", kMirrorWithProxy), "srctype=x",
                            answer("bad_values", "<preferences><source type=\"\"><target path=\"/t\"/><error>Attribute "
                                                 "'type' is empty</error></source><ports use=\"custom\"><error>e</error>"
                                                 "</ports></preferences>"));
    // The general warning stays, since the installer did refuse the values, but this error sits
    // directly in the outer source element and belongs to no single input.
    EXPECT_TRUE(contains(outer.text, "<div class=\"msg-warning\">" + Messages::get("web_bad_fields_values"))) << outer.text;
    EXPECT_FALSE(contains(outer.text, "validation-warning")) << outer.text;
    EXPECT_FALSE(contains(outer.text, "class=\"label form-error\"")) << outer.text;
}

// Posts one form per row and checks both sides of a switch: the request to the installer and the
// locale of this process.
TEST_F(PreferencesPage, TheLanguage) {
    struct Row {
        std::string running;
        std::string posted;   // "" for a form without login_locale
        // Empty when the language is to stay and no set_locale request may be sent.
        std::string switchedTo;
    };
    // An encoding suffix does not count: "de_DE.UTF-8" is the language already running, and
    // "fr_FR.UTF-8" is sent as "fr_FR". A name with no such language, or one that decodes to a
    // path such as "../../etc", is ignored and the rest of the form still goes through.
    const std::vector<Row> rows = {
        {"de_DE", "de_DE.UTF-8", ""},
        {"de_DE", "fr_FR", "fr_FR"},
        {"de_DE", "fr_FR.UTF-8", "fr_FR"},
        {"de_DE", "", ""},
        {"de_DE", "xx_XX", ""},
        {"de_DE", "..%2F..%2Fetc", ""},
    };
    for (const Row& row : rows) {
        // Set anew for each row, because the rows that switch leave the process in French.
        Messages::setLocale(row.running);
        // An empty value leaves the field out of the form altogether instead of posting it empty.
        const std::string form = "csrf_token=t" + (row.posted.empty() ? "" : "&login_locale=" + row.posted);
        const ShownPreferences page = showPreferences(answer("ok", kMirrorWithProxy), form);
        const std::vector<std::string> locales = sent(page, "set_locale");
        if (row.switchedTo.empty()) {
            EXPECT_TRUE(locales.empty()) << row.posted;
            // Only the first five characters are compared, so that an encoding suffix on the
            // running locale makes no difference: "de_DE.UTF-8" counts as "de_DE".
            EXPECT_EQ(row.running, Messages::getLocale().substr(0, 5)) << row.posted;
        } else {
            ASSERT_EQ(1u, locales.size()) << row.posted;
            EXPECT_TRUE(contains(locales[0], "<locale name=\"" + row.switchedTo + "\" />")) << locales[0];
            EXPECT_EQ(row.switchedTo, Messages::getLocale().substr(0, 5)) << row.posted;
        }
        // The preferences are sent exactly once whether the language was switched, kept or
        // ignored.
        EXPECT_EQ(1u, sent(page, "set_preferences").size()) << row.posted;
    }
}

} // namespace

namespace {

// Posts a form like showPreferences but sets up no listener, so the requests reach whatever
// installer is running. Use it only while one is, as in the test below.
std::string postPreferences(const std::string& form) {
    PageRequest request("/preferences.html", "", "csrf_token=t&" + form, true);
    handlePreferencesPage(request.arg(), request.backend, PageRequest::grant);
    return request.text();
}

// The installer in web mode, its source served by nginx: the page turns
// its proxy on, and the next reading of the source goes through tinyproxy;
// turned off, the reading after goes direct. The source, given on the
// command line, is locked: the form (whose source controls are disabled)
// leaves it as it is. A directory that is not there is refused.
TEST_F(PreferencesPage, TheInstallersProxyOnAndOff) {
    // The checks inside the lambda collect their failures as text and return it; the test passes
    // if that text is empty.
    const std::string result = wxtest::inPrivateHost({}, [] {
        std::string failures;
        // Notes a failure and goes on, so one run reports every step that went wrong. Later steps
        // therefore have to cope with an earlier one having failed.
        const auto expect = [&failures](bool holds, const std::string& what) {
            if (!holds) failures += what + "\n";
        };
        // The order of these objects matters: nginx has to be there first because its address goes
        // on the installer's command line, and the installer, declared last, is destroyed before
        // the servers and the directory that holds its output.
        wxtest::Nginx nginx(wxtest::sampleSourceDirectory());
        wxtest::Tinyproxy proxy;
        wxtest::TempDir scratch;
        wxtest::BackgroundRun installer({"--web-interface", "--disable-browser", "--source", nginx.url() + "/"},
                                        scratch / "output");
        // Asks the installer directly over its socket, past the page, so that the checks see what
        // it really holds and not what the page makes of it.
        const auto ask = [](const std::string& command) { return wxtest::unixExchange(wxtest::webUiRequest(command)); };
        // Without an installer each later check would fail as well, so the run ends here with its
        // output as the explanation.
        if (!contains(ask("ping"), "status=\"ok\"")) return "no installer: " + wxtest::readFile(scratch / "output");
        // A client sends a proxy the full address in its request line, so this text in the proxy's
        // log identifies a reading of the nginx source.
        const std::string viaProxy = "GET " + nginx.url() + "/";
        // Asking for the releases makes the installer read its source again; finding the sample's
        // release shows that the reading worked, by whichever way it went.
        const auto readSource = [&] {
            const std::string releases = ask("get_releases_list");
            expect(contains(releases, "TALVO_18_0_2"), "releases: " + releases);
        };
        // A reading before the proxy is set gives the baseline: it must succeed and leave no trace
        // in the proxy's log.
        readSource();
        expect(wxtest::occurrences(proxy.log(), viaProxy) == 0, "through the proxy before it was on:\n" + proxy.log());

        const std::string port = std::to_string(proxy.port());
        // There is no srctype or mirror_url here because a browser does not post disabled
        // controls, and the controls of a locked source are disabled.
        const std::string on = postPreferences("target_path=&use_proxy=true&proxy_host=127.0.0.1&proxy_port=" + port);
        expect(on.find("HTTP/1.1 303 See Other\r\n") == 0, "proxy on: " + on);
        const std::string withProxy = ask("get_preferences");
        expect(contains(withProxy, "<proxy use=\"true\" host=\"127.0.0.1\" port=\"" + port + "\""), withProxy);
        // The source was absent from the form, so finding it unchanged shows that it was filled in
        // from the preferences in force and not emptied.
        expect(contains(withProxy, "<source type=\"mirror\" locked=\"true\"><mirror src=\"" + nginx.url() + "/\""),
               "the locked source changed: " + withProxy);
        readSource();
        // The number is kept, not compared with a fixed one, since a single reading may take
        // several requests.
        const std::size_t proxied = wxtest::occurrences(proxy.log(), viaProxy);
        expect(proxied > 0, "nothing through the proxy:\n" + proxy.log());

        // An unticked box is simply missing from a posted form, so leaving out use_proxy is what
        // turns the proxy off, even with host and port still filled in.
        const std::string off = postPreferences("target_path=&proxy_host=127.0.0.1&proxy_port=" + port);
        expect(off.find("HTTP/1.1 303 See Other\r\n") == 0, "proxy off: " + off);
        const std::string withoutProxy = ask("get_preferences");
        // The installer reports the proxy without the host and port that were posted along with
        // it.
        expect(contains(withoutProxy, "<proxy use=\"false\" />"), withoutProxy);
        readSource();
        // The log still holds the earlier requests, so the proof is an unchanged count, not a
        // count of zero.
        expect(wxtest::occurrences(proxy.log(), viaProxy) == proxied, "through the proxy after it was off:\n" + proxy.log());

        // This form does change the locked source. The page passes the change on, and it is the
        // installer that refuses it because the directory does not exist.
        const std::string missing = postPreferences("srctype=local&source_path=%2Fno%2Fsuch%2Fdir");
        expect(missing.find("HTTP/1.1 200 OK\r\n") == 0, "a missing directory: " + missing);
        expect(contains(missing, "<div id=\"source-path-block\" class=\"label form-error\">"), missing);
        expect(contains(missing, "/no/such/dir was not found."), missing);
        // Asked of the installer itself: a refused value must leave the earlier source in force,
        // not just produce an error on the page.
        expect(contains(ask("get_preferences"), "<mirror src=\"" + nginx.url() + "/\""), "the refused source was taken");

        // Ends the installer in the regular way, so that its exit status can be checked as well.
        wxtest::UnixFrameClient(WebUiTransport::kSocketPath, 5).sendFrame(wxtest::webUiRequest("exit"));
        expect(installer.wait(60) == 0, "exit: " + wxtest::readFile(scratch / "output"));
        return failures;
    });
    EXPECT_EQ("", result);
}

} // namespace

namespace {

// In Debian's chromium (playwright-core, tests/web/browser): the page script
// shows the blocks of the chosen source and of the ticked boxes, and the
// form posts what was chosen. Screenshots stay in the build tree
// (tests/browser-shots).
TEST_F(PreferencesPage, InTheBrowser) {
    WX_REQUIRE_BROWSER_DRIVER();
    const char secret[] = "plmoknijbuhvygctfxrd";
    // Set before the server is created and also handed to the browser script, so that both work
    // with the same value.
    setenv("WEB_SECRET", secret, 1);
    // The "*" entry answers the commands that have no entry of their own, among them
    // set_preferences and set_locale, which the script's post causes.
    BackendListener backend({{"get_preferences", answer("ok", kMirrorWithProxy)},
                             {"get_current_page", answer("ok", "<page id=\"summary\" />")},
                             {"get_releases_list", answer("ok", "<products />")},
                             {"*", answer("ok")}});
    webtest::InProcessServer server;
    const wxtest::RunResult browser = webtest::runBrowserScript("preferences.mjs", server, secret);
    // Stops here if the script failed, since its output and the recorded requests would then say
    // nothing about the page.
    ASSERT_EQ(0, browser.status) << browser.out << browser.err;
    // The script's report is compared as a whole, so its steps and their wording have to match
    // preferences.mjs. At loading the credentials are hidden because the sample's auth element has
    // no "use"; choosing a local directory also hides the target path and the proxy section.
    EXPECT_EQ("loaded: mirror-url-block shown, source-path-block hidden, target-path-block shown, proxy-section shown, "
              "proxyBlock shown, proxy-auth hidden\n"
              "password: type password value ''\n"
              "local: mirror-url-block hidden, source-path-block shown, target-path-block hidden, proxy-section hidden\n"
              "official: mirror-url-block hidden, source-path-block hidden, target-path-block shown, proxy-section shown\n"
              "auth ticked: proxy-auth shown\n"
              "proxy unticked: proxyBlock hidden\n"
              "proxy ticked: proxyBlock shown\n"
              "after post: /summary.html\n",
              browser.out)
        << browser.err;
    std::vector<std::string> posted;
    for (const std::string& request : backend.requests())
        if (webtest::commandOf(request) == "set_preferences") posted.push_back(request);
    // The script ticks and unticks boxes before it posts; exactly one request shows that only the
    // final post reached the installer.
    ASSERT_EQ(1u, posted.size()) << browser.out;
    // The mirror address is the one entered in the browser, while target path and proxy come from
    // the form as it was filled. The password field was shown empty, so the stored password here
    // shows that it survives a real browser's post.
    EXPECT_TRUE(contains(posted[0], "<source type=\"mirror\"><mirror src=\"http://n.example/talvo/\" /><source path=\"\" />"
                                    "<target path=\"/var/cache/wx\" /></source><proxy use=\"true\" host=\"p.example\" "
                                    "port=\"3128\"><auth use=\"true\" user=\"agent\" password=\"" + kSecretXml + "\" />"))
        << posted[0];
    // The request for the language may stand anywhere among those recorded, so all of them are
    // searched.
    bool switched = false;
    for (const std::string& request : backend.requests())
        switched = switched || contains(request, "<locale name=\"de_DE\" />");
    EXPECT_TRUE(switched);
    Messages::setLocale("en_US");
}

} // namespace
