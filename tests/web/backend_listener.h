#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"

namespace webtest {

// The declaration the installer's answers start with.
using wxtest::kDeclaration;

// An answer as the installer frames it: its status, its body and any further
// attributes of the root.
inline std::string answer(const std::string& status, const std::string& body = "", const std::string& attributes = "") {
    return kDeclaration + "<wendrix status=\"" + status + "\"" + attributes + ">" + body + "</wendrix>";
}

// A stand-in for the installer on the web-interface socket, for answers the
// installer never gives: it answers each request by its command's name
// (the entry "*" for any other), one framed answer per connection; an entry
// "NAME#N" answers only the N-th request of NAME, counted from 1. The
// answer kStall holds the connection open without a byte until the
// listener goes.
class BackendListener {
public:
    static const char* const kStall;

    explicit BackendListener(const std::map<std::string, std::string>& answers);
    ~BackendListener();
    BackendListener(const BackendListener&) = delete;
    BackendListener& operator=(const BackendListener&) = delete;

    // The payloads received so far.
    std::vector<std::string> requests() const;

private:
    void serve();
    void answer(int fd);

    std::map<std::string, std::string> answers;
    int listening = -1;
    int wake[2] = {-1, -1};
    std::vector<int> held;
    mutable std::mutex lock;
    std::vector<std::string> received;
    std::map<std::string, int> turns;
    std::thread thread;
};

// The command's name in a request document, "" when there is none.
std::string commandOf(const std::string& request);

} // namespace webtest
