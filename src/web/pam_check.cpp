#include "web/pam_check.h"

#include <cstdlib>
#include <cstring>

#include <pwd.h>
#include <unistd.h>

#include <security/pam_appl.h>

#include "core/error.h"
#include "core/fileops.h"
#include "core/log.h"

namespace {

// What the conversation and the delay function share with the check.
struct Conversation {
    const std::string* password;
    unsigned failDelay = 0;
};

void freeResponses(pam_response* responses, int count) {
    for (int i = 0; i < count; ++i) {
        if (responses[i].resp == nullptr) continue;
        // Nothing of the password stays behind in freed memory.
        explicit_bzero(responses[i].resp, std::strlen(responses[i].resp));
        std::free(responses[i].resp);
    }
    std::free(responses);
}

// Hands the password to every prompt that asks with echo off; a prompt with
// echo on asks for the user name, which PAM has already.
int pamConversation(int count, const struct pam_message** messages, struct pam_response** out, void* data) {
    *out = nullptr;
    if (count <= 0 || count > PAM_MAX_NUM_MSG) return PAM_CONV_ERR;
    const auto* conversation = static_cast<const Conversation*>(data);
    auto* responses = static_cast<pam_response*>(std::calloc(static_cast<size_t>(count), sizeof(pam_response)));
    if (responses == nullptr) {
        LogRecord(0, LOG_LINE) << "ERROR: PAM memory allocation error";
        return PAM_CONV_ERR;
    }
    for (int i = 0; i < count; ++i) {
        const pam_message* message = messages[i];
        const char* text = message->msg == nullptr ? "" : message->msg;
        switch (message->msg_style) {
        case PAM_PROMPT_ECHO_OFF:
            responses[i].resp = strdup(conversation->password->c_str());
            if (responses[i].resp == nullptr) {
                LogRecord(0, LOG_LINE) << "ERROR: PAM memory allocation error";
                freeResponses(responses, count);
                return PAM_CONV_ERR;
            }
            break;
        case PAM_PROMPT_ECHO_ON:
        case PAM_BINARY_PROMPT:
            break;
        case PAM_ERROR_MSG:
            LogRecord(0, LOG_LINE) << "ERROR: PAM Error: " << escapeControls(text);
            break;
        case PAM_TEXT_INFO:
            LogRecord(0, LOG_LINE) << "Notice: PAM Message: " << escapeControls(text);
            break;
        default:
            freeResponses(responses, count);
            return PAM_CONV_ERR;
        }
    }
    *out = responses;
    return PAM_SUCCESS;
}

// Takes the failure delay a module asks for (pam_unix's two seconds) instead
// of sleeping it: the web server has one thread, and the login page slows
// failed attempts down without holding it.
void recordFailDelay(int /*status*/, unsigned microseconds, void* data) {
    static_cast<Conversation*>(data)->failDelay = microseconds;
}

// One PAM transaction.
class PamHandle {
public:
    PamHandle(const std::string& service, const std::string& login, const pam_conv* conversation)
        : service(service) {
        status = pam_start(service.c_str(), login.c_str(), conversation, &handle);
        if (status != PAM_SUCCESS) {
            const std::string reason = describe(status);
            if (handle != nullptr) pam_end(handle, status);
            throw error(4, 1, 1, 3) << "unable to start PAM facility " << service << ": " << reason;
        }
    }
    // Quiet: a failure to end is reported by end() on the normal way out.
    ~PamHandle() {
        if (handle != nullptr) pam_end(handle, status);
    }
    PamHandle(const PamHandle&) = delete;
    PamHandle& operator=(const PamHandle&) = delete;

    pam_handle_t* get() const { return handle; }
    const std::string& serviceName() const { return service; }

    // Runs one call of the transaction and keeps its status for pam_end.
    int run(int callStatus) { return status = callStatus; }

    bool setItem(int type, const void* item) { return pam_set_item(handle, type, item) == PAM_SUCCESS; }

    std::string describe(int code) const {
        return std::to_string(code) + " - " + pam_strerror(handle, code);
    }

    void end() {
        const int ended = pam_end(handle, status);
        handle = nullptr;
        if (ended == PAM_SUCCESS) return;
        if (ended == PAM_SYSTEM_ERR) {
            LogRecord(0, LOG_LINE) << "ERROR: pam_end() return error";
            return;
        }
        throw WX_INTERNAL_ERROR("password_check");
    }

private:
    std::string service;
    int status = PAM_SUCCESS;
    pam_handle_t* handle = nullptr;
};

bool acceptableField(const std::string& text) {
    return text.size() <= kMaxLoginFieldBytes && text.find('\0') == std::string::npos;
}

// A user name never holds control characters; the modules write the name
// into their log lines.
bool acceptableLogin(const std::string& login) {
    if (!acceptableField(login)) return false;
    for (const unsigned char c : login)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

// The client and, instead of the modules' sleep, the delay function.
bool prepare(PamHandle& pam, const PasswordCheck& check) {
    void (*delay)(int, unsigned, void*) = recordFailDelay;
    if (pam.setItem(PAM_RHOST, check.remoteHost.c_str()) && pam.setItem(PAM_RUSER, check.login.c_str()) &&
        pam.setItem(PAM_FAIL_DELAY, reinterpret_cast<const void*>(delay)))
        return true;
    LogRecord(2, LOG_LINE) << "DEBUG: pam_set_item failed. facility=" << pam.serviceName();
    return false;
}

// One step of the check: pam_authenticate, then pam_acct_mgmt (a locked or
// expired account, or one whose password must be changed first, does not
// get in). A failure is logged with the service and the status.
bool passes(PamHandle& pam, int (*step)(pam_handle_t*, int), const char* name) {
    const int status = pam.run(step(pam.get(), 0));
    if (status == PAM_SUCCESS) return true;
    LogRecord(2, LOG_LINE) << "DEBUG: " << name << " failed. facility=" << pam.serviceName() << ": "
                           << pam.describe(status);
    return false;
}

} // namespace

std::string currentUserName() {
    const uid_t uid = getuid();
    const struct passwd* entry = getpwuid(uid);
    if (entry == nullptr || entry->pw_name == nullptr)
        throw error(4, 1, 1, 3) << "Can't get user info for pid=" << std::to_string(uid);
    return entry->pw_name;
}

bool isInstallerUser(const std::string& login) { return login == currentUserName(); }

std::string choosePamService() {
    if (fileops::exists("/etc/pam.d/system-auth")) return "system-auth";
    if (fileops::exists("/etc/pam.d/common-auth")) return "common-auth";
    return "other";
}

bool checkPassword(const PasswordCheck& check, unsigned* failDelayMicroseconds) {
    if (failDelayMicroseconds != nullptr) *failDelayMicroseconds = 0;
    if (check.login.empty() || check.password.empty()) return false;
    if (!acceptableLogin(check.login) || !acceptableField(check.password)) return false;

    Conversation conversation{&check.password};
    const pam_conv conv{pamConversation, &conversation};
    PamHandle pam(choosePamService(), check.login, &conv);
    const bool accepted = prepare(pam, check) && passes(pam, pam_authenticate, "pam_authenticate") &&
                          passes(pam, pam_acct_mgmt, "pam_acct_mgmt");
    pam.end();
    if (failDelayMicroseconds != nullptr) *failDelayMicroseconds = conversation.failDelay;
    return accepted;
}
