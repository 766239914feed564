// Download progress of the built program while it reads a large catalogue
// from a slow server: redrawn in place on a terminal, plain lines elsewhere.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/installer_runs.h"
#include "support/nginx.h"
#include "support/private_host.h"
#include "support/pseudo_terminal.h"
#include "support/sample_source.h"
#include "support/test_support.h"

namespace {

// Runs the program with standard error on an 80-column pseudo-terminal and
// standard output discarded: the exit status, a line end, and what the
// terminal received (carriage returns dropped).
std::string onTerminal(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {WX_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    const wxtest::ProgramImage program(argv, {"TERM=xterm"});
    int status = -1;
    const std::string seen = wxtest::onPseudoTerminal(80, [&program] {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDOUT_FILENO);
        program.exec();
    }, &status);
    return std::to_string(status) + "\n" + seen;
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// A sample copy whose catalogue files are padded with a comment of some
// hundred KiB each, served at 400 KiB/s so that each takes a while.
class SlowCatalogue : public testing::Test {
protected:
    void SetUp() override {
        for (const char* file : {"products.inf3", "talvo/versions.inf3"}) {
            const std::string path = copy / file;
            wxtest::writeFile(path, wxtest::readFile(path) + "<!-- " + std::string(300 * 1024, 'x') + " -->\n");
        }
    }

    wxtest::NginxOptions slow() const {
        wxtest::NginxOptions options;
        options.root = copy.path();
        options.serverExtra = "limit_rate 400k;";
        return options;
    }

    wxtest::SampleSourceCopy copy;
};

TEST_F(SlowCatalogue, OnATerminalPercentagesAreRedrawnInPlace) {
    const std::string shown = wxtest::inPrivateHost({}, [this] {
        wxtest::Nginx server(slow());
        return onTerminal({"list-all", "--source", server.url() + "/"});
    });
    ASSERT_EQ(shown.substr(0, 2), "0\n") << shown;
    // The downloads, after the host-name warning's plain lines.
    const std::string screen = shown.substr(std::min(shown.size(), shown.find("Downloading file")));
    // Both padded files count up to 100% on one line each, redrawn by
    // backspaces, never by line feeds.
    EXPECT_GE(occurrences(screen, "%\b"), 6u) << screen;
    EXPECT_EQ(occurrences(screen, "%\n"), 0u) << screen;
    EXPECT_NE(screen.find("products.inf3"), std::string::npos) << screen;
    EXPECT_NE(screen.find("100%"), std::string::npos) << screen;
    EXPECT_LE(wxtest::widestLine(screen), 79) << screen;
}

TEST_F(SlowCatalogue, OnAPipeProgressIsAFewPlainLinesPerFile) {
    const std::string result = wxtest::inPrivateHost({}, [this] {
        wxtest::Nginx server(slow());
        const wxtest::RunResult run = wxtest::runWendrix({"list-all", "--source", server.url() + "/"}, {"TERM=xterm"});
        return std::to_string(run.status) + "\n" + run.err;
    });
    ASSERT_EQ(result.substr(0, 2), "0\n") << result;
    const std::string err = result.substr(2);
    EXPECT_EQ(err.find('\b'), std::string::npos) << err;
    EXPECT_GE(occurrences(err, "products.inf3"), 1u) << err;
    EXPECT_LE(occurrences(err, "products.inf3"), 3u) << err;
    EXPECT_LE(occurrences(err, "talvo/versions.inf3"), 3u) << err;
}

} // namespace
