// The web server's pages as it serves them (in this process, on a private
// port), with a stand-in for the installer on the socket.

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backend_listener.h"
#include "in_process_server.h"
#include "support/test_support.h"

namespace {

using webtest::answer;
using webtest::BackendListener;
using wxtest::contains;

// Every form of the pages: a post without the session's CSRF token is
// refused before the installer hears of it; with the token it becomes the
// page's request, and the installer's "ok" sends the browser on to the
// installer's page.
TEST(WebServerForms, APostNeedsTheSessionsToken) {
    struct Row {
        std::string uri;
        std::string form;     // without the token
        std::string command;  // what the post sends
        std::string sent;     // a part of what it sends
    };
    const std::string components = "product_list=p&p_components=heavy&p_heavy=install";
    const std::string componentSent = "<component id=\"heavy\" state=\"install\" />";
    const std::vector<Row> rows = {
        {"/iup.html", "selected_products=b&rel_b=rb", "product_selection",
         "<products><product id=\"b\" release_id=\"rb\" customize=\"false\" /></products>"},
        {"/installation_types.html", "selected_products=b&rel_b=rb&itypes_b=t", "installation_type_selection",
         "<product id=\"b\" release_id=\"rb\" installation_type=\"t\" customize=\"false\" />"},
        {"/select_components.html", components, "component_selection", componentSent},
        {"/update_components.html", components, "component_selection", componentSent},
        {"/add_components.html", components, "component_selection", componentSent},
        {"/examine.html", "strong_yes=true", "set_pre_examine", "<examine ignore=\"true\" />"},
        {"/cp.html", "product_list=p&p_parameters=port&p_port=1", "set_component_params",
         "<setting id=\"port\" value=\"1\" />"},
        {"/preferences.html", "srctype=official&target_path=%2Ft", "set_preferences", "<target path=\"/t\" />"},
    };
    const char secret[] = "plmoknijbuhvygctfxrd";
    setenv("WEB_SECRET", secret, 1);
    BackendListener installer({{"get_current_page", answer("ok", "<page id=\"examine\" />")}, {"*", answer("ok")}});
    webtest::InProcessServer server;
    const std::string cookie = server.logIn(secret);
    ASSERT_FALSE(cookie.empty());
    // The requests of `command` the installer got from the `from`-th on.
    const auto sentSince = [&installer](std::size_t from, const std::string& command) {
        std::vector<std::string> found;
        const std::vector<std::string> all = installer.requests();
        for (std::size_t i = from; i < all.size(); ++i)
            if (webtest::commandOf(all[i]) == command) found.push_back(all[i]);
        return found;
    };

    for (const Row& row : rows) {
        EXPECT_TRUE(contains(server.exchange("GET", row.uri), "<input type=\"password\"")) << row.uri;
        const std::string page = server.exchange("GET", row.uri, cookie);
        const std::string token = webtest::csrfTokenOf(page);
        ASSERT_FALSE(token.empty()) << row.uri << "\n" << page;

        const std::size_t before = installer.requests().size();
        for (const std::string& forged :
             {row.form, row.form + "&csrf_token=", row.form + "&csrf_token=" + std::string(token.size(), '0')})
            EXPECT_EQ(0u, server.exchange("POST", row.uri, cookie, forged).find("HTTP/1.1 403\r\n")) << forged;
        EXPECT_TRUE(sentSince(before, row.command).empty()) << row.uri;

        const std::string posted = server.exchange("POST", row.uri, cookie, "csrf_token=" + token + "&" + row.form);
        EXPECT_EQ(0u, posted.find("HTTP/1.1 303 See Other\r\n")) << row.uri << "\n" << posted;
        EXPECT_TRUE(contains(posted, "Location: /examine.html\r\n")) << row.uri << "\n" << posted;
        const std::vector<std::string> sent = sentSince(before, row.command);
        ASSERT_EQ(1u, sent.size()) << row.uri;
        EXPECT_TRUE(contains(sent[0], row.sent)) << row.uri << "\n" << sent[0];
    }
}

} // namespace
