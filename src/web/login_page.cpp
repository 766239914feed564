#include "web/login_page.h"

#include <cstring>

#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/util.h"
#include "messages/messages.h"
#include "web/access_check.h"
#include "web/backend_request.h"
#include "web/embedded_files.h"
#include "web/login_throttle.h"
#include "web/page_template.h"
#include "web/pam_check.h"
#include "web/reply.h"
#include "web/server/shttpd.h"
#include "web/session_store.h"

namespace {

const char kTemplate[] = "templates/login.html";

// The posted form variable, decoded and trimmed; "" when absent. It is read
// into `capacity` bytes; a value that does not fit arrives cut, one byte
// longer than the longest a check takes, and so is refused there.
std::string formVariable(const callback_arg* request, const char* name, int capacity) {
    if (request->in_buf == nullptr || request->in_len <= 0) return std::string();
    std::string value(static_cast<size_t>(capacity), '\0');
    const int length = shttpd_get_var(name, request->in_buf, request->in_len, &value[0], capacity);
    if (length <= 0) return std::string();
    value.resize(static_cast<size_t>(length));
    // Trimmed as text with its NUL bytes kept: a NUL must not end the
    // password early.
    return trim(value);
}

bool isLoopback(const std::string& address) {
    return address.rfind("127.", 0) == 0 || address == "::1" || address.rfind("::ffff:127.", 0) == 0;
}

// Passwords travel in the clear over plain HTTP: taken only from this host.
bool passwordLoginAllowed(callback_arg* request) {
    if (requestIsTls(request)) return true;
    return isLoopback(remoteAddress(request));
}

void writeLoginHeaders(callback_arg* request, const Session& session) {
    shttpd_printf(request,
                  "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nCache-Control: no-store\r\n"
                  "X-Content-Type-Options: nosniff\r\nX-Frame-Options: DENY\r\nSet-Cookie: %s\r\n",
                  sessionCookie(session, requestIsTls(request)).c_str());
}

void renderLoginPage(callback_arg* request, const Session& session, PageFields& fields) {
    writeLoginHeaders(request, session);
    shttpd_printf(request, "\r\n\r\n");
    const EmbeddedFile* page = findEmbeddedFile(kTemplate);
    if (page == nullptr) throw WX_INTERNAL_ERROR("login_page.cpp");
    send_html_chunk(request, reinterpret_cast<const char*>(page->bytes), page->size, fields);
    request->flags |= ARG_END_OF_OUTPUT;
}

std::string currentLanguage() { return beforeFirstDot(Messages::getLocale()); }

enum class Verdict { WAITS, BUSY, ACCEPTED, REFUSED, NOT_INSTALLER_USER };

// Judges a posted password; WAITS, and nothing written, when the attempt
// waits for its turn.
Verdict judgePassword(callback_arg* request, const std::string& login, const std::string& password) {
    switch (takeLoginTurn(request)) {
    case LoginTurn::HELD: return Verdict::WAITS;
    case LoginTurn::REFUSED: return Verdict::BUSY;
    case LoginTurn::NOW: break;
    }
    const std::string address = remoteAddress(request);
    Verdict verdict = Verdict::REFUSED;
    if (!passwordLoginAllowed(request)) {
        LogRecord(1, LOG_LINE) << "Warning: a password login over plain HTTP from " << address << " is refused";
    } else if (!login.empty() && !isInstallerUser(login)) {
        // The letter case of the login counts: "Root" is refused here,
        // before PAM, whatever its password.
        verdict = Verdict::NOT_INSTALLER_USER;
    } else if (!login.empty() && checkPassword(PasswordCheck{login, password, address})) {
        verdict = Verdict::ACCEPTED;
    }
    const std::string client = loginClient(request);
    if (verdict == Verdict::ACCEPTED)
        loginThrottle().recordSuccess(client);
    else
        loginThrottle().recordFailure(client);
    return verdict;
}

// Why the login failed, as the page's error box shows it.
std::string refusalText(Verdict verdict) {
    if (verdict == Verdict::BUSY) return Messages::get("web_login_busy");
    if (verdict != Verdict::NOT_INSTALLER_USER) return Messages::get("web_bad_login");
    return (messageFormat("web_login_not_installer_user") % escapeForPage(currentUserName())).str();
}

void answerLoginPage(callback_arg* request, Backend& backend, Session*& session) {
    PageFields fields;
    setVersionField(fields);
    std::string selector;
    buildLanguageSelector(selector, true);
    fields["language_selector"] = selector;
    fields["current_login"] = escapeForPage(currentUserName());
    fields["current_password"] = std::string();
    if (!shttpd_is_post(request)) {
        renderLoginPage(request, *session, fields);
        return;
    }

    const std::string locale = formVariable(request, "login_locale", 20);
    const std::string login = formVariable(request, "login", static_cast<int>(kMaxLoginFieldBytes) + 2);
    const std::string password = formVariable(request, "password", static_cast<int>(kMaxLoginFieldBytes) + 2);
    // A form without a password only changes the language.
    Verdict verdict = Verdict::REFUSED;
    if (!password.empty()) {
        verdict = judgePassword(request, login, password);
        if (verdict == Verdict::WAITS) return;
        if (verdict == Verdict::ACCEPTED) {
            session = SessionTable::instance().logIn(session);
            currentSession = session;
            if (isOfferedLocale(locale)) setWebLocale(backend, locale);
            writeLoginHeaders(request, *session);
            sendRefreshToSummary(request);
            return;
        }
    }

    fields["current_login"] = escapeForPage(login);
    // A locale that is empty or not offered leaves the language as it is.
    if (!isOfferedLocale(locale) || locale == currentLanguage()) {
        fields["failed"] = "1";
        fields["refusal"] = refusalText(verdict);
        renderLoginPage(request, *session, fields);
        return;
    }
    // Before the login only the web server's own language changes; the
    // login stays, the password is typed again.
    Messages::setLocale(locale);
    selector.clear();
    buildLanguageSelector(selector, true);
    fields["language_selector"] = selector;
    renderLoginPage(request, *session, fields);
}

} // namespace

void handleLoginPage(callback_arg* request, Backend& backend, Session*& session) {
    try {
        answerLoginPage(request, backend, session);
    } catch (const error& failure) {
        sendInternalErrorPage(request, escapeForPage(failure.getMessages()));
    }
}

void buildLanguageSelector(std::string& output, bool submitOnChange) {
    const auto& languages = Messages::getLanguages();
    if (languages.empty()) return;
    output += "<select name=\"login_locale\"";
    if (submitOnChange) output += " onChange=\"submit()\"";
    output += ">\n";
    const std::string current = currentLanguage();
    for (const auto& [code, name] : languages) {
        output += "        <option value=\"" + code + "\"";
        if (code == current) output += " selected";
        output += ">" + name + "</option>\n";
    }
    output += "    </select>";
}
