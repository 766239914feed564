// A PAM module for the tests of the login's password check: it asks the
// application's conversation a fixed set of questions and writes what came
// back, one line per prompt, to the file named by its argument
// "record=PATH", after the remote host and user the application set. It
// lets the user in when both echo-off prompts got the same non-empty answer
// and the echo-on prompt got none. With the argument
// "odd-style" it sends a message of a style PAM does not define instead.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include <security/pam_modules.h>

namespace {

std::string argument(int argc, const char** argv, const std::string& name) {
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == name) return "yes";
        if (arg.compare(0, name.size() + 1, name + "=") == 0) return arg.substr(name.size() + 1);
    }
    return std::string();
}

std::string answer(const pam_response& response) {
    return response.resp == nullptr ? "(none)" : "\"" + std::string(response.resp) + "\"";
}

} // namespace

extern "C" int pam_sm_authenticate(pam_handle_t* pamh, int /*flags*/, int argc, const char** argv) {
    const void* item = nullptr;
    if (pam_get_item(pamh, PAM_CONV, &item) != PAM_SUCCESS || item == nullptr) return PAM_SYSTEM_ERR;
    const auto* conv = static_cast<const pam_conv*>(item);

    const bool odd = !argument(argc, argv, "odd-style").empty();
    pam_message messages[] = {
        {PAM_PROMPT_ECHO_OFF, "Password: "},
        {PAM_TEXT_INFO, "checking twice"},
        {PAM_PROMPT_ECHO_ON, "Login: "},
        {odd ? 9 : PAM_ERROR_MSG, "almost there"},
        {PAM_PROMPT_ECHO_OFF, "Password again: "},
    };
    const int count = sizeof messages / sizeof messages[0];
    const pam_message* pointers[count];
    for (int i = 0; i < count; ++i) pointers[i] = &messages[i];
    pam_response* responses = nullptr;
    const int status = conv->conv(count, pointers, &responses, conv->appdata_ptr);

    std::string record;
    for (const auto& named : {std::make_pair(PAM_RHOST, "rhost"), std::make_pair(PAM_RUSER, "ruser")}) {
        const void* value = nullptr;
        pam_get_item(pamh, named.first, &value);
        record += std::string(named.second) + " " + (value == nullptr ? "(none)" : static_cast<const char*>(value)) + "\n";
    }
    record += "status " + std::to_string(status) + "\n";
    if (status == PAM_SUCCESS && responses != nullptr)
        for (int i = 0; i < count; ++i) record += answer(responses[i]) + "\n";
    const std::string path = argument(argc, argv, "record");
    if (FILE* file = std::fopen(path.c_str(), "a")) {
        std::fputs(record.c_str(), file);
        std::fclose(file);
    }
    if (status != PAM_SUCCESS || responses == nullptr) return PAM_AUTH_ERR;

    const bool same = responses[0].resp != nullptr && responses[4].resp != nullptr && *responses[0].resp != '\0' &&
                      std::strcmp(responses[0].resp, responses[4].resp) == 0;
    const bool noLogin = responses[2].resp == nullptr;
    for (int i = 0; i < count; ++i) std::free(responses[i].resp);
    std::free(responses);
    return same && noLogin ? PAM_SUCCESS : PAM_AUTH_ERR;
}

extern "C" int pam_sm_setcred(pam_handle_t* /*pamh*/, int /*flags*/, int /*argc*/, const char** /*argv*/) {
    return PAM_SUCCESS;
}
