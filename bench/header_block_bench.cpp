// The web server's reading of a header block (parse_headers): a request's as
// the server holds it (its line ends already turned into zeros), and a CGI
// script's (line feeds). Blocks of many short lines, and of one long line,
// up to the server's request limit.
// Prints the wall time of each read; the time should grow with the block,
// not with its square.
//
//   build/bench/header_block_bench [lines...]   (default: 8000 16000 32000 64000)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "web/server/defs.h"

namespace {

// The block with its line ends turned into zeros, as a request's is cut.
std::string cut(std::string block) {
    for (char& ch : block)
        if (ch == '\r' || ch == '\n') ch = '\0';
    return block;
}

// A block of `lines` lines "X-Filler-N: v" and the length.
std::string manyLines(int lines) {
    std::string block;
    for (int i = 0; i < lines; ++i) block += "X-Filler-" + std::to_string(i) + ": v\r\n";
    return block + "Content-Length: 3\r\n";
}

std::string oneLine(std::size_t bytes) { return "X-Long: " + std::string(bytes, 'a') + "\r\nContent-Length: 3\r\n"; }

// The wall time of one read of the block; the length read is checked.
double readTime(const std::string& block) {
    const auto start = std::chrono::steady_clock::now();
    shttpd::parsed_headers parsed{};
    shttpd::parse_headers(block.data(), static_cast<int>(block.size()), &parsed);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (parsed.content_length != 3) {
        std::fprintf(stderr, "the block was misread\n");
        std::exit(1);
    }
    return took.count();
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {8000, 16000, 32000, 64000};
    for (const bool request : {true, false}) {
        std::printf("%s:\n", request ? "a request's block" : "a CGI script's block");
        for (int lines : sizes) {
            const std::string block = request ? cut(manyLines(lines)) : manyLines(lines);
            std::printf("%7d lines (%8zu bytes): read in %9.6f s\n", lines, block.size(), readTime(block));
        }
        for (std::size_t bytes : {std::size_t(250000), std::size_t(500000), std::size_t(1000000)}) {
            const std::string block = request ? cut(oneLine(bytes)) : oneLine(bytes);
            std::printf("one line of %7zu bytes: read in %9.6f s\n", bytes, readTime(block));
        }
    }
    return 0;
}
