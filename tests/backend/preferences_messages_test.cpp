// The preferences answer, the "set_preferences" request and "set_locale".

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backend/preferences_messages.h"
#include "config/options.h"
#include "golden.h"
#include "support/log_capture.h"
#include "support/test_support.h"

namespace {

using backendtest::canonicalAnswer;
using backendtest::canonicalXml;
using backendtest::outcomeOf;
using backendtest::ParsedRequest;

Downloader::Proxy proxyOf(const std::string& host, int port, const std::string& user, const std::string& password) {
    Downloader::Proxy proxy;
    proxy.host = host;
    proxy.port = port;
    proxy.user = user;
    proxy.password = password;
    return proxy;
}

TEST(PreferencesAnswer, SourceTypeLockAndProxy) {
    struct Case {
        const char* name;
        std::string source;
        bool locked;
        Downloader::Proxy proxy;
        std::string expected;   // the "preferences" element
    };
    const std::string talvo = kDefaultSourceUrl;
    // The type is derived from the source text: the default address gives talvo, a path from the
    // root gives local, and the rest gives mirror, even a relative path. The lock shows as an
    // attribute when set, except for the default mirror. An empty host means no proxy, whatever
    // port and user are stored, so the first case expects use="false" although joe is given. The
    // auth element appears when there is a user name.
    const std::vector<Case> cases = {
        {"the default mirror is never locked", talvo, true, proxyOf("", 8080, "joe", "pw"),
         R"(<preferences><source type="talvo"><target path="/var/cache/wx"/></source><proxy use="false"/></preferences>)"},
        {"a directory", "/srv/talvo", true, proxyOf("proxy.example", 3128, "", ""),
         R"(<preferences><source type="local" locked="true"><source path="/srv/talvo"/><target path="/var/cache/wx"/></source>)"
         R"(<proxy use="true" host="proxy.example" port="3128"/></preferences>)"},
        {"another mirror, with a user on the proxy", "http://mirror.example/talvo/", false,
         proxyOf("10.0.0.1", 8080, "joe", "s3cret"),
         R"(<preferences><source type="mirror"><mirror src="http://mirror.example/talvo/"/><target path="/var/cache/wx"/></source>)"
         R"(<proxy use="true" host="10.0.0.1" port="8080"><auth user="joe" password="s3cret"/></proxy></preferences>)"},
        {"a relative path is no directory", "talvo-copy", false, Downloader::Proxy(),
         R"(<preferences><source type="mirror"><mirror src="talvo-copy"/><target path="/var/cache/wx"/></source>)"
         R"(<proxy use="false"/></preferences>)"},
        {"markup in a value stays text", "http://m.example/?a=1&b=<2>", false, Downloader::Proxy(),
         R"(<preferences><source type="mirror"><mirror src="http://m.example/?a=1&amp;b=&lt;2&gt;"/>)"
         R"(<target path="/var/cache/wx"/></source><proxy use="false"/></preferences>)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BackendProtocol protocol;
        protocol.startAnswer();
        sendPreferences(protocol, c.source, c.locked, "/var/cache/wx", c.proxy);
        EXPECT_EQ(canonicalXml("<wendrix status=\"ok\">" + c.expected + "</wendrix>"), canonicalAnswer(protocol));
    }
}

// The record after parsing, as one comparable line.
std::string described(const Preferences& p) {
    // The form is source|target|host:port:user:password|ports, with the five ports values joined
    // by commas. Ports left unread therefore show as four bare commas, and inForce() reads
    // /srv/old|/var/old|old.example:3129:olduser:oldpw|,,,, in this form.
    return p.source + "|" + p.target + "|" + p.proxy.host + ":" + std::to_string(p.proxy.port) + ":" + p.proxy.user +
           ":" + p.proxy.password + "|" + p.portsUse + "," + p.tarballSrc + "," + p.cvsupFrom + "," +
           p.masterSiteOverride + "," + p.portsTarget;
}

// The values before the request. They differ from those the cases send, so a field the parser left
// alone can be told from one it wrote; the port is 3129, which makes the 3128 of a switched-off
// proxy visible as a reset.
Preferences inForce() {
    Preferences p;
    p.source = "/srv/old";
    p.target = "/var/old";
    p.proxy = proxyOf("old.example", 3129, "olduser", "oldpw");
    return p;
}

// The blocks are read independently: a bad source does not keep the ports from being read, and
// each bad block gets its own error element at its end. One marked block is enough for the result
// false.
TEST(PreferencesRequest, ReadsEachBlockAndMarksTheBadOnes) {
    struct Case {
        const char* name;
        std::string preferences;   // the request's "preferences" element
        bool accepted;
        std::string record;        // described() after parsing
        std::string echoed;        // the answer's copy of "preferences", when refused
    };
    // A std::string rather than the char pointer, so that the expected records can be joined with
    // +.
    const std::string talvo = kDefaultSourceUrl;
    // The record is changed in place and a failure does not undo it: a block without target leaves
    // the new source beside the old target. A missing mirror element ends the source block at
    // once, whereas a bad type is noted and the target still read. For the proxy, an empty port
    // reads as 0, auth with use="false" clears user and password, use="false" on the proxy itself
    // also clears the host and sets port 3128, and an unknown use is skipped without an error.
    const std::vector<Case> cases = {
        {"nothing asked, nothing changed", "<preferences/>", true,
         "/srv/old|/var/old|old.example:3129:olduser:oldpw|,,,,", ""},
        {"the default mirror", R"(<preferences><source type="talvo"><target path="/tmp/t"/></source></preferences>)", true,
         talvo + "|/tmp/t|old.example:3129:olduser:oldpw|,,,,", ""},
        {"a mirror", R"(<preferences><source type="mirror"><mirror src="http://m/"/><target path="/t"/></source></preferences>)",
         true, "http://m/|/t|old.example:3129:olduser:oldpw|,,,,", ""},
        {"a directory", R"(<preferences><source type="local"><source path="/srv/new"/><target path="/t"/></source></preferences>)",
         true, "/srv/new|/t|old.example:3129:olduser:oldpw|,,,,", ""},
        {"a mirror without its element ends the block before the target",
         R"(<preferences><source type="mirror"><target path="/t"/></source></preferences>)", false,
         "/srv/old|/var/old|old.example:3129:olduser:oldpw|,,,,",
         R"(<preferences><source type="mirror"><target path="/t"/>)"
         R"(<error>XML error: There is no child element 'mirror' in tag 'source'</error></source></preferences>)"},
        {"an empty type still reads the target",
         R"(<preferences><source type=""><target path="/t"/></source></preferences>)", false,
         "/srv/old|/t|old.example:3129:olduser:oldpw|,,,,",
         R"(<preferences><source type=""><target path="/t"/><error>Attribute 'type' is empty</error></source></preferences>)"},
        {"an unknown type still reads the target",
         R"(<preferences><source type="ftp"><target path="/t"/></source></preferences>)", false,
         "/srv/old|/t|old.example:3129:olduser:oldpw|,,,,",
         R"(<preferences><source type="ftp"><target path="/t"/><error>Invalid source type: ftp</error></source></preferences>)"},
        {"a block without target", R"(<preferences><source type="talvo"/></preferences>)", false,
         talvo + "|/var/old|old.example:3129:olduser:oldpw|,,,,",
         R"(<preferences><source type="talvo"><error>XML error: There is no child element 'target' in tag 'source'</error>)"
         R"(</source></preferences>)"},
        {"a new proxy keeps the credentials it does not mention",
         R"(<preferences><proxy use="true" host="p.example" port="8080"/></preferences>)", true,
         "/srv/old|/var/old|p.example:8080:olduser:oldpw|,,,,", ""},
        {"a proxy with new credentials",
         R"(<preferences><proxy use="true" host="p" port=""><auth use="true" user="u" password="pw"/></proxy></preferences>)",
         true, "/srv/old|/var/old|p:0:u:pw|,,,,", ""},
        {"credentials switched off", R"(<preferences><proxy use="true" host="p" port="1"><auth use="false" user="u"/></proxy></preferences>)",
         true, "/srv/old|/var/old|p:1::|,,,,", ""},
        {"the proxy switched off", R"(<preferences><proxy use="false" host="p" port="1"/></preferences>)", true,
         "/srv/old|/var/old|:3128::|,,,,", ""},
        {"an unknown use changes nothing", R"(<preferences><proxy use="maybe" host="p"/></preferences>)", true,
         "/srv/old|/var/old|old.example:3129:olduser:oldpw|,,,,", ""},
        {"ports, custom",
         R"(<preferences><ports use="custom"><tarball src="http://t/p.tgz"/><cvsup use="true" from="c.example"/>)"
         R"(<master_site_override>http://ms/</master_site_override><target path="/usr/ports"/></ports></preferences>)",
         true, "/srv/old|/var/old|old.example:3129:olduser:oldpw|custom,http://t/p.tgz,c.example,http://ms/,/usr/ports", ""},
        {"ports without cvsup, after a good source",
         R"(<preferences><source type="local"><source path="/n"/><target path="/t"/></source>)"
         R"(<ports use="default"><master_site_override/><target path="/p"/></ports></preferences>)",
         false, "/n|/t|old.example:3129:olduser:oldpw|default,,,,",
         R"(<preferences><source type="local"><source path="/n"/><target path="/t"/></source>)"
         R"(<ports use="default"><master_site_override/><target path="/p"/>)"
         R"(<error>XML error: There is no child element 'cvsup' in tag 'ports'</error></ports></preferences>)"},
        {"two bad blocks, two marks",
         R"(<preferences><source type="x"><target path="/t"/></source><ports use="default"/></preferences>)", false,
         "/srv/old|/t|old.example:3129:olduser:oldpw|default,,,,",
         R"(<preferences><source type="x"><target path="/t"/><error>Invalid source type: x</error></source>)"
         R"(<ports use="default"><error>XML error: There is no child element 'cvsup' in tag 'ports'</error></ports></preferences>)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParsedRequest parsed("<request><command value=\"set_preferences\"/>" + c.preferences + "</request>");
        BackendProtocol protocol;
        protocol.startAnswer();
        Preferences preferences = inForce();
        // preferences is both input and output: it goes in with the old values and is compared as
        // a whole afterwards, for refused requests too.
        EXPECT_EQ(c.accepted, parsePreferences(protocol, preferences, tinybind::getChild(parsed.request.root, "preferences")));
        EXPECT_EQ(c.record, described(preferences));
        // An accepted request has an empty echoed, so the expected answer is a bare ok; a refused
        // one must repeat the preferences element with the marks in place.
        const std::string status = c.accepted ? "ok" : "bad_values";
        EXPECT_EQ(canonicalXml("<wendrix status=\"" + status + "\">" + c.echoed + "</wendrix>"), canonicalAnswer(protocol));
    }
}

// The sources the installer cannot take packages from are refused, with
// the mark on the element that holds the location.
TEST(PreferencesRequest, ASourceMustBeADirectoryOrAWebAddress) {
    // Gives the cases an existing directory, a regular file inside it, and a missing path made by
    // adding /none.
    wxtest::TempDir place;
    const std::string file = place / "file";
    wxtest::writeFile(file, "x");
    struct Case {
        std::string name;
        std::string source;   // the source element
        std::string mark;     // the error the location element gets, "" when accepted
        std::string marked;   // the element that gets it
    };
    const std::string target = "<target path=\"/t\"/>";
    // The type decides which location element is judged. For talvo neither is, so both may be
    // empty; for local the mirror's address is not looked at. A mirror needs one of the three
    // schemes, in upper or lower case, with something after the slashes. A relative path, a
    // regular file and an empty path get the same message as a missing directory; with an empty
    // path the spaces on both sides of it meet, hence the double blank.
    const std::vector<Case> cases = {
        {"an existing directory", "<source type=\"local\"><source path=\"" + place.path() + "\"/>" + target + "</source>", "", ""},
        {"http, https and ftp in any case",
         "<source type=\"mirror\"><mirror src=\"HTTPS://m.example/t/\"/>" + target + "</source>", "", ""},
        {"ftp", "<source type=\"mirror\"><mirror src=\"ftp://m.example/\"/>" + target + "</source>", "", ""},
        {"the default mirror", "<source type=\"talvo\"><mirror src=\"\"/><source path=\"\"/>" + target + "</source>", "", ""},
        {"a mirror's address ignored for a local source",
         "<source type=\"local\"><mirror src=\"javascript:x\"/><source path=\"/\"/>" + target + "</source>", "", ""},
        {"a relative path", "<source type=\"local\"><source path=\"../../etc\"/>" + target + "</source>",
         "The directory ../../etc was not found.", "source"},
        {"a missing directory", "<source type=\"local\"><source path=\"" + place.path() + "/none\"/>" + target + "</source>",
         "The directory " + place.path() + "/none was not found.", "source"},
        {"a file", "<source type=\"local\"><source path=\"" + file + "\"/>" + target + "</source>",
         "The directory " + file + " was not found.", "source"},
        {"an empty path", "<source type=\"local\"><source path=\"\"/>" + target + "</source>",
         "The directory  was not found.", "source"},
        {"a file address", "<source type=\"mirror\"><mirror src=\"file:///srv\"/>" + target + "</source>",
         "Please specify a URL in the format protocol://path.", "mirror"},
        {"no scheme", "<source type=\"mirror\"><mirror src=\"m.example/talvo\"/>" + target + "</source>",
         "Please specify a URL in the format protocol://path.", "mirror"},
        {"nothing after the scheme", "<source type=\"mirror\"><mirror src=\"http://\"/>" + target + "</source>",
         "Please specify a URL in the format protocol://path.", "mirror"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each source is sent with a proxy beside it, so that the last check can see that the echo
        // covers more than the source.
        ParsedRequest parsed("<request><command value=\"set_preferences\"/><preferences>" + c.source +
                             "<proxy use=\"true\" host=\"p\" port=\"1\"><auth use=\"true\" user=\"u\" password=\"pw\"/>"
                             "</proxy></preferences></request>");
        BackendProtocol protocol;
        protocol.startAnswer();
        const tinybind::Element element = tinybind::getChild(parsed.request.root, "preferences");
        // The result is true exactly when no mark is expected. The check takes no Preferences
        // record, so it judges the request without storing its values there.
        EXPECT_EQ(c.mark.empty(), checkPreferencesSource(protocol, element));
        const std::string answer = canonicalAnswer(protocol);
        if (c.mark.empty()) {
            EXPECT_EQ(canonicalXml("<wendrix status=\"ok\"/>"), answer);
            continue;
        }
        EXPECT_NE(std::string::npos, answer.find("status=\"bad_values\"")) << answer;
        // Read from the answer's own tree, since the place of the mark matters: it sits inside the
        // location element, not at the end of the source block where parsePreferences puts its
        // errors. The ASSERT lines end the test on a null pointer, because the lines after them
        // follow it.
        const TiXmlElement* echoed = protocol.getAnswerRoot()->FirstChildElement("preferences");
        ASSERT_NE(nullptr, echoed) << answer;
        const TiXmlElement* location = echoed->FirstChildElement("source")->FirstChildElement(c.marked.c_str());
        ASSERT_NE(nullptr, location) << answer;
        ASSERT_NE(nullptr, location->FirstChildElement("error")) << answer;
        EXPECT_EQ(c.mark, location->FirstChildElement("error")->GetText());
        EXPECT_NE(nullptr, echoed->FirstChildElement("proxy")) << "the whole element is echoed";
    }
}

// A port the user typed wrong is shown beside the proxy field, like the
// other values the preferences page marks; nothing is taken over.
TEST(PreferencesRequest, AProxyPortThatIsNoPortIsMarked) {
    // Each value breaks the range in its own way: trailing letters, below 0, one past 65535, and a
    // number too large for a 32-bit int. An empty port is not among them, because it reads as 0.
    for (const std::string port : {"80a", "-1", "65536", "99999999999"}) {
        SCOPED_TRACE(port);
        ParsedRequest parsed(R"(<request><command value="set_preferences"/><preferences><proxy use="true" host="p" port=")" +
                             port + R"("/></preferences></request>)");
        BackendProtocol protocol;
        protocol.startAnswer();
        Preferences preferences = inForce();
        EXPECT_FALSE(parsePreferences(protocol, preferences, tinybind::getChild(parsed.request.root, "preferences")));
        // The rejected text is echoed as typed in the port attribute, with the error inside the
        // proxy element.
        EXPECT_EQ(canonicalXml(R"(<wendrix status="bad_values"><preferences><proxy use="true" host="p" port=")" + port +
                               R"("><error>The value of 'port' must be a whole number from 0 to 65535.</error></proxy>)"
                               R"(</preferences></wendrix>)"),
                  canonicalAnswer(protocol));
    }
}

// A proxy host that is no host (typed markup, a space, a path) is shown as
// wrong beside the proxy field: libcurl would refuse it on every download,
// each after its retries, so that every page of the interface waited.
TEST(PreferencesRequest, AProxyHostThatIsNoHostIsMarked) {
    // Brackets around an IPv6 address, a scheme in front and an underscore are accepted, and so is
    // an empty host. Refused are quotes, semicolons, spaces and a path after the host, and forms
    // with nothing left once the scheme or the brackets are taken away.
    const struct {
        std::string host;
        bool accepted;
    } cases[] = {
        {"proxy.example", true},      {"10.0.0.1", true},     {"localhost", true},
        {"[2001:db8::1]", true},      {"http://p.example", true}, {"", true},
        {"';alert('wxinj');//", false}, {"p;q", false},   {"proxy example", false},
        {"p.example/path", false},    {"http://", false},     {"[]", false},
        {"socks5h://p_1.example", true}, {"ht tp://p.example", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        // Left without its end so that it serves twice: closed with a slash in the request, and
        // opened around the error element in the expected answer. The port is valid throughout, so
        // the host alone decides.
        const std::string proxy = R"(<proxy use="true" host=")" + c.host + R"(" port="8080")";
        ParsedRequest parsed(R"(<request><command value="set_preferences"/><preferences>)" + proxy +
                             R"(/></preferences></request>)");
        BackendProtocol protocol;
        protocol.startAnswer();
        Preferences preferences = inForce();
        EXPECT_EQ(c.accepted, parsePreferences(protocol, preferences, tinybind::getChild(parsed.request.root, "preferences")));
        // The expected text is fetched by its key, so rewording the message does not break this
        // test.
        const std::string answer = c.accepted ? R"(<wendrix status="ok"/>)"
                                              : R"(<wendrix status="bad_values"><preferences>)" + proxy + "><error>" +
                                                    Messages::get("err_not_hostname") + "</error></proxy></preferences></wendrix>";
        EXPECT_EQ(canonicalXml(answer), canonicalAnswer(protocol));
    }
}

TEST(PreferencesRequest, TheProxyPasswordReachesNoLogLine) {
    // Set up before the parsing and alive until the end, so that both the reading and the sending
    // happen while lines are collected.
    wxtest::LogCapture log(3);
    // The source block is bad (unknown type, no target), so the path of a refused request is
    // covered, where the preferences element holding the password is echoed.
    ParsedRequest parsed(R"(<request><command value="set_preferences"/><preferences><source type="x"/>)"
                         R"(<proxy use="true" host="p" port="1"><auth use="true" user="u" password="Zq9-secret"/></proxy>)"
                         R"(</preferences></request>)");
    BackendProtocol protocol;
    protocol.startAnswer();
    Preferences preferences = inForce();
    EXPECT_FALSE(parsePreferences(protocol, preferences, tinybind::getChild(parsed.request.root, "preferences")));
    // Shows that the password was really read although the request was refused; otherwise the
    // search below would prove little.
    EXPECT_EQ("Zq9-secret", preferences.proxy.password);
    sendPreferences(protocol, preferences.source, false, preferences.target, preferences.proxy);
    // Searching for the first three characters also finds a password that was cut short or had its
    // end masked.
    for (const std::string& line : log.lines()) EXPECT_EQ(std::string::npos, line.find("Zq9")) << line;
}

TEST(LocaleRequest, OnlyTheLanguagesOfTheMessages) {
    struct Case {
        std::string request;   // children of the request root
        std::string outcome;   // "=" and the name, or the failure
    };
    // The beginning shared by the refusals of a name; the cases append the name as it was sent, in
    // quotes, and the newline that ends the message.
    const std::string unknown = "2,1,1,1|Invalid 'set_locale' request: unknown locale ";
    // A known language passes alone or followed by exactly .UTF-8, and is returned unchanged with
    // its suffix. Another encoding, the spelling utf8, a bare suffix and text appended to a name
    // are refused. A missing name attribute reads as an empty name. With two locale elements the
    // first decides, so xx raises no error. A missing element gives a different kind of error from
    // a bad name.
    const std::vector<Case> cases = {
        {R"(<locale name="de_DE"/>)", "=de_DE"},
        {R"(<locale name="ko_KR.UTF-8"/>)", "=ko_KR.UTF-8"},
        {R"(<locale name="en_US"/><locale name="xx"/>)", "=en_US"},
        {R"(<locale name=""/>)", unknown + "''\n"},
        {R"(<locale/>)", unknown + "''\n"},
        {R"(<locale name=".UTF-8"/>)", unknown + "'.UTF-8'\n"},
        {R"(<locale name="de_DE.ISO-8859-1"/>)", unknown + "'de_DE.ISO-8859-1'\n"},
        {R"(<locale name="de_DE.utf8"/>)", unknown + "'de_DE.utf8'\n"},
        {R"(<locale name="C"/>)", unknown + "'C'\n"},
        {R"(<locale name="de_DE;reboot"/>)", unknown + "'de_DE;reboot'\n"},
        {R"(<locale name="../../../tmp/x"/>)", unknown + "'../../../tmp/x'\n"},
        {R"(<preferences/>)", "3,1,1,3|Invalid 'set_locale' request: not found child element locale in element request\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        ParsedRequest parsed("<request><command value=\"set_locale\"/>" + c.request + "</request>");
        std::string name;
        std::string outcome = outcomeOf([&] { name = parseSetLocale(parsed.request.root); });
        // Success and failure share one column: a returned name gets a leading =, so it cannot be
        // confused with an error text.
        if (outcome == "none") outcome = "=" + name;
        EXPECT_EQ(c.outcome, outcome);
    }
}

} // namespace
