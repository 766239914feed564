#pragma once

#include <string>

#include "transfer/ext_catalog_feed.h"

namespace ExtCatalog {

// Fetches the feed with libcurl from `baseUrl` + "?platform=...&version=...&wx-compatible".
// The server's certificate and host name are checked: the feed decides what
// gets installed as root. Only http and https are spoken, and the feed is
// bounded like a catalogue file (catalogueBounds).
class CurlFeedDownloader : public IFeedDownloader {
public:
    // An empty base URL is an internal error.
    explicit CurlFeedDownloader(const std::string& baseUrl);
    ~CurlFeedDownloader() override;

    // The body as received, also for an HTTP error status. A transfer that
    // cannot store its data raises "err_no_space2"; any other failure
    // "err_ext_catalog_feed_dwnld" with the URL and libcurl's text (or the
    // bound it passed); a URL of another scheme fails that way too.
    std::string download(const std::string& platform, const std::string& version) override;

    std::string baseUrl;
};

} // namespace ExtCatalog
