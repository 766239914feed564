// The product icons: base64 decoding, the icon of the installer's answer or
// the default one, and the icons behind the web server's session check.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backend_listener.h"
#include "in_process_server.h"
#include "page_request.h"
#include "support/installer_runs.h"
#include "support/test_support.h"
#include "web/embedded_files.h"
#include "web/product_icons.h"

namespace {

using webtest::BackendListener;
using webtest::PageRequest;
using wxtest::contains;

using wxtest::kDeclaration;

// Wraps the decoder, which takes a range of characters and fills a vector, so that tables can
// compare strings. Building the result from iterators keeps zero bytes.
std::string decode(const std::string& text) {
    std::vector<unsigned char> bytes;
    decodeBase64(text.data(), text.data() + text.size(), bytes);
    return std::string(bytes.begin(), bytes.end());
}

// Gives an empty string if the file is not embedded, so a test that relies on it must first check
// that the icon is not empty.
std::string defaultIcon(bool enabled) {
    const EmbeddedFile* file =
        findEmbeddedFile(enabled ? "images/icon_default_product.png" : "images/icon_default_product_disabled.png");
    return file == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(file->bytes), file->size);
}

// The exact reply for an icon, header by header. The tests compare whole replies, so even the
// spelling "Content-length" and the order of the headers count.
std::string pngReply(const std::string& bytes) {
    return "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-length: " + std::to_string(bytes.size()) +
           "\r\nX-Content-Type-Options: nosniff\r\n\r\n" + bytes;
}

// 300 bytes of every value, as base64 in lines of 76 characters.
std::string sampleBytes() {
    std::string bytes;
    // As 7 and 256 have no common factor, the first 256 steps produce each byte value once, and
    // the last 44 repeat the beginning. The 300 bytes make 100 full groups, hence 400 characters
    // without padding.
    for (int i = 0; i < 300; ++i) bytes += static_cast<char>(i * 7 % 256);
    return bytes;
}
// An encoder of the test's own, so that the round trip does not rest on the code being tested.
// Each line ends in a line break, the last one included.
std::string base64Lines(const std::string& bytes) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // The cast comes first because a plain char may be signed: a byte above 127 would
        // otherwise spread its sign over the upper bits.
        unsigned value = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) value |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) value |= static_cast<unsigned char>(bytes[i + 2]);
        // Character k of a group needs byte i + k - 1 to exist, and the first two are always
        // written. For "Ma" the third has byte 1 and the fourth lacks byte 2, giving "TWE=".
        for (int k = 0; k < 4; ++k)
            text += k < 2 || i + static_cast<std::size_t>(k) - 1 < bytes.size() ? alphabet[(value >> (18 - 6 * k)) & 63]
                                                                               : '=';
    }
    std::string lines;
    // 400 characters become five lines of 76 and one of 20.
    for (std::size_t i = 0; i < text.size(); i += 76) lines += text.substr(i, 76) + "\r\n";
    return lines;
}

TEST(ProductIcons, Base64) {
    struct Row {
        std::string text;
        std::string bytes;
    };
    // Leftover bits are dropped: "TQ" holds 12 bits, of which the first 8 are "M". The last two
    // rows cover the two signs of the alphabet: four times 63 is 24 set bits, and four times 62
    // gives fb ef be.
    const std::vector<Row> rows = {
        {"TWFu", "Man"},
        {"TWE=", "Ma"},
        {"TWE", "Ma"},           // a last group of three, unpadded
        {"TQ==", "M"},
        {"TQ", "M"},             // a last group of two
        {"TWFuT", "Man"},        // a single trailing character is dropped
        {"TW\nF\r\nu", "Man"},   // line breaks do not count
        {"T W*F-u", "Man"},      // nor does anything else outside the alphabet
        {"TQ==TWFu", "M"},       // the first "=" ends the text
        {"", ""},
        {"////", "\xff\xff\xff"},
        {"++++", "\xfb\xef\xbe"},
    };
    for (const Row& row : rows) EXPECT_EQ(row.bytes, decode(row.text)) << row.text;
    const std::string bytes = sampleBytes();
    const std::string lines = base64Lines(bytes);
    // Makes sure the sample really is broken into lines; otherwise the round trip would pass
    // without testing them.
    ASSERT_TRUE(contains(lines, "\r\n")) << lines;
    EXPECT_EQ(bytes, decode(lines));
}

// What one icon request leaves behind: the reply's bytes, the requests the installer received and
// whether the reply was finished.
struct Icon {
    std::string reply;
    std::vector<std::string> requests;
    bool finished = false;
};

bool mayAsk(callback_arg*) { return true; }
bool mayNotAsk(callback_arg*) { return false; }

// Sends one icon request against a listener. The path is the same for both kinds of icon; the
// enabled argument decides which is wanted. The page id "examine" is where the redirect of the
// bad_page row leads.
Icon fetch(bool enabled, const std::string& query, const std::string& iconAnswer, IconAccess access = mayAsk) {
    BackendListener backend({{"get_product_icon", iconAnswer},
                             {"get_current_page", kDeclaration + "<wendrix status=\"ok\"><page id=\"examine\" /></wendrix>"}});
    PageRequest request("/get_enabled_product_icon", query);
    sendProductIcon(request.arg(), request.backend, enabled, access);
    EXPECT_TRUE(request.reply.guardIntact());
    return {request.text(), backend.requests(), request.reply.finished()};
}

// The data goes in unescaped, which lets a row place child elements inside it.
std::string iconAnswer(const std::string& data, const std::string& status = "ok") {
    return kDeclaration + "<wendrix status=\"" + status + "\"><data>" + data + "</data></wendrix>";
}

TEST(ProductIcons, TheInstallersIconOrTheDefaultOne) {
    const std::string bytes = sampleBytes();
    // Were a default icon missing, the expected replies would be built from empty strings. The
    // next check makes sure that the two differ, so a row can tell which was sent.
    ASSERT_FALSE(defaultIcon(true).empty());
    ASSERT_NE(defaultIcon(true), defaultIcon(false));
    struct Row {
        std::string name;
        bool enabled;
        std::string query;
        std::string answer;
        IconAccess access;
        std::string expected;   // the reply's bytes
        bool asks;              // whether the installer is asked
    };
    const IconAccess grant = mayAsk;
    // The installer's icon is used only from an answer with status "ok" whose data is plain text
    // and fits the reply; 1500000 characters would decode to 1125000 bytes. Otherwise the default
    // icon of the same kind is sent. Without an id or a session the installer is not asked at all.
    // After bad_page the redirect must stand alone, as an icon behind it would be a second reply.
    const std::vector<Row> rows = {
        {"the installer's icon", true, "prod_id=talvo", iconAnswer(base64Lines(bytes)), grant, pngReply(bytes), true},
        {"the greyed icon", false, "prod_id=talvo", iconAnswer("TWFu"), grant, pngReply("Man"), true},
        {"no query", true, "", iconAnswer("TWFu"), grant, pngReply(defaultIcon(true)), false},
        {"an empty id", false, "prod_id=", iconAnswer("TWFu"), grant, pngReply(defaultIcon(false)), false},
        {"no session", true, "prod_id=talvo", iconAnswer("TWFu"), mayNotAsk, pngReply(defaultIcon(true)), false},
        {"an id the installer does not know", false, "prod_id=..%2F..%2Fetc",
         kDeclaration + "<wendrix status=\"error\" error_message=\"Unknown product\" />", grant,
         pngReply(defaultIcon(false)), true},
        {"a warning", true, "prod_id=talvo", iconAnswer("TWFu", "warning"), grant, pngReply(defaultIcon(true)), true},
        {"an answer without data", true, "prod_id=talvo", kDeclaration + "<wendrix status=\"ok\" />", grant,
         pngReply(defaultIcon(true)), true},
        {"data that is not text", true, "prod_id=talvo", iconAnswer("<a>TWFu</a>"), grant,
         pngReply(defaultIcon(true)), true},
        {"a broken answer", true, "prod_id=talvo", "<wendrix", grant, pngReply(defaultIcon(true)), true},
        {"an icon larger than the reply", true, "prod_id=talvo", iconAnswer(std::string(1500000, 'A')), grant,
         pngReply(defaultIcon(true)), true},
        {"the page moved on: the redirect is the only reply", true, "prod_id=talvo",
         kDeclaration + "<wendrix status=\"bad_page\" />", grant,
         "HTTP/1.1 303 See Other\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n"
         "X-Frame-Options: DENY\r\nLocation: /examine.html\r\n\r\n",
         true},
    };
    for (const Row& row : rows) {
        const Icon icon = fetch(row.enabled, row.query, row.answer, row.access);
        EXPECT_EQ(row.expected, icon.reply) << row.name;
        EXPECT_TRUE(icon.finished) << row.name;
        std::vector<std::string> asked;
        // The installer may also be asked for its current page, as in the redirect row, so only
        // icon requests are counted.
        for (const std::string& sent : icon.requests)
            if (webtest::commandOf(sent) == "get_product_icon") asked.push_back(sent);
        EXPECT_EQ(row.asks ? 1u : 0u, asked.size()) << row.name;
    }
}

TEST(ProductIcons, TheRequestCarriesTheIdAsAnAttributeValue) {
    EXPECT_EQ(kDeclaration + "<request><command value=\"get_product_icon\" prod_id=\"talvo\" enabled=\"true\" /></request>",
              productIconRequest("talvo", true));
    // A value that contains a double quote is written between apostrophes with its special
    // characters escaped, so the id stays one attribute value and cannot add attributes of its
    // own.
    EXPECT_EQ(kDeclaration + "<request><command value=\"get_product_icon\" prod_id='a&quot; x=&quot;&lt;&amp;' "
                             "enabled=\"false\" /></request>",
              productIconRequest("a\" x=\"<&", false));
    // An overlong id arrives cut at 1023 bytes.
    const Icon icon = fetch(true, "prod_id=" + std::string(3000, 'p'), iconAnswer("TWFu"));
    ASSERT_EQ(1u, icon.requests.size());
    // The closing quote right after the 1023 letters shows that the value ends there.
    EXPECT_TRUE(contains(icon.requests[0], "prod_id=\"" + std::string(1023, 'p') + "\" ")) << icon.requests[0].size();
}

// Through the web server: an icon needs no login, but only a logged-in
// session makes the installer look one up.
TEST(ProductIcons, ThroughTheWebServer) {
    const char secret[] = "zxcvbnmasdfghjklqwer";
    // The environment is set before the server is created, and the login below uses the same
    // value.
    setenv("WEB_SECRET", secret, 1);
    BackendListener backend({{"get_product_icon", iconAnswer("TWFu")},
                             {"get_current_page", kDeclaration + "<wendrix status=\"ok\"><page id=\"examine\" /></wendrix>"},
                             {"*", kDeclaration + "<wendrix status=\"ok\" />"}});
    webtest::InProcessServer server;
    // Each call opens a new connection and has the server close it. With an empty cookie the
    // header is left out, not sent empty.
    const auto get = [&server](const std::string& path, const std::string& cookie) {
        return wxtest::tcpExchange(server.port, "GET " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" +
                                                    (cookie.empty() ? "" : "Cookie: sessionID=" + cookie + "\r\n") +
                                                    "\r\n");
    };
    // Counts anew at each call, so it can be used before and after the login.
    const auto asked = [&backend] {
        int n = 0;
        for (const std::string& sent : backend.requests()) n += webtest::commandOf(sent) == "get_product_icon";
        return n;
    };
    EXPECT_EQ(pngReply(defaultIcon(true)), get("/get_enabled_product_icon?prod_id=talvo", ""));
    // This cookie has the length of a session id but belongs to no session, and is treated like
    // having none.
    EXPECT_EQ(pngReply(defaultIcon(false)), get("/get_disabled_product_icon?prod_id=talvo", "AAAAAAAAAAAAAAAAAAAAAAAA"));
    // Both requests were answered with default icons without troubling the installer.
    EXPECT_EQ(0, asked());

    const std::string in = get("/?secret=" + std::string(secret), "");
    const std::size_t at = in.find("Set-Cookie: sessionID=");
    ASSERT_NE(std::string::npos, at) << in;
    // "Set-Cookie: sessionID=" is 22 characters long, and the session id after it takes the next
    // 24.
    const std::string cookie = in.substr(at + 22, 24);
    EXPECT_EQ(pngReply("Man"), get("/get_disabled_product_icon?prod_id=talvo", cookie));
    // The one request with a valid session is the only one that reached the installer.
    EXPECT_EQ(1, asked());
}

} // namespace
