#pragma once

#include <string>

namespace wxtest {

// The path under which the test process still sees the machine's own file
// `path` (absolute), past the sandbox's file systems: for tests that show a
// write in the sandbox left the machine unchanged. Only in the test process
// and its forked children, not in programs they run.
std::string machinePath(const std::string& path);

// Moves the calling process back into the mount, network, IPC and UTS
// namespaces the test program started in, as ctest leaves them for the next
// case: only in a forked child (inChild) that then runs another test program,
// which makes its own sandbox. Raises std::runtime_error when that fails.
void returnToTheMachine();

} // namespace wxtest
