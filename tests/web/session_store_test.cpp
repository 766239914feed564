#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "web/server/shttpd.h"
#include "web/session_store.h"

namespace {

using std::chrono::microseconds;
using std::chrono::seconds;

const SessionTime kStart = seconds(1'800'000'000);

bool isSessionId(const std::string& id) { return std::regex_match(id, std::regex("[a-z]{24}")); }

class SessionTableTest : public testing::Test {
protected:
    explicit SessionTableTest(std::string handedOverId = std::string())
        : table([this] { return now; }, std::move(handedOverId)) {}

    // A new session, logged in; its id.
    std::string loggedIn() {
        Session* session = nullptr;
        EXPECT_EQ(SESSION_NEEDS_LOGIN, table.checkSession(nullptr, session));
        return table.logIn(session)->id();
    }

    SessionCheck present(const std::string& header) {
        Session* session = nullptr;
        return table.checkSession(header.c_str(), session);
    }

    SessionTime now = kStart;
    SessionTable table;
};

TEST_F(SessionTableTest, WithoutACookieANewSessionIsMadeAndMustLogIn) {
    for (const char* header : {static_cast<const char*>(nullptr), ""}) {
        Session* session = nullptr;
        EXPECT_EQ(SESSION_NEEDS_LOGIN, table.checkSession(header, session));
        ASSERT_NE(nullptr, session);
        EXPECT_TRUE(isSessionId(session->id())) << session->id();
        EXPECT_FALSE(session->authenticated);
        EXPECT_EQ(kStart + seconds(3600), session->expiry);
        EXPECT_EQ((std::map<std::string, std::string>{{"sessionID", session->id()}}), session->variables);
        EXPECT_EQ(session, table.find(session->id()));
        // Presenting the new id before logging in still asks for the login.
        EXPECT_EQ(SESSION_NEEDS_LOGIN, present("sessionID=" + session->id()));
    }
    EXPECT_EQ(2u, table.size());
}

TEST_F(SessionTableTest, CookieHeaders) {
    const std::string id = loggedIn();
    const std::string name5001(5001, 'n'), name5002(5002, 'n');
    const std::string value5000(5000, 'v'), value5001(5001, 'v');
    struct Case {
        std::string header;
        SessionCheck expected;
    } cases[] = {
        {"sessionID=" + id, SESSION_GRANTED},
        {" \t sessionID=" + id, SESSION_GRANTED},
        {"lang=x; sessionID=" + id, SESSION_GRANTED},
        {"sessionID=" + id + "\r\nlang", SESSION_GRANTED},  // a line end ends the header
        {"sessionID=nobody; sessionID=" + id, SESSION_GRANTED},  // the later one counts
        {"sessionID=" + id + "; sessionID=nobody", SESSION_UNKNOWN},
        {"sessionID=" + id + ";", SESSION_BAD_COOKIE},
        {"sessionID=" + id + "; ", SESSION_BAD_COOKIE},
        {"sessionID", SESSION_BAD_COOKIE},
        {"lang=x; sessionID", SESSION_BAD_COOKIE},
        {"sess\nionID=" + id, SESSION_BAD_COOKIE},
        {"lang=x", SESSION_BAD_COOKIE},
        {"sessionid=" + id, SESSION_BAD_COOKIE},  // names count letter case
        {" sessionID =" + id, SESSION_BAD_COOKIE},
        {name5001 + "=1; sessionID=" + id, SESSION_GRANTED},
        {name5002 + "=1; sessionID=" + id, SESSION_BAD_COOKIE},
        {"a=" + value5000 + "; sessionID=" + id, SESSION_GRANTED},
        {"a=" + value5001 + "; sessionID=" + id, SESSION_BAD_COOKIE},
        {"sessionID=" + value5001, SESSION_BAD_COOKIE},
        {std::string(100000, ';'), SESSION_BAD_COOKIE},
        {std::string(100000, 'x'), SESSION_BAD_COOKIE},
        {"sessionID=", SESSION_UNKNOWN},
        {"sessionID=" + std::string(24, 'a'), SESSION_UNKNOWN},
        {"sessionID=\"" + id + "\"", SESSION_UNKNOWN},  // no quotes removed
    };
    for (const Case& c : cases) {
        Session* session = reinterpret_cast<Session*>(&table);
        EXPECT_EQ(c.expected, table.checkSession(c.header.c_str(), session)) << c.header.substr(0, 80);
        if (c.expected == SESSION_GRANTED)
            EXPECT_EQ(table.find(id), session);
        else
            EXPECT_EQ(nullptr, session) << c.header.substr(0, 80);
    }
    EXPECT_EQ(1u, table.size());
}

TEST_F(SessionTableTest, TheSessionTakesTheCookiesOfItsLatestRequest) {
    const std::string id = loggedIn();
    Session* session = nullptr;
    ASSERT_EQ(SESSION_GRANTED, table.checkSession(("sessionID=" + id + "; lang=x").c_str(), session));
    EXPECT_EQ((std::map<std::string, std::string>{{"sessionID", id}, {"lang", "x"}}), session->variables);
    ASSERT_EQ(SESSION_GRANTED, table.checkSession(("sessionID=" + id).c_str(), session));
    EXPECT_EQ((std::map<std::string, std::string>{{"sessionID", id}}), session->variables);
}

TEST_F(SessionTableTest, TheLoginSlidesForAnHourFromTheLastUse) {
    const std::string id = loggedIn();
    const std::string cookie = "sessionID=" + id;
    now += seconds(3599) + microseconds(999'999);
    EXPECT_EQ(SESSION_GRANTED, present(cookie));
    EXPECT_EQ(now + seconds(3600), table.find(id)->expiry);
    now += seconds(3599) + microseconds(999'999);
    EXPECT_EQ(SESSION_GRANTED, present(cookie));
    now += seconds(3600);
    EXPECT_EQ(SESSION_NEEDS_LOGIN, present(cookie));
    EXPECT_FALSE(table.find(id)->authenticated);
    // Logged out for good: a later request does not bring it back.
    now += seconds(1);
    EXPECT_EQ(SESSION_NEEDS_LOGIN, present(cookie));
    EXPECT_EQ(1u, table.size());
}

TEST_F(SessionTableTest, ASessionNotLoggedInKeepsItsExpiryWhenUsed) {
    Session* session = nullptr;
    table.checkSession(nullptr, session);
    const std::string id = session->id();
    now += seconds(600);
    EXPECT_EQ(SESSION_NEEDS_LOGIN, present("sessionID=" + id));
    EXPECT_EQ(kStart + seconds(3600), table.find(id)->expiry);
}

TEST_F(SessionTableTest, ALoginGivesAFreshIdAndTokenAndLogsEveryOtherSessionOut) {
    Session* first = nullptr;
    table.checkSession(nullptr, first);
    const std::string plantedId = first->id();
    const std::string plantedToken = first->csrfToken;
    now += seconds(10);
    Session* loggedIn = table.logIn(first);
    const std::string firstId = loggedIn->id();
    EXPECT_NE(plantedId, firstId);
    EXPECT_TRUE(isSessionId(firstId));
    EXPECT_NE(plantedToken, loggedIn->csrfToken);
    EXPECT_TRUE(loggedIn->authenticated);
    EXPECT_EQ(now + seconds(3600), loggedIn->expiry);
    EXPECT_EQ(nullptr, table.find(plantedId));
    EXPECT_EQ(SESSION_UNKNOWN, present("sessionID=" + plantedId));
    EXPECT_EQ(SESSION_GRANTED, present("sessionID=" + firstId));

    const std::string secondId = this->loggedIn();
    EXPECT_EQ(SESSION_NEEDS_LOGIN, present("sessionID=" + firstId));
    EXPECT_EQ(SESSION_GRANTED, present("sessionID=" + secondId));
    EXPECT_EQ(2u, table.size());
}

TEST_F(SessionTableTest, AFullTableEvictsTheEarliestSessionNotLoggedIn) {
    // The logged-in session is the oldest; then 31 others, a second apart.
    const std::string kept = loggedIn();
    std::vector<std::string> others;
    for (int i = 0; i < 31; ++i) {
        now += seconds(1);
        Session* session = nullptr;
        ASSERT_EQ(SESSION_NEEDS_LOGIN, table.checkSession(nullptr, session));
        others.push_back(session->id());
    }
    ASSERT_EQ(32u, table.size());
    for (size_t round = 0; round < 3; ++round) {
        now += seconds(1);
        Session* session = nullptr;
        EXPECT_EQ(SESSION_NEEDS_LOGIN, table.checkSession(nullptr, session));
        ASSERT_NE(nullptr, session);
        EXPECT_EQ(32u, table.size());
        EXPECT_EQ(nullptr, table.find(others[round])) << round;
        EXPECT_NE(nullptr, table.find(others[round + 1])) << round;
        EXPECT_NE(nullptr, table.find(kept));
    }
    EXPECT_EQ(SESSION_GRANTED, present("sessionID=" + kept));
}

TEST_F(SessionTableTest, AmongEqualExpiriesTheFirstIdIsEvicted) {
    std::vector<std::string> ids;
    for (int i = 0; i < 32; ++i) {
        Session* session = nullptr;
        table.checkSession(nullptr, session);
        ids.push_back(session->id());
    }
    std::sort(ids.begin(), ids.end());
    table.evictOneSession();
    EXPECT_EQ(nullptr, table.find(ids[0]));
    EXPECT_EQ(31u, table.size());
}

TEST_F(SessionTableTest, CsrfTokensOfFormPosts) {
    Session* session = nullptr;
    table.checkSession(nullptr, session);
    const std::string token = session->csrfToken;
    ASSERT_TRUE(std::regex_match(token, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << token;
    Session* other = nullptr;
    table.checkSession(nullptr, other);
    ASSERT_NE(token, other->csrfToken);

    std::string encoded = token;
    for (size_t at; (at = encoded.find('-')) != std::string::npos;) encoded.replace(at, 1, "%2D");
    struct Case {
        std::string body;
        bool accepted;
    } cases[] = {
        {"csrf_token=" + token, true},
        {"name=a&csrf_token=" + token + "&more=b", true},
        {"csrf_token=" + encoded, true},
        {"", false},
        {"name=a", false},
        {"csrf_token=", false},
        {"csrf_token=" + other->csrfToken, false},
        {"csrf_token=" + token.substr(0, 35), false},
        {"csrf_token=" + token + "x", false},
        {"csrf_token=" + token + "%00", false},
        {"csrf_token=" + token + std::string(3, 'x'), false},     // 39 characters
        {"csrf_token=" + token + std::string(4, 'x'), false},     // 40: arrives cut to 39
        {"csrf_token=" + token + std::string(964, 'x'), false},   // 1,000
        {"csrf_token=" + std::string(1000, 'x'), false},
    };
    for (const Case& c : cases) {
        std::string body = c.body;
        callback_arg request{};
        request.in_buf = &body[0];
        request.in_len = static_cast<int>(body.size());
        EXPECT_EQ(c.accepted, SessionTable::verifyCsrfToken(&request, *session)) << c.body.substr(0, 80);
    }
    // Still valid after any number of posts.
    EXPECT_TRUE(SessionTable::csrfTokenMatches(*session, token));
    EXPECT_FALSE(SessionTable::csrfTokenMatches(*session, ""));
}

TEST_F(SessionTableTest, TheCookieOfAReply) {
    Session* session = nullptr;
    table.checkSession(nullptr, session);
    const std::string id = session->id();
    EXPECT_EQ("sessionID=" + id + "; Secure; HttpOnly; SameSite=Strict; Path=/", sessionCookie(*session, true));
    EXPECT_EQ("sessionID=" + id + "; HttpOnly; SameSite=Strict; Path=/", sessionCookie(*session, false));
}

const char kHandedOver[] = "qwertyuiopasdfghjklzxcvb";

class HandedOverSessionTest : public SessionTableTest {
protected:
    HandedOverSessionTest() : SessionTableTest(kHandedOver) {}
};

TEST_F(HandedOverSessionTest, TheHandedOverIdIsAdoptedLoggedInOnce) {
    const std::string other = loggedIn();
    Session* session = nullptr;
    ASSERT_EQ(SESSION_ADOPTED, table.checkSession((std::string("sessionID=") + kHandedOver).c_str(), session));
    ASSERT_NE(nullptr, session);
    EXPECT_EQ(kHandedOver, session->id());
    EXPECT_TRUE(session->authenticated);
    EXPECT_EQ(SESSION_NEEDS_LOGIN, present("sessionID=" + other));
    EXPECT_EQ(SESSION_GRANTED, present(std::string("sessionID=") + kHandedOver));

    // Once out of the table (logged out, then evicted), the id is nobody's.
    loggedIn();
    now += seconds(1);
    for (int i = 0; i < 31; ++i) present("");
    ASSERT_EQ(nullptr, table.find(kHandedOver));
    EXPECT_EQ(SESSION_UNKNOWN, present(std::string("sessionID=") + kHandedOver));
}

TEST(HandedOverSessionId, IsTakenOutOfTheEnvironment) {
    struct Case {
        const char* value;  // null: unset
        std::string taken;
    } cases[] = {
        {kHandedOver, kHandedOver},
        {nullptr, ""},
        {"", ""},
        {"abc", ""},
        {"qwertyuiopasdfghjklzxcv\n", ""},
        {"qwertyuiopasdfghjklzxcvb; Domain=x", ""},
    };
    for (const Case& c : cases) {
        if (c.value != nullptr)
            setenv("WX_WEB_UI_SESSION_ID", c.value, 1);
        else
            unsetenv("WX_WEB_UI_SESSION_ID");
        EXPECT_EQ(c.taken, SessionTable::takeHandedOverId()) << (c.value ? c.value : "(unset)");
        EXPECT_EQ(nullptr, std::getenv("WX_WEB_UI_SESSION_ID"));
    }
    // Without a handed-over id, an unknown id is just unknown.
    SessionTable table;
    Session* session = nullptr;
    EXPECT_EQ(SESSION_UNKNOWN, table.checkSession((std::string("sessionID=") + kHandedOver).c_str(), session));
}

} // namespace
