#pragma once

// The guard of every page: a request is served only in a logged-in,
// unexpired session, and a form post only with the session's CSRF token.
// Any other request gets its whole reply here: the login page, the redirect
// after a one-time secret login or after the adoption of the session the
// installer handed over, a 403 page or an error page.

#include <string>

class Backend;
struct callback_arg;
struct Session;
class LoginThrottle;

// True when the handler may serve the page; false when the reply has been
// produced already, or nothing may be sent yet (the body is still arriving,
// or a login attempt waits for its turn).
bool checkAccess(callback_arg* request, Backend& backend);

// The one-time secret: a query "?secret=" equal to it logs the browser in,
// once; empty, no secret login is possible.
void setWebSecret(const std::string& secret);
bool webSecretIsSet();

// The complete 303 reply to the installer's current page with the session's
// cookie.
void sendSessionCookieRedirect(callback_arg* request, Backend& backend, const Session& session);

// Switches the installer and the web server to the query's "locale" when it
// names one of the offered languages; anything else is ignored.
void setLocaleFromQuery(callback_arg* request, Backend& backend);

// Whether the code is one of the languages the login page offers.
bool isOfferedLocale(const std::string& code);

// Whether the request came over TLS.
bool requestIsTls(callback_arg* request);

// The failed-login throttle of the web server, by client (loginClient).
LoginThrottle& loginThrottle();

// The client's address as the server gives it; "" when it gives none.
std::string remoteAddress(callback_arg* request);

// The client of the request as the login throttle counts it: its address,
// or for IPv6 the /64 network of it, since one host may send from any
// address of its network.
std::string loginClient(callback_arg* request);

enum class LoginTurn { NOW, HELD, REFUSED };

// Whether the login attempt of the request (a password or a secret) may be
// judged now. When its client (loginClient) must wait, the request is held
// (suspended), HELD returned, and the server's loop wakes it at its turn
// (wakeHeldLogins); the handler then runs again from the start. A held
// attempt keeps its connection, so only a few may wait from one client and
// a few dozen in all: beyond that an attempt that would wait is REFUSED at
// once, unjudged, and others can still connect.
LoginTurn takeLoginTurn(callback_arg* request);

// Wakes the held login attempts whose turn has come. Returns the
// milliseconds until the next held one is due, or -1 when none waits.
int wakeHeldLogins();

// Forgets a held attempt whose connection has ended.
void dropHeldLogin(const callback_arg* request);
