// The request fuzzer's corpus, each input read once the way the fuzzer
// reads it, under the sanitizers of the test build.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/request_reading.h"
#include "support/test_support.h"

namespace {

TEST(RequestFuzzCorpus, EveryInputIsReadWithoutAFault) {
    std::vector<std::string> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(WX_BACKEND_FUZZ_CORPUS))
        inputs.push_back(entry.path().string());
    std::sort(inputs.begin(), inputs.end());
    ASSERT_FALSE(inputs.empty());
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input);
        EXPECT_NO_THROW(readEveryWay(wxtest::readFile(input)));
    }
}

} // namespace
