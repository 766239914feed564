/*
 * Checks line reading and whole-buffer writing against real streams and descriptors: an in-memory
 * stream, a pipe and the /dev/full device. The reading cases run one table through a helper in
 * both line-end modes, and the writing cases compare the bytes that arrive or the errno left
 * behind.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "core/unique_fd.h"
#include "core/whole_io.h"

namespace {

// Takes the text by value because the stream reads straight from this buffer, which must outlive
// it. A stream that can't be opened gives the same empty result as one without lines.
std::vector<std::string> lines(std::string text, LineEnd end) {
    FILE* in = fmemopen(&text[0], text.size(), "r");
    std::vector<std::string> read;
    if (in == nullptr) return read;
    for (std::string line; readLine(in, line, end);) read.push_back(line);
    std::fclose(in);
    return read;
}

TEST(WholeIo, LinesOfAnyLengthWithTheLineEndDroppedOrKept) {
    const std::string longLine(200000, 'x');
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> dropped, kept;
    } rows[] = {
        {"empty input", "", {}, {}},
        {"empty lines", "\n\n", {"", ""}, {"\n", "\n"}},
        {"last line without its end", "a\nb", {"a", "b"}, {"a\n", "b"}},
        {"only the line end goes", "a \r\n\tb\n", {"a \r", "\tb"}, {"a \r\n", "\tb\n"}},
        {"a line longer than any buffer", longLine + "\nz\n", {longLine, "z"}, {longLine + "\n", "z\n"}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(lines(row.text, LineEnd::Drop), row.dropped) << row.what;
        EXPECT_EQ(lines(row.text, LineEnd::Keep), row.kept) << row.what;
    }
}

// Through a pipe the kernel takes a big write in pieces: all of them arrive.
TEST(WholeIo, WritesEveryPieceThroughAPipe) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    UniqueFd readEnd(ends[0]), writeEnd(ends[1]);
    std::string sent(1 << 20, '\0');
    // As 7 is odd, each 256 bytes hold every byte value once, NUL and newline included; i = 37
    // gives 259, stored as 3.
    for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i * 7);
    std::string received;
    // Must run before the write: 1 MiB exceeds a pipe's default capacity, so an undrained write
    // would block.
    std::thread reader([&] {
        char buffer[4096];
        for (ssize_t n; (n = read(readEnd.get(), buffer, sizeof buffer)) > 0;) received.append(buffer, static_cast<size_t>(n));
    });
    EXPECT_TRUE(writeAll(writeEnd.get(), sent));
    // The reader's loop ends only at end of file, which needs the write end closed; otherwise join
    // would hang.
    writeEnd.close();
    reader.join();
    EXPECT_TRUE(received == sent);
}

TEST(WholeIo, AFailedWriteSaysWhy) {
    UniqueFd full(open("/dev/full", O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(full.valid());
    errno = 0;
    EXPECT_FALSE(writeAll(full.get(), "data"));
    EXPECT_EQ(errno, ENOSPC);
    errno = 0;
    EXPECT_FALSE(writeAll(-1, std::string("data")));
    EXPECT_EQ(errno, EBADF);
    // With nothing to write, even an invalid descriptor counts as success.
    EXPECT_TRUE(writeAll(-1, std::string()));
}

} // namespace
