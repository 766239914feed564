// How each failed command of the built program ends: the lines that close
// its report say what became of the packages, by how far the run got; a
// command that only looks says nothing of installing; and a report says
// "ERROR: " once.

#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "core/lock.h"
#include "messages/messages.h"
#include "program_world.h"
#include "support/private_host.h"

namespace {
// A namespace of its own: the test programs are built in unity batches.
namespace endings {

using wxtest::contains;
using wxtest::Findings;
using wxtest::ProgramWorld;

const std::string kDescription = "talvo/18.0.2/debian-12-x86_64.xml";
const std::string kPatches = "talvo/18.0.2/micro-updates/patches.xml";

std::string m(const char* key) { return Messages::get(key); }

std::string lines(const std::vector<std::string>& texts) {
    std::string joined;
    for (const std::string& text : texts) joined += text + "\n";
    return joined;
}

// A command, what the world is given before it and takes back after it,
// its exit status and the lines that must end its standard output.
struct Row {
    const char* name;
    std::vector<std::string> args;   // the source is added
    void (*before)(const ProgramWorld& world);
    void (*after)(const ProgramWorld& world);
    int status;
    std::string ending;
};

void nothing(const ProgramWorld&) {}

// A lock file of root's own that may not serve (readable by others): a
// run refuses it, as another installer may hold its lock on it.
void unfitLockFile(const ProgramWorld&) { wxtest::writeFile(Lock::path(), "", 0644); }
void noLockFile(const ProgramWorld&) { unlink(Lock::path()); }

// The catalogue asks for an installer of another version that the source
// does not have.
const std::string kRequirement = "<exact_required_wendrix version=\"3.19.0\" md5=\"0123456789abcdef0123456789abcdef\"/>";
void requireAMissingInstaller(const ProgramWorld& world) {
    world.replaceInServed("products.inf3", "</vendors>", kRequirement + "</vendors>");
}
void requireNothing(const ProgramWorld& world) { world.replaceInServed("products.inf3", kRequirement, ""); }

// The base package declares a setting whose id the catalogue may not use.
const std::string kBadSetting = "><settings><setting id=\"bad id\" type=\"integer\"/></settings></package>";
void declareABadSetting(const ProgramWorld& world) {
    const std::string path = world.source() / kDescription;
    std::string text = wxtest::readFile(path);
    const std::string::size_type end = text.find("/>", text.find("<package name=\"talvo-base\""));
    wxtest::writeFile(path, text.replace(end, 2, kBadSetting));
}
void declareNoSetting(const ProgramWorld& world) { world.replaceInServed(kDescription, kBadSetting, "/>"); }

void failFirstPatch(const ProgramWorld& world) { world.replaceInServed(kPatches, "echo talvo patch 1", "exit 3"); }
void passFirstPatch(const ProgramWorld& world) { world.replaceInServed(kPatches, "exit 3", "echo talvo patch 1"); }

// A post-installation action takes the build description off the source:
// its check at the end of the run cannot fetch it.
std::string removingAction(const ProgramWorld& world) {
    return "<action sequence=\"post\" exec-cmd=\"mv " + world.source() / kDescription + " " +
           world.source() / "moved.xml" + "\"/>";
}
void removeDescriptionAfterPackages(const ProgramWorld& world) {
    world.replaceInServed(kDescription, "<bootstrapper>", "<bootstrapper>" + removingAction(world));
}

TEST(FailureEndings, EachCauseEndsWithWhatFailed) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        ProgramWorld world;
        const Row rows[] = {
            {"a listing refused by the lock", {"list"}, unfitLockFile, noLockFile, 1,
             lines({m("error_supp_maybe_look")})},
            {"a listing of a build with an invalid setting",
             {"list", "TALVO_18_0_2", "--components"}, declareABadSetting, declareNoSetting, 1,
             "\nERROR: invalid '<setting id=' in config: 'bad id'\n" + lines({m("error_supp_need")})},
            {"a listing whose self-upgrade fails", {"list"}, requireAMissingInstaller, requireNothing, 1,
             lines({m("error_rep_again_look"), m("error_supp_maybe_look")})},
            {"an installation whose self-upgrade fails", {"install", "talvo", "--components", "base"},
             requireAMissingInstaller, requireNothing, 1,
             lines({m("error_sys_nothing_changed"), m("error_rep_again"), m("error_supp_maybe")})},
            {"an installation whose patches fail", {"install", "talvo", "--components", "base"}, failFirstPatch,
             passFirstPatch, 1, lines({m("error_sys_patches_failed"), m("error_rep_again"), m("error_supp_maybe")})},
            {"an addition whose build description is gone at its end", {"add", "talvo", "--components", "panel"},
             removeDescriptionAfterPackages, nothing, 1,
             lines({m("error_sys_build_check_failed"), m("error_rep_again"), m("error_supp_maybe")})},
        };
        for (const Row& row : rows) {
            std::vector<std::string> args = row.args;
            args.insert(args.end(), {"--source", world.url()});
            row.before(world);
            const wxtest::RunResult run = world.run(args);
            row.after(world);
            const bool ends = run.out.size() >= row.ending.size() &&
                              run.out.compare(run.out.size() - row.ending.size(), row.ending.size(), row.ending) == 0;
            findings.expect(run.status == row.status && ends, std::string(row.name) + ": expected the ending\n" + row.ending,
                            &run);
            findings.expect(!contains(run.out, "ERROR: ERROR"), std::string(row.name) + ": ERROR: twice", &run);
            findings.expect(!contains(run.out, m("error_sys_stable")) && !contains(run.out, m("error_sys_unsure")),
                            std::string(row.name) + ": says packages were not installed", &run);
            if (row.args.front() == "list")
                findings.expect(!contains(run.out, "try to install"), std::string(row.name) + ": speaks of installing", &run);
        }
        findings.expect(contains(ProgramWorld::dpkgList(), "talvo-panel 18.0.2-1\n"),
                        "the addition did not install the panel:\n" + ProgramWorld::dpkgList());
        return findings.result();
    });
    EXPECT_EQ("", result);
}

} // namespace endings
} // namespace
