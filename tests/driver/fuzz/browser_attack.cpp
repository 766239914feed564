// An attack on the web interface in a real browser, run by hand in a
// sanitizer build (it is no ctest case; it starts in the test sandbox as every
// test program does, and its one case is the attack):
//
//   B/tests/fuzz/browser_attack SEED COUNT WORKDIR [MOVES]
//   B/tests/fuzz/browser_attack moves MOVE,MOVE,...    (one session, the moves
//                                                      named in random_walk.mjs)
//
// SIGTERM to the attack process it names at the start, or a file
// WORKDIR/stop, ends the attack after the case that runs.
//
// Case N (SEED <= N < SEED + COUNT) is one session of the built program in
// web mode over a ProgramWorld (BrowserWalk), walked by
// tests/web/browser/random_walk.mjs with seed N for up to MOVES moves (40 by
// default): clicks on whatever the page shows, fields filled with legal and
// awkward values, back, forward, reload, second tabs, the language, a login
// from another browser, jobs started and cancelled. Now and then a package
// comes slowly, so that moves land while it downloads, and the panel's
// examination warns, or the older release is installed before the walk;
// the panel always has settings.
//
// A case is a finding when: the walk reports one (a script error, a failed
// request of the page's own resources, an answer 5xx, a raw message key,
// the internal error's text, an element or a script from a typed value, an
// empty body, a page that does not answer in time, a page with no way on, a
// page of a logged-out session shown without login); the walk itself
// breaks; the installer stops answering, ends while the browser walks, or
// leaves a sanitizer report; the packages change though no job started; a
// job leaves a package half done (dpkg --audit). Each finding is appended
// with its case and moves to WORKDIR/findings.txt; the counts go to
// WORKDIR/summary.txt.

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "driver/browser_walk.h"
#include "driver/program_world.h"
#include "listings/loaded_tree.h"
#include "support/private_host.h"
#include "support/sandbox.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

using wxtest::contains;

const char kSanitizerLogs[] = "/tmp/wx-browser-sanitizers";
const char kSlowPackage[] = "talvo/18.0.2/dist-debian-12-x86_64/talvo-panel_18.0.2-1_all.deb";

struct Finding {
    std::string kind;
    std::string detail;
};

struct Case {
    std::vector<Finding> findings;
    std::vector<std::string> moves;
};

std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
    return count;
}

// Whether the installer runs anything beside its web server (a copy of
// itself).
bool runsPackageTools(const wxtest::BrowserWalk& walk) {
    for (const std::string& command : walk.descendants())
        if (!contains(command, "--web-interface")) return true;
    return false;
}

// Waits until the installer runs no package tool and its log stood still
// for a while: a job the walk left running has ended then.
void waitForQuiet(const wxtest::BrowserWalk& walk, Case& played) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    std::string::size_type logged = walk.log().size();
    int still = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const std::string::size_type now = walk.log().size();
        still = now == logged && !runsPackageTools(walk) ? still + 1 : 0;
        logged = now;
        if (still >= 6) return;
    }
    played.findings.push_back({"job never ended", walk.log().substr(walk.log().size() > 3000 ? walk.log().size() - 3000 : 0)});
}

struct Changes {
    int added = 0, upgraded = 0, removed = 0;
    bool operator==(const Changes& other) const {
        return added == other.added && upgraded == other.upgraded && removed == other.removed;
    }
    std::string text() const {
        return std::to_string(added) + " new, " + std::to_string(upgraded) + " upgraded, " + std::to_string(removed) +
               " removed";
    }
};

std::map<std::string, std::string> packagesOf(const std::string& list) {
    std::map<std::string, std::string> packages;
    std::istringstream lines(list);
    for (std::string name, version; lines >> name >> version;) packages[name] = version;
    return packages;
}

Changes dpkgChanges(const std::string& before, const std::string& after) {
    Changes changes;
    const auto was = packagesOf(before);
    const auto now = packagesOf(after);
    for (const auto& [name, version] : now) {
        const auto old = was.find(name);
        if (old == was.end()) ++changes.added;
        else if (old->second != version) ++changes.upgraded;
    }
    for (const auto& entry : was)
        if (now.count(entry.first) == 0) ++changes.removed;
    return changes;
}

// What apt said it would do, summed over its runs in the log: "N upgraded,
// M newly installed, K to remove and ...".
Changes announcedChanges(const std::string& log) {
    static const std::regex summary(R"(\] (\d+) upgraded, (\d+) newly installed, (\d+) to remove)");
    Changes changes;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), summary); it != std::sregex_iterator(); ++it) {
        changes.upgraded += std::stoi((*it)[1]);
        changes.added += std::stoi((*it)[2]);
        changes.removed += std::stoi((*it)[3]);
    }
    return changes;
}

// One session walked with the walk's arguments (seed and moves, or the
// named moves).
Case playCase(wxtest::ProgramWorld& world, const std::vector<std::string>& walkArguments, bool slow, bool warns) {
    Case played;
    auto add = [&](const std::string& kind, const std::string& detail) { played.findings.push_back({kind, detail}); };
    if (slow) world.trickle(kSlowPackage, "60");
    // The panel's examination warns in some cases, which its page then shows.
    if (warns) setenv("SAMPLE_EXAMINE_RESULT", "1", 1);
    played.moves.push_back(std::string("slow download: ") + (slow ? "yes" : "no") +
                           ", the examination warns: " + (warns ? "yes" : "no"));
    const std::string statusBefore = wxtest::ProgramWorld::dpkgStatus();
    const std::string listBefore = wxtest::ProgramWorld::dpkgList();
    std::string log;
    {
        wxtest::BrowserWalk walk(world, {"--debug"});
        if (!walk.started()) {
            add("no start", walk.failure("the web server did not listen"));
            return played;
        }
        const wxtest::WalkResult steps = walk.walk("random_walk.mjs", walkArguments);
        for (const std::string& line : steps.lines) {
            if (line.rfind("finding: ", 0) == 0) {
                const std::string rest = line.substr(9);
                const auto colon = rest.find(": ");
                add(rest.substr(0, colon), colon == std::string::npos ? "" : rest.substr(colon + 2));
            } else if (!line.empty()) {
                played.moves.push_back(line);
            }
        }
        if (!steps.passed()) add("walk broke", steps.describe().substr(0, 4000));
        if (walk.ended() != -1) add("installer ended", walk.failure("status " + std::to_string(walk.ended())));
        if (walk.ended() == -1) {
            try {
                walk.ask("ping");
            } catch (const std::exception& failure) {
                add("installer does not answer", failure.what());
            }
            waitForQuiet(walk, played);
        }
        log = walk.log();
    }
    if (std::getenv("WX_ATTACK_LOG") != nullptr) std::cout << "--- log\n" << log << "--- end of the log\n" << std::flush;
    const std::string sanitizer = wxtest::takeSanitizerReports(kSanitizerLogs);
    if (!sanitizer.empty()) add("sanitizer", sanitizer.substr(0, 6000));
    if (contains(log, "Internal error") || contains(log, "internal error occured")) add("internal error in the log", log.substr(log.size() > 4000 ? log.size() - 4000 : 0));
    const std::size_t jobs = occurrences(log, "] Installation started in background");
    const std::string listAfter = wxtest::ProgramWorld::dpkgList();
    const bool changed = wxtest::ProgramWorld::dpkgStatus() != statusBefore;
    if (jobs == 0 && changed) add("packages changed without a job", "before:\n" + listBefore + "after:\n" + listAfter);
    // One job that ended well did what apt announced; one that failed before
    // dpkg began changed nothing.
    const bool failed = contains(log, "] Error: ");
    const bool dpkgBegan = contains(log, "] Unpacking ") || contains(log, "] Removing ");
    if (jobs == 1 && !failed && !(dpkgChanges(listBefore, listAfter) == announcedChanges(log)))
        add("installed other than announced", "announced " + announcedChanges(log).text() + ", dpkg " +
                                                  dpkgChanges(listBefore, listAfter).text() + "\nbefore:\n" +
                                                  listBefore + "after:\n" + listAfter);
    if (jobs == 1 && failed && !dpkgBegan && changed)
        add("failed job changed packages", "before:\n" + listBefore + "after:\n" + listAfter);
    played.moves.push_back("dpkg: " + dpkgChanges(listBefore, listAfter).text() + (failed ? ", a job failed" : ""));
    const wxtest::RunResult audit = wxtest::run({"dpkg", "--audit"}, "", {});
    if (!audit.out.empty()) add("package left half done", audit.out);
    played.moves.push_back("jobs started: " + std::to_string(occurrences(log, "] Installation started in background")));
    if (slow) world.trickle("", "");
    unsetenv("SAMPLE_EXAMINE_RESULT");
    return played;
}

// The sample source with settings on the panel, so that the settings page
// takes part.
std::unique_ptr<wxtest::ProgramWorld> makeWorld() {
    auto world = std::make_unique<wxtest::ProgramWorld>();
    listingstest::addPanelSettings(world->source());
    return world;
}

void setSanitizerLogs() {
    // The installer the walk starts inherits these.
    wxtest::sendSanitizerReportsTo(kSanitizerLogs);
}

TEST(BrowserAttack, Attack) {
    const std::vector<std::string> args = wxtest::ownArguments();
    if (args.size() == 2 && args[0] == "moves") {
        // browser_attack moves MOVE,MOVE,...: one session of those moves,
        // the package coming slowly.
        const std::string result = wxtest::inPrivateHost({}, [&] {
            setSanitizerLogs();
            // A relative path typed into a page is taken from here.
            wxtest::TempDir scratch;
            wxtest::WorkingDirectory here(scratch.path());
            wxtest::ProgramWorld world;
            listingstest::addPanelSettings(world.source());
            const Case played = playCase(world, {args[1]}, true, std::getenv("WX_ATTACK_WARNS") != nullptr);
            for (const Finding& f : played.findings) std::cout << "FINDING " << f.kind << "\n" << f.detail << "\n";
            for (const std::string& m : played.moves) std::cout << "  " << m << "\n";
            std::cout << std::flush;
            wxtest::stopStatusServerAndWait();
            wxtest::forgetWhatRunsLeft();
            return std::string(played.findings.empty() ? "" : "findings");
        });
        EXPECT_EQ("", result);
        return;
    }
    if (args.size() < 3 || args.size() > 4) {
        std::cerr << "usage: browser_attack SEED COUNT WORKDIR [MOVES]\n"
                     "       browser_attack moves MOVE,MOVE,...\n";
        FAIL();
    }
    const std::string workdir = fs::absolute(args[2]).string();
    fs::create_directories(wxtest::machinePath(workdir));
    const std::string result = wxtest::inPrivateHost({}, [&] {
        const wxtest::AttackStop stop(workdir);
        std::cout << "attack process " << getpid() << "\n" << std::flush;
        const std::uint64_t seed = std::stoull(args[0]);
        const long count = std::stol(args[1]);
        const int moves = args.size() == 4 ? std::stoi(args[3]) : 40;
        setSanitizerLogs();
        // A relative path typed into a page is taken from here.
        wxtest::TempDir scratch;
        wxtest::WorkingDirectory here(scratch.path());
        std::map<std::string, int> byKind;
        long cases = 0;
        auto world = makeWorld();
        std::string statusMade = wxtest::ProgramWorld::dpkgStatus();
        int casesSinceChange = 0;
        const auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < count && !stop.requested(); ++i) {
            const std::uint64_t n = seed + static_cast<std::uint64_t>(i);
            // Now and then the older release is there first, so that the
            // walk can upgrade it.
            if (n % 5 == 3 && wxtest::ProgramWorld::dpkgStatus() == statusMade) {
                const wxtest::RunResult older =
                    world->run({"install", "TALVO_17_8_11", "--components", "base,panel", "--source", world->url()});
                std::cout << "case " << n << ": the older release installed first, status " << older.status << "\n";
                wxtest::stopStatusServerAndWait();
                wxtest::forgetWhatRunsLeft();
            }
            const Case played = playCase(*world, {std::to_string(n), std::to_string(moves)}, n % 4 == 1, n % 3 == 0);
            ++cases;
            // The last lines tell the packages' changes and the jobs.
            const std::size_t lines = played.moves.size();
            std::cout << "case " << n << ": " << lines << " lines, " << played.findings.size() << " findings; "
                      << (lines >= 2 ? played.moves[lines - 2] + "; " + played.moves[lines - 1] : "") << "\n"
                      << std::flush;
            if (!played.findings.empty()) {
                std::ostringstream out;
                out << "=== case " << n << " (" << moves << " moves)\n";
                for (const Finding& f : played.findings) {
                    out << "FINDING " << f.kind << "\n" << f.detail << "\n";
                    ++byKind[f.kind];
                }
                out << "--- moves\n";
                for (const std::string& m : played.moves) out << "  " << m << "\n";
                std::ofstream(wxtest::machinePath(workdir + "/findings.txt"), std::ios::app) << out.str();
                std::cout << out.str() << std::flush;
            }
            wxtest::stopStatusServerAndWait();
            wxtest::forgetWhatRunsLeft();
            // A changed world serves the next two cases as it is (an
            // installed product to change or remove), then is made anew.
            const bool changed = wxtest::ProgramWorld::dpkgStatus() != statusMade;
            if (changed) ++casesSinceChange;
            if (changed && casesSinceChange > 2) {
                casesSinceChange = 0;
                world.reset();
                world = makeWorld();
                statusMade = wxtest::ProgramWorld::dpkgStatus();
            }
        }
        std::ostringstream summary;
        const double minutes = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 60;
        summary << "seed " << seed << ", " << cases << " cases of " << moves << " moves, " << minutes << " min\n";
        for (const auto& k : byKind) summary << "  " << k.first << ": " << k.second << "\n";
        std::ofstream(wxtest::machinePath(workdir + "/summary.txt"), std::ios::app) << summary.str();
        std::cout << summary.str();
        return byKind.empty() ? std::string() : summary.str();
    });
    EXPECT_EQ("", result);
}

} // namespace
