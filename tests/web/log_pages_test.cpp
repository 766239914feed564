// The log download and the cancel and clear pages: in process against a
// stand-in for the installer, and through the web interface's own server
// for what the access check and the CSRF token decide.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backend_listener.h"
#include "in_process_server.h"
#include "messages/messages.h"
#include "reply_buffer.h"
#include "support/test_support.h"
#include "test_server.h"
#include "web/log_pages.h"
#include "web/server/defs.h"
#include "web/session_store.h"

namespace {

using webtest::BackendListener;
using wxtest::contains;

using webtest::kDeclaration;
const std::string kDownloadHeaders =
    "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Disposition: attachment; "
    "filename=orventhal-installation-log.txt\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n"
    "X-Frame-Options: DENY\r\n\r\n";
const std::string kRedirectToProgress =
    "HTTP/1.1 303 See Other\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n"
    "X-Frame-Options: DENY\r\nLocation: /install_progress.html\r\n\r\n";
const std::string kRefreshToSummary = "<meta http-equiv=\"refresh\" content=\"0; url=/summary.html\"/>";

using webtest::answer;

std::string errorAnswer(const std::string& text) {
    return kDeclaration + "<wendrix status=\"error\" error_message=\"" + text + "\" />";
}

std::string command(const std::string& value, const std::string& extra = "") {
    return kDeclaration + "\n<request>  <command value=\"" + value + "\"" + extra + " /></request>";
}

class JobPages : public testing::Test {
protected:
    void SetUp() override {
        Messages::setLocale("en_US");
        currentSession = &session;
        session.csrfToken = "TOKEN-of-the-session";
        connection.ctx = &context;
        connection.method = shttpd::METHOD_GET;
        connection.uri = uri;
    }
    void TearDown() override { currentSession = nullptr; }

    static bool grant(callback_arg*, Backend&) { return true; }
    static bool refuse(callback_arg* arg, Backend&) {
        arg->flags |= ARG_END_OF_OUTPUT;
        return false;
    }

    // The reply of the page to one request, the installer answering its
    // command with `installerAnswer`.
    std::string run(void (*page)(callback_arg*, Backend&, PageAccessCheck), const std::string& installerAnswer,
                    bool post = false, PageAccessCheck check = grant) {
        connection.method = post ? shttpd::METHOD_POST : shttpd::METHOD_GET;
        webtest::ReplyBuffer reply;
        reply.arg.connection = &connection;
        BackendListener backend({{"get_current_page", answer("ok", "<page id=\"installation\" />")},
                                 {"*", installerAnswer}});
        page(&reply.arg, toInstaller, check);
        requests.clear();
        for (const std::string& sent : backend.requests())
            if (webtest::commandOf(sent) != "get_current_page") requests.push_back(sent);
        EXPECT_TRUE(reply.finished());
        EXPECT_TRUE(reply.guardIntact());
        return reply.text();
    }

    Session session;
    shttpd_ctx context;
    char uri[32] = "/log.html";
    char query[64] = "file=../../etc/shadow&size=5";
    shttpd::connection connection;
    Backend toInstaller;
    std::vector<std::string> requests;
};

TEST_F(JobPages, TheLogDownload) {
    struct Row {
        std::string name;
        std::string installerAnswer;
        std::string reply;
    };
    const std::vector<Row> rows = {
        {"the log", answer("ok", "<log>line 1\nline &lt;2&gt; &amp; \"3\"\n</log>"),
         kDownloadHeaders + "line 1\nline <2> & \"3\"\n"},
        {"a comment before the text", answer("ok", "<other>x</other><log><!-- c --><![CDATA[a]]></log><log>b</log>"),
         kDownloadHeaders + "a"},
        {"an empty log", answer("ok", "<log />"), kDownloadHeaders},
        {"no log element", answer("ok", "<logs>x</logs>"),
         "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nCache-Control: no-store\r\nX-Content-Type-Options: "
         "nosniff\r\nX-Frame-Options: DENY\r\n\r\n" +
             Messages::get("web_err_pl_responce")},
        {"an error answer", errorAnswer("no &lt;log&gt;"),
         "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nCache-Control: no-store\r\nX-Content-Type-Options: "
         "nosniff\r\nX-Frame-Options: DENY\r\n\r\nno <log>\n"},
        {"no job", answer("bad_page"), kRedirectToProgress},
    };
    // The file is the installer's answer: nothing of the request names it.
    connection.query = query;
    for (const Row& row : rows) {
        EXPECT_EQ(row.reply, run(handleLog, row.installerAnswer)) << row.name;
        EXPECT_EQ(std::vector<std::string>{command("get_log", " size=\"1000000\"")}, requests) << row.name;
    }
    EXPECT_EQ("", run(handleLog, answer("ok", "<log>x</log>"), false, refuse));
    EXPECT_TRUE(requests.empty());
}

TEST_F(JobPages, ALogLargerThanTheReplyGivesTheHeadersAlone) {
    const std::string big(1100000, 'x');
    EXPECT_EQ(kDownloadHeaders, run(handleLog, answer("ok", "<log>" + big + "</log>")));
}

// A GET only asks; the post acts. The reply follows the installer's answer.
TEST_F(JobPages, CancelAndClear) {
    struct Row {
        std::string name;
        void (*page)(callback_arg*, Backend&, PageAccessCheck);
        std::string command;
        std::string installerAnswer;
        std::string begins;
        std::string holds;
    };
    const std::string page = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n";
    const std::vector<Row> rows = {
        {"clear done", handleClear, "clear", answer("ok"), page, kRefreshToSummary},
        {"clear refused during a job", handleClear, "clear", answer("bad_page"), kRedirectToProgress, ""},
        {"clear failed", handleClear, "clear", errorAnswer("x"), page, kRefreshToSummary},
        {"cancel done", handleCancel, "cancel", answer("ok"), kRedirectToProgress, ""},
        {"cancel still stopping", handleCancel, "cancel", errorAnswer("not yet"), kRedirectToProgress, ""},
        {"cancel without a job", handleCancel, "cancel", answer("bad_page"), kRedirectToProgress, ""},
    };
    for (const Row& row : rows) {
        const std::string asked = run(row.page, row.installerAnswer);
        EXPECT_TRUE(requests.empty()) << row.name;
        EXPECT_EQ(0u, asked.find(page)) << row.name;
        EXPECT_TRUE(contains(asked, "<form method=\"post\" action=\"/" + row.command + ".html\">")) << asked;
        EXPECT_TRUE(contains(asked, "<input type=\"hidden\" name=\"csrf_token\" value=\"TOKEN-of-the-session\">"))
            << asked;

        const std::string done = run(row.page, row.installerAnswer, true);
        EXPECT_EQ(std::vector<std::string>{command(row.command)}, requests) << row.name;
        EXPECT_EQ(0u, done.find(row.begins)) << row.name << "\n" << done;
        EXPECT_TRUE(contains(done, row.holds)) << row.name << "\n" << done;

        EXPECT_EQ("", run(row.page, row.installerAnswer, true, refuse)) << row.name;
        EXPECT_TRUE(requests.empty()) << row.name;
    }
}

// Through the server: a browser without a session gets the login page, a
// post needs the token of its own session.
TEST(JobPagesServed, OnlyALoggedInPostWithItsTokenActs) {
    const char secret[] = "zxcvbnmasdfghjklqwer";
    setenv("WEB_SECRET", secret, 1);
    BackendListener installer({{"get_current_page", answer("ok", "<page id=\"summary\" />")}, {"*", answer("ok")}});
    webtest::InProcessServer server;
    const std::string base = "http://127.0.0.1:" + std::to_string(server.port);
    const auto fetch = [&](const std::string& path, const std::string& cookie, const std::string& form = "") {
        std::vector<std::string> args{"-i", base + path};
        if (!cookie.empty()) args.insert(args.end(), {"-H", "Cookie: sessionID=" + cookie});
        if (!form.empty()) args.insert(args.end(), {"--data-raw", form});
        return webtest::curl(args).out;
    };
    const auto cookieOf = [](const std::string& reply) {
        const std::size_t at = reply.find("Set-Cookie: sessionID=");
        return at == std::string::npos ? std::string() : reply.substr(at + 22, reply.find(';', at) - at - 22);
    };
    const auto tokenOf = [](const std::string& reply) {
        const std::string key = "name=\"csrf_token\" value=\"";
        const std::size_t at = reply.find(key);
        return at == std::string::npos ? std::string()
                                       : reply.substr(at + key.size(), reply.find('"', at + key.size()) - at - key.size());
    };
    const auto cleared = [&installer] {
        int count = 0;
        for (const std::string& sent : installer.requests()) count += webtest::commandOf(sent) == "clear" ? 1 : 0;
        return count;
    };

    for (const std::string path : {"/clear.html", "/cancel.html", "/log.html"}) {
        const std::string anonymous = fetch(path, "", "a=b");
        EXPECT_TRUE(contains(anonymous, "<input type=\"password\"")) << path << "\n" << anonymous;
    }
    const std::string mine = cookieOf(fetch("/?secret=" + std::string(secret), ""));
    ASSERT_FALSE(mine.empty());
    const std::string token = tokenOf(fetch("/clear.html", mine));
    ASSERT_FALSE(token.empty());
    EXPECT_EQ(0, cleared());

    // Another browser's session and token.
    setenv("WEB_SECRET", secret, 1);
    const std::string other = cookieOf(fetch("/?secret=" + std::string(secret), ""));
    const std::string otherToken = tokenOf(fetch("/clear.html", other));
    for (const std::string& form : {std::string("a=b"), "csrf_token=" + otherToken, "csrf_token=" + token + "x"})
        EXPECT_EQ(0u, fetch("/clear.html", mine, form).find("HTTP/1.1 403")) << form;
    EXPECT_EQ(0, cleared());

    const std::string done = fetch("/clear.html", mine, "csrf_token=" + token);
    EXPECT_TRUE(contains(done, kRefreshToSummary)) << done;
    EXPECT_EQ(1, cleared());
}

} // namespace
