#include "web/session_store.h"

#include <cstdlib>
#include <utility>

#include "core/log.h"
#include "core/secure_random.h"
#include "web/server/shttpd.h"

namespace {

const char kSessionCookieName[] = "sessionID";
const char kHandedOverVariable[] = "WX_WEB_UI_SESSION_ID";

// A session lasts its hour of real time, whatever the wall clock does: set
// back a year, it would keep every session for that year; stepped ahead by
// the time service, it would end them all at once.
SessionTime steadyNow() {
    return std::chrono::duration_cast<SessionTime>(std::chrono::steady_clock::now().time_since_epoch());
}

bool isSessionIdForm(const std::string& id) {
    if (id.size() != SessionTable::kIdLength) return false;
    for (const char c : id)
        if (c < 'a' || c > 'z') return false;
    return true;
}

bool endsCookieValue(char c) { return c == '\0' || c == '\n' || c == '\r' || c == ';'; }

// Splits a Cookie header into its pairs: blanks and tabs before a name are
// skipped, nothing else is trimmed or decoded, and a later pair of a name
// replaces an earlier one. False when the header is malformed: a name
// without "=", a name or value beyond its limit, or a ";" with no pair
// after it.
bool parseCookieHeader(const char* header, std::map<std::string, std::string>& cookies) {
    const char* p = header;
    for (;;) {
        while (*p == ' ' || *p == '\t') ++p;
        std::string name;
        for (; *p != '='; ++p) {
            if (endsCookieValue(*p)) return false;
            if (name.size() >= SessionTable::kMaxCookieName) return false;
            name += *p;
        }
        ++p;
        const char* value = p;
        while (!endsCookieValue(*p)) ++p;
        if (static_cast<size_t>(p - value) > SessionTable::kMaxCookieValue) return false;
        cookies[name] = std::string(value, p);
        if (*p != ';') return true;
        ++p;
    }
}

} // namespace

constexpr size_t SessionTable::kMaxSessions;
constexpr std::chrono::seconds SessionTable::kValidity;
constexpr size_t SessionTable::kIdLength;
constexpr size_t SessionTable::kMaxCookieName;
constexpr size_t SessionTable::kMaxCookieValue;

SessionTable::SessionTable(SessionClock clock, std::string handedOverId)
    : clock(clock ? std::move(clock) : SessionClock(steadyNow)), handedOverId(std::move(handedOverId)) {}

std::string SessionTable::takeHandedOverId() {
    const char* value = std::getenv(kHandedOverVariable);
    std::string id;
    if (value != nullptr) id = value;
    unsetenv(kHandedOverVariable);
    // Ours are 24 letters; anything else would reach the Set-Cookie header.
    if (!id.empty() && !isSessionIdForm(id)) {
        LogRecord(2, LOG_LINE) << "Ignoring a handed-over session id that is not of the form of a session id";
        id.clear();
    }
    // One object returned on every path: GCC 12 at -O2 takes the moves of
    // the earlier returns for writes past the string (-Warray-bounds).
    return id;
}

SessionTable& SessionTable::instance() {
    static SessionTable table;
    return table;
}

SessionTime SessionTable::now() const { return clock(); }

Session* SessionTable::find(const std::string& id) {
    const auto it = sessions.find(id);
    return it == sessions.end() ? nullptr : &it->second;
}

SessionCheck SessionTable::checkSession(const char* cookieHeader, Session*& out) {
    out = nullptr;
    if (cookieHeader == nullptr || *cookieHeader == '\0') {
        const SessionCheck made = createSession(out);
        return made == SESSION_GRANTED ? SESSION_NEEDS_LOGIN : made;
    }
    std::map<std::string, std::string> cookies;
    if (!parseCookieHeader(cookieHeader, cookies)) return SESSION_BAD_COOKIE;
    const auto presented = cookies.find(kSessionCookieName);
    if (presented == cookies.end()) return SESSION_BAD_COOKIE;
    const std::string id = presented->second;

    if (Session* session = find(id)) {
        out = session;
        session->variables = std::move(cookies);
        return session->authenticated && touchSession(*session) ? SESSION_GRANTED : SESSION_NEEDS_LOGIN;
    }
    if (!handedOverId.empty() && id == handedOverId) return adoptSession(out, id);
    return SESSION_UNKNOWN;
}

SessionCheck SessionTable::createSession(Session*& out) {
    if (sessions.size() >= kMaxSessions) evictOneSession();
    if (sessions.size() >= kMaxSessions) return SESSION_TABLE_FULL;
    out = &store(drawFreeId());
    return SESSION_GRANTED;
}

// The installer's previous run hands over the id of the browser that asked
// for the self-upgrade; that browser comes back logged in. Only once: the
// id is forgotten here, and the installer's environment variable is gone.
SessionCheck SessionTable::adoptSession(Session*& out, const std::string& id) {
    if (sessions.size() >= kMaxSessions) evictOneSession();
    if (sessions.size() >= kMaxSessions) return SESSION_TABLE_FULL;
    handedOverId.clear();
    Session& session = store(id);
    markAuthenticated(session);
    out = &session;
    return SESSION_ADOPTED;
}

void SessionTable::evictOneSession() {
    auto victim = sessions.end();
    for (auto it = sessions.begin(); it != sessions.end(); ++it) {
        if (it->second.authenticated) continue;
        if (victim == sessions.end() || it->second.expiry < victim->second.expiry) victim = it;
    }
    if (victim != sessions.end()) sessions.erase(victim);
}

Session* SessionTable::logIn(Session* session) {
    const std::string newId = drawFreeId();
    for (auto it = sessions.begin(); it != sessions.end(); ++it) {
        if (&it->second != session) continue;
        sessions.erase(it);
        break;
    }
    Session& renewed = store(newId);
    markAuthenticated(renewed);
    return &renewed;
}

bool SessionTable::touchSession(Session& session) {
    if (now() < session.expiry) {
        refreshSessionExpiry(session);
        return true;
    }
    session.authenticated = false;
    return false;
}

void SessionTable::refreshSessionExpiry(Session& session) { session.expiry = now() + kValidity; }

Session& SessionTable::store(const std::string& id) {
    Session& session = sessions[id];
    session.variables = {{kSessionCookieName, id}};
    session.authenticated = false;
    session.expiry = now() + kValidity;
    session.csrfToken = secureRandomUuid();
    return session;
}

void SessionTable::markAuthenticated(Session& session) {
    for (auto& entry : sessions) entry.second.authenticated = false;
    session.authenticated = true;
    refreshSessionExpiry(session);
}

std::string SessionTable::drawFreeId() const {
    for (;;) {
        std::string id = secureRandomLetters(kIdLength);
        if (sessions.count(id) == 0) return id;
    }
}

bool SessionTable::csrfTokenMatches(const Session& session, const std::string& received) {
    return !session.csrfToken.empty() && equalInConstantTime(received, session.csrfToken);
}

bool SessionTable::verifyCsrfToken(const callback_arg* request, const Session& session) {
    // One byte more than a token may hold: a longer value arrives cut and
    // cannot match.
    char received[40];
    const int length = shttpd_get_var("csrf_token", request->in_buf, request->in_len, received, sizeof received);
    if (length < 0) {
        LogRecord(3, LOG_LINE) << "shttpd_get_var(csrf_token, ...) failed";
        return false;
    }
    if (!csrfTokenMatches(session, std::string(received, static_cast<size_t>(length)))) {
        LogRecord(3, LOG_LINE) << "Invalid csrf_token";
        return false;
    }
    return true;
}

Session* currentSession = nullptr;

std::string getCsrfToken() { return currentSession == nullptr ? std::string() : currentSession->csrfToken; }

std::string sessionCookie(const Session& session, bool overTls) {
    return std::string(kSessionCookieName) + "=" + session.id() + (overTls ? "; Secure" : "") +
           "; HttpOnly; SameSite=Strict; Path=/";
}
