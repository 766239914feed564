// The built program's command lines at their edges, two tables each run in
// a world of its own: one on a fresh system, the other an installation and
// then runs on the installed system. Each row gives the arguments, the exit
// status, the lines that must show in the output or the log, and whether the
// run may touch packages at all; a run that must not gets no package file
// from nginx, leaves the dpkg status as it was and rpm listing the same
// packages.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/message_format.h"
#include "messages/messages.h"
#include "program_world.h"
#include "support/private_host.h"
#include "support/sized_mount.h"
#include "support/test_support.h"

namespace {
// A namespace of its own: the test programs are built in unity batches.
namespace commandlines {

const std::string kCentOsBuild = "talvo/18.0.2/dist-centos-7-x86_64/";

using wxtest::contains;

// The package files nginx sent after the first `from` requests.
std::string packageRequestsSince(const wxtest::ProgramWorld& world, std::size_t from) {
    const std::vector<wxtest::NginxRequest> requests = world.requests();
    std::string found;
    for (std::size_t i = from; i < requests.size(); ++i) {
        const std::string& line = requests[i].request;
        if (contains(line, ".deb ") || contains(line, ".rpm ")) found += "  " + line + "\n";
    }
    return found;
}

// Something a row changes in the world for its run; undone when it goes.
using Change = std::shared_ptr<void>;
using Setup = std::function<Change(const wxtest::ProgramWorld&)>;

// Rewrites a file of the served copy (a gzipped one through gzip); the
// original comes back when the change goes.
Change editServed(const wxtest::ProgramWorld& world, const std::string& file,
                  const std::function<std::string(std::string)>& edit) {
    const std::string path = world.source() / file;
    const std::string original = wxtest::readFile(path);
    const bool gzipped = file.size() > 3 && file.compare(file.size() - 3, 3, ".gz") == 0;
    const std::string text = edit(gzipped ? wxtest::runChecked({"gzip", "-dc", path}).out : original);
    wxtest::writeFile(path, gzipped ? wxtest::runChecked({"gzip", "-n", "-c"}, text).out : text);
    return Change(nullptr, [path, original](void*) { wxtest::writeFile(path, original); });
}

// The CentOS build on the rpm road (no yum: the build does not allow the
// system's package managers), its panel package providing "kernel" as a
// kernel package does. The rpm road resolves over the build's package
// records; the APT road knows no provides of the packages APT offers.
Change panelProvidesKernel(const wxtest::ProgramWorld& world) {
    const Change noYum = editServed(world, "talvo/18.0.2/centos-7-x86_64.xml", [](std::string text) {
        return wxtest::replacedOnce(text, " repodata=\"yes\"", "");
    });
    const Change kernel = editServed(world, kCentOsBuild + "headers.gz", [](std::string records) {
        return wxtest::replacedOnce(records, "P:talvo-panel = 18.0.2-1\n", "P:talvo-panel = 18.0.2-1\nP:kernel\n");
    });
    return Change(nullptr, [noYum, kernel](void*) {});
}

// The build's first disk-space directory on a file system of 1 MiB, far less
// than the 300 MB the build asks for there.
Change shortOfSpace(const wxtest::ProgramWorld&) { return std::make_shared<wxtest::SizedMount>("/opt/talvo", 1024); }

struct Row {
    const char* name;
    std::vector<std::string> args;   // the world's source is added
    std::vector<std::string> env;
    int status;
    std::vector<std::string> expected;   // each in the output or the log written by the run
    bool touchesPackages;                // else: no package file fetched, databases unchanged
    Setup setup;
    std::vector<std::string> dpkgLists = {};   // lines `dpkg-query -W` gives after the run
};

using wxtest::text;
std::string failure(const char* key) { return "\nERROR: " + text(key); }

// What went wrong in the rows' runs, one after the other in one world: ""
// when nothing did.
std::string findingsOf(const std::vector<Row>& rows) {
    return wxtest::inPrivateHost({}, [&] {
        std::string findings;
        wxtest::ProgramWorld world;
        for (const Row& row : rows) {
            std::vector<std::string> args = row.args;
            args.insert(args.end(), {"--source", world.url()});
            const Change change = row.setup ? row.setup(world) : Change();
            const std::string status = wxtest::ProgramWorld::dpkgStatus();
            // rpm's own lock and journal files appear on the first query.
            const std::string rpm = wxtest::ProgramWorld::rpmList();
            const std::size_t requests = world.requests().size();
            const std::string::size_type from = wxtest::ProgramWorld::logSize();

            const wxtest::RunResult run = world.run(args, row.env);

            const std::string seen = run.out + run.err + wxtest::ProgramWorld::logSince(from);
            std::string wrong;
            if (run.status != row.status) wrong += "  exit status " + std::to_string(run.status) + "\n";
            for (const std::string& line : row.expected)
                if (!contains(seen, line)) wrong += "  missing: " + line + "\n";
            const std::string listed = wxtest::ProgramWorld::dpkgList();
            for (const std::string& line : row.dpkgLists)
                if (!contains(listed, line)) wrong += "  dpkg does not list " + line;
            if (!row.touchesPackages) {
                const std::string fetched = packageRequestsSince(world, requests);
                if (!fetched.empty()) wrong += "  package files fetched:\n" + fetched;
                if (status != wxtest::ProgramWorld::dpkgStatus()) wrong += "  the dpkg status changed\n";
                if (rpm != wxtest::ProgramWorld::rpmList()) wrong += "  rpm lists other packages\n";
            }
            if (!wrong.empty()) findings += std::string(row.name) + ":\n" + wrong + run.out + run.err + "\n";
        }
        return findings;
    });
}

TEST(CommandLines, EdgesOnAFreshSystem) {
    const std::vector<Row> rows = {
        {"OS list without a selector", {"--show-os-list"}, {}, 1, {failure("releases_no_selected")}, false, {}},
        {"components without a selector", {"--show-components"}, {}, 1, {failure("releases_no_selected")}, false, {}},
        {"releases with an unknown release id",
         {"--show-releases", "--select-release-id", "TALVO_99_0_0"},
         {},
         0,
         {"TALVO_18_0_2"},
         false,
         {}},
        {"custom preset through the command interface",
         {"install", "talvo", "--preset", "Custom", "--dry-run"},
         {},
         0,
         {"[I] talvo-panel", "[I] talvo-mailserver"},
         false,
         {}},
        {"major updates disabled",
         {"--select-release-latest", "--install-component", "base", "--install-component", "panel",
          "--disable-major-updates"},
         {},
         0,
         {text("major_updates_skipped")},
         false,
         {}},
        {"kernel package without permission",
         {"install", "talvo", "--components", "base,panel", "--override-os-vendor", "CentOS", "--override-os-version",
          "7", "--override-os-arch", "x86_64"},
         {},
         1,
         {failure("err_kern_inst")},
         false,
         panelProvidesKernel},
    };
    EXPECT_EQ("", findingsOf(rows));
}

TEST(CommandLines, EdgesOfAnInstallationAndTheInstalledSystem) {
    const std::string alreadyInstalled =
        "\nERROR: " + (messageFormat("err_prod_ver_already_installed") % "18.0.2" % "talvo").str();
    const std::vector<Row> rows = {
        // The base component's only package an extension package: not
        // reachable from a served source here, since build descriptions
        // give components rpm or Debian package files only.
        {"installation short of disk space",
         {"install", "talvo", "--components", "base,panel"},
         {},
         0,
         {text("diskspace_page_required_in_dirs"), "/opt/talvo: 300.00 Mb.\n", "You need to free up ",
          text("install_ok")},
         true,
         shortOfSpace,
         {"talvo-base 18.0.2-1\n", "talvo-panel 18.0.2-1\n"}},
        // Talvo 18.0.2 with base and panel installed.
        {"upgrade to the installed version", {"upgrade", "TALVO_18_0_2"}, {}, 1, {alreadyInstalled}, false, {}},
        {"installation type for an installed product",
         {"--installation-type", "Minimal", "--select-release-latest"},
         {},
         1,
         {failure("err_no_inst_types")},
         false,
         {}},
        {"addition of what is installed",
         {"add", "talvo", "--components", "base"},
         {},
         0,
         {text("components_allready_installed")},
         false,
         {}},
        {"package list with nothing to change",
         {"--show-packages", "--select-release-latest", "--install-component", "base"},
         {},
         0,
         {text("packages_no_reqpackages")},
         false,
         {}},
        {"dry run with nothing to change",
         {"add", "talvo", "--components", "panel", "--dry-run"},
         {},
         0,
         {text("packages_no_reqpackages")},
         false,
         {}},
    };
    EXPECT_EQ("", findingsOf(rows));
}

// The value of an attribute of the XML answer's root, as an XML reader gives
// it (without the line end xmllint adds).
std::string rootAttribute(const std::string& answer, const std::string& name) {
    std::string value = wxtest::run({"xmllint", "--xpath", "string(/wendrix/@" + name + ")", "-"}, answer).out;
    if (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
}

// A command line that asks for XML and is refused gets the refusal as its
// XML answer with exit status 0, whether the switch comes before the
// refused word or after it, in both interfaces. (The switch came into force
// only where the parser met it: a word refused before it, and every word of
// the command interface, got the text answer and status 1.)
TEST(CommandLines, RefusalsAnswerInXmlWhereverTheSwitchStands) {
    const std::string unknownOption = text("err_unkn_option");
    const struct {
        std::vector<std::string> args;
        std::string said;   // in the answer's error message
    } rows[] = {
        {{"--enable-xml-output", "--bogus-option"}, unknownOption},
        {{"--bogus-option", "--enable-xml-output"}, unknownOption},
        {{"--download-retry-count", "-5", "--enable-xml-output"},
         (messageFormat("err_retry_arg") % "--download-retry-count").str()},
        {{"--show-packages", "--console-interface", "--enable-xml-output"},
         "The options console-interface and show-packages cannot be used together."},
        {{"list", "--xml", "--bogus-option"}, "unrecognised option '--bogus-option'"},
        {{"list", "--bogus-option", "--xml"}, "unrecognised option '--bogus-option'"},
        {{"list", "--source", "--xml"}, "the required argument for option '--source' is missing"},
        {{"install", "--tries", "0", "--dry-run", "--xml"}, (messageFormat("err_retry_arg") % "--tries").str()},
        // The switches shortened as far as their parsers take them.
        {{"--bogus-option", "--enable-xml"}, unknownOption},
        {{"list", "--bogus-option", "--xm"}, "unrecognised option '--bogus-option'"},
    };
    const std::string result = wxtest::inPrivateHost({}, [&rows] {
        wxtest::Findings findings;
        wxtest::ProgramWorld world;
        for (const auto& row : rows) {
            std::string line;
            for (const std::string& arg : row.args) line += " " + arg;
            const wxtest::RunResult run = world.run(row.args);
            const wxtest::RunResult check = wxtest::run({"xmllint", "--noout", "-"}, run.out);
            findings.expect(run.status == 0 && check.status == 0, line + ": no XML answer " + check.err, &run);
            findings.expect(rootAttribute(run.out, "status") == "error", line + ": no error status", &run);
            findings.expect(contains(rootAttribute(run.out, "error_message"), row.said), line + ": not said", &run);
        }
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// Installations that answer in XML in the foreground: standard output is the
// XML document alone, the report of the disk space they need goes to
// standard error (it stood before the document, which no XML reader then
// read).
TEST(CommandLines, InstallationsAnsweringInXmlWriteTheDocumentAlone) {
    const std::vector<std::vector<std::string>> rows = {
        {"--select-release-latest", "--install-component", "base", "--enable-xml-output", "--no-daemon"},
        {"--select-release-current", "--install-component", "panel", "--enable-xml-output", "--no-daemon"},
    };
    const std::string result = wxtest::inPrivateHost({}, [&rows] {
        wxtest::Findings findings;
        wxtest::ProgramWorld world;
        for (std::vector<std::string> args : rows) {
            args.insert(args.end(), {"--source", world.url()});
            const std::string line = args[0] + " " + args[2];
            const wxtest::RunResult run = world.run(args);
            const wxtest::RunResult check = wxtest::run({"xmllint", "--noout", "-"}, run.out);
            findings.expect(run.status == 0 && check.status == 0, line + ": no XML answer " + check.err, &run);
            findings.expect(rootAttribute(run.out, "status") == "install_ok", line + ": not installed", &run);
            findings.expect(contains(run.err, text("diskspace_page_required_in_dirs")),
                            line + ": no disk space on standard error", &run);
        }
        findings.expect(contains(wxtest::ProgramWorld::dpkgList(), "talvo-panel 18.0.2-1\n"), "panel not installed");
        return findings.result();
    });
    EXPECT_EQ("", result);
}

} // namespace commandlines
} // namespace
