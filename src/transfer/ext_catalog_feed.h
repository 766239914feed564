#pragma once

#include <map>
#include <memory>
#include <string>

// One entry of the extension catalogue feed; the feed table keys it by the
// extension's code.
struct ExtCatalogItem {
    std::string name;
    std::string version;
    std::string release;
    std::string download_url;
};

namespace ExtCatalog {

// The feed table: code -> item, codes unique.
typedef std::map<std::string, ExtCatalogItem> FeedTable;

// Fetches the feed document; the build description reader sees only this,
// so that it does not depend on the transfer.
class IFeedDownloader {
public:
    virtual ~IFeedDownloader();
    // The feed document for the platform and product version, as text.
    virtual std::string download(const std::string& platform, const std::string& version) = 0;
};

// A downloader that fetches the feed over HTTP(S) from `baseUrl` (without query).
std::shared_ptr<IFeedDownloader> createFeedDownloader(const std::string& baseUrl);

// Downloads the feed and reads its JSON into the table. Download errors pass
// unchanged; a document that is not JSON raises "err_ext_catalog_feed_parse";
// an item that lacks a member is logged and skipped; a later item with the
// same code replaces an earlier one.
FeedTable loadFeed(const std::shared_ptr<IFeedDownloader>& downloader, const std::string& platform,
                   const std::string& version);

} // namespace ExtCatalog
