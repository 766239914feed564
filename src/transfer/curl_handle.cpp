#include "transfer/curl_handle.h"

#include <mutex>

#include "core/error.h"
#include "messages/messages.h"

namespace {

// curl_easy_init would do this itself, but not safely when two threads
// create their first handles at once.
void initLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

CurlHandle::CurlHandle() : handle(nullptr) {
    errorBuffer[0] = '\0';
    initLibrary();
    handle = curl_easy_init();
    if (handle == nullptr) throw error(4, 1, 1, 2) << Messages::get("err_curl_init");
    // Set first, so that every failure after it fills our buffer.
    if (curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer) != CURLE_OK) {
        curl_easy_cleanup(handle);
        failSetup();
    }
}

CurlHandle::~CurlHandle() { curl_easy_cleanup(handle); }

void CurlHandle::failSetup() { throw error(3, 1, 1, 3) << Messages::get("err_curl_setup"); }

CURLcode CurlHandle::perform() {
    errorBuffer[0] = '\0';
    return curl_easy_perform(handle);
}

bool CurlHandle::responseCode(long& code) const {
    code = 0;
    return curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK;
}

std::string CurlHandle::errorText(CURLcode result) const {
    if (errorBuffer[0] != '\0') return errorBuffer;
    return curl_easy_strerror(result);
}
