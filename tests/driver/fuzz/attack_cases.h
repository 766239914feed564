#pragma once

// The cases of an attack program that takes "table WORKDIR [ROW...]" or
// "SEED COUNT WORKDIR" (interrupt_attack, rpm_failure_attack,
// mirror_fault_attack): the named rows of its table (every row when none is
// named) or the cases drawn from seeds SEED to SEED + COUNT - 1, each given
// to `play` (the case's name, the case) until the stop asks. Gives what ran,
// for the summary: "table" or "seed SEED, count COUNT".

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/program_world.h"
#include "support/private_host.h"
#include "support/sandbox.h"

namespace wxtest {

// The row of an attack's table (commands, clocks, ...) whose `name` is
// `name`; raises naming `what` when there is none.
template <class Row>
const Row& rowNamed(const std::vector<Row>& table, const std::string& name, const char* what) {
    for (const Row& row : table)
        if (name == row.name) return row;
    throw std::runtime_error(std::string("no ") + what + " " + name);
}

template <class Case, class Draw, class Play>
std::string playTableOrSeeds(const std::vector<std::string>& args, const std::map<std::string, Case>& rows,
                             const Draw& draw, const Play& play, const AttackStop& stop) {
    if (args.at(0) == "table") {
        const std::set<std::string> named(args.begin() + 2, args.end());
        for (const auto& [name, c] : rows) {
            if (stop.requested()) break;
            if (named.empty() || named.count(name) != 0) play(name, c);
        }
        return "table";
    }
    const unsigned long seed = std::stoul(args.at(0));
    const unsigned long count = std::stoul(args.at(1));
    for (unsigned long n = seed; n < seed + count && !stop.requested(); ++n) play("case " + std::to_string(n), draw(n));
    return "seed " + args[0] + ", count " + args[1];
}

// An outcome of a case that an attack counts apart from its findings (a
// known fault, a case that did not reach what it aimed at): a case's text
// that begins with `mark` counts in `count` and loses the mark, and with
// `whole` the rest of its text too.
struct CountedApart {
    std::string mark;
    unsigned long* count;
    bool whole;
};

// The findings of one case of an attack: `attack` run in a private host
// (inPrivateHost), "" for none; an exception it raises is a finding too.
inline std::string findingsInPrivateHost(const std::function<std::string()>& attack) {
    return inPrivateHost({}, [&] {
        try {
            return attack();
        } catch (const std::exception& failure) {
            return std::string("setting up or judging failed: ") + failure.what() + "\n";
        }
    });
}

// One case of an attack on the built program's runs, played: `attack` runs
// in a private host (findingsInPrivateHost) and gives the case's findings, ""
// for none; an exception it raises is a finding too. `told` (the case's name and
// what it is) heads the findings written to `record`, and is printed first
// with WX_ATTACK_VERBOSE set. Counts the case in `cases`, an outcome of
// `apart` in its own count and, with findings left, in `found`; gives what
// was written ("" for none).
inline std::string playCaseInPrivateHost(AttackFindings& record, const std::string& told,
                                         const std::function<std::string()>& attack, unsigned long& cases,
                                         unsigned long& found, const std::vector<CountedApart>& apart = {}) {
    const bool verbose = std::getenv("WX_ATTACK_VERBOSE") != nullptr;
    if (verbose) std::cerr << told << std::endl;
    std::string findings = findingsInPrivateHost(attack);
    ++cases;
    for (const CountedApart& outcome : apart) {
        if (findings.rfind(outcome.mark, 0) != 0) continue;
        ++*outcome.count;
        if (verbose && outcome.whole) std::cerr << "  " << findings << std::endl;
        findings = outcome.whole ? std::string() : findings.substr(outcome.mark.size());
        break;
    }
    if (findings.empty()) return "";
    ++found;
    const std::string text = told + "\n" + findings + "\n";
    record.write(text);
    return text;
}

// One case of an attack whose judging gives findings by kind and a journal
// of what the case did: `attack` runs in a private host (inPrivateHost) and
// fills the journal; an exception it raises, or a private host that fails,
// is a finding of kind "harness". `told` (the case's name and what it is)
// heads the record of its findings, which the journal follows; it is
// printed first with WX_ATTACK_VERBOSE set, and the journal last. Prints
// "NAME: N findings"; counts the case in `cases` and, with findings, in
// `found`.
inline void playJournalledCase(AttackFindings& record, const std::string& name, const std::string& told,
                               const std::function<std::vector<AttackFinding>(std::string& journal)>& attack,
                               unsigned long& cases, unsigned long& found) {
    const bool verbose = std::getenv("WX_ATTACK_VERBOSE") != nullptr;
    if (verbose) std::cerr << told << std::endl;
    const std::string text = inPrivateHost({}, [&] {
        std::string journal;
        std::vector<AttackFinding> judged;
        try {
            judged = attack(journal);
        } catch (const std::exception& failure) {
            judged.push_back({"harness", failure.what()});
        }
        // The journal's lines, then the findings.
        std::string lines;
        for (char ch : journal) lines += ch == '\n' ? '\x1f' : ch;
        return lines + "\n" + findingLines(judged);
    });
    std::string journal = text.substr(0, text.find('\n'));
    std::replace(journal.begin(), journal.end(), '\x1f', '\n');
    std::vector<AttackFinding> findings;
    if (text.rfind("child failed", 0) == 0 || text.rfind("exception", 0) == 0) findings.push_back({"harness", text});
    const std::string rest = text.substr(std::min(text.size(), text.find('\n') + 1));
    if (rest.find_first_not_of('\n') != std::string::npos) {
        const std::vector<AttackFinding> judged = findingsOfLines(rest);
        findings.insert(findings.end(), judged.begin(), judged.end());
    }
    ++cases;
    std::cout << name << ": " << findings.size() << " findings" << std::endl;
    if (verbose) std::cerr << journal;
    if (findings.empty()) return;
    ++found;
    record.reportCase(told, findings, journal);
}

// An attack for runTableOrSeedsAttack whose cases are played with
// playJournalledCase: the derived class plays a case; `describe(case)`, found
// beside the case's type, tells what it is.
template <class Case>
class JournalledAttack {
public:
    explicit JournalledAttack(const std::string& workdir) : record(workdir) {}
    virtual ~JournalledAttack() = default;

    void run(const std::string& name, const Case& c) {
        playJournalledCase(record, name, "=== " + name + ": " + describe(c),
                           [&](std::string& journal) { return attack(c, journal); }, cases, found);
    }

    std::string summary() const {
        return std::to_string(cases) + " cases, " + std::to_string(found) + " with findings\n" + record.kindLines();
    }

    unsigned long found = 0;
    AttackFindings record;

protected:
    // The case's findings, in its private host; what it did goes to `journal`.
    virtual std::vector<AttackFinding> attack(const Case& c, std::string& journal) = 0;

private:
    unsigned long cases = 0;
};

// The end of an attack's case over the program's runs: what they left
// (whatRunsLeft, `seconds`) and what the sanitized programs reported into
// `sanitizerLogs`, as findings; then the status server stopped and what the
// runs keep forgotten (forgetWhatRunsLeft).
inline std::vector<AttackFinding> endOfCase(const std::set<std::string>& before, const std::string& sanitizerLogs,
                                            double seconds = 10) {
    std::vector<AttackFinding> findings;
    const std::string left = whatRunsLeft(before, seconds);
    if (!left.empty()) findings.push_back({"left running", left});
    const std::string sanitizer = takeSanitizerReports(sanitizerLogs);
    if (!sanitizer.empty()) findings.push_back({"sanitizer", sanitizer.substr(0, 6000)});
    stopStatusServerAndWait();
    forgetWhatRunsLeft();
    return findings;
}

// The lines of the first text that the second lacks ("  - LINE") and the
// reverse ("  + LINE"): what changed in a state an attack compares.
inline std::string lineDifference(const std::string& before, const std::string& after) {
    const auto linesOf = [](const std::string& text) {
        std::multiset<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.insert(line);
        return lines;
    };
    const std::multiset<std::string> a = linesOf(before), b = linesOf(after);
    std::string text;
    for (const std::string& line : a)
        if (b.count(line) < a.count(line)) text += "  - " + line + "\n";
    for (const std::string& line : b)
        if (a.count(line) < b.count(line)) text += "  + " + line + "\n";
    return text;
}

// The end of the program's log when it tells of an internal error, "" when
// it does not.
inline std::string internalErrorIn(const std::string& log) {
    if (log.find("Internal error") == std::string::npos && log.find("internal error occured") == std::string::npos)
        return "";
    return log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
}

// The whole of such an attack when it takes no other mode: the arguments
// checked (else the usage of `program`, the attack's name, and a failure),
// WORKDIR made, an `Attack` made on it
// (with run(name, case), a record, summary() and found), the cases played,
// the summary written and printed; a case with findings fails the test.
template <class Attack, class Case, class Draw>
void runTableOrSeedsAttack(const std::string& program, const std::map<std::string, Case>& rows, const Draw& draw) {
    const std::vector<std::string> args = ownArguments();
    const bool table = !args.empty() && args[0] == "table";
    if ((table && args.size() < 2) || (!table && args.size() != 3)) {
        std::cerr << "usage: " << program << " SEED COUNT WORKDIR\n       " << program << " table WORKDIR [ROW...]\n";
        FAIL();
    }
    const std::string workdir = std::filesystem::absolute(args[table ? 1 : 2]).lexically_normal().string();
    std::filesystem::create_directories(machinePath(workdir));
    Attack attack(workdir);
    const AttackStop stop(workdir);
    const std::string what =
        playTableOrSeeds(args, rows, draw, [&](const std::string& name, const Case& c) { attack.run(name, c); }, stop);
    attack.record.writeSummary(what + ": " + attack.summary());
    std::cout << attack.summary();
    EXPECT_EQ(0u, attack.found);
}

} // namespace wxtest
