// Two installations in one process, as the web interface will run its jobs:
// each run owns its options, resolver state, configurator choice and readers
// of installed packages, so the second one sees nothing of the first but
// the system it left.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

struct Outcome {
    std::vector<int> status;
    std::vector<std::string> out;
    std::string log;
    std::string dpkg;
    std::string dpkgStatus;
};

// What stays of the log once the times, durations and addresses that differ
// from one run to the next are taken out.
std::string comparableLog(const std::string& log) {
    static const std::regex stamp(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\S*)", std::regex::multiline);
    static const std::regex address("0x[0-9a-f]+");
    static const std::regex number("[0-9]+(\\.[0-9]+)?");
    std::string text = std::regex_replace(log, stamp, "");
    text = std::regex_replace(text, address, "ADDR");
    return std::regex_replace(text, number, "N");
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
        outcome.out.push_back(run.out + run.err);
    }
    outcome.log = ProgramWorld::logSince(logStart);
    outcome.dpkg = ProgramWorld::dpkgList();
    outcome.dpkgStatus = ProgramWorld::dpkgStatus();
    return outcome;
}

// The commands one after the other in one child process of ours, each as
// main runs it; the child writes each run's status and output to files.
// The interned-string count after each run goes to a file too.
Outcome inOneProcess(const std::vector<std::vector<std::string>>& commands, std::vector<size_t>& interned) {
    wxtest::TempDir files;
    const auto logStart = ProgramWorld::logSize();
    std::cout.flush();
    const pid_t child = fork();
    if (child == 0) {
        for (size_t i = 0; i < commands.size(); ++i) {
            std::vector<std::string> args = {"wendrix"};
            args.insert(args.end(), commands[i].begin(), commands[i].end());
            std::vector<char*> argv = argumentVector(args);
            const std::string out = files / ("out" + std::to_string(i));
            const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
            const int status = installerMain(static_cast<int>(args.size()), argv.data());
            std::cout.flush();
            std::fflush(nullptr);
            writeFile(files / ("status" + std::to_string(i)),
                      std::to_string(status) + " " + std::to_string(StringPool::global().size()));
        }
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
    }
    outcome.log = ProgramWorld::logSince(logStart);
    outcome.dpkg = ProgramWorld::dpkgList();
    outcome.dpkgStatus = ProgramWorld::dpkgStatus();
    return outcome;
}

std::vector<std::vector<std::string>> baseThenPanel(const ProgramWorld& world) {
    return {{"install", "talvo", "--components", "base", "--source", world.url()},
            {"add", "talvo", "--components", "panel", "--source", world.url()},
            {"list", "talvo", "--source", world.url()}};
}

TEST(RunsInOneProcess, InstallThenAddAsTwoProcessesWould) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Outcome separate;
        {
            ProgramWorld world;
            separate = inProcesses(world, baseThenPanel(world));
            wxtest::stopStatusServerAndWait();
        }
        Outcome together;
        std::vector<size_t> interned;
        {
            ProgramWorld world;
            together = inOneProcess(baseThenPanel(world), interned);
            wxtest::stopStatusServerAndWait();
        }
        std::string findings;
        if (together.status != separate.status) findings += "the exit statuses differ\n";
        for (size_t i = 0; i < separate.out.size() && i < together.out.size(); ++i)
            if (together.out[i] != separate.out[i])
                findings += "run " + std::to_string(i) + " printed\n" + together.out[i] + "\nin place of\n" +
                            separate.out[i] + "\n";
        if (together.dpkg != separate.dpkg) findings += "dpkg lists\n" + together.dpkg + "\nin place of\n" + separate.dpkg;
        if (together.dpkgStatus != separate.dpkgStatus) findings += "the dpkg status files differ\n";
        if (comparableLog(together.log) != comparableLog(separate.log))
            findings += "the log differs:\n" + together.log + "\nin place of\n" + separate.log;
        // The listing after the addition reads the same catalogue again: it
        // interns nothing new.
        if (interned.size() == 3 && interned[2] != interned[1])
            findings += "interned strings after the reload: " + std::to_string(interned[2]) + " in place of " +
                        std::to_string(interned[1]) + "\n";
        return findings;
    });
    EXPECT_EQ("", result);
}

} // namespace
