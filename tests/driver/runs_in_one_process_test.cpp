// Two installations in one process, as the web interface runs its jobs:
// each run owns its options, resolver state, configurator choice, readers
// of installed packages, answer form and error report, so the second one
// sees nothing of the first but the system it left. Once as command-line
// runs one after the other, once as two jobs of one web interface.

#include <fcntl.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "backend/webui_transport.h"
#include "catalogue/product_inf3_file_guard.h"
#include "catalogue/required_installer.h"
#include "config/options.h"
#include "core/log.h"
#include "driver/run.h"
#include "driver/startup.h"
#include "packages/interned.h"
#include "program_world.h"
#include "reports/error_report.h"
#include "support/background_run.h"
#include "support/installer_runs.h"
#include "support/private_host.h"
#include "support/processes.h"
#include "support/test_support.h"
#include "support/unix_frame_client.h"
#include "tools/basics.h"
#include "transfer/downloader.h"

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

// Ends a child of the test: the sanitizer's report of what is still
// allocated goes to the file (nothing when all was freed).
[[noreturn]] void exitWithLeakReport(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    close(fd);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_recoverable_leak_check();
#endif
    _exit(0);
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
        // The runs start from the log a new process has, not from what this
        // process's earlier cases logged and set.
        Log::Scope freshLog;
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
        exitWithLeakReport(files / "leaks");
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

// The same two installations as jobs of the web interface, driven over its
// socket as its pages drive them: the new product with its base component,
// then the panel added on the update road after the clean-up that reloads
// the catalogue.

enum class WebRoad { newProduct, addition };

// What one job showed its browser, and what it logged from the end of its
// road's first release list (after the catalogue was read) until its final
// progress.
struct WebJobSeen {
    std::string answers;
    std::string progress;
    std::string log;
};

std::string webJobRequest(const std::string& command, const std::string& body = "") {
    return "<request><command value=\"" + command + "\"/>" + body + "</request>";
}

// One request and its answer; a selection may load the builds and
// synchronise APT's lists before the answer.
std::string webJobAsk(const std::string& command, const std::string& body = "") {
    wxtest::UnixFrameClient client(WebUiTransport::kSocketPath, 60);
    client.sendFrame(webJobRequest(command, body));
    return client.receiveAnswer(300);
}

bool answerSays(const std::string& answer, const std::string& text) { return answer.find(text) != std::string::npos; }

// The moments of a job at which the one-process side looks at the request
// loop's run: after the first release list, once the job has started, once
// its progress is final, and after its clean-up.
enum class JobMoment { before, started, completed, cleanedUp };

// One job's road from the release list to its clean-up.
WebJobSeen webJob(WebRoad road, std::string& findings, const std::function<void(JobMoment)>& look) {
    WebJobSeen seen;
    const auto expect = [&](bool holds, const std::string& what) {
        if (!holds) findings += what + "\n";
    };
    const auto asked = [&](const std::string& command, const std::string& body = "") {
        const std::string answer = webJobAsk(command, body);
        seen.answers += command + ": " + answer + "\n";
        return answer;
    };
    expect(answerSays(asked("get_releases_list"), "TALVO_18_0_2"), "no release list");
    look(JobMoment::before);
    const auto logStart = ProgramWorld::logSize();
    std::string components;
    if (road == WebRoad::newProduct) {
        const std::string product = "<products><product id=\"talvo\" release_id=\"TALVO_18_0_2\"/></products>";
        // A fresh installation: no caution about the upgrade to answer.
        asked("product_selection", product);
        asked("get_components_list");
        components = "<component id=\"base\" state=\"install\"/>";
    } else {
        asked("get_components_for_update");
        components = "<component id=\"panel\" state=\"install\"/>";
    }
    const std::string started = asked(
        "component_selection", "<products><product id=\"talvo\"><components>" + components + "</components></product></products>");
    expect(answerSays(started, "status=\"ok\""), "the job did not start: " + started);
    look(JobMoment::started);
    bool ended = false;
    std::string last;
    expect(wxtest::waitUntil(
               [&] {
                   last = webJobAsk("get_progress_delta");
                   ended = answerSays(last, "status=\"completed\"") || answerSays(last, "status=\"failed\"") ||
                           !answerSays(last, "status=\"ok\"");
                   return ended;
               },
               300),
           "the job never ended");
    expect(answerSays(last, "status=\"completed\""), "the job did not complete: " + last);
    // The console's lines, each on a line of its own: the loop and the job
    // write theirs at the same time, in either order.
    seen.progress = std::regex_replace(webJobAsk("get_progress"), std::regex("&lt;br /&gt;(&#x0A;)?|<console>"), "\n");
    seen.log = ProgramWorld::logSince(logStart);
    look(JobMoment::completed);
    // The clean-up: the objects go, the catalogue is read again.
    asked("get_releases_list");
    look(JobMoment::cleanedUp);
    const std::string page = webJobAsk("get_current_page");
    expect(answerSays(page, "<page id=\"summary\""), "the page after the clean-up: " + page);
    return seen;
}

void webJobExit() { wxtest::UnixFrameClient(WebUiTransport::kSocketPath, 60).sendFrame(webJobRequest("exit")); }

const std::vector<WebRoad> kWebRoads = {WebRoad::newProduct, WebRoad::addition};

struct WebJobsOutcome {
    std::vector<int> status;
    std::vector<WebJobSeen> jobs;
    std::string dpkg;
    std::string dpkgStatus;
    // What the one-process side found while the jobs ran.
    std::string findings;
    std::string leaks;
};

std::vector<std::string> webJobArguments(const ProgramWorld& world) {
    return {"--web-interface", "--disable-browser", "--source", world.url()};
}

// Each job in a web interface of its own, the built program.
WebJobsOutcome webJobsInProcesses(const ProgramWorld& world) {
    WebJobsOutcome outcome;
    for (const WebRoad road : kWebRoads) {
        wxtest::TempDir scratch;
        ::unlink(WebUiTransport::kSocketPath);
        wxtest::BackgroundRun program(webJobArguments(world), scratch / "output");
        if (!wxtest::waitForFile(WebUiTransport::kSocketPath, 60)) {
            outcome.findings += "no socket: " + readFile(scratch / "output") + "\n";
            return outcome;
        }
        try {
            outcome.jobs.push_back(webJob(road, outcome.findings, [](JobMoment) {}));
            webJobExit();
        } catch (const std::exception& failure) {
            outcome.findings += std::string("no answer: ") + failure.what() + "\n" + readFile(scratch / "output");
        }
        outcome.status.push_back(program.wait(60));
    }
    outcome.dpkg = ProgramWorld::dpkgList();
    outcome.dpkgStatus = ProgramWorld::dpkgStatus();
    return outcome;
}

// The records of the request loop's run, as a thread without a run of its
// own sees them: what a job must leave as it is. (The loop's driver::Run
// itself, with its resolver's preferences, configurator choice and readers,
// is the loop's own object: a job's run holds copies.)
std::string loopRunText() {
    const Options& options = Options::instance();
    const Downloader::Proxy proxy = Downloader::proxy();
    const SelfUpgrade::RequiredBinary& required = SelfUpgrade::requiredBinary();
    std::ostringstream text;
    text << "source " << options.source.url << ", target " << options.targetDir << ", proxy " << proxy.host << ":"
         << proxy.port << ", required installer " << required.version << " " << required.md5 << ", error report "
         << ReportError::assemble("").size() << " bytes, new build " << ProductInf3FileGuard::newBuildDetected();
    return text.str();
}

size_t liveThreads() {
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        (void)entry;
        ++count;
    }
    return count;
}

// Both jobs in one web interface of ours: main serves on the process's main
// thread, as in the program, and a thread of ours is the browser. The
// browser looks at the request loop's run at each moment of a job, and
// counts the process's threads: a job's run lives on its thread, so once
// the job is cleaned up its thread and run are gone.
WebJobsOutcome webJobsInOneProcess(const ProgramWorld& world) {
    wxtest::TempDir files;
    ::unlink(WebUiTransport::kSocketPath);
    std::cout.flush();
    const pid_t child = fork();
    if (child == 0) {
        std::vector<std::string> args = {WX_BINARY};
        const std::vector<std::string> web = webJobArguments(world);
        args.insert(args.end(), web.begin(), web.end());
        std::vector<char*> argv = argumentVector(args);
        for (int target : {1, 2}) {
            const std::string path = files / (target == 1 ? "out" : "err");
            const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, target);
            close(fd);
        }
        std::string findings;
        std::vector<WebJobSeen> jobs;
        std::thread browser([&] {
            if (!wxtest::waitForFile(WebUiTransport::kSocketPath, 60)) {
                findings += "no socket\n";
                return;
            }
            try {
                for (const WebRoad road : kWebRoads) {
                    const std::string job = road == WebRoad::newProduct ? "first job" : "second job";
                    std::string started;
                    size_t threadsBefore = 0;
                    jobs.push_back(webJob(road, findings, [&](JobMoment moment) {
                        switch (moment) {
                        case JobMoment::before: threadsBefore = liveThreads(); break;
                        case JobMoment::started: started = loopRunText(); break;
                        case JobMoment::completed:
                            if (loopRunText() != started)
                                findings += job + " changed the loop's run:\n  " + loopRunText() + "\nin place of\n  " +
                                            started + "\n";
                            break;
                        case JobMoment::cleanedUp:
                            if (liveThreads() != threadsBefore)
                                findings += job + ": " + std::to_string(liveThreads()) + " threads after the clean-up, " +
                                            std::to_string(threadsBefore) + " before the job\n";
                            break;
                        }
                    }));
                }
            } catch (const std::exception& failure) {
                findings += std::string("no answer: ") + failure.what() + "\n";
            }
            webJobExit();
        });
        const int status = installerMain(static_cast<int>(args.size()), argv.data());
        browser.join();
        std::cout.flush();
        std::fflush(nullptr);
        writeFile(files / "status", std::to_string(status));
        writeFile(files / "findings", findings);
        for (size_t i = 0; i < jobs.size(); ++i) {
            writeFile(files / ("answers" + std::to_string(i)), jobs[i].answers);
            writeFile(files / ("progress" + std::to_string(i)), jobs[i].progress);
            writeFile(files / ("log" + std::to_string(i)), jobs[i].log);
        }
        exitWithLeakReport(files / "leaks");
    }
    int status = 0;
    waitpid(child, &status, 0);
    WebJobsOutcome outcome;
    if (!wxtest::exists(files / "status")) {
        outcome.findings = "the web interface of ours did not end: " + readFile(files / "err");
        return outcome;
    }
    outcome.status.push_back(std::stoi(readFile(files / "status")));
    outcome.findings = readFile(files / "findings");
    for (size_t i = 0; wxtest::exists(files / ("answers" + std::to_string(i))); ++i)
        outcome.jobs.push_back({readFile(files / ("answers" + std::to_string(i))),
                                readFile(files / ("progress" + std::to_string(i))),
                                readFile(files / ("log" + std::to_string(i)))});
    if (wxtest::exists(files / "leaks")) outcome.leaks = readFile(files / "leaks");
    outcome.dpkg = ProgramWorld::dpkgList();
    outcome.dpkgStatus = ProgramWorld::dpkgStatus();
    return outcome;
}

TEST(RunsInOneProcess, TwoWebJobsAsTwoWebInterfacesWould) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        WebJobsOutcome separate;
        {
            forgetEarlierRuns();
            ProgramWorld world;
            separate = webJobsInProcesses(world);
            wxtest::stopStatusServerAndWait();
        }
        WebJobsOutcome together;
        {
            forgetEarlierRuns();
            ProgramWorld world;
            together = webJobsInOneProcess(world);
            wxtest::stopStatusServerAndWait();
        }
        std::string findings;
        if (!separate.findings.empty()) findings += "in two processes:\n" + separate.findings;
        if (!together.findings.empty()) findings += "in one process:\n" + together.findings;
        if (separate.status != std::vector<int>{0, 0} || together.status != std::vector<int>{0})
            findings += "the exit statuses differ\n";
        if (together.jobs.size() != separate.jobs.size()) findings += "the jobs in one process did not all run\n";
        for (size_t i = 0; i < separate.jobs.size() && i < together.jobs.size(); ++i) {
            const WebJobSeen& one = together.jobs[i];
            const WebJobSeen& other = separate.jobs[i];
            const std::string job = "job " + std::to_string(i + 1);
            const std::string answers = lineDifference(one.answers, other.answers);
            if (!answers.empty()) findings += job + " answered otherwise:\n" + answers;
            const std::string progress = lineDifference(one.progress, other.progress);
            if (!progress.empty()) findings += job + " showed another progress:\n" + progress;
            const std::string log = lineDifference(one.log, other.log);
            if (!log.empty()) findings += job + " logged otherwise:\n" + log;
        }
        if (together.dpkg != separate.dpkg) findings += "dpkg lists\n" + together.dpkg + "\nin place of\n" + separate.dpkg;
        if (together.dpkgStatus != separate.dpkgStatus) findings += "the dpkg status files differ\n";
        if (!together.leaks.empty()) findings += "the jobs left allocated:\n" + together.leaks;
        return findings;
    });
    EXPECT_EQ("", result);
}

} // namespace
