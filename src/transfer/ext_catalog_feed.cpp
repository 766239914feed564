#include "transfer/ext_catalog_feed.h"

#include <sstream>

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include "core/control_characters.h"
#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"
#include "messages/messages.h"

namespace ExtCatalog {

namespace pt = boost::property_tree;

IFeedDownloader::~IFeedDownloader() = default;

namespace {

pt::ptree parseDocument(const std::string& text) {
    pt::ptree document;
    std::istringstream in(text);
    try {
        pt::read_json(in, document);
    } catch (const pt::json_parser_error& e) {
        throw error(4, 1, 1, 2) << messageFormat("err_ext_catalog_feed_parse") % e.what();
    }
    return document;
}

// The feed's texts end up in lists, messages and the log: one holding a
// control character (a line feed would start a line of its own there) makes
// the item unreadable.
void requirePlainText(const std::string& member, const std::string& value) {
    if (hasControlCharacter(value)) throw pt::ptree_error("control character in member '" + member + "'");
}

} // namespace

FeedTable loadFeed(const std::shared_ptr<IFeedDownloader>& downloader, const std::string& platform,
                   const std::string& version) {
    LogRecord(0, LOG_LINE) << Messages::get("download_ext_catalog_feed");
    const pt::ptree document = parseDocument(downloader->download(platform, version));

    FeedTable table;
    // The root's children in document order: the elements of a top-level
    // array or the members of a top-level object, whose names are ignored.
    for (const auto& child : document) {
        const pt::ptree& entry = child.second;
        ExtCatalogItem item;
        std::string code;
        try {
            // This order decides which missing member the log line names.
            item.download_url = entry.get<std::string>("download_url");
            item.release = entry.get<std::string>("release");
            item.version = entry.get<std::string>("version");
            item.name = entry.get<std::string>("name");
            code = entry.get<std::string>("code");
            requirePlainText("download_url", item.download_url);
            requirePlainText("release", item.release);
            requirePlainText("version", item.version);
            requirePlainText("name", item.name);
            requirePlainText("code", code);
        } catch (const pt::ptree_error& e) {
            LogRecord(2, LOG_LINE) << messageFormat("err_ext_catalog_feed_parse_item") % e.what();
            continue;
        }
        table[code] = item;
    }
    return table;
}

} // namespace ExtCatalog
