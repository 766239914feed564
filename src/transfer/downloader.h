#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "transfer/progress_value.h"

class DownloadSettings;

// One file of a package source fetched into one local file. The only kind is
// CurlDownloader; FileFetcher creates them through createDownloader.
class Downloader {
public:
    // The proxy of every transfer of a run.
    struct Proxy {
        std::string host;   // empty: no proxy
        int port = 3128;
        std::string user;
        std::string password;

        // The host may be typed after a scheme ("http://", "socks5h://");
        // without one the proxy speaks HTTP, as libcurl takes it.
        std::string scheme() const;
        std::string address() const;  // the host without its scheme
        // No proxy, or a domain name, an IPv4 address or an IPv6 address in
        // brackets after an optional scheme: what both libcurl and APT's
        // configuration take as a host.
        bool wellFormed() const;
    };
    // The current run's proxy settings (transfer/transfer_records.h); an
    // internal error outside every run.
    static DownloadSettings& settings();
    static Proxy proxy();
    static void setProxy(const std::string& host, int port);
    static void setProxyAuth(const std::string& user, const std::string& password);

    // Creates the destination's directory; raises the error of
    // fileops::create_directory with an "err_download_mkdir" line.
    Downloader(const std::string& destination, const std::string& url);
    virtual ~Downloader();
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    virtual void download() = 0;
    // After a successful download(): the MD5 sum of the file as written, in
    // 32 lower-case hexadecimal digits; empty when it was not computed (the
    // caller reads the file instead).
    virtual std::string md5() const;

    // Appends the base URL, with a '/' unless it ends with one.
    void addBaseUrl(const std::string& baseUrl);
    void setAuth(const std::string& user, const std::string& password);

    std::string destination;
    std::string url;                     // relative to a base URL
    std::vector<std::string> baseUrls;   // only the first is used
    std::string user;
    std::string password;
    // A conditional request: the body only when the file changed after this
    // time (If-Modified-Since); 0 asks unconditionally. Either way the
    // server's Last-Modified is read into remoteTime.
    std::time_t ifModifiedSince = 0;
    bool conditional = false;
    // After download(): the server answered that the file did not change
    // (the destination then holds nothing of it).
    bool notModified = false;
    // After download() of a conditional request: the server's Last-Modified,
    // -1 when it sent none or when only the closed connection ended the body.
    std::time_t remoteTime = -1;
    // Bounds of this one file, 0 for none: its size in bytes, and the seconds
    // that all its attempts together may take. A file over either fails with
    // the download error at once, without a further attempt.
    std::int64_t maxBytes = 0;
    long deadlineSeconds = 0;
    // value: failed attempts; maximum: the retry count (0: no limit); text:
    // the countdown while waiting, the transfer's error text when giving up.
    ProgressValuePtr retryProgress;
    // value: bytes of the file received so far; maximum: its size (0: not known).
    ProgressValuePtr byteProgress;
};

std::unique_ptr<Downloader> createDownloader(const std::string& destination, const std::string& url);

// How long transfers wait. Process-wide; tests shorten them.
struct DownloadTimings {
    std::function<void(unsigned int)> sleep;   // one second of a retry wait at a time; sleepSeconds
    long connectSeconds = 120;
    long stallSeconds = 60;                    // nothing received this long: the attempt failed
};
DownloadTimings& downloadTimings();

// The bounds of a catalogue file (product list, build description, patch
// list, extension feed): far above any real one, so that only a hostile or
// broken server meets them. Process-wide; tests lower them.
struct CatalogueBounds {
    std::int64_t maxBytes = std::int64_t(64) << 20;
    long deadlineSeconds = 600;
};
CatalogueBounds& catalogueBounds();

// Byte numbers of libcurl as progress values: both scaled down by the same
// power of two until the expected number fits 32 bits, so that a file of
// 4 GiB or more keeps received <= expected. With no expected number (0) the
// received number is capped.
std::pair<std::uint32_t, std::uint32_t> scaledByteProgress(std::int64_t received, std::int64_t expected);
