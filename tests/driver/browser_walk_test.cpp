// The installer in web mode behind Debian's chromium: each case is one run of
// the built program over a ProgramWorld's served copy of the sample, one
// login through the login page and one walk script (tests/web/browser/
// walk_*.mjs), judged by the lines the walk prints and by what the installer
// holds afterwards, asked over its socket. The screenshots of every step stay
// in the build tree, in test-artefacts/<suite>.<case>/.

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "browser_walk.h"
#include "core/md5.h"
#include "program_world.h"
#include "support/private_host.h"
#include "support/sample_source.h"

namespace {

using wxtest::BrowserWalk;
using wxtest::ProgramWorld;
using wxtest::WalkResult;

std::string walkLines(const WalkResult& walk) { return wxtest::joinedLines(walk.lines); }

// What the installer holds for each component of its selection: "id
// markedForInstall markedForRemove", one a line, from get_components_list.
std::string componentRequests(const std::string& answer) {
    static const std::regex component(
        R"re(<component id="([^"]*)"[^>]* markedForInstall="([^"]*)" markedForRemove="([^"]*)")re");
    std::string lines;
    for (std::sregex_iterator it(answer.begin(), answer.end(), component), end; it != end; ++it)
        lines += (*it)[1].str() + " " + (*it)[2].str() + " " + (*it)[3].str() + "\n";
    return lines.empty() ? answer : lines;
}

// From the summary through the release, type and component pages to the
// examination (the panel's examination warns, so the road stops there).
// Talvo's release page icon is its greyed catalogue file, OVQ's (the
// catalogue names none) the default greyed one; the enabled icon is
// Talvo's coloured file. The component page shows its operation's picture
// and the pictures of the states its legend names.
TEST(BrowserWalk, NewInstallationFromReleasesToExamination) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        ProgramWorld world;
        setenv("SAMPLE_EXAMINE_RESULT", "1", 1);
        BrowserWalk browser(world);
        if (!browser.started()) return browser.failure("the web server never listened");
        const WalkResult walk = browser.walk("walk_new_installation.mjs");
        if (!walk.passed()) return browser.failure(walk.describe());
        // The page first: asking for the components list makes the
        // component page the installer's current one.
        const std::string page = browser.currentPage();
        return walkLines(walk) + "installer: " + page + "\n" + componentRequests(browser.componentsList());
    });
    const std::string icons = wxtest::sampleSourceDirectory() + "/talvo/icons/";
    const std::string defaults = std::string(WX_TEST_SOURCE_ROOT) + "/src/web/resources/images/";
    const std::string tree = "  base not-installed install {x} \"(install)\"\n"
                             "  panel not-installed leave [ ]\n"
                             "  sitebuilder not-installed install [x] \"(install)\"\n"
                             "  sitebuilder-templates not-installed leave [ ]\n"
                             "  mailserver not-installed leave [ ]\n"
                             "  mailguard not-installed leave [ ]\n"
                             "  webserver - - [x]\n"
                             "    websrv-classic not-installed leave ( )\n"
                             "    websrv-light not-installed install (x) \"(install)\"\n";
    auto prefixed = [](const std::string& prefix, const std::string& lines) {
        std::string out;
        for (std::string::size_type at = 0; at < lines.size();) {
            const auto end = lines.find('\n', at);
            out += prefix + lines.substr(at, end + 1 - at);
            at = end + 1;
        }
        return out;
    };
    const std::string products =
        "product Talvo posts talvo_components=base panel sitebuilder sitebuilder-templates mailserver mailguard "
        "websrv-classic websrv-light\n";
    EXPECT_EQ("after login: /summary.html\n"
              "releases: Talvo [TALVO_18_0_2] OVQ [OVQ_4_2_1]\n"
              "icon shown: /get_disabled_product_icon?prod_id=ovq image/png " +
                  md5OfFile(defaults + "icon_default_product_disabled.png") +
                  "\n"
                  "icon shown: /get_disabled_product_icon?prod_id=talvo image/png " +
                  md5OfFile(icons + "talvo-disabled.png") +
                  "\n"
                  "enabled icon: image/png " +
                  md5OfFile(icons + "talvo.png") +
                  "\n"
                  // A fresh installation: the caution about the upgrade is not shown.
                  "caution: \n"
                  "types: Typical Minimal Full Custom; talvo ticked true\n"
                  "custom: Custom components selection. Recommended only for experienced users.\n"
                  "components: header header_install_upgrade_product_bg.png; legend installed installed.png, "
                  "updates available icon_updates_available_bg.png, not installed not-installed.png\n" +
                  products +
                  "  base not-installed install {x} \"(install)\"\n"
                  "  panel not-installed install [x] \"(install)\"\n"
                  "  sitebuilder not-installed install [x] \"(install)\"\n"
                  "  sitebuilder-templates not-installed install [x] \"(install)\"\n"
                  "  mailserver not-installed install [x] \"(install)\"\n"
                  "  mailguard not-installed leave [ ]\n"
                  "  webserver - - [x]\n"
                  "    websrv-classic not-installed install (x) \"(install)\"\n"
                  "    websrv-light not-installed leave ( )\n" +
                  prefixed("chosen: ", products + tree) +
                  "warning: Installation of the selected components requires installation of the following "
                  "components: Control panel To install all required components, click \"Continue\". To cancel the "
                  "installation of the components, clear the corresponding check boxes or select the corresponding "
                  "action in the action list.\n" +
                  prefixed("warned: ", products + tree) +
                  "after the components: /examine.html\n"
                  "installer: examine\n"
                  "base true false\n"
                  "panel true false\n"
                  "sitebuilder true false\n"
                  "sitebuilder-templates false false\n"
                  "mailserver false false\n"
                  "mailguard false false\n"
                  "websrv-classic false false\n"
                  "websrv-light true false\n",
              result);
}

// talvo 18.0.2 installed with its core and panel, by the command line in
// the same world: the summary page's entries for installed products lead to
// the tree in update mode and in add and remove mode; a component ticked in
// the latter reaches the installer as a request.
TEST(BrowserWalk, EntriesOfAnInstalledProduct) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        ProgramWorld world;
        const wxtest::RunResult install =
            world.run({"install", "talvo", "--components", "base,panel", "--source", world.url()});
        if (install.status != 0) return "install: " + install.out + install.err;
        wxtest::stopStatusServerAndWait();
        BrowserWalk browser(world);
        if (!browser.started()) return browser.failure("the web server never listened");
        const WalkResult walk = browser.walk("walk_installed_entries.mjs", {"mailserver"});
        if (!walk.passed()) return browser.failure(walk.describe());
        // The page first: asking for the components list makes the
        // component page the installer's current one.
        const std::string page = browser.currentPage();
        return walkLines(walk) + "installer: " + page + "\n" + componentRequests(browser.componentsList());
    });
    // Nothing to update: the update entry is no link and its tree is empty.
    // In add mode the installed core and panel are hidden until shown, and
    // their boxes cannot be changed; the mail server ticked is requested.
    // Each page shows its operation's picture, the legend its states'. The
    // summary and the release page say why OVQ, offered on a fresh system,
    // is not offered beside Talvo.
    EXPECT_EQ("after login: /summary.html\n"
              "entries: install_upgrade_product disabled no link, add_remove_components link, update_components "
              "disabled no link\n"
              "summary says: The products 'Talvo' and 'OVQ' cannot be installed on the same server.\n"
              "releases say: The products 'Talvo' and 'OVQ' cannot be installed on the same server. | You "
              "already have the latest product versions installed. Installation will not continue.\n"
              "update: legend 0 back false header header_update_components_bg.png\n"
              "update: product Talvo posts talvo_components=\n"
              "add: legend 1 back false header header_add_remove_components_bg.png\n"
              "add: legend shows installed installed.png, not installed not-installed.png\n"
              "add: product Talvo posts talvo_components=base panel sitebuilder sitebuilder-templates mailserver "
              "mailguard websrv-classic websrv-light\n"
              "add:   base installed leave { } hidden\n"
              "add:   panel installed leave { } hidden\n"
              "add:   sitebuilder not-installed leave [ ]\n"
              "add:   sitebuilder-templates not-installed leave [ ]\n"
              "add:   mailserver not-installed leave [ ]\n"
              "add:   mailguard not-installed leave [ ]\n"
              "add:   webserver - - [ ]\n"
              "add:     websrv-classic not-installed leave ( )\n"
              "add:     websrv-light not-installed leave ( )\n"
              "chosen: product Talvo posts talvo_components=base panel sitebuilder sitebuilder-templates mailserver "
              "mailguard websrv-classic websrv-light\n"
              "chosen:   base installed leave { }\n"
              "chosen:   panel installed leave { }\n"
              "chosen:   sitebuilder not-installed leave [ ]\n"
              "chosen:   sitebuilder-templates not-installed leave [ ]\n"
              "chosen:   mailserver not-installed install [x] \"(install)\"\n"
              "chosen:   mailguard not-installed leave [ ]\n"
              "chosen:   webserver - - [ ]\n"
              "chosen:     websrv-classic not-installed leave ( )\n"
              "chosen:     websrv-light not-installed leave ( )\n"
              "after posting: /install_progress.html\n"
              "installer: installation\n"
              "base true false\n"
              "panel false false\n"
              "sitebuilder false false\n"
              "sitebuilder-templates false false\n"
              "mailserver true false\n"
              "mailguard false false\n"
              "websrv-classic false false\n"
              "websrv-light false false\n",
              result);
}

// A catalogue text: markup that would add an element of class "injected"
// and run a script, quotes, an apostrophe and a backslash. (The catalogue's
// reader refuses a control character such as a line break in an attribute,
// where all these texts are.)
std::string hostile(const std::string& label) {
    return label + " <i class=\"injected\">i</i> \"q\" 'a' \\ </script><script>alert(1)</script>";
}

// The text as an XML attribute value.
std::string inAttribute(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

// The catalogue's names, codenames, descriptions and installation types
// carry markup: every page shows them as text, and no script of theirs runs.
TEST(BrowserWalk, MarkupInTheCatalogueIsShownAsText) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        ProgramWorld world;
        const std::string build = "talvo/18.0.2/debian-12-x86_64.xml";
        const std::vector<std::vector<std::string>> replacements = {
            {"products.inf3", "name=\"Talvo\"", "name=\"" + inAttribute(hostile("product")) + "\""},
            {"talvo/versions.inf3", "name=\"Talvo\"", "name=\"" + inAttribute(hostile("product")) + "\""},
            {"talvo/versions.inf3", "name=\"Talvo 18.0.2\"", "name=\"" + inAttribute(hostile("release")) + "\""},
            {"talvo/versions.inf3", "codename=\"Heron\"", "codename=\"" + inAttribute(hostile("codename")) + "\""},
            {build, "name=\"Talvo 18.0.2\"", "name=\"" + inAttribute(hostile("release")) + "\""},
            {build, "codename=\"Heron\"", "codename=\"" + inAttribute(hostile("codename")) + "\""},
            {build, "description=\"Talvo core services\"", "description=\"" + inAttribute(hostile("component")) + "\""},
            {build, "name=\"Typical\" description=\"Control panel, web server, site builder and mail.\"",
             "name=\"" + inAttribute(hostile("type")) + "\" description=\"" + inAttribute(hostile("about")) + "\""},
        };
        for (const auto& row : replacements) world.replaceInServed(row[0], row[1], row[2]);
        BrowserWalk browser(world);
        if (!browser.started()) return browser.failure("the web server never listened");
        const WalkResult walk = browser.walk("walk_markup.mjs");
        if (!walk.passed()) return browser.failure(walk.describe());
        return walkLines(walk);
    });
    auto json = [](const std::string& text) {
        std::string out = "\"";
        for (const char c : text) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        return out + "\"";
    };
    EXPECT_EQ("releases: injected 0\n"
              "products: [" + json(hostile("product")) + ",\"OVQ\"]\n"
              "releases: [" + json(hostile("release") + " (stable)") + "]\n"
              "caution: \"\"\n"
              "installation types: injected 0\n"
              "release: [" + json(hostile("release") + " (stable)") + ",\"Preview components\"]\n"
              "types: [" + json(hostile("type")) + ",\"Minimal\",\"Full\",\"Custom\"]\n"
              "description: " + json(hostile("about")) + "\n"
              "components: injected 0\n"
              "product: [" + json(hostile("product")) + "]\n"
              "components: [" + json(hostile("component")) + "]\n",
              result);
}

} // namespace
