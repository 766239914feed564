// The embedded images, style sheet and scripts, fetched with curl from the
// test server as a browser would, without a session.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include "support/loopback.h"
#include "support/sandbox.h"
#include "support/test_support.h"
#include "test_server.h"
#include "web/embedded_files.h"

namespace {

using wxtest::contains;

// Returns the digest as lower-case hex, so a mismatch between two files is reported as two
// 64-character strings and not as their bytes.
std::string sha256(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        // The high four bits go first: byte 0x2f is appended as '2' and then 'f'.
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 15];
    }
    return text;
}

// The reply's header lines by lower-case name, and its body.
struct ResourceReply {
    std::string status;
    std::map<std::string, std::string> headers;
    std::string body;

    // A header the reply lacks reads as an empty string, so an expectation on it fails with a
    // plain comparison. Names must be given in lower case, as fetch() stores them.
    std::string header(const std::string& name) const {
        const auto found = headers.find(name);
        return found != headers.end() ? found->second : std::string();
    }
};

// Has curl write the headers to a file in a directory of this call's own and the body to bodyFile,
// then parses both. When curl fails, the reply comes back with every field empty, so the caller's
// check of the status line fails.
ResourceReply fetch(const webtest::Server& server, const std::string& path, const std::string& bodyFile) {
    wxtest::TempDir dir;
    const wxtest::RunResult r =
        webtest::curl({"-D", dir / "head", "-o", bodyFile, webtest::url(server, path)});
    ResourceReply reply;
    if (r.status != 0) return reply;
    const std::string head = wxtest::readFile(dir / "head");
    std::size_t at = head.find("\r\n");
    reply.status = head.substr(0, at);
    // Here "at" is the line break that ends the previous line. With "HTTP/1.1 200 OK\r\nA:
    // b\r\n\r\n" it starts at 15, the line "A: b" runs from 17 to 21, the empty line at 23 has no
    // colon and is skipped, and 25 is the size, which ends the loop.
    while (at != std::string::npos && at + 2 < head.size()) {
        const std::size_t end = head.find("\r\n", at + 2);
        // Without a further line break "end" is npos; the count is then larger than what remains,
        // substr stops at the end of the text, and the loop ends after this line.
        const std::string line = head.substr(at + 2, end - at - 2);
        const std::size_t colon = line.find(": ");
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            // The cast to unsigned char is needed because std::tolower is undefined for negative
            // values other than EOF.
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // A header sent twice keeps its last value.
            reply.headers[name] = line.substr(colon + 2);
        }
        at = end;
    }
    reply.body = wxtest::readFile(bodyFile);
    return reply;
}

// googletest builds a new fixture for each test, so each one gets its own server and directory.
class StaticResources : public testing::Test {
protected:
    // Must stay declared before the server, which is initialised from it; members are initialised
    // in order of declaration.
    const int port = wxtest::freePort();
    webtest::Server server{{"-ports", std::to_string(port)}, port};
    wxtest::TempDir dir;
};

TEST_F(StaticResources, EveryResourceIsServedWithItsTypeAndLength) {
    struct Row {
        std::string uri;
        std::string type;
    };
    std::vector<Row> rows;
    for (const char* name : {"collapse", "dropdown-arrow-active", "dropdown-arrow", "expand", "indicator"})
        rows.push_back({"/images/" + std::string(name) + ".gif", "image/gif"});
    for (const char* name : {"begin-empty", "begin-filled", "empty", "fill", "end-empty", "end-filled"})
        rows.push_back({"/images/gauge/" + std::string(name) + ".gif", "image/gif"});
    for (const char* name :
         {"arr_collapse", "arr_expand", "att_small", "company_logo", "error", "header_add_remove_components_bg",
          "header_install_upgrade_product_bg", "header_login_bg", "header_main_bg", "header_repair_products_bg",
          "header_uninstall_patch_bg", "header_uninstall_product_bg", "header_update_components_bg",
          "icon_add_remove_components_bg", "icon_add_remove_components_disabled_bg", "icon_arrow",
          "icon_arrow_disabled_bg", "icon_default_bg", "icon_default_product", "icon_default_product_disabled",
          "icon_install_upgrade_product_bg", "icon_installed_bg", "icon_not_installed_bg",
          "icon_partly_installed_bg", "icon_tlcp", "icon_tlpv", "icon_repair_product_bg", "icon_uninstall_patch_bg",
          "icon_uninstall_product_bg", "icon_update_components_bg", "icon_updates_available_bg", "installed",
          "mixed", "not-installed", "ok"})
        rows.push_back({"/images/" + std::string(name) + ".png", "image/png"});
    rows.push_back({"/css/style.css", "text/css"});
    rows.push_back({"/js/gui.js", "text/javascript"});
    rows.push_back({"/js/prototype.js", "text/javascript"});
    // The icon every browser asks for by itself is the product's.
    rows.push_back({"/favicon.ico", "image/png"});

    for (const Row& row : rows) {
        const ResourceReply reply = fetch(server, row.uri, dir / "body");
        EXPECT_EQ("HTTP/1.1 200 OK", reply.status) << row.uri;
        EXPECT_EQ(row.type, reply.header("content-type")) << row.uri;
        EXPECT_EQ(std::to_string(reply.body.size()), reply.header("content-length")) << row.uri;
        EXPECT_EQ("nosniff", reply.header("x-content-type-options")) << row.uri;
        const std::string resources = std::string(WX_TEST_SOURCE_ROOT) + "/src/web/resources";
        // The expected bytes come from three places: the script library from the system's
        // installed copy, the favicon from a product image, and the rest from the source tree
        // under the same path as the URI.
        const std::string source = row.uri == "/js/prototype.js"
                                       ? wxtest::machinePath("/usr/share/javascript/prototype/prototype.js")
                                   : row.uri == "/favicon.ico" ? resources + "/images/icon_tlcp.png"
                                                               : resources + row.uri;
        EXPECT_EQ(sha256(wxtest::readFile(source)), sha256(reply.body)) << row.uri;
        // For the style sheet and scripts the magic is empty, and find("") gives 0, so this check
        // only tells something about images.
        const std::string magic = row.type == "image/gif" ? "GIF89a" : row.type == "image/png" ? "\x89PNG\r\n\x1a\n" : "";
        EXPECT_EQ(0u, reply.body.find(magic)) << row.uri;
    }
    // Nothing embedded goes unserved but the page templates.
    int served = 0;
    // Searching backwards from position 0 can match only at the start of the name, so this is a
    // prefix test.
    for (int i = 0; i < kEmbeddedFileCount; ++i)
        if (std::string(kEmbeddedFiles[i].name).rfind("templates/", 0) != 0) ++served;
    // One less than the rows, because the favicon is served from the bytes of icon_tlcp.png, which
    // has its own row. Embedding another file outside templates/ without adding a row breaks this
    // count.
    EXPECT_EQ(static_cast<int>(rows.size()) - 1, served);
}

TEST_F(StaticResources, TheScriptLibraryIsDebiansAndQueriesDoNotMatter) {
    // The query must play no part in finding the file: the body still has to equal the installed
    // library.
    const ResourceReply library = fetch(server, "/js/prototype.js?3.18.12", dir / "library");
    EXPECT_EQ(sha256(wxtest::readFile(wxtest::machinePath("/usr/share/javascript/prototype/prototype.js"))),
              sha256(library.body));
    // The quote is left open after 1.7, so later releases such as 1.7.3 match too.
    EXPECT_TRUE(contains(library.body, "Version: '1.7")) << library.body.substr(0, 400);

    const ResourceReply style = fetch(server, "/css/style.css?x=1&y", dir / "style");
    EXPECT_EQ("text/css", style.header("content-type"));
    EXPECT_TRUE(contains(style.body, ".msg-warning"));

    const ResourceReply script = fetch(server, "/js/gui.js", dir / "gui");
    EXPECT_TRUE(contains(script.body, "function doOnOff(ctl, slave)"));
    EXPECT_TRUE(contains(script.body, "function doRevOnOff(ctl, slave)"));
}

} // namespace
