// An attack on the APT road with maintainer scripts that fail, run by hand in
// a sanitizer build (no ctest case; it starts in the test sandbox as every
// test program does):
//
//   WX_ATTACK_SEED=N WX_ATTACK_COUNT=M WX_ATTACK_WORKDIR=DIR B/tests/fuzz/package_failure_attack
//   (cases N to N+M-1; 1 and 20 by default; DIR the working directory by default)
//
// Case N is drawn from N alone: the served talvo-base and talvo-panel of both
// releases with maintainer scripts (preinst, postinst, prerm, postrm), each
// failing while a switch file exists, then three to six steps, each turning
// the switch on or off or running the built program with one of the
// installing commands (install, add, remove, upgrade, update). In the end the
// switch goes off and the panel is added, or the release installed, again.
//
// Known: a package dpkg holds half installed or in need of reinstallation,
// or unpacked beside a dependency that is gone, is beyond "dpkg --configure
// -a"; the program then refuses to go on, with dpkg's words, until the
// administrator has mended it, so such cases end in "completing does not
// complete".
//
// A step is a finding when the program dies by a signal, leaves a sanitizer
// report, exits other than 0 or 1, says "internal error", reports success
// while dpkg holds a talvo package unfinished (unpacked, half configured,
// half installed), or reports success for an installation of the panel that
// dpkg does not hold installed, or for its removal while dpkg still holds it.
// The last run is a finding when it does not succeed with every talvo package
// installed. Findings are printed and appended to DIR/findings.txt with the
// case and its steps; the case fails when anything was found.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "driver/program_world.h"
#include "support/private_host.h"
#include "support/sandbox.h"
#include "support/test_support.h"

namespace {

const std::string kSwitch = "/etc/talvo/scripts-fail";
const char* const kScripts[] = {"preinst", "postinst", "prerm", "postrm"};

struct Command {
    const char* name;
    std::vector<std::string> words;
    // What a success of it says of the panel: 1 installed, -1 gone, 0 nothing.
    int panel;
};
const Command kCommands[] = {
    {"install", {"install", "talvo", "--components", "base,panel"}, 1},
    {"install older", {"install", "TALVO_17_8_11", "--components", "base,panel"}, 1},
    {"add", {"add", "talvo", "--components", "panel"}, 1},
    {"remove", {"remove", "talvo", "--components", "panel"}, -1},
    {"upgrade", {"upgrade", "TALVO_18_0_2"}, 0},
    {"update", {"update", "talvo"}, 0},
};

unsigned long fromEnvironment(const char* name, unsigned long fallback) {
    const char* text = std::getenv(name);
    return text == nullptr ? fallback : std::strtoul(text, nullptr, 10);
}

// "name state" of each talvo package dpkg knows, one a line.
std::string talvoStates() {
    const wxtest::RunResult query =
        wxtest::runChecked({"dpkg-query", "-W", "-f", "${Package} ${db:Status-Status}\\n"});
    std::istringstream in(query.out);
    std::string text;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("talvo-", 0) == 0) text += line + "\n";
    return text;
}

bool unfinished(const std::string& states) {
    for (const char* state : {" unpacked\n", " half-configured\n", " half-installed\n", " triggers-awaited\n",
                              " triggers-pending\n"})
        if (states.find(state) != std::string::npos) return true;
    return false;
}

std::string failingScript(const std::string& package, const std::string& script) {
    return "#!/bin/sh\nif [ -e " + kSwitch + " ]; then echo \"" + package + " " + script +
           " $1: the switch is on\" >&2; exit 1; fi\nexit 0\n";
}

// Serves the package of the build with the scripts drawn for it.
void serve(const wxtest::ProgramWorld& world, std::mt19937& draw, const std::string& name, const std::string& version,
           const std::string& depends, const std::string& architecture, const std::string& build,
           std::string& told) {
    wxtest::DebRecipe recipe =
        wxtest::debRecipe(name, version, depends.empty() ? "" : "Depends: " + depends + "\n");
    recipe.architecture = architecture;
    recipe.files = {{"/opt/sample-payload/" + name + "/VERSION", name + " " + version + "\n"}};
    for (const char* script : kScripts)
        if (draw() % 4 == 0) {
            recipe.scripts[script] = failingScript(name, script);
            told += " " + name + "/" + version + ":" + script;
        }
    world.replaceServedPackage(recipe, build);
}

// The findings of case `n`, "" when none.
std::string attack(unsigned long n) {
    return wxtest::inPrivateHost({}, [n] {
        std::mt19937 draw(static_cast<std::mt19937::result_type>(n));
        wxtest::ProgramWorld world;
        std::string told = "case " + std::to_string(n) + ":";
        serve(world, draw, "talvo-base", "17.8.11-1", "", "amd64", "talvo/17.8.11/dist-debian-12-x86_64", told);
        serve(world, draw, "talvo-panel", "17.8.11-1", "talvo-base (>= 17.8.11)", "all",
              "talvo/17.8.11/dist-debian-12-x86_64", told);
        serve(world, draw, "talvo-base", "18.0.2-1", "", "amd64", "talvo/18.0.2/dist-debian-12-x86_64", told);
        serve(world, draw, "talvo-panel", "18.0.2-1", "talvo-base (>= 18.0.2)", "all",
              "talvo/18.0.2/dist-debian-12-x86_64", told);
        std::string findings;
        const auto judge = [&](const std::string& step, const wxtest::RunResult& run, int panel) {
            const std::string states = talvoStates();
            const std::string said = run.out + run.err;
            std::string wrong;
            if (run.status != 0 && run.status != 1) wrong += "exit status " + std::to_string(run.status) + "; ";
            if (said.find("nternal error") != std::string::npos) wrong += "internal error; ";
            if (said.find("Sanitizer") != std::string::npos || said.find("runtime error:") != std::string::npos)
                wrong += "sanitizer report; ";
            if (run.status == 0 && unfinished(states)) wrong += "success with packages unfinished; ";
            const bool panelInstalled = states.find("talvo-panel installed\n") != std::string::npos;
            const bool panelThere = states.find("talvo-panel ") != std::string::npos &&
                                    states.find("talvo-panel config-files\n") == std::string::npos &&
                                    states.find("talvo-panel not-installed\n") == std::string::npos;
            if (run.status == 0 && panel > 0 && !panelInstalled) wrong += "success without the panel installed; ";
            if (run.status == 0 && panel < 0 && panelThere) wrong += "success with the panel still there; ";
            if (wrong.empty()) return;
            findings += told + "\n  " + step + ": " + wrong + "\n  dpkg:\n" + states + "  output:\n" + said + "\n";
        };
        const unsigned steps = 3 + draw() % 4;
        for (unsigned i = 0; i < steps; ++i) {
            switch (draw() % 4) {
            case 0:
                wxtest::writeFile(kSwitch, "");
                told += " on";
                continue;
            case 1:
                ::unlink(kSwitch.c_str());
                told += " off";
                continue;
            default: break;
            }
            const Command& command = kCommands[draw() % (sizeof kCommands / sizeof kCommands[0])];
            told += std::string(" [") + command.name + "]";
            std::vector<std::string> words = command.words;
            words.insert(words.end(), {"--source", world.url()});
            judge(command.name, world.run(words), command.panel);
        }
        // The cause gone, the product is completed.
        ::unlink(kSwitch.c_str());
        // A base that dpkg holds in any state is installed once the run has
        // finished dpkg's work: the product is, and the rest is added.
        const std::string before = talvoStates();
        const bool base = before.find("talvo-base ") != std::string::npos &&
                          before.find("talvo-base config-files\n") == std::string::npos &&
                          before.find("talvo-base not-installed\n") == std::string::npos;
        std::vector<std::string> words =
            base ? std::vector<std::string>{"add", "talvo", "--components", "base,panel"} : kCommands[0].words;
        words.insert(words.end(), {"--source", world.url()});
        const wxtest::RunResult last = world.run(words);
        judge("completing", last, 1);
        const std::string states = talvoStates();
        std::istringstream lines(states);
        bool allInstalled = !states.empty();
        for (std::string name, state; lines >> name >> state;) allInstalled = allInstalled && state == "installed";
        if (last.status != 0 || !allInstalled)
            findings += told + "\n  completing does not complete: status " + std::to_string(last.status) +
                        "\n  dpkg:\n" + states + "  output:\n" + last.out + last.err + "\n";
        if (std::getenv("WX_ATTACK_VERBOSE") != nullptr) std::fprintf(stderr, "%s\n", told.c_str());
        return findings;
    });
}

TEST(PackageFailureAttack, Cases) {
    const unsigned long seed = fromEnvironment("WX_ATTACK_SEED", 1);
    const unsigned long count = fromEnvironment("WX_ATTACK_COUNT", 20);
    const char* workdir = std::getenv("WX_ATTACK_WORKDIR");
    const std::filesystem::path directory = std::filesystem::absolute(workdir != nullptr ? workdir : ".");
    wxtest::AttackFindings record(directory.lexically_normal().string());
    unsigned long found = 0;
    for (unsigned long n = seed; n < seed + count; ++n) {
        const std::string findings = attack(n);
        if (findings.empty()) continue;
        ++found;
        record.write(findings + "\n");
        ADD_FAILURE() << "case " << n << ": the findings above";
    }
    std::printf("%lu of %lu cases with findings\n", found, count);
}

} // namespace
