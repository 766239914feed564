/*
 * Runs MicroUpdateManager::addBuildPatchLists against small generated patch lists and compares
 * what it stored, logged and raised with expected text. The builders assemble the XML, PatchWorld
 * serves it from a directory or through an nginx inside a private host, and describeStore flattens
 * the resulting store into one comparable string. One table of cases goes through both transports,
 * so the results must not depend on how a list arrives. The remaining tests cover the plain HTTP
 * warning, cancellation, target paths and stray writes. Lists must be served, and for HTTP copied
 * below the server's root, before the manager reads them.
 */
#include <algorithm>
#include <csignal>
#include <functional>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/build.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "components/component_manager.h"
#include "config/options.h"
#include "core/fileops.h"
#include "core/log.h"
#include "core/progress.h"
#include "messages/messages.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/nginx.h"
#include "support/private_host.h"
#include "support/test_support.h"
#include "patch_world.h"
#include "transfer/file_fetcher.h"
#include "updates/micro_update_manager.h"
#include "updates/mu_entity.h"
#include "updates/mu_installed_db.h"

namespace {

// Writes the digits without a leading 0, so a mask of 05140 reads "5140" and an empty mask reads
// "0".
std::string octal(unsigned value) {
    std::ostringstream out;
    out << std::oct << value;
    return out.str();
}

// "id-version: 1[items] 2[items]; ..." in store order; a file item shows as
// "file source>target md5 [new] +set -clear owner:group", a command as "shell 'cmd'".
std::string describeStore(const MicroUpdateManager& manager) {
    std::string text;
    for (const MicroUpdateManager::ProductPatches& entry : manager.store()) {
        // Separators go in only before a later element, so an empty store gives "" and a patch
        // without items gives "1[]". Cases rely on both forms to tell "nothing stored" from
        // "stored but empty".
        if (!text.empty()) text += "; ";
        text += entry.productId + "-" + entry.productVersion + ":";
        for (const auto& patch : entry.patches) {
            text += " " + patch->version.toString() + "[";
            std::string items;
            for (const auto& entity : patch->entities) {
                if (!items.empty()) items += ", ";
                // The casts pick the text by the entity's dynamic type; an entity of neither type
                // contributes no description of its own.
                if (auto* file = dynamic_cast<const MUEntityFile*>(entity.get())) {
                    items += "file " + file->source + ">" + file->target + " " + file->md5 +
                             (file->createNew ? " new" : "") + " +" + octal(file->setMask) + " -" +
                             octal(file->clearMask) + " " + file->owner + ":" + file->group;
                } else if (auto* command = dynamic_cast<const MUEntityCmd*>(entity.get())) {
                    items += "shell '" + command->command + "'";
                }
            }
            text += items + "]";
        }
    }
    return text;
}

// Has the shape of an md5 sum, 32 hex digits. The same constant goes into the lists and into the
// expected store text, so both sides change together.
const char kSum[] = "0123456789abcdef0123456789abcdef";

std::string list(const std::string& products) {
    return "<?xml version=\"1.0\"?>\n<patches>\n" + products + "</patches>\n";
}

std::string product(const std::string& id, const std::string& version, const std::string& patches) {
    return "  <product id=\"" + id + "\" version=\"" + version + "\">\n" + patches + "  </product>\n";
}

std::string patch(const std::string& version, const std::string& items) {
    return "    <patch version=\"" + version + "\"><package>" + items + "</package></patch>\n";
}

// The values are pasted in without XML escaping, so callers must pass text that is valid inside a
// double-quoted attribute. A line feed passes through raw, which the target test uses.
std::string fileItem(const std::string& name, const std::string& target, const std::string& extra = "") {
    return "<file name=\"" + name + "\" md5=\"" + kSum + "\" target=\"" + target + "\"" + extra + "/>";
}

using wxtest::PatchWorld;

// One row of the table: what is served, and the store, log lines and exception expected from it.
// The raised member comes last with a default, so rows that expect no exception leave it out.
struct ReadCase {
    std::string name;
    std::vector<std::pair<std::string, std::string>> lists;   // location, content ("" = missing)
    std::string store;
    std::vector<std::string> logged;   // beginnings of lines of the log (up to level 2), in any order
    std::string raised = "none";       // the beginning of what addBuildPatchLists raised
};

// The tail of the expected "incompatible with" messages; it has to match the build that PatchWorld
// sets up.
const std::string kBuild = "build for Linux Debian 12 x86_64 (18.0.2/debian-12-x86_64.xml)";
// Its directory matters as well as its name: an item's name is resolved beside the list, so
// "files/a" is stored as "talvo/18.0.2/files/a".
const std::string kList = "talvo/18.0.2/patches.xml";

// Failures fall into two groups. A wrong root element or text that is not XML leaves
// addBuildPatchLists as an exception, while an unreachable list, a refused path or a bad item is
// logged and the call returns. A bad entry ends its own list but keeps the patches read before it:
// with versions 1, empty and 3 of the matching product, only patch 1 is stored.
std::vector<ReadCase> readCases() {
    // In the permissions row, the set mask 5140 is suid 4000, sticky 1000, user exec 100 and group
    // read 40. The clear mask 2202 is group suid 2000, user write 200 and others write 2. The
    // values "yes" and "TRUE" add no bit to either mask.
    return {
        {"root patch", {{kList, "<?xml version=\"1.0\"?>\n<patch/>\n"}}, "", {}, "xml: Root element name not match"},
        {"not XML", {{kList, "no markup here\n"}}, "", {}, "xml: Unable to process patch config: " + kList + ": "},
        {"a list that cannot be fetched, then one that can",
         {{"talvo/missing.xml", ""}, {kList, list(product("talvo", "18.0.2", patch("1", "")))}},
         "talvo-18.0.2: 1[]",
         {"Unable to process patch config: talvo/missing.xml: "}},
        {"products of another id or release are skipped",
         {{kList, list(product("ovq", "18.0.2", patch("1", "")) + product("talvo", "17.8.11", patch("1", "")) +
                       product("talvo", "18.0.2", patch("4", "")))}},
         "talvo-18.0.2: 4[]",
         {"Skipping the patch from " + kList + " for ovq version 18.0.2 because it is incompatible with " + kBuild,
          "Skipping the patch from " + kList + " for talvo version 17.8.11 because it is incompatible with " + kBuild}},
        {"an empty version of the matching product stops the list",
         {{kList, list(product("talvo", "18.0.2", patch("1", "")) + product("talvo", "", patch("2", "")) +
                       product("talvo", "18.0.2", patch("3", "")))}},
         "talvo-18.0.2: 1[]",
         {"Unable to process patch config: " + kList + ": " + Messages::get("err_empty_version")}},
        {"an empty version of another product is skipped",
         {{kList, list(product("ovq", "", patch("1", "")) + product("talvo", "18.0.2", patch("3", "")))}},
         "talvo-18.0.2: 3[]",
         {"Skipping the patch from " + kList + " for ovq version ~empty because it is incompatible with " + kBuild}},
        {"versions in version order, an equal one dropped",
         {{kList, list(product("talvo", "18.0.2",
                               patch("10", "") + patch("3", "<shell cmd=\"first\"/>") + patch("2", "") +
                                   patch("3", "<shell cmd=\"second\"/>")))}},
         "talvo-18.0.2: 2[] 3[shell 'first'] 10[]", {}},
        {"a patch without child nodes, then one with only a comment",
         {{kList, list(product("talvo", "18.0.2",
                               "    <patch version=\"1\"/>\n    <patch version=\"2\"><!-- later --></patch>\n"))}},
         "talvo-18.0.2: 1[]",
         {"Unable to process patch config: " + kList + ": " +
          internalError("MicroUpdateManager", 200).lines.front()}},
        {"a file without md5: earlier patches stay",
         {{kList, list(product("talvo", "18.0.2",
                               patch("1", "<shell/>") + "    <patch version=\"2\"><package>\n"
                                                        "      <file name=\"a\" target=\"/opt/a\"/></package></patch>\n"))}},
         "talvo-18.0.2: 1[shell '']",
         {"Unable to process patch config: " + kList + ": Failed to parse the patch file at  (line 6 column 7)",
          "parse error: attribute 'md5' is empty at  (line 6 column 7)"}},
        {"an unsupported item",
         {{kList, list(product("talvo", "18.0.2", patch("1", "<x/>")))}}, "",
         {"Unable to process patch config: " + kList + ": Failed to parse the patch file at  (line 4 column 33)",
          "Unsupported item type: x  (line 4 column 33)"}},
        {"permissions: only exactly true and false change bits",
         {{kList,
           list(product("talvo", "18.0.2",
                        patch("1", "<file name=\"files/a\" md5=\"" + std::string(kSum) +
                                       "\" target=\"/opt/a\" create_new=\"yes\"><permissions sticky=\"true\">"
                                       "<user name=\"web\" read=\"yes\" write=\"false\" exec=\"true\" "
                                       "suid=\"true\"/><group name=\"www\" read=\"true\" suid=\"false\"/>"
                                       "<others suid=\"true\" write=\"false\" exec=\"TRUE\"/></permissions></file>")))}},
         "talvo-18.0.2: 1[file talvo/18.0.2/files/a>/opt/a " + std::string(kSum) + " new +5140 -2202 web:www]", {}},
        {"a location without a directory keeps its items beside it",
         {{"patches.xml", list(product("talvo", "18.0.2", patch("1", fileItem("VERSION", "/opt/v"))))}},
         "talvo-18.0.2: 1[file VERSION>/opt/v " + std::string(kSum) + " +0 -0 :]", {}},
        {"a name that climbs out of the list's directory",
         {{kList, list(product("talvo", "18.0.2", patch("1", fileItem("../../../etc/cron.d/x", "/opt/a"))))}}, "",
         {"Unable to process patch config: " + kList + ": Failed to parse the patch file at  (line 4 column 33)",
          "parse error: name: " + Messages::get("param_path_not_valid") + " '../../../etc/cron.d/x' at  (line 4 column 33)"}},
        {"a location that climbs out of the source",
         {{"../../../etc/cron.d/x", ""}}, "",
         {"Unable to process patch config: ../../../etc/cron.d/x: patches: " + Messages::get("param_path_not_valid") +
          " '../../../etc/cron.d/x'"}},
    };
}

// What differs from the case when the world reads its lists from `url`
// (the source directory when empty); "" when nothing.
std::string readCase(const ReadCase& c, PatchWorld& world) {
    std::string findings;
    // Has to exist before the manager runs, so that the lines logged during the call are captured.
    wxtest::LogCapture log(2);
    std::string raised = "none";
    try {
        // Both exception types are turned into text rather than failing the test here, so the
        // store is still checked after a raise. The "xml: " prefix marks those that came as
        // tinybind::err.
        world.manager->addBuildPatchLists(world.build);
    } catch (const tinybind::err& failure) {
        raised = "xml: " + failure.text;
    } catch (const error& failure) {
        raised = wxtest::describeError(failure);
    }
    // Compares only as many characters as the case gives, which leaves out variable endings such
    // as a parser's own wording. A raised text shorter than the wanted one counts as different.
    if (raised.compare(0, c.raised.size(), c.raised) != 0) findings += "raised [" + raised + "], wanted [" + c.raised + "]\n";
    const std::string store = describeStore(*world.manager);
    if (store != c.store) findings += "store [" + store + "], wanted [" + c.store + "]\n";
    // Only missing lines are findings; additional log lines do not fail a case.
    for (const std::string& line : c.logged)
        if (log.count(line) == 0) findings += "not logged: [" + line + "]\n";
    // The captured log is attached only to a failing case, since a passing one must return exactly
    // "".
    if (!findings.empty())
        for (const std::string& line : log.lines()) findings += "  log: " + line + "\n";
    return findings;
}

class PatchLists : public testing::Test {};

TEST_F(PatchLists, ReadFromADirectory) {
    for (const ReadCase& c : readCases()) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case, because patches added to one manager's store would show up
        // in the next case's description.
        PatchWorld world;
        world.serve(c.lists);
        EXPECT_EQ("", readCase(c, world));
    }
}

TEST_F(PatchLists, ReadOverHttp) {
    // The body makes no gtest assertion; it returns its findings as a string, which is compared
    // once inPrivateHost is done. Each finding is headed by the case name, which takes the place
    // of SCOPED_TRACE.
    const std::string result = wxtest::inPrivateHost({}, [] {
        std::string findings;
        for (const ReadCase& c : readCases()) {
            // The declaration order carries a dependency: the server needs the directory's path
            // and the world needs the server's URL. Destruction runs in reverse, so the directory
            // object outlives the server.
            wxtest::TempDir root;
            wxtest::Nginx server(root.path());
            PatchWorld world(server.url() + "/");
            // Fills world.source, so it must come before the copy. The "/." makes cp copy the
            // contents rather than the directory itself, which keeps a list at its relative
            // location below the root.
            world.serve(c.lists);
            // The lists lie below the served root.
            wxtest::runChecked({"cp", "-a", world.source.path() + "/.", root.path()});
            const std::string found = readCase(c, world);
            if (!found.empty()) findings += c.name + ":\n" + found;
        }
        return findings;
    });
    EXPECT_EQ("", result);
}

TEST_F(PatchLists, PlainHttpListsAreFlaggedOncePerRun) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        wxtest::TempDir root;
        wxtest::Nginx server(root.path());
        PatchWorld world(server.url() + "/");
        // Two lists read in two calls give four chances to warn, yet one line is expected.
        world.serve({{"a.xml", list("")}, {"b.xml", list("")}});
        wxtest::runChecked({"cp", "-a", world.source.path() + "/.", root.path()});
        wxtest::LogCapture log(1);
        world.manager->addBuildPatchLists(world.build);
        world.manager->addBuildPatchLists(world.build);
        return std::to_string(log.count("Warning: patch lists are fetched from http://"));
    });
    EXPECT_EQ("1", result);
    // A local source is not fetched over the network.
    PatchWorld local;
    local.serve({{"a.xml", list("")}});
    // Uses a shorter beginning than the HTTP half, so a differently worded ending of the warning
    // would be caught too.
    wxtest::LogCapture log(1);
    local.manager->addBuildPatchLists(local.build);
    EXPECT_EQ(0, log.count("Warning: patch lists"));
}

// A list that cannot be read is skipped, but not when the reason is the
// user's cancellation: that one ends the run.
TEST_F(PatchLists, TheUsersCancellationDuringAFetchIsNotSkipped) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        wxtest::TempDir root;
        wxtest::Nginx server(root.path());
        PatchWorld world(server.url() + "/");
        world.serve({{"a.xml", list("")}});
        wxtest::runChecked({"cp", "-a", world.source.path() + "/.", root.path()});
        wxtest::LogCapture log(2);
        // Called as a plain function, so the cancellation is already pending when the fetch starts
        // and the outcome does not depend on timing.
        onTerminationSignal(SIGINT);
        std::string raised = "none";
        try {
            world.manager->addBuildPatchLists(world.build);
        } catch (const error& failure) {
            raised = wxtest::describeError(failure);
        }
        // Clears the pending cancellation so that it does not reach code that runs later in the
        // same process.
        resetCancellation();
        // Two facts in one string: the error that ended the run, or "none", and how many lists
        // were logged as skipped, which must be 0.
        return raised + "\n" + std::to_string(log.count("Unable to process patch config"));
    });
    EXPECT_EQ(wxtest::describeError(error(2, 2, 2, 1) << Messages::get("user_canceled")) + "\n0", result);
}

TEST_F(PatchLists, TargetsMustBeAbsoluteNormalisedAndOutsideTheKernelTrees) {
    // Refusals cover relative, empty and root targets, "." and ".." components, doubled or
    // trailing slashes, and /proc, /sys and /dev. "/processes/a" is accepted, so the match is on a
    // whole path component and not on the leading letters "/proc".
    const struct {
        std::string target;
        bool accepted;
        std::string stored = "";   // when it is not the target as written
    } cases[] = {
        {"/opt/sample-payload/talvo-base/VERSION", true},
        {"/etc/talvo/a.conf", true},
        {"opt/a", false},
        {"", false},
        {"/", false},
        {"/opt/../etc/shadow", false},
        {"/opt/./a", false},
        {"/opt//a", false},
        {"/opt/a/", false},
        {"/proc/sys/kernel/core_pattern", false},
        {"/sys/kernel/x", false},
        {"/dev/sda", false},
        // An attribute value's line feed reads as a space, as XML has it.
        {"/opt/a\nb", true, "/opt/a b"},
        {"/processes/a", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        PatchWorld world;
        world.serve({{kList, list(product("talvo", "18.0.2", patch("1", fileItem("a", c.target))))}});
        wxtest::LogCapture log(2);
        world.manager->addBuildPatchLists(world.build);
        const std::string stored = c.stored.empty() ? c.target : c.stored;
        // The item is the only one in its list, so a refused target leaves the whole store empty.
        // The name "a" is stored as "talvo/18.0.2/a", beside its list.
        EXPECT_EQ(c.accepted ? "talvo-18.0.2: 1[file talvo/18.0.2/a>" + stored + " " + kSum + " +0 -0 :]" : "",
                  describeStore(*world.manager));
        // The exact count matters: an accepted target must log no complaint, and a refused one
        // exactly one.
        EXPECT_EQ(c.accepted ? 0 : 1, log.count("parse error: target: " + Messages::get("param_path_not_valid")));
    }
}

TEST_F(PatchLists, RefusedPathsWriteNothingOutsideTheDownloadDirectory) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        wxtest::TempDir root;
        wxtest::Nginx server(root.path());
        PatchWorld world(server.url() + "/");
        // Serves both as an item's name and as a list's location. Seen from talvo/18.0.2, three
        // steps up end one level above the source; as a location, they end three levels above it.
        const std::string climbing = "../../../etc/cron.d/x";
        world.serve({{kList, list(product("talvo", "18.0.2", patch("1", fileItem(climbing, "/opt/a"))))},
                     {climbing, ""}});
        wxtest::runChecked({"cp", "-a", world.source.path() + "/.", root.path()});
        // Must come after the setup and before the read: find's -newer leaves out the files copied
        // above and reports those modified later.
        wxtest::writeFile(root / "etc-cron-marker", "");
        world.manager->addBuildPatchLists(world.build);
        // Every file written since the marker, outside the download
        // directory and the server's own trees: on the file systems that
        // are the case's own (the download directory is in /tmp), and where
        // the climbing name leads. The machine's shared trees (/var,
        // /usr/local, the rest of /etc) are left out: what other programs
        // write there meanwhile (an rpm scriptlet's file in /var/tmp) is
        // none of this case's.
        const std::string written =
            wxtest::run({"find", "/tmp", "/root", "/opt", "/usr/local/qvx", "/etc/cron.d", "-xdev", "-type", "f",
                         "-newer", root / "etc-cron-marker", "-not", "-path", world.downloads.path() + "/*", "-not",
                         "-path", server.directory() + "/*"})
                .out;
        // find prints one path per line, so an empty string means no match, and a failure shows
        // the offending paths directly.
        return written;
    });
    EXPECT_EQ("", result);
}

} // namespace
