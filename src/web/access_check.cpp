/*
 * Decides before a page is rendered whether its request may have it, and otherwise writes the
 * reply or leaves the request suspended. checkAccess looks up the session by its cookie, then
 * tries the one-time secret and falls back to the login page. A login attempt that comes too soon
 * is parked in heldLogins by takeLoginTurn; wakeHeldLogins later wakes its connection, the handler
 * runs again, and takeLoginTurn finds the parked entry. The map and the secret are process-wide
 * and unlocked, which fits a server that handles one request at a time.
 */
#include "web/access_check.h"

#include <chrono>
#include <cstring>
#include <map>

#include <arpa/inet.h>

#include "core/log.h"
#include "core/secure_random.h"
#include "messages/messages.h"
#include "web/backend_request.h"
#include "web/login_page.h"
#include "web/login_throttle.h"
#include "web/reply.h"
#include "web/server/shttpd.h"
#include "web/session_store.h"

namespace {

std::string secretCopy;

// The login attempts that wait for their turn, by connection. Each holds
// its connection until then, up to these bounds (far below the server's
// connections).
struct HeldLogin {
    LoginThrottle::Time due{0};
    // Set once the connection has been woken. The entry stays in the map until the handler runs
    // again, and without this mark wakeHeldLogins would wake it on each pass.
    bool woken = false;
    std::string client;  // as the throttle counts it
};
// Keyed by connection, so a connection has at most one waiting attempt. wakeHeldLogins hands the
// key back to the server, so an entry must not outlive its connection.
std::map<const void*, HeldLogin> heldLogins;
constexpr std::size_t kMaxHeldPerClient = 4;
constexpr std::size_t kMaxHeldLogins = 64;

std::size_t heldFrom(const std::string& client) {
    std::size_t count = 0;
    for (const auto& held : heldLogins)
        if (held.second.client == client) ++count;
    return count;
}

// An IPv6 address as the network of its first 64 bits ("2001:db8::/64");
// any other text as it is.
std::string ipv6Network(const std::string& address) {
    in6_addr parsed{};
    if (address.find(':') == std::string::npos || inet_pton(AF_INET6, address.c_str(), &parsed) != 1) return address;
    // s6_addr is in network order, so bytes 8 to 15 are the host half: 2001:db8::1 and 2001:db8::2
    // both become "2001:db8::/64" and share one count in the throttle.
    std::memset(parsed.s6_addr + 8, 0, 8);
    char text[INET6_ADDRSTRLEN];
    if (inet_ntop(AF_INET6, &parsed, text, sizeof text) == nullptr) return address;
    return std::string(text) + "/64";
}

// The query variable, or "" when absent; `capacity` bounds the value as the
// buffer it is read into.
std::string queryVariable(const char* query, const char* name, int capacity) {
    if (query == nullptr) return std::string();
    std::string value(static_cast<size_t>(capacity), '\0');
    const int length = shttpd_get_var(name, query, static_cast<int>(std::strlen(query)), &value[0], capacity);
    if (length <= 0) return std::string();
    value.resize(static_cast<size_t>(length));
    return value;
}

// NONE covers a missing, refused or wrong secret alike: checkAccess then goes on to the login
// page.
enum class SecretLogin { NONE, LOGGED_IN, HELD };

// A query "?secret=" that matches the secret copy logs the session in under
// a fresh id and empties the copy. Every try counts as a login attempt.
SecretLogin loginWithSecret(Session*& session, const char* query, callback_arg* request, Backend& backend) {
    if (secretCopy.empty() || query == nullptr) return SecretLogin::NONE;
    // One byte more than the 256-byte buffer holds: a longer value cannot match.
    const std::string received = queryVariable(query, "secret", 257);
    if (received.empty()) return SecretLogin::NONE;
    // The turn comes before the comparison, so a held or refused attempt learns nothing about the
    // secret. A held one is judged when the handler runs again with the same query.
    switch (takeLoginTurn(request)) {
    case LoginTurn::HELD: return SecretLogin::HELD;
    case LoginTurn::REFUSED: return SecretLogin::NONE;
    case LoginTurn::NOW: break;
    }
    if (!equalInConstantTime(received, secretCopy)) {
        loginThrottle().recordFailure(loginClient(request));
        LogRecord(2, LOG_LINE) << "DEBUG: a wrong one-time secret from " << remoteAddress(request);
        return SecretLogin::NONE;
    }
    secretCopy.clear();
    loginThrottle().recordSuccess(loginClient(request));
    // The caller's pointer and currentSession both follow the session logIn returns. The
    // redirect's cookie must be made from that one, as it carries the new id.
    session = SessionTable::instance().logIn(session);
    currentSession = session;
    sendSessionCookieRedirect(request, backend, *session);
    return SecretLogin::LOGGED_IN;
}

} // namespace

void setWebSecret(const std::string& secret) { secretCopy = secret; }

bool webSecretIsSet() { return !secretCopy.empty(); }

bool requestIsTls(callback_arg* request) { return shttpd_get_env(request, "HTTPS") != nullptr; }

std::string remoteAddress(callback_arg* request) {
    const char* address = shttpd_get_env(request, "REMOTE_ADDR");
    return address == nullptr ? std::string() : std::string(address);
}

std::string loginClient(callback_arg* request) { return ipv6Network(remoteAddress(request)); }

LoginThrottle& loginThrottle() {
    static LoginThrottle throttle;
    return throttle;
}

bool isOfferedLocale(const std::string& code) {
    for (const auto& language : Messages::getLanguages())
        if (language.first == code) return true;
    return false;
}

LoginTurn takeLoginTurn(callback_arg* request) {
    const auto held = heldLogins.find(request->connection);
    const LoginThrottle::Time now = loginThrottle().now();
    if (held != heldLogins.end()) {
        // The attempt was admitted when it was parked, so it is not admitted a second time. If the
        // handler runs before the due time, the request is suspended again.
        if (now >= held->second.due) {
            heldLogins.erase(held);
            return LoginTurn::NOW;
        }
        request->flags |= ARG_SUSPEND;
        return LoginTurn::HELD;
    }
    const std::string client = loginClient(request);
    LoginThrottle& throttle = loginThrottle();
    // The limits are tested before admit, so a refused attempt takes no turn. They matter only for
    // a client that would have to wait: with 4 attempts held, a fifth that is due at once still
    // goes through.
    if (throttle.nextTurn(client) > now &&
        (heldFrom(client) >= kMaxHeldPerClient || heldLogins.size() >= kMaxHeldLogins)) {
        LogRecord(1, LOG_LINE) << "Warning: a login attempt from " << remoteAddress(request)
                               << " is refused unjudged: too many attempts wait for their turn";
        return LoginTurn::REFUSED;
    }
    const LoginThrottle::Time turn = throttle.admit(client);
    if (turn <= now) return LoginTurn::NOW;
    heldLogins[request->connection] = HeldLogin{turn, false, client};
    request->flags |= ARG_SUSPEND;
    return LoginTurn::HELD;
}

int wakeHeldLogins() {
    const LoginThrottle::Time now = loginThrottle().now();
    LoginThrottle::Time next = LoginThrottle::Time::max();
    for (auto& [connection, held] : heldLogins) {
        if (held.woken) continue;
        if (now >= held.due) {
            held.woken = true;
            shttpd_wakeup(connection);
            continue;
        }
        if (held.due < next) next = held.due;
    }
    if (next == LoginThrottle::Time::max()) return -1;
    // duration_cast cuts off fractions, so one millisecond is added to keep the wait from ending
    // just short of the due time: 250 ms left gives 251.
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count()) + 1;
}

void dropHeldLogin(const callback_arg* request) { heldLogins.erase(request->connection); }

void sendSessionCookieRedirect(callback_arg* request, Backend& backend, const Session& session) {
    if ((request->flags & ARG_END_OF_OUTPUT) != 0 || request->out_written != 0) return;
    const std::string page = getCurrentPageUrl(backend);
    // Location is a page path without a query, so after the redirect the browser's address no
    // longer carries the one-time secret.
    shttpd_printf(request,
                  "HTTP/1.1 303 See Other\r\nCache-Control: no-store\r\nLocation: %s\r\nSet-Cookie: %s\r\n\r\n",
                  page.c_str(), sessionCookie(session, requestIsTls(request)).c_str());
    request->flags |= ARG_END_OF_OUTPUT;
}

void setLocaleFromQuery(callback_arg* request, Backend& backend) {
    const std::string locale = queryVariable(shttpd_get_env(request, "QUERY_STRING"), "locale", 20);
    if (locale.empty()) return;
    if (!isOfferedLocale(locale)) {
        LogRecord(2, LOG_LINE) << "DEBUG: ignoring a locale that is not offered";
        return;
    }
    setWebLocale(backend, locale);
}

bool checkAccess(callback_arg* request, Backend& backend) {
    if ((request->flags & ARG_CONNECTION_ERROR) != 0) {
        dropHeldLogin(request);
        return false;
    }
    const char* query = shttpd_get_env(request, "QUERY_STRING");
    const bool post = shttpd_is_post(request);
    // Returning before the session lookup keeps a post that arrives in pieces from creating a
    // session for each piece.
    if (post && (request->flags & ARG_MORE_POST_DATA) != 0) return false;

    SessionTable& table = SessionTable::instance();
    Session* session = nullptr;
    const int result = table.checkSession(shttpd_get_header(request, "Cookie"), session);
    currentSession = session;
    switch (result) {
    case SESSION_GRANTED:
        if (post && !SessionTable::verifyCsrfToken(request, *session)) {
            sendForbidden(request, "You do not have permission to access this document");
            return false;
        }
        setLocaleFromQuery(request, backend);
        return true;
    case SESSION_UNKNOWN:
    case SESSION_BAD_COOKIE:
        // A browser without a usable cookie gets a new session that is not logged in yet; the
        // secret login or the login page then works on it.
        if (table.createSession(session) != SESSION_GRANTED) {
            sendInternalErrorPage(request, "Too many sessions.");
            return false;
        }
        currentSession = session;
        break;
    case SESSION_TABLE_FULL:
        sendInternalErrorPage(request, "Too many sessions.");
        return false;
    case SESSION_ADOPTED:
        sendSessionCookieRedirect(request, backend, *session);
        setLocaleFromQuery(request, backend);
        return false;
    case SESSION_NEEDS_LOGIN:
        break;
    default:
        sendInternalErrorPage(request, "Undefined result from checkSession() function.");
        return false;
    }

    // Both handled cases return false: the redirect is written, or the request is suspended and
    // must stay without output until its turn.
    switch (loginWithSecret(session, query, request, backend)) {
    case SecretLogin::LOGGED_IN: setLocaleFromQuery(request, backend); return false;
    case SecretLogin::HELD: return false;
    case SecretLogin::NONE: break;
    }
    handleLoginPage(request, backend, session);
    return false;
}
