/*
 * Follows one product's patches through a whole life: installed without them, listed as available,
 * applied, recorded, and not applied again. A single test does this in a private host, where each
 * step depends on the state the steps before it left on disk and in the served source. The
 * listings are read as XML, reduced to the one release of interest and searched for fragments.
 * Differences are collected as text, so a failed step does not hide the later ones, and the test
 * passes when that text is empty. The last two steps damage the served patch list, and so must
 * stay behind everything that needs it whole.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "messages/messages.h"
#include "support/test_support.h"
#include "updates/mu_installed_db.h"
#include "program_world.h"
#include "support/private_host.h"

namespace {

using wxtest::Findings;
using wxtest::ProgramWorld;

using wxtest::contains;

// The "release" element of the id in an XML releases answer, as text.
std::string releaseElement(const std::string& answer, const std::string& id) {
    TiXmlDocument document;
    document.Parse(answer.c_str());
    const TiXmlElement* root = document.RootElement();
    const TiXmlElement* releases = root == nullptr ? nullptr : root->FirstChildElement("releases");
    for (const TiXmlElement* release = releases == nullptr ? nullptr : releases->FirstChildElement("release");
         release != nullptr; release = release->NextSiblingElement("release")) {
        // A release without an id is passed over first, since comparing a string with a null
        // pointer is undefined.
        if (release->Attribute("id") == nullptr || id != release->Attribute("id")) continue;
        TiXmlPrinter printer;
        // Stream printing leaves out indentation and line breaks, so a fragment spanning several
        // elements can be searched for as one string.
        printer.SetStreamPrinting();
        release->Accept(&printer);
        return printer.CStr();
    }
    // An unknown id gives an empty text. A check that something is absent would pass on it, so
    // such checks are paired with one for something present.
    return "";
}

// The sample source's patch list offers patches 1 to 3 for TALVO_18_0_2:
// installed without them, the listings show them and the base component as
// upgradable; a run with nothing to install applies them, a second one
// nothing.
TEST(MicroUpdates, ListedThenAppliedOnce) {
    // Findings gathers the failed expectations together with the run they belong to, and its
    // result is compared outside the private host.
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        ProgramWorld world;
        // The content of this file tells whether the patches ran: "talvo-base 18.0.2-1" as
        // packaged, with " patch 3" added once they are applied.
        const std::string target = "/opt/sample-payload/talvo-base/VERSION";
        const wxtest::RunResult install = world.run(
            {"install", "talvo", "--components", "base,panel", "--skip-patch", "--source", world.url()});
        // Success is not enough here: the announcement of the patches must also be absent, or the
        // listings below would have nothing to offer.
        findings.expect(install.status == 0 && !contains(install.out + install.err, "Installing patches"), "install", &install);
        findings.expect(wxtest::readFile(target) == "talvo-base 18.0.2-1\n", "patched despite --skip-patch");

        const wxtest::RunResult list = world.run({"list", "talvo", "--xml", "--source", world.url()});
        const std::string release = releaseElement(list.out, "TALVO_18_0_2");
        // available_patch is the highest number in the list, 3 of 1 to 3. Attributes a patch does
        // not have are left out rather than printed empty.
        findings.expect(contains(release, "<release id=\"TALVO_18_0_2\" action=\"update\"") &&
                            contains(release, "available_patch=\"3\"") &&
                            contains(release,
                                     "<patches><patch version=\"1\" timestamp=\"20260102T090000\" type=\"bugfix\" />"
                                     "<patch version=\"2\" timestamp=\"20260109T090000\" security=\"true\" />"
                                     "<patch version=\"3\" timestamp=\"20260116T090000\" type=\"bugfix\" "
                                     "forced=\"true\" /></patches>"),
                        "list --xml: " + release, &list);
        // The updates listing grades the micro-update.
        const wxtest::RunResult updates = world.run(
            {"--check-updates", "--select-product-id", "talvo", "--enable-xml-output", "--source", world.url()});
        findings.expect(contains(releaseElement(updates.out, "TALVO_18_0_2"),
                                 "<release id=\"TALVO_18_0_2\" action=\"update\" update_grade=\"minor\""),
                        "check-updates", &updates);
        const wxtest::RunResult tree = world.run({"list", "TALVO_18_0_2", "--components", "--source", world.url()});
        // The two components tell apart a package that the patches touch from one they do not:
        // base can be upgraded, panel is up to date although both were installed by the same run.
        findings.expect(contains(tree.out, wxtest::componentLine("base", "upgrade", "Talvo core services")) &&
                            contains(tree.out, wxtest::componentLine("panel", "up2date", "Control panel")),
                        "list --components", &tree);

        // Nothing to install: the patches are applied.
        const std::string::size_type addFrom = ProgramWorld::logSize();
        // Base is already there from the first step, so this command has no package to install and
        // what it does is due to the patches alone.
        const wxtest::RunResult add = world.run({"add", "talvo", "--components", "base", "--source", world.url()});
        findings.expect(add.status == 0 && contains(add.out + add.err, Messages::get("process_install_patches")) &&
                            contains(add.out + add.err, Messages::get("process_patches_installed")),
                        "add applies the patches; log:\n" + ProgramWorld::logSince(addFrom), &add);
        findings.expect(wxtest::readFile(target) == "talvo-base 18.0.2-1 patch 3\n", "VERSION not patched");
        findings.expect(wxtest::readFile("/opt/sample-payload/talvo-base/NOTES") ==
                            "Talvo 18.0.2 patch 3: the panel notes.\n",
                        "NOTES not created");
        // The summary is product, version and last patch joined by hyphens, without a newline at
        // the end.
        findings.expect(wxtest::readFile("/var/orventhal/installed-patches") == "talvo-18.0.2-3",
                        "summary: " + wxtest::readFile("/var/orventhal/installed-patches"));
        // The patch database must hold the product with its version and the last patch with the
        // timestamp of the list. The next listing reads the installed patch from such a record.
        const std::string database = wxtest::readFile(MUInstalledDB::dbPath());
        findings.expect(contains(database, "<product id=\"talvo\" version=\"18.0.2\"") &&
                            contains(database, "<patch version=\"3\" timestamp=\"20260116T090000\""),
                        "database: " + database);
        const wxtest::RunResult listed = world.run({"list", "talvo", "--xml", "--source", world.url()});
        findings.expect(contains(releaseElement(listed.out, "TALVO_18_0_2"), "installed_patch=\"3\""),
                        "installed patch not listed", &listed);

        // The same command as before, now with patch 3 recorded: it must report that the
        // components are installed and not announce any patches.
        const wxtest::RunResult again = world.run({"add", "talvo", "--components", "base", "--source", world.url()});
        findings.expect(again.status == 0 && !contains(again.out + again.err, Messages::get("process_install_patches")) &&
                            contains(again.out + again.err, Messages::get("components_allready_installed")),
                        "a second run", &again);

        // A broken list fails only itself: the listing goes on without patches.
        world.replaceInServed("talvo/18.0.2/micro-updates/patches.xml", "<shell cmd=\"echo talvo patch 1\"/>",
                              "<unknown/>");
        const std::string::size_type from = ProgramWorld::logSize();
        const wxtest::RunResult broken = world.run({"list", "talvo", "--xml", "--source", world.url()});
        const std::string brokenRelease = releaseElement(broken.out, "TALVO_18_0_2");
        // The empty patches element is required as well, which also rules out that the release was
        // not found and its text is empty.
        findings.expect(broken.status == 0 && contains(brokenRelease, "<patches />") &&
                            !contains(brokenRelease, "available_patch"),
                        "broken list: " + brokenRelease, &broken);
        findings.expect(contains(ProgramWorld::logSince(from),
                                 "Unable to process patch config: talvo/18.0.2/micro-updates/patches.xml: "),
                        "broken list not logged");

        // Not XML at all: the release's loading fails, naming the build.
        world.replaceInServed("talvo/18.0.2/micro-updates/patches.xml", "<?xml", "not xml <?xml");
        const wxtest::RunResult garbage = world.run({"list", "talvo", "--xml", "--source", world.url()});
        // A build with AddressSanitizer would report a memory error on the error stream, so that
        // stream is checked besides the message.
        findings.expect(!contains(garbage.err, "AddressSanitizer") &&
                            contains(garbage.out, "<wendrix status=\"error\" error_message=\"Unable to process patch "
                                                  "config: talvo/18.0.2/micro-updates/patches.xml: "),
                        "list of a list that is not XML", &garbage);
        return findings.result();
    });
    EXPECT_EQ("", result);
}

} // namespace
