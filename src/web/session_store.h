#pragma once

// The web server's table of browser sessions: the cookie "sessionID" names a
// session, at most one session is logged in, and every session carries the
// CSRF token its forms post back. Nothing is stored on disk; the table lives
// as long as the web server process.

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <utility>

struct callback_arg;

// Microseconds on the monotonic clock (or the test's clock).
using SessionTime = std::chrono::microseconds;
using SessionClock = std::function<SessionTime()>;

struct Session {
    // "sessionID" -> the session's own id; when a request presents this
    // session, the cookies of that request as a whole.
    std::map<std::string, std::string> variables;
    bool authenticated = false;
    // End of validity of the authentication.
    SessionTime expiry{0};
    // A v4 UUID, the same for every form of the session.
    std::string csrfToken;

    const std::string& id() const { return variables.at("sessionID"); }
};

// Results of SessionTable::checkSession.
enum SessionCheck : int {
    SESSION_GRANTED = 0,        // authenticated and unexpired; expiry extended
    SESSION_UNKNOWN = 2,        // an id the table does not hold
    SESSION_NEEDS_LOGIN = 3,    // new session (no cookie), or not (or no longer) logged in
    SESSION_BAD_COOKIE = 4,     // malformed header, or no cookie "sessionID"
    SESSION_TABLE_FULL = 5,     // a session had to be made and eviction freed no place
    SESSION_ADOPTED = 6,        // the handed-over id: a logged-in session was made for it
};

class SessionTable {
public:
    static constexpr size_t kMaxSessions = 32;
    static constexpr std::chrono::seconds kValidity{3600};
    static constexpr size_t kIdLength = 24;
    // Longest cookie name that parses; a value may be one character shorter.
    static constexpr size_t kMaxCookieName = 5001;
    static constexpr size_t kMaxCookieValue = 5000;

    // `clock` defaults to the monotonic clock. `handedOverId` is the one id a
    // browser may bring from the installer's previous run (see adoptSession);
    // empty for none.
    explicit SessionTable(SessionClock clock = SessionClock(), std::string handedOverId = std::string());

    SessionTable(const SessionTable&) = delete;
    SessionTable& operator=(const SessionTable&) = delete;

    // Reads the id handed over in WX_WEB_UI_SESSION_ID and removes the
    // variable from the environment, so that nothing started later sees it.
    // Empty when unset, or when it is not of the form of our session ids.
    static std::string takeHandedOverId();

    // The process-wide table of the web server, on the monotonic clock.
    static SessionTable& instance();
    // The id a browser may bring from the installer's previous run (see
    // adoptSession), in place of any earlier one; empty for none. Each web
    // server that finds one in takeHandedOverId sets it when it is made.
    void handOver(std::string id) { handedOverId = std::move(id); }

    // Checks the Cookie header (null when the request has none). `out` is
    // the session of the request, or null (see SessionCheck).
    SessionCheck checkSession(const char* cookieHeader, Session*& out);
    // A new session that is not logged in; SESSION_GRANTED (0), or
    // SESSION_TABLE_FULL when eviction freed no place.
    SessionCheck createSession(Session*& out);
    // Removes the session that is not logged in with the earliest expiry
    // (the first in id order among equals); the logged-in one stays.
    void evictOneSession();

    // Logs `session` in: it gets a fresh id and a fresh CSRF token, its old
    // id leaves the table (so an id someone planted before the login is
    // worth nothing), every other session is logged out, and the expiry
    // starts again. Returns the session under its new id; the old pointer
    // is invalid. The caller sends the new id as the cookie.
    Session* logIn(Session* session);

    // The sliding expiry: true, and the expiry extended, when the session is
    // still valid; false, and the session logged out, when it has expired.
    bool touchSession(Session& session);
    void refreshSessionExpiry(Session& session);

    // Whether `received` is the session's CSRF token (compared in constant
    // time).
    static bool csrfTokenMatches(const Session& session, const std::string& received);
    // The check of a form post: its body's variable "csrf_token" against
    // the token of `session`. Read-only; the token stays valid.
    static bool verifyCsrfToken(const callback_arg* request, const Session& session);

    size_t size() const { return sessions.size(); }
    // The session with the id, or null.
    Session* find(const std::string& id);

private:
    SessionCheck adoptSession(Session*& out, const std::string& id);
    Session& store(const std::string& id);
    void markAuthenticated(Session& session);
    std::string drawFreeId() const;
    SessionTime now() const;

    SessionClock clock;
    std::string handedOverId;
    std::map<std::string, Session> sessions;
};

// The session of the request being served: what checkSession, createSession
// and logIn gave the access check, for the page code of the same request.
extern Session* currentSession;

// The CSRF token of currentSession, for the forms of the page; empty when
// there is none.
std::string getCsrfToken();

// The session cookie for a reply: "sessionID=ID" with "; Secure" when the
// connection is TLS, then "; HttpOnly; SameSite=Strict; Path=/".
std::string sessionCookie(const Session& session, bool overTls);
