// Every page of the web interface in every language, through the web server
// of this process: the language selector lists the thirteen languages with
// the current one selected, every page script (inline scripts and on*
// handlers) compiles in Node, no script-string escape shows in the page
// text, and in Chromium one page per language runs its script and asks its
// cancel question in that language.
//
// A new page is one row of kPages: its URI, the installer's answers it
// needs, the catalogue texts that must stand in one of its scripts and the
// pieces of code that show its scripts were found.

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backend_listener.h"
#include "core/terminal_text.h"
#include "in_process_server.h"
#include "messages/messages.h"
#include "web/page_template.h"
#include "support/browser_driver.h"
#include "support/installer_runs.h"
#include "support/test_support.h"

namespace {

using webtest::BackendListener;
using wxtest::contains;

const char kSecret[] = "zxcvbnmasdfghjklqwer";
using webtest::kDeclaration;

using webtest::answer;

// The languages of the selector, in its order.
const std::vector<std::pair<std::string, std::string>> kLanguages = {
    {"en_US", "English"}, {"de_DE", "German"},     {"es_ES", "Spanish"},    {"fr_FR", "French"},
    {"it_IT", "Italian"}, {"ja_JP", "Japanese"},   {"nl_NL", "Dutch"},      {"ru_RU", "Russian"},
    {"zh_CN", "Chinese"}, {"zh_TW", "Chinese TW"}, {"pl_PL", "Polish"},     {"pt_BR", "Brazilian Portuguese"},
    {"ko_KR", "Korean"},
};

// A product whose release has installation types (the page script gets
// its configuration and preselection calls) and a plain one.
const std::string kReleases = answer(
    "ok", "<products><product id=\"a\" name=\"Alpha\" selected=\"true\"><releases><release id=\"rel_1\" "
          "version=\"1.0\" codename=\"C\"><installation_types><type name=\"Typical\" description=\"The usual\" />"
          "<type name=\"Custom\" description=\"Pick\" /></installation_types></release></releases></product>"
          "<product id=\"b\" name=\"Beta\"><releases><release id=\"rb\" version=\"2.0\" codename=\"K\" />"
          "</releases></product></products>");

// A component tree with a group (its hint and the drop-down texts come
// from hidden spans the tree script reads).
const std::string kComponents = answer(
    "ok", "<products><product id=\"p\" name=\"Panel\" action=\"install\" uninstall_support=\"true\"><components>"
          "<component id=\"base\" action=\"up2date\" installed=\"true\" required=\"true\" description=\"Base\" />"
          "<group name=\"web\" description=\"Web\"><component id=\"heavy\" action=\"install\" "
          "markedForInstall=\"true\" uninstall_support=\"true\" description=\"Heavy\" /></group>"
          "</components></product></products>");

// A component with a boolean setting whose sub-setting it switches, and an
// enum with a branch for one choice.
const std::string kSettings = answer(
    "ok", "<products><product id=\"p\" name=\"Panel\"><components><component id=\"web\" description=\"Web\">"
          "<settings><setting id=\"ssl\" type=\"boolean\" value=\"true\"><name>Use SSL</name><settings>"
          "<setting id=\"cert\" type=\"path\" value=\"/etc/c.pem\"><name>Cert</name></setting></settings></setting>"
          "<setting id=\"db\" type=\"enum\" value=\"pg\" default=\"pg\"><name>Database</name><choice id=\"my\">"
          "<name>MySQL</name><settings><setting id=\"sock\" type=\"string\" value=\"/s\"><name>Socket</name>"
          "</setting></settings></choice><choice id=\"pg\"><name>PostgreSQL</name></choice></setting>"
          "</settings></component></components></product></products>");

const std::string kExamine =
    answer("ok", "<examine><warnings><warning name=\"disk\"><error>Almost full\nsee https://kb.example/a</error>"
                 "</warning></warnings></examine>");

const std::string kPreferences =
    answer("ok", "<preferences><source type=\"mirror\"><mirror src=\"http://m.example/talvo/\"/>"
                 "<target path=\"/var/cache/wx\"/></source><proxy use=\"true\" host=\"p.example\" port=\"3128\">"
                 "<auth user=\"agent\" password=\"x\"/></proxy></preferences>");

const std::string kProgress =
    answer("ok", "<products><product id=\"p\" name=\"Talvo\" action=\"install\" version=\"18.0.2\" codename=\"Dawn\">"
                 "<progress status=\"in_progress\" percentage=\"40\" /></product></products>"
                 "<console>first line</console>");

enum class Visit {
    LoggedIn,    // GET uri?locale=<code> in the logged-in session
    LoginForm,   // the login form posted by a new visitor with the language chosen
};

struct SweepPage {
    std::string uri;
    Visit visit;
    std::map<std::string, std::string> answers;   // command -> the installer's answer; "*" any other
    std::vector<std::string> scriptTexts;          // message keys whose texts stand in a script
    std::vector<std::string> scriptCode;           // pieces of code, each in some script
    bool languageSelector = false;
    std::vector<std::string> hiddenTexts = {};     // message keys whose texts a script reads from the page
};

const std::vector<SweepPage> kPages = {
    {"/", Visit::LoginForm, {}, {}, {"function loginSubmitted()", "return loginSubmitted();", "submit()"}, true},
    {"/summary.html", Visit::LoggedIn, {{"get_releases_list", kReleases}}, {}, {}},
    {"/iup.html",
     Visit::LoggedIn,
     {{"get_releases_list", kReleases}},
     {"web_iup_cancel_confirm"},
     {"return confirmCancel();", "recheckProducts();", "prodSelect(\"a\")"}},
    {"/installation_types.html",
     Visit::LoggedIn,
     {{"get_releases_list", kReleases}},
     {"web_iup_cancel_confirm"},
     {"return confirmCancel();", "setInstallationTypes(\"a\")"}},
    {"/install_progress.html",
     Visit::LoggedIn,
     {{"get_progress", kProgress}, {"get_current_page", answer("ok", "<page id=\"installation\" />")}},
     {},
     {"function do_ajax()", "do_ajax();"}},
    {"/clear.html", Visit::LoggedIn, {}, {}, {}},
    {"/cancel.html", Visit::LoggedIn, {{"get_current_page", answer("ok", "<page id=\"installation\" />")}}, {}, {}},
    {"/select_components.html",
     Visit::LoggedIn,
     {{"get_components_list", kComponents}},
     {"web_iup_cancel_confirm"},
     {"return confirmCancel();", "Wx.text('group_hint_selected')", "document.observe('dom:loaded', Wx.start);"},
     false,
     {"web_components_group_hint_selected", "web_components_to_be_installed", "web_components_to_be_removed",
      "web_components_dropdown_to_install", "web_components_dropdown_delete",
      "web_components_dropdown_leave_installed", "web_components_dropdown_do_not_install",
      "web_components_uninstall_not_supported", "web_show_only_installed"}},
    {"/cp.html",
     Visit::LoggedIn,
     {{"get_components_settings", kSettings}},
     {"web_install_cancel_confirm"},
     {"return confirmCancel();", "startPage();", "function handleClick_p_ssl(ctl)", "handleClick_p_db()"}},
    {"/examine.html", Visit::LoggedIn, {{"get_pre_examine", kExamine}}, {}, {}},
    {"/preferences.html",
     Visit::LoggedIn,
     {{"get_preferences", kPreferences}},
     {},
     {"doOnloadTune();", "doSrcType(this);", "doOnOff(this, 'proxyBlock');"},
     true},
};

// ---- Reading a page as a browser would --------------------------------

bool sameNoCase(const std::string& text, std::size_t at, const std::string& word) {
    if (at + word.size() > text.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != word[i]) return false;
    return true;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Character references replaced by their characters, as in attribute values
// and text; an unknown one stays as it is.
std::string decodeReferences(const std::string& text) {
    static const std::map<std::string, std::string> kNamed = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\xC2\xA0"}};
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t end = text[i] == '&' ? text.find(';', i) : std::string::npos;
        if (end == std::string::npos || end - i > 10) {
            out += text[i];
            continue;
        }
        const std::string name = text.substr(i + 1, end - i - 1);
        const auto named = kNamed.find(name);
        if (named != kNamed.end()) {
            out += named->second;
        } else if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string digits = name.substr(hex ? 2 : 1);
            char* stop = nullptr;
            const unsigned long code = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
            if (digits.empty() || *stop != '\0' || code > 0x10FFFF) {
                out += text[i];
                continue;
            }
            appendUtf8(out, static_cast<char32_t>(code));
        } else {
            out += text[i];
            continue;
        }
        i = end;
    }
    return out;
}

struct Script {
    std::string where;    // "<script>" or "onclick of <a>"
    std::string source;   // as the browser compiles it
};

// The page's inline scripts and event handlers, and its text and other
// attributes with those cut out (references decoded).
struct PageScripts {
    std::vector<Script> scripts;
    std::string rest;
};

PageScripts scriptsOf(const std::string& html) {
    PageScripts page;
    std::vector<std::pair<std::size_t, std::size_t>> cuts;
    std::size_t at = 0;
    while ((at = html.find('<', at)) != std::string::npos) {
        if (html.compare(at, 4, "<!--") == 0) {
            const std::size_t end = html.find("-->", at + 4);
            at = end == std::string::npos ? html.size() : end + 3;
            continue;
        }
        if (at + 1 >= html.size() || !std::isalpha(static_cast<unsigned char>(html[at + 1]))) {
            ++at;
            continue;
        }
        std::size_t pos = at + 1;
        std::string tag;
        while (pos < html.size() && !isBlank(html[pos]) && html[pos] != '/' && html[pos] != '>')
            tag += static_cast<char>(std::tolower(static_cast<unsigned char>(html[pos++])));
        bool external = false;
        while (pos < html.size() && html[pos] != '>') {
            if (isBlank(html[pos]) || html[pos] == '/') {
                ++pos;
                continue;
            }
            std::string name;
            while (pos < html.size() && !isBlank(html[pos]) && html[pos] != '/' && html[pos] != '>' && html[pos] != '=')
                name += static_cast<char>(std::tolower(static_cast<unsigned char>(html[pos++])));
            while (pos < html.size() && isBlank(html[pos])) ++pos;
            std::size_t from = pos;
            std::size_t to = pos;
            if (pos < html.size() && html[pos] == '=') {
                ++pos;
                while (pos < html.size() && isBlank(html[pos])) ++pos;
                if (pos < html.size() && (html[pos] == '"' || html[pos] == '\'')) {
                    const std::size_t close = html.find(html[pos], pos + 1);
                    from = pos + 1;
                    to = close == std::string::npos ? html.size() : close;
                    pos = std::min(html.size(), to + 1);
                } else {
                    from = pos;
                    while (pos < html.size() && !isBlank(html[pos]) && html[pos] != '>') ++pos;
                    to = pos;
                }
            }
            if (name == "src") external = true;
            if (name.size() > 2 && name.compare(0, 2, "on") == 0) {
                page.scripts.push_back({name + " of <" + tag + ">", decodeReferences(html.substr(from, to - from))});
                cuts.emplace_back(from, to);
            }
        }
        at = std::min(html.size(), pos + 1);
        if (tag != "script") continue;
        std::size_t end = at;
        while (end < html.size() && !sameNoCase(html, end, "</script")) ++end;
        if (!external) {
            page.scripts.push_back({"<script>", html.substr(at, end - at)});
            cuts.emplace_back(at, end);
        }
        at = end;
    }
    std::string rest;
    std::size_t from = 0;
    for (const auto& [start, end] : cuts) {
        rest.append(html, from, start - from);
        from = end;
    }
    rest.append(html, from, std::string::npos);
    page.rest = decodeReferences(rest);
    return page;
}

// The options of the page's language selector: code, label, selected.
struct Option {
    std::string code;
    std::string label;
    bool selected;
    bool operator==(const Option& other) const {
        return code == other.code && label == other.label && selected == other.selected;
    }
};

std::ostream& operator<<(std::ostream& out, const Option& option) {
    return out << option.code << "=" << option.label << (option.selected ? " (selected)" : "");
}

std::vector<Option> languageOptions(const std::string& html) {
    std::vector<Option> options;
    const std::size_t start = html.find("<select name=\"login_locale\"");
    if (start == std::string::npos) return options;
    const std::string select = html.substr(start, html.find("</select>", start) - start);
    static const std::regex kOption("<option value=\"([^\"]*)\"( selected)?>([^<]*)</option>");
    for (std::sregex_iterator match(select.begin(), select.end(), kOption), end; match != end; ++match)
        options.push_back({(*match)[1], (*match)[3], (*match)[2].matched});
    return options;
}

// ---- The web server of this process --------------------------------------

struct Reply {
    std::string status;   // the status line
    std::string body;
};

Reply exchange(int port, const std::string& method, const std::string& path, const std::string& cookie,
               const std::string& body = "") {
    std::string request = method + " " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n";
    if (!cookie.empty()) request += "Cookie: sessionID=" + cookie + "\r\n";
    if (method == "POST")
        request += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) +
                   "\r\n";
    const std::string raw = wxtest::tcpExchange(port, request + "\r\n" + body);
    const std::size_t lineEnd = raw.find("\r\n");
    const std::size_t headEnd = raw.find("\r\n\r\n");
    return {raw.substr(0, lineEnd), headEnd == std::string::npos ? std::string() : raw.substr(headEnd + 4)};
}

// A session logged in with the one-time secret: its id.
std::string logIn(int port) {
    std::string request = "GET /?secret=" + std::string(kSecret) + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    const std::string raw = wxtest::tcpExchange(port, request);
    const std::size_t at = raw.find("Set-Cookie: sessionID=");
    EXPECT_NE(std::string::npos, at) << raw;
    return at == std::string::npos ? std::string() : raw.substr(at + 22, 24);
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

// Compiles each source as a function body in Node; the failures, one a line:
// "<index>: <error>".
std::vector<std::string> compileInNode(const std::vector<std::string>& sources) {
    wxtest::TempDir scratch;
    for (std::size_t i = 0; i < sources.size(); ++i) wxtest::writeFile(scratch / (std::to_string(i) + ".js"), sources[i]);
    const char program[] =
        "const fs = require('fs');"
        "const dir = process.argv[1];"
        "for (const name of fs.readdirSync(dir)) {"
        "  try { new Function(fs.readFileSync(dir + '/' + name, 'utf8')); }"
        "  catch (e) { console.log(name.replace(/\\.js$/, '') + ': ' + e.name + ': ' + e.message); }"
        "}";
    const wxtest::RunResult node = wxtest::run({"node", "-e", program, scratch.path()});
    EXPECT_EQ(0, node.status) << node.err;
    std::vector<std::string> failures;
    for (std::size_t at = 0, end; at < node.out.size(); at = end + 1) {
        end = node.out.find('\n', at);
        if (end == std::string::npos) end = node.out.size();
        if (end > at) failures.push_back(node.out.substr(at, end - at));
    }
    std::sort(failures.begin(), failures.end());
    return failures;
}

// One page in one language, as the sweep saw it.
struct Seen {
    std::string name;   // "fr_FR /iup.html"
    PageScripts page;
};

TEST(LocaleSweep, EveryPageInEveryLanguage) {
    setenv("WEB_SECRET", kSecret, 1);
    Messages::setLocale("en_US");
    webtest::InProcessServer server;
    std::string cookie;
    {
        BackendListener installer({{"get_current_page", answer("ok", "<page id=\"summary\" />")}, {"*", answer("ok")}});
        cookie = logIn(server.port);
    }
    ASSERT_EQ(24u, cookie.size());

    std::vector<Seen> seen;
    for (const SweepPage& row : kPages) {
        std::map<std::string, std::string> answers = row.answers;
        answers.emplace("get_current_page", answer("ok", "<page id=\"releases\" />"));
        answers.emplace("*", answer("ok"));
        BackendListener installer(answers);
        for (const auto& [code, label] : kLanguages) {
            const std::string name = code + " " + row.uri;
            const Reply reply =
                row.visit == Visit::LoginForm
                    ? exchange(server.port, "POST", row.uri, "", "login_locale=" + code + "&login=root&password=")
                    : exchange(server.port, "GET", row.uri + "?locale=" + code, cookie);
            ASSERT_EQ("HTTP/1.1 200 OK", reply.status) << name << "\n" << reply.body;
            ASSERT_EQ(code + ".UTF-8", Messages::getLocale()) << name;
            Seen page{name, scriptsOf(reply.body)};

            std::vector<Option> expected;
            for (const auto& [other, otherLabel] : kLanguages) expected.push_back({other, otherLabel, other == code});
            const std::vector<Option> options = languageOptions(reply.body);
            if (row.languageSelector)
                EXPECT_EQ(expected, options) << name;
            else
                EXPECT_TRUE(options.empty() || options == expected) << name;

            for (const std::string& key : row.scriptTexts) {
                const std::string text = Messages::get(key);
                EXPECT_TRUE(std::any_of(page.page.scripts.begin(), page.page.scripts.end(),
                                        [&](const Script& script) { return contains(script.source, text); }))
                    << name << ": no script holds " << key << ": " << text;
            }
            // Read by a script from the page's text, so shown as the script would show it.
            for (const std::string& key : row.hiddenTexts)
                EXPECT_TRUE(contains(page.page.rest, ">" + scriptStringText(Messages::get(key)) + "<"))
                    << name << ": the page text lacks " << key << ": " << Messages::get(key);
            for (const std::string& piece : row.scriptCode)
                EXPECT_TRUE(std::any_of(page.page.scripts.begin(), page.page.scripts.end(),
                                        [&](const Script& script) { return contains(script.source, piece); }))
                    << name << ": no script holds " << piece;
            // A text written for a script string shows as text, its escapes gone.
            for (const char* escape : {"\\'", "\\n"})
                EXPECT_FALSE(contains(page.page.rest, escape)) << name << ": " << escape << " in the page text\n"
                                                              << page.page.rest;
            seen.push_back(std::move(page));
        }
    }

    // All scripts of all pages in one Node, behind two that must fail: an
    // apostrophe and a line feed left raw in a single-quoted string.
    std::vector<std::string> sources = {"return confirm('Voulez-vous annuler l'installation ?');",
                                        "alert('first\nsecond');"};
    std::vector<std::string> where = {"control", "control"};
    for (const Seen& page : seen)
        for (const Script& script : page.page.scripts) {
            sources.push_back(script.source);
            where.push_back(page.name + ": " + script.where);
        }
    std::vector<std::string> failures;
    for (const std::string& line : compileInNode(sources)) {
        const std::size_t index = std::stoul(line.substr(0, line.find(':')));
        failures.push_back(index < 2 ? line : where[index] + line.substr(line.find(':')) + "\n" + sources[index]);
    }
    ASSERT_EQ(2u, failures.size()) << joined(failures);
    EXPECT_EQ(0u, failures[0].find("0: SyntaxError")) << failures[0];
    EXPECT_EQ(0u, failures[1].find("1: SyntaxError")) << failures[1];
    Messages::setLocale("en_US");
}

// The extraction itself, on what the sweep relies on: handlers right after
// a quoted value, references in handlers, external scripts skipped and
// script bodies taken as they are.
TEST(LocaleSweep, ScriptsAreReadAsTheBrowserReadsThem) {
    const PageScripts page = scriptsOf(
        "<select name=\"s\"onChange=\"submit()\"><option>x &amp; y</option></select>"
        "<a href='c' onclick='return confirm(&apos;l\\&apos;eau&#10;&#x41;&quot;&lt;&gt;&amp;amp;&apos;);'>c</a>"
        "<script src=\"a.js\"></script><SCRIPT type=\"text/javascript\">var a = '&amp;' < 1;</Script>"
        "<!-- <a onclick=\"no\"> --><body onload=go()>");
    ASSERT_EQ(4u, page.scripts.size());
    EXPECT_EQ("onchange of <select>", page.scripts[0].where);
    EXPECT_EQ("submit()", page.scripts[0].source);
    EXPECT_EQ("return confirm('l\\'eau\nA\"<>&amp;');", page.scripts[1].source);
    EXPECT_EQ("<script>", page.scripts[2].where);
    EXPECT_EQ("var a = '&amp;' < 1;", page.scripts[2].source);
    EXPECT_EQ("onload of <body>", page.scripts[3].where);
    EXPECT_EQ("go()", page.scripts[3].source);
    EXPECT_TRUE(contains(page.rest, "<option>x & y</option>")) << page.rest;
    EXPECT_FALSE(contains(page.rest, "submit()")) << page.rest;
    EXPECT_FALSE(contains(page.rest, "eau")) << page.rest;
}

// The release page in Chromium in every language: one browser, one page for
// each language in the logged-in context. Its script runs without an error
// and its cancel link asks the catalogue's question.
TEST(LocaleSweep, OnePagePerLanguageInChromium) {
    WX_REQUIRE_BROWSER_DRIVER();
    const std::string browserDir = wxtest::browserScriptDirectory();
    setenv("WEB_SECRET", kSecret, 1);
    BackendListener installer({{"get_releases_list", kReleases},
                               {"get_current_page", answer("ok", "<page id=\"releases\" />")},
                               {"*", answer("ok")}});
    webtest::InProcessServer server;
    std::vector<std::string> argv = {"node", browserDir + "/locales.mjs",
                                     "http://127.0.0.1:" + std::to_string(server.port), kSecret};
    for (const auto& [code, label] : kLanguages) argv.push_back(code);
    wxtest::TempDir home;
    const wxtest::RunResult browser = wxtest::run(argv, "", {"HOME=" + home.path()});
    ASSERT_EQ(0, browser.status) << browser.out << browser.err;

    // The question as the dialog shows it, in JSON: the catalogue's "\n"
    // stays the JSON escape of the line break, "\'" becomes the apostrophe.
    std::string expected;
    for (const auto& [code, label] : kLanguages) {
        Messages::setLocale(code);
        std::string question = Messages::get("web_iup_cancel_confirm");
        for (std::size_t at = question.find("\\'"); at != std::string::npos; at = question.find("\\'", at + 1))
            question.erase(at, 1);
        expected += code + ": errors none; asks \"" + question + "\"; stays /iup.html\n";
    }
    Messages::setLocale("en_US");
    EXPECT_EQ(expected, browser.out) << browser.err;
}

} // namespace
