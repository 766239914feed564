/*
 * Feeds gzip streams, built in memory with zlib, to GzipFile and checks what comes out. The tests
 * write such bytes into the fixture's directory and read them back in chunks through readAll, or
 * hand them to copyTo. Errors are caught as text and compared with the path in them, so a change
 * of wording in the reader shows up here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <zlib.h>

#include "core/gzip_file.h"
#include "support/error_text.h"
#include "support/test_support.h"

namespace {

// One gzip member holding the text, as gzip writes it.
std::string gzipped(const std::string& text) {
    z_stream stream{};
    // Window bits of 15 with 16 added make zlib write the gzip header and trailer instead of its
    // own.
    EXPECT_EQ(Z_OK, deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY));
    // The bound is asked after deflateInit2 because it depends on the stream's settings. A buffer
    // this large lets the single Z_FINISH call below reach Z_STREAM_END.
    std::string out(deflateBound(&stream, text.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(Z_STREAM_END, deflate(&stream, Z_FINISH));
    // The bound may exceed what was written; zero bytes left behind the member would be read as
    // garbage after it.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Everything the file gives, read through a small buffer.
std::string readAll(GzipFile& in, size_t chunk = 7) {
    std::string text;
    std::vector<char> buffer(chunk);
    // A read of 0 bytes ends the loop, while an error passes through to the caller and the text is
    // lost. With 7 bytes a chunk, the 13 bytes of "first\nsecond\n" need at least two reads.
    for (size_t n; (n = in.read(buffer.data(), buffer.size())) != 0;) text.append(buffer.data(), n);
    return text;
}

class GzipFileTest : public testing::Test {
protected:
    std::string file(const std::string& name, const std::string& bytes) {
        const std::string path = dir / name;
        wxtest::writeFile(path, bytes);
        return path;
    }
    wxtest::TempDir dir;
};

TEST_F(GzipFileTest, ReadsWhatGzipWrote) {
    const std::string text = "N:a\nV:1\nX:\n" + std::string(100000, 'x') + "\nend\n";
    struct Case {
        const char* name;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"one member", gzipped(text), text},
        {"two members, as cat joins two files", gzipped("first\n") + gzipped("second\n"), "first\nsecond\n"},
        {"an empty member", gzipped(""), ""},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        GzipFile in(file("f.gz", c.bytes));
        EXPECT_EQ(readAll(in), c.expected);
        // The count runs over all members of a file: 13 for the two joined ones.
        EXPECT_EQ(in.decompressedBytes(), c.expected.size());
        EXPECT_FALSE(in.failed());
    }
}

// A file that is not gzip, is damaged or cut short is an error naming it,
// raised once the good bytes before the fault are given out.
TEST_F(GzipFileTest, BrokenFilesAreErrorsNamingThem) {
    const std::string good = gzipped(std::string(5000, 'a') + "\n");
    std::string damaged = good;
    damaged[damaged.size() / 2] ^= 0x55;
    // Cutting 8 bytes takes off just the gzip trailer (checksum and length), so that case has its
    // compressed data whole. An empty reason means that only the start of the message is compared.
    struct Case {
        const char* name;
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"plain text", "N:a\nV:1\nX:\n", "incorrect header check"},
        {"cut short", good.substr(0, good.size() - 8), "unexpected end of file"},
        {"cut in the middle", good.substr(0, good.size() / 2), "unexpected end of file"},
        {"a damaged byte", damaged, ""},
        {"an empty file", "", "unexpected end of file"},
        {"garbage after a member", good + "garbage", "incorrect header check"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = file("broken.gz", c.bytes);
        GzipFile in(path);
        const std::string failure = wxtest::failureOf([&] { readAll(in, 4096); });
        const std::string named = "4,1,1,2|Failed to read the file " + path + ": ";
        EXPECT_EQ(failure.compare(0, named.size(), named), 0) << failure;
        if (!c.reason.empty()) {
            EXPECT_EQ(failure, named + c.reason + ".\n");
        }
        EXPECT_TRUE(in.failed());
    }
    EXPECT_EQ(wxtest::failureOf([&] { GzipFile missing(dir / "missing.gz"); }),
              "4,1,1,2|Failed to open the file " + dir / "missing.gz" + ": No such file or directory.\n");
}

// A small file that inflates far beyond the limit stops at the limit with
// an error naming it: nothing beyond the limit is handed out or kept.
TEST_F(GzipFileTest, ABombStopsAtTheLimit) {
    // 64 << 20 is 67108864 newlines, 64 times the limit set below, yet they must pack into fewer
    // than 100000 bytes.
    const std::string bomb = gzipped(std::string(64 << 20, '\n'));
    ASSERT_LT(bomb.size(), 100000u);
    const std::string path = file("bomb.gz", bomb);
    GzipFile in(path, 1 << 20);
    const std::string failure = wxtest::failureOf([&] { readAll(in, 65536); });
    EXPECT_EQ(failure, "4,1,1,2|The file " + path + " is larger than the limit of 1048576 bytes and is not read.\n");
    EXPECT_LE(in.decompressedBytes(), 1u << 20);
    EXPECT_TRUE(in.failed());

    // Exactly at the limit is fine.
    GzipFile exact(file("exact.gz", gzipped(std::string(1000, 'z'))), 1000);
    // After the thousandth byte one more read has to give 0, not the error about the limit.
    EXPECT_EQ(readAll(exact, 300).size(), 1000u);
}

TEST_F(GzipFileTest, DecompressesIntoAPrivateFile) {
    const std::string target = dir / "out";
    GzipFile(file("in.gz", gzipped("<metadata/>\n"))).copyTo(target);
    EXPECT_EQ(wxtest::readFile(target), "<metadata/>\n");
    EXPECT_EQ(wxtest::modeOf(target), 0600);
    // Four times the limit, copied onto a target that already exists; the error names the source,
    // not the target.
    const std::string bomb = file("bomb.gz", gzipped(std::string(4 << 20, ' ')));
    EXPECT_EQ(wxtest::failureOf([&] { GzipFile(bomb, 1 << 20).copyTo(target); }),
              "4,1,1,2|The file " + bomb + " is larger than the limit of 1048576 bytes and is not read.\n");
}

} // namespace
