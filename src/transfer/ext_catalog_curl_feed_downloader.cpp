#include "transfer/ext_catalog_curl_feed_downloader.h"

#include <curl/curl.h>

#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"
#include "messages/messages.h"
#include "transfer/curl_handle.h"

namespace ExtCatalog {

namespace {

const char kWhere[] = "ExtCatalogCurlFeedDownloader";

// libcurl's own limit since 8.3; older versions follow redirects forever.
const long kMaxRedirects = 30;

error downloadError(const std::string& url, const std::string& reason) {
    return error(4, 1, 1, 2) << messageFormat("err_ext_catalog_feed_dwnld") % url % reason;
}

// No exception may cross libcurl: a text that cannot grow ends the transfer
// as a write error.
size_t appendToText(char* data, size_t size, size_t count, void* target) {
    try {
        static_cast<std::string*>(target)->append(data, size * count);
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

    std::string body;
    CurlHandle curl;
    curl.set(CURLOPT_URL, url.c_str());
    curl.set(CURLOPT_FOLLOWLOCATION, 1L);
    curl.set(CURLOPT_MAXREDIRS, kMaxRedirects);
    // Peer and host checks stay at libcurl's defaults (on).
    curl.set(CURLOPT_CONNECTTIMEOUT, 30L);
    curl.set(CURLOPT_LOW_SPEED_LIMIT, 500L);
    curl.set(CURLOPT_LOW_SPEED_TIME, 30L);
    curl.set(CURLOPT_WRITEFUNCTION, &appendToText);
    curl.set(CURLOPT_WRITEDATA, static_cast<void*>(&body));

    const CURLcode rc = curl.perform();
    if (rc == CURLE_OK) return body;
    if (rc == CURLE_WRITE_ERROR) throw error(4, 1, 1, 2) << Messages::get("err_no_space2");
    throw downloadError(url, curl.errorText(rc));
}

std::shared_ptr<IFeedDownloader> createFeedDownloader(const std::string& baseUrl) {
    return std::make_shared<CurlFeedDownloader>(baseUrl);
}

} // namespace ExtCatalog
