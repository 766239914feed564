#pragma once

#include <string>
#include <vector>

#include "web/server/shttpd.h"

namespace webtest {

// A request's reply area as the server hands it to a callback: `size` free
// bytes, followed by guard bytes that nothing may touch.
class ReplyBuffer {
public:
    explicit ReplyBuffer(int size = 1 << 20) : bytes(static_cast<std::size_t>(size) + kGuard, '#') {
        arg.out_buf = bytes.data();
        arg.out_len = size;
    }
    // What was written so far.
    std::string text() const { return std::string(bytes.data(), static_cast<std::size_t>(arg.out_written)); }
    bool guardIntact() const {
        return bytes.size() - static_cast<std::size_t>(arg.out_len) == kGuard &&
               std::string(bytes.end() - kGuard, bytes.end()) == std::string(kGuard, '#');
    }
    bool finished() const { return (arg.flags & ARG_END_OF_OUTPUT) != 0; }

    callback_arg arg{};

private:
    static constexpr std::size_t kGuard = 64;
    std::vector<char> bytes;
};

} // namespace webtest
