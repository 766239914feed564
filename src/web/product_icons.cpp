/*
 * Answers the pages' requests for product icons. The product id is taken from the query, the
 * caller's access check is consulted, the installer is asked for the image as base64 text, and the
 * decoded bytes are sent as a PNG. Failure at one of these steps, or an image too big for the
 * reply buffer, leads to the built-in default icon.
 */
#include "web/product_icons.h"

#include <cstring>
#include <sstream>

#include <tinyxml.h>

#include "core/tinybind.h"
#include "web/backend_request.h"
#include "web/embedded_files.h"
#include "web/reply.h"
#include "web/server/shttpd.h"
#include "web/session_store.h"

namespace {

// Room the reply's status line and headers take before the image.
const int kHeaderRoom = 256;

// Gives the six-bit value, 0 to 63, of one character, or -1 outside the alphabet. The subtractions
// rely on letters and digits being contiguous, as they are in ASCII.
int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

std::string queryProductId(callback_arg* arg) {
    const char* query = shttpd_get_env(arg, "QUERY_STRING");
    if (query == nullptr) return std::string();
    char id[1024] = "";
    // A missing variable (negative) and an empty one (zero) are treated alike: both mean that no
    // product was named.
    if (shttpd_get_var("prod_id", query, static_cast<int>(std::strlen(query)), id, sizeof id) <= 0)
        return std::string();
    return id;
}

// The decoded icon of the installer's answer; false when there is none.
bool fetchIcon(callback_arg* arg, Backend& backend, const std::string& productId, bool enabled,
               std::vector<unsigned char>& bytes) {
    const BackendAnswer answer = askBackend(arg, backend, productIconRequest(productId, enabled));
    // `answer.first` is checked for null before the text is read from it, and a status other than
    // "ok" counts as no icon.
    if (answer.failed || answer.first == nullptr || answer.status != "ok") return false;
    try {
        // getText may throw tinybind::err when the element does not hold plain text. It runs
        // before decoding, so `bytes` is still untouched when the catch below returns false.
        const std::string text = tinybind::getText(tinybind::Element(answer.first), false);
        decodeBase64(text.data(), text.data() + text.size(), bytes);
        return true;
    } catch (const tinybind::err&) {
        return false;
    }
}

} // namespace

bool iconRequestIsLoggedIn(callback_arg* arg) {
    // checkSession needs somewhere to put the session; only its verdict matters here, and each one
    // but SESSION_GRANTED is a refusal.
    Session* session = nullptr;
    return SessionTable::instance().checkSession(shttpd_get_header(arg, "Cookie"), session) == SESSION_GRANTED;
}

std::string productIconRequest(const std::string& productId, bool enabled) {
    // Going through TinyXML escapes the id, which comes straight from the query: `a"b` cannot end
    // the attribute early. The document owns the linked elements and frees them.
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "yes"));
    auto* request = new TiXmlElement("request");
    document.LinkEndChild(request);
    auto* command = new TiXmlElement("command");
    command->SetAttribute("value", "get_product_icon");
    command->SetAttribute("prod_id", productId);
    command->SetAttribute("enabled", enabled ? "true" : "false");
    request->LinkEndChild(command);
    std::ostringstream text;
    text << document;
    return text.str();
}

void decodeBase64(const char* begin, const char* end, std::vector<unsigned char>& out) {
    int group[4];
    int count = 0;
    for (const char* c = begin; c != end && *c != '='; ++c) {
        const int value = base64Value(*c);
        if (value < 0) continue;
        // Characters are gathered in fours, 24 bits that make three bytes. "TWFu" gives 19, 22, 5,
        // 46 and so the bytes 77, 97, 110; the casts drop the bits above the low eight.
        group[count++] = value;
        if (count < 4) continue;
        out.push_back(static_cast<unsigned char>((group[0] << 2) | (group[1] >> 4)));
        out.push_back(static_cast<unsigned char>((group[1] << 4) | (group[2] >> 2)));
        out.push_back(static_cast<unsigned char>((group[2] << 6) | group[3]));
        count = 0;
    }
    // Two characters left over hold one byte and three hold two: "TQ==" gives 77, "TWE=" gives 77
    // and 97. A single one has just six bits, too few for a byte, and is dropped.
    if (count >= 2) out.push_back(static_cast<unsigned char>((group[0] << 2) | (group[1] >> 4)));
    if (count == 3) out.push_back(static_cast<unsigned char>((group[1] << 4) | (group[2] >> 2)));
}

void sendDefaultProductIcon(callback_arg* arg, bool enabled) {
    const EmbeddedFile* icon =
        findEmbeddedFile(enabled ? "images/icon_default_product.png" : "images/icon_default_product_disabled.png");
    if (icon == nullptr) {
        sendInternalErrorPage(arg, "default product icon");
        return;
    }
    sendPng(arg, reinterpret_cast<const char*>(icon->bytes), icon->size);
}

void sendProductIcon(callback_arg* arg, Backend& backend, bool enabled, IconAccess mayAsk) {
    const std::string productId = queryProductId(arg);
    // The conditions below run from left to right, and the order matters: the installer is asked
    // only after the id and the access check pass. With an out_len of 16384, images up to 16128
    // bytes fit. The sizes are compared as signed numbers, so a buffer smaller than the header
    // room refuses the image instead of wrapping to a huge limit.
    std::vector<unsigned char> bytes;
    // An image too large for the reply would go out as headers without
    // their body; the default icon is sent instead.
    if (!productId.empty() && mayAsk(arg) && fetchIcon(arg, backend, productId, enabled, bytes) &&
        static_cast<long>(bytes.size()) <= static_cast<long>(arg->out_len) - kHeaderRoom) {
        sendPng(arg, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
        return;
    }
    // A redirect already written by the exchange stays the only reply.
    sendDefaultProductIcon(arg, enabled);
}
