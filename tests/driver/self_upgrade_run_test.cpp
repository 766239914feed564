// The program replacing itself by the installer version the catalogue
// requires: the served catalogue asks for 3.19.0, the second build of the
// program (which reports 3.19.0) is served beside it, and the runs are
// judged by their exit status, their log, the cache and the package
// database.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/background_run.h"
#include "support/held_call.h"
#include "backend/webui_transport.h"
#include "catalogue/required_installer.h"
#include "core/md5.h"
#include "core/message_format.h"
#include "messages/messages.h"
#include "program_world.h"
#include "driver/self_upgrade_served.h"
#include "driver/wizard_session.h"
#include "support/loopback.h"
#include "support/private_host.h"
#include "support/processes.h"
#include "support/tinyproxy.h"
#include "support/unix_frame_client.h"

namespace {

using wxtest::contains;
using wxtest::Findings;
using wxtest::ProgramWorld;
using wxtest::askWebUi;
using wxtest::attributeOf;
using wxtest::banner;
using wxtest::copyProgram;
using wxtest::inOrder;
using wxtest::requireSecondBuild;

const std::string kCache = wxtest::kSelfUpgradeCache;

std::string binaryName() { return wxtest::installerBinaryName(); }
std::string cachedBinary(const std::string& version) { return wxtest::cachedInstallerBinary(version); }

// A "new installer" that answers the version probe and then cannot be
// executed: its interpreter (a copy of the shell) removes itself on the
// probe, as an image for another machine would fail, only later. Puts the
// interpreter in place again and gives the binary's text.
const std::string kVanishingShell = "/opt/wxtest-vanishing-shell";
std::string imageThatCannotRun() {
    wxtest::writeFile(kVanishingShell, wxtest::readFile("/bin/sh"), 0755);
    return "#!" + kVanishingShell + "\nrm -f " + kVanishingShell + "\necho 3.19.0\n";
}

const std::string kCannotRun = "Can't re-run Wendrix: No such file or directory";

TEST(SelfUpgradeRun, InstallationRestartsIntoTheRequiredVersionAndGoesOn) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        ProgramWorld world;
        const std::string sum = requireSecondBuild(world, false);
        const wxtest::RunResult run =
            world.run({"install", "talvo", "--components", "base", "--source", world.url(), "--truncate-log"});
        findings.expect(run.status == 0 && contains(run.out + run.err, Messages::get("install_ok")), "install", &run);
        const std::string log = ProgramWorld::logSince(0);
        // The first banner of the log is the first image's: nothing was truncated.
        findings.expect(log.find(Messages::get("Wendrix") + " 3.") == log.find(banner("3.18.12")),
                        "the log begins with the first banner:\n" + log.substr(0, 1500));
        findings.expect(inOrder(log, {banner("3.18.12"), "Getting new version of Talvo Installer...",
                                      "Getting done, Talvo Installer is ready to restart.",
                                      "Doing restart of Talvo Installer...", banner("3.19.0"),
                                      Messages::get("install_ok")}),
                        "the log in order:\n" + log);
        findings.expect(wxtest::modeOf(kCache) == 0700, "cache mode " + std::to_string(wxtest::modeOf(kCache)));
        findings.expect(wxtest::modeOf(cachedBinary("3.19.0")) == 0500, "binary mode");
        findings.expect(wxtest::readFile(cachedBinary("3.19.0") + ".md5sum") == sum, "the md5sum without a line end");
        findings.expect(contains(ProgramWorld::dpkgList(), "talvo-base 18.0.2-1\n"),
                        "dpkg lists:\n" + ProgramWorld::dpkgList());
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// The wizard finds the requirement while it reads the catalogue after the
// welcome page: the required image takes over in the same terminal with the
// wizard's state and opens the releases page, without the welcome page.
TEST(SelfUpgradeRun, WizardRestartsIntoTheReleasesPageInTheSameTerminal) {
    const std::string result = wxtest::inPrivateHost(wxtest::resolvingHost(), [] {
        Findings findings;
        ProgramWorld world;
        requireSecondBuild(world, false);
        const std::string::size_type logFrom = ProgramWorld::logSize();
        wxtest::WizardSession wizard({"--source", world.url()});
        const std::string stopped =
            wizard.play({{"Select an action [F/q]:", "F"},
                         {"Select Products and Their Versions to Install", "", false},
                         {"Select an action or a number", "q"}});
        if (!stopped.empty()) return stopped + "\nLOG:\n" + ProgramWorld::logSince(logFrom);
        const int status = wizard.exitStatus();
        const std::string screen = wizard.screen();
        findings.expect(status == 0, "exit status " + std::to_string(status) + "; screen:\n" + screen);
        findings.expect(screen.find("Wizard will guide you") == screen.rfind("Wizard will guide you"),
                        "the welcome page shown again:\n" + screen);
        const std::string log = ProgramWorld::logSince(logFrom);
        findings.expect(inOrder(log, {banner("3.18.12"), "Doing restart of Talvo Installer...", banner("3.19.0"),
                                      "--set-user-interaction-mode textUI"}),
                        "the log in order:\n" + log);
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// The requirement comes with the build description, read after the
// releases page: the required image takes over with the selected release
// and goes on at its installation types, without the releases page.
TEST(SelfUpgradeRun, WizardRestartsIntoTheComponentsOfTheSelectedRelease) {
    const std::string result = wxtest::inPrivateHost(wxtest::resolvingHost(), [] {
        Findings findings;
        ProgramWorld world;
        requireSecondBuild(world, false, "", "talvo/18.0.2/debian-12-x86_64.xml", "</build>");
        const std::string::size_type logFrom = ProgramWorld::logSize();
        wxtest::WizardSession wizard({"--source", world.url()});
        const std::string releasesHeader = "Select Products and Their Versions to Install";
        const std::string stopped = wizard.play({{"Select an action [F/q]:", "F"},
                                                 {releasesHeader, "", false},
                                                 {"Select an action or a number", "F"},
                                                 {"[Y/n]:", "n"},
                                                 {"Doing restart of Talvo Installer...", "", false},
                                                 {"Select the installation type for Talvo", "", false},
                                                 {"Select an action or a number", "q"}});
        if (!stopped.empty()) return stopped + "\nLOG:\n" + ProgramWorld::logSince(logFrom);
        const int status = wizard.exitStatus();
        const std::string screen = wizard.screen();
        findings.expect(status == 0, "exit status " + std::to_string(status) + "; screen:\n" + screen);
        findings.expect(screen.find(releasesHeader) == screen.rfind(releasesHeader),
                        "the releases page shown again:\n" + screen);
        const std::string log = ProgramWorld::logSince(logFrom);
        findings.expect(inOrder(log, {banner("3.18.12"), "Product page: selected releases: 'TALVO_18_0_2'",
                                      "Doing restart of Talvo Installer...", banner("3.19.0"),
                                      "--set-user-interaction-mode textUI",
                                      "Product page: selected releases: 'TALVO_18_0_2'"}),
                        "the log in order:\n" + log);
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// Separate logs are named after the run's start minute; truncation asked
// for in the rc file applies to the first image only.
TEST(SelfUpgradeRun, RestartedImageKeepsTheFirstImagesSeparateLog) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        ProgramWorld world;
        requireSecondBuild(world, true);
        world.writeRc("SEPARATE_LOGS=yes\nTRUNCATE_LOG=yes\n");
        const wxtest::RunResult run = world.run({"list", "--source", world.url()});
        findings.expect(run.status == 0, "list", &run);
        const wxtest::RunResult logs = wxtest::run({"sh", "-c", "ls /var/log/talvo/install/wendrix3_*.log"});
        findings.expect(std::count(logs.out.begin(), logs.out.end(), '\n') == 1, "one log file:\n" + logs.out);
        const std::string log = wxtest::readFile(logs.out.substr(0, logs.out.find('\n')));
        findings.expect(inOrder(log, {banner("3.18.12"), "Doing restart of Talvo Installer...", banner("3.19.0")}),
                        "both images in it:\n" + log);
        return findings.result();
    });
    EXPECT_EQ("", result);
}

TEST(SelfUpgradeRun, LockIsHeldAcrossTheRestart) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        ProgramWorld world;
        wxtest::TempDir scratch;
        requireSecondBuild(world, true);
        wxtest::BackgroundRun install({"install", "talvo", "--components", "base", "--source", world.url()},
                                      scratch / "output");
        const std::string busy = Messages::get("status_locked_by_another");
        const std::string free = Messages::get("status_not_locked");
        auto query = [] { return wxtest::runWendrix({"--disable-self-upgrade", "--query-status"}).out; };
        // From the first image's lock on, until the second image has
        // installed (it still holds the lock then), no answer says free.
        findings.expect(wxtest::waitUntil([&] { return contains(query(), busy) || install.wait(0) != -1; }, 120),
                        "never busy");
        int answers = 0;
        bool restarted = false;
        for (;;) {
            const std::string answer = query();
            const std::string log = ProgramWorld::logSince(0);
            if (contains(log, Messages::get("install_ok")) || install.wait(0) != -1) break;
            ++answers;
            restarted = restarted || contains(log, banner("3.19.0"));
            if (contains(answer, free)) findings.expect(false, "free during the run:\n" + log);
        }
        findings.expect(install.wait(120) == 0, "install:\n" + wxtest::readFile(scratch / "output"));
        findings.expect(restarted && answers > 1, "polled across the restart: " + std::to_string(answers));
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// A run that starts while the installer that holds the lock downloads the
// binary it restarts into, named with this run's own version (the holder
// is another version), leaves the cache alone: it is the holder's, and the
// run is refused as busy. The holder stands at the row's call while the
// other run starts: the execution of the downloaded binary, or the removal
// of a stale copy that the download replaces (its sum fetched anew, its
// bytes not yet in place).
TEST(SelfUpgradeRun, ARunRefusedAsBusyLeavesTheHoldersDownloadInTheCache) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        const std::string downloaded = cachedBinary("3.18.12");
        struct Row {
            std::string name;
            bool md5InCatalogue;
            bool staleCopy;   // an older file of that name in the cache, with its sum
            std::vector<long> calls;
        };
        const std::vector<Row> rows = {
            {"about to run it", true, false, {SYS_execve}},
            {"replacing a stale copy", false, true, {SYS_unlink, SYS_unlinkat}},
        };
        for (const Row& row : rows) {
            std::filesystem::remove_all(kCache);
            ProgramWorld world;
            wxtest::TempDir scratch;
            requireSecondBuild(world, row.md5InCatalogue, "", "products.inf3", "</vendors>", WX_BINARY, "3.18.12");
            if (row.staleCopy) {
                mkdir(kCache.c_str(), 0700);
                wxtest::writeFile(downloaded, "#!/bin/sh\necho 3.18.12\n", 0500);
                wxtest::writeFile(downloaded + ".md5sum", md5OfFile(downloaded));
            }
            wxtest::HeldCallRun holder({"install", "talvo", "--components", "base", "--source", world.url()},
                                       scratch / "output", {row.calls, downloaded}, WX_SECOND_BINARY);
            findings.expect(holder.waitHeld(120), row.name + ": the holder never came to the call:\n" +
                                                      wxtest::readFile(scratch / "output"));
            const wxtest::RunResult other =
                world.run({"install", "talvo", "--components", "base", "--source", world.url()});
            findings.expect(other.status == 1 && contains(other.out, Messages::get("status_locked_by_another")),
                            row.name + ": the other run is not refused as busy", &other);
            findings.expect(wxtest::exists(downloaded), row.name + ": the other run emptied the holder's cache");
            holder.release();
            const int status = holder.wait(120);
            const std::string output = wxtest::readFile(scratch / "output");
            findings.expect(status == 0 && contains(output, Messages::get("install_ok")),
                            row.name + ": the holder ended with " + std::to_string(status) + ":\n" + output);
            wxtest::stopStatusServerAndWait();
        }
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// A file of /proc of a process that may end at any moment; "" once it has.
std::string whileRunning(const std::string& path) {
    try {
        return wxtest::readFile(path);
    } catch (const std::exception&) {
        return std::string();
    }
}

// The proxy password, from the rc file or from the command line, never
// stands on the command line of the restarted image (which every local user
// reads in /proc), and one given on the command line leaves the first
// image's once it has read it; the new image still gets it through the
// proxy, which wants it.
TEST(SelfUpgradeRun, ProxyPasswordStaysOffTheCommandLines) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        ProgramWorld world;
        wxtest::TempDir scratch;
        const std::string secret = "Proxy-Secret-7";
        wxtest::Tinyproxy proxy("agent", secret);
        requireSecondBuild(world, true);
        const std::string port = std::to_string(proxy.port());
        const std::vector<std::string> onTheCommandLine = {"--proxy-host", "127.0.0.1", "--proxy-port", port,
                                                           "--proxy-user", "agent"};
        struct Row {
            std::string name;
            std::string rc;
            std::vector<std::string> options;
        };
        const std::vector<Row> rows = {
            {"rc file",
             "PROXY_HOST=127.0.0.1\nPROXY_PORT=" + port + "\nPROXY_USER=agent\nPROXY_PASSWORD=" + secret + "\n",
             {}},
            {"--proxy-password VALUE", "", {"--proxy-password", secret}},
            {"--proxy-password=VALUE", "", {"--proxy-password=" + secret}},
            {"abbreviated --proxy-pass VALUE", "", {"--proxy-pass", secret}},
        };
        for (const Row& row : rows) {
            world.writeRc(row.rc);
            std::vector<std::string> args = {"list", "--source", world.url()};
            if (!row.options.empty()) {
                args.insert(args.end(), onTheCommandLine.begin(), onTheCommandLine.end());
                args.insert(args.end(), row.options.begin(), row.options.end());
            }
            std::string::size_type logFrom = 0;
            std::size_t proxiedBefore = 0;
            // The first image's command line once its banner is out (it has
            // read its options), the restarted image's, and the restarted
            // image's environment read once its log shows it past its
            // options (it took the password out then). A restarted image
            // that ends before such a read is run again: the check must
            // not pass on a read from before.
            std::string first, restarted, restartedEnvironment;
            int exit = -1;
            for (int attempt = 0; attempt < 5 && restartedEnvironment.empty(); ++attempt) {
                unlink(cachedBinary("3.19.0").c_str());
                logFrom = ProgramWorld::logSize();
                proxiedBefore = proxy.log().size();
                first.clear();
                restarted.clear();
                wxtest::BackgroundRun install(args, scratch / "output");
                const std::string proc = "/proc/" + std::to_string(install.pid());
                exit = -1;
                wxtest::waitUntil(
                    [&] {
                        const std::string seen = whileRunning(proc + "/cmdline");
                        const std::string log = ProgramWorld::logSince(logFrom);
                        if (first.empty() && contains(log, banner("3.18.12")) &&
                            !contains(seen, cachedBinary("3.19.0")))
                            first = seen;
                        if (contains(seen, cachedBinary("3.19.0"))) {
                            restarted = seen;
                            const auto second = log.find(banner("3.19.0"));
                            const bool pastOptions =
                                second != std::string::npos &&
                                log.find("SourceUrl: original source url is " + world.url(), second) !=
                                    std::string::npos;
                            const std::string environment = whileRunning(proc + "/environ");
                            if (pastOptions && !environment.empty()) restartedEnvironment = environment;
                        }
                        exit = install.wait(0);
                        return exit != -1;
                    },
                    120);
            }
            findings.expect(!first.empty() && !contains(first, secret),
                            row.name + ": the first command line: " + first);
            findings.expect(contains(restarted, cachedBinary("3.19.0")) && !contains(restarted, secret) &&
                                !contains(restarted, "--proxy-pass"),
                            row.name + ": the restarted command line: " + restarted);
            findings.expect(!restartedEnvironment.empty() && !contains(restartedEnvironment, secret),
                            row.name + ": the restarted image's environment shows the password");
            findings.expect(exit == 0, row.name + ": list:\n" + wxtest::readFile(scratch / "output"));
            const std::string log = proxy.log().substr(proxiedBefore);
            findings.expect(contains(log, binaryName()), row.name + ": the binary through the proxy:\n" + log);
            // The catalogue, read by both images.
            const auto catalogue = log.find("products.inf3");
            const bool twice =
                catalogue != std::string::npos && log.find("products.inf3", catalogue + 1) != std::string::npos;
            findings.expect(twice, row.name + ": the catalogue twice through the proxy:\n" + log);
            findings.expect(!contains(ProgramWorld::logSince(logFrom), secret), row.name + ": the password in the log");
        }
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// At start-up a cached binary newer than this one runs only when its name's
// version, the version it reports and its checked sum agree; one that fails
// a check leaves the cache.
TEST(SelfUpgradeRun, StartupSwitchesToTheCheckedNewerBinary) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        ProgramWorld world;
        wxtest::TempDir scratch;
        // A stand-in that reports the version and records that it ran.
        const auto reporting = [&](const std::string& version) {
            return [&scratch, version] {
                unlink(cachedBinary("3.19.0").c_str());
                wxtest::writeFile(cachedBinary("3.19.0"),
                                  "#!/bin/sh\n[ \"$1\" = --print-version-of-this-binary ] && { " +
                                      (version.empty() ? std::string("exit 1") : "echo " + version + "; exit 0") +
                                      "; }\ntouch " + scratch / "ran" + "\n",
                                  0500);
                wxtest::writeFile(cachedBinary("3.19.0") + ".md5sum", md5OfFile(cachedBinary("3.19.0")));
            };
        };
        struct Row {
            std::string name;
            std::function<void()> spoil;
            bool switches;
            bool stays;   // in the cache afterwards
        };
        const std::vector<Row> rows = {
            {"checked newer binary", [] {}, true, true},
            {"cache mode 0777", [] { chmod(kCache.c_str(), 0777); }, false, true},
            {"cache owned by nobody",
             [] {
                 const struct passwd* nobody = getpwnam("nobody");
                 if (nobody != nullptr) chown(kCache.c_str(), nobody->pw_uid, nobody->pw_gid);
             },
             false, true},
            {"mismatching MD5", [] { wxtest::writeFile(cachedBinary("3.19.0") + ".md5sum", "0123"); }, false, false},
            {"reports another version than its name", reporting("3.19.1"), false, false},
            {"reports no version", reporting(""), false, false},
        };
        const std::string secondSum = md5OfFile(WX_SECOND_BINARY);
        for (const Row& row : rows) {
            mkdir(kCache.c_str(), 0700);
            chmod(kCache.c_str(), 0700);
            chown(kCache.c_str(), 0, 0);
            // Replaced, not rewritten: the status server of a switched run
            // may still run the old file.
            unlink(cachedBinary("3.19.0").c_str());
            copyProgram(WX_SECOND_BINARY, cachedBinary("3.19.0"), 0500);
            wxtest::writeFile(cachedBinary("3.19.0") + ".md5sum", secondSum);
            unlink((scratch / "ran").c_str());
            row.spoil();
            const auto from = ProgramWorld::logSize();
            const wxtest::RunResult run = world.run({"list", "--source", world.url()});
            const std::string log = ProgramWorld::logSince(from);
            findings.expect(run.status == 0, row.name + ": list", &run);
            const bool switched =
                contains(log, "Doing restart of Talvo Installer...") || wxtest::exists(scratch / "ran");
            findings.expect(switched == row.switches && contains(log, banner("3.19.0")) == row.switches,
                            row.name + (row.switches ? ": did not switch" : ": switched") + "\n" + log);
            findings.expect(wxtest::exists(cachedBinary("3.19.0")) == row.stays,
                            row.name + (row.stays ? ": removed from the cache" : ": left in the cache"));
        }
        // Started from the cache itself, it stays what it is.
        chmod(kCache.c_str(), 0700);
        chown(kCache.c_str(), 0, 0);
        copyProgram(WX_SECOND_BINARY, cachedBinary("3.19.0"), 0500);
        wxtest::writeFile(cachedBinary("3.19.0") + ".md5sum", secondSum);
        const std::string copy = kCache + "copy-of-the-program";
        copyProgram(WX_BINARY, copy, 0500);
        const wxtest::RunResult fromCache = wxtest::run({copy, "--version"});
        findings.expect(contains(fromCache.out, banner("3.18.12")),
                        "from the cache:\n" + fromCache.out + fromCache.err);
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// A stop asked for while the downloaded binary answers its version probe
// ends the run: the restart would hand the job to a new image that never
// heard of the signal. The stand-in takes its time on the probe, then goes
// on as the second build.
TEST(SelfUpgradeRun, SignalDuringTheCheckStopsTheRunBeforeTheRestart) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        ProgramWorld world;
        wxtest::TempDir scratch;
        const std::string probed = scratch / "probed";
        const std::string second = scratch / "second";
        copyProgram(WX_SECOND_BINARY, second, 0755);
        requireSecondBuild(world, true,
                           "#!/bin/bash\nif [ \"$1\" = --print-version-of-this-binary ]; then\n  touch " + probed +
                               "\n  sleep 3\n  echo 3.19.0\n  exit 0\nfi\nexec -a \"$0\" " + second + " \"$@\"\n");
        struct Row {
            std::string name;
            std::vector<std::string> words;
            int signal;
        };
        const std::vector<Row> rows = {
            {"install, SIGTERM", {"install", "talvo", "--components", "base"}, SIGTERM},
            {"list, SIGINT", {"list"}, SIGINT},
        };
        const std::string dpkgBefore = ProgramWorld::dpkgStatus();
        for (const Row& row : rows) {
            unlink(cachedBinary("3.19.0").c_str());
            unlink(probed.c_str());
            const auto from = ProgramWorld::logSize();
            std::vector<std::string> args = row.words;
            args.insert(args.end(), {"--source", world.url()});
            wxtest::BackgroundRun run(args, scratch / "output");
            findings.expect(wxtest::waitForFile(probed, 60), row.name + ": the probe never began");
            run.signal(row.signal);
            const int status = run.wait(60);
            const std::string output = wxtest::readFile(scratch / "output");
            const std::string log = ProgramWorld::logSince(from);
            findings.expect(status == 1 && contains(output, "ERROR: " + Messages::get("user_canceled")),
                            row.name + ": ended with " + std::to_string(status) + ":\n" +
                                output.substr(output.size() > 1500 ? output.size() - 1500 : 0));
            findings.expect(!contains(log, banner("3.19.0")), row.name + ": restarted after the signal");
            wxtest::stopStatusServerAndWait();
        }
        findings.expect(ProgramWorld::dpkgStatus() == dpkgBefore, "dpkg's status changed");
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// The served binary answers another version than the catalogue requires:
// the download is refused and the binary leaves the cache with its sum at
// once, so that no later start runs it either.
TEST(SelfUpgradeRun, BinaryOfAnotherVersionIsNeverRun) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        ProgramWorld world;
        requireSecondBuild(world, false, "#!/bin/sh\necho 3.19.1\n");
        for (const char* attempt : {"first", "second"}) {
            const wxtest::RunResult run = world.run({"list", "--source", world.url()});
            const std::string output = run.out + run.err;
            findings.expect(run.status == 1, std::string(attempt) + ": status", &run);
            findings.expect(contains(output, (messageFormat("err_selfupg_avail_ver_too_low") % "3.19.1").str()) &&
                                contains(output, (messageFormat("err_unable_to_satisfy_version") % "3.19.0").str()),
                            std::string(attempt) + ": both lines", &run);
            const std::string cached = cachedBinary("3.19.0");
            findings.expect(!wxtest::exists(cached) && !wxtest::exists(cached + ".md5sum"),
                            std::string(attempt) + ": the refused binary stays in the cache");
        }
        const std::string log = ProgramWorld::logSince(0);
        findings.expect(!contains(log, "Doing restart of Talvo Installer..."), "restarted:\n" + log);
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// The downloaded installer passes its checks and cannot be executed: the
// command line and the wizard end with the failure, having replaced and
// installed nothing; at start-up the run goes on with this installer.
TEST(SelfUpgradeRun, ImageThatCannotRunFailsTheRunAndNothingElse) {
    const std::string result = wxtest::inPrivateHost(wxtest::resolvingHost(), [] {
        Findings findings;
        ProgramWorld world;
        requireSecondBuild(world, true, imageThatCannotRun());
        const std::string dpkgBefore = ProgramWorld::dpkgStatus();
        {
            const auto from = ProgramWorld::logSize();
            const wxtest::RunResult run =
                world.run({"install", "talvo", "--components", "base", "--source", world.url()});
            findings.expect(run.status == 1 && contains(run.out + run.err, kCannotRun), "command line", &run);
            const std::string log = ProgramWorld::logSince(from);
            findings.expect(inOrder(log, {"Getting done, Talvo Installer is ready to restart.",
                                          "Doing restart of Talvo Installer...", kCannotRun}) &&
                                !contains(log, banner("3.19.0")),
                            "command line log:\n" + log);
        }
        {
            // Fetched anew: a cached one would meet the start-up switch first.
            unlink(cachedBinary("3.19.0").c_str());
            imageThatCannotRun();
            const auto from = ProgramWorld::logSize();
            wxtest::WizardSession wizard({"--source", world.url()});
            const std::string stopped = wizard.play({{"Select an action [F/q]:", "F"}});
            if (!stopped.empty()) return stopped + "\nLOG:\n" + ProgramWorld::logSince(from);
            const int status = wizard.exitStatus();
            findings.expect(status == 1 && contains(wizard.screen(), kCannotRun),
                            "wizard, status " + std::to_string(status) + ":\n" + wizard.screen());
        }
        findings.expect(ProgramWorld::dpkgStatus() == dpkgBefore, "dpkg's status changed");
        findings.expect(wxtest::modeOf(cachedBinary("3.19.0")) == 0500, "the checked binary left the cache");
        {
            // The cache holds the checked binary, newer than this one: the
            // start-up switch tries it, then lists with this installer.
            imageThatCannotRun();
            world.replaceInServed("products.inf3", "<exact_required_wendrix", "<ignored_required_wendrix");
            const auto from = ProgramWorld::logSize();
            const wxtest::RunResult run = world.run({"list", "--source", world.url()});
            findings.expect(run.status == 0 && contains(run.out, "talvo"), "list after the failed switch", &run);
            const std::string log = ProgramWorld::logSince(from);
            findings.expect(inOrder(log, {banner("3.18.12"), "Doing restart of Talvo Installer...",
                                          "Warning: unable to execute version from WX self-upgrade cache: " +
                                              kCannotRun}) &&
                                !contains(log, banner("3.19.0")),
                            "start-up log:\n" + log);
        }
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// The web interface's road: the catalogue's demand is met by a download
// beside the request loop, then the installer stops its web server and
// restarts into the new binary, which serves the same socket and port.

// The pid of the first "DEBUG: web server PID: N" in the log text, 0 when none.
pid_t webServerPid(const std::string& log, std::string::size_type from = 0) {
    const std::string key = "DEBUG: web server PID: ";
    const auto at = log.find(key, from);
    return at == std::string::npos ? 0 : static_cast<pid_t>(std::atol(log.c_str() + at + key.size()));
}

bool alive(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno != ESRCH); }

TEST(SelfUpgradeRun, WebInterfaceFailsOnAWrongChecksumThenRestartsOnTheRightOne) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        ProgramWorld world;
        wxtest::TempDir scratch;
        const std::string sum = requireSecondBuild(world, true);
        const std::string wrong = "0123456789abcdef0123456789abcdef";
        world.replaceInServed("products.inf3", sum, wrong);
        const std::vector<std::string> args = {"--web-interface", "--disable-browser", "--source", world.url()};
        char exe[4096] = {};
        const std::string program = ::realpath(WX_BINARY, exe) != nullptr ? exe : WX_BINARY;
        auto finished = [](const std::string& answer) {
            return attributeOf(answer, "status") != "prepare_self_upgrade" && !contains(answer, "(no answer");
        };
        {
            wxtest::BackgroundRun failing(args, scratch / "failing");
            if (!wxtest::waitForFile(WebUiTransport::kSocketPath, 60))
                return "no socket: " + wxtest::readFile(scratch / "failing");
            std::string answer;
            findings.expect(wxtest::waitUntil([&] { return finished(answer = askWebUi("ping")); }, 120),
                            "the download never ended: " + answer);
            const std::string expected = Messages::get("err_self_upgrade_failed") +
                                         "The required version &apos;3.19.0&apos; was not found on the server.";
            findings.expect(attributeOf(answer, "status") == "error" && contains(answer, expected) &&
                                contains(answer, "does not match the value specified in the configuration file."),
                            "after the wrong checksum: " + answer);
            // Every command but set_locale gets the failure; the installer
            // and its web server stay as they were.
            findings.expect(askWebUi("get_releases_list") == answer, "get_releases_list differs");
            findings.expect(attributeOf(askWebUi("set_locale", "", "<locale name=\"en_US\"/>"), "status") ==
                                "ok",
                            "set_locale refused");
            char seen[4096] = {};
            const std::string link = "/proc/" + std::to_string(failing.pid()) + "/exe";
            const ssize_t length = ::readlink(link.c_str(), seen, sizeof seen - 1);
            findings.expect(length > 0 && std::string(seen, static_cast<size_t>(length)) == program,
                            "the installer was replaced: " + std::string(seen));
            findings.expect(wxtest::accepts(8447), "the web server is gone");
            findings.expect(!contains(ProgramWorld::logSince(0), "Doing restart of Talvo Installer..."),
                            "restarted:\n" + ProgramWorld::logSince(0));
            // "exit" too is answered by the failure: only a signal ends it.
            failing.signal(SIGKILL);
            failing.wait(30);
        }

        world.replaceInServed("products.inf3", wrong, sum);
        const auto from = ProgramWorld::logSize();
        std::vector<std::string> debugArgs = args;
        debugArgs.push_back("--debug");
        wxtest::BackgroundRun restarting(debugArgs, scratch / "restarting");
        if (!wxtest::waitForFile(WebUiTransport::kSocketPath, 60))
            return "no socket: " + wxtest::readFile(scratch / "restarting");
        // A web server that cannot end by SIGTERM (stopped here) holds the
        // port: after its tries the installer kills it.
        pid_t deafServer = 0;
        wxtest::waitUntil([&] { return (deafServer = webServerPid(ProgramWorld::logSince(from))) > 0; }, 60);
        findings.expect(deafServer > 0 && wxtest::stopProcess(deafServer), "no web server to stop");
        // The session of the browser goes along into the new image.
        askWebUi("get_releases_list", " session_id=\"5e55i0n-1d\"");
        std::string answer;
        findings.expect(wxtest::waitUntil([&] { return finished(answer = askWebUi("ping")); }, 120),
                        "the download never ended: " + answer);
        findings.expect(attributeOf(answer, "status") == "start_self_upgrade", "after the download: " + answer);
        findings.expect(wxtest::waitUntil(
                            [&] {
                                return attributeOf(askWebUi("ping"), "status") == "ok" ||
                                       restarting.wait(0) != -1;
                            },
                            120),
                        "the new image never answered");
        const std::string log = ProgramWorld::logSince(from);
        const pid_t oldServer = webServerPid(log);
        const auto restartAt = log.find(banner("3.19.0"));
        const pid_t newServer = restartAt == std::string::npos ? 0 : webServerPid(log, restartAt);
        findings.expect(oldServer == deafServer && !alive(oldServer), "the old web server still runs");
        std::string::size_type tries = 0;
        for (auto at = log.find("WebInterface has not shut down yet"); at != std::string::npos;
             at = log.find("WebInterface has not shut down yet", at + 1))
            ++tries;
        findings.expect(tries == 5, std::to_string(tries) + " tries to stop the web server");
        findings.expect(inOrder(log, {"DEBUG: web server PID=" + std::to_string(oldServer) + " was stopped.",
                                      "Doing restart of Talvo Installer...", banner("3.19.0")}),
                        "stopped before the restart:\n" + log);
        findings.expect(newServer > 0 && newServer != oldServer && wxtest::accepts(8447),
                        "no web server after the restart:\n" + log);
        const std::string environ = wxtest::readFile("/proc/" + std::to_string(restarting.pid()) + "/environ");
        findings.expect(contains(environ, std::string("WX_WEB_UI_SESSION_ID=5e55i0n-1d") + '\0'),
                        "the session did not go along");
        wxtest::UnixFrameClient(WebUiTransport::kSocketPath).sendFrame(wxtest::webUiRequest("exit"));
        findings.expect(restarting.wait(60) == 0, "exit: " + wxtest::readFile(scratch / "restarting"));
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// The new installer cannot be executed after the web server was stopped for
// the restart: the installer serves on with a new web server, which lets the
// browser's session in, and every command gets the failure.
TEST(SelfUpgradeRun, WebInterfaceServesOnAfterAFailedRestart) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        ProgramWorld world;
        wxtest::TempDir scratch;
        requireSecondBuild(world, true, imageThatCannotRun());
        char exe[4096] = {};
        const std::string program = ::realpath(WX_BINARY, exe) != nullptr ? exe : WX_BINARY;
        const auto from = ProgramWorld::logSize();
        wxtest::BackgroundRun web({"--web-interface", "--disable-browser", "--source", world.url(), "--debug"},
                                  scratch / "output");
        if (!wxtest::waitForFile(WebUiTransport::kSocketPath, 60))
            return "no socket: " + wxtest::readFile(scratch / "output");
        const std::string session = "qwertyuiopasdfghjklzxcvb";
        askWebUi("get_releases_list", " session_id=\"" + session + "\"");
        std::string answer;
        findings.expect(wxtest::waitUntil(
                            [&] {
                                answer = askWebUi("ping");
                                return attributeOf(answer, "status") == "error" || web.wait(0) != -1;
                            },
                            120),
                        "no failure answered: " + answer);
        // As the answer's attribute writes it.
        const std::string failure =
            Messages::get("err_self_upgrade_failed") + "Can&apos;t re-run Wendrix: No such file or directory";
        findings.expect(attributeOf(answer, "status") == "error" && contains(answer, failure),
                        "after the failed restart: " + answer);
        findings.expect(askWebUi("get_current_page") == answer, "get_current_page differs");
        // The catalogue was read once: the commands during the download and
        // after it were answered from the job alone.
        int catalogueReads = 0;
        for (const wxtest::NginxRequest& entry : world.requests())
            if (contains(entry.request, "/products.inf3 ")) ++catalogueReads;
        findings.expect(catalogueReads == 1, "the catalogue read " + std::to_string(catalogueReads) + " times");
        const std::string log = ProgramWorld::logSince(from);
        findings.expect(inOrder(log, {"Doing restart of Talvo Installer...", "Error: " + kCannotRun}) &&
                            !contains(log, banner("3.19.0")),
                        "the log:\n" + log);
        const pid_t oldServer = webServerPid(log);
        const pid_t newServer = webServerPid(log, log.find("Error: " + kCannotRun));
        findings.expect(oldServer > 0 && !alive(oldServer) && newServer > 0 && newServer != oldServer,
                        "web servers " + std::to_string(oldServer) + ", " + std::to_string(newServer));
        char seen[4096] = {};
        const std::string link = "/proc/" + std::to_string(web.pid()) + "/exe";
        const ssize_t length = ::readlink(link.c_str(), seen, sizeof seen - 1);
        findings.expect(length > 0 && std::string(seen, static_cast<size_t>(length)) == program,
                        "the installer was replaced: " + std::string(seen));
        // A web server of its own would greet the browser with the login page.
        const wxtest::RunResult page = wxtest::run({"curl", "-sS", "-k", "-i", "--max-time", "20", "-b",
                                                    "sessionID=" + session, "https://127.0.0.1:8447/"});
        findings.expect(contains(page.out, "HTTP/1.1 ") && !contains(page.out, "name=\"password\""),
                        "the browser's session was not let in:\n" + page.out + page.err);
        web.signal(SIGKILL);
        web.wait(30);
        return findings.result();
    });
    EXPECT_EQ("", result);
}

} // namespace
