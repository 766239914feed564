/*
 * Writes the offset to a file that libfaketime reads and points this process's environment at it,
 * so that programs started afterwards inherit the moved clock. The previous values are kept in
 * `saved` and put back once, by leaveEnvironment() or the destructor.
 */
#include "support/fake_clock.h"

#include <cstdlib>
#include <stdexcept>

namespace wxtest {

namespace {

// Tells a variable that was unset from one set to the empty string, so that both are restored as
// they were.
const char kUnset[] = "\x01";

// std::to_string brings a minus but no plus: -3600 gives "-3600", 86400 gives "+86400" and 0 gives
// "+0", with a line end after it.
std::string offsetText(long seconds) { return (seconds < 0 ? "" : "+") + std::to_string(seconds) + "\n"; }

} // namespace

std::string FakeClock::library() {
    for (const char* path : {"/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
                             "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1"})
        if (exists(path)) return path;
    throw std::runtime_error("libfaketime is not installed (the package faketime)");
}

FakeClock::FakeClock(long offsetSeconds) : file(place / "offset") {
    set(offsetSeconds);
    // The list is built before the first setenv, so ASAN_OPTIONS is extended from its earlier
    // value.
    for (const std::string& entry : environment()) {
        // The split is at the first '=', so "ASAN_OPTIONS=verify_asan_link_order=0" keeps its
        // second one in the value.
        const std::string name = entry.substr(0, entry.find('='));
        const char* before = std::getenv(name.c_str());
        saved.emplace_back(name, before == nullptr ? std::string(kUnset) : std::string(before));
        setenv(name.c_str(), entry.substr(name.size() + 1).c_str(), 1);
    }
    inEnvironment = true;
}

FakeClock::~FakeClock() { leaveEnvironment(); }

void FakeClock::set(long offsetSeconds) const {
    // Replaced whole: a reader never sees half an offset.
    writeFile(file + ".new", offsetText(offsetSeconds), 0644);
    if (std::rename((file + ".new").c_str(), file.c_str()) != 0) throw std::runtime_error("rename " + file);
}

void FakeClock::leaveEnvironment() {
    if (!inEnvironment) return;
    for (const auto& [name, value] : saved) {
        if (value == kUnset)
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
    }
    inEnvironment = false;
}

std::vector<std::string> FakeClock::environment() const {
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanOptions = (asan == nullptr || *asan == '\0' ? std::string() : std::string(asan) + ":") +
                                    "verify_asan_link_order=0";
    return {"LD_PRELOAD=" + library(),
            "FAKETIME_TIMESTAMP_FILE=" + file,
            // Read at every call, so that a jump shows at once.
            "FAKETIME_NO_CACHE=1",
            "FAKETIME_DONT_FAKE_MONOTONIC=1",
            "NO_FAKE_STAT=1",
            "ASAN_OPTIONS=" + asanOptions};
}

} // namespace wxtest
