#include "transfer/download_url.h"

#include "config/secret_mask.h"
#include "core/error.h"
#include "core/message_format.h"
#include "messages/messages.h"
#include "transfer/curl_handle.h"

namespace {

constexpr size_t kLimit = 0x100000;

size_t append(char* data, size_t size, size_t count, void* target) {
    auto* body = static_cast<std::vector<char>*>(target);
    if (body->size() > kLimit) return 0;
    try {
        body->insert(body->end(), data, data + size * count);
    } catch (...) {
        return 0;
    }
    return size * count;
}

} // namespace

DownloadUrlLimits& downloadUrlLimits() {
    static DownloadUrlLimits limits;
    return limits;
}

std::vector<char> downloadUrl(const std::string& url, bool localFiles) {
    if (url.empty()) throw internalError("DownloadUrl", 14);
    std::vector<char> body;
    CURLcode result = CURLE_FAILED_INIT;
    std::string reason;
    try {
        CurlHandle handle;
        handle.set(CURLOPT_URL, url.c_str());
        // The URL comes from the catalogue and the bytes go to the web
        // interface: an icon is fetched from a web server, never asked of
        // another kind of service, nor read from a local file for a
        // catalogue that a server sent.
        handle.set(CURLOPT_PROTOCOLS_STR, localFiles ? "http,https,file" : "http,https");
        handle.set(CURLOPT_WRITEFUNCTION, &append);
        handle.set(CURLOPT_WRITEDATA, static_cast<void*>(&body));
        // Limits of the feed's transfer: an icon must never hold up the web interface.
        handle.set(CURLOPT_CONNECTTIMEOUT, downloadUrlLimits().connectSeconds);
        handle.set(CURLOPT_LOW_SPEED_LIMIT, downloadUrlLimits().lowSpeedBytes);
        handle.set(CURLOPT_LOW_SPEED_TIME, downloadUrlLimits().lowSpeedSeconds);
        result = handle.perform();
        reason = handle.errorText(result);
    } catch (const error& e) {
        reason = e.getMessages();
        while (!reason.empty() && reason.back() == '\n') reason.pop_back();
    }
    if (result == CURLE_OK) return body;
    if (result == CURLE_WRITE_ERROR) throw error(4, 1, 1, 2) << Messages::get("err_no_space2");
    throw error(4, 1, 1, 2) << (messageFormat("err_pkg_dwnld") % maskedUrl(url) % reason);
}
