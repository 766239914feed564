// Micro-updates applied by the built program after its installation step:
// `wendrix update` on an installed release, with the product's restart
// script, restorecon and a post-patch action recording what they were given.

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "core/child_process.h"
#include "core/fileops.h"
#include "core/md5.h"
#include "core/util.h"
#include "support/background_run.h"
#include "messages/messages.h"
#include "program_world.h"
#include "support/private_host.h"
#include "support/processes.h"
#include "support/sized_mount.h"
#include "updates/mu_installed_db.h"

namespace {

namespace fs = std::filesystem;
using wxtest::contains;
using wxtest::Findings;
using wxtest::joinedLines;
using wxtest::ProgramWorld;

const std::string kPatches = "talvo/18.0.2/micro-updates/patches.xml";
const std::string kDescription = "talvo/18.0.2/debian-12-x86_64.xml";
const std::string kPayload = "/opt/sample-payload/talvo-base/";

int countOf(const std::string& text, const std::string& part) {
    int found = 0;
    for (std::string::size_type at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
    return found;
}

// The installed release TALVO_18_0_2 without its patches, whose served
// patch 2 also creates NOTES2; the product's restart script, restorecon
// (bound over the system's) and a post-patch action of the build each
// append what they were given to a file of their own.
class PatchedWorld {
public:
    PatchedWorld() {
        const wxtest::RunResult install =
            world.run({"install", "talvo", "--components", "base,panel", "--skip-patch", "--source", world.url()});
        if (install.status != 0) throw std::runtime_error("installation failed:\n" + install.out + install.err);
        const std::string notes = world.source() / "talvo/18.0.2/micro-updates/files/NOTES";
        world.replaceInServed(kPatches, "<package/>",
                              "<package><file name=\"files/NOTES\" md5=\"" + md5OfFile(notes) + "\" target=\"" +
                                  kPayload + "NOTES2\" create_new=\"true\"/></package>");
        world.replaceInServed(kDescription, "<bootstrapper>",
                              "<bootstrapper><action sequence=\"post-patch\" exec-cmd=\"echo 'patched "
                              "$MICROUPDATE_VERSION' &gt;&gt; " +
                                  scratch / "post-patch" + "\"/>");
        recorder("/etc/init.d/qvx", "echo \"$*\" >> " + shellQuote(scratch / "qvx"));
        // restorecon is a link to setfiles: the bind lands on the program behind it.
        recorder(scratch / "restorecon", "echo \"run $*\" >> " + shellQuote(scratch / "restorecon") + ".log; cat >> " +
                                             shellQuote(scratch / "restorecon") + ".log");
        if (mount((scratch / "restorecon").c_str(), "/usr/sbin/restorecon", nullptr, MS_BIND, nullptr) != 0)
            throw std::runtime_error("bind over /usr/sbin/restorecon (policycoreutils installed?)");
    }

    wxtest::RunResult update(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {"update", "talvo", "--source", world.url()};
        args.insert(args.end(), extra.begin(), extra.end());
        return world.run(args);
    }

    std::vector<std::string> lines(const std::string& name) const {
        return wxtest::exists(scratch / name) ? wxtest::readLines(scratch / name) : std::vector<std::string>{};
    }

    wxtest::TempDir scratch;
    ProgramWorld world;

private:
    static void recorder(const std::string& path, const std::string& body) {
        wxtest::writeFile(path, "#!/bin/sh\n" + body + "\n");
        chmod(path.c_str(), 0755);
    }
};

// Files any user could write below the places a run writes to.
std::string worldWritable() {
    const std::string home = fileops::dirname(MUInstalledDB::dbPath());
    return joinedLines(
        getProgramOutput({"find", "/opt/sample-payload", "/var/orventhal", home, "!", "-type", "l", "-perm", "-002"}));
}

TEST(PatchApplication, UpdateAppliesThePatchesAndRepatchAppliesThemAgain) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        PatchedWorld patched;
        const wxtest::RunResult first = patched.update();
        const std::string output = first.out + first.err;
        findings.expect(first.status == 0 && countOf(output, Messages::get("process_install_patches")) == 1 &&
                            countOf(output, Messages::get("process_patches_installed")) == 1,
                        "the first update", &first);
        // Five items: patch 1's command, patch 2's file, patch 3's file,
        // command and file, counted one after the other.
        const std::vector<std::string> steps = {
            "Executing     (1 of 5) echo talvo patch 1",      "Patching file (2 of 5) " + kPayload + "NOTES2",
            "Patching file (3 of 5) " + kPayload + "VERSION", "Executing     (4 of 5) echo talvo patch 3",
            "Patching file (5 of 5) " + kPayload + "NOTES",   Messages::get("mu_all_done")};
        std::string::size_type at = 0;
        for (const std::string& step : steps) {
            at = output.find(step, at);
            findings.expect(at != std::string::npos, "step text missing or out of order: " + step, &first);
            if (at == std::string::npos) break;
        }
        findings.expect(wxtest::readFile(kPayload + "VERSION") == "talvo-base 18.0.2-1 patch 3\n" &&
                            wxtest::readFile(kPayload + "NOTES2") == wxtest::readFile(kPayload + "NOTES"),
                        "targets");
        struct stat status;
        findings.expect(stat(MUInstalledDB::dbPath().c_str(), &status) == 0 && (status.st_mode & 07777) == 0600 &&
                            contains(wxtest::readFile(MUInstalledDB::dbPath()), "<patch version=\"3\""),
                        "database");
        findings.expect(wxtest::readFile("/var/orventhal/installed-patches") == "talvo-18.0.2-3", "summary file");
        findings.expect(patched.lines("post-patch") == std::vector<std::string>{"patched 3"},
                        "post-patch marks:\n" + joinedLines(patched.lines("post-patch")));
        findings.expect(patched.lines("qvx") == std::vector<std::string>{"restart"},
                        "restarts:\n" + joinedLines(patched.lines("qvx")));
        // One run per patch that replaced files, with that patch's files.
        findings.expect(patched.lines("restorecon.log") == std::vector<std::string>{"run -i -f -", kPayload + "NOTES2",
                                                                                    "run -i -f -", kPayload + "VERSION",
                                                                                    kPayload + "NOTES"},
                        "restorecon:\n" + joinedLines(patched.lines("restorecon.log")));
        findings.expect(worldWritable().empty(), "world-writable after the first run:\n" + worldWritable());

        const wxtest::RunResult second = patched.update();
        findings.expect(
            second.status == 0 && !contains(second.out + second.err, Messages::get("process_install_patches")),
            "the second update", &second);
        findings.expect(patched.lines("qvx").size() == 1 && patched.lines("post-patch").size() == 1,
                        "the second update restarted or ran the actions");

        // The patches again, oldest first, over a file changed since:
        // --repatch forces older patches than the installed one too.
        wxtest::writeFile(kPayload + "VERSION", "changed by hand\n");
        const wxtest::RunResult repatch = patched.update({"--repatch"});
        const std::string repatched = repatch.out + repatch.err;
        findings.expect(repatch.status == 0 && contains(repatched, "(1 of 5) echo talvo patch 1") &&
                            contains(repatched, "(3 of 5) " + kPayload + "VERSION"),
                        "--repatch", &repatch);
        findings.expect(wxtest::readFile(kPayload + "VERSION") == "talvo-base 18.0.2-1 patch 3\n", "not reapplied");
        findings.expect(patched.lines("qvx").size() == 2 &&
                            patched.lines("post-patch") == std::vector<std::string>{"patched 3", "patched 3"},
                        "--repatch: restart and actions");
        findings.expect(worldWritable().empty(), "world-writable after --repatch:\n" + worldWritable());
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// What an interruption may leave, and what a run leaves: the patched
// files, the database (its times masked) and the summary.
struct PatchState {
    static std::vector<std::string> paths() {
        return {kPayload + "VERSION", kPayload + "NOTES", kPayload + "BIG", MUInstalledDB::dbPath(),
                "/var/orventhal/installed-patches"};
    }
    static PatchState take() {
        PatchState state;
        for (const std::string& path : paths()) {
            std::string text = wxtest::exists(path) ? wxtest::readFile(path) : "(none)";
            if (path == MUInstalledDB::dbPath())
                text = std::regex_replace(text, std::regex("installed-at=\"[0-9T]*\""), "");
            state.files.push_back(path + ":\n" + text);
        }
        return state;
    }
    std::string text() const { return joinedLines(files); }
    std::vector<std::string> files;
};

// The hidden files beside the targets and the database: at most one
// temporary file, readable by root alone, may stay after a kill.
std::string leftovers() {
    std::string found;
    int count = 0;
    for (const std::string& dir : {kPayload, fileops::dirname(MUInstalledDB::dbPath())}) {
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            if (name == "microupdates.xml" || (name[0] != '.' && name.rfind("mudb", 0) != 0)) continue;
            struct stat status;
            lstat(entry.path().c_str(), &status);
            if (++count > 1 || (status.st_mode & 07777) != 0600) found += entry.path().string() + "\n";
        }
    }
    return found;
}

// Where a run is stopped: while it fetches (after the patch list is
// fetched, while a file downloads slowly) or while it applies (while a
// command between two file items runs on a FIFO the test holds, right after
// the first patch's summary). Each half is a case of its own so that no
// case comes near the time limit.
enum StopStages { WHILE_FETCHING, WHILE_APPLYING };

// The program stopped by the signal at the stages of the half, each time
// from one start state. Each time every file is old or new, at most one
// temporary file of root's is left, the database parses and records only
// whole patches, and the next run ends where an uninterrupted one does.
std::string interruptedAtEachStage(int signal, StopStages half) {
    return wxtest::inPrivateHost({}, [signal, half] {
        Findings findings;
        PatchedWorld patched;
        ProgramWorld& world = patched.world;
        // Patch 2 creates a large file that downloads slowly; patch 3's
        // command blocks on a FIFO while the file "block" exists.
        const std::string big = world.source() / "talvo/18.0.2/micro-updates/files/BIG";
        wxtest::writeFile(big, std::string(48 * 1024, 'b'));
        world.replaceInServed(kPatches,
                              "name=\"files/NOTES\" md5=\"" +
                                  md5OfFile(world.source() / "talvo/18.0.2/micro-updates/files/NOTES") +
                                  "\" target=\"" + kPayload + "NOTES2\"",
                              "name=\"files/BIG\" md5=\"" + md5OfFile(big) + "\" target=\"" + kPayload + "BIG\"");
        const std::string fifo = patched.scratch / "fifo";
        const std::string block = patched.scratch / "block";
        const std::string blocked = patched.scratch / "blocked";
        const std::string released = patched.scratch / "released";
        mkfifo(fifo.c_str(), 0600);
        world.replaceInServed(kPatches, "echo talvo patch 3",
                              "if [ -e " + block + " ]; then touch " + blocked + "; cat " + fifo +
                                  " &gt;/dev/null; touch " + released + "; fi");
        // Lets a reader of the FIFO go; false when there is none.
        const std::function<bool()> releaseFifo = [&] {
            const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) return false;
            close(fd);
            return true;
        };
        const std::string targets = wxtest::readFile(kPayload + "VERSION");
        std::map<std::string, std::string> start;
        for (const std::string& path : PatchState::paths())
            if (wxtest::exists(path)) start[path] = wxtest::readFile(path);
        auto restart = [&] {
            for (const std::string& path : PatchState::paths()) fs::remove(path);
            for (const auto& file : start) wxtest::writeFile(file.first, file.second);
            for (const std::string& dir : {kPayload, fileops::dirname(MUInstalledDB::dbPath())})
                for (const auto& entry : fs::directory_iterator(dir))
                    if (entry.path().filename().string()[0] == '.' ||
                        entry.path().filename().string().rfind("mudb", 0) == 0)
                        fs::remove(entry.path());
            for (const std::string& flag : {block, blocked, released}) fs::remove(flag);
            // The contents fetched by the last run: this one downloads them again.
            fs::remove_all(fileops::dirname(fileops::dirname(MUInstalledDB::dbPath())) +
                           "/orventhal/talvo/18.0.2/micro-updates/files");
        };
        const wxtest::RunResult reference = patched.update();
        findings.expect(reference.status == 0, "the uninterrupted run", &reference);
        const PatchState done = PatchState::take();

        // Where the killed run starts: its log and its requests come after.
        struct Since {
            std::string::size_type log;
            std::size_t requests;
        };
        const auto requestedSince = [&](const Since& since, const std::string& path) {
            const std::vector<wxtest::NginxRequest> requests = world.requests();
            for (std::size_t i = since.requests; i < requests.size(); ++i)
                if (contains(requests[i].request, " /" + path + " ")) return true;
            return false;
        };
        const struct {
            StopStages half;
            const char* stage;
            std::function<bool(const Since&)> reached;
        } stages[] = {
            {WHILE_FETCHING, "the list fetched", [&](const Since& since) { return requestedSince(since, kPatches); }},
            {WHILE_FETCHING, "a file downloading",
             [&](const Since& since) {
                 return contains(ProgramWorld::logSince(since.log), "micro-updates/files/BIG");
             }},
            {WHILE_APPLYING, "a command between two files", [&](const Since&) { return wxtest::exists(blocked); }},
            {WHILE_APPLYING, "the first patch applied",
             [&](const Since& since) {
                 return contains(ProgramWorld::logSince(since.log), "Patch talvo-18.0.2~patch1 installation summary");
             }},
        };
        for (const auto& stage : stages) {
            if (stage.half != half) continue;
            const std::string name = stage.stage;
            restart();
            wxtest::writeFile(block, "");
            world.trickle("talvo/18.0.2/micro-updates/files/BIG", "16k");
            const Since since{ProgramWorld::logSize(), world.requests().size()};
            std::string output;
            int exit = -1;
            {
                wxtest::BackgroundRun run({"update", "talvo", "--source", world.url()}, patched.scratch / "output");
                findings.expect(wxtest::waitUntil([&] { return stage.reached(since); }, 120), name + ": never reached");
                run.signal(signal);
                // A patch command goes on after the signal: no later one
                // blocks, and one that does is let go.
                fs::remove(block);
                wxtest::waitUntil(
                    [&] {
                        releaseFifo();
                        exit = run.wait(0.2);
                        return exit >= 0;
                    },
                    60);
                output = wxtest::readFile(patched.scratch / "output");
            }
            // A command the kill left behind may still wait on the FIFO.
            if (wxtest::exists(blocked))
                wxtest::waitUntil([&] { return releaseFifo() || wxtest::exists(released); }, 20);
            world.trickle("");
            // The package tools a killed run had started (apt-get and its
            // methods) are orphans that finish on their own, later under load:
            // they are waited for, as the next run waits for their lock.
            if (signal == SIGKILL)
                wxtest::waitUntil(
                    [] {
                        for (const std::string& process : wxtest::processesOfTheCase())
                            if (contains(process, "apt")) return false;
                        return true;
                    },
                    120);
            if (signal == SIGKILL) {
                findings.expect(exit == 128 + SIGKILL, name + ": exit " + std::to_string(exit) + "\n" + output);
            } else {
                findings.expect(exit == 1 && contains(output, Messages::get("user_canceled")),
                                name + ": exit " + std::to_string(exit) + "\n" + output);
            }
            // Each file old or new, never torn.
            const std::string version = wxtest::readFile(kPayload + "VERSION");
            findings.expect(version == targets || version == "talvo-base 18.0.2-1 patch 3\n",
                            name + ": VERSION " + version);
            for (const char* created : {"NOTES", "BIG"}) {
                const std::string path = kPayload + created;
                findings.expect(!wxtest::exists(path) ||
                                    wxtest::readFile(path) ==
                                        wxtest::readFile(world.source() /
                                                         ("talvo/18.0.2/micro-updates/files/" + std::string(created))),
                                name + ": " + path + " torn");
            }
            findings.expect(leftovers().empty(), name + ": left behind:\n" + leftovers());
            // The database parses and records no patch that is not whole.
            const std::string database =
                wxtest::exists(MUInstalledDB::dbPath()) ? wxtest::readFile(MUInstalledDB::dbPath()) : "";
            TiXmlDocument parsed;
            parsed.Parse(database.c_str());
            findings.expect(database.empty() || !parsed.Error(), name + ": database does not parse:\n" + database);
            if (!contains(version, "patch 3") || !wxtest::exists(kPayload + "NOTES"))
                findings.expect(!contains(database, "<patch version=\"3\""), name + ": patch 3 recorded:\n" + database);
            if (!wxtest::exists(kPayload + "BIG"))
                findings.expect(
                    !contains(database, "<patch version=\"2\"") && !contains(database, "<patch version=\"3\""),
                    name + ": patch 2 recorded:\n" + database);

            const wxtest::RunResult again = patched.update();
            findings.expect(again.status == 0, name + ": the next run", &again);
            findings.expect(
                PatchState::take().text() == done.text(),
                name + ": after the next run:\n" + PatchState::take().text() + "\nexpected:\n" + done.text());
            findings.expect(worldWritable().empty(), name + ": world-writable:\n" + worldWritable());
        }
        return findings.result();
    });
}

TEST(PatchApplication, KilledWhileFetching) { EXPECT_EQ("", interruptedAtEachStage(SIGKILL, WHILE_FETCHING)); }

TEST(PatchApplication, KilledWhileApplying) { EXPECT_EQ("", interruptedAtEachStage(SIGKILL, WHILE_APPLYING)); }

TEST(PatchApplication, InterruptedByTheUserWhileFetching) {
    EXPECT_EQ("", interruptedAtEachStage(SIGINT, WHILE_FETCHING));
}

TEST(PatchApplication, InterruptedByTheUserWhileApplying) {
    EXPECT_EQ("", interruptedAtEachStage(SIGINT, WHILE_APPLYING));
}

} // namespace

namespace {

// A patch 4 of TALVO_18_0_2 served with the items (the "package" element's
// content), so that it is the one patch an update applies.
void servePatch4(ProgramWorld& world, const std::string& items) {
    world.replaceInServed(kPatches, "  </product>\n  <product id=\"talvo\" version=\"17.8.11\">",
                          "    <patch version=\"4\" timestamp=\"20260123T090000\"><package>" + items +
                              "</package></patch>\n  </product>\n  <product id=\"talvo\" version=\"17.8.11\">");
}

std::string fileItem(const ProgramWorld& world, const std::string& target, bool createNew) {
    const std::string notes = world.source() / "talvo/18.0.2/micro-updates/files/NOTES";
    return "<file name=\"files/NOTES\" md5=\"" + md5OfFile(notes) + "\" target=\"" + target + "\"" +
           (createNew ? " create_new=\"true\"" : "") + "/>";
}

} // namespace

// The service user who owns the product's directory links "conf" to /etc: a
// patch item below it is refused, nothing is written in /etc (an overlay of
// the case's), the patch is not recorded and the run fails.
TEST(PatchApplication, NothingIsWrittenThroughALinkedProductDirectory) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        PatchedWorld patched;
        ProgramWorld& world = patched.world;
        findings.expect(patched.update().status == 0, "patches 1 to 3");
        const std::string passwd = wxtest::readFile("/etc/passwd");
        fs::create_directory_symlink("/etc", kPayload + "conf");
        const struct {
            const char* name;
            std::string target;
            bool createNew;
        } rows[] = {
            {"replacement", kPayload + "conf/passwd", false},
            {"creation", kPayload + "conf/wx-patched", true},
        };
        const std::string served = wxtest::readFile(world.source() / kPatches);
        for (const auto& row : rows) {
            wxtest::writeFile(world.source() / kPatches, served);
            servePatch4(world, fileItem(world, row.target, row.createNew));
            const wxtest::RunResult run = patched.update();
            const std::string output = run.out + run.err;
            findings.expect(run.status == 1 &&
                                contains(output, "The file to patch " + row.target +
                                                     " is not written: a directory on its path is a symbolic link (" +
                                                     kPayload + "conf is a symbolic link).") &&
                                !contains(output, Messages::get("process_patches_installed")),
                            std::string(row.name) + ": the run", &run);
            findings.expect(wxtest::readFile("/etc/passwd") == passwd, std::string(row.name) + ": /etc/passwd");
            findings.expect(!wxtest::exists("/etc/wx-patched"), std::string(row.name) + ": /etc/wx-patched");
            findings.expect(!contains(wxtest::readFile(MUInstalledDB::dbPath()), "<patch version=\"4\""),
                            std::string(row.name) + ": patch 4 recorded");
        }
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// A termination signal or Ctrl-C while a patch command runs: the command
// ends, nothing after it is applied, exactly the patches completed are
// recorded, and the run ends interrupted, without the post-patch actions or
// the service restart. Sent to the run's process group (Ctrl-C on its
// terminal, the end of its session), the signal stops the command too, which
// fails its patch: the run still ends interrupted, not failed.
TEST(PatchApplication, ASignalStopsThePatchesAfterTheRunningItem) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        PatchedWorld patched;
        ProgramWorld& world = patched.world;
        // Patch N's command says it runs ("ranN"), then waits while "holdN" exists.
        for (const std::string n : {"1", "3"})
            world.replaceInServed(kPatches, "echo talvo patch " + n,
                                  "touch " + patched.scratch / ("ran" + n) + "; while [ -e " +
                                      patched.scratch / ("hold" + n) + " ]; do sleep 0.05; done");
        const std::string version = wxtest::readFile(kPayload + "VERSION");
        const std::string database = wxtest::readFile(MUInstalledDB::dbPath());
        const struct {
            int signal;
            std::string patch;      // whose command the signal comes during
            std::string recorded;   // the patch recorded last; "" none
            bool group = false;     // to the run's process group
        } rows[] = {
            {SIGTERM, "1", "1"},
            {SIGINT, "1", "1"},
            {SIGTERM, "3", "2"},
            {SIGINT, "3", "2"},
            {SIGINT, "1", "", true},
            {SIGHUP, "3", "2", true},
        };
        for (const auto& row : rows) {
            const std::string name = std::string(strsignal(row.signal)) + (row.group ? " to the group" : "") +
                                     " during patch " + row.patch;
            wxtest::writeFile(kPayload + "VERSION", version);
            wxtest::writeFile(MUInstalledDB::dbPath(), database, 0600);
            for (const std::string& left : {kPayload + "NOTES", kPayload + "NOTES2", patched.scratch / "ran1",
                                            patched.scratch / "ran3", patched.scratch / "post-patch",
                                            patched.scratch / "qvx"})
                fs::remove(left);
            const std::string ran = patched.scratch / ("ran" + row.patch);
            const std::string hold = patched.scratch / ("hold" + row.patch);
            wxtest::writeFile(hold, "");
            int exit = -1;
            {
                wxtest::BackgroundRun run({"update", "talvo", "--source", world.url()}, patched.scratch / "output",
                                          row.group);
                findings.expect(wxtest::waitUntil([&] { return wxtest::exists(ran); }, 120), name + ": never ran");
                if (row.group)
                    run.signalGroup(row.signal);
                else
                    run.signal(row.signal);
                // The command goes on a little after the signal, as a long one would.
                sleepMilliseconds(300);
                fs::remove(hold);
                exit = run.wait(60);
            }
            const std::string output = wxtest::readFile(patched.scratch / "output");
            findings.expect(exit == 1 && contains(output, Messages::get("user_canceled")) &&
                                !contains(output, Messages::get("process_patches_installed")),
                            name + ": exit " + std::to_string(exit) + "\n" + output);
            const bool thirdBegun = row.patch == "3";
            findings.expect(wxtest::exists(kPayload + "NOTES2") == thirdBegun, name + ": NOTES2");
            findings.expect((wxtest::readFile(kPayload + "VERSION") != version) == thirdBegun, name + ": VERSION");
            findings.expect(!wxtest::exists(kPayload + "NOTES"), name + ": NOTES created after the signal");
            const std::string recorded = wxtest::readFile(MUInstalledDB::dbPath());
            findings.expect(row.recorded.empty() ? countOf(recorded, "<patch ") == 0
                                                 : contains(recorded, "<patch version=\"" + row.recorded + "\"") &&
                                                       countOf(recorded, "<patch ") == 1,
                            name + ": database\n" + recorded);
            findings.expect(patched.lines("post-patch").empty() && patched.lines("qvx").empty(),
                            name + ": post-patch actions or the restart ran");
        }
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// The same without post-patch actions or a service to restart, which would
// otherwise meet the cancellation first: Ctrl-C on the terminal, or the end
// of the session, stops the run's patch command too. The run ends
// interrupted (no error report, no "Patches failed"), and the next run
// applies the patches.
TEST(PatchApplication, CtrlCOnTheTerminalIsAnInterruptionNotAFailedPatch) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        wxtest::TempDir scratch;
        ProgramWorld world;
        const wxtest::RunResult install =
            world.run({"install", "talvo", "--components", "base,panel", "--skip-patch", "--source", world.url()});
        findings.expect(install.status == 0, "the installation", &install);
        for (const std::string n : {"1", "3"})
            world.replaceInServed(kPatches, "echo talvo patch " + n,
                                  "touch " + scratch / ("ran" + n) + "; if [ -e " + scratch / ("hold" + n) +
                                      " ]; then sleep 30; fi");
        const std::string database = wxtest::readFile(MUInstalledDB::dbPath());
        const struct {
            int signal;
            std::string patch;     // whose command the signal comes during
            std::string recorded;  // the patch recorded last; "" none
        } rows[] = {
            {SIGINT, "1", ""},
            {SIGHUP, "3", "2"},
        };
        for (const auto& row : rows) {
            const std::string name = std::string(strsignal(row.signal)) + " during patch " + row.patch;
            wxtest::writeFile(MUInstalledDB::dbPath(), database, 0600);
            fs::remove(scratch / ("ran" + row.patch));
            wxtest::writeFile(scratch / ("hold" + row.patch), "");
            int exit = -1;
            {
                wxtest::BackgroundRun run({"update", "talvo", "--source", world.url()}, scratch / "output", true);
                findings.expect(wxtest::waitUntil([&] { return wxtest::exists(scratch / ("ran" + row.patch)); }, 120),
                                name + ": never ran");
                run.signalGroup(row.signal);
                exit = run.wait(60);
            }
            fs::remove(scratch / ("hold" + row.patch));
            const std::string output = wxtest::readFile(scratch / "output");
            findings.expect(exit == 1 && contains(output, "\nERROR: " + Messages::get("user_canceled")) &&
                                !contains(output, "Patches failed"),
                            name + ": exit " + std::to_string(exit) + "\n" + output);
            const std::string recorded = wxtest::readFile(MUInstalledDB::dbPath());
            findings.expect(row.recorded.empty() ? countOf(recorded, "<patch ") == 0
                                                 : contains(recorded, "<patch version=\"" + row.recorded + "\"") &&
                                                       countOf(recorded, "<patch ") == 1,
                            name + ": database\n" + recorded);
            const wxtest::RunResult again = world.run({"update", "talvo", "--source", world.url()});
            findings.expect(again.status == 0 && contains(wxtest::readFile(MUInstalledDB::dbPath()),
                                                          "<patch version=\"3\""),
                            name + ": the next run", &again);
        }
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// What killed runs left: the hidden temporaries beside the patched files and
// the database's beside it. The next run removes exactly its own (right
// name, a plain file of root's), whatever else stands there.
TEST(PatchApplication, TheNextRunRemovesTheTemporariesOfKilledRuns) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        PatchedWorld patched;
        const std::string home = fileops::dirname(MUInstalledDB::dbPath());
        const struct passwd* nobody = getpwnam("nobody");
        if (nobody == nullptr) return std::string("no user nobody");
        enum Kind { ROOTS_FILE, LINK, ANOTHER_USERS_FILE };
        const struct {
            std::string path;
            Kind kind;
            bool removed;
        } planted[] = {
            {kPayload + ".VERSION.k1LLd0", ROOTS_FILE, true},
            {kPayload + ".VERSION.a0b1c2", ROOTS_FILE, true},
            {kPayload + ".NOTES.Zz9Yy8", ROOTS_FILE, true},
            {home + "/mudbQ3x9Lm", ROOTS_FILE, true},
            {kPayload + ".VERSION.l1nk00", LINK, false},
            {kPayload + ".VERSION.n0b0dy", ANOTHER_USERS_FILE, false},
            {kPayload + ".VERSION.short", ROOTS_FILE, false},
            {kPayload + ".OTHER.a0b1c2", ROOTS_FILE, false},
            {home + "/mudbQ3x9L", ROOTS_FILE, false},
            {home + "/mudb-l1nk0", LINK, false},
        };
        for (const auto& entry : planted) {
            if (entry.kind == LINK) {
                fs::create_symlink(kPayload + "VERSION", entry.path);
                continue;
            }
            wxtest::writeFile(entry.path, "half written\n", 0600);
            if (entry.kind == ANOTHER_USERS_FILE) chown(entry.path.c_str(), nobody->pw_uid, nobody->pw_gid);
        }
        const wxtest::RunResult run = patched.update();
        findings.expect(run.status == 0, "update", &run);
        for (const auto& entry : planted)
            findings.expect(!fs::exists(fs::symlink_status(entry.path)) == entry.removed,
                            entry.path + (entry.removed ? " stayed" : " was removed"));
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// A full settings folder: the database cannot be saved, the run says so,
// and no temporary file of it stays, nor does the old database change.
TEST(PatchApplication, AFullSettingsFolderLeavesNoTemporaryBehind) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        PatchedWorld patched;
        const std::string home = fileops::dirname(MUInstalledDB::dbPath());
        std::map<std::string, std::string> kept;
        for (const auto& entry : fs::directory_iterator(home))
            kept[entry.path().filename().string()] = wxtest::readFile(entry.path().string());
        fs::remove_all(home);
        wxtest::SizedMount folder(home, 64);
        for (const auto& file : kept) wxtest::writeFile(home + "/" + file.first, file.second, 0600);
        folder.fill();
        const std::string before = wxtest::readFile(MUInstalledDB::dbPath());
        const wxtest::RunResult run = patched.update();
        findings.expect(run.status != 0 && contains(run.out + run.err, "Can't store installed patches DB"),
                        "the run", &run);
        std::string temporaries;
        for (const auto& entry : fs::directory_iterator(home))
            if (entry.path().filename().string().rfind("mudb", 0) == 0) temporaries += entry.path().string() + "\n";
        findings.expect(temporaries.empty(), "left behind:\n" + temporaries);
        findings.expect(wxtest::readFile(MUInstalledDB::dbPath()) == before, "the database changed");
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// An installed-patches database that cannot be read is named with what is
// wrong with it; the listings and the package work go on, no patch is
// applied and the file stays as it is.
TEST(PatchApplication, ADamagedDatabaseSkipsThePatchesAndStaysAsItIs) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        PatchedWorld patched;
        ProgramWorld& world = patched.world;
        const std::string version = wxtest::readFile(kPayload + "VERSION");
        const struct {
            const char* name;
            std::string content;
            std::string wrong;
        } rows[] = {
            {"not XML", "this is not XML\n", "Error document empty."},
            {"another root", "<?xml version=\"1.0\"?><updates/>", "Root element name not match"},
            {"an empty patch version",
             "<?xml version=\"1.0\"?><patches><product id=\"talvo\" version=\"18.0.2\" installed-at=\"\">"
             "<patch version=\"\" timestamp=\"\"/></product></patches>",
             Messages::get("err_empty_version")},
        };
        for (const auto& row : rows) {
            wxtest::writeFile(MUInstalledDB::dbPath(), row.content, 0600);
            const std::string warning = "Warning: the installed-patches database " + MUInstalledDB::dbPath() +
                                        " cannot be read (";
            const wxtest::RunResult check = world.run(
                {"--check-updates", "--select-product-id", "talvo", "--enable-xml-output", "--source", world.url()});
            findings.expect(check.status == 0 && contains(check.err, warning) && contains(check.err, row.wrong) &&
                                contains(check.out, "<wendrix status=\"ok\""),
                            std::string(row.name) + ": --check-updates", &check);
            const wxtest::RunResult update = patched.update();
            const std::string output = update.out + update.err;
            findings.expect(update.status == 0 && contains(output, warning) &&
                                contains(output, "Warning: patches were not applied: the installed-patches database " +
                                                     MUInstalledDB::dbPath() + " cannot be read.") &&
                                !contains(output, Messages::get("process_install_patches")),
                            std::string(row.name) + ": update", &update);
            findings.expect(wxtest::readFile(kPayload + "VERSION") == version, std::string(row.name) + ": patched");
            findings.expect(wxtest::readFile(MUInstalledDB::dbPath()) == row.content,
                            std::string(row.name) + ": the file changed");
        }
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// A patch list refused for an item's name, target or missing checksum is
// said on the screen, and the patch step fails as a failed patch does.
TEST(PatchApplication, ARefusedPatchListFailsThePatchStep) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        PatchedWorld patched;
        ProgramWorld& world = patched.world;
        const std::string served = wxtest::readFile(world.source() / kPatches);
        const struct {
            const char* name;
            std::string from, to;
            std::string refusal;
        } rows[] = {
            {"a target in /proc", "target=\"" + kPayload + "NOTES\"", "target=\"/proc/sys/kernel/wx\"",
             "target: " + Messages::get("param_path_not_valid") + " '/proc/sys/kernel/wx'"},
            {"a name outside the source", "name=\"files/NOTES\"", "name=\"../../../etc/shadow\"",
             "name: " + Messages::get("param_path_not_valid") + " '../../../etc/shadow'"},
            {"a file without its checksum", "name=\"files/NOTES\" md5=\"", "name=\"files/NOTES\" md5=\"\" was=\"",
             "attribute 'md5' is empty at "},
        };
        for (const auto& row : rows) {
            wxtest::writeFile(world.source() / kPatches, served);
            world.replaceInServed(kPatches, row.from, row.to);
            const wxtest::RunResult run = patched.update();
            const std::string output = run.out + run.err;
            findings.expect(run.status == 1 &&
                                contains(output, "Unable to process patch config: " + kPatches + ": ") &&
                                contains(output, "the patch list " + kPatches + " was refused: parse error: ") &&
                                contains(output, row.refusal) &&
                                !contains(output, Messages::get("process_patches_installed")),
                            std::string(row.name), &run);
        }
        return findings.result();
    });
    EXPECT_EQ("", result);
}
