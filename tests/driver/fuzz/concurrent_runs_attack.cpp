// An attack on several installers at once, run by hand in a sanitizer build
// (no ctest case; it starts in the test sandbox as every test program does,
// and its one case is the attack):
//
//   B/tests/fuzz/concurrent_runs_attack pairs WORKDIR
//   B/tests/fuzz/concurrent_runs_attack SEED COUNT WORKDIR
//   B/tests/fuzz/concurrent_runs_attack replay WORKDIR KIND[@MS]... [--base] [--slow=1|2]
//
// "pairs" runs the hand-written table of pairs; SEED COUNT runs cases SEED to
// SEED + COUNT - 1, each drawn from its number alone: two to four copies of
// the built program in modes of the table below, started together or each
// after a small random delay, some cases from a world where the sample's
// base is installed already. "replay" runs the kinds given, each after its
// delay in milliseconds. WX_ATTACK_VERBOSE=1 shows each case, 2 each run's
// output too. SIGTERM or a file WORKDIR/stop ends the attack after the case
// that runs.
//
// All runs of a case share one ProgramWorld (one private host, one dpkg
// state, one served source), and during them a status client asks the
// status server (port 10108) twice a tick, once with the runs' cookie and
// once without, and a web client asks a web interface that serves for its
// first page (port 8447). Some cases have a file of the source served
// slowly, so that the run that holds the lock holds it longer. A web interface is
// asked to end (SIGTERM) two seconds after it says that it serves, and so is
// the copy a service mode starts; the wizard waits at its first page until
// the other runs have ended, then quits.
//
// A case is a finding when: two runs have apt-get or dpkg (changing, not
// asking) running at one time; a run dies by a signal (other than the one
// it was asked to end by), leaves a sanitizer report, outlives its time or
// says "internal error"; a run refused as busy answers otherwise than the
// busy report (its words, its status, XML when asked) or was refused while
// no other installer ran; a query mode is refused as busy; the runs'
// status server answers without the cookie (the segment that held it was
// removed or made anew under a running installer), goes while the run that
// started it still holds the lock, or answers that the installation
// finished while its installer still holds the lock two seconds later; the
// web interface that serves does not answer; the log file shrinks;
// the web socket disappears under the web interface that serves on it; a
// process of the runs is left, or the lock is held, once all have ended;
// the packages at the end differ from what the one run that changed them
// makes alone (when one did). Findings go to WORKDIR/findings.txt, the
// counts to WORKDIR/summary.txt.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/lock.h"
#include "driver/program_world.h"
#include "driver/wizard_session.h"
#include "messages/messages.h"
#include "support/background_run.h"
#include "support/installer_runs.h"
#include "support/private_host.h"
#include "support/processes.h"
#include "support/sandbox.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

const char kScratch[] = "/tmp/wx-concurrent";
const char kSanitizerLogs[] = "/tmp/wx-concurrent-sanitizers";
const char kCookie[] = "wx-attack-cookie";
const char kLog[] = "/var/log/talvo/install/wendrix3.log";
const char kWebSocket[] = "/tmp/wendrix_webui_socket";
const char kServing[] = "Web interface is now started.";
// Seconds a run may take; a served web interface is asked to end before.
const double kRunSeconds = 90;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// ---------------------------------------------------------------------------
// The modes.

enum class Does {
    change,   // changes packages, under the lock
    look,     // takes the lock, changes nothing
    query,    // answers without the lock
    serve,    // takes the lock and serves until asked to end
};

struct Kind {
    const char* name;
    std::vector<std::string> words;   // "{URL}" for the source
    Does does;
    bool xml;
    bool wizard;
};

const std::vector<Kind>& kinds() {
    static const std::vector<Kind> table = {
        {"install", {"install", "talvo", "--components", "base", "--source", "{URL}"}, Does::change, false, false},
        {"install-panel", {"install", "talvo", "--components", "base,panel", "--source", "{URL}"}, Does::change, false, false},
        {"add", {"add", "talvo", "--components", "panel", "--source", "{URL}"}, Does::change, false, false},
        {"remove", {"remove", "talvo", "--components", "panel", "--source", "{URL}"}, Does::change, false, false},
        {"upgrade", {"upgrade", "talvo", "--source", "{URL}"}, Does::change, false, false},
        {"update", {"update", "talvo", "--source", "{URL}"}, Does::change, false, false},
        {"install-xml", {"install", "talvo", "--components", "base", "--xml", "--source", "{URL}"}, Does::change, true, false},
        {"background-xml",
         {"--select-product-id", "talvo", "--select-release-latest", "--install-component", "base",
          "--enable-xml-output", "--source", "{URL}"},
         Does::change, true, false},
        {"list", {"list", "talvo", "--source", "{URL}"}, Does::look, false, false},
        {"list-xml", {"list", "talvo", "--components", "--xml", "--source", "{URL}"}, Does::look, true, false},
        {"dry-run", {"install", "talvo", "--components", "base", "--dry-run", "--source", "{URL}"}, Does::look, false, false},
        {"version", {"--version"}, Does::query, false, false},
        {"query-status", {"--query-status"}, Does::query, false, false},
        {"query-status-xml", {"--query-status", "--enable-xml-output"}, Does::query, true, false},
        {"sources", {"--show-additional-sources", "--source", "{URL}"}, Does::query, false, false},
        {"web", {"--web-interface", "--without-ssl", "--disable-browser", "--source", "{URL}"}, Does::serve, false, false},
        // Each makes the certificate it serves with when there is none.
        {"web-ssl", {"--web-interface", "--with-ssl", "--disable-browser", "--source", "{URL}"}, Does::serve, false, false},
        {"service", {"--service-mode", "--source", "{URL}"}, Does::query, false, false},
        {"wizard", {"--source", "{URL}"}, Does::serve, false, true},
    };
    return table;
}

const Kind& kindNamed(const std::string& name) {
    for (const Kind& kind : kinds())
        if (name == kind.name) return kind;
    throw std::runtime_error("no kind " + name);
}

struct Start {
    std::string kind;
    int delayMs = 0;
};

// Files of the source served slowly, so that a run holds the lock longer:
// the catalogue (every run that loads it waits at its start) or the base
// package (a run that installs it waits in its download).
const char* const kSlowFiles[][2] = {
    {"", ""},
    {"products.inf3", "200"},
    {"talvo/18.0.2/dist-debian-12-x86_64/talvo-base_18.0.2-1_amd64.deb", "300"},
};

struct Case {
    std::string name;
    bool baseInstalled = false;
    std::vector<Start> starts;
    int slow = 0;   // a row of kSlowFiles
};

std::string describe(const Case& c) {
    std::string text = c.baseInstalled ? "[base installed]" : "[fresh]";
    if (c.slow != 0) text += std::string(" [slow ") + kSlowFiles[c.slow][0] + "]";
    for (const Start& start : c.starts) text += " " + start.kind + "@" + std::to_string(start.delayMs);
    return text;
}

std::vector<Case> handWrittenPairs() {
    return {
        {"install+install", false, {{"install", 0}, {"install", 0}}},
        {"install+install staggered", false, {{"install", 0}, {"install-panel", 700}}},
        {"install+remove", true, {{"install-panel", 0}, {"remove", 300}}},
        {"add+remove", true, {{"add", 0}, {"remove", 0}}},
        {"install+list", false, {{"install", 0}, {"list", 400}}},
        {"install+query-status", false, {{"install", 0}, {"query-status", 1500}, {"query-status-xml", 1600}}},
        {"install+version+sources", false, {{"install", 0}, {"version", 200}, {"sources", 300}}},
        {"install+web", false, {{"install", 0}, {"web", 300}}},
        {"web+install", false, {{"web", 0}, {"install", 3500}}},
        {"web+web", false, {{"web", 0}, {"web", 500}}},
        {"web+web together", false, {{"web", 0}, {"web", 0}}},
        {"service+service", false, {{"service", 0}, {"service", 0}}},
        {"service+service staggered", false, {{"service", 0}, {"service", 2500}}},
        {"service+install", false, {{"service", 0}, {"install-xml", 3000}}},
        {"wizard+install", false, {{"wizard", 0}, {"install", 3000}}},
        {"background-xml+install", false, {{"background-xml", 0}, {"install", 600}}},
        {"background-xml+background-xml", false, {{"background-xml", 0}, {"background-xml", 0}}},
        {"install-xml+install-xml", false, {{"install-xml", 0}, {"install-xml", 100}}},
        {"update+install", true, {{"update", 0}, {"install-panel", 200}}},
        {"upgrade+list-xml", true, {{"upgrade", 0}, {"list-xml", 200}}},
        {"four at once", false, {{"install", 0}, {"list", 0}, {"query-status", 0}, {"install-xml", 0}}},
    };
}

Case randomCase(std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    const auto below = [&rng](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    Case c;
    c.name = "case " + std::to_string(seed);
    c.baseInstalled = below(3) == 0;
    c.slow = static_cast<int>(below(3));
    const std::size_t count = 2 + below(3);
    bool wizard = false;
    for (std::size_t i = 0; i < count; ++i) {
        std::string kind = kinds()[below(kinds().size())].name;
        // One terminal is enough.
        if (kind == "wizard" && wizard) kind = "install";
        wizard = wizard || kind == "wizard";
        const std::size_t timing = below(4);
        const int delay = timing == 0 ? 0 : timing == 1 ? static_cast<int>(below(100))
                                                          : static_cast<int>(below(timing == 2 ? 1000 : 4000));
        c.starts.push_back({kind, delay});
    }
    return c;
}

// ---------------------------------------------------------------------------
// One run of a case.

struct Run {
    const Kind* kind = nullptr;
    int delayMs = 0;
    std::string output;   // path
    std::unique_ptr<wxtest::BackgroundRun> program;
    std::unique_ptr<wxtest::WizardSession> wizard;
    pid_t pid = -1;
    double startedAt = 0, endedAt = -1;
    int status = -2;   // -1: time-out
    bool askedToEnd = false;
    double servedAt = -1;
    std::string text;   // its output at the end
};

std::string replacedAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The processes of the case with their parents and command lines.
struct ProcessInfo {
    pid_t parent = 0;
    std::string command;
};

std::map<pid_t, ProcessInfo> processTable() {
    std::map<pid_t, ProcessInfo> table;
    for (const std::string& line : wxtest::processesOfTheCase()) {
        const pid_t pid = static_cast<pid_t>(std::stol(line));
        std::string stat;
        try {
            stat = wxtest::readFile("/proc/" + std::to_string(pid) + "/stat");
        } catch (const std::exception&) {
            continue;
        }
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 1));
        char state = 0;
        ProcessInfo info;
        if (!(rest >> state >> info.parent)) continue;
        if (state == 'Z') continue;
        info.command = line.substr(line.find(' ') + 1);
        table[pid] = info;
    }
    return table;
}

// Whether the command line is apt-get or dpkg at work on the packages.
bool changesPackages(const std::string& command) {
    std::istringstream words(command);
    std::string program;
    words >> program;
    const std::string base = fs::path(program).filename();
    if (base == "dpkg") {
        for (std::string word; words >> word;)
            if (word == "--print-architecture" || word == "--print-foreign-architectures" || word == "-l" ||
                word == "--compare-versions" || word == "--audit" || word == "-C")
                return false;
        return true;
    }
    if (base == "apt-get") {
        bool simulate = false, change = false;
        for (std::string word; words >> word;) {
            if (word == "-s" || word == "--simulate" || word == "--just-print" || word == "--dry-run" ||
                word == "--print-uris" || word == "-d" || word == "--download-only")
                simulate = true;
            if (word == "install" || word == "remove" || word == "purge" || word == "upgrade" ||
                word == "dist-upgrade")
                change = true;
        }
        return change && !simulate;
    }
    return false;
}

// The nearest ancestor that is the program.
pid_t programAncestor(const std::map<pid_t, ProcessInfo>& table, pid_t pid) {
    const std::string program = wxtest::binaryPath();
    for (pid_t up = pid; up > 1;) {
        const auto found = table.find(up);
        if (found == table.end()) return 0;
        if (found->second.command.rfind(program, 0) == 0 || has(found->second.command, "/wendrix ")) return up;
        up = found->second.parent;
    }
    return 0;
}

struct Finding {
    std::string kind;
    std::string detail;
};

// ---------------------------------------------------------------------------
// What happens while the runs run.

class Watch {
public:
    explicit Watch(double start_) : start(start_) { thread = std::thread([this] { loop(); }); }
    ~Watch() { stop(); }

    void stop() {
        if (!thread.joinable()) return;
        done = true;
        thread.join();
    }

    void servingWeb(pid_t pid, bool serving) {
        std::lock_guard<std::mutex> guard(mutex);
        if (serving)
            webServers.insert(pid);
        else
            webServers.erase(pid);
    }

    std::vector<Finding> findings() {
        std::lock_guard<std::mutex> guard(mutex);
        return found;
    }
    int statusAnswers() const { return answers; }
    int webServerAnswers() const { return webAnswers; }
    // The samples that saw apt-get or dpkg change packages.
    int packageToolSamples() const { return toolSamples; }

private:
    void add(const std::string& kind, const std::string& detail) {
        std::lock_guard<std::mutex> guard(mutex);
        for (const Finding& f : found)
            if (f.kind == kind) return;
        found.push_back({kind, detail});
    }

    double now() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count() - start;
    }

    void loop() {
        std::uintmax_t logSize = 0;
        int tick = 0;
        while (!done) {
            const auto table = processTable();
            std::map<pid_t, std::string> workers;
            for (const auto& [pid, info] : table) {
                if (!changesPackages(info.command)) continue;
                const pid_t program = programAncestor(table, pid);
                workers[program] += "  " + std::to_string(pid) + " under " + std::to_string(program) + ": " +
                                    info.command.substr(0, 200) + "\n";
            }
            if (!workers.empty()) ++toolSamples;
            if (workers.size() >= 2) {
                std::string detail;
                for (const auto& [program, lines] : workers) detail += lines;
                add("two runs change packages at once", detail);
            }
            std::error_code error;
            const std::uintmax_t size = fs::file_size(kLog, error);
            if (!error) {
                if (size < logSize)
                    add("log shrank", std::to_string(logSize) + " -> " + std::to_string(size) + " bytes at " +
                                          std::to_string(now()) + " s");
                logSize = size;
            }
            {
                std::set<pid_t> serving;
                {
                    std::lock_guard<std::mutex> guard(mutex);
                    serving = webServers;
                }
                for (const pid_t pid : serving) {
                    struct stat st;
                    if (kill(pid, 0) == 0 && lstat(kWebSocket, &st) != 0)
                        add("web socket gone", "the web interface " + std::to_string(pid) +
                                                   " still runs, and " + kWebSocket + " is gone");
                }
                if (!serving.empty() && tick % 10 == 0) knockAtTheWebServer(serving);
            }
            watchStatusServer();
            if (tick % 5 == 0) askStatus();
            ++tick;
            usleep(30 * 1000);
        }
    }

    // A run's status server stays while its run runs: the installer that
    // holds the lock and had a server has one a little later still (it
    // stops it only on its way out).
    void watchStatusServer() {
        pid_t installer = 0, server = 0;
        try {
            installer = Lock::test(Lock::SLOT_INSTALLER);
            server = Lock::test(Lock::SLOT_STATUS_SERVER);
        } catch (const std::exception&) {
            return;
        }
        if (installer == 0 || installer != serverOf) {
            serverOf = server != 0 ? installer : 0;
            goneSince = -1;
            return;
        }
        if (server != 0) {
            goneSince = -1;
            return;
        }
        if (goneSince < 0) goneSince = now();
        if (now() - goneSince > 2)
            add("status server gone under its run",
                "the installer " + std::to_string(installer) + " holds the lock " + std::to_string(now() - goneSince) +
                    " s after its status server went");
    }

    // The web interface that says it serves answers a browser's request,
    // whatever the other runs do.
    void knockAtTheWebServer(const std::set<pid_t>& serving) {
        std::string answer;
        try {
            wxtest::TcpClient client(8447, 1);
            client.send("GET / HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
            answer = client.receiveAll(5);
        } catch (const std::exception& e) {
            answer = std::string("no answer: ") + e.what();
        }
        ++webAnswers;
        bool stillServing = false;
        {
            std::lock_guard<std::mutex> guard(mutex);
            for (const pid_t pid : serving) stillServing = stillServing || webServers.count(pid) != 0;
        }
        if (stillServing && answer.rfind("HTTP/1.", 0) != 0)
            add("web server silent", "port 8447 while a web interface serves: " + answer.substr(0, 300));
    }

    // Without a cookie the runs' server refuses; with it, it answers.
    void askStatus() {
        for (auto it = shownFinished.begin(); it != shownFinished.end();) {
            if (now() - it->at < 2) {
                ++it;
                continue;
            }
            if (Lock::test(Lock::SLOT_INSTALLER) == it->holder)
                add("shown finished while it runs", "the installer " + std::to_string(it->holder) +
                                                        " still holds the lock 2 s after its server answered:\n" +
                                                        it->answer.substr(0, 400));
            it = shownFinished.erase(it);
        }
        if (Lock::test(Lock::SLOT_STATUS_SERVER) == 0) return;
        const auto ask = [](const std::string& request) {
            wxtest::TcpClient client(10108, 0.2);
            client.send(request);
            client.halfClose();
            return client.receiveAll(5);
        };
        std::string with, without;
        try {
            with = ask(std::string("<status cookie=\"") + kCookie + "\"/>");
        } catch (const std::exception&) {
            return;
        }
        // An installation shown finished ends: its installer lets the lock
        // go at once.
        if (has(with, "finished=\"true\"")) {
            const pid_t holder = Lock::test(Lock::SLOT_INSTALLER);
            if (holder != 0) shownFinished.push_back({holder, now(), with});
        }
        try {
            without = ask("<status/>");
        } catch (const std::exception&) {
            without.clear();
        }
        if (with.empty()) return;
        ++answers;

        if (!has(with, "<progress") && !has(with, "<error"))
            add("status answer", "with the cookie: " + with.substr(0, 300));
        if (has(with, "cookie don't match"))
            add("status cookie replaced", "with the runs' cookie: " + with.substr(0, 300));
        if (!without.empty() && has(without, "<progress"))
            add("status cookie lost", "without a cookie: " + without.substr(0, 300));
    }

    double start;
    std::atomic<bool> done{false};
    std::atomic<int> answers{0};
    std::atomic<int> webAnswers{0};
    std::atomic<int> toolSamples{0};
    std::mutex mutex;
    std::set<pid_t> webServers;
    struct Shown {
        pid_t holder;
        double at;
        std::string answer;
    };
    std::vector<Shown> shownFinished;
    pid_t serverOf = 0;
    double goneSince = -1;
    std::vector<Finding> found;
    std::thread thread;
};

// ---------------------------------------------------------------------------
// The attack.

double secondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class Attack {
public:
    explicit Attack(const std::string& workdir_) : workdir(workdir_) {
        wxtest::sendSanitizerReportsTo(kSanitizerLogs);
        setenv("WENDRIX_STATUS_COOKIE", kCookie, 1);
        busy = Messages::get("status_locked_by_another");
        serviceBusy = Messages::get("status_busy");
    }

    // Runs the case; its findings, each a paragraph.
    std::vector<Finding> runCase(const Case& c) {
        auto world = std::make_unique<wxtest::ProgramWorld>();
        if (c.baseInstalled) installBase(*world);
        const std::string packagesBefore = wxtest::ProgramWorld::dpkgList();
        if (c.slow != 0) world->trickle(kSlowFiles[c.slow][0], kSlowFiles[c.slow][1]);
        std::set<std::string> baseline;
        for (const std::string& line : wxtest::processesOfTheCase()) baseline.insert(line.substr(0, line.find(' ')));
        wxtest::takeSanitizerReports(kSanitizerLogs);
        fs::create_directories(kScratch);

        std::vector<Run> runs(c.starts.size());
        const double start = secondsNow();
        Watch watch(start);
        std::vector<int> order(runs.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            order[i] = static_cast<int>(i);
            runs[i].kind = &kindNamed(c.starts[i].kind);
            runs[i].delayMs = c.starts[i].delayMs;
            runs[i].output = std::string(kScratch) + "/run" + std::to_string(i);
        }
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return runs[a].delayMs < runs[b].delayMs; });
        for (const int i : order) {
            Run& run = runs[i];
            const double due = start + run.delayMs / 1000.0;
            while (secondsNow() < due) usleep(5 * 1000);
            std::vector<std::string> words;
            for (const std::string& word : run.kind->words) words.push_back(replacedAll(word, "{URL}", world->url()));
            run.startedAt = secondsNow() - start;
            if (run.kind->wizard) {
                run.wizard = std::make_unique<wxtest::WizardSession>(words, 132, 50,
                                                                     std::vector<std::string>{
                                                                         std::string("WENDRIX_STATUS_COOKIE=") + kCookie},
                                                                     run.output);
            } else {
                run.program = std::make_unique<wxtest::BackgroundRun>(words, run.output);
                run.pid = run.program->pid();
            }
        }
        // Until every run has ended: a web interface that serves is asked
        // to end two seconds later; the wizard quits once it is alone.
        bool wizardQuit = false;
        for (;;) {
            bool running = false;
            bool othersRunning = false;
            for (Run& run : runs) {
                if (run.endedAt >= 0) continue;
                const double now = secondsNow() - start;
                if (run.program) {
                    const int status = run.program->wait(0);
                    if (status >= 0) {
                        run.status = status;
                        run.endedAt = now;
                        watch.servingWeb(run.pid, false);
                        continue;
                    }
                    if (run.kind->does == Does::serve && run.servedAt < 0 && has(readOutput(run), kServing)) {
                        run.servedAt = now;
                        // The web client speaks plain HTTP.
                        if (std::string(run.kind->name) == "web") watch.servingWeb(run.pid, true);
                    }
                    if (run.servedAt >= 0 && !run.askedToEnd && now - run.servedAt > 2) {
                        watch.servingWeb(run.pid, false);
                        kill(run.pid, SIGTERM);
                        run.askedToEnd = true;
                    }
                    if (now - run.startedAt > kRunSeconds) {
                        run.program->signal(SIGKILL);
                        run.program->wait(20);
                        run.status = -1;
                        run.endedAt = now;
                        continue;
                    }
                    running = true;
                    othersRunning = true;
                } else if (run.wizard) {
                    running = true;
                }
            }
            // The copies the service modes started serve until asked to end.
            for (const auto& [pid, info] : processTable()) {
                if (baseline.count(std::to_string(pid)) != 0 || !has(info.command, "--web-interface --with-ssl")) continue;
                othersRunning = true;
                running = true;
                if (serviceCopies.count(pid) == 0) serviceCopies[pid] = secondsNow() - start;
                if (secondsNow() - start - serviceCopies[pid] > 6 && askedCopies.insert(pid).second) kill(pid, SIGTERM);
            }
            for (Run& run : runs) {
                if (!run.wizard || run.endedAt >= 0) continue;
                const double now = secondsNow() - start;
                if (!othersRunning && !wizardQuit && now - run.startedAt > 4) {
                    wizardQuit = true;
                    run.wizard->play({{"", "q"}});
                }
                if (wizardQuit) {
                    const int status = run.wizard->exitStatus(0.2);
                    if (status >= 0 || now - run.startedAt > kRunSeconds) {
                        run.status = status;
                        run.endedAt = now;
                        run.text = run.wizard->screen();
                        // Its terminal goes with it.
                        run.wizard.reset();
                    }
                }
            }
            if (!running) break;
            usleep(20 * 1000);
        }
        // What a run gone to the background does, it does after its caller
        // ended.
        const bool background = std::any_of(runs.begin(), runs.end(), [](const Run& r) {
            return std::string(r.kind->name) == "background-xml";
        });
        std::string left;
        const double deadline = secondsNow() + (background ? kRunSeconds : 10);
        for (;;) {
            std::vector<std::string> extra;
            for (const std::string& line : wxtest::processesOfTheCase())
                if (baseline.count(line.substr(0, line.find(' '))) == 0) extra.push_back(line);
            if (extra.empty()) break;
            if (secondsNow() > deadline) {
                for (const std::string& line : extra) {
                    left += "  " + line.substr(0, 300) + "\n";
                    kill(static_cast<pid_t>(std::stol(line)), SIGKILL);
                }
                usleep(300 * 1000);
                break;
            }
            usleep(100 * 1000);
        }
        watch.stop();

        std::vector<Finding> findings = watch.findings();
        if (!left.empty()) findings.push_back({"left running", left});
        if (Lock::test(Lock::SLOT_INSTALLER) != 0) findings.push_back({"lock held at the end", ""});
        const std::string reports = wxtest::takeSanitizerReports(kSanitizerLogs);
        if (!reports.empty()) findings.push_back({"sanitizer", reports.substr(0, 4000)});
        for (Run& run : runs)
            if (run.text.empty()) run.text = readOutput(run);
        judgeRuns(runs, findings);
        judgePackages(c, runs, packagesBefore, findings);
        for (const Run& run : runs)
            if (verbose > 0)
                std::cout << "  " << run.kind->name << " @" << run.delayMs << " ms: status " << run.status << ", "
                          << run.startedAt << " .. " << run.endedAt << " s"
                          << (verbose > 1 ? "\n" + run.text.substr(0, 1500) : std::string()) << "\n";
        if (verbose > 0)
            std::cout << "  status answers: " << watch.statusAnswers() << ", web answers: " << watch.webServerAnswers()
                      << ", samples with a package tool at work: " << watch.packageToolSamples() << "\n"
                      << std::flush;
        for (Run& run : runs) run.wizard.reset();
        serviceCopies.clear();
        askedCopies.clear();
        wxtest::stopStatusServerAndWait();
        world.reset();
        std::error_code ignored;
        fs::remove_all(kScratch, ignored);
        return findings;
    }

    void report(const Case& c, const std::vector<Finding>& findings) {
        ++cases;
        for (const Finding& finding : findings) {
            ++byKind[finding.kind];
            std::ostringstream text;
            text << "FINDING " << finding.kind << "\n  " << c.name << ": " << describe(c) << "\n";
            if (!finding.detail.empty()) text << finding.detail << (finding.detail.back() == '\n' ? "" : "\n");
            text << "\n";
            std::cout << text.str() << std::flush;
            std::ofstream(wxtest::machinePath(workdir + "/findings.txt"), std::ios::app) << text.str();
        }
    }

    std::string summary() const {
        std::ostringstream text;
        text << "cases " << cases << "\nfindings by kind:";
        if (byKind.empty()) text << " none";
        for (const auto& [kind, n] : byKind) text << "\n  " << kind << ": " << n;
        return text.str() + "\n";
    }

    const int verbose = std::getenv("WX_ATTACK_VERBOSE") == nullptr ? 0 : std::atoi(std::getenv("WX_ATTACK_VERBOSE"));
    std::map<std::string, long> byKind;

private:
    static std::string readOutput(const Run& run) {
        std::error_code ignored;
        return fs::is_regular_file(run.output, ignored) ? wxtest::readFile(run.output) : std::string();
    }

    void installBase(const wxtest::ProgramWorld& world) {
        const wxtest::RunResult run = world.run({"install", "talvo", "--components", "base", "--source", world.url()});
        if (run.status != 0) throw std::runtime_error("cannot install base:\n" + run.out + run.err);
        wxtest::stopStatusServerAndWait();
    }

    bool refusedAsBusy(const Run& run) const {
        return has(run.text, busy) || has(run.text, "Installer is busy.") ||
               (std::string(run.kind->name) == "service" && has(run.text, serviceBusy));
    }

    // Whether another run that takes the lock was there while this one ran.
    static bool anotherLockTaker(const std::vector<Run>& runs, const Run& self, bool serviceCopies) {
        if (serviceCopies) return true;
        for (const Run& other : runs) {
            if (&other == &self || other.kind->does == Does::query) continue;
            const double otherEnd = other.endedAt < 0 ? 1e9 : other.endedAt;
            // A run gone to the background holds the lock after its caller ended.
            const bool background = std::string(other.kind->name) == "background-xml" && other.status == 0;
            if (other.startedAt <= self.endedAt && (background || otherEnd >= self.startedAt)) return true;
        }
        return false;
    }

    void judgeRuns(const std::vector<Run>& runs, std::vector<Finding>& findings) const {
        const bool copies = !serviceCopies.empty();
        for (const Run& run : runs) {
            const std::string name = run.kind->name;
            const std::string shown = name + " @" + std::to_string(run.delayMs) + " ms, status " +
                                      std::to_string(run.status) + ":\n" + run.text.substr(0, 2500);
            if (run.status == -1) findings.push_back({"timeout", shown});
            const bool askedToEnd = run.askedToEnd && run.status == 128 + SIGTERM;
            if (run.status > 128 && !askedToEnd) findings.push_back({"signal", shown});
            if (has(run.text, "nternal error") || has(run.text, "internal error occured"))
                findings.push_back({"internal error", shown});
            if (run.kind->wizard) {
                if (has(run.text, busy) && !anotherLockTaker(runs, run, copies))
                    findings.push_back({"refused with nobody else", shown});
                continue;
            }
            if (run.status < 0 || run.status > 128) continue;
            const bool busyAnswer = refusedAsBusy(run);
            if (run.kind->does == Does::query && name != "service" && name.rfind("query-status", 0) != 0 && busyAnswer)
                findings.push_back({"query refused", shown});
            if (!busyAnswer) {
                if (run.kind->does != Does::query && run.status != 0 && !has(run.text, "ERROR") &&
                    !has(run.text, "status=\"") && !askedToEnd)
                    findings.push_back({"silent failure", shown});
                continue;
            }
            if (name.rfind("query-status", 0) == 0) continue;
            // The busy report: its words, its status, XML when asked.
            const int expected = run.kind->xml ? 0 : 1;
            if (run.status != expected && name != "service") findings.push_back({"busy status", shown});
            if (run.kind->xml && !has(run.text, "<?xml")) findings.push_back({"busy not in XML", shown});
            if (has(run.text, "Installation started") || has(run.text, "status=\"ok\"") ||
                has(run.text, "install_ok"))
                findings.push_back({"busy and success", shown});
            if (!anotherLockTaker(runs, run, copies)) findings.push_back({"refused with nobody else", shown});
        }
    }

    // The packages: what the one run that changed them makes alone.
    void judgePackages(const Case& c, const std::vector<Run>& runs, const std::string& before,
                       std::vector<Finding>& findings) {
        const std::string after = wxtest::ProgramWorld::dpkgList();
        std::vector<const Run*> changers;
        for (const Run& run : runs) {
            if (run.kind->does != Does::change || refusedAsBusy(run)) continue;
            if (run.status != 0) continue;
            if (run.kind->xml && !has(run.text, "status=\"ok\"") && !has(run.text, "Installation started") &&
                !has(run.text, "_ok\""))
                continue;
            changers.push_back(&run);
        }
        if (changers.empty()) {
            if (after != before)
                findings.push_back({"packages changed by no run", "before:\n" + before + "after:\n" + after});
            return;
        }
        if (changers.size() > 1) return;
        const std::string expected = alone(c.baseInstalled, *changers[0]->kind);
        if (after != expected)
            findings.push_back({"packages differ from the one run's",
                                std::string(changers[0]->kind->name) + "\nexpected:\n" + expected + "after:\n" + after});
    }

    // What the kind makes alone from the case's start, once per start.
    std::string alone(bool baseInstalled, const Kind& kind) {
        const std::string key = std::string(baseInstalled ? "base " : "fresh ") + kind.name;
        const auto found = aloneCache.find(key);
        if (found != aloneCache.end()) return found->second;
        wxtest::stopStatusServerAndWait();
        std::string result;
        {
            wxtest::ProgramWorld world;
            if (baseInstalled) installBase(world);
            std::vector<std::string> words;
            for (const std::string& word : kind.words) words.push_back(replacedAll(word, "{URL}", world.url()));
            world.run(words);
            // A run in the background ends after its caller.
            wxtest::waitUntil([] { return Lock::test(Lock::SLOT_INSTALLER) == 0; }, kRunSeconds);
            wxtest::waitUntil([] { return wxtest::processesOfTheCase().empty(); }, 20);
            result = wxtest::ProgramWorld::dpkgList();
            wxtest::stopStatusServerAndWait();
        }
        aloneCache[key] = result;
        return result;
    }

    std::string workdir;
    std::string busy, serviceBusy;
    std::map<pid_t, double> serviceCopies;
    std::set<pid_t> askedCopies;
    std::map<std::string, std::string> aloneCache;
    long cases = 0;
};

const char kUsage[] =
    "usage: concurrent_runs_attack pairs WORKDIR\n"
    "       concurrent_runs_attack SEED COUNT WORKDIR\n"
    "       concurrent_runs_attack replay WORKDIR KIND[@MS]... [--base] [--slow=1|2]\n";

TEST(ConcurrentRunsAttack, Attack) {
    const std::vector<std::string> args = wxtest::ownArguments();
    if (args.size() < 2) {
        std::cerr << kUsage;
        FAIL();
    }
    const bool pairs = args[0] == "pairs";
    const bool replay = args[0] == "replay";
    if (!pairs && !replay && args.size() != 3) {
        std::cerr << kUsage;
        FAIL();
    }
    const std::string workdir = fs::absolute(pairs || replay ? args[1] : args[2]).string();
    fs::create_directories(wxtest::machinePath(workdir));
    const std::string result = wxtest::inPrivateHost({}, [&] {
        Attack attack(workdir);
        std::vector<Case> cases;
        if (pairs) cases = handWrittenPairs();
        if (replay) {
            Case c;
            c.name = "replay";
            for (std::size_t i = 2; i < args.size(); ++i) {
                if (args[i] == "--base") {
                    c.baseInstalled = true;
                    continue;
                }
                if (args[i].rfind("--slow=", 0) == 0) {
                    c.slow = std::stoi(args[i].substr(7)) % 3;
                    continue;
                }
                const std::size_t at = args[i].find('@');
                c.starts.push_back({args[i].substr(0, at), at == std::string::npos ? 0 : std::stoi(args[i].substr(at + 1))});
            }
            cases.push_back(c);
        }
        std::uint64_t seed = 0;
        long count = 0;
        if (!pairs && !replay) {
            seed = std::stoull(args[0]);
            count = std::stol(args[1]);
        }
        const wxtest::AttackStop stop(workdir);
        const auto caseAt = [&](long i) { return pairs || replay ? cases[i] : randomCase(seed + i); };
        const long total = pairs || replay ? static_cast<long>(cases.size()) : count;
        for (long i = 0; i < total && !stop.requested(); ++i) {
            const Case c = caseAt(i);
            if (attack.verbose > 0) std::cout << c.name << ": " << describe(c) << "\n" << std::flush;
            attack.report(c, attack.runCase(c));
        }
        const std::string summary = (pairs ? std::string("pairs") : replay ? std::string("replay")
                                                                      : "seed " + std::to_string(seed) + ", count " +
                                                                            std::to_string(count)) +
                                    "\n" + attack.summary();
        std::cout << summary << std::flush;
        std::ofstream(wxtest::machinePath(workdir + "/summary.txt"), std::ios::app) << summary << "\n";
        return attack.byKind.empty() ? std::string() : summary;
    });
    EXPECT_EQ("", result);
}

} // namespace
