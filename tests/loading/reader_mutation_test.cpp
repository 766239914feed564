#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "core/log.h"
#include "fuzz/reader_mutation.h"
#include "support/sample_source.h"
#include "tools/basics.h"

namespace {

// Each reader of outside files reads, or refuses with its own error, a few
// hundred seeded mutations of its sample inputs: no other exception, no
// crash or sanitizer report, no hang (fuzz/reader_mutation.h). The same
// inputs every run; a long attack runs fuzz/reader_mutator by hand.
class ReaderMutation : public ::testing::TestWithParam<const char*> {
protected:
    // The harness silences the log and points the configuration home into
    // its files, for the whole process: the cases after this one, where the
    // program runs several, get them back as they were. Each case has a run
    // of its own, which takes the system it describes.
    ~ReaderMutation() override {
        Log::consoleLevel = consoleLevel;
        Log::fileLevel = fileLevel;
        if (configHome) {
            setenv("XDG_CONFIG_HOME", configHome->c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
    }

private:
    const int consoleLevel = Log::consoleLevel;
    const int fileLevel = Log::fileLevel;
    const std::optional<std::string> configHome =
        std::getenv("XDG_CONFIG_HOME") ? std::optional<std::string>(std::getenv("XDG_CONFIG_HOME")) : std::nullopt;
};

TEST_P(ReaderMutation, ReadsOrRefusesEveryInput) {
    readermutation::setUpRun();
    const wxtest::TempDir work;
    std::map<std::string, readermutation::Reader> all =
        readermutation::readers(work.path(), wxtest::sampleSourceDirectory());
    const auto found = all.find(GetParam());
    ASSERT_NE(found, all.end());
    const long inputs = 300;
    const readermutation::Outcome outcome = readermutation::attack(found->second, 1, 3600, inputs, work.path());
    EXPECT_EQ(outcome.inputs, inputs);
    EXPECT_EQ(outcome.escaped, 0) << "the inputs are kept as " << work.path() << "/escaped-N";
}

INSTANTIATE_TEST_SUITE_P(Readers, ReaderMutation,
                         ::testing::Values("cache", "deb", "gzip", "build", "catalogue", "patches", "settings", "rc",
                                           "repodata", "feed", "patchlist", "options", "tree"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
