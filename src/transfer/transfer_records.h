#pragma once

#include <mutex>
#include <string>

#include "transfer/downloader.h"

// The records of a run that the transfers keep (core/run_records.h).

// The proxy of the run's transfers (Downloader::settings()).
class DownloadSettings {
public:
    DownloadSettings() = default;
    DownloadSettings(const DownloadSettings& other);
    DownloadSettings& operator=(const DownloadSettings&) = delete;

    // A copy, taken under the lock: the web interface may change the proxy
    // while a download in another thread reads it.
    Downloader::Proxy proxy() const;
    void setProxy(const std::string& host, int port);
    void setProxyAuth(const std::string& user, const std::string& password);

    // Whether the run has set a proxy, and proxy credentials, so far.
    bool proxySet = false;
    bool authSet = false;

private:
    mutable std::mutex mutex;
    Downloader::Proxy value;
};
