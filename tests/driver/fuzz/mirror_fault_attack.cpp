// An attack on whole runs of the built program against a mirror that
// misbehaves in the middle of a transfer, run by hand in a sanitizer build
// (no ctest case; it starts in the test sandbox as every test program does,
// and its one case is the attack):
//
//   B/tests/fuzz/mirror_fault_attack SEED COUNT WORKDIR
//   B/tests/fuzz/mirror_fault_attack table WORKDIR [ROW...]
//   B/tests/fuzz/mirror_fault_attack replay WORKDIR COMMAND FILE FAULT FROM COUNT [TRIES [DELAY DOWN [https]]]
//
// WX_ATTACK_VERBOSE=1 in the environment shows each case as it runs.
//
// A case is a command of the program (list, list --xml, install, add,
// upgrade, update with patches, install on the rpm road, the local-mirror
// mode's copy of a Debian build) run with --tries
// from a source served by nginx on loopback through a faulty mirror: a
// server in this process that passes every request on to nginx and answers
// the case's file, from its FROM-th request (counted from 0) for COUNT
// requests, with a fault: the connection closed or reset after no byte,
// inside the headers, in the middle of the body or one byte short; 200
// with an empty body, with a body cut without a length, with a length that
// says less than the body or with bytes after it; a chunked body cut short
// or never ended; 500, 503, 404 or 403; nothing at all, or half the body
// and then nothing (a stall beyond the program's time-outs); another
// file's bytes; a cut answer and then a request for its rest answered with
// the whole file, with another range or with 416; a redirect to itself or
// to a port where nobody listens. The fault "restart" is nginx itself
// restarted (down for a while) while it sends the file slowly, without the
// faulty mirror in between, over HTTP or HTTPS.
//
// The run is a finding when it crashes, outlives its time-outs, leaves a
// sanitizer report, says "internal error", reports success with what is not
// the state asked (a listing other than the healthy one; packages or patches
// missing, the patches unless the run said it could not fetch their list,
// which it then skips; a mirror's copy with a file missing, left over or
// other than the served one; counted apart when HTTP showed the answer whole and
// the file has no checksum, as a catalogue file has none), announces a new build after a
// broken transfer, fails although the fault lasted no longer than the retries
// cover, fails without naming the file, blames a failure the transfer
// itself could tell (a cut, a reset, an error status, a stall) on the file's
// contents (a parse error), asks for the file more often than the retries
// allow, or leaves a process running. Then the mirror behaves again and the
// same command is run once more (after a failed installation, the addition
// of its components): it must reach the state asked.
//
// Findings are printed and appended to WORKDIR/findings.txt with the case
// (its replay words included); the counts go to WORKDIR/summary.txt. The
// attack fails when anything was found.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "driver/fuzz/attack_cases.h"
#include "driver/program_world.h"
#include "messages/messages.h"
#include "support/background_run.h"
#include "support/loopback.h"
#include "support/private_host.h"
#include "support/processes.h"
#include "support/sandbox.h"
#include "support/scripted_http.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using wxtest::contains;

const std::string kDist = "talvo/18.0.2/dist-debian-12-x86_64";
const std::string kRpmDist = "talvo/18.0.2/dist-centos-7-x86_64";
const std::vector<std::string> kCentOs = {"--override-os-vendor", "CentOS", "--override-os-version", "7",
                                          "--override-os-arch", "x86_64"};

enum Fault {
    CLOSE_AT_ONCE,
    CLOSE_IN_HEAD,
    CLOSE_MID_BODY,
    CLOSE_ONE_SHORT,
    RESET_IN_HEAD,
    RESET_MID_BODY,
    RESET_ONE_SHORT,
    EMPTY_200,
    EMPTY_200_UNSIZED,
    CUT_UNSIZED,
    LENGTH_SAYS_LESS,
    BYTES_AFTER,
    CHUNKED_CUT,
    CHUNKED_UNENDED,
    STATUS_500,
    STATUS_503,
    STATUS_404,
    STATUS_403,
    STALL_AT_ONCE,
    STALL_MID_BODY,
    OTHER_FILE,
    RANGE_WHOLE_200,
    RANGE_206_ELSEWHERE,
    RANGE_416,
    REDIRECT_LOOP,
    REDIRECT_DEAD,
    RESTART,
    FAULTS
};

const char* const kFaultNames[] = {
    "close-at-once",  "close-in-head",   "close-mid-body",    "close-one-short", "reset-in-head",   "reset-mid-body",
    "reset-one-short", "empty-200",      "empty-200-unsized", "cut-unsized",     "length-says-less", "bytes-after",
    "chunked-cut",    "chunked-unended", "500",               "503",             "404",             "403",
    "stall-at-once",  "stall-mid-body",  "other-file",        "range-whole-200", "range-206-elsewhere", "range-416",
    "redirect-loop",  "redirect-dead",   "restart"};

Fault faultNamed(const std::string& name) {
    for (int f = 0; f < FAULTS; ++f)
        if (name == kFaultNames[f]) return static_cast<Fault>(f);
    throw std::runtime_error("no fault " + name);
}

// Faults whose answers HTTP itself shows broken: the transfer fails, is
// retried, and the program must say so as a failed download.
bool transferFails(Fault f) {
    switch (f) {
    case EMPTY_200:
    case EMPTY_200_UNSIZED:
    case CUT_UNSIZED:
    case LENGTH_SAYS_LESS:
    case BYTES_AFTER:
    case OTHER_FILE:
        return false;
    default:
        return true;
    }
}

// Faults after which the program asks no more (the file is not there).
bool finalStatus(Fault f) { return f == STATUS_404 || f == STATUS_403; }

// Faults the program gets over without a further attempt of its own.
bool harmless(Fault f) {
    return f == BYTES_AFTER || f == RANGE_WHOLE_200 || f == RANGE_206_ELSEWHERE || f == RANGE_416;
}

bool stalls(Fault f) { return f == STALL_AT_ONCE || f == STALL_MID_BODY; }

// One command and the files it fetches that a case may aim at.
struct Command {
    const char* name;
    std::vector<std::string> before;  // run first through the healthy mirror; empty: none
    std::vector<std::string> words;
    bool rpm;
    bool list;      // compare the output with the healthy run's
    bool panel;     // the panel is asked for
    bool patched;   // the patches of 18.0.2 are asked for
    std::vector<std::string> files;
    // The local-mirror mode: the word kTarget stands for its target
    // directory, whose copy is judged against the served files.
    bool mirror = false;
};

const std::string kTarget = "TARGET";

const std::vector<std::string> kCatalogue = {"products.inf3", "talvo/versions.inf3", "ovq/versions.inf3",
                                             "mailguard/addon.inf3"};

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"list", {}, {"list"}, false, true, false, false, kCatalogue},
        {"list xml", {}, {"list", "--xml"}, false, true, false, false, kCatalogue},
        {"list talvo xml",
         {},
         {"list", "talvo", "--xml"},
         false,
         true,
         false,
         false,
         with(kCatalogue, {"talvo/18.0.2/debian-12-x86_64.xml", "talvo/18.0.2/micro-updates/patches.xml"})},
        {"install",
         {},
         {"install", "talvo", "--components", "base,panel"},
         false,
         false,
         true,
         true,
         with(kCatalogue,
              {"talvo/18.0.2/debian-12-x86_64.xml", "talvo/18.0.2/micro-updates/patches.xml",
               "talvo/18.0.2/micro-updates/files/VERSION"})},
        {"add",
         {"install", "talvo", "--components", "base"},
         {"add", "talvo", "--components", "panel"},
         false,
         false,
         true,
         true,
         {"products.inf3", "talvo/versions.inf3", "talvo/18.0.2/debian-12-x86_64.xml"}},
        {"upgrade",
         {"install", "TALVO_17_8_11", "--components", "base,panel"},
         {"upgrade", "TALVO_18_0_2"},
         false,
         false,
         true,
         true,
         {"products.inf3", "talvo/versions.inf3", "talvo/18.0.2/debian-12-x86_64.xml",
          "talvo/18.0.2/micro-updates/patches.xml", "talvo/18.0.2/micro-updates/files/NOTES"}},
        {"update",
         {"install", "talvo", "--components", "base,panel", "--skip-patch"},
         {"update", "talvo"},
         false,
         false,
         true,
         true,
         {"products.inf3", "talvo/18.0.2/debian-12-x86_64.xml", "talvo/18.0.2/micro-updates/patches.xml",
          "talvo/18.0.2/micro-updates/files/VERSION", "talvo/18.0.2/micro-updates/files/NOTES"}},
        {"rpm install",
         {},
         {"install", "talvo", "--components", "base,panel"},
         true,
         false,
         true,
         false,
         {"products.inf3", "talvo/versions.inf3", "talvo/18.0.2/centos-7-x86_64.xml", kRpmDist + "/headers.gz",
          kRpmDist + "/talvo-base-18.0.2-1.x86_64.rpm", kRpmDist + "/talvo-panel-18.0.2-1.noarch.rpm"}},
        {"mirror",
         {},
         {"--select-release-id", "TALVO_18_0_2", "--mirror-os", "debian-12-x86_64.xml", "--target", kTarget},
         false,
         false,
         false,
         false,
         {"products.inf3", "talvo/versions.inf3", "talvo/18.0.2/debian-12-x86_64.xml", kDist + "/headers.gz",
          kDist + "/talvo-base_18.0.2-1_amd64.deb", kDist + "/talvo-panel_18.0.2-1_all.deb",
          kDist + "/dists/bookworm/Release", kDist + "/dists/bookworm/main/binary-amd64/Packages.gz",
          "talvo/18.0.2/micro-updates/patches.xml", "talvo/18.0.2/micro-updates/files/VERSION",
          "talvo/18.0.2/examine/always-pass.sh", "mailguard/1.3.0/debian-12-x86_64.xml",
          "mailguard/1.3.0/dist-debian-12-x86_64/mailguard_1.3.0-1_all.deb"},
         true},
    };
    return table;
}

const Command& commandNamed(const std::string& name) {
    for (const Command& command : commands())
        if (name == command.name) return command;
    throw std::runtime_error("no command " + name);
}

// Another file of the source served in place of one: an older one of the
// same kind where there is one.
std::string otherFile(const std::string& file) {
    static const std::map<std::string, std::string> others = {
        {"products.inf3", "talvo/versions.inf3"},
        {"talvo/versions.inf3", "ovq/versions.inf3"},
        {"ovq/versions.inf3", "talvo/versions.inf3"},
        {"mailguard/addon.inf3", "products.inf3"},
        {"talvo/18.0.2/debian-12-x86_64.xml", "talvo/17.8.11/debian-12-x86_64.xml"},
        {"talvo/18.0.2/centos-7-x86_64.xml", "talvo/18.0.2/debian-12-x86_64.xml"},
        {kRpmDist + "/headers.gz", kDist + "/headers.gz"},
        {"talvo/18.0.2/micro-updates/patches.xml", "talvo/versions.inf3"},
        {"talvo/18.0.2/micro-updates/files/VERSION", "talvo/18.0.2/micro-updates/files/NOTES"},
        {"talvo/18.0.2/micro-updates/files/NOTES", "talvo/18.0.2/micro-updates/files/VERSION"},
        {kRpmDist + "/talvo-base-18.0.2-1.x86_64.rpm", kRpmDist + "/talvo-panel-18.0.2-1.noarch.rpm"},
        {kRpmDist + "/talvo-panel-18.0.2-1.noarch.rpm", kRpmDist + "/talvo-websrv-light-18.0.2-1.noarch.rpm"},
    };
    const auto found = others.find(file);
    return found == others.end() ? "products.inf3" : found->second;
}

struct Case {
    std::string command;
    std::string file;
    Fault fault;
    int from;    // the first request of the file that meets the fault
    int count;   // how many requests in a row meet it
    int tries = 1;
    double delay = 0.3;   // restart: seconds after the request began
    double down = 1;      // restart: seconds nginx stays down
    bool tls = false;     // restart: nginx serves HTTPS
};

std::string describe(const Case& c) {
    std::ostringstream text;
    text << c.command << ", " << c.file << ", " << kFaultNames[c.fault] << " from request " << c.from << " for "
         << c.count << ", --tries " << c.tries;
    if (c.fault == RESTART)
        text << ", after " << c.delay << " s, down " << c.down << " s" << (c.tls ? ", over HTTPS" : "");
    return text.str();
}

std::string replayWords(const Case& c) {
    return "replay WORKDIR '" + c.command + "' " + c.file + " " + kFaultNames[c.fault] + " " +
           std::to_string(c.from) + " " + std::to_string(c.count) + " " + std::to_string(c.tries) +
           (c.fault == RESTART ? " " + std::to_string(c.delay) + " " + std::to_string(c.down) + (c.tls ? " https" : "")
                               : "");
}

const int kLasting = 1000;   // a fault that does not end within the run

// The hand-written rows: the faults at the moments that matter most.
const std::map<std::string, Case>& rows() {
    static const std::map<std::string, Case> table = {
        {"products-close-at-once", {"list", "products.inf3", CLOSE_AT_ONCE, 0, 1}},
        {"products-close-in-head", {"list", "products.inf3", CLOSE_IN_HEAD, 0, 1}},
        {"products-close-mid-body", {"list", "products.inf3", CLOSE_MID_BODY, 0, 1}},
        {"products-reset-one-short", {"list xml", "products.inf3", RESET_ONE_SHORT, 0, 1}},
        {"products-close-lasting", {"list", "products.inf3", CLOSE_MID_BODY, 0, kLasting}},
        {"products-empty-200", {"list", "products.inf3", EMPTY_200, 0, 1}},
        {"products-empty-200-unsized", {"list", "products.inf3", EMPTY_200_UNSIZED, 0, 1}},
        {"products-chunked-cut", {"list", "products.inf3", CHUNKED_CUT, 0, 1}},
        {"products-503", {"list", "products.inf3", STATUS_503, 0, 1}},
        {"products-503-lasting", {"list xml", "products.inf3", STATUS_503, 0, kLasting, 2}},
        {"products-404", {"list", "products.inf3", STATUS_404, 0, 1}},
        {"products-restart", {"list", "products.inf3", RESTART, 0, 1, 1, 0.5, 1}},
        {"products-restart-long", {"list", "products.inf3", RESTART, 0, 1, 1, 0.5, 6}},
        {"products-restart-https", {"list xml", "products.inf3", RESTART, 0, 1, 1, 0.5, 1, true}},
        {"products-range-416", {"list", "products.inf3", RANGE_416, 0, 2}},
        {"products-range-elsewhere", {"list", "products.inf3", RANGE_206_ELSEWHERE, 0, 2}},
        {"products-range-whole", {"list", "products.inf3", RANGE_WHOLE_200, 0, 2}},
        {"products-redirect-loop", {"list", "products.inf3", REDIRECT_LOOP, 0, 2}},
        {"products-redirect-dead", {"list", "products.inf3", REDIRECT_DEAD, 0, 1}},
        {"versions-close-mid-body", {"list xml", "talvo/versions.inf3", CLOSE_MID_BODY, 0, 1}},
        {"versions-restart", {"install", "talvo/versions.inf3", RESTART, 0, 1, 1, 0.5, 2}},
        {"addon-reset", {"list", "mailguard/addon.inf3", RESET_MID_BODY, 0, 1}},
        {"build-chunked-unended", {"install", "talvo/18.0.2/debian-12-x86_64.xml", CHUNKED_UNENDED, 0, 1}},
        {"build-recheck-close-in-head", {"install", "talvo/18.0.2/debian-12-x86_64.xml", CLOSE_IN_HEAD, 1, 1}},
        {"build-recheck-500", {"install", "talvo/18.0.2/debian-12-x86_64.xml", STATUS_500, 1, kLasting}},
        {"build-stall", {"add", "talvo/18.0.2/debian-12-x86_64.xml", STALL_MID_BODY, 0, 1}},
        {"headers-cut", {"rpm install", kRpmDist + "/headers.gz", CLOSE_MID_BODY, 0, 1}},
        {"headers-other", {"rpm install", kRpmDist + "/headers.gz", OTHER_FILE, 0, 1}},
        {"patches-close", {"update", "talvo/18.0.2/micro-updates/patches.xml", CLOSE_ONE_SHORT, 0, 1}},
        {"patches-empty-200", {"update", "talvo/18.0.2/micro-updates/patches.xml", EMPTY_200, 0, 1}},
        {"patch-file-close-in-head", {"update", "talvo/18.0.2/micro-updates/files/VERSION", CLOSE_IN_HEAD, 0, 1}},
        {"patch-file-other", {"update", "talvo/18.0.2/micro-updates/files/VERSION", OTHER_FILE, 0, 1}},
        {"patch-file-cut-lasting", {"update", "talvo/18.0.2/micro-updates/files/VERSION", RESET_MID_BODY, 0, kLasting}},
        {"rpm-cut", {"rpm install", kRpmDist + "/talvo-base-18.0.2-1.x86_64.rpm", CLOSE_MID_BODY, 0, 1}},
        {"rpm-close-in-head", {"rpm install", kRpmDist + "/talvo-base-18.0.2-1.x86_64.rpm", CLOSE_IN_HEAD, 0, 1}},
        {"rpm-other", {"rpm install", kRpmDist + "/talvo-base-18.0.2-1.x86_64.rpm", OTHER_FILE, 0, 1}},
        {"rpm-range-elsewhere", {"rpm install", kRpmDist + "/talvo-panel-18.0.2-1.noarch.rpm", RANGE_206_ELSEWHERE, 0, 2}},
        {"rpm-restart", {"rpm install", kRpmDist + "/talvo-base-18.0.2-1.x86_64.rpm", RESTART, 0, 1, 1, 0.5, 2}},
        {"rpm-restart-https", {"rpm install", kRpmDist + "/talvo-panel-18.0.2-1.noarch.rpm", RESTART, 0, 1, 2, 1, 3, true}},
        {"mirror-deb-cut", {"mirror", kDist + "/talvo-panel_18.0.2-1_all.deb", CLOSE_MID_BODY, 0, 1}},
        {"mirror-deb-cut-lasting", {"mirror", kDist + "/talvo-panel_18.0.2-1_all.deb", RESET_MID_BODY, 0, kLasting}},
        {"mirror-deb-other", {"mirror", kDist + "/talvo-base_18.0.2-1_amd64.deb", OTHER_FILE, 0, 1}},
        {"mirror-deb-unsized-cut", {"mirror", kDist + "/talvo-base_18.0.2-1_amd64.deb", CUT_UNSIZED, 0, 1}},
        {"mirror-index-empty", {"mirror", kDist + "/dists/bookworm/main/binary-amd64/Packages.gz", EMPTY_200, 0, 1}},
        {"mirror-release-unsized-cut", {"mirror", kDist + "/dists/bookworm/Release", CUT_UNSIZED, 0, 1}},
        {"mirror-build-close-in-head", {"mirror", "talvo/18.0.2/debian-12-x86_64.xml", CLOSE_IN_HEAD, 0, 1}},
        {"mirror-patch-file-other", {"mirror", "talvo/18.0.2/micro-updates/files/VERSION", OTHER_FILE, 0, 1}},
        {"mirror-addon-deb-length-less", {"mirror", "mailguard/1.3.0/dist-debian-12-x86_64/mailguard_1.3.0-1_all.deb", LENGTH_SAYS_LESS, 0, 1}},
        {"mirror-examine-404", {"mirror", "talvo/18.0.2/examine/always-pass.sh", STATUS_404, 0, 1}},
        {"mirror-headers-range-200", {"mirror", kDist + "/headers.gz", RANGE_WHOLE_200, 0, 2}},
    };
    return table;
}

Case drawCase(unsigned long n) {
    std::mt19937 draw(static_cast<std::mt19937::result_type>(n));
    const Command& command = commands()[draw() % commands().size()];
    Case c;
    c.command = command.name;
    c.file = command.files[draw() % command.files.size()];
    c.fault = static_cast<Fault>(draw() % FAULTS);
    // Stalls cost a minute an attempt: only one of them, and rarely.
    if (stalls(c.fault) && draw() % 3 != 0) c.fault = CLOSE_MID_BODY;
    // A build description is fetched a second time at the end of the run.
    const bool twice = c.file.find("-x86_64.xml") != std::string::npos;
    c.from = twice && draw() % 3 == 0 ? 1 : 0;
    const unsigned int length = draw() % 6;
    c.count = length < 3 ? 1 : length < 5 ? 2 : kLasting;
    if (c.fault == RANGE_WHOLE_200 || c.fault == RANGE_206_ELSEWHERE || c.fault == RANGE_416) c.count = 2;
    if (stalls(c.fault)) c.count = 1;
    c.tries = draw() % 3 == 0 ? 2 : 1;
    c.delay = static_cast<double>(draw() % 20) / 10;
    c.down = static_cast<double>(draw() % 40) / 10;
    c.tls = c.fault == RESTART && draw() % 2 == 0;
    return c;
}

// --- the faulty mirror ----------------------------------------------------

struct Answer {
    std::string head;   // up to and with the empty line
    std::string body;
};

Answer split(const std::string& raw) {
    const auto end = raw.find("\r\n\r\n");
    if (end == std::string::npos) return {raw, ""};
    return {raw.substr(0, end + 4), raw.substr(end + 4)};
}

// The head without the header lines of these names (lower case).
std::string withoutHeaders(const std::string& head, const std::set<std::string>& names) {
    std::istringstream lines(head);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) break;
        const auto colon = line.find(':');
        std::string name = colon == std::string::npos ? "" : line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
        if (names.count(name) == 0) kept += line + "\r\n";
    }
    return kept;
}

std::string closed(const std::string& headLines) { return headLines + "Connection: close\r\n\r\n"; }

std::string hex(std::size_t n) {
    std::ostringstream text;
    text << std::hex << n;
    return text.str();
}

// Passes the requests on to nginx and answers those of one file with the
// case's fault.
class FaultyMirror {
public:
    FaultyMirror(int nginxPort_, const Case& c_)
        : nginxPort(nginxPort_), c(c_), dead(wxtest::freePort()),
          server([this](int, const std::string& head) { return answer(head); }) {}

    std::string url() const { return server.url(); }
    void behave() {
        std::lock_guard<std::mutex> guard(mutex);
        healthy = true;
    }
    void misbehave() {
        std::lock_guard<std::mutex> guard(mutex);
        healthy = false;
        hits.clear();
    }
    int hitsOf(const std::string& path) {
        std::lock_guard<std::mutex> guard(mutex);
        return hits[path];
    }
    int faultsDone() {
        std::lock_guard<std::mutex> guard(mutex);
        return done;
    }

private:
    // nginx's whole answer to the request, asked on a connection of its own.
    std::string upstream(const std::string& head, bool dropRange) const {
        std::set<std::string> names = {"connection", "keep-alive"};
        if (dropRange) names.insert({"range", "if-range"});
        return wxtest::tcpExchange(nginxPort, closed(withoutHeaders(head, names)));
    }

    static std::string pathOf(const std::string& head) {
        const auto start = head.find(' ');
        const auto end = head.find(' ', start + 1);
        if (start == std::string::npos || end == std::string::npos) return "";
        std::string path = head.substr(start + 1, end - start - 1);
        const auto query = path.find('?');
        if (query != std::string::npos) path.erase(query);
        while (!path.empty() && path[0] == '/') path.erase(0, 1);
        return path;
    }

    static std::string requestFor(const std::string& head, const std::string& path) {
        const auto lineEnd = head.find("\r\n");
        return "GET /" + path + " HTTP/1.1" + head.substr(lineEnd);
    }

    wxtest::ScriptedAnswer answer(const std::string& head) {
        const std::string path = pathOf(head);
        int n;
        bool ill;
        {
            std::lock_guard<std::mutex> guard(mutex);
            n = hits[path]++;
            ill = !healthy && path == c.file && n >= c.from && n < c.from + c.count;
            if (ill) ++done;
        }
        if (!ill) return wxtest::ScriptedAnswer::of(upstream(head, false));
        return faulty(head, path, n - c.from);
    }

    wxtest::ScriptedAnswer faulty(const std::string& head, const std::string& path, int nth) const {
        using wxtest::ScriptedAnswer;
        const Answer whole = split(upstream(head, true));
        const std::string raw = whole.head + whole.body;
        const std::string headLines = withoutHeaders(whole.head, {"connection", "keep-alive"});
        const std::string unsized = withoutHeaders(headLines, {"content-length"});
        const std::string& body = whole.body;
        ScriptedAnswer a;
        switch (c.fault) {
        case CLOSE_AT_ONCE: return a;
        case CLOSE_IN_HEAD: return ScriptedAnswer::of(raw.substr(0, whole.head.size() / 2));
        case CLOSE_MID_BODY: return ScriptedAnswer::of(raw.substr(0, whole.head.size() + body.size() / 2));
        case CLOSE_ONE_SHORT: return ScriptedAnswer::of(raw.substr(0, raw.size() - 1));
        case RESET_IN_HEAD: a = ScriptedAnswer::of(raw.substr(0, whole.head.size() / 2)); break;
        case RESET_MID_BODY: a = ScriptedAnswer::of(raw.substr(0, whole.head.size() + body.size() / 2)); break;
        case RESET_ONE_SHORT: a = ScriptedAnswer::of(raw.substr(0, raw.size() - 1)); break;
        case EMPTY_200: return ScriptedAnswer::of(wxtest::httpHead("200 OK", "Content-Length: 0\r\n"));
        case EMPTY_200_UNSIZED: return ScriptedAnswer::of(closed(unsized));
        case CUT_UNSIZED: return ScriptedAnswer::of(closed(unsized) + body.substr(0, body.size() / 2));
        case LENGTH_SAYS_LESS:
            return ScriptedAnswer::of(closed(unsized + "Content-Length: " + std::to_string(body.size() / 2) + "\r\n") +
                                      body);
        case BYTES_AFTER: return ScriptedAnswer::of(raw + "<garbage after the body/>\n");
        case CHUNKED_CUT:
            return ScriptedAnswer::of(closed(unsized + "Transfer-Encoding: chunked\r\n") + hex(body.size()) + "\r\n" +
                                      body.substr(0, body.size() / 2));
        case CHUNKED_UNENDED:
            return ScriptedAnswer::of(closed(unsized + "Transfer-Encoding: chunked\r\n") + hex(body.size()) + "\r\n" +
                                      body + "\r\n");
        case STATUS_500:
        case STATUS_503:
        case STATUS_404:
        case STATUS_403: {
            static const std::map<Fault, std::string> statuses = {{STATUS_500, "500 Internal Server Error"},
                                                                  {STATUS_503, "503 Service Unavailable"},
                                                                  {STATUS_404, "404 Not Found"},
                                                                  {STATUS_403, "403 Forbidden"}};
            const std::string page = "<html><body>" + statuses.at(c.fault) + "</body></html>\n";
            return ScriptedAnswer::of(wxtest::httpHead(statuses.at(c.fault), "Content-Type: text/html\r\nContent-Length: " +
                                                                               std::to_string(page.size()) + "\r\n") +
                                      page);
        }
        case STALL_AT_ONCE: a.holdOpen = true; return a;
        case STALL_MID_BODY:
            a = ScriptedAnswer::of(raw.substr(0, whole.head.size() + body.size() / 2));
            a.holdOpen = true;
            return a;
        case OTHER_FILE: return ScriptedAnswer::of(upstream(requestFor(head, otherFile(path)), true));
        case RANGE_WHOLE_200:
        case RANGE_206_ELSEWHERE:
        case RANGE_416: {
            // The first answer is cut; a request for its rest is answered wrongly.
            const std::string range = wxtest::requestHeader(head, "Range");
            if (nth == 0 || range.empty()) return ScriptedAnswer::of(raw.substr(0, whole.head.size() + body.size() / 2));
            std::size_t start = 0;
            std::sscanf(range.c_str(), "bytes=%zu-", &start);
            if (c.fault == RANGE_WHOLE_200) return ScriptedAnswer::of(raw);
            if (c.fault == RANGE_416)
                return ScriptedAnswer::of(wxtest::httpHead("416 Range Not Satisfiable",
                                                           "Content-Range: bytes */" + std::to_string(body.size()) +
                                                               "\r\nContent-Length: 0\r\n"));
            // The rest from a byte earlier than asked, said honestly.
            const std::size_t from = start > 0 ? start - 1 : 0;
            const std::string part = from < body.size() ? body.substr(from) : "";
            const std::string lines = withoutHeaders(unsized, {"content-range"});
            return ScriptedAnswer::of(
                "HTTP/1.1 206 Partial Content" + lines.substr(lines.find("\r\n")) + "Content-Range: bytes " +
                std::to_string(from) + "-" + std::to_string(body.size() - 1) + "/" + std::to_string(body.size()) +
                "\r\nContent-Length: " + std::to_string(part.size()) + "\r\nConnection: close\r\n\r\n" + part);
        }
        case REDIRECT_LOOP:
            return ScriptedAnswer::of(wxtest::httpHead("302 Found", "Location: " + server.url() + path +
                                                                         "\r\nContent-Length: 0\r\n"));
        case REDIRECT_DEAD:
            return ScriptedAnswer::of(wxtest::httpHead("302 Found", "Location: http://127.0.0.1:" + std::to_string(dead) +
                                                                         "/" + path + "\r\nContent-Length: 0\r\n"));
        default: return ScriptedAnswer::of(raw);
        }
        a.reset = true;
        return a;
    }

    int nginxPort;
    Case c;
    int dead;
    std::mutex mutex;
    bool healthy = true;
    std::map<std::string, int> hits;
    int done = 0;
    wxtest::ScriptedHttpServer server;
};

// --- judging a run ----------------------------------------------------------

// What differs from the state the command asks for; "" when it holds.
// `patches`: the patches are asked for too.
std::string stateMismatch(const Command& command, bool patches) {
    std::string wrong;
    if (command.rpm) return wxtest::talvoRpmsMissing();
    const std::string states = wxtest::talvoPackageStates();
    if (!contains(states, "talvo-base ii 18.0.2-1\n")) wrong += "talvo-base 18.0.2-1 not installed; ";
    if (command.panel && !contains(states, "talvo-panel ii 18.0.2-1\n")) wrong += "talvo-panel 18.0.2-1 not installed; ";
    if (command.patched && patches) {
        const std::string db = wxtest::installedPatches();
        if (!contains(db, "<patch version=\"3\"")) wrong += "patch 3 not recorded; ";
        const std::string version = "/opt/sample-payload/talvo-base/VERSION";
        if (wxtest::exists(version) && contains(db, "<patch version=\"3\"")) {
            const std::string text = wxtest::readFile(version);
            if (!contains(text, "patch")) wrong += "VERSION not patched: " + text + "; ";
        }
    }
    if (!wrong.empty()) wrong += "dpkg:\n" + states;
    return wrong;
}

// Every file below `dir`, relative and sorted.
std::vector<std::string> filesBelow(const std::string& dir) {
    std::vector<std::string> files;
    if (!fs::exists(dir)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (!entry.is_directory()) files.push_back(entry.path().lexically_relative(dir).string());
    std::sort(files.begin(), files.end());
    return files;
}

// What differs between a mirror's copy and the healthy run's: a file
// missing, left over or other than the served one; "" when none.
std::string copyMismatch(const std::string& copy, const std::vector<std::string>& healthy, const std::string& served) {
    std::string wrong;
    const std::vector<std::string> files = filesBelow(copy);
    for (const std::string& file : healthy)
        if (!std::binary_search(files.begin(), files.end(), file)) wrong += "missing " + file + "; ";
    for (const std::string& file : files) {
        if (!std::binary_search(healthy.begin(), healthy.end(), file))
            wrong += "left over " + file + "; ";
        else if (wxtest::readFile(copy + "/" + file) != wxtest::readFile(served + "/" + file))
            wrong += "other bytes in " + file + "; ";
    }
    return wrong;
}

// What a listing says, the download progress (which shows the retries) left out.
std::string listing(const std::string& out) {
    std::istringstream lines(out);
    std::string kept;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Downloading file ", 0) != 0) kept += line + "\n";
    return kept;
}

bool failedXml(const std::string& out) { return contains(out, "status=\"error\""); }

// Texts of a parse of a file read whole although its transfer was broken.
bool blamesContents(const std::string& said) {
    for (const char* part : {"Can't parse", "Syntax error", "Error document empty", "Error reading", "not well-formed",
                             "Unsupported config file", "was not found in the file", "Failed to parse"})
        if (contains(said, part)) return true;
    return false;
}

// How often the program's log (with debugging on) says it fetches the file
// (a path relative to the source): "FileFetcher: get file (OFFSET)/PATH".
std::size_t fetchesOf(const std::string& log, const std::string& file) {
    const std::string mark = "FileFetcher: get file (";
    std::size_t n = 0;
    for (std::size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
        const std::size_t start = at + mark.size();
        const std::size_t end = log.find('\n', start);
        const std::string rest = log.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::size_t close = rest.find(")/");
        if (close == std::string::npos) continue;
        // The log shows an empty offset as "~empty".
        const std::string offset = rest.substr(0, close);
        if ((offset == "~empty" ? "" : offset) + rest.substr(close + 2) == file) ++n;
    }
    return n;
}

// Whether the catalogue gives the file's checksum (packages, patch files).
bool summed(const std::string& file) {
    return file.find(".rpm") != std::string::npos || file.find("/files/") != std::string::npos;
}

std::string baseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

const char kSanitizerLogs[] = "/tmp/wx-mirror-fault-sanitizers";
// A case's text when HTTP showed other bytes whole as a file without checksum.
const char kOtherBytes[] = "other bytes read as the file";

class Attack {
public:
    explicit Attack(const std::string& workdir) : record(workdir) {
        wxtest::sendSanitizerReportsTo(kSanitizerLogs);
        // The log then names each fetch, which the cases count.
        setenv("TALVO_INSTALLER_DEBUG", "1", 1);
    }

    std::string run(const std::string& name, const Case& c) {
        undetectable = false;
        const auto attackSaying = [&] {
            const std::string text = attack(c);
            return undetectable && text.empty() ? std::string(kOtherBytes) : text;
        };
        return wxtest::playCaseInPrivateHost(record, name + ": " + describe(c) + "\n  " + replayWords(c), attackSaying,
                                             cases, found,
                                             {{kOtherBytes, &otherBytes, true}, {"unreached", &unreached, true}});
    }

    std::string summary() const {
        return std::to_string(cases) + " cases, " + std::to_string(found) + " with findings, " +
               std::to_string(unreached) + " whose file was not asked for, " + std::to_string(otherBytes) +
               " that read other bytes HTTP showed whole as a catalogue file without checksum\n";
    }

    unsigned long found = 0;
    wxtest::AttackFindings record;

private:
    std::string attack(const Case& c) {
        const Command& command = commandNamed(c.command);
        wxtest::ProgramWorldOptions options;
        options.tls = c.tls;
        wxtest::ProgramWorld world(options);
        wxtest::TempDir scratch;
        FaultyMirror mirror(world.nginx().port(), c);
        const bool direct = c.fault == RESTART;
        // The local-mirror mode speaks the option-based interface.
        std::vector<std::string> source = {"--source", direct ? world.url() : mirror.url(),
                                           command.mirror ? "--download-retry-count" : "--tries",
                                           std::to_string(c.tries)};
        if (command.rpm) {
            world.replaceInServed("talvo/18.0.2/centos-7-x86_64.xml", " repodata=\"yes\"", "");
            source.insert(source.end(), kCentOs.begin(), kCentOs.end());
        }
        const std::string target = scratch / "mirror";
        const auto withSource = [&](std::vector<std::string> words) {
            std::replace(words.begin(), words.end(), kTarget, target);
            return with(words, source);
        };
        std::string findings;
        if (!command.before.empty()) {
            const wxtest::RunResult before = world.run(withSource(command.before));
            if (before.status != 0) return "the run before failed:\n" + before.out + before.err;
        }
        std::string healthyList;
        if (command.list) {
            // Started as the faulty run is, both output streams in one file.
            wxtest::BackgroundRun healthy(withSource(command.words), scratch / "healthy");
            const int status = healthy.wait(240);
            const std::string output = wxtest::readFile(scratch / "healthy");
            if (status != 0 || failedXml(output)) return "the healthy run failed:\n" + output;
            healthyList = listing(output);
        }
        std::vector<std::string> healthyCopy;
        if (command.mirror) {
            const wxtest::RunResult healthy = world.run(withSource(command.words));
            if (healthy.status != 0) return "the healthy run failed:\n" + healthy.out + healthy.err;
            healthyCopy = filesBelow(target);
            if (healthyCopy.empty()) return "the healthy run copied nothing:\n" + healthy.out + healthy.err;
            fs::remove_all(target);
        }

        // The faulty run.
        if (direct) world.trickle(c.file, "200");
        mirror.misbehave();
        const std::set<std::string> before = wxtest::caseProcessIds();
        const auto logFrom = wxtest::ProgramWorld::logSize();
        const std::string outputPath = scratch / "output";
        wxtest::BackgroundRun run(withSource(command.words), outputPath);
        if (direct) {
            const bool seen = wxtest::waitUntil(
                [&] { return fetchesOf(wxtest::ProgramWorld::logSince(logFrom), c.file) > static_cast<std::size_t>(c.from); },
                120);
            if (seen) {
                usleep(static_cast<useconds_t>(c.delay * 1e6));
                world.restartServer(c.down);
            }
        }
        // The time-outs: a stall costs the stall time of an attempt, each
        // attempt a wait, and an installation its own minutes.
        const double limit = 240 + (stalls(c.fault) ? 70.0 * (c.tries + 1) : 0.0) + 30.0 * c.tries;
        const int status = run.wait(limit);
        if (status < 0) {
            std::string running;
            for (const std::string& line : run.descendants()) running += "  " + line + "\n";
            findings += "hang: still running " + std::to_string(static_cast<int>(limit)) + " s after the start; below it:\n" +
                        running;
            run.signal(SIGKILL);
            run.wait(10);
        }
        mirror.behave();
        if (direct) world.trickle("");
        const std::string output = wxtest::readFile(outputPath);
        const std::string log = wxtest::ProgramWorld::logSince(logFrom);
        const std::size_t fetches = fetchesOf(log, c.file);
        const int hits = mirror.hitsOf(c.file);
        const int faults = mirror.faultsDone();
        if (std::getenv("WX_ATTACK_VERBOSE") != nullptr)
            std::cerr << "  status " << status << ", " << fetches << " fetches, " << hits << " requests, " << faults
                      << " faulty\n  " << wxtest::replacedEvery(output, "\n", "\n  ")  << std::endl;
        if (fetches == 0 || (!direct && faults == 0)) {
            if (findings.empty()) return "unreached: the file was not asked for (" + std::to_string(fetches) + " fetches)";
        }

        const bool xml = contains(output, "<?xml");
        const bool failed = status != 0 || (xml && failedXml(output));
        if (status != 0 && status != 1 && status >= 0) findings += "status " + std::to_string(status) + "\n";
        if (contains(output, "nternal error") || contains(log, "nternal error")) findings += "internal error\n";
        if (contains(output, "Sanitizer") || contains(output, "runtime error:")) findings += "sanitizer report\n";
        const std::string reports = wxtest::takeSanitizerReports(kSanitizerLogs);
        if (!reports.empty()) findings += "sanitizer report:\n" + reports;

        if (!failed && status == 0) {
            std::string wrong;
            if (command.list && listing(output) != healthyList)
                wrong = "another listing than the healthy one:\n" + healthyList + "---\n";
            // A patch list that cannot be fetched is only reported: the
            // run goes on without its patches.
            const bool listSkipped = contains(output, "Unable to process patch config: " + c.file + ": Failed to download");
            if (command.mirror) wrong = copyMismatch(target, healthyCopy, world.source().path());
            else if (!command.list) wrong = stateMismatch(command, !listSkipped);
            // A catalogue file has no checksum: other bytes that HTTP shows
            // whole are read as the file.
            if (!wrong.empty() && !transferFails(c.fault) && !summed(c.file)) undetectable = true;
            else if (!wrong.empty()) findings += "success reported, but: " + wrong + "\n";
        }
        // The served files never change: a broken transfer is no new build.
        if (transferFails(c.fault) && contains(output, Messages::get("new_build_avail")))
            findings += "a new build announced after a broken transfer\n";
        // The retries cover a fault that lasts no longer than they do.
        const bool covered = transferFails(c.fault) && !finalStatus(c.fault) && c.count <= c.tries &&
                             c.fault != REDIRECT_LOOP && c.fault != RESTART;
        if (failed && (covered || harmless(c.fault)) && status >= 0)
            findings += "failed although the retries cover the fault\n";
        if (failed && status >= 0) {
            if (!contains(output, baseName(c.file))) findings += "the failure does not name " + c.file + "\n";
            if (transferFails(c.fault) && blamesContents(output))
                findings += "a broken transfer blamed on the file's contents\n";
        }
        // Each fetch of the file makes tries + 1 attempts at most, an
        // attempt two requests at most (one for the rest of a cut answer,
        // refused, and one for the whole file); a redirect followed counts
        // apart.
        if (!direct && c.count == kLasting && transferFails(c.fault) && c.fault != REDIRECT_LOOP) {
            const std::size_t allowed = 2 * fetches * static_cast<std::size_t>(c.tries + 1);
            if (static_cast<std::size_t>(hits) > allowed || (!finalStatus(c.fault) && failed &&
                                                              static_cast<std::size_t>(hits) < static_cast<std::size_t>(c.tries + 1)))
                findings += std::to_string(hits) + " requests of the file for " + std::to_string(fetches) +
                            " fetches with --tries " + std::to_string(c.tries) + "\n";
        }
        findings += wxtest::whatRunsLeft(before, 60);
        if (!findings.empty()) findings += "output:\n" + output;

        // The mirror behaves again: the same command reaches the state asked.
        const auto mixed = [&](const std::vector<std::string>& words, const std::string& name) {
            wxtest::BackgroundRun again(withSource(words), scratch / name);
            const int ended = again.wait(limit);
            return std::make_pair(ended, wxtest::readFile(scratch / name));
        };
        auto [nextStatus, said] = mixed(command.words, "next");
        std::string nextWords = "the same command";
        if (!command.list && nextStatus == 1 && contains(said, "is already installed")) {
            std::tie(nextStatus, said) = mixed({"add", "talvo", "--components", "base,panel"}, "addition");
            nextWords = "the addition of base,panel";
        }
        std::string wrong;
        if (nextStatus != 0 || failedXml(said)) wrong += "status " + std::to_string(nextStatus) + "; ";
        if (contains(said, "nternal error")) wrong += "internal error; ";
        if (contains(said, "Sanitizer") || contains(said, "runtime error:")) wrong += "sanitizer report; ";
        if (command.list && listing(said) != healthyList) wrong += "another listing than the healthy one; ";
        if (command.mirror) {
            const std::string copyWrong = copyMismatch(target, healthyCopy, world.source().path());
            // A copy HTTP showed whole keeps the server's time, and the next
            // run's conditional request keeps the copy: without a checksum
            // nothing tells it from the file.
            if (copyWrong == "other bytes in " + c.file + "; " && !transferFails(c.fault) && !summed(c.file))
                undetectable = true;
            else
                wrong += copyWrong;
        } else if (!command.list) {
            wrong += stateMismatch(command, true);
        }
        // After other bytes read as a catalogue file, the installation the
        // faulty run made (another release's packages) is what the next
        // run starts from.
        if (!wrong.empty() && undetectable && !command.mirror && nextStatus >= 0 && nextStatus <= 1 &&
            !contains(said, "nternal error"))
            wrong.clear();
        if (!wrong.empty()) {
            findings += "next run (" + nextWords + "): " + wrong + "\noutput:\n" + said + "\n";
            if (std::getenv("WX_ATTACK_VERBOSE") != nullptr) findings += "log:\n" + log + "\n";
        }
        wxtest::stopStatusServerAndWait();
        return findings;
    }

    unsigned long cases = 0;
    unsigned long unreached = 0;
    unsigned long otherBytes = 0;
    bool undetectable = false;   // set inside the case's private host
};

const char kUsage[] =
    "usage: mirror_fault_attack SEED COUNT WORKDIR\n"
    "       mirror_fault_attack table WORKDIR [ROW...]\n"
    "       mirror_fault_attack replay WORKDIR COMMAND FILE FAULT FROM COUNT [TRIES [DELAY DOWN [https]]]\n";

TEST(MirrorFaultAttack, Attack) {
    const std::vector<std::string> args = wxtest::ownArguments();
    const std::string mode = args.empty() ? "" : args[0];
    const bool table = mode == "table";
    const bool replay = mode == "replay";
    if ((table && args.size() < 2) || (replay && args.size() < 7) || (!table && !replay && args.size() != 3)) {
        std::cerr << kUsage;
        FAIL();
    }
    const std::string workdir = fs::absolute(args[table || replay ? 1 : 2]).lexically_normal().string();
    fs::create_directories(wxtest::machinePath(workdir));
    const wxtest::AttackStop stop(workdir);
    Attack attack(workdir);
    std::string what;
    if (replay) {
        Case c{args[2], args[3], faultNamed(args[4]), std::stoi(args[5]), std::stoi(args[6])};
        if (args.size() > 7) c.tries = std::stoi(args[7]);
        if (args.size() > 9) {
            c.delay = std::stod(args[8]);
            c.down = std::stod(args[9]);
        }
        c.tls = args.size() > 10 && args[10] == "https";
        attack.run("replay", c);
        what = "replay";
    } else {
        what = wxtest::playTableOrSeeds(
            args, rows(), drawCase, [&](const std::string& name, const Case& c) { attack.run(name, c); }, stop);
    }
    attack.record.writeSummary(what + ": " + attack.summary());
    std::cout << attack.summary();
    EXPECT_EQ(0u, attack.found);
}

} // namespace
