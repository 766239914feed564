#pragma once

#include <functional>
#include <string>

namespace wxtest {

// Runs `body` in a forked child and gives back the text it returned. Lets a
// test change what a process cannot take back (its user, its root
// directory) without touching the test process. An exception in the child
// comes back as "exception: " and its text; a child that dies otherwise as
// "child failed".
std::string forkedCall(const std::function<std::string()>& body);

// Switches the calling process to the user nobody (65534), for checks that
// root would pass. Returns false when that fails.
bool becomeNobody();

} // namespace wxtest
