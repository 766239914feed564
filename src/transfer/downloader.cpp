/*
 * Holds what a download needs before any byte moves: the proxy settings, the destination's
 * directory, the list of base URLs and the progress counters. The static proxy calls go to the
 * DownloadSettings that RunRecords holds as current, whose mutex guards the proxy value. Callers
 * get their Downloader from createDownloader(), which makes a CurlDownloader; its base constructor
 * here prepares the directory first.
 */
#include "transfer/downloader.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <atomic>
#include <mutex>

#include "config/options.h"
#include "core/fileops.h"
#include "core/message_format.h"
#include "core/run_records.h"
#include "core/util.h"
#include "transfer/curl_downloader.h"
#include "transfer/transfer_records.h"

// A mutex cannot be copied, so the new object starts with its own and reads the value through
// proxy(), under the other's lock.
DownloadSettings::DownloadSettings(const DownloadSettings& other)
    : proxySet(other.proxySet), authSet(other.authSet), value(other.proxy()) {}

// Returns a copy, so the caller can use it after the lock is gone while another thread sets a new
// one.
Downloader::Proxy DownloadSettings::proxy() const {
    std::lock_guard<std::mutex> guard(mutex);
    return value;
}

void DownloadSettings::setProxy(const std::string& host, int port) {
    std::lock_guard<std::mutex> guard(mutex);
    value.host = host;
    value.port = port;
}

void DownloadSettings::setProxyAuth(const std::string& user_, const std::string& password_) {
    std::lock_guard<std::mutex> guard(mutex);
    value.user = user_;
    value.password = password_;
}

namespace {

constexpr const char* kSchemeEnd = "://";

// The cast matters: std::isalnum is undefined for a negative char, which a byte above 127 can be.
bool isSchemeName(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

} // namespace

std::string Downloader::Proxy::scheme() const {
    const std::size_t end = host.find(kSchemeEnd);
    return end == std::string::npos ? std::string("http") : host.substr(0, end);
}

std::string Downloader::Proxy::address() const {
    const std::size_t end = host.find(kSchemeEnd);
    return end == std::string::npos ? host : host.substr(end + std::string(kSchemeEnd).size());
}

// An empty host passes, as no proxy. A colon is accepted only inside brackets: "[::1]" passes,
// while "::1" and "gate:3128" fail, the port having its own field.
bool Downloader::Proxy::wellFormed() const {
    if (host.empty()) return true;
    if (!isSchemeName(scheme())) return false;
    const std::string rest = address();
    if (rest.size() >= 2 && rest.front() == '[' && rest.back() == ']') {
        const std::string inside = rest.substr(1, rest.size() - 2);
        return !inside.empty() && std::all_of(inside.begin(), inside.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
        });
    }
    return !rest.empty() && std::all_of(rest.begin(), rest.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
    });
}

DownloadSettings& Downloader::settings() { return RunRecords::current<DownloadSettings>(); }

Downloader::Proxy Downloader::proxy() { return settings().proxy(); }

void Downloader::setProxy(const std::string& host, int port) { settings().setProxy(host, port); }

void Downloader::setProxyAuth(const std::string& user, const std::string& password) {
    settings().setProxyAuth(user, password);
}

Downloader::Downloader(const std::string& destination_, const std::string& url_)
    : destination(destination_), url(url_), retryProgress(std::make_shared<ProgressValue<unsigned int>>()),
      byteProgress(std::make_shared<ProgressValue<unsigned int>>()) {
    // Clamped before the cast, since a retryCount of -1 would otherwise become 4294967295.
    retryProgress->maximum = static_cast<unsigned int>(std::max(0, Options::instance().retryCount));
    const size_t slash = destination.rfind('/');
    // "file" and "/file" name no directory that would have to be made.
    if (slash == std::string::npos || slash == 0) return;
    const std::string directory = destination.substr(0, slash);
    try {
        fileops::create_directory(directory);
    } catch (error& e) {
        e.addLine(4, 1, 1, 2) << (messageFormat("err_download_mkdir") % directory);
        throw;
    }
}

Downloader::~Downloader() = default;

std::string Downloader::md5() const { return std::string(); }

// Every stored entry ends in a slash; an empty one becomes "/".
void Downloader::addBaseUrl(const std::string& baseUrl) {
    std::string entry = baseUrl;
    if (entry.empty() || entry.back() != '/') entry += '/';
    baseUrls.push_back(entry);
}

void Downloader::setAuth(const std::string& user_, const std::string& password_) {
    user = user_;
    password = password_;
}

std::unique_ptr<Downloader> createDownloader(const std::string& destination, const std::string& url) {
    return std::make_unique<CurlDownloader>(destination, url);
}

DownloadTimings& downloadTimings() {
    static DownloadTimings timings{[](unsigned int seconds) { sleepSeconds(seconds); }};
    return timings;
}

CatalogueBounds& catalogueBounds() {
    static CatalogueBounds bounds;
    return bounds;
}

std::pair<std::uint32_t, std::uint32_t> scaledByteProgress(std::int64_t received, std::int64_t expected) {
    constexpr std::uint64_t top = std::numeric_limits<std::uint32_t>::max();
    std::uint64_t r = received < 0 ? 0 : static_cast<std::uint64_t>(received);
    std::uint64_t e = expected < 0 ? 0 : static_cast<std::uint64_t>(expected);
    // Halves both numbers together until the expected size fits 32 bits, which keeps their ratio:
    // 2 GiB of 8 GiB takes two halvings and becomes 536870912 of 2147483648, still a quarter. An
    // expected size of 0 or less skips this and is returned as 0.
    if (e != 0) {
        while (e > top) {
            e >>= 1;
            r >>= 1;
        }
    }
    // Received bytes can still exceed 32 bits when the expected size is unknown or too small, so
    // they stop at the maximum instead of wrapping.
    return {static_cast<std::uint32_t>(std::min(r, top)), static_cast<std::uint32_t>(e)};
}
