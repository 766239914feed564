// The built program against hostile catalogues, servers and package states:
// each ends the run with the program's own error and leaves nothing behind
// (no partial download, the installer lock free), within a bound of memory.

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include "core/lock.h"
#include "core/message_format.h"
#include "program_world.h"
#include "support/endless_http.h"
#include "support/installer_runs.h"
#include "support/private_host.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

using wxtest::contains;
using wxtest::Findings;

// 100,000 levels of elements named by the byte DEL, which TinyXML takes for
// a letter: far deeper than its recursive parser survives.
std::string deepDocument(const std::string& root) {
    std::string text = "<?xml version=\"1.0\"?>\n<" + root + ">";
    for (int i = 0; i < 100000; ++i) text += "<\x7f>";
    for (int i = 0; i < 100000; ++i) text += "</\x7f>";
    return text + "</" + root + ">\n";
}

// The partial downloads anywhere below the directory, one a line.
std::string temporaryFilesBelow(const std::string& directory) {
    if (!fs::exists(directory)) return "";
    return wxtest::run({"find", directory, "-name", "*.tmp"}).out;
}

// The largest resident size of the processes this one waited for, in KiB.
long childrenMaxRssKib() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

struct HostileCatalogue {
    const char* name;
    std::string file;   // in the served copy; "" for the endless server
    std::string root;   // of the deep document
    std::vector<std::string> args;
    std::vector<std::string> texts;   // in the output
};

// Each kind of catalogue file, nested 100,000 levels deep, and a product list
// without end: the run stops with the error that names the file, exit status
// 1, no crash, no partial file, the lock free, and the memory it took far
// below what the endless body would have cost.
TEST(Hostile, CataloguesEndTheRunWithTheirErrorAndLeaveNothing) {
    const std::string deeper = "nested deeper than 512 levels";
    const std::vector<HostileCatalogue> rows = {
        {"product list", "products.inf3", "vendors", {"list"}, {"products.inf3", deeper}},
        {"product file", "talvo/versions.inf3", "product", {"list"}, {"versions.inf3", deeper}},
        {"build description",
         "talvo/18.0.2/debian-12-x86_64.xml",
         "build",
         {"install", "talvo", "--components", "base", "--dry-run"},
         {"debian-12-x86_64.xml", deeper}},
        {"endless product list", "", "", {"list"}, {"products.inf3", "the file is larger than 67108864 bytes"}},
    };
    // Generous for the sanitizers' own memory; the endless body alone would pass it.
    const long boundKib = 768 * 1024;
    const std::string result = wxtest::inPrivateHost({}, [&] {
        std::string findings;
        wxtest::ProgramWorld world;
        wxtest::EndlessHttpServer endless;
        const std::string home = getenv("HOME") == nullptr ? "/root" : getenv("HOME");
        for (const HostileCatalogue& row : rows) {
            std::string original;
            const std::string served = row.file.empty() ? "" : world.source() / row.file;
            if (!served.empty()) {
                original = wxtest::readFile(served);
                wxtest::writeFile(served, deepDocument(row.root));
            }
            std::vector<std::string> args = row.args;
            args.insert(args.end(), {"--source", row.file.empty() ? endless.url() : world.url()});
            const wxtest::RunResult run = world.run(args);
            if (!served.empty()) wxtest::writeFile(served, original);
            const std::string output = run.out + run.err;
            std::string wrong;
            if (run.status != 1) wrong += " status " + std::to_string(run.status);
            for (const std::string& text : row.texts)
                if (!contains(output, text)) wrong += " no \"" + text + "\"";
            const std::string partial = temporaryFilesBelow(home);
            if (!partial.empty()) wrong += " left " + partial;
            if (Lock::test(Lock::SLOT_INSTALLER) != 0) wrong += " lock held";
            if (childrenMaxRssKib() > boundKib) wrong += " RSS " + std::to_string(childrenMaxRssKib()) + " KiB";
            if (!wrong.empty()) findings += std::string(row.name) + ":" + wrong + "\n" + output + "\n";
        }
        return findings;
    });
    EXPECT_EQ("", result);
}

// A package that a killed dpkg left half configured is not installed for the
// program's listing; the next installation finishes it with "dpkg
// --configure -a" (and says so) before it judges what is installed, and
// then finds the release installed.
TEST(Hostile, HalfConfiguredPackageIsFinishedBeforeTheNextInstallation) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        std::string findings;
        wxtest::ProgramWorld world;
        const wxtest::RunResult first = world.run({"install", "talvo", "--components", "base", "--source", world.url()});
        if (first.status != 0) return "first installation: " + first.out + first.err;
        const std::string status = wxtest::ProgramWorld::dpkgStatus();
        const std::string installed = "Package: talvo-base\nStatus: install ok installed\n";
        if (!contains(status, installed)) return "talvo-base is not installed:\n" + status;
        wxtest::writeFile("/var/lib/dpkg/status",
                          wxtest::replacedOnce(status, installed, "Package: talvo-base\nStatus: install ok half-configured\n"));

        const wxtest::RunResult listing = world.run({"list", "--source", world.url()});
        if (contains(listing.out, "installed")) findings += "a half-configured release is listed as installed:\n" + listing.out;

        const auto logFrom = wxtest::ProgramWorld::logSize();
        const wxtest::RunResult again =
            world.run({"install", "talvo", "--components", "base", "--source", world.url()});
        const std::string log = wxtest::ProgramWorld::logSince(logFrom);
        if (again.status != 1 ||
            !contains(again.out, (messageFormat("err_prod_ver_already_installed") % "18.0.2" % "talvo").str()))
            findings += "the second installation:\n" + again.out + again.err;
        if (!contains(log, "running 'dpkg --configure -a'")) findings += "not logged:\n" + log;
        if (!contains(wxtest::ProgramWorld::dpkgStatus(), installed))
            findings += "talvo-base was not finished:\n" + wxtest::ProgramWorld::dpkgStatus();
        return findings;
    });
    EXPECT_EQ("", result);
}

// A package of the product that a killed dpkg left half configured while
// the key package stays installed: a command that only looks says what
// finishes it and changes nothing; a command that changes the product
// finishes it before it judges what is installed, so the installation of
// the installed release is refused with the product whole.
TEST(Hostile, UnfinishedPackageBesideTheKeyPackageIsFinishedBeforeTheJudgement) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        wxtest::ProgramWorld world;
        const wxtest::RunResult first =
            world.run({"install", "talvo", "--components", "base,panel", "--source", world.url()});
        if (first.status != 0) return "first installation: " + first.out + first.err;
        const std::string installed = "Package: talvo-panel\nStatus: install ok installed\n";
        const std::string half = "Package: talvo-panel\nStatus: install ok half-configured\n";
        wxtest::writeFile("/var/lib/dpkg/status", wxtest::replacedOnce(wxtest::ProgramWorld::dpkgStatus(), installed, half));

        const std::string unfinished = (messageFormat("warn_dpkg_unfinished") % "talvo-panel").str();
        const std::string status = wxtest::ProgramWorld::dpkgStatus();
        const wxtest::RunResult listing = world.run({"list", "TALVO_18_0_2", "--components", "--source", world.url()});
        findings.expect(listing.status == 0 && contains(listing.out + listing.err, unfinished), "the listing", &listing);
        findings.expect(status == wxtest::ProgramWorld::dpkgStatus(), "the listing changed the dpkg status");

        const auto logFrom = wxtest::ProgramWorld::logSize();
        const wxtest::RunResult again =
            world.run({"install", "talvo", "--components", "base,panel", "--source", world.url()});
        findings.expect(again.status == 1 &&
                            contains(again.out, "\nERROR: " + (messageFormat("err_prod_ver_already_installed") %
                                                               "18.0.2" % "talvo").str()),
                        "the second installation", &again);
        findings.expect(contains(wxtest::ProgramWorld::logSince(logFrom), "running 'dpkg --configure -a'"),
                        "the repair is not logged");
        findings.expect(contains(wxtest::ProgramWorld::dpkgStatus(), installed),
                        "talvo-panel was not finished:\n" + wxtest::ProgramWorld::dpkgStatus());
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// A password-typed setting given on the command line never shows in the log
// or the output; and settings that cannot be saved (a directory where the
// settings file belongs) fail the run instead of following its success.
TEST(Hostile, PasswordSettingStaysHiddenAndUnsavedSettingsFailTheRun) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        std::string findings;
        wxtest::ProgramWorld world;
        const std::string description = world.source() / "talvo/18.0.2/debian-12-x86_64.xml";
        std::string text = wxtest::readFile(description);
        const auto package = text.find("<package name=\"talvo-base\"");
        const auto end = text.find("/>", package);
        if (package == std::string::npos || end == std::string::npos) return std::string("no base package");
        text.replace(end, 2, "><settings><setting id=\"pw\" type=\"password\"/></settings></package>");
        wxtest::writeFile(description, text);
        const std::string home = getenv("HOME") == nullptr ? "/root" : getenv("HOME");
        fs::create_directories(home + "/.wendrix/options.ini");

        const auto logFrom = wxtest::ProgramWorld::logSize();
        const wxtest::RunResult run =
            world.run({"--select-product-id", "talvo", "--select-release-latest", "--install-component", "base",
                       "--set-option", "pw=Hidden-Value-42", "--source", world.url()});
        const std::string log = wxtest::ProgramWorld::logSince(logFrom);
        fs::remove_all(home + "/.wendrix");
        if (run.status != 1) findings += "status " + std::to_string(run.status) + "\n";
        if (!contains(run.out + run.err, "The installation settings were not saved for the next run"))
            findings += "no failure for the unsaved settings:\n" + run.out + run.err;
        if (contains(log + run.out + run.err, "Hidden-Value-42")) {
            std::istringstream lines(log + run.out + run.err);
            for (std::string line; std::getline(lines, line);)
                if (contains(line, "Hidden-Value-42")) findings += "shown: " + line + "\n";
        }
        return findings;
    });
    EXPECT_EQ("", result);
}

} // namespace
