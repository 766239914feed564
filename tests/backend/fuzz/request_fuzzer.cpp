// libFuzzer target for the installer's reading of backend requests: the
// request frame and every request parser of the protocol, each fed the same
// document. Built by hand (see tests/CMakeLists.txt); its corpus lies in
// tests/backend/fuzz/corpus and test_backend replays it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/log.h"
#include "request_reading.h"

// The target links the protocol's request side without the layers of the
// answers: the default source's text and a feedback choice that stays in
// the process (the real one writes marker files below /var).
extern const char* const kDefaultSourceUrl;
const char* const kDefaultSourceUrl = "https://updates.talvo.example/";
void setFeedbackEnabled(bool) {}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Nothing of the log kept in memory while no log file is open.
    Log::consoleLevel = -1;
    Log::fileLevel = -1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    readEveryWay(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
