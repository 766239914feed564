#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace wxtest {

// The path under which the test process still sees the machine's own file
// `path` (absolute), past the sandbox's file systems: for tests that show a
// write in the sandbox left the machine unchanged, and for the few that read
// the machine's state on purpose. Programs the test runs may use it too
// while the test process lives.
std::string machinePath(const std::string& path);

// Lays an overlay over the directory in the calling process's mount
// namespace: the tree as it is below, every change kept in a new tmpfs
// (mounted with `tmpfsOptions`) that goes with the namespace. What is mounted
// below the directory does not show through. Raises std::runtime_error.
void overlayDirectory(const std::string& path, const std::string& tmpfsOptions = "mode=0755");

// Moves the calling process back into the mount, network, IPC and UTS
// namespaces the test program started in, as ctest leaves them for the next
// case: only in a forked child (inChild) that then runs another test program,
// which makes its own sandbox. Raises std::runtime_error when that fails.
void returnToTheMachine();

// The words a test program that runs by hand (an attack) was started with, as
// /proc gives them in its sandbox: the program's name and the test
// framework's own options left out.
std::vector<std::string> ownArguments();

// What an attack run by hand (tests/<layer>/fuzz/*_attack.cpp) keeps in its
// work directory: each case's findings appended to WORKDIR/findings.txt, and
// printed, as they come; the findings counted by kind; the run's summary
// appended to WORKDIR/summary.txt. A run appends, so several runs of one
// attack may share a work directory.
//
// The shape of such a program's loop, with wxtest::AttackStop (below):
//
//     const wxtest::AttackStop stop(workdir);
//     wxtest::AttackFindings record(workdir);
//     for (long i = 0; i < count && !stop.requested(); ++i) {
//         const std::uint64_t n = seed + i;
//         const std::vector<wxtest::AttackFinding> found = playCase(n);   // the attack's own
//         if (!found.empty()) record.reportCase("=== case " + std::to_string(n), found, "--- moves\n...");
//     }
//     const std::string summary = "seed ...\n" + record.kindLines();
//     record.writeSummary(summary);
//
// A case that writes its findings in a form of its own uses write() and
// count() instead of reportCase(). ProgramWorld's attacks keep their world
// with wxtest::WorldTurnover (driver/world_turnover.h).

struct AttackFinding {
    std::string kind;     // what was wrong, the same text for findings of a kind
    std::string detail;   // what shows it
};

// "FINDING kind" and the detail, each on a line of its own, a finding after
// the other.
std::string findingLines(const std::vector<AttackFinding>& findings);
// The findings of such a text, as a case's child process hands them back.
// What stands before the first "FINDING" line (the words of a case that
// failed before it could judge) is one finding of the kind "harness", and
// so is the whole text when it holds no such line.
std::vector<AttackFinding> findingsOfLines(const std::string& text);

// The lines, each indented by two blanks ("  move\n").
std::string indentedLines(const std::vector<std::string>& lines);

class AttackFindings {
public:
    // `workdir`: an absolute path as the sandbox sees it; the files are the
    // machine's (machinePath), made by the program before it entered its
    // private host, so that they outlive it.
    explicit AttackFindings(const std::string& workdir);

    // One case's findings, when it has any: the heading line, the findings
    // (findingLines) and `after` (the case's moves, its screen: what the
    // finding's reader needs to replay it) as one text, appended and printed;
    // each finding counted by its kind.
    void reportCase(const std::string& heading, const std::vector<AttackFinding>& findings, const std::string& after);

    // Appends the text, as it is, to WORKDIR/findings.txt and prints it.
    void write(const std::string& text) const;
    // Counts a finding of the kind (reportCase counts its own).
    void count(const std::string& kind) { ++kinds[kind]; }

    const std::map<std::string, long>& byKind() const { return kinds; }
    bool none() const { return kinds.empty(); }
    // "  kind: N" a line, by kind.
    std::string kindLines() const;
    // The minutes since the record was made, for the summary.
    double minutes() const;

    // Appends the text to WORKDIR/summary.txt (it is not printed).
    void writeSummary(const std::string& text) const;

private:
    std::string findingsFile, summaryFile;
    std::map<std::string, long> kinds;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

// How an attack run by hand is stopped between its cases: SIGTERM to the
// process (a handler the object installs) or a file "stop" in its work
// directory (an absolute path seen from the sandbox). The case that runs
// goes on to its end, so that its world is taken down and the counts written.
class AttackStop {
public:
    explicit AttackStop(const std::string& workdir);
    bool requested() const;

private:
    std::string stopFile;
};

// What the sanitized programs an attack ran wrote into `dir` (their
// log_path) since the last call: every file's text, each file removed once
// read; none when the directory is missing.
std::string takeSanitizerReports(const std::string& dir);

// The sanitizers' options for the sanitized programs an attack runs, as
// environment entries ("ASAN_OPTIONS=...", "UBSAN_OPTIONS=...",
// "LSAN_OPTIONS=..."): their reports go to files in `dir`, which
// takeSanitizerReports reads, and the leaks the tests' suppressions name
// (tests/support/lsan.supp) are left out.
std::vector<std::string> sanitizerReportEnvironment(const std::string& dir);

// Makes `dir` and sets sanitizerReportEnvironment(dir) in this process's
// environment, for every program it starts from now on.
void sendSanitizerReportsTo(const std::string& dir);

} // namespace wxtest
