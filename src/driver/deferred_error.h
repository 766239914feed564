#pragma once

#include <string>
#include <vector>

namespace driver {

// A failure of the web interface's preparation steps, kept for the request
// that shows it: the page history at the failure and the message. While the
// message is not empty the preparation steps stay blocked.
class DeferredError {
public:
    void assign(const std::vector<std::string>& pagesAtFailure, const std::string& text);
    // Raises the kept failure (an internal error with its message); nothing
    // when there is none.
    void rethrow() const;
    // Pages back to the single page "summary", no message.
    void reset();

    bool empty() const { return message.empty(); }

    std::vector<std::string> pages;
    std::string message;
};

} // namespace driver
