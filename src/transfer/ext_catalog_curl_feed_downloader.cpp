#include "transfer/ext_catalog_curl_feed_downloader.h"

#include <cstdint>

#include <curl/curl.h>

#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"
#include "messages/messages.h"
#include "transfer/curl_handle.h"
#include "transfer/downloader.h"

namespace ExtCatalog {

namespace {

const char kWhere[] = "ExtCatalogCurlFeedDownloader";

// libcurl's own limit since 8.3; older versions follow redirects forever.
const long kMaxRedirects = 30;

error downloadError(const std::string& url, const std::string& reason) {
    return error(4, 1, 1, 2) << messageFormat("err_ext_catalog_feed_dwnld") % url % reason;
}

// The body as it arrives, no longer than the bound.
struct BoundedBody {
    std::string text;
    std::int64_t maxBytes = 0;
    bool tooLarge = false;
};

// No exception may cross libcurl: a text that cannot grow, or would grow
// past the bound, ends the transfer as a write error.
size_t appendToText(char* data, size_t size, size_t count, void* target) {
    auto* body = static_cast<BoundedBody*>(target);
    if (body->maxBytes > 0 && static_cast<std::int64_t>(body->text.size() + size * count) > body->maxBytes) {
        body->tooLarge = true;
        return 0;
    }
    try {
        body->text.append(data, size * count);
    } catch (const std::exception&) {
        return 0;
    }
    return size * count;
}

} // namespace

CurlFeedDownloader::CurlFeedDownloader(const std::string& baseUrl_) : baseUrl(baseUrl_) {
    if (baseUrl.empty()) throw internalError(kWhere, 14);
}

CurlFeedDownloader::~CurlFeedDownloader() = default;

std::string CurlFeedDownloader::download(const std::string& platform, const std::string& version) {
    if (platform.empty()) throw internalError(kWhere, 19);
    if (version.empty()) throw internalError(kWhere, 20);

    const std::string url = baseUrl + "?platform=" + platform + "&version=" + version + "&wx-compatible";
    LogRecord(3, LOG_LINE) << "Debug: download extension catalog feed: " << url;

    const CatalogueBounds bounds = catalogueBounds();
    BoundedBody body;
    body.maxBytes = bounds.maxBytes;
    CurlHandle curl;
    curl.set(CURLOPT_URL, url.c_str());
    // The feed comes from a web server, never from a local file or another
    // kind of service, also after a redirect.
    curl.set(CURLOPT_PROTOCOLS_STR, "http,https");
    curl.set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.keepTlsOnRedirects(url);
    // The bound is kept by appendToText alone: libcurl's CURLOPT_MAXFILESIZE_LARGE
    // would also hold it against the length a followed redirect declares.
    if (bounds.deadlineSeconds > 0) curl.set(CURLOPT_TIMEOUT, bounds.deadlineSeconds);
    curl.set(CURLOPT_FOLLOWLOCATION, 1L);
    curl.set(CURLOPT_MAXREDIRS, kMaxRedirects);
    // Peer and host checks stay at libcurl's defaults (on).
    curl.set(CURLOPT_CONNECTTIMEOUT, 30L);
    curl.set(CURLOPT_LOW_SPEED_LIMIT, 500L);
    curl.set(CURLOPT_LOW_SPEED_TIME, 30L);
    curl.set(CURLOPT_WRITEFUNCTION, &appendToText);
    curl.set(CURLOPT_WRITEDATA, static_cast<void*>(&body));

    const CURLcode rc = curl.perform();
    if (rc == CURLE_OK) return body.text;
    if (body.tooLarge)
        throw downloadError(url, "the feed is larger than " + std::to_string(bounds.maxBytes) + " bytes");
    if (rc == CURLE_WRITE_ERROR) throw error(4, 1, 1, 2) << Messages::get("err_no_space2");
    throw downloadError(url, curl.errorText(rc));
}

std::shared_ptr<IFeedDownloader> createFeedDownloader(const std::string& baseUrl) {
    return std::make_shared<CurlFeedDownloader>(baseUrl);
}

} // namespace ExtCatalog
