// The bootstrap actions of a build description in installations of the
// built program: shell commands that append their name to a marker file, so
// that the order of a run is read back from it.

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/background_run.h"
#include "core/util.h"
#include "installers/apt_world.h"
#include "messages/messages.h"
#include "program_world.h"
#include "support/private_host.h"

namespace {

namespace fs = std::filesystem;
using wxtest::contains;
using wxtest::Findings;
using wxtest::joinedLines;
using wxtest::ProgramWorld;

const std::string kDescription = "talvo/18.0.2/debian-12-x86_64.xml";
const std::string kDist = "talvo/18.0.2/dist-debian-12-x86_64";

// Actions of the served build description whose commands append to the
// marker file.
class MarkedActions {
public:
    explicit MarkedActions(const ProgramWorld& world) : world(world) {}

    // An "action" element that appends `name` to the marker file, then runs `then`.
    std::string action(const std::string& attributes, const std::string& name, const std::string& then = "") const {
        std::string command = "echo " + shellQuote(name) + " >> " + shellQuote(marker());
        if (!then.empty()) command += "; " + then;
        return "<action " + attributes + " exec-cmd=\"" + escaped(command) + "\"/>";
    }

    // Actions of the build (its "bootstrapper" element) and of base and panel.
    void serve(const std::string& build, const std::string& base, const std::string& panel) const {
        world.replaceInServed(kDescription, "<bootstrapper>", "<bootstrapper>" + build);
        for (const auto& component : {std::make_pair(std::string("base\" description=\"Talvo core services\">"), base),
                                      std::make_pair(std::string("panel\" description=\"Control panel\">"), panel)}) {
            world.replaceInServed(kDescription, "<component name=\"" + component.first,
                                  "<component name=\"" + component.first + "<bootstrapper>" + component.second +
                                      "</bootstrapper>");
        }
    }

    std::vector<std::string> marks() const { return wxtest::readLines(marker()); }
    std::string marker() const { return scratch / "marker"; }
    std::string file(const std::string& name) const { return scratch / name; }

private:
    static std::string escaped(const std::string& text) {
        std::string out;
        for (char c : text) {
            if (c == '&') out += "&amp;";
            else if (c == '"') out += "&quot;";
            else if (c == '<') out += "&lt;";
            else if (c == '>') out += "&gt;";
            else out += c;
        }
        return out;
    }

    const ProgramWorld& world;
    wxtest::TempDir scratch;
};

const std::vector<std::string> kInstall = {"install", "talvo", "--components", "base,panel", "--source"};

std::vector<std::string> installFrom(const ProgramWorld& world) {
    std::vector<std::string> args = kInstall;
    args.push_back(world.url());
    return args;
}

// Every point of the installation with its actions: the components' own
// first, then the build's, then the commit; the post actions after the
// packages.
TEST(BootstrapActions, RunAroundThePackagesInOrder) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        ProgramWorld world;
        MarkedActions actions(world);
        actions.serve(actions.action("sequence=\"prep\"", "build prep") +
                          actions.action("sequence=\"prep\" stage=\"commit\"", "prep commit") +
                          actions.action("sequence=\"prep\" stage=\"rollback\"", "prep rollback") +
                          actions.action("sequence=\"post\" sequence-order=\"1\"", "build post") +
                          actions.action("sequence=\"post\" stage=\"commit\"", "post commit") +
                          actions.action("sequence=\"pkgs\" stage=\"rollback\"", "pkgs rollback") +
                          actions.action("sequence=\"validate\"", "validate"),
                      actions.action("sequence=\"prep\"", "base prep") + actions.action("sequence=\"post\"", "base post"),
                      actions.action("sequence=\"prep\"", "panel prep"));
        const wxtest::RunResult run = world.run(installFrom(world));
        findings.expect(run.status == 0, "the installation", &run);
        findings.expect(actions.marks() == std::vector<std::string>{"base prep", "panel prep", "build prep",
                                                                    "prep commit", "base post", "build post",
                                                                    "post commit"},
                        "marks:\n" + joinedLines(actions.marks()));
        findings.expect(contains(ProgramWorld::dpkgList(), "talvo-base 18.0.2-1\n") &&
                            contains(ProgramWorld::dpkgList(), "talvo-panel 18.0.2-1\n"),
                        "dpkg lists:\n" + ProgramWorld::dpkgList());
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// A critical preparation action that fails: the rollback actions run, no
// later preparation action does, and no package of the selection is
// installed.
TEST(BootstrapActions, AFailedPreparationRollsBack) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        ProgramWorld world;
        MarkedActions actions(world);
        actions.serve(actions.action("sequence=\"prep\"", "build prep") +
                          actions.action("sequence=\"prep\" sequence-order=\"1\"", "failing", "exit 1") +
                          actions.action("sequence=\"prep\" sequence-order=\"2\"", "later prep") +
                          actions.action("sequence=\"prep\" stage=\"commit\"", "prep commit") +
                          actions.action("sequence=\"prep\" stage=\"rollback\"", "prep rollback") +
                          actions.action("sequence=\"post\"", "build post"),
                      actions.action("sequence=\"prep\"", "base prep"), "");
        const std::string before = ProgramWorld::dpkgList();
        const wxtest::RunResult run = world.run(installFrom(world));
        findings.expect(run.status == 1 && contains(run.out, Messages::get("err_prep_actions_failed")),
                        "the failed installation", &run);
        findings.expect(actions.marks() ==
                            std::vector<std::string>{"base prep", "build prep", "failing", "prep rollback"},
                        "marks:\n" + joinedLines(actions.marks()));
        // The bootstrap package comes before the preparation actions and
        // stays, as the summary says; the selection's packages never came.
        findings.expect(ProgramWorld::dpkgList() == before + "talvo-bootstrap 18.0.2-1\n",
                        "dpkg lists:\n" + ProgramWorld::dpkgList());
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// A package whose maintainer script fails: the "pkgs" rollback actions run,
// and the APT back end's error is what the run reports, also when a rollback
// action ends the run (killed, or its shell not started): its failure is
// told after the package step's, which it does not hide.
TEST(BootstrapActions, AFailedPackageStepRunsThePackageRollback) {
    struct Row {
        const char* name;
        std::string then;                 // what the first rollback action does after its mark
        std::vector<std::string> marks;
        std::string alsoSaid;             // after the package step's error
    };
    const std::vector<Row> rows = {
        {"rollback succeeds", "", {"pkgs rollback", "second rollback"}, ""},
        {"rollback action killed", "kill -KILL $$", {"pkgs rollback"}, Messages::get("err_exec_signal")},
        {"rollback action status 255", "exit 255", {"pkgs rollback"}, Messages::get("err_exec_execfail")},
    };
    for (const Row& row : rows) {
        const std::string result = wxtest::inPrivateHost({}, [&row] {
            Findings findings;
            ProgramWorld world;
            const std::string dist = world.source() / kDist;
            wxtest::TempDir build;
            wxtest::DebRecipe panel = wxtest::debRecipe("talvo-panel", "18.0.2-1", "Depends: talvo-base\n");
            panel.scripts["postinst"] = "#!/bin/sh\necho 'panel setup failed' >&2\nexit 1\n";
            fs::copy_file(wxtest::buildDeb(build.path(), panel), dist + "/talvo-panel_18.0.2-1_all.deb",
                          fs::copy_options::overwrite_existing);
            // Only the plain index is written again: a stale compressed one would win.
            fs::remove(dist + "/dists/bookworm/main/binary-amd64/Packages.gz");
            wxtest::writeAptRepository(dist, "Talvo sample", &world.key());
            MarkedActions actions(world);
            actions.serve(actions.action("sequence=\"pkgs\" stage=\"rollback\"", "pkgs rollback", row.then) +
                              actions.action("sequence=\"pkgs\" stage=\"rollback\" sequence-order=\"1\"",
                                             "second rollback") +
                              actions.action("sequence=\"post\"", "build post"),
                          "", "");
            const wxtest::RunResult run = world.run(installFrom(world));
            const std::string packageError =
                "\nERROR: " + Messages::get("err_debinstall") + "\napt-get reported:\nE: Sub-process /usr/bin/dpkg";
            const std::string said = run.out + run.err;
            findings.expect(run.status == 1 && contains(said, packageError), "the failed installation", &run);
            if (!row.alsoSaid.empty())
                findings.expect(contains(said, row.alsoSaid) &&
                                    said.find(row.alsoSaid) > said.find(Messages::get("err_debinstall")),
                                "the rollback action's failure after the package step's", &run);
            findings.expect(actions.marks() == row.marks, "marks:\n" + joinedLines(actions.marks()));
            return findings.result();
        });
        EXPECT_EQ("", result) << row.name;
    }
}

// Ctrl-C while a preparation action runs: the run stops at once with the
// user's interruption, no commit or rollback runs, and the next run takes
// the lock.
TEST(BootstrapActions, InterruptedWhileAnActionRuns) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        ProgramWorld world;
        MarkedActions actions(world);
        const std::string sleeper = "if [ ! -e " + shellQuote(actions.file("again")) + " ]; then touch " +
                                    shellQuote(actions.file("sleeping")) + "; exec sleep 120; fi";
        actions.serve(actions.action("sequence=\"prep\"", "build prep", sleeper) +
                          actions.action("sequence=\"prep\" stage=\"commit\"", "prep commit") +
                          actions.action("sequence=\"prep\" stage=\"rollback\"", "prep rollback"),
                      "", "");
        wxtest::TempDir scratch;
        {
            wxtest::BackgroundRun run(installFrom(world), scratch / "output");
            findings.expect(wxtest::waitUntil([&] { return wxtest::exists(actions.file("sleeping")); }, 120),
                            "the action never started");
            run.signal(SIGINT);
            const int exit = run.wait(20);
            const std::string output = wxtest::readFile(scratch / "output");
            findings.expect(exit == 1 && contains(output, Messages::get("user_canceled")),
                            "interrupted run: " + std::to_string(exit) + "\n" + output);
        }
        findings.expect(actions.marks() == std::vector<std::string>{"build prep"},
                        "marks:\n" + joinedLines(actions.marks()));
        wxtest::writeFile(actions.file("again"), "");
        const wxtest::RunResult again = world.run(installFrom(world));
        findings.expect(again.status == 0, "the next run", &again);
        findings.expect(actions.marks() == std::vector<std::string>{"build prep", "build prep", "prep commit"},
                        "marks after the next run:\n" + joinedLines(actions.marks()));
        return findings.result();
    });
    EXPECT_EQ("", result);
}

} // namespace
