// An attack on what the program does around the bootstrap actions of a
// build description, run by hand in a sanitizer build (no ctest case; it
// starts in the test sandbox as every test program does, and its one case
// is the attack):
//
//   B/tests/fuzz/bootstrap_road_attack SEED COUNT WORKDIR
//   B/tests/fuzz/bootstrap_road_attack table WORKDIR [ROW...]
//
// SIGTERM to the attack process, or a file WORKDIR/stop, ends the attack
// after the case that runs. WX_ATTACK_VERBOSE=1 shows each case as it runs.
// The cases in the browser need playwright-core (`npm ci` in
// tests/web/browser).
//
// A case is a command of the built program (install, add, remove, the
// removal of the whole product, upgrade, update with its patches; as text,
// as XML, where an installation goes on in a run in the background, now and
// then through a proxy that asks for a password; or an installation through
// the web interface in a browser, or through the wizard in a terminal, the
// panel alone chosen as a custom installation), the state it starts from (made by an
// earlier run before the actions are served), and the actions that the
// served build description of TALVO_18_0_2 then holds, at the build level
// and in the components base and panel: each in a sequence (prep, pkgs,
// post, post-patch, validate or a text no run knows), a stage and an
// operation (given, missing or unknown), an order number (missing, equal,
// negative, at the ends of its range, with a sign, empty, or no number at
// all), a criticality, and what it does after appending its name to the
// case's record: succeed, fail with a status, kill its own shell, end with
// status 255, hang until the run is interrupted (SIGINT or SIGTERM to the
// process that runs it, or the web interface's cancel page), print
// megabytes or bytes that are no UTF-8, read its standard input, leave a
// child running in the background (one holding its output pipes, in its
// session or in a session of its own, or the dpkg lock), hang stopped or
// deaf to SIGTERM, change its directory, environment and umask, remove the
// program's log or its package cache, write into the dpkg lock files, or
// copy its environment and command line. The panel's maintainer scripts can
// be made to fail, so that the package step fails after the preparation.
// The patches' commands append their names too.
//
// A model of the gathering (the components asked for installation
// contribute their own actions, then the build's of the product's
// operation; stable by order number), of running (a critical failure stops
// the stage, a signal, status 255 or an interruption the whole run), of
// performing a sequence (execute, then commit or rollback) and of the
// package stage (prep, packages, the "pkgs" rollback on their failure or on
// dpkg's lock held, post, then the patches and every "post-patch" action of
// the build in document order) gives what the run must do. The case is a
// finding when:
// - the program hangs (no end 180 s after its start or 60 s after the
//   interruption), dies by a signal, exits other than 0 or 1, leaves a
//   sanitizer report or an internal error;
// - the record differs from the model: an action that should not run ran,
//   one that should did not, or they ran out of order or twice; an action
//   saw the directory or the environment an earlier one left;
// - a success is reported where the model fails, or a failure where it
//   succeeds (as XML: the answer's status, or the log of the run in the
//   background; in the browser: the job's end; in the wizard: its exit
//   status); a failure lacks "ERROR: "
//   (as text) or the words of its cause (the failed preparation or
//   post-installation actions, the signal, the failed start, the
//   interruption, the failed package step, dpkg's lock, the bad number), or
//   those of the package step's failure when a rollback action ended the
//   run after it; an XML answer does not parse;
// - dpkg does not hold what the run did (the packages asked for after a
//   success or a failure after the package step; the packages as they were
//   after a failure before it), or the installed-patches database records
//   patch 3 without its command having run in a run that changed it, or
//   lacks it after it ran;
// - the proxy's password, or a variable of the installer's own secrets,
//   shows in an action's environment or command line;
// - a process of the case still runs after it (the children an action left
//   on purpose aside, which are ended first).
//
// Findings are printed and appended to WORKDIR/findings.txt with the case;
// the counts go to WORKDIR/summary.txt. The attack fails when anything was
// found.

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "core/lock.h"
#include "core/util.h"
#include "driver/browser_walk.h"
#include "driver/fuzz/attack_cases.h"
#include "driver/program_world.h"
#include "driver/wizard_session.h"
#include "messages/messages.h"
#include "support/background_run.h"
#include "support/private_host.h"
#include "support/processes.h"
#include "support/sandbox.h"
#include "support/test_support.h"
#include "support/tinyproxy.h"
#include "tools/package_builders.h"

namespace {

using wxtest::AttackFinding;
using wxtest::contains;

const std::string kDescription = "talvo/18.0.2/debian-12-x86_64.xml";
const std::string kDist = "talvo/18.0.2/dist-debian-12-x86_64";
const std::string kPatches = "talvo/18.0.2/micro-updates/patches.xml";
const char kSanitizerLogs[] = "/tmp/wx-bootstrap-road-sanitizers";
// While this file exists the panel's maintainer scripts fail.
const std::string kPackagesFail = "/etc/talvo/packages-fail";
const std::string kProxyUser = "wxproxy";
const std::string kProxyPassword = "Pr0xy-s3cret-7e1";
const std::string kLog = "/var/log/talvo/install/wendrix3.log";

bool verbose() { return std::getenv("WX_ATTACK_VERBOSE") != nullptr; }

// ---------------------------------------------------------------------------
// The actions.

enum Behaviour {
    OK, FAIL, KILLED, EXIT_255, HANG, HUGE_OUTPUT, NOT_UTF8, READS_INPUT, BACKGROUND, HOLDS_LOCK, CHANGES_PLACE,
    REMOVES_LOG, REMOVES_CACHE, WRITES_LOCK, COPIES_ENVIRONMENT, DAEMON, STOPS, IGNORES_TERM, BEHAVIOURS
};
const char* const kBehaviourNames[] = {"ok", "fail", "killed", "exit-255", "hang", "huge-output", "not-utf8",
                                       "reads-input", "background", "holds-lock", "changes-place", "removes-log",
                                       "removes-cache", "writes-lock", "copies-environment", "daemon", "stops",
                                       "ignores-term"};

enum Owner { BUILD, BASE, PANEL };
const char* const kOwnerNames[] = {"build", "base", "panel"};

struct Action {
    std::string name;  // what it appends to the record
    Owner owner;
    std::string sequence;
    // Attributes as written; absent when not set.
    std::optional<std::string> stage, operation, order, critical;
    Behaviour behaviour;

    std::string stageRead() const { return stage.value_or("execute"); }
    std::string operationRead() const { return operation.value_or("install"); }
    bool criticalRead() const { return critical.value_or("") != "false"; }
};

// The order number the program reads, or none when the text is refused.
std::optional<long> orderRead(const Action& action) {
    if (!action.order) return 0;
    const std::string& text = *action.order;
    for (char c : text)
        if ((c < '0' || c > '9') && c != '+' && c != '-') return std::nullopt;
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (errno != 0 || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return value;
}

std::string describe(const Action& a) {
    std::string text = a.name + " " + kOwnerNames[a.owner] + " " + a.sequence;
    if (a.stage) text += " stage=" + *a.stage;
    if (a.operation) text += " operation=" + *a.operation;
    if (a.order) text += " order=" + *a.order;
    if (a.critical) text += " critical=" + *a.critical;
    return text + " " + kBehaviourNames[a.behaviour];
}

// The files of a case that the actions write.
struct Scratch {
    std::string record, hanging, children, environments;
};

// The shell command of the action: its name to the record (with what it
// finds of its directory and environment that an earlier action may have
// changed), then its behaviour.
std::string commandOf(const Action& a, const Scratch& s) {
    const std::string record = shellQuote(s.record);
    std::string command = "echo \"" + a.name + "$([ \"$(pwd)\" = / ] || echo ' in '\"$(pwd)\")" +
                          "$([ -z \"$WX_ROAD_LEFT\" ] || echo ' with WX_ROAD_LEFT')\" >> " + record;
    switch (a.behaviour) {
    case OK: break;
    case FAIL: command += "; echo 'failing on purpose' >&2; exit 3"; break;
    case KILLED: command += "; kill -KILL $$"; break;
    case EXIT_255: command += "; exit 255"; break;
    // The marker names the process that runs the action: the one to interrupt.
    case HANG: command += "; echo $PPID > " + shellQuote(s.hanging) + "; sleep 600"; break;
    // Hangs stopped: only SIGKILL ends it before a SIGCONT.
    case STOPS: command += "; echo $PPID > " + shellQuote(s.hanging) + "; kill -STOP $$"; break;
    // Hangs deaf to SIGTERM and SIGINT, as its child is.
    case IGNORES_TERM:
        command += "; trap '' TERM INT; echo $PPID > " + shellQuote(s.hanging) + "; sleep 600";
        break;
    // A child in a session of its own that keeps the action's output open.
    case DAEMON: command += "; setsid sleep 3600 & echo $! >> " + shellQuote(s.children); break;
    case HUGE_OUTPUT:
        command += "; head -c 12000000 /dev/zero | tr '\\000' x; seq 1 200000; seq 1 50000 >&2";
        break;
    case NOT_UTF8: command += "; printf 'caf\\351 \\377\\376 ]]> <&> \\033[31m\\001\\n\\300\\200' ; printf '\\376\\n' >&2"; break;
    case READS_INPUT: command += "; cat > /dev/null; read line; true"; break;
    case BACKGROUND: command += "; sleep 3600 & echo $! >> " + shellQuote(s.children); break;
    case HOLDS_LOCK:
        // The child says when it holds the lock; the action ends after that.
        command += "; /usr/bin/python3 -c 'import fcntl, time; f = open(\"/var/lib/dpkg/lock-frontend\", \"w\"); "
                   "fcntl.lockf(f, fcntl.LOCK_EX); open(\"" + s.children + ".held\", \"w\").close(); "
                   "time.sleep(600)' > /dev/null 2>&1 & echo $! >> " + shellQuote(s.children) +
                   "; for i in $(seq 100); do [ -e " + shellQuote(s.children + ".held") + " ] && break; sleep 0.1; done";
        break;
    case CHANGES_PLACE: command += "; cd /tmp; export WX_ROAD_LEFT=yes; umask 077"; break;
    case REMOVES_LOG: command += "; rm -f " + shellQuote(kLog) + " /tmp/wendrix3.log"; break;
    case REMOVES_CACHE: command += "; rm -rf /var/cache/wendrix/apt/archives/*.deb /var/cache/apt/archives/*.deb"; break;
    case WRITES_LOCK:
        command += "; echo 'not a lock' > /var/lib/dpkg/lock; echo 'not a lock' > /var/lib/dpkg/lock-frontend";
        break;
    case COPIES_ENVIRONMENT:
        command += "; { env; tr '\\000' ' ' < /proc/$$/cmdline; echo; } >> " + shellQuote(s.environments);
        break;
    default: break;
    }
    return command;
}

// The "action" element of the action.
std::string elementOf(const Action& a, const Scratch& s) {
    TiXmlElement element("action");
    element.SetAttribute("sequence", a.sequence);
    if (a.stage) element.SetAttribute("stage", *a.stage);
    if (a.order) element.SetAttribute("sequence-order", *a.order);
    if (a.operation) element.SetAttribute("operation", *a.operation);
    if (a.critical) element.SetAttribute("critical", *a.critical);
    element.SetAttribute("exec-cmd", commandOf(a, s));
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    element.Accept(&printer);
    return printer.CStr();
}

// ---------------------------------------------------------------------------
// The commands.

struct Command {
    const char* name;
    std::vector<std::string> before;  // run first, before the actions are served; empty: none
    std::vector<std::string> words;
    // The components whose own actions are gathered (asked for
    // installation), in the walk's order, and the product's operation.
    std::vector<std::string> contributors;
    std::string operation;
    bool packageStage;  // the back end's package stage runs
    bool panelInstalls; // its package step installs the panel (else removes it)
    // The patches of 18.0.2 are applied after it: those not yet applied,
    // and the newest again after a change of the packages.
    bool patches;
};

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"install", {}, {"install", "talvo", "--components", "base,panel"}, {"base", "panel"}, "install", true, true,
         true},
        {"add", {"install", "talvo", "--components", "base"}, {"add", "talvo", "--components", "panel"}, {"panel"},
         "install", true, true, true},
        {"remove", {"install", "talvo", "--components", "base,panel"}, {"remove", "talvo", "--components", "panel"},
         {}, "install", true, false, true},
        {"upgrade", {"install", "TALVO_17_8_11", "--components", "base,panel"}, {"upgrade", "TALVO_18_0_2"},
         {"base", "panel"}, "install", true, true, true},
        {"update", {"install", "talvo", "--components", "base,panel", "--skip-patch"}, {"update", "talvo"}, {},
         "install", false, true, true},
        // The whole product goes: the build's actions of operation "remove".
        {"remove all", {"install", "talvo", "--components", "base,panel"},
         {"remove", "talvo", "--components", "base,panel"}, {}, "remove", true, false, false},
    };
    return table;
}

const Command& commandNamed(const std::string& name) { return wxtest::rowNamed(commands(), name, "command"); }

// ---------------------------------------------------------------------------
// The case.

struct Case {
    std::string command;
    // Through the web interface in a browser (install only), the hanging
    // action cancelled on the cancel page.
    bool web = false;
    // Through the wizard in a terminal (install only): the panel alone,
    // custom, then the installation.
    bool wizard = false;
    bool xml = false;
    bool proxy = false;
    bool packagesFail = false;
    int interruption = SIGINT;  // for a hanging action
    std::vector<Action> actions;
};

std::string describe(const Case& c) {
    std::string text = c.command + (c.web ? " in the browser" : "") + (c.wizard ? " in the wizard" : "") + (c.xml ? " --xml" : "") + (c.proxy ? ", through a proxy" : "") +
                       (c.packagesFail ? ", the panel's scripts fail" : "") +
                       (c.interruption == SIGTERM ? ", SIGTERM on a hang" : "");
    for (const Action& a : c.actions) text += "\n    " + describe(a);
    return text;
}

template <class T>
const T& pick(std::mt19937& draw, const std::vector<std::pair<int, T>>& weighted) {
    int total = 0;
    for (const auto& entry : weighted) total += entry.first;
    int at = static_cast<int>(draw() % static_cast<unsigned>(total));
    for (const auto& entry : weighted) {
        if (at < entry.first) return entry.second;
        at -= entry.first;
    }
    return weighted.back().second;
}

using Text = std::optional<std::string>;
const Text kAbsent = std::nullopt;

Action drawAction(std::mt19937& draw, int number) {
    Action a;
    a.name = "a" + std::to_string(number);
    a.owner = pick<Owner>(draw, {{4, BUILD}, {3, BASE}, {3, PANEL}});
    a.sequence = pick<std::string>(draw, {{30, "prep"}, {24, "post"}, {14, "pkgs"}, {20, "post-patch"},
                                          {5, "validate"}, {3, "PREP"}, {2, "post "}});
    a.stage = pick<Text>(draw, {{40, kAbsent}, {14, Text("execute")}, {20, Text("commit")}, {20, Text("rollback")},
                                {3, Text("Commit")}, {3, Text("")}});
    a.operation = pick<Text>(draw, {{60, kAbsent}, {14, Text("install")}, {20, Text("remove")}, {3, Text("upgrade")},
                                    {3, Text("")}});
    const int small = static_cast<int>(draw() % 7) - 3;
    a.order = pick<Text>(draw, {{34, kAbsent}, {10, Text("0")}, {30, Text(std::to_string(small))},
                                {4, Text("-2147483648")}, {4, Text("2147483647")}, {3, Text("+2")}, {3, Text("")},
                                {2, Text("-0")}, {1, Text("1a")}, {1, Text("99999999999")}, {1, Text(" 1")}});
    a.critical = pick<Text>(draw, {{55, kAbsent}, {25, Text("false")}, {6, Text("no")}, {5, Text("0")},
                                   {5, Text("FALSE")}, {4, Text("true")}});
    a.behaviour = pick<Behaviour>(draw, {{42, OK},
                                         {16, FAIL},
                                         {4, KILLED},
                                         {3, EXIT_255},
                                         {5, HANG},
                                         {3, HUGE_OUTPUT},
                                         {5, NOT_UTF8},
                                         {3, READS_INPUT},
                                         {4, BACKGROUND},
                                         {2, HOLDS_LOCK},
                                         {3, CHANGES_PLACE},
                                         {2, REMOVES_LOG},
                                         {2, REMOVES_CACHE},
                                         {2, WRITES_LOCK},
                                         {3, COPIES_ENVIRONMENT},
                                         {2, DAEMON},
                                         {1, STOPS},
                                         {1, IGNORES_TERM}});
    return a;
}

Case drawCase(unsigned long n) {
    std::mt19937 draw(static_cast<std::mt19937::result_type>(n));
    Case c;
    c.command = commands()[draw() % commands().size()].name;
    c.xml = draw() % 3 == 0;
    c.proxy = draw() % 4 == 0;
    // Half the installations in the browser, a quarter in the wizard.
    const unsigned road = c.command == "install" ? static_cast<unsigned>(draw() % 4) : 3;
    c.web = road % 2 == 0;
    c.wizard = road == 1;
    if (c.web || c.wizard) c.xml = false;
    if (c.web) c.proxy = false;
    c.packagesFail = commandNamed(c.command).packageStage && draw() % 6 == 0;
    c.interruption = draw() % 2 == 0 ? SIGINT : SIGTERM;
    const int count = 2 + static_cast<int>(draw() % 9);
    for (int i = 1; i <= count; ++i) c.actions.push_back(drawAction(draw, i));
    return c;
}

// ---------------------------------------------------------------------------
// The model.

enum End {
    SUCCESS, LOAD_FAILED, PREP_FAILED, PACKAGES_FAILED, PACKAGES_LOCKED, POST_FAILED, SIGNALLED, START_FAILED,
    INTERRUPTED
};
const char* const kEndNames[] = {"success",         "the description refused", "prep failed",
                                 "packages failed", "dpkg locked",             "post failed",
                                 "an action killed", "an action's status 255", "interrupted"};

struct Expected {
    std::vector<std::string> marks;
    End end = SUCCESS;
    // How far the run came.
    bool packagesTouched = false;  // the package tool ran
    bool packagesDone = false;     // and succeeded
    bool patchesApplied = false;
    // Whatever came after, the package step had failed (PACKAGES_FAILED or
    // PACKAGES_LOCKED); SUCCESS when it did not.
    End packagesFailed = SUCCESS;
};

// An action's run that ends the whole run (a signal, status 255, a hang).
struct RunEnds {
    End end;
};

class Model {
public:
    Model(const Case& c, const Command& command) : c(c), command(command) {}

    Expected expect() {
        for (const Action& a : c.actions)
            if (!orderRead(a)) {
                expected.end = LOAD_FAILED;
                return expected;
            }
        try {
            if (command.packageStage) packageStage();
            if (command.patches) patches();
        } catch (const RunEnds& ends) {
            expected.end = ends.end;
        }
        return expected;
    }

private:
    std::vector<const Action*> gather(const std::string& sequence, const std::string& stage) const {
        std::vector<const Action*> list;
        for (const std::string& component : command.contributors)
            for (const Action& a : c.actions)
                if (kOwnerNames[a.owner] == component && a.sequence == sequence && a.stageRead() == stage &&
                    a.operationRead() == "install")
                    list.push_back(&a);
        for (const Action& a : c.actions)
            if (a.owner == BUILD && a.sequence == sequence && a.stageRead() == stage &&
                a.operationRead() == command.operation)
                list.push_back(&a);
        std::stable_sort(list.begin(), list.end(),
                         [](const Action* x, const Action* y) { return *orderRead(*x) < *orderRead(*y); });
        return list;
    }

    // The action's answer; raises RunEnds when it ends the run.
    bool execute(const Action& a) {
        expected.marks.push_back(a.name);
        switch (a.behaviour) {
        case HOLDS_LOCK: lockHeld = true; return true;
        case FAIL: return false;
        case KILLED: throw RunEnds{SIGNALLED};
        case EXIT_255: throw RunEnds{START_FAILED};
        case HANG:
        case STOPS:
        case IGNORES_TERM: throw RunEnds{INTERRUPTED};
        default: return true;
        }
    }

    bool run(const std::vector<const Action*>& list) {
        for (const Action* a : list)
            if (!execute(*a) && a->criticalRead()) return false;
        return true;
    }

    bool perform(const std::string& sequence) {
        const bool executed = run(gather(sequence, "execute"));
        run(gather(sequence, executed ? "commit" : "rollback"));
        return executed;
    }

    void packageStage() {
        if (!perform("prep")) throw RunEnds{PREP_FAILED};
        expected.packagesTouched = true;
        // A child of a preparation action that holds the dpkg lock keeps
        // the package tool out.
        if (c.packagesFail || lockHeld) {
            // The lock is seen before the package tool runs.
            expected.packagesFailed = lockHeld ? PACKAGES_LOCKED : PACKAGES_FAILED;
            run(gather("pkgs", "rollback"));
            throw RunEnds{expected.packagesFailed};
        }
        expected.packagesDone = true;
        if (!perform("post")) throw RunEnds{POST_FAILED};
    }

    void patches() {
        expected.patchesApplied = true;
        for (const Action& a : c.actions)
            if (a.owner == BUILD && a.sequence == "post-patch") execute(a);
    }

    const Case& c;
    const Command& command;
    Expected expected;
    bool lockHeld = false;
};

// ---------------------------------------------------------------------------
// Judging.

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : ", ") + line;
    return "[" + text + "]";
}

// "name state" of each talvo package dpkg knows but the bootstrap package,
// which the preparation installs first and leaves.
std::string selectionStates() {
    std::istringstream lines(wxtest::talvoPackageStates());
    std::string text;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("talvo-bootstrap ", 0) != 0) text += line + "\n";
    return text;
}

// What is left of the product after its removal: "" when base and panel
// are gone.
std::string productLeft() {
    const std::string states = wxtest::talvoPackageStates();
    std::string left;
    for (const char* name : {"talvo-base ", "talvo-panel "}) {
        const auto at = states.find(name);
        if (at != std::string::npos && states.compare(at + std::strlen(name), 3, "rc ") != 0 &&
            states.compare(at + std::strlen(name), 3, "un ") != 0)
            left += name;
    }
    return left.empty() ? left : "still there: " + left + "\ndpkg:\n" + states;
}

std::string causeWords(End end) {
    switch (end) {
    case LOAD_FAILED: return Messages::get("err_non_digit");
    case PREP_FAILED: return Messages::get("err_prep_actions_failed");
    case PACKAGES_FAILED: return Messages::get("err_debinstall");
    case PACKAGES_LOCKED: return "Another package tool is at work: ";
    case POST_FAILED: return Messages::get("err_post_actions_failed");
    case SIGNALLED: return Messages::get("err_exec_signal");
    case START_FAILED: return Messages::get("err_exec_execfail");
    case INTERRUPTED: return Messages::get("user_canceled");
    default: return "";
    }
}

std::vector<pid_t> pidsIn(const std::string& path) {
    std::vector<pid_t> pids;
    if (!wxtest::exists(path)) return pids;
    for (const std::string& line : wxtest::readLines(path))
        if (!line.empty()) pids.push_back(static_cast<pid_t>(std::atol(line.c_str())));
    return pids;
}

// Whether the process runs (neither gone nor a zombie).
bool alive(pid_t pid) {
    const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
    if (!wxtest::exists(stat)) return false;
    const std::string text = wxtest::readFile(stat);
    const auto end = text.rfind(')');
    return end != std::string::npos && end + 2 < text.size() && text[end + 2] != 'Z';
}

// What runs below the program and in the case, for a hang.
std::string running(const wxtest::BackgroundRun& run) {
    std::string text = "still running; below it:\n";
    for (const std::string& line : run.descendants()) text += "  " + line + "\n";
    for (const std::string& line : wxtest::processesOfTheCase()) {
        text += "  case: " + line + "\n";
        if (!contains(line, " " + wxtest::binaryPath() + " ")) continue;
        // How the program takes signals, and where it waits.
        const std::string proc = "/proc/" + line.substr(0, line.find(' '));
        for (const std::string& status : wxtest::readLines(proc + "/status"))
            if (status.rfind("Sig", 0) == 0 || status.rfind("State", 0) == 0 || status.rfind("PPid", 0) == 0)
                text += "    " + status + "\n";
    }
    return text;
}

// How a run of the program is waited for, whatever drives it.
struct Awaited {
    std::function<bool()> ended;         // it has ended (and sets the status)
    pid_t program;                       // its process
    std::function<std::string()> shown;  // where it stands, for a finding
    std::function<void()> killProgram;   // the last resort beyond SIGKILL to the action's runner and the lock's holder
};

// Waits until the run ends, or an action hangs: then the process that runs
// the actions (the parent of the hanging one's shell, else the program) gets
// the case's interruption. What has not ended after that is killed. Gives
// whether the run was interrupted.
bool awaitTheEnd(const Case& c, const std::string& hangingRecord, const Awaited& run,
                 const std::function<void(const std::string&, const std::string&)>& add) {
    const auto hanging = [&] { return !pidsIn(hangingRecord).empty(); };
    const auto worker = [&] {
        const std::vector<pid_t> named = pidsIn(hangingRecord);
        return named.empty() || named[0] <= 1 ? run.program : named[0];
    };
    bool interrupted = false;
    wxtest::waitUntil([&] { return hanging() || run.ended(); }, 180);
    if (!run.ended() && hanging()) {
        interrupted = true;
        const pid_t target = worker();
        if (target > 0) ::kill(target, c.interruption);
        if (!wxtest::waitUntil(run.ended, 60)) add("hang after the interruption", run.shown());
    } else if (!run.ended()) {
        add("hang", run.shown());
    }
    if (!run.ended()) {
        const pid_t target = worker();
        if (target > 0) ::kill(target, SIGKILL);
        if (const pid_t holder = Lock::test(Lock::SLOT_INSTALLER)) ::kill(holder, SIGKILL);
        run.killProgram();
        wxtest::waitUntil(run.ended, 10);
    }
    return interrupted;
}

class Attack : public wxtest::JournalledAttack<Case> {
public:
    using JournalledAttack::JournalledAttack;

private:
    std::vector<AttackFinding> attack(const Case& c, std::string& journal) override {
        const Command& command = commandNamed(c.command);
        const Expected expected = Model(c, command).expect();
        wxtest::sendSanitizerReportsTo(kSanitizerLogs);
        wxtest::takeSanitizerReports(kSanitizerLogs);
        std::vector<AttackFinding> findings;
        const auto add = [&](const std::string& kind, const std::string& detail) {
            findings.push_back({kind, detail.substr(0, 4000)});
        };

        wxtest::ProgramWorld world;
        wxtest::TempDir scratch;
        const Scratch files{scratch / "record", scratch / "hanging", scratch / "children", scratch / "environments"};
        std::unique_ptr<wxtest::Tinyproxy> proxy;
        if (c.proxy) proxy = std::make_unique<wxtest::Tinyproxy>(kProxyUser, kProxyPassword);
        const auto withSource = [&](std::vector<std::string> words) {
            words.insert(words.end(), {"--source", world.url()});
            if (proxy)
                words.insert(words.end(), {"--proxy-host", "127.0.0.1", "--proxy-port", std::to_string(proxy->port()),
                                           "--proxy-user", kProxyUser, "--proxy-password", kProxyPassword});
            return words;
        };
        // The panel's scripts fail while the switch is on.
        wxtest::DebRecipe panel = wxtest::debRecipe("talvo-panel", "18.0.2-1", "Depends: talvo-base (>= 18.0.2)\n");
        const std::string failing = "#!/bin/sh\nif [ -e " + kPackagesFail +
                                    " ]; then echo 'panel script failed on purpose' >&2; exit 1; fi\nexit 0\n";
        panel.scripts["postinst"] = failing;
        panel.scripts["prerm"] = failing;
        world.replaceServedPackage(panel, kDist);
        if (!command.before.empty()) {
            const wxtest::RunResult before = world.run(withSource(command.before));
            if (before.status != 0) {
                add("harness", "the run before failed:\n" + before.out + before.err);
                return findings;
            }
        }
        serve(world, c, files);
        if (c.packagesFail) wxtest::writeFile(kPackagesFail, "");
        const std::string statesBefore = selectionStates();
        const std::string patchesBefore = wxtest::installedPatches();
        const std::set<std::string> processesBefore = wxtest::caseProcessIds();

        const std::string outputPath = scratch / "output";
        const std::string errorPath = scratch / "errors";
        std::vector<std::string> words = withSource(command.words);
        if (c.xml) words.push_back("--xml");
        // As text the run is the program's. With --xml the program answers
        // in XML, and exits 0 also for a failure its answer tells; an
        // installation goes on in a process of its own that answers
        // "Installation started" for it once it holds the lock, and says how
        // it ended in the log only: it is found, waited for and judged by
        // its log.
        int status = -1;
        bool interrupted = false;
        const std::string::size_type logFrom = wxtest::ProgramWorld::logSize();
        std::string walked;
        if (c.web) {
            wxtest::BrowserWalk program(world);
            if (!program.started()) {
                add("no start", program.failure("the web server did not listen"));
                return findings;
            }
            const wxtest::WalkResult steps = program.walk("bootstrap_walk.mjs", {files.hanging});
            walked = steps.out + steps.err;
            if (steps.status == 127) {
                add("harness", steps.describe());
                return findings;
            }
            if (!steps.passed()) add("the walk failed", steps.describe());
            interrupted = contains(steps.out, "\ncancelled\n");
            status = contains(steps.out, "\ntalvo: completed\n") ? 0 : 1;
        } else if (c.wizard) {
            const wxtest::RunResult feedback = world.run({"--disable-feedback"});
            if (feedback.status != 0) {
                add("harness", "feedback not declined:\n" + feedback.out + feedback.err);
                return findings;
            }
            wxtest::WizardSession wizard(withSource({}));
            // The host's name does not resolve: the wizard asks whether to go on.
            const std::vector<wxtest::WizardStep> toTheReleases = {{wxtest::kHelloPrompt, "F"},
                                                                   {"Do you want to continue? [y/n]:", "y"},
                                                                   {wxtest::kReleasesHeader, "", false},
                                                                   {wxtest::kNumberPrompt, "F"}};
            const std::string stopped =
                wizard.play(toTheReleases + wxtest::customPanel() + wxtest::installFromThePackagesPage());
            const auto ended = [&] {
                if (status < 0) status = wizard.exitStatus(0);
                return status >= 0;
            };
            // A description the loader refuses ends the wizard before its
            // pages; any other stop on the way is the wizard's fault.
            if (!stopped.empty() && !wxtest::waitUntil(ended, 5)) add("the wizard stopped on its way", stopped);
            interrupted = awaitTheEnd(c, files.hanging,
                                      {ended, wizard.terminal().programPid(), [&] { return wizard.screen(); }, [] {}},
                                      add);
            walked = wizard.screen();
        } else {
            wxtest::BackgroundRun run(words, outputPath, errorPath);
            // The run in the background holds the installer's lock while it
            // lives (the status server, a process of the program too, may
            // stay a little longer).
            pid_t holder = -1;
            const auto ended = [&] {
                if (status < 0) status = run.wait(0);
                if (status < 0) return false;
                if (!c.xml) return true;
                // It logs how it ended after it gave the lock back.
                if (const pid_t now = Lock::test(Lock::SLOT_INSTALLER)) holder = now;
                return Lock::test(Lock::SLOT_INSTALLER) == 0 && (holder <= 0 || !alive(holder));
            };
            interrupted = awaitTheEnd(c, files.hanging,
                                      {ended, run.pid(), [&] { return running(run); }, [&] { run.signal(SIGKILL); }},
                                      add);
        }
        ::unlink(kPackagesFail.c_str());
        const std::string output = wxtest::exists(outputPath) ? wxtest::readFile(outputPath) : "";
        const std::string errors = wxtest::exists(errorPath) ? wxtest::readFile(errorPath) : "";
        const std::string log = wxtest::exists(kLog) ? wxtest::ProgramWorld::logSince(
                                                           std::min(logFrom, wxtest::ProgramWorld::logSize()))
                                                     : "";
        const bool started = c.xml && contains(output, "error_message=\"Installation started\"");
        // The run in the background logs its failure as "Error: " and the text.
        const bool failedInTheBackground = contains(log, "] Error: ") || contains(log, "] ERROR: ");
        if (c.xml && status == 0) status = started ? (failedInTheBackground ? 1 : 0)
                                                   : (contains(output, "status=\"error\"") ? 1 : 0);
        const std::string said = c.web || c.wizard ? walked + log : started ? log : output + errors;
        journal += "status " + std::to_string(status) + (interrupted ? " (interrupted)" : "") + ", expected " +
                   kEndNames[expected.end] + " with " + joined(expected.marks) + "\n";

        // The record.
        std::vector<std::string> marks, patchMarks;
        if (wxtest::exists(files.record))
            for (const std::string& line : wxtest::readLines(files.record))
                (line.rfind("patch ", 0) == 0 ? patchMarks : marks).push_back(line);
        journal += "record " + joined(marks) + ", patches " + joined(patchMarks) + "\n";
        if (marks != expected.marks && status >= 0)
            add("actions run differ", "expected " + joined(expected.marks) + "\nran      " + joined(marks) +
                                          "\noutput:\n" + tail(said));
        for (const std::string& mark : marks)
            if (contains(mark, " in ") || contains(mark, " with ")) add("an action saw an earlier one's change", mark);

        // The run's end.
        if (status > 1) add("exit status " + std::to_string(status), tail(said));
        if (contains(said, "Sanitizer") || contains(said, "runtime error:")) add("sanitizer report", tail(said));
        const std::string internal = wxtest::internalErrorIn(output + errors + log);
        if (!internal.empty()) add("internal error", internal);
        const bool success = expected.end == SUCCESS;
        if (status == 0 && !success) add("success reported for a failed run", kEndNames[expected.end] + ("\n" + tail(said)));
        if (status == 1 && success) add("failure reported for a good run", tail(said));
        if (status == 1 && !success) {
            if (!c.xml && !c.web && !contains(said, "ERROR: ")) add("a failure without ERROR", tail(said));
            if (!contains(said, causeWords(expected.end)))
                add("a failure without its cause", std::string(kEndNames[expected.end]) + ": \"" +
                                                       causeWords(expected.end) + "\" not said\n" + tail(said));
            // A rollback action that ends the run does not hide why it rolled back.
            if (expected.packagesFailed != SUCCESS && !contains(said, causeWords(expected.packagesFailed)))
                add("the package step's failure not said", tail(said));
        }
        if (c.xml) {
            TiXmlDocument answer;
            answer.Parse(output.c_str());
            if (answer.Error() || answer.RootElement() == nullptr)
                add("the XML answer does not parse", std::string(answer.ErrorDesc()) + "\n" + tail(output));
        }

        // The state.
        const std::string statesAfter = selectionStates();
        if (status == 0 || (status == 1 && expected.packagesDone)) {
            const std::string wrong = command.operation == "remove" ? productLeft()
                                                                    : wxtest::talvoStateMismatch(command.panelInstalls);
            if (!wrong.empty()) add("dpkg differs from the packages done", wrong);
        } else if (status == 1 && !expected.packagesTouched && statesAfter != statesBefore) {
            add("dpkg changed before the package step", "before:\n" + statesBefore + "after:\n" + statesAfter);
        }
        const std::string patchesAfter = wxtest::installedPatches();
        const bool patch3Ran = std::find(patchMarks.begin(), patchMarks.end(), "patch 3") != patchMarks.end();
        const bool recorded = contains(patchesAfter, "<patch version=\"3\"");
        const bool recordedBefore = contains(patchesBefore, "<patch version=\"3\"");
        if (patch3Ran && !recorded) add("patch 3 ran but is not recorded", patchesAfter);
        if (!patch3Ran && recorded && !recordedBefore) add("patch 3 recorded without having run", patchesAfter);
        if (status >= 0 && expected.patchesApplied && !patch3Ran) add("the patches did not run", tail(said));
        if (status >= 0 && !expected.patchesApplied && patch3Ran) add("the patches ran where none were due", tail(said));

        // Secrets: the proxy's password, and the installer's own variables.
        if (wxtest::exists(files.environments)) {
            const std::string seen = wxtest::readFile(files.environments);
            if (contains(seen, kProxyPassword)) add("the proxy password reached an action", seen);
            for (const char* name : {"WEB_SECRET=", "WENDRIX_STATUS_COOKIE=", "WX_WEB_UI_SESSION_ID=", "HTTP_PROXY_AUTH="})
                if (contains(seen, name)) add("a secret of the installer reached an action", seen);
        }

        // What is left: the children the actions left on purpose go first.
        for (pid_t child : pidsIn(files.children)) ::kill(child, SIGKILL);
        std::vector<AttackFinding> ended = wxtest::endOfCase(processesBefore, kSanitizerLogs);
        findings.insert(findings.end(), ended.begin(), ended.end());
        if (verbose()) {
            journal += "output:\n" + output.substr(0, 3000) + "\n" + tail(said) + "\n";
            // What the log says of the installed-patches database.
            std::istringstream lines(log);
            for (std::string line; std::getline(lines, line);)
                if (contains(line, "MUInstalledDB") || contains(line, "MicroUpdateManager") || contains(line, "microupdates"))
                    journal += "log: " + line + "\n";
        }
        return findings;
    }

    static std::string tail(const std::string& text) {
        return text.size() > 2500 ? "..." + text.substr(text.size() - 2500) : text;
    }

    // The case's actions into the served description: the build's into its
    // "bootstrapper" element, the components' into one of their own.
    static void serve(const wxtest::ProgramWorld& world, const Case& c, const Scratch& files) {
        std::string owned[3];
        for (const Action& a : c.actions) owned[a.owner] += elementOf(a, files);
        world.replaceInServed(kDescription, "<bootstrapper>", "<bootstrapper>" + owned[BUILD]);
        const std::pair<const char*, Owner> components[] = {{"base\" description=\"Talvo core services\">", BASE},
                                                            {"panel\" description=\"Control panel\">", PANEL}};
        for (const auto& [opening, owner] : components) {
            if (owned[owner].empty()) continue;
            world.replaceInServed(kDescription, std::string("<component name=\"") + opening,
                                  std::string("<component name=\"") + opening + "<bootstrapper>" + owned[owner] +
                                      "</bootstrapper>");
        }
        for (const char* patch : {"1", "3"})
            world.replaceInServed(kPatches, std::string("<shell cmd=\"echo talvo patch ") + patch + "\"/>",
                                  std::string("<shell cmd=\"echo talvo patch ") + patch + "; echo 'patch " + patch +
                                      "' &gt;&gt; " + files.record + "\"/>");
    }
};

// ---------------------------------------------------------------------------
// The hand-written cases.

Action act(int number, Owner owner, const std::string& sequence, Behaviour behaviour, Text stage = kAbsent,
           Text order = kAbsent, Text critical = kAbsent, Text operation = kAbsent) {
    return Action{"a" + std::to_string(number), owner, sequence, stage, operation, order, critical, behaviour};
}

std::map<std::string, Case> rows() {
    std::map<std::string, Case> table;
    const auto row = [&](const std::string& name, const std::string& command, std::vector<Action> actions,
                         bool xml = false, bool packagesFail = false, int interruption = SIGINT, bool proxy = false) {
        Case c;
        c.command = command;
        c.xml = xml;
        c.proxy = proxy;
        c.packagesFail = packagesFail;
        c.interruption = interruption;
        c.actions = std::move(actions);
        table[name] = c;
    };
    // Every point of an installation, in order, with equal and negative numbers.
    row("install-all-points", "install",
        {act(1, BUILD, "prep", OK, kAbsent, Text("1")), act(2, BASE, "prep", OK, kAbsent, Text("1")),
         act(3, PANEL, "prep", OK, kAbsent, Text("-5")), act(4, BUILD, "prep", OK, Text("commit")),
         act(5, BUILD, "prep", OK, Text("rollback")), act(6, BUILD, "post", OK), act(7, BUILD, "post-patch", FAIL),
         act(8, BUILD, "post-patch", OK, Text("rollback"), kAbsent, kAbsent, Text("remove")),
         act(9, BUILD, "validate", OK), act(10, PANEL, "post-patch", OK)});
    row("prep-critical-fails", "install",
        {act(1, BUILD, "prep", FAIL), act(2, BUILD, "prep", OK, kAbsent, Text("1")),
         act(3, BUILD, "prep", OK, Text("rollback")), act(4, BASE, "prep", OK, Text("rollback"))});
    row("prep-non-critical-fails", "install",
        {act(1, BUILD, "prep", FAIL, kAbsent, kAbsent, Text("false")), act(2, BUILD, "prep", OK),
         act(3, BUILD, "prep", OK, Text("commit"))});
    row("post-fails-xml", "add",
        {act(1, PANEL, "post", FAIL), act(2, BUILD, "post", OK, Text("rollback"))}, true);
    row("packages-fail-after-prep", "install",
        {act(1, BUILD, "prep", OK), act(2, BUILD, "pkgs", OK, Text("rollback")), act(3, BUILD, "post", OK)}, false,
        true);
    row("packages-fail-rollback-killed", "install",
        {act(1, BUILD, "pkgs", KILLED, Text("rollback"))}, false, true);
    row("remove-runs-build-install-actions", "remove",
        {act(1, BUILD, "prep", OK), act(2, BUILD, "prep", OK, kAbsent, kAbsent, kAbsent, Text("remove")),
         act(3, PANEL, "prep", OK, kAbsent, kAbsent, kAbsent, Text("remove")), act(4, BUILD, "post", OK)});
    row("prep-killed", "install", {act(1, BUILD, "prep", KILLED), act(2, BUILD, "prep", OK, Text("rollback"))});
    row("prep-status-255-xml", "install", {act(1, BASE, "prep", EXIT_255)}, true);
    row("prep-hangs-int", "install", {act(1, BUILD, "prep", HANG), act(2, BUILD, "prep", OK, Text("rollback"))});
    row("post-hangs-term", "upgrade", {act(1, BUILD, "post", HANG)}, false, false, SIGTERM);
    row("post-patch-hangs", "update", {act(1, BUILD, "post-patch", HANG)});
    row("post-patch-killed", "update", {act(1, BUILD, "post-patch", KILLED), act(2, BUILD, "post-patch", OK)});
    row("background-child", "install",
        {act(1, BUILD, "prep", BACKGROUND), act(2, BUILD, "post", BACKGROUND), act(3, BUILD, "post-patch", BACKGROUND)});
    // A child an earlier action left holding its output, then a hang.
    row("background-then-hang", "install", {act(1, BASE, "prep", BACKGROUND), act(2, BUILD, "prep", HANG)});
    row("background-then-hang-upgrade-xml", "upgrade", {act(1, BASE, "prep", BACKGROUND), act(2, BUILD, "prep", HANG)},
        true);
    row("hang-upgrade-xml", "upgrade", {act(1, BUILD, "prep", HANG)}, true);
    row("hang-install-xml-term", "install", {act(1, BUILD, "post", HANG)}, true, false, SIGTERM);
    row("hang-upgrade-int", "upgrade", {act(1, BUILD, "prep", HANG)});
    row("hang-upgrade-xml-term", "upgrade", {act(1, BUILD, "prep", HANG)}, true, false, SIGTERM);
    row("hang-update-xml", "update", {act(1, BUILD, "post-patch", HANG)}, true);
    row("background-child-xml", "install", {act(1, BASE, "prep", BACKGROUND), act(2, BUILD, "post", NOT_UTF8)}, true);
    row("huge-and-odd-output-xml", "install",
        {act(1, BUILD, "prep", HUGE_OUTPUT), act(2, BUILD, "post", NOT_UTF8), act(3, BUILD, "post-patch", NOT_UTF8)},
        true);
    row("environment-through-proxy", "install",
        {act(1, BUILD, "prep", COPIES_ENVIRONMENT), act(2, BUILD, "post-patch", COPIES_ENVIRONMENT)}, false, false,
        SIGINT, true);
    row("places-and-input", "install",
        {act(1, BUILD, "prep", CHANGES_PLACE), act(2, BUILD, "prep", READS_INPUT), act(3, BUILD, "prep", OK)});
    row("removes-log-and-cache", "install",
        {act(1, BUILD, "prep", REMOVES_LOG), act(2, BUILD, "prep", REMOVES_CACHE), act(3, BUILD, "post", OK)});
    row("dpkg-lock", "install", {act(1, BUILD, "prep", WRITES_LOCK), act(2, BUILD, "prep", HOLDS_LOCK),
                                 act(3, BUILD, "pkgs", OK, Text("rollback"))});
    row("orders-at-the-ends", "install",
        {act(1, BUILD, "prep", OK, kAbsent, Text("2147483647")), act(2, BUILD, "prep", OK, kAbsent, Text("-2147483648")),
         act(3, BUILD, "prep", OK, kAbsent, Text("+2")), act(4, BUILD, "prep", OK, kAbsent, Text("")),
         act(5, BUILD, "prep", OK, kAbsent, Text("-0"))});
    row("web-background-and-hang", "install",
        {act(1, BASE, "prep", BACKGROUND), act(2, BUILD, "prep", COPIES_ENVIRONMENT), act(3, BUILD, "post", HANG),
         act(4, BUILD, "post", OK, Text("rollback"))});
    table["web-background-and-hang"].web = true;
    row("web-post-patch-fails", "install",
        {act(1, BUILD, "post-patch", FAIL), act(2, BUILD, "post", BACKGROUND), act(3, BUILD, "post-patch", NOT_UTF8)});
    table["web-post-patch-fails"].web = true;
    row("web-prep-fails", "install", {act(1, PANEL, "prep", FAIL), act(2, BUILD, "prep", OK, Text("rollback"))});
    table["web-prep-fails"].web = true;
    row("remove-all-runs-the-remove-actions", "remove all",
        {act(1, BUILD, "prep", OK, kAbsent, kAbsent, kAbsent, Text("remove")), act(2, BUILD, "prep", OK),
         act(3, BASE, "prep", OK, kAbsent, kAbsent, kAbsent, Text("remove")),
         act(4, BUILD, "post", OK, kAbsent, Text("-1"), kAbsent, Text("remove")),
         act(5, BUILD, "post", OK, Text("commit"), kAbsent, kAbsent, Text("remove")),
         act(6, BUILD, "post-patch", OK)});
    row("packages-fail-rollback-hangs", "install", {act(1, BUILD, "pkgs", HANG, Text("rollback"))}, false, true);
    row("packages-fail-rollback-hangs-xml", "install", {act(1, BUILD, "pkgs", IGNORES_TERM, Text("rollback"))}, true,
        true, SIGTERM);
    row("daemon-then-stopped", "install", {act(1, BUILD, "prep", DAEMON), act(2, BUILD, "post", STOPS)}, false, false,
        SIGTERM);
    row("deaf-to-term-in-post-patch", "update", {act(1, BUILD, "post-patch", IGNORES_TERM)}, false, false, SIGTERM);
    row("web-post-patch-stopped", "install", {act(1, BUILD, "post-patch", STOPS)});
    table["web-post-patch-stopped"].web = true;
    row("web-packages-fail-rollback-killed", "install", {act(1, BUILD, "pkgs", KILLED, Text("rollback"))}, false, true);
    table["web-packages-fail-rollback-killed"].web = true;
    row("order-not-a-number", "install", {act(1, BUILD, "validate", OK, kAbsent, Text("1a"))});
    row("web-order-out-of-range", "install", {act(1, BASE, "pkgs", OK, kAbsent, Text("99999999999"))});
    table["web-order-out-of-range"].web = true;
    // The wizard: every point, a hang interrupted from the terminal, a
    // failing package step whose rollback is killed, a refused description.
    row("wizard-all-points", "install",
        {act(1, BUILD, "prep", OK, kAbsent, Text("1")), act(2, BASE, "prep", OK), act(3, PANEL, "post", NOT_UTF8),
         act(4, BUILD, "post-patch", FAIL), act(5, BUILD, "post", BACKGROUND), act(6, BUILD, "post-patch", OK)});
    row("wizard-prep-hangs-int", "install", {act(1, BUILD, "prep", HANG), act(2, BUILD, "prep", OK, Text("rollback"))});
    row("wizard-post-patch-hangs-term", "install", {act(1, BUILD, "post-patch", HANG)}, false, false, SIGTERM);
    row("wizard-packages-fail-rollback-killed", "install", {act(1, BUILD, "pkgs", KILLED, Text("rollback"))}, false,
        true);
    row("wizard-post-fails-through-proxy", "install",
        {act(1, PANEL, "post", FAIL), act(2, BUILD, "post", OK, Text("rollback")), act(3, BUILD, "prep", COPIES_ENVIRONMENT)},
        false, false, SIGINT, true);
    row("wizard-order-not-a-number", "install", {act(1, BUILD, "prep", OK, kAbsent, Text("1a"))});
    for (const char* name : {"wizard-all-points", "wizard-prep-hangs-int", "wizard-post-patch-hangs-term",
                             "wizard-packages-fail-rollback-killed", "wizard-post-fails-through-proxy",
                             "wizard-order-not-a-number"})
        table[name].wizard = true;
    return table;
}

TEST(BootstrapRoadAttack, Attack) {
    wxtest::runTableOrSeedsAttack<Attack>("bootstrap_road_attack", rows(), drawCase);
}

} // namespace
