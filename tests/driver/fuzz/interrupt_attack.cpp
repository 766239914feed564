// An attack on the installing commands with interruptions, run by hand in a
// sanitizer build (no ctest case; it starts in the test sandbox as every
// test program does, and its one case is the attack):
//
//   B/tests/fuzz/interrupt_attack SEED COUNT WORKDIR
//   B/tests/fuzz/interrupt_attack table WORKDIR [ROW...]
//
// WX_ATTACK_VERBOSE=1 in the environment shows each case as it runs.
//
// A case is a command of the built program (install, the legacy options'
// install, add, remove, upgrade, update with its patches, install on the rpm
// road), the state it starts from (made by an earlier, uninterrupted run),
// a moment and a signal. The moments: a delay after the start; the product
// file being read (served slowly); a package being downloaded (served
// slowly); apt-get running; a maintainer script of the panel running (it
// sleeps while a switch file exists); a patch's command running (the same).
// The signals: SIGINT, SIGTERM, SIGHUP or SIGKILL to the program, or SIGHUP,
// SIGINT or SIGKILL to its process group (a closed terminal, an ended
// session); a program killed outright is, in some cases, run again at once
// beside what it started. "table" runs the hand-written rows (all, or those
// named); SEED COUNT runs cases SEED to SEED+COUNT-1, each drawn from its
// number alone.
//
// The interrupted run is a finding when it outlives 90 seconds after the
// signal, dies by a signal it handles, leaves a sanitizer report or says
// "internal error", fails without saying it was interrupted, or reports
// success ("The changes were applied successfully.", or status 0) while the
// package database does not hold what was asked. A run at once after a kill
// is a finding when it crashes, says "internal error", fails without the
// program's "ERROR: " or succeeds beside the orphans without what was asked.
// What it leaves is a finding when: a process it started still runs 30
// seconds after its end (120 after a kill of the program alone: apt-get,
// dpkg and their scripts finish on their own), another process holds the
// installer's or the status server's lock slot, the temporary APT
// configuration stays after a signal it handles, the installed-patches
// database cannot be read or lost a patch recorded before, or the settings
// file lost a setting. The next run of the same command (or, when that
// refuses because the product is installed, the addition of its components)
// is a finding when it does not succeed with the packages and patches asked
// for and the APT configuration gone (a refusal that quotes dpkg about a
// package it holds half installed or in need of reinstallation is known and
// counted apart), and a `list` when it fails.
//
// Findings are printed and appended to WORKDIR/findings.txt with the case;
// the counts go to WORKDIR/summary.txt. The attack fails when anything was
// found.

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "driver/fuzz/attack_cases.h"
#include "driver/program_world.h"
#include "installers/debian_apt_configurator.h"
#include "messages/messages.h"
#include "support/background_run.h"
#include "support/private_host.h"
#include "support/processes.h"
#include "support/sandbox.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using wxtest::contains;
using wxtest::replacedEvery;

const std::string kDist = "talvo/18.0.2/dist-debian-12-x86_64";
const std::string kRpmDist = "talvo/18.0.2/dist-centos-7-x86_64";
const std::string kPatches = "talvo/18.0.2/micro-updates/patches.xml";
// While this file exists the panel's scripts and the first patch sleep,
// having made the marker first.
const std::string kSlow = "/etc/talvo/slow";
const std::string kMarker = "/etc/talvo/slow-step-began";
const std::string kSettings = "/root/.wendrix/options.ini";
const std::string kKeptSetting = "www.kept.example";

const std::vector<std::string> kCentOs = {"--override-os-vendor", "CentOS", "--override-os-version", "7",
                                          "--override-os-arch", "x86_64"};

enum Stage { DELAY, CATALOGUE, DOWNLOAD, APT_RUN, SCRIPT, PATCH, STAGES };
const char* const kStageNames[] = {"delay", "catalogue", "download", "apt-get", "script", "patch"};

struct Command {
    const char* name;
    std::vector<std::string> before;  // run first, uninterrupted; empty: none
    std::vector<std::string> words;
    bool rpm;
    bool panel;     // the panel is asked for (else asked gone)
    bool patched;   // the patches of 18.0.2 are asked for
    std::set<Stage> stages;
};

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"install", {}, {"install", "talvo", "--components", "base,panel"}, false, true, true,
         {DELAY, CATALOGUE, DOWNLOAD, APT_RUN, SCRIPT, PATCH}},
        {"legacy install",
         {},
         {"--select-product-id", "talvo", "--select-release-latest", "--install-component", "base",
          "--install-component", "panel"},
         false,
         true,
         true,
         {DELAY, CATALOGUE, DOWNLOAD, APT_RUN, SCRIPT, PATCH}},
        {"add", {"install", "talvo", "--components", "base"}, {"add", "talvo", "--components", "panel"}, false, true,
         true, {DELAY, CATALOGUE, DOWNLOAD, APT_RUN, SCRIPT}},
        {"remove", {"install", "talvo", "--components", "base,panel"}, {"remove", "talvo", "--components", "panel"},
         false, false, true, {DELAY, CATALOGUE, APT_RUN, SCRIPT}},
        {"upgrade", {"install", "TALVO_17_8_11", "--components", "base,panel"}, {"upgrade", "TALVO_18_0_2"}, false,
         true, true, {DELAY, CATALOGUE, DOWNLOAD, APT_RUN, SCRIPT, PATCH}},
        {"update", {"install", "talvo", "--components", "base,panel", "--skip-patch"}, {"update", "talvo"}, false,
         true, true, {DELAY, CATALOGUE, PATCH}},
        {"rpm install", {}, {"install", "talvo", "--components", "base,panel"}, true, true, false,
         {DELAY, CATALOGUE, DOWNLOAD, SCRIPT}},
    };
    return table;
}

struct Blow {
    int signal;
    bool group;
};
const Blow kBlows[] = {{SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGKILL, false},
                       {SIGHUP, true},  {SIGINT, true},   {SIGKILL, true}};

struct Case {
    std::string command;
    Stage stage;
    double delay;  // seconds after the stage was reached
    int signal;
    bool group;
    // A program killed outright is run again at once, while what it started
    // may still run (an impatient administrator).
    bool impatient = false;
};

std::string describe(const Case& c) {
    std::ostringstream text;
    text << c.command << ", " << kStageNames[c.stage] << " +" << c.delay << " s, " << strsignal(c.signal)
         << (c.group ? " to the group" : "") << (c.impatient ? ", run again at once" : "");
    return text.str();
}

const Command& commandNamed(const std::string& name) {
    for (const Command& command : commands())
        if (name == command.name) return command;
    throw std::runtime_error("no command " + name);
}

// The hand-written moments: a few of each stage.
const std::map<std::string, Case>& rows() {
    static const std::map<std::string, Case> table = {
        {"catalogue-int", {"install", CATALOGUE, 0.3, SIGINT, false}},
        {"catalogue-kill", {"install", CATALOGUE, 0.3, SIGKILL, false}},
        {"catalogue-hup-group", {"upgrade", CATALOGUE, 0.2, SIGHUP, true}},
        {"download-int", {"install", DOWNLOAD, 1, SIGINT, false}},
        {"download-term", {"add", DOWNLOAD, 1, SIGTERM, false}},
        {"download-kill", {"install", DOWNLOAD, 1, SIGKILL, false}},
        {"download-kill-again", {"install", DOWNLOAD, 1, SIGKILL, false, true}},
        {"script-kill-again", {"upgrade", SCRIPT, 0.5, SIGKILL, false, true}},
        {"download-kill-group", {"upgrade", DOWNLOAD, 1, SIGKILL, true}},
        {"download-rpm-int", {"rpm install", DOWNLOAD, 1, SIGINT, false}},
        {"download-rpm-kill", {"rpm install", DOWNLOAD, 1, SIGKILL, false}},
        {"script-rpm-int", {"rpm install", SCRIPT, 0.5, SIGINT, false}},
        {"script-rpm-kill-group", {"rpm install", SCRIPT, 0.5, SIGKILL, true}},
        {"apt-int", {"install", APT_RUN, 0.2, SIGINT, false}},
        {"apt-remove-term", {"remove", APT_RUN, 0.2, SIGTERM, false}},
        {"apt-hup-group", {"legacy install", APT_RUN, 0.5, SIGHUP, true}},
        {"script-int", {"install", SCRIPT, 0.5, SIGINT, false}},
        {"script-term", {"upgrade", SCRIPT, 0.5, SIGTERM, false}},
        {"script-kill-group", {"install", SCRIPT, 0.5, SIGKILL, true}},
        {"script-remove-kill-group", {"remove", SCRIPT, 0.5, SIGKILL, true}},
        {"script-int-group", {"add", SCRIPT, 0.5, SIGINT, true}},
        {"patch-int", {"update", PATCH, 0.5, SIGINT, false}},
        {"patch-term", {"install", PATCH, 0.5, SIGTERM, false}},
        {"patch-kill", {"update", PATCH, 0.5, SIGKILL, false}},
        {"patch-hup-group", {"upgrade", PATCH, 0.5, SIGHUP, true}},
        {"patch-int-group", {"update", PATCH, 0.5, SIGINT, true}},
        {"delay-int", {"install", DELAY, 3, SIGINT, false}},
        {"delay-kill", {"remove", DELAY, 2, SIGKILL, false}},
    };
    return table;
}

Case drawCase(unsigned long n) {
    std::mt19937 draw(static_cast<std::mt19937::result_type>(n));
    const Command& command = commands()[draw() % commands().size()];
    std::vector<Stage> stages(command.stages.begin(), command.stages.end());
    Case c;
    c.command = command.name;
    c.stage = stages[draw() % stages.size()];
    const Blow& blow = kBlows[draw() % (sizeof kBlows / sizeof kBlows[0])];
    c.signal = blow.signal;
    c.group = blow.group;
    // Tenths of a second: a longer span for a plain delay.
    c.delay = static_cast<double>(draw() % (c.stage == DELAY ? 100 : 25)) / 10;
    c.impatient = c.signal == SIGKILL && !c.group && draw() % 2 == 0;
    return c;
}

// What differs from the state the command asks for; "" when it holds.
std::string stateMismatch(const Command& command) {
    if (command.rpm) return wxtest::talvoRpmsMissing();
    return wxtest::talvoStateMismatch(command.panel, command.patched);
}

// Whether dpkg holds a talvo package in a state its own --configure -a
// does not finish (half installed, or in need of reinstallation).
bool beyondDpkgConfigure() {
    const std::string states = wxtest::talvoPackageStates();
    std::istringstream lines(states);
    for (std::string name, state, version; lines >> name >> state >> version;)
        if (state.find('H') != std::string::npos || state.find('R') != std::string::npos) return true;
    return false;
}

// Whether apt-get changes the packages for the run (not only plans them).
bool aptChanging(const wxtest::BackgroundRun& run) {
    for (const std::string& command : run.descendants())
        if (contains(command, "apt-get ") && (contains(command, " install ") || contains(command, " remove ")) &&
            !contains(command, "--just-print") && !contains(command, " -s "))
            return true;
    return false;
}

std::string packageFile(const wxtest::ProgramWorld& world, const std::string& build, const std::string& prefix) {
    for (const auto& entry : fs::directory_iterator(world.source() / build))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) return build + "/" + entry.path().filename().string();
    throw std::runtime_error("no " + prefix + " in " + build);
}

class Attack {
public:
    explicit Attack(const std::string& workdir) : record(workdir) {}

    // Runs the case; its findings ("" none).
    std::string run(const std::string& name, const Case& c) {
        return wxtest::playCaseInPrivateHost(record, name + ": " + describe(c), [&] { return attack(c); }, cases,
                                             found, {{"known:", &known, true}});
    }

    std::string summary() const {
        return std::to_string(cases) + " cases, " + std::to_string(found) + " with findings, " + std::to_string(known) +
               " known (dpkg's state beyond --configure -a)\n";
    }

    unsigned long found = 0;
    wxtest::AttackFindings record;

private:
    std::string attack(const Case& c) {
        const Command& command = commandNamed(c.command);
        wxtest::ProgramWorld world;
        wxtest::TempDir scratch;
        prepare(world, command);
        std::vector<std::string> source = {"--source", world.url()};
        if (command.rpm) {
            world.replaceInServed("talvo/18.0.2/centos-7-x86_64.xml", " repodata=\"yes\"", "");
            source.insert(source.end(), kCentOs.begin(), kCentOs.end());
        }
        const auto withSource = [&](std::vector<std::string> words) {
            words.insert(words.end(), source.begin(), source.end());
            return words;
        };
        std::string findings;
        if (!command.before.empty()) {
            const wxtest::RunResult before = world.run(withSource(command.before));
            if (before.status != 0) return "the run before failed:\n" + before.out + before.err;
        }
        fs::create_directories(fs::path(kSettings).parent_path());
        wxtest::writeFile(kSettings, "[talvo]\nserver_name=" + kKeptSetting + "\n", 0600);
        const std::string patchesBefore =
            wxtest::installedPatches();

        // The moment.
        if (c.stage == SCRIPT || c.stage == PATCH) wxtest::writeFile(kSlow, "");
        if (c.stage == CATALOGUE) world.trickle("talvo/versions.inf3", "300");
        if (c.stage == DOWNLOAD) {
            // About ten seconds for the panel's package.
            const std::string panel = command.rpm ? packageFile(world, kRpmDist, "talvo-panel-")
                                                  : packageFile(world, kDist, "talvo-panel_");
            world.trickle(panel, std::to_string(std::max<std::uintmax_t>(8, fs::file_size(world.source() / panel) / 10)));
        }
        const std::set<std::string> before = wxtest::caseProcessIds();
        const auto logFrom = wxtest::ProgramWorld::logSize();
        const std::string outputPath = scratch / "output";
        wxtest::BackgroundRun run(withSource(command.words), outputPath, c.group);
        const auto logSays = [&](const std::string& part) {
            return contains(wxtest::ProgramWorld::logSince(logFrom), part);
        };
        bool reached = true;
        switch (c.stage) {
        case DELAY: break;
        case CATALOGUE: reached = wxtest::waitUntil([&] { return logSays("talvo/versions.inf3"); }, 60); break;
        case DOWNLOAD:
            reached = command.rpm ? wxtest::waitUntil([&] { return logSays("talvo-panel-18.0.2"); }, 60)
                                  : wxtest::waitUntil([&] { return aptChanging(run); }, 60);
            break;
        case APT_RUN: reached = wxtest::waitUntil([&] { return aptChanging(run); }, 60); break;
        case SCRIPT:
        case PATCH: reached = wxtest::waitForFile(kMarker, 60); break;
        default: break;
        }
        usleep(static_cast<useconds_t>(c.delay * 1e6));
        if (c.group)
            run.signalGroup(c.signal);
        else
            run.signal(c.signal);
        const int status = run.wait(90);
        if (status < 0) {
            std::string running;
            for (const std::string& line : run.descendants()) running += "  " + line + "\n";
            findings += "hang: still running 90 s after the signal; below it:\n" + running;
            if (c.group) run.signalGroup(SIGKILL);
            run.signal(SIGKILL);
            run.wait(10);
        }
        ::unlink(kSlow.c_str());
        world.trickle("");
        const std::string output = wxtest::readFile(outputPath);
        const std::string log = wxtest::ProgramWorld::logSince(logFrom);
        // A stage that passed too quickly to be seen is no finding: the
        // signal came later, which is a moment too.
        const std::string note = reached ? "" : "(the stage was never seen: the signal came later)\n";

        // The interrupted run.
        const bool handled = c.signal != SIGKILL;
        // Before its handler is in place (which is before the catalogue is
        // read) the signal ends the program as it ends any other.
        const bool early = status == 128 + c.signal && !contains(log, "FileFetcher");
        if (status >= 0 && handled && status != 0 && status != 1 && !early)
            findings += "status " + std::to_string(status) + " (a handled signal)\n";
        if (contains(output, "nternal error") || contains(log, "nternal error")) findings += "internal error\n";
        if (contains(output, "Sanitizer") || contains(output, "runtime error:")) findings += "sanitizer report\n";
        const bool success = status == 0 || contains(output, Messages::get("install_ok"));
        const std::string afterRun = stateMismatch(command);
        if (success && !afterRun.empty()) findings += "success reported, but: " + afterRun + "\n";
        if (status == 1 && !contains(output, Messages::get("user_canceled")))
            findings += "status 1 without \"" + Messages::get("user_canceled") + "\"\n";

        // What it leaves.
        // A program killed outright cannot stop what it started: apt-get,
        // dpkg and their scripts go on to their own end, which is waited for,
        // unless the program is run again at once: that run ends, succeeding
        // only with what was asked, or failing with the program's message.
        const bool orphaned = !handled && !c.group;
        if (c.impatient) {
            const wxtest::RunResult again = world.run(withSource(command.words));
            const std::string said = again.out + again.err;
            std::string wrong;
            if (again.status != 0 && again.status != 1) wrong += "status " + std::to_string(again.status) + "; ";
            if (contains(said, "nternal error")) wrong += "internal error; ";
            if (contains(said, "Sanitizer") || contains(said, "runtime error:")) wrong += "sanitizer report; ";
            if (again.status == 1 && !contains(said, "\nERROR: ")) wrong += "a failure without ERROR; ";
            if (again.status == 0 && !wxtest::caseProcessesBesides(before).empty() && !stateMismatch(command).empty())
                wrong += "success beside the orphans, but: " + stateMismatch(command);
            if (!wrong.empty()) findings += "the run at once: " + wrong + "\noutput:\n" + said + "\n";
            if (std::getenv("WX_ATTACK_VERBOSE") != nullptr)
                std::cerr << "  at once: status " << again.status << "\n  " << replacedEvery(said, "\n", "\n  ")
                          << std::endl;
        }
        findings += wxtest::whatRunsLeft(before, orphaned ? 120 : 30);
        const std::string left = wxtest::configurationLeft();
        if (handled && !left.empty()) findings += "configuration left:\n" + left;
        const std::string patchesAfter =
            wxtest::installedPatches();
        if (!patchesBefore.empty()) {
            TiXmlDocument document;
            document.Parse(patchesAfter.c_str());
            if (document.Error()) findings += "the installed-patches database cannot be read:\n" + patchesAfter;
            if (contains(patchesBefore, "<patch version=\"3\"") && !contains(patchesAfter, "<patch version=\"3\""))
                findings += "the installed-patches database lost patch 3:\n" + patchesAfter;
        }
        if (!wxtest::exists(kSettings) || !contains(wxtest::readFile(kSettings), kKeptSetting))
            findings += "the settings file lost its setting\n";
        if (!findings.empty()) findings += "output:\n" + output;

        if (std::getenv("WX_ATTACK_VERBOSE") != nullptr)
            std::cerr << "  status " << status << (reached ? "" : ", the stage not reached") << "\n  "
                      << replacedEvery(output, "\n", "\n  ") << std::endl;

        // The next run.
        const auto nextLogFrom = wxtest::ProgramWorld::logSize();
        wxtest::RunResult next = world.run(withSource(command.words));
        std::string nextWords = "the same command";
        if (next.status == 1 && contains(next.out + next.err, "is already installed")) {
            next = world.run(withSource({"add", "talvo", "--components", "base,panel"}));
            nextWords = "the addition of base,panel";
        }
        const std::string said = next.out + next.err;
        std::string wrong;
        if (next.status != 0) wrong += "status " + std::to_string(next.status) + "; ";
        if (contains(said, "nternal error")) wrong += "internal error; ";
        if (contains(said, "Sanitizer") || contains(said, "runtime error:")) wrong += "sanitizer report; ";
        if (!command.rpm && !wxtest::configurationLeft().empty())
            wrong += "configuration left:\n" + wxtest::configurationLeft();
        const std::string afterNext = stateMismatch(command);
        if (!afterNext.empty()) wrong += afterNext;
        if (!wrong.empty()) {
            if (findings.empty() && next.status == 1 && !command.rpm && beyondDpkgConfigure() && contains(said, "dpkg"))
                return "known: " + wrong;
            findings += "next run (" + nextWords + "): " + wrong + "\noutput:\n" + said + "\n";
            if (std::getenv("WX_ATTACK_VERBOSE") != nullptr)
                findings += "log:\n" + wxtest::ProgramWorld::logSince(nextLogFrom) + "\n";
        }
        const wxtest::RunResult list = world.run(withSource({"list"}));
        if (list.status != 0) findings += "list: status " + std::to_string(list.status) + "\n" + list.out + list.err;
        wxtest::stopStatusServerAndWait();
        ::unlink(kMarker.c_str());
        return findings.empty() ? findings : note + findings;
    }

    // The panel's scripts and the first patch sleep while the switch is on.
    void prepare(const wxtest::ProgramWorld& world, const Command& command) {
        const std::string slow = "if [ -e " + kSlow + " ]; then touch " + kMarker + "; sleep 4; fi";
        if (command.rpm) {
            // A Lua scriptlet: rpm runs it itself, as the test's rpm
            // database provides no /bin/sh.
            wxtest::RpmRecipe panel;
            panel.name = "talvo-panel";
            panel.version = "18.0.2";
            panel.requires_ = {"talvo-base >= 18.0.2"};
            panel.files = {{"/opt/sample-payload/talvo-panel/VERSION", "talvo-panel 18.0.2-1\n"}};
            panel.scriptlets["post"] = "local f = io.open(\"" + kSlow + "\")\nif f then f:close() io.open(\"" +
                                       kMarker + "\", \"w\"):close() posix.sleep(4) end\n";
            world.replaceServedRpm(panel, kRpmDist);
        } else {
            wxtest::DebRecipe panel = wxtest::debRecipe("talvo-panel", "18.0.2-1", "Depends: talvo-base (>= 18.0.2)\n");
            panel.scripts["postinst"] = "#!/bin/sh\n" + slow + "\nexit 0\n";
            panel.scripts["prerm"] = "#!/bin/sh\n" + slow + "\nexit 0\n";
            world.replaceServedPackage(panel, kDist);
        }
        world.replaceInServed(kPatches, "<shell cmd=\"echo talvo patch 1\"/>",
                              "<shell cmd=\"" + slow + "; echo talvo patch 1\"/>");
    }

    unsigned long cases = 0;
    unsigned long known = 0;
};

TEST(InterruptAttack, Attack) { wxtest::runTableOrSeedsAttack<Attack>("interrupt_attack", rows(), drawCase); }

} // namespace
