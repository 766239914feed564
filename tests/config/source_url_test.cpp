/*
 * Pins how SourceUrl turns a raw text into a normalised address and what it logs on the way, and
 * how urlDirName and urlBaseName split a location. The fixture moves the whole process into a
 * fresh directory, because a text without a scheme counts as local or remote depending on what
 * exists in the current directory. Tables of rows drive the checks, so a new case is usually a new
 * row.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <boost/filesystem.hpp>

#include "config/source_url.h"
#include "support/log_capture.h"
#include "support/test_support.h"

namespace {

// Works in a fresh directory holding "repo/", "file.inf3", "https:/host/"
// for its lifetime.
class SourceUrlTest : public testing::Test {
protected:
    void SetUp() override {
        old = boost::filesystem::current_path();
        boost::filesystem::current_path(dir.path());
        mkdir("repo", 0755);
        wxtest::writeFile(dir / "file.inf3", "");
        boost::filesystem::create_directories("https:/host");
    }
    // Leaves dir before the members are destroyed, so that the process isn't still standing in it
    // when TempDir goes.
    void TearDown() override { boost::filesystem::current_path(old); }

    wxtest::TempDir dir;
    boost::filesystem::path old;
};

TEST_F(SourceUrlTest, Normalisation) {
    // Rows with relative input expect the directory as the system reports it, which may differ
    // from dir.path() when that leads through a symbolic link.
    const std::string here = boost::filesystem::current_path().string();
    const std::pair<std::string, std::string> rows[] = {
        {"", ""},
        {"http://", ""},
        {"ftp://", ""},
        {"ftp://mirror.example.com", "ftp://mirror.example.com/"},
        {"http://mirror.example.com/talvo/products.inf3", "http://mirror.example.com/talvo/products.inf3"},
        {"http://mirror.example.com/talvo", "http://mirror.example.com/talvo/"},
        {"http://mirror.example.com/talvo/", "http://mirror.example.com/talvo/"},
        {"http://products.inf3", "http://products.inf3/"},
        {"mirror.example.com/talvo", "http://mirror.example.com/talvo/"},
        {"https://secure.example.com/x", "https://secure.example.com/x/"},
        {"https://secure.example.com/x/products.inf3", "https://secure.example.com/x/products.inf3"},
        {"repo", here + "/repo/"},
        {"repo/", here + "/repo/"},
        {"file.inf3", here + "/file.inf3"},
        {"nothere", "http://nothere/"},
        {"file://" + dir.path() + "/repo", dir.path() + "/repo/"},
        {"file://" + dir.path() + "/repo/", dir.path() + "/repo/"},
        {"file:///missing/path", "/missing/path"},
        {"file://repo", here + "/repo/"},
        {"file://", ""},
        {dir.path() + "/repo", dir.path() + "/repo/"},
        {dir.path() + "/file.inf3", dir.path() + "/file.inf3"},
        {"/missing/path", "/missing/path"},
        {"C:\\talvo\\mirror", "C:\\talvo\\mirror"},
        // An address with a scheme is one, whatever lies in the current
        // directory: there another user may have made "https:/host/".
        {"https://host", "https://host/"},
        {"HTTP://host/x", "HTTP://host/x/"},
        // Without a scheme, an existing directory of that name is local.
        {"https:/host", here + "/https:/host/"},
    };
    for (const auto& row : rows) EXPECT_EQ(SourceUrl(row.first).url, row.second) << row.first;
}

TEST_F(SourceUrlTest, LogLines) {
    struct Row {
        std::string text;
        std::vector<std::string> lines;
    };
    // Each row lists every SourceUrl line in order, so an added or reordered log line fails here.
    // The empty text logs one line and no fixed url.
    const Row rows[] = {
        {"", {"SourceUrl: original source url is ~empty"}},
        {"http://h/x",
         {"SourceUrl: original source url is http://h/x",
          "DEBUG: SourceUrl: process as network source, 'http://' or 'ftp://' proto specified.",
          "SourceUrl: fixed url is http://h/x/"}},
        {"file:///m",
         {"SourceUrl: original source url is file:///m", "DEBUG: SourceUrl: process as local source, 'file://' proto specified.",
          "SourceUrl: fixed url is /m"}},
        {"/m",
         {"SourceUrl: original source url is /m", "DEBUG: SourceUrl: process as local, '/' at begin is unix path.",
          "SourceUrl: fixed url is /m"}},
        {"D:\\m",
         {"SourceUrl: original source url is D:\\m",
          "DEBUG: SourceUrl: process as local, <drive> letter and ':\\' at begin, seems windows path.",
          "SourceUrl: fixed url is D:\\m"}},
        {"nothere",
         {"SourceUrl: original source url is nothere", "DEBUG: SourceUrl: process as network with hope on success.",
          "SourceUrl: fixed url is http://nothere/"}},
    };
    for (const Row& row : rows) {
        // A new capture for each row, made before the SourceUrl, so that lines of the row before
        // don't count.
        wxtest::LogCapture log(3);
        SourceUrl url(row.text);
        std::vector<std::string> ours;
        // rfind with position 0 matches only at the start of a line; lines from other code are
        // left out of the comparison.
        for (const std::string& line : log.lines())
            if (line.rfind("SourceUrl: ", 0) == 0 || line.rfind("DEBUG: SourceUrl: ", 0) == 0) ours.push_back(line);
        EXPECT_EQ(ours, row.lines) << row.text;
    }

    wxtest::LogCapture log(3);
    // "repo" exists in the current directory, so the file system decides here, while "nothere"
    // above fell through to the network.
    SourceUrl("repo");
    EXPECT_TRUE(log.contains("DEBUG: SourceUrl: process as local because 'url' exist in filesystem."));
}

TEST(UrlParts, DirAndBaseName) {
    struct Row {
        const char* location;
        const char* dir;
        const char* base;
    };
    // The directory part keeps its closing slash, so both parts joined give the location back
    // whenever it holds a slash. Without one the directory is "/": "products.inf3" gives "/" and
    // "products.inf3", which joined is another path.
    const Row rows[] = {
        {"http://h/talvo/products.inf3", "http://h/talvo/", "products.inf3"},
        {"http://h/talvo/", "http://h/talvo/", ""},
        {"/srv/mirror/products.inf3", "/srv/mirror/", "products.inf3"},
        {"products.inf3", "/", "products.inf3"},
        {"", "/", ""},
        {"/", "/", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(urlDirName(row.location), row.dir) << row.location;
        EXPECT_EQ(urlBaseName(row.location), row.base) << row.location;
    }
}

} // namespace
