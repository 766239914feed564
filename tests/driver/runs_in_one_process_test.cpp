// Two installations in one process, as the web interface will run its jobs:
// each run owns its options, resolver state, configurator choice, readers
// of installed packages, answer form and error report, so the second one
// sees nothing of the first but the system it left.

#include <fcntl.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "driver/startup.h"
#include "packages/interned.h"
#include "program_world.h"
#include "support/private_host.h"
#include "support/test_support.h"
#include "tools/basics.h"

namespace {

using wxtest::ProgramWorld;
using wxtest::readFile;
using wxtest::writeFile;

// What the program keeps on the machine beyond a world: its APT cache, its
// state in root's home (the installed-patches database, the settings and the
// default download directory) and the files the sample's patches write. Each
// side starts without the other's.
void forgetEarlierRuns() {
    std::filesystem::remove_all("/var/cache/wendrix/apt");
    const struct passwd* root = ::getpwuid(::geteuid());
    if (root != nullptr && root->pw_dir != nullptr) {
        std::filesystem::remove_all(std::string(root->pw_dir) + "/.wendrix");
        std::filesystem::remove_all(std::string(root->pw_dir) + "/orventhal");
    }
    std::filesystem::remove_all("/opt/sample-payload");
}

struct Outcome {
    std::vector<int> status;
    std::vector<std::string> out;
    std::vector<std::string> err;
    std::string log;
    std::string dpkg;
    std::string dpkgStatus;
};

// What stays of a text once what differs from one world or run to the next
// is taken out (times, ports, temporary directories, the signing key, sizes
// and rates with their units, the log's stamps), as sorted lines: APT prints its parallel fetches in the order
// they end.
std::string comparable(const std::string& text) {
    static const std::regex temporary("(wxtest|examine)\\.[A-Za-z0-9]+");
    static const std::regex key("[0-9A-F]{40}");
    static const std::regex address("0x[0-9a-f]+");
    static const std::regex number("[0-9]+(\\.[0-9]+)?");
    // APT's fetch rate picks its unit by how fast the fetch was.
    static const std::regex rate("[0-9][0-9,.]* [kMG]?B/s");
    std::string result = std::regex_replace(text, rate, "RATE");
    result = std::regex_replace(result, temporary, "TMP");
    result = std::regex_replace(result, key, "KEY");
    result = std::regex_replace(result, address, "ADDR");
    result = std::regex_replace(result, number, "N");
    std::vector<std::string> lines;
    std::istringstream in(result);
    for (std::string line; std::getline(in, line);) {
        // The language of the messages is the process's, chosen once from
        // its environment: a process says how it chose it once.
        if (line.find("locale") != std::string::npos || line.find("Locale") != std::string::npos) continue;
        // A log record's stamp goes to the first line of a tool's output,
        // whichever of its parallel fetches that was.
        static const std::string stamp = "[N-N-N N:N:N] ";
        if (line.compare(0, stamp.size(), stamp) == 0) line.erase(0, stamp.size());
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    std::string sorted;
    for (const std::string& line : lines) sorted += line + "\n";
    return sorted;
}

// The lines of the comparable texts that only one of them has, each marked
// with "+" (only in `together`) or "-" (only in `separate`).
std::string lineDifference(const std::string& together, const std::string& separate) {
    const auto lines = [](const std::string& text) {
        std::vector<std::string> result;
        std::istringstream in(comparable(text));
        for (std::string line; std::getline(in, line);) result.push_back(line);
        return result;
    };
    const std::vector<std::string> one = lines(together), other = lines(separate);
    std::vector<std::string> onlyOne, onlyOther;
    std::set_difference(one.begin(), one.end(), other.begin(), other.end(), std::back_inserter(onlyOne));
    std::set_difference(other.begin(), other.end(), one.begin(), one.end(), std::back_inserter(onlyOther));
    std::string text;
    for (const std::string& line : onlyOne) text += "+ " + line + "\n";
    for (const std::string& line : onlyOther) text += "- " + line + "\n";
    return text;
}

std::vector<char*> argumentVector(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    return argv;
}

// Each command as its own process of the built program.
Outcome inProcesses(const ProgramWorld& world, const std::vector<std::vector<std::string>>& commands) {
    Outcome outcome;
    const auto logStart = ProgramWorld::logSize();
    for (const auto& command : commands) {
        const wxtest::RunResult run = world.run(command);
        outcome.status.push_back(run.status);
        outcome.out.push_back(run.out);
        outcome.err.push_back(run.err);
    }
    outcome.log = ProgramWorld::logSince(logStart);
    outcome.dpkg = ProgramWorld::dpkgList();
    outcome.dpkgStatus = ProgramWorld::dpkgStatus();
    return outcome;
}

// The commands one after the other in one child process of ours, each as
// main runs it; the child writes each run's status and output to files.
// The interned-string count after each run goes to a file too, and at the
// end the sanitizer's report of what the runs left allocated (`leaks`).
Outcome inOneProcess(const std::vector<std::vector<std::string>>& commands, std::vector<size_t>& interned,
                     std::string& leaks) {
    wxtest::TempDir files;
    const auto logStart = ProgramWorld::logSize();
    std::cout.flush();
    const pid_t child = fork();
    if (child == 0) {
        for (size_t i = 0; i < commands.size(); ++i) {
            std::vector<std::string> args = {WX_BINARY};
            args.insert(args.end(), commands[i].begin(), commands[i].end());
            std::vector<char*> argv = argumentVector(args);
            for (int target : {1, 2}) {
                const std::string path = files / ((target == 1 ? "out" : "err") + std::to_string(i));
                const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                dup2(fd, target);
                close(fd);
            }
            const int status = installerMain(static_cast<int>(args.size()), argv.data());
            std::cout.flush();
            std::fflush(nullptr);
            writeFile(files / ("status" + std::to_string(i)),
                      std::to_string(status) + " " + std::to_string(StringPool::global().size()));
        }
        // What the runs made and did not free: nothing, once all are over.
        const int fd = open((files / "leaks").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        close(fd);
#if defined(__SANITIZE_ADDRESS__)
        __lsan_do_recoverable_leak_check();
#endif
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    Outcome outcome;
    for (size_t i = 0; i < commands.size(); ++i) {
        const std::string path = files / ("status" + std::to_string(i));
        if (!wxtest::exists(path)) break;
        int code = -1;
        size_t count = 0;
        std::sscanf(readFile(path).c_str(), "%d %zu", &code, &count);
        outcome.status.push_back(code);
        interned.push_back(count);
        outcome.out.push_back(readFile(files / ("out" + std::to_string(i))));
        outcome.err.push_back(readFile(files / ("err" + std::to_string(i))));
    }
    if (wxtest::exists(files / "leaks")) leaks = readFile(files / "leaks");
    outcome.log = ProgramWorld::logSince(logStart);
    outcome.dpkg = ProgramWorld::dpkgList();
    outcome.dpkgStatus = ProgramWorld::dpkgStatus();
    return outcome;
}

// The first run answers in XML: the runs after it answer in text as their
// own processes do (the answer's form belongs to its run). It is a listing:
// an installation with XML answers goes to the background, and its process
// ends at once while a detached copy carries on.
std::vector<std::vector<std::string>> baseThenPanel(const ProgramWorld& world) {
    return {{"list", "talvo", "--xml", "--source", world.url()},
            {"install", "talvo", "--components", "base", "--source", world.url()},
            {"add", "talvo", "--components", "panel", "--source", world.url()},
            {"list", "talvo", "--source", world.url()}};
}

TEST(RunsInOneProcess, InstallThenAddAsTwoProcessesWould) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Outcome separate;
        {
            forgetEarlierRuns();
            ProgramWorld world;
            separate = inProcesses(world, baseThenPanel(world));
            wxtest::stopStatusServerAndWait();
        }
        Outcome together;
        std::vector<size_t> interned;
        std::string leaks;
        {
            forgetEarlierRuns();
            ProgramWorld world;
            together = inOneProcess(baseThenPanel(world), interned, leaks);
            wxtest::stopStatusServerAndWait();
        }
        std::string findings;
        if (together.status != separate.status || together.out.size() != separate.out.size())
            findings += "the exit statuses differ\n";
        for (size_t i = 0; i < separate.out.size() && i < together.out.size(); ++i) {
            const std::string differences = lineDifference(together.out[i] + together.err[i], separate.out[i] + separate.err[i]);
            if (!differences.empty()) findings += "run " + std::to_string(i) + " printed otherwise:\n" + differences;
        }
        if (together.dpkg != separate.dpkg) findings += "dpkg lists\n" + together.dpkg + "\nin place of\n" + separate.dpkg;
        if (together.dpkgStatus != separate.dpkgStatus) findings += "the dpkg status files differ\n";
        const std::string logDifferences = lineDifference(together.log, separate.log);
        if (!logDifferences.empty()) findings += "the log differs:\n" + logDifferences;
        // The listing after the addition reads the same catalogue again: it
        // interns nothing new.
        if (interned.size() == 4 && interned[3] != interned[2])
            findings += "interned strings after the reload: " + std::to_string(interned[3]) + " in place of " +
                        std::to_string(interned[2]) + "\n";
        if (together.status.size() != 4) findings += "the runs in one process did not all end\n";
        if (!leaks.empty()) findings += "the runs left allocated:\n" + leaks;
        return findings;
    });
    EXPECT_EQ("", result);
}

} // namespace
