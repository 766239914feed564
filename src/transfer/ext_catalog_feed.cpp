#include "transfer/ext_catalog_feed.h"

#include <algorithm>
#include <vector>

#include <boost/property_tree/ptree.hpp>
#include <nlohmann/json.hpp>

#include "core/control_characters.h"
#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/terminal_text.h"
#include "messages/messages.h"

namespace ExtCatalog {

namespace pt = boost::property_tree;

IFeedDownloader::~IFeedDownloader() = default;

namespace {

// Deeper nesting of arrays and objects is refused, as the XML readers refuse
// deeper elements: no feed needs more than three levels.
constexpr size_t kMaxNestingDepth = 512;

// Builds the property tree of a feed from the events of an iterative JSON
// parse, as the property tree's own JSON reader would build it (array
// elements under empty names, object members under their names with
// repeated names kept, every scalar as text: strings decoded, numbers as
// written, true, false and null by name). The parse keeps no stack of its
// own calls, and the tree it builds is bounded in depth: a feed of nested
// brackets reaches neither the end of the stack nor, when the tree is
// freed, its recursion.
class TreeBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit TreeBuilder(const std::string& feed) : text(feed) {}

    bool null() override { return scalar("null"); }
    bool boolean(bool value) override { return scalar(value ? "true" : "false"); }
    bool number_integer(number_integer_t value) override { return scalar(std::to_string(value)); }
    bool number_unsigned(number_unsigned_t value) override { return scalar(std::to_string(value)); }
    bool number_float(number_float_t, const string_t& written) override { return scalar(written); }
    bool string(string_t& value) override { return scalar(std::move(value)); }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return open(false); }
    bool key(string_t& name) override {
        pendingKey = std::move(name);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(true); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::json::exception& e) override {
        failure = placed(position, reasonOf(e.what()));
        return false;
    }

    pt::ptree document;
    // The reader's message when the parse stopped, with its line.
    std::string failure;

private:
    // A node for the next value: the document itself at the top, else a new
    // child of the innermost open array or object.
    pt::ptree& next() {
        if (openTrees.empty()) return document;
        pt::ptree& parent = *openTrees.back();
        return parent.push_back(std::make_pair(inArray.back() ? std::string() : pendingKey, pt::ptree()))->second;
    }

    bool scalar(std::string value) {
        next().data() = std::move(value);
        return true;
    }

    bool open(bool array) {
        if (openTrees.size() == kMaxNestingDepth) {
            failure = placed(consumed(), "nested deeper than " + std::to_string(kMaxNestingDepth) + " levels");
            return false;
        }
        pt::ptree& tree = next();
        openTrees.push_back(&tree);
        inArray.push_back(array);
        return true;
    }

    bool close() {
        openTrees.pop_back();
        inArray.pop_back();
        return true;
    }

    // How far the parse has read: the parser tells only its errors' places,
    // so the place of a refusal is found from the brackets opened so far.
    size_t consumed() const {
        size_t depth = 0;
        for (size_t at = 0; at < text.size(); ++at) {
            const char c = text[at];
            if (c == '"') {
                for (++at; at < text.size() && text[at] != '"'; ++at)
                    if (text[at] == '\\') ++at;
            } else if (c == '[' || c == '{') {
                if (++depth > kMaxNestingDepth) return at + 1;
            } else if (c == ']' || c == '}') {
                --depth;
            }
        }
        return text.size();
    }

    // The message as the property tree's reader put it: the line, counted
    // from 1, of the character that stopped the parse.
    std::string placed(size_t position, const std::string& reason) const {
        const size_t end = std::min(position == 0 ? 0 : position - 1, text.size());
        const long line = std::count(text.begin(), text.begin() + static_cast<long>(end), '\n') + 1;
        return "<unspecified file>(" + std::to_string(line) + "): " + reason;
    }

    // The parser's own words, without its exception's name ("[json.exception.
    // parse_error.101] ") and its place ("parse error at line 1, column 2: ").
    static std::string reasonOf(std::string what) {
        if (what.compare(0, 16, "[json.exception.") == 0) {
            const size_t name = what.find("] ");
            if (name != std::string::npos) what.erase(0, name + 2);
        }
        if (what.compare(0, 11, "parse error") == 0) {
            const size_t place = what.find(": ");
            if (place != std::string::npos) what.erase(0, place + 2);
        }
        return withShortToken(what);
    }

    // What the parser read of the last token may be the rest of the feed
    // (a string never closed): its start is enough to find it by, and a
    // message of the whole would fill the console.
    static std::string withShortToken(std::string what) {
        static const std::string lastRead = "; last read: '";
        constexpr size_t kKept = 60;
        const size_t token = what.find(lastRead);
        if (token == std::string::npos || what.size() <= token + lastRead.size() + kKept + 1) return what;
        // Not within a character of several bytes, nor before the token.
        const size_t cut = std::max(characterStart(what, token + lastRead.size() + kKept), token + lastRead.size());
        return what.substr(0, cut) + "...'";
    }

    const std::string& text;
    std::vector<pt::ptree*> openTrees;
    std::vector<bool> inArray;
    std::string pendingKey;
};

pt::ptree parseDocument(const std::string& text) {
    TreeBuilder builder(text);
    if (!nlohmann::json::sax_parse(text, &builder))
        throw error(4, 1, 1, 2) << messageFormat("err_ext_catalog_feed_parse") % builder.failure;
    return std::move(builder.document);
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
