// An attack on whole runs of the built program on a machine whose wall clock
// is wrong or moves, run by hand in a sanitizer build (no ctest case; it
// starts in the test sandbox as every test program does, and its one case is
// the attack):
//
//   B/tests/fuzz/clock_attack SEED COUNT WORKDIR
//   B/tests/fuzz/clock_attack table WORKDIR [ROW...]
//
// WX_ATTACK_VERBOSE=1 in the environment shows each case and its runs.
// SIGTERM or a file WORKDIR/stop ends the attack after the running case.
//
// The wall clock is not a namespace of Linux: libfaketime (LD_PRELOAD, the
// package faketime) moves it for the program and everything it starts, the
// package tools too, while the monotonic clock goes on as it is, as on a
// machine whose clock is set wrong or stepped. Its offset is read from a
// file at every call, which the attack rewrites to make the clock jump in
// the middle of a run. nginx, the mirror, keeps the right time.
//
// A case is a command (list, install, the patches of update, upgrade, the
// mirror mode, an install from a mirror over HTTPS whose certificate is
// valid for two days around the real time, the web interface) and a clock:
// in 1970, just before 2000, years ahead, just before 2038's end of 32-bit
// seconds, in 2100; or right, then jumping back an hour, a year, forward a
// day, back and forth. The web interface is logged into with its one-time
// secret after four wrong ones (the login throttle delays the next), and the
// clock jumps between the two. Two more commands lay a served file's time
// in the future or the far past before the mirror copies it, then change
// the file at the right time; the next copy must be the new file.
//
// A run is a finding when it outlives 300 s, ends other than with 0 or 1,
// leaves a sanitizer report or says "internal error"; when it fails without
// an error, or with the clock wrong by more than a day without naming a
// cause of time (the clock, a date, a certificate or signature not yet or
// no longer valid); when it reports success while the packages or patches
// are not as asked; when the time statistics record a negative duration or
// one longer than the run took; when the HTTPS source's certificate is not
// valid by the shifted clock and the run does not fail naming it; when the
// web interface holds the right secret's login past a minute after the
// clock went back, or keeps a certificate that is not valid at the right
// time. Then the clock is right again and the same command must reach the
// state asked for (the web interface must serve and end when asked).
// A process of the run still running 30 s after its end, or a lock slot
// held, is a finding too.
//
// Findings are printed and appended to WORKDIR/findings.txt with the case;
// the counts go to WORKDIR/summary.txt. The attack fails when anything was
// found.

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "backend/webui_transport.h"
#include "driver/fuzz/attack_cases.h"
#include "driver/program_world.h"
#include "support/background_run.h"
#include "support/fake_clock.h"
#include "support/loopback.h"
#include "support/private_host.h"
#include "support/sandbox.h"
#include "support/test_support.h"
#include "support/unix_frame_client.h"

namespace {

namespace fs = std::filesystem;
using wxtest::contains;

const char kSanitizerLogs[] = "/tmp/wx-clock-sanitizers";
const char kTimeReport[] = "/var/log/talvo/install/wx_action_time.xml";
const char kLog[] = "/var/log/talvo/install/wendrix3.log";
const char kMirror[] = "/tmp/wx-clock-mirror";
const char kSecret[] = "clockattacksecretabc";
const int kWebPort = 8447;
const double kRunSeconds = 300;
const long kDay = 86400;
const long kYear = 365 * kDay;

bool verbose() { return std::getenv("WX_ATTACK_VERBOSE") != nullptr; }

// What a run's output shows early (each command reads the catalogue) and in
// the middle of its work (the list's, the packages', the patches', the
// mirror's).
// Texts separated by "|", any of which is the moment.
const char kEarly[] = "Downloading file";
const char kMidRun[] = "Unpacking |Executing |Updating the mirror|--- prod_id";

bool showsAny(const std::string& text, const std::string& marks) {
    std::istringstream each(marks);
    for (std::string mark; std::getline(each, mark, '|');)
        if (contains(text, mark)) return true;
    return false;
}

// ---------------------------------------------------------------------------
// The clocks.

struct Clock {
    const char* name;
    // The wall clock at the start: the real time moved by `offset` seconds,
    // or, when `at` is not 0, that time in seconds since the epoch.
    long offset;
    long at;
    // Jumps during the run: once the run's output shows the text, the
    // clock moved by so many seconds (in the web interface's case, between
    // the wrong secrets and the right one, whatever the text).
    std::vector<std::pair<std::string, long>> jumps;
};

const std::vector<Clock>& clocks() {
    static const std::vector<Clock> table = {
        {"right", 0, 0, {}},
        {"1970", 0, 2 * kDay, {}},
        {"before 2000", 0, 946684790, {}},
        {"years ahead", 5 * kYear, 0, {}},
        {"before 2038's end", 0, 2147483600, {}},
        {"2100", 0, 4102444800, {}},
        {"back an hour", 0, 0, {{kMidRun, -3600}}},
        {"back a year", 0, 0, {{kMidRun, -kYear}}},
        {"forward a day", 0, 0, {{kMidRun, kDay}}},
        {"back and forth", 0, 0, {{kEarly, -3600}, {kMidRun, 2 * 3600}}},
        {"back at the start", 0, 0, {{kEarly, -kDay}}},
    };
    return table;
}

// The offset from the real time at the start.
long startOffset(const Clock& clock) {
    return clock.at != 0 ? clock.at - static_cast<long>(std::time(nullptr)) : clock.offset;
}

// How far the clock is from the real time at the worst.
long largestOffset(const Clock& clock) {
    long offset = startOffset(clock), largest = std::labs(offset);
    for (const auto& jump : clock.jumps) largest = std::max(largest, std::labs(offset += jump.second));
    return largest;
}

// ---------------------------------------------------------------------------
// The commands.

enum Kind { LOOK, CHANGE, MIRROR, WEB, MIRROR_TIMES };

struct Command {
    const char* name;
    std::vector<std::vector<std::string>> before;   // runs at the right time that make the state
    std::vector<std::string> words;
    Kind kind;
    bool panel = false;     // talvo-panel asked for
    bool patched = false;   // patch 3 asked for
    bool tls = false;       // the source served over HTTPS
    long servedTime = 0;    // MIRROR_TIMES: the served file's first time
};

const std::vector<std::string> kMirrorWords = {"--target",   kMirror,  "--select-release-id", "TALVO_18_0_2",
                                               "--mirror-os", "debian-12-x86_64.xml"};

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"list", {}, {"list"}, LOOK},
        {"install", {}, {"install", "talvo", "--components", "base,panel"}, CHANGE, true, true},
        {"update",
         {{"install", "talvo", "--components", "base,panel", "--skip-patch"}},
         {"update", "talvo"},
         CHANGE,
         true,
         true},
        {"upgrade", {{"install", "TALVO_17_8_11", "--components", "base,panel"}}, {"upgrade", "TALVO_18_0_2"}, CHANGE,
         true, true},
        {"install over https", {}, {"install", "talvo", "--components", "base,panel"}, CHANGE, true, true, true},
        {"mirror", {}, kMirrorWords, MIRROR},
        {"web", {}, {"--web-interface", "--disable-browser"}, WEB},
        {"mirror of a file from the future", {}, kMirrorWords, MIRROR_TIMES, false, false, false, 20 * kYear},
        {"mirror of a file from 1971", {}, kMirrorWords, MIRROR_TIMES, false, false, false, -55 * kYear},
    };
    return table;
}

struct Case {
    std::string command;
    std::string clock;
};

std::string describe(const Case& c) { return c.command + ", clock " + c.clock; }

const std::map<std::string, Case>& rows() {
    static const std::map<std::string, Case> table = {
        {"list-1970", {"list", "1970"}},
        {"list-2100", {"list", "2100"}},
        {"install-before-2000", {"install", "before 2000"}},
        {"install-years-ahead", {"install", "years ahead"}},
        {"install-2038", {"install", "before 2038's end"}},
        {"install-back-an-hour", {"install", "back an hour"}},
        {"install-forward-a-day", {"install", "forward a day"}},
        {"update-back-a-year", {"update", "back a year"}},
        {"update-1970", {"update", "1970"}},
        {"upgrade-back-and-forth", {"upgrade", "back and forth"}},
        {"https-before-2000", {"install over https", "before 2000"}},
        {"https-years-ahead", {"install over https", "years ahead"}},
        {"https-back-an-hour", {"install over https", "back an hour"}},
        {"mirror-years-ahead", {"mirror", "years ahead"}},
        {"mirror-back-a-year", {"mirror", "back a year"}},
        {"web-back-an-hour", {"web", "back an hour"}},
        {"web-back-a-year", {"web", "back a year"}},
        {"web-years-ahead", {"web", "years ahead"}},
        {"web-1970", {"web", "1970"}},
        {"mirror-future-file", {"mirror of a file from the future", "right"}},
        {"mirror-old-file", {"mirror of a file from 1971", "right"}},
    };
    return table;
}

Case drawCase(unsigned long n) {
    std::mt19937 random(static_cast<std::mt19937::result_type>(n));
    const auto pick = [&random](std::size_t size) { return std::uniform_int_distribution<std::size_t>(0, size - 1)(random); };
    Case c;
    c.command = commands()[pick(commands().size())].name;
    c.clock = clocks()[pick(clocks().size())].name;
    return c;
}

// ---------------------------------------------------------------------------
// Judging.

std::string readIfThere(const std::string& path) { return wxtest::exists(path) ? wxtest::readFile(path) : ""; }

// The durations of the time statistics' records, in file order.
std::vector<long> recordedDurations() {
    std::vector<long> durations;
    TiXmlDocument document;
    if (!document.LoadFile(kTimeReport) || document.RootElement() == nullptr) return durations;
    for (const TiXmlElement* action = document.RootElement()->FirstChildElement("action"); action != nullptr;
         action = action->NextSiblingElement("action")) {
        const char* duration = action->Attribute("duration");
        durations.push_back(duration == nullptr ? -999999 : std::atol(duration));
    }
    return durations;
}

// The lines of the text that show a negative count of seconds.
std::string negativeDurations(const std::string& text) {
    static const std::regex negative(R"(-[0-9.]+ ?(s|sec|seconds)\b)");
    std::string found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (std::regex_search(line, negative)) found += line + "\n";
    return found;
}

// Whether the text names a cause of time: the clock, a date, a certificate
// or signature that is not yet or no longer valid.
bool namesTime(const std::string& text) {
    for (const char* word : {"clock", "not valid yet", "not yet valid", "expired", "in the future", "future",
                             "date", "time"})
        if (contains(text, word)) return true;
    return false;
}

// The seconds since the epoch of an openssl date ("Dec 17 23:00:00 2026 GMT").
long opensslDate(const std::string& text) {
    const wxtest::RunResult parsed = wxtest::run({"date", "-u", "-d", text, "+%s"});
    return parsed.status == 0 ? std::atol(parsed.out.c_str()) : -1;
}

// What is wrong with the web interface's certificate at the right time: ""
// when it is valid now.
std::string certificateAtTheRightTime() {
    const std::string pem = "/root/.wendrix/wendrix.pem";
    if (!wxtest::exists(pem)) return "no certificate " + pem + "\n";
    const wxtest::RunResult dates = wxtest::run({"openssl", "x509", "-noout", "-startdate", "-enddate", "-in", pem});
    const auto field = [&dates](const std::string& name) {
        const auto at = dates.out.find(name + "=");
        if (at == std::string::npos) return std::string();
        const auto end = dates.out.find('\n', at);
        return dates.out.substr(at + name.size() + 1, end - at - name.size() - 1);
    };
    const long now = static_cast<long>(std::time(nullptr));
    const long from = opensslDate(field("notBefore")), until = opensslDate(field("notAfter"));
    if (from > now + 60) return "the certificate is not valid yet at the right time: " + dates.out;
    if (until >= 0 && until < now) return "the certificate has expired at the right time: " + dates.out;
    return "";
}

// ---------------------------------------------------------------------------
// The attack.

class Attack {
public:
    explicit Attack(const std::string& workdir) : record(workdir) { wxtest::sendSanitizerReportsTo(kSanitizerLogs); }

    void run(const std::string& name, const Case& c) {
        const std::string told = name + ": " + describe(c);
        if (verbose()) std::cerr << told << std::endl;
        const std::string findings = wxtest::findingsInPrivateHost([&] { return attack(c); });
        ++cases;
        if (findings.empty()) return;
        ++found;
        record.reportCase("=== " + told, wxtest::findingsOfLines(findings), "");
    }

    std::string summary() const {
        return std::to_string(cases) + " cases, " + std::to_string(found) + " with findings\n" + record.kindLines();
    }

    unsigned long found = 0;
    wxtest::AttackFindings record;

private:
    using Findings = std::vector<std::pair<std::string, std::string>>;

    std::string attack(const Case& c) {
        const Command& command = wxtest::rowNamed(commands(), c.command, "command");
        const Clock& clock = wxtest::rowNamed(clocks(), c.clock, "clock");
        wxtest::ProgramWorldOptions options;
        options.tls = command.tls;
        wxtest::ProgramWorld world(options);
        std::error_code ignored;
        fs::remove_all(kMirror, ignored);
        fs::create_directories(kSanitizerLogs);
        wxtest::takeSanitizerReports(kSanitizerLogs);
        const auto withSource = [&](std::vector<std::string> words) {
            words.insert(words.end(), {"--source", world.url()});
            return words;
        };
        for (const auto& before : command.before) {
            const wxtest::RunResult made = world.run(withSource(before));
            if (made.status != 0) return "the run before failed:\n" + made.out + made.err;
        }
        wxtest::stopStatusServerAndWait();
        const wxtest::TempDir scratch;
        const std::set<std::string> processes = wxtest::caseProcessIds();
        Findings findings;
        const auto add = [&findings](const std::string& kind, const std::string& detail = "") {
            findings.emplace_back(kind, detail);
        };
        std::string shown;
        if (command.kind == WEB)
            shown = web(withSource(command.words), clock, scratch / "output", add);
        else if (command.kind == MIRROR_TIMES)
            shown = mirrorTimes(world, withSource(command.words), command.servedTime, add);
        else
            shown = once(world, command, clock, withSource(command.words), scratch / "output", add);
        const std::string left = wxtest::whatRunsLeft(processes, 30);
        if (!left.empty()) add("left behind", left);

        // The clock right again: the same command reaches the state asked for.
        if (command.kind == CHANGE && !wxtest::talvoStateMismatch(command.panel, command.patched).empty()) {
            wxtest::RunResult next = world.run(withSource(command.words));
            if (next.status == 1 && contains(next.out + next.err, "is already installed"))
                next = world.run(withSource({"add", "talvo", "--components", "base,panel"}));
            const std::string still = wxtest::talvoStateMismatch(command.panel, command.patched);
            if (next.status != 0 || !still.empty())
                add("the same command fails at the right time",
                    "status " + std::to_string(next.status) + "\n" + still + next.out + next.err);
        }
        if (command.kind == CHANGE) {
            // What the run recorded at its time (the installed patches' dates) read at the right one.
            const wxtest::RunResult listed = world.run(withSource({"list", "talvo", "--xml"}));
            if (listed.status != 0 || contains(listed.out + listed.err, "nternal error"))
                add("the listing fails at the right time after the run", listed.out + listed.err);
        }
        if (command.kind == LOOK || command.kind == MIRROR) {
            const wxtest::RunResult next = world.run(withSource(command.words));
            if (next.status != 0) add("the same command fails at the right time", next.out + next.err);
        } else if (command.kind == WEB) {
            std::string later;
            const int status = serveAndEnd(withSource(command.words), scratch / "next", {}, later);
            if (status != 0) add("the web interface fails at the right time", later + readIfThere(scratch / "next"));
            const std::string certificate = certificateAtTheRightTime();
            if (!certificate.empty()) add("web certificate not valid at the right time", certificate);
        }
        wxtest::stopStatusServerAndWait();

        if (findings.empty()) return "";
        std::string text;
        for (const auto& [kind, detail] : findings)
            text += "FINDING " + kind + "\n" + detail + (detail.empty() || detail.back() == '\n' ? "" : "\n");
        return text + "--- output\n" + shown.substr(0, 4000) + "\n";
    }

    // The command run once under the clock, and judged.
    template <class Add>
    std::string once(const wxtest::ProgramWorld& world, const Command& command, const Clock& clock,
                     const std::vector<std::string>& words, const std::string& outputPath, const Add& add) {
        const std::vector<long> durationsBefore = recordedDurations();
        const auto started = std::chrono::steady_clock::now();
        int status;
        {
            wxtest::FakeClock fake(startOffset(clock));
            wxtest::BackgroundRun run(words, outputPath, true);
            fake.leaveEnvironment();
            std::atomic<bool> over{false};
            std::thread jumper([&] {
                long offset = startOffset(clock);
                for (const auto& jump : clock.jumps) {
                    wxtest::waitUntil([&] { return over.load() || showsAny(readIfThere(outputPath), jump.first); },
                                      kRunSeconds);
                    if (over) return;
                    fake.set(offset += jump.second);
                    if (verbose()) std::cerr << "  the clock jumps by " << jump.second << " s" << std::endl;
                }
            });
            status = run.wait(kRunSeconds);
            over = true;
            jumper.join();
            if (status < 0) {
                std::string running;
                for (const std::string& line : run.descendants()) running += "  " + line + "\n";
                add("hang", "still running after " + std::to_string(int(kRunSeconds)) + " s; below it:\n" + running);
                run.signalGroup(SIGKILL);
                run.signal(SIGKILL);
                run.wait(10);
            }
        }
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const std::string output = readIfThere(outputPath);
        if (verbose()) {
            const std::string log = readIfThere(kLog);
            const auto banner = log.rfind(" started at ");
            std::cerr << "  status " << status << ", " << took << " s, log: "
                      << (banner == std::string::npos ? std::string("-") : log.substr(banner, 60)) << "\n"
                      << output << std::endl;
        }
        judgeRun(status, output, add);
        const std::string negative = negativeDurations(output + readIfThere(kLog));
        if (!negative.empty()) add("a negative duration shown", negative);
        const bool failed = status == 1;
        const bool farOff = largestOffset(clock) > kDay;
        if (failed && farOff && !namesTime(output)) add("a failure under a wrong clock that names no cause of time");
        // The source's certificate is valid from its making for two days; a
        // clock that jumps may have fetched all before the jump.
        const long offset = startOffset(clock);
        const bool certificateInvalid = clock.jumps.empty() && (offset < -60 || offset > 2 * kDay - 3600);
        if (command.tls && certificateInvalid && !failed)
            add("success from an HTTPS source whose certificate is not valid by the clock");
        if (command.tls && farOff && failed && !contains(output, "certificate"))
            add("an HTTPS failure that does not name the certificate");

        if (command.kind == CHANGE && status == 0) {
            const std::string wrong = wxtest::talvoStateMismatch(command.panel, command.patched);
            if (!wrong.empty()) add("success reported for work not done", wrong);
        }
        if (command.kind == MIRROR && status == 0 && !wxtest::exists(std::string(kMirror) + "/talvo"))
            add("success reported for a mirror not made");
        // The record of this run, when it made one.
        const std::vector<long> durations = recordedDurations();
        for (std::size_t i = durationsBefore.size(); i < durations.size(); ++i) {
            const long duration = durations[i];
            if (verbose()) std::cerr << "  recorded duration " << duration << std::endl;
            if (duration < 0 || duration > took + 2)
                add("absurd duration in the time statistics",
                    std::to_string(duration) + " s recorded for a run of " + std::to_string(took) + " s\n" +
                        readIfThere(kTimeReport).substr(0, 3000));
        }
        (void)world;
        return output;
    }

    template <class Add>
    static void judgeRun(int status, const std::string& output, const Add& add) {
        if (status >= 0 && status != 0 && status != 1) add("exit status " + std::to_string(status));
        const std::string reports = wxtest::takeSanitizerReports(kSanitizerLogs);
        if (!reports.empty() || contains(output, "Sanitizer") || contains(output, "runtime error:"))
            add("sanitizer report", reports.substr(0, 4000));
        if (contains(output, "nternal error")) add("internal error");
        if (status == 1 && !contains(output, "ERROR")) add("a failure without an error");
    }

    // The web interface under the clock: four wrong secrets, the clock's
    // jumps, then the right secret, which must be let in within a minute
    // and a half (the throttle's longest wait is a minute).
    template <class Add>
    std::string web(const std::vector<std::string>& words, const Clock& clock, const std::string& outputPath,
                    const Add& add) {
        std::string findings;
        const int status = serveAndEnd(words, outputPath, clock, findings, [&](wxtest::FakeClock& fake) {
            const std::string base = "https://127.0.0.1:" + std::to_string(kWebPort) + "/";
            for (int i = 0; i < 4; ++i)
                wxtest::run({"curl", "-sS", "-k", "-o", "/dev/null", "--max-time", "20", base + "?secret=wrongwrongwrong" +
                                                                                        std::to_string(i)});
            long offset = startOffset(clock);
            for (const auto& jump : clock.jumps) fake.set(offset += jump.second);
            const auto asked = std::chrono::steady_clock::now();
            const wxtest::RunResult login =
                wxtest::run({"curl", "-sS", "-k", "-i", "--max-time", "90", base + "?secret=" + kSecret});
            const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
            if (!contains(login.out, "303 See Other"))
                add("the right secret is not let in after the clock moved",
                    "after " + std::to_string(waited) + " s: " + login.out.substr(0, 1000) + login.err);
        });
        judgeRun(status, readIfThere(outputPath), add);
        if (!findings.empty()) add("web interface", findings);
        return readIfThere(outputPath);
    }

    // The web interface started (with the secret; under the clock when one is
    // given), `act` done once it serves, then asked to end and waited for:
    // its exit status, -1 (and a text in `findings`) when it does not end.
    static int serveAndEnd(const std::vector<std::string>& words, const std::string& outputPath,
                           std::optional<Clock> clock, std::string& findings,
                           const std::function<void(wxtest::FakeClock&)>& act = {}) {
        std::unique_ptr<wxtest::FakeClock> fake;
        if (clock) fake = std::make_unique<wxtest::FakeClock>(startOffset(*clock));
        setenv("WEB_SECRET", kSecret, 1);
        wxtest::BackgroundRun run(words, outputPath, true);
        unsetenv("WEB_SECRET");
        if (fake) fake->leaveEnvironment();
        int status = -1;
        const auto ended = [&] {
            if (status < 0) status = run.wait(0);
            return status >= 0;
        };
        wxtest::waitUntil([&] { return wxtest::accepts(kWebPort) || ended(); }, 120);
        if (ended()) return status;
        if (act && fake) act(*fake);
        try {
            wxtest::UnixFrameClient(WebUiTransport::kSocketPath, 5).sendFrame(wxtest::webUiRequest("exit"));
        } catch (const std::exception& failure) {
            findings += std::string("the web interface cannot be asked to end: ") + failure.what() + "\n";
        }
        status = run.wait(60);
        if (status >= 0) return status;
        findings += "hang: the web interface still runs 60 s after it was asked to end\n";
        run.signalGroup(SIGKILL);
        run.signal(SIGKILL);
        run.wait(10);
        return -1;
    }

    // The mirror of a served file whose time is `servedTime` from now; the
    // file then changes at the right time, and the next copy must be the
    // new one.
    template <class Add>
    std::string mirrorTimes(const wxtest::ProgramWorld& world, const std::vector<std::string>& words, long servedTime,
                            const Add& add) {
        const std::string file = "talvo/18.0.2/dist-debian-12-x86_64/dists/bookworm/Release";
        const std::string served = world.source() / file;
        const auto stamp = [&served](long when) {
            const struct timeval times[2] = {{when, 0}, {when, 0}};
            if (::utimes(served.c_str(), times) != 0) throw std::runtime_error("utimes " + served);
        };
        stamp(static_cast<long>(std::time(nullptr)) + servedTime);
        const wxtest::RunResult first = world.run(words);
        std::string output = first.out + first.err;
        judgeRun(first.status, output, add);
        if (first.status != 0) {
            add("the first mirror run fails");
            return output;
        }
        wxtest::writeFile(served, wxtest::readFile(served) + "X-Changed: yes\n");
        stamp(static_cast<long>(std::time(nullptr)));
        const wxtest::RunResult second = world.run(words);
        output += "--- the second run\n" + second.out + second.err;
        judgeRun(second.status, second.out + second.err, add);
        const std::string copy = std::string(kMirror) + "/" + file;
        if (second.status == 0 && readIfThere(copy) != wxtest::readFile(served))
            add("the mirror keeps an old copy of a changed file", copy + ":\n" + readIfThere(copy));
        return output;
    }

    unsigned long cases = 0;
};

TEST(ClockAttack, Attack) { wxtest::runTableOrSeedsAttack<Attack>("clock_attack", rows(), drawCase); }

} // namespace
