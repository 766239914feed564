#pragma once

#include <string>
#include <vector>

#include "core/opsys.h"
#include "tools/basics.h"

namespace wxtest {

// A yum system made of stand-ins in the test's private mount namespace. "/usr"
// becomes an overlay whose changes vanish with the object; in it:
// - "/usr/share/yum-cli" on a fresh tmpfs with the stand-in yum library and
//   output module of tests/data/yum-stand-in, driven by its "fixture.json"
//   and recording every call in "calls.log";
// - "/usr/bin/python", a link to python3, for the helper's first line;
// - "/usr/bin/yum", which records its arguments ("yum.runs") and answers
//   "yum info" with the records given per name (a name without records: a
//   message and exit 1 when no name is known) and "yum -y install yum" with
//   the exit code given.
// "/etc/yum.repos.d" is a fresh tmpfs and the running system is described by
// the Opsys overrides.
class YumWorld {
public:
    YumWorld(const std::string& vendor = "CentOS", const std::string& version = "7", const std::string& arch = "x86_64");
    ~YumWorld();
    YumWorld(const YumWorld&) = delete;
    YumWorld& operator=(const YumWorld&) = delete;

    static const char* const kYumCli;  // "/usr/share/yum-cli"

    // The stand-in library's fixture (a JSON text).
    void fixture(const std::string& json);
    // The stand-in library's calls, one line each.
    std::vector<std::string> calls() const;

    // What "yum info NAME" prints for the name (records separated by an
    // empty line, installed before available).
    void yumInfo(const std::string& name, const std::string& records);
    // The exit code of "yum -y install yum".
    void yumInstallAnswers(int code);
    // The argument vectors yum was run with: each argument followed by "|".
    std::vector<std::string> yumRuns() const;
    void removeYum();

    // Puts a recording stand-in at the helper's path: it appends its argument
    // vector ("arg|arg|...") to helperRuns() and answers with the texts and
    // the exit code, or ends itself with the signal when it is not 0.
    void recordingHelper(const std::string& output, const std::string& errors = "", int code = 0, int signal = 0);
    std::vector<std::string> helperRuns() const;

    // The helper file as the program carries it, written to a file of its own
    // (mode 0700): for running it apart from the configurator.
    std::string carriedHelper() const;

    void makeReposReadOnly(bool readOnly = true);

private:
    TempDir layers;
    TempDir scratch;
};

// The lines of a file; none when it is missing.
std::vector<std::string> fileLines(const std::string& path);

} // namespace wxtest
