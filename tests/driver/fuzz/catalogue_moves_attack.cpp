// An attack on runs of the installer across a catalogue that changes between
// them, with the package database carried from one run to the next, run by
// hand in a sanitizer build (no ctest case; it starts in the test sandbox as
// every test program does, and its one case is the attack):
//
//   B/tests/fuzz/catalogue_moves_attack SEED COUNT WORKDIR
//   B/tests/fuzz/catalogue_moves_attack table WORKDIR [ROW...]
//
// WX_ATTACK_VERBOSE=1 in the environment shows each step as it runs, 2 the
// output of each run too.
//
// A case is a list of steps in one ProgramWorld: commands of the built
// program (install, add, remove, upgrade, update, list in text and XML) and
// moves of the served catalogue between them: a new build of a package, a
// build number that goes back, a new release, a release withdrawn (the
// installed one, with or without a newer one), a release's build for this
// system withdrawn, a raised upgrade floor, a component dropped (from every
// release, or from the next one while its old package cannot stay beside
// the new base), renamed, split or merged, a package renamed (replacing the
// old one or not), a package dropped from its component, a version withdrawn
// from the repository, the product renamed or removed, a component that
// becomes required or conflicting, the patches listed for a release no
// longer served, a patch withdrawn after it was applied, the source switched
// to another mirror with another catalogue, and build descriptions that
// change or vanish during a run (a maintainer script of the panel rewrites
// or removes them).
// "table" runs the hand-written rows (all, or those named); SEED COUNT runs
// cases SEED to SEED+COUNT-1, each drawn from its number alone: an
// installation, then up to three moves, each followed by a few commands.
//
// A run is a finding when it dies by a signal or exits other than 0 or 1,
// leaves a sanitizer report, says "internal error", fails without the
// program's "ERROR: " and a text of its own (or with a message key's
// non-localized form), refuses the product as not installed while dpkg holds
// its key package, answers other than a well-formed XML document in XML
// mode, removes a package the command did not name when no package that
// replaces it came in, downgrades a package, leaves "dpkg --audit" with
// something to say, loses a patch or product version from the
// installed-patches database (but the records of a lower version of a
// product, which the database keeps no longer once a higher one is there),
// warns of a new build when no build description changed during the run (or
// not, when one changed under a successful installing run), or leaves a
// process running or a lock slot held. A successful installing command (not
// in XML mode, which goes on in the background) is run again at once: that
// run is a finding when it changes the packages or does not say that there
// is nothing to do. After every step `list talvo` and `list talvo --xml` are
// judged against dpkg: the installed release shown as installed when the
// catalogue has it with a build for this system (or the refusal that says
// the installed version is no longer served), no release shown as installed
// when talvo-base is not; and the components of the installed release: one
// whose key package dpkg holds shown as installed, one whose key package it
// lacks not.
//
// Known, and counted apart: apt-get's plan removes (purges) the package of a
// component that the new release dropped when it cannot stay beside the new
// packages; the program follows the plan, and names only the components of
// the loaded releases that it removes.
//
// Findings are printed and appended to WORKDIR/findings.txt with the case
// and its steps; the counts go to WORKDIR/summary.txt. The attack fails when
// anything but known findings was found.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "core/md5.h"
#include "core/message_format.h"
#include "driver/fuzz/attack_cases.h"
#include "driver/program_world.h"
#include "installers/apt_world.h"
#include "messages/messages.h"
#include "support/private_host.h"
#include "support/sample_source.h"
#include "support/sandbox.h"
#include "support/test_support.h"
#include "tools/package_builders.h"
#include "tools/sample_generator.h"

namespace {

namespace fs = std::filesystem;
using wxtest::AttackFinding;
using wxtest::contains;
using wxtest::replacedEvery;

const char kSanitizerLogs[] = "/tmp/wx-catalogue-moves-sanitizers";
// While this file exists the next postinst of the panel that has the hook
// rewrites the build descriptions of the served talvo releases (and removes
// the file): the catalogue changes during that run.
const std::string kChangeFlag = "/etc/talvo/change-catalogue";
const std::string kDescriptions = "/etc/talvo/served-descriptions";

// ---------------------------------------------------------------------------
// The served catalogue and its moves.

struct Mirror {
    std::string root;
    std::string url;
};

// A case's world: the ProgramWorld, the mirror the commands use now, and a
// second mirror once the source was switched.
struct Scene {
    wxtest::ProgramWorld& world;
    Mirror mirror;
    std::unique_ptr<wxtest::SampleSourceCopy> otherCopy;
    std::unique_ptr<wxtest::SampleSourceServer> otherServer;
    // Control lines each package name is built with again (a new release).
    std::map<std::string, std::string> extraFields;
    // The panel is built with the postinst that changes the catalogue, or
    // that takes its descriptions away.
    bool hook = false;
    bool vanish = false;
};

std::string description(const Scene& s, const std::string& version) {
    return s.mirror.root + "/talvo/" + version + "/debian-12-x86_64.xml";
}
std::string dist(const Scene& s, const std::string& version) {
    return s.mirror.root + "/talvo/" + version + "/dist-debian-12-x86_64";
}
std::string versionsFile(const Scene& s) { return s.mirror.root + "/talvo/versions.inf3"; }
std::string patchesFile(const Scene& s) { return s.mirror.root + "/talvo/18.0.2/micro-updates/patches.xml"; }

void edit(const std::string& file, const std::function<std::string(std::string)>& change) {
    wxtest::writeFile(file, change(wxtest::readFile(file)));
}

// The text with the first `from` replaced; as it was when there is none (an
// earlier move took it away).
std::string replacedIfThere(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

std::string regexReplaced(const std::string& text, const std::string& pattern, const std::string& with) {
    return std::regex_replace(text, std::regex(pattern), with);
}

// The text without the element that starts with `start` (up to its `end`
// tag, which is kept out too); the text as it was when there is none.
std::string withoutElement(const std::string& text, const std::string& start, const std::string& end) {
    const auto from = text.find(start);
    if (from == std::string::npos) return text;
    const auto to = text.find(end, from);
    if (to == std::string::npos) return text;
    return text.substr(0, from) + text.substr(to + end.size());
}

// The APT tree of the build directory indexed and signed again.
void reindex(const Scene& s, const std::string& directory) {
    fs::remove(directory + "/dists/bookworm/main/binary-amd64/Packages.gz");
    wxtest::writeAptRepository(directory, "Talvo sample", &s.world.key());
}

void removeDebs(const std::string& directory, const std::string& prefix) {
    std::vector<fs::path> gone;
    for (const auto& entry : fs::directory_iterator(directory))
        if (entry.path().filename().string().rfind(prefix, 0) == 0 && entry.path().extension() == ".deb")
            gone.push_back(entry.path());
    for (const fs::path& path : gone) fs::remove(path);
}

// The postinst that rewrites the served descriptions while the flag exists.
std::string changingPostinst(bool vanish) {
    const std::string change = vanish ? "rm -f \"$d\"" : "echo '<!-- moved during the run -->' >> \"$d\"";
    return "#!/bin/sh\nif [ -e " + kChangeFlag + " ]; then rm -f " + kChangeFlag + "; for d in $(cat " +
           kDescriptions + "); do " + change + "; done; fi\nexit 0\n";
}

wxtest::DebRecipe recipeFor(const Scene& s, const std::string& name, const std::string& version,
                            const std::string& architecture) {
    const std::string upstream = version.substr(0, version.find('-'));
    std::string extra = name == "talvo-base" ? "" : "Depends: talvo-base (>= " + upstream + ")\n";
    const auto known = s.extraFields.find(name);
    if (known != s.extraFields.end()) extra += known->second;
    wxtest::DebRecipe recipe = wxtest::debRecipe(name, version, extra);
    recipe.architecture = architecture;
    recipe.files = {{"/opt/sample-payload/" + name + "/VERSION", name + " " + version + "\n"}};
    if (name == "talvo-panel" && s.hook) recipe.scripts["postinst"] = changingPostinst(s.vanish);
    return recipe;
}

// The package element of a package served in the 18.0.2 build, with the
// checksum and size of its file.
std::string packageElement(const Scene& s, const std::string& name, const std::string& release) {
    const std::string file = name + "_18.0.2-" + release + "_all.deb";
    const std::string path = dist(s, "18.0.2") + "/" + file;
    return "<package name=\"" + name + "\" file=\"" + file + "\" version=\"18.0.2\" release=\"" + release +
           "\" arch=\"all\" md5=\"" + md5OfFile(path) + "\" buildtime=\"" + std::to_string(wxtest::kSampleSourceTime) +
           "\" size=\"" + std::to_string(fs::file_size(path)) + "\"/>";
}

// The panel of 18.0.2 served as build `release` alone, its description
// naming that build.
void servePanelBuild(Scene& s, const std::string& release) {
    const std::string directory = dist(s, "18.0.2");
    removeDebs(directory, "talvo-panel_");
    wxtest::buildDeb(directory, recipeFor(s, "talvo-panel", "18.0.2-" + release, "all"));
    reindex(s, directory);
    edit(description(s, "18.0.2"), [&](std::string text) {
        return regexReplaced(text, "file=\"talvo-panel_18\\.0\\.2-[0-9]+_all\\.deb\" version=\"18\\.0\\.2\" release=\"[0-9]+\"",
                             "file=\"talvo-panel_18.0.2-" + release + "_all.deb\" version=\"18.0.2\" release=\"" +
                                 release + "\"");
    });
}

// A package served beside the others in the 18.0.2 build.
void serveExtra(Scene& s, const std::string& name) {
    const std::string directory = dist(s, "18.0.2");
    if (fs::exists(directory + "/" + name + "_18.0.2-1_all.deb")) return;
    wxtest::buildDeb(directory, recipeFor(s, name, "18.0.2-1", "all"));
    reindex(s, directory);
}

// Release 18.0.3: the 18.0.2 description with the version moved on, and
// every package it names built anew, listed first in the product file.
void newRelease(Scene& s) {
    const std::string from = s.mirror.root + "/talvo/18.0.2";
    const std::string to = s.mirror.root + "/talvo/18.0.3";
    if (fs::exists(to)) return;
    fs::create_directories(to + "/dist-debian-12-x86_64");
    fs::copy(from + "/examine", to + "/examine", fs::copy_options::recursive);
    std::string text = wxtest::readFile(from + "/debian-12-x86_64.xml");
    text = replacedEvery(replacedEvery(text, "18.0.2", "18.0.3"), "18_0_2", "18_0_3");
    wxtest::writeFile(to + "/debian-12-x86_64.xml", text);
    const std::regex file("file=\"([a-z-]+)_18\\.0\\.3-([0-9]+)_([a-z0-9]+)\\.deb\"");
    for (std::sregex_iterator it(text.begin(), text.end(), file), end; it != end; ++it)
        wxtest::buildDeb(to + "/dist-debian-12-x86_64",
                         recipeFor(s, (*it)[1], "18.0.3-" + (*it)[2].str(), (*it)[3]));
    reindex(s, to + "/dist-debian-12-x86_64");
    edit(versionsFile(s), [](std::string catalogue) {
        return replacedIfThere(
            catalogue, "  <release id=\"TALVO_18_0_2\"",
            "  <release id=\"TALVO_18_0_3\" name=\"Talvo 18.0.3\" version=\"18.0.3\" upgrade_allowed_from=\"17.8.0\">\n"
            "    <build os_name=\"Linux\" os_vendor=\"Debian\" os_version=\"12\" os_arch=\"x86_64\" "
            "config=\"18.0.3/debian-12-x86_64.xml\"/>\n  </release>\n  <release id=\"TALVO_18_0_2\"");
    });
}

void withdrawRelease(Scene& s, const std::string& id) {
    edit(versionsFile(s), [&](std::string text) { return withoutElement(text, "<release id=\"" + id + "\"", "</release>"); });
}

// Every description of the current mirror's talvo releases.
std::vector<std::string> talvoDescriptions(const Scene& s) {
    std::vector<std::string> found;
    for (const char* version : {"17.8.11", "18.0.2", "18.0.3"})
        if (wxtest::exists(description(s, version))) found.push_back(description(s, version));
    return found;
}

void inDescriptions(Scene& s, const std::function<std::string(std::string)>& change) {
    for (const std::string& file : talvoDescriptions(s)) edit(file, change);
}

void dropPanel(Scene& s) {
    inDescriptions(s, [](std::string text) {
        text = withoutElement(text, "<component name=\"panel\"", "</component>");
        text = replacedEvery(text, "<component>panel</component>", "");
        return replacedEvery(text, "<requires>panel</requires>", "<requires>base</requires>");
    });
}

void withdrawDebs(Scene& s, const std::string& version, const std::string& prefix) {
    removeDebs(dist(s, version), prefix);
    reindex(s, dist(s, version));
}

// The panel dropped from release 18.0.2 alone, its package no longer served there.
void dropPanelFrom18(Scene& s) {
    withdrawDebs(s, "18.0.2", "talvo-panel_");
    edit(description(s, "18.0.2"), [](std::string text) {
        text = withoutElement(text, "<component name=\"panel\"", "</component>");
        text = replacedEvery(text, "<component>panel</component>", "");
        return replacedEvery(text, "<requires>panel</requires>", "<requires>base</requires>");
    });
}

// The panel of 17.8.11 served anew, made for that release's base alone.
void pinPanel17(Scene& s) {
    wxtest::DebRecipe recipe =
        wxtest::debRecipe("talvo-panel", "17.8.11-1", "Depends: talvo-base (= 17.8.11-1)\n");
    recipe.files = {{"/opt/sample-payload/talvo-panel/VERSION", "talvo-panel 17.8.11-1\n"}};
    wxtest::buildDeb(dist(s, "17.8.11"), recipe);
    reindex(s, dist(s, "17.8.11"));
}

void renamePanel(Scene& s) {
    inDescriptions(s, [](std::string text) {
        text = replacedEvery(text, "<component name=\"panel\"", "<component name=\"cpanel\"");
        text = replacedEvery(text, "<component>panel</component>", "<component>cpanel</component>");
        return replacedEvery(text, "<requires>panel</requires>", "<requires>cpanel</requires>");
    });
}

// The panel component of 18.0.2 with a second package.
void panelTwoPackages(Scene& s) {
    serveExtra(s, "talvo-panel-ui");
    edit(description(s, "18.0.2"), [&](std::string text) {
        if (contains(text, "talvo-panel-ui")) return text;
        return replacedIfThere(text, "    <examine scope=\"pre_any\" name=\"Panel prerequisites\"",
                                    "    " + packageElement(s, "talvo-panel-ui", "1") +
                                        "\n    <examine scope=\"pre_any\" name=\"Panel prerequisites\"");
    });
}

// The panel's second package becomes a component of its own.
void splitPanel(Scene& s) {
    serveExtra(s, "talvo-panel-ui");
    edit(description(s, "18.0.2"), [&](std::string text) {
        const std::string element = "    " + packageElement(s, "talvo-panel-ui", "1") + "\n";
        if (contains(text, element)) text = replacedIfThere(text, element, "");
        return replacedIfThere(text, "  <component name=\"websrv-classic\"",
                                    "  <component name=\"panel-ui\" description=\"Control panel interface\">\n"
                                    "    <keypackages>\n      <keypackage name=\"talvo-panel-ui\"/>\n    </keypackages>\n"
                                    "    <requires>panel</requires>\n    " +
                                        packageElement(s, "talvo-panel-ui", "1") +
                                        "\n  </component>\n\n  <component name=\"websrv-classic\"");
    });
}

void dropPanelUi(Scene& s) {
    if (!wxtest::exists(dist(s, "18.0.2") + "/talvo-panel-ui_18.0.2-1_all.deb")) return;
    edit(description(s, "18.0.2"), [&](std::string text) {
        const std::string element = "    " + packageElement(s, "talvo-panel-ui", "1") + "\n";
        return contains(text, element) ? replacedIfThere(text, element, "") : text;
    });
}

// The classic web server's package becomes part of base.
void mergeWebServer(Scene& s) {
    inDescriptions(s, [](std::string text) {
        const std::regex element("\n    <package name=\"talvo-websrv-classic\"[^\n]*/>");
        std::smatch found;
        if (!std::regex_search(text, found, element)) return text;
        const std::string package = found.str();
        text = withoutElement(text, "<component name=\"websrv-classic\"", "</component>");
        text = replacedEvery(text, "<component>websrv-classic</component>", "");
        text = replacedEvery(text, "<component name=\"websrv-classic\" default=\"true\"/>", "");
        text = replacedEvery(text, "<allow from=\"websrv-classic\" to=\"websrv-light\"/>", "");
        text = replacedEvery(text, "<nokeypackage name=\"talvo-websrv-classic\"/>", "");
        const auto base = text.find("<component name=\"base\"");
        const auto baseEnd = text.find("\n  </component>", base);
        return text.insert(baseEnd, package);
    });
}

// talvo-panel of 18.0.2 renamed talvo-cpanel; `replacing`: the new package
// says it replaces the old one.
void renamePackage(Scene& s, bool replacing) {
    if (replacing)
        s.extraFields["talvo-cpanel"] = "Replaces: talvo-panel\nConflicts: talvo-panel\nProvides: talvo-panel\n";
    const std::string directory = dist(s, "18.0.2");
    removeDebs(directory, "talvo-panel_");
    wxtest::buildDeb(directory, recipeFor(s, "talvo-cpanel", "18.0.2-1", "all"));
    reindex(s, directory);
    edit(description(s, "18.0.2"), [](std::string text) {
        text = replacedIfThere(text, "<keypackage name=\"talvo-panel\"/>", "<keypackage name=\"talvo-cpanel\"/>");
        return regexReplaced(text, "<package name=\"talvo-panel\" file=\"talvo-panel_18\\.0\\.2-[0-9]+_all\\.deb\"",
                             "<package name=\"talvo-cpanel\" file=\"talvo-cpanel_18.0.2-1_all.deb\"");
    });
}


void renameProduct(Scene& s) {
    edit(s.mirror.root + "/products.inf3",
         [](std::string text) { return replacedIfThere(text, "<product id=\"talvo\"", "<product id=\"talvon\""); });
    edit(versionsFile(s), [](std::string text) { return replacedIfThere(text, "<product id=\"talvo\"", "<product id=\"talvon\""); });
    inDescriptions(s, [](std::string text) { return replacedEvery(text, "<product id=\"talvo\">", "<product id=\"talvon\">"); });
    edit(patchesFile(s), [](std::string text) { return replacedEvery(text, "<product id=\"talvo\"", "<product id=\"talvon\""); });
}

void removeProduct(Scene& s) {
    edit(s.mirror.root + "/products.inf3",
         [](std::string text) { return withoutElement(text, "<product id=\"talvo\"", "</product>"); });
}

// The text with `what` put before the first `before` inside the element that
// starts with `start`; as it was when either is missing.
std::string insertedIn(std::string text, const std::string& start, const std::string& before, const std::string& what) {
    const auto element = text.find(start);
    if (element == std::string::npos) return text;
    const auto end = text.find("</component>", element);
    const auto at = text.find(before, element);
    if (at == std::string::npos || at > end) return text;
    return text.insert(at, what);
}

void panelRequiresMail(Scene& s) {
    inDescriptions(s, [](std::string text) {
        return insertedIn(text, "<component name=\"panel\"", "<requires>base</requires>",
                          "<requires>mailserver</requires>\n    ");
    });
}

void mailConflictsPanel(Scene& s) {
    inDescriptions(s, [](std::string text) {
        text = insertedIn(text, "<component name=\"mailserver\"", "<conflicts>legacy-mail</conflicts>",
                          "<conflicts>panel</conflicts>\n    ");
        return insertedIn(text, "<component name=\"panel\"", "<requires>base</requires>",
                          "<conflicts>mailserver</conflicts>\n    ");
    });
}

// Another mirror: a copy of the current one without release 18.0.2 and
// with the panel renamed, served by a server of its own.
void switchMirror(Scene& s) {
    s.otherServer.reset();
    s.otherCopy = std::make_unique<wxtest::SampleSourceCopy>(s.world.source().path());
    s.otherServer = std::make_unique<wxtest::SampleSourceServer>(s.otherCopy->path());
    s.mirror = {s.otherCopy->path(), s.otherServer->url()};
    withdrawRelease(s, "TALVO_18_0_2");
    renamePanel(s);
}

void switchBack(Scene& s) { s.mirror = {s.world.source().path(), s.world.url()}; }

// The panel served anew with a postinst that rewrites the descriptions of
// the served talvo releases during the run that installs it.
void changeDuringRun(Scene& s) {
    s.hook = true;
    servePanelBuild(s, "3");
    std::string list;
    for (const std::string& file : talvoDescriptions(s)) list += file + "\n";
    wxtest::writeFile(kDescriptions, list);
    wxtest::writeFile(kChangeFlag, "");
}

// The same, with a postinst that takes the descriptions away.
void vanishDuringRun(Scene& s) {
    s.vanish = true;
    changeDuringRun(s);
}

const std::map<std::string, std::function<void(Scene&)>>& moves() {
    static const std::map<std::string, std::function<void(Scene&)>> table = {
        {"new-build", [](Scene& s) { servePanelBuild(s, "2"); }},
        {"build-back", [](Scene& s) { servePanelBuild(s, "1"); }},
        {"new-release", newRelease},
        {"withdraw-17", [](Scene& s) { withdrawRelease(s, "TALVO_17_8_11"); }},
        {"withdraw-18", [](Scene& s) { withdrawRelease(s, "TALVO_18_0_2"); }},
        {"withdraw-1803", [](Scene& s) { withdrawRelease(s, "TALVO_18_0_3"); }},
        {"drop-panel", dropPanel},
        {"rename-panel", renamePanel},
        {"drop-panel-18", dropPanelFrom18},
        {"pin-panel-17", pinPanel17},
        {"panel-two-packages", panelTwoPackages},
        {"split-panel", splitPanel},
        {"drop-panel-ui", dropPanelUi},
        {"merge-websrv", mergeWebServer},
        {"rename-package", [](Scene& s) { renamePackage(s, true); }},
        {"rename-package-plain", [](Scene& s) { renamePackage(s, false); }},
        {"withdraw-base", [](Scene& s) { withdrawDebs(s, "18.0.2", "talvo-base_"); }},
        {"withdraw-17-debs", [](Scene& s) { withdrawDebs(s, "17.8.11", "talvo-"); }},
        {"rename-product", renameProduct},
        {"remove-product", removeProduct},
        {"panel-requires-mail", panelRequiresMail},
        {"mail-conflicts-panel", mailConflictsPanel},
        {"drop-debian-build-18",
         [](Scene& s) {
             edit(versionsFile(s), [](std::string text) {
                 return withoutElement(text, "<build os_name=\"Linux\" os_vendor=\"Debian\" os_version=\"12\" "
                                             "os_arch=\"x86_64\" config=\"18.0.2/debian-12-x86_64.xml\"", "/>");
             });
         }},
        {"raise-upgrade-floor",
         [](Scene& s) {
             edit(versionsFile(s), [](std::string text) {
                 return replacedIfThere(text, "version=\"18.0.2\" upgrade_allowed_from=\"17.8.0\"",
                                        "version=\"18.0.2\" upgrade_allowed_from=\"17.9.0\"");
             });
         }},
        {"stale-patches",
         [](Scene& s) {
             edit(patchesFile(s), [](std::string text) {
                 return replacedIfThere(text, "<product id=\"talvo\" version=\"18.0.2\">",
                                             "<product id=\"talvo\" version=\"18.0.1\">");
             });
         }},
        {"withdraw-patch",
         [](Scene& s) {
             edit(patchesFile(s), [](std::string text) { return withoutElement(text, "<patch version=\"3\"", "</patch>"); });
         }},
        {"switch-mirror", switchMirror},
        {"switch-back", switchBack},
        {"change-during-run", changeDuringRun},
        {"vanish-during-run", vanishDuringRun},
    };
    return table;
}

// ---------------------------------------------------------------------------
// The commands.

struct Command {
    std::vector<std::string> words;
    // The packages a success may take away (the components it removes and
    // what depends on them).
    std::set<std::string> mayRemove;
    bool installing;
};

const std::map<std::string, Command>& commands() {
    static const std::set<std::string> panelAndDependents = {"talvo-panel", "talvo-panel-ui", "talvo-cpanel",
                                                             "talvo-sitebuilder", "talvo-sitebuilder-templates"};
    static const std::map<std::string, Command> table = {
        {"install", {{"install", "talvo", "--components", "base,panel"}, {}, true}},
        {"install-old", {{"install", "TALVO_17_8_11", "--components", "base,panel"}, {}, true}},
        {"install-mail", {{"install", "talvo", "--components", "base,panel,mailserver"}, {}, true}},
        {"add-panel", {{"add", "talvo", "--components", "panel"}, {}, true}},
        {"add-mail", {{"add", "talvo", "--components", "mailserver"}, {}, true}},
        {"add-ui", {{"add", "talvo", "--components", "panel-ui"}, {}, true}},
        {"add-cpanel", {{"add", "talvo", "--components", "cpanel"}, {}, true}},
        {"add-websrv", {{"add", "talvo", "--components", "websrv-classic"}, {}, true}},
        {"remove-panel", {{"remove", "talvo", "--components", "panel"}, panelAndDependents, true}},
        {"remove-mail", {{"remove", "talvo", "--components", "mailserver"}, {"talvo-mailserver"}, true}},
        {"upgrade-18", {{"upgrade", "TALVO_18_0_2"}, {}, true}},
        {"upgrade-latest", {{"upgrade", "TALVO_18_0_3"}, {}, true}},
        {"update", {{"update", "talvo"}, {}, true}},
        {"update-xml", {{"update", "talvo", "--xml"}, {}, true}},
        {"list", {{"list", "talvo"}, {}, false}},
        {"list-xml", {{"list", "talvo", "--xml"}, {}, false}},
        {"list-products", {{"list"}, {}, false}},
    };
    return table;
}

// ---------------------------------------------------------------------------
// The cases.

struct Case {
    std::vector<std::string> steps;
};

std::string describe(const Case& c) {
    std::string text;
    for (const std::string& step : c.steps) text += (text.empty() ? "" : " ") + step;
    return text;
}

const std::map<std::string, Case>& rows() {
    static const std::map<std::string, Case> table = {
        {"new-build", {{"install", "new-build", "list", "update", "add-panel", "upgrade-18"}}},
        {"build-back", {{"new-build", "install", "build-back", "list", "update", "add-mail", "add-panel"}}},
        {"new-release", {{"install", "new-release", "list", "list-xml", "upgrade-latest", "update"}}},
        {"withdraw-installed", {{"install-old", "withdraw-17", "list", "list-xml", "add-websrv", "upgrade-18",
                                 "remove-panel"}}},
        {"withdraw-newest", {{"install", "new-release", "upgrade-latest", "withdraw-18", "new-build", "list",
                              "add-mail", "update"}}},
        {"withdraw-installed-newest", {{"install", "new-release", "upgrade-latest", "withdraw-1803", "list",
                                        "add-mail", "update", "upgrade-18", "remove-panel"}}},
        {"withdraw-installed-for-newer", {{"install", "new-release", "withdraw-18", "list", "update", "upgrade-latest",
                                           "update", "list"}}},
        {"raise-upgrade-floor", {{"install-old", "raise-upgrade-floor", "list", "upgrade-18", "update", "add-mail"}}},
        {"installed-build-withdrawn", {{"install", "drop-debian-build-18", "list", "list-xml", "add-mail", "install",
                                        "update", "remove-panel"}}},
        {"installed-build-withdrawn-newer", {{"install", "new-release", "drop-debian-build-18", "list", "add-mail",
                                              "install", "update", "upgrade-latest"}}},
        {"drop-component", {{"install", "drop-panel", "list", "add-mail", "remove-panel", "update", "upgrade-18"}}},
        {"drop-component-on-upgrade", {{"pin-panel-17", "install-old", "drop-panel-18", "list", "upgrade-18",
                                        "add-mail", "update"}}},
        {"pinned-component-on-upgrade", {{"pin-panel-17", "install-old", "list", "upgrade-18", "update"}}},
        {"rename-component", {{"install", "rename-panel", "list", "add-cpanel", "remove-panel", "add-mail"}}},
        {"split-component", {{"panel-two-packages", "install", "split-panel", "list", "add-mail", "add-ui",
                              "remove-panel"}}},
        {"merge-components", {{"install-mail", "add-websrv", "merge-websrv", "list", "add-panel", "update",
                               "remove-mail"}}},
        {"rename-package", {{"install", "rename-package", "list", "add-mail", "update", "add-panel"}}},
        {"rename-package-plain", {{"install", "rename-package-plain", "list", "add-mail", "update", "add-panel",
                                   "remove-panel"}}},
        {"drop-package", {{"panel-two-packages", "install", "drop-panel-ui", "list", "add-mail", "update",
                           "remove-mail"}}},
        {"withdraw-version", {{"install-old", "withdraw-17-debs", "list", "add-websrv", "upgrade-18", "list"}}},
        {"withdraw-base", {{"install", "withdraw-base", "list", "add-mail", "update", "remove-panel"}}},
        {"rename-product", {{"install", "rename-product", "list-products", "list", "add-mail", "update"}}},
        {"remove-product", {{"install", "remove-product", "list-products", "list", "list-xml", "add-mail",
                             "update-xml"}}},
        {"required-component", {{"install", "panel-requires-mail", "list", "add-panel", "update", "remove-mail"}}},
        {"conflicting-component", {{"install-mail", "mail-conflicts-panel", "list", "add-panel", "update",
                                    "remove-mail", "add-mail"}}},
        {"stale-patches", {{"install", "stale-patches", "list", "update", "update-xml"}}},
        {"withdraw-patch", {{"install", "withdraw-patch", "list", "update", "add-mail"}}},
        {"switch-mirror", {{"install", "switch-mirror", "list", "add-mail", "update", "switch-back", "list",
                            "update"}}},
        {"change-during-run", {{"install-old", "change-during-run", "upgrade-18", "list", "update"}}},
        {"vanish-during-run", {{"install-old", "vanish-during-run", "upgrade-18", "list", "update"}}},
        {"change-during-add", {{"install", "change-during-run", "add-panel", "list", "add-mail"}}},
    };
    return table;
}

Case drawCase(unsigned long n) {
    std::mt19937 draw(static_cast<std::mt19937::result_type>(n));
    const auto pick = [&](const auto& table) {
        auto it = table.begin();
        std::advance(it, draw() % table.size());
        return it->first;
    };
    Case c;
    if (draw() % 4 == 0) c.steps.push_back(pick(moves()));
    const char* const starts[] = {"install", "install-old", "install-mail"};
    c.steps.push_back(starts[draw() % 3]);
    const unsigned rounds = 1 + draw() % 3;
    for (unsigned r = 0; r < rounds; ++r) {
        c.steps.push_back(pick(moves()));
        const unsigned runs = 1 + draw() % 3;
        for (unsigned i = 0; i < runs; ++i) c.steps.push_back(pick(commands()));
    }
    c.steps.push_back("list");
    return c;
}

// ---------------------------------------------------------------------------
// What the runs are judged by.

// "name" -> "status version" of every package dpkg knows.
std::map<std::string, std::string> dpkgPackages() {
    const wxtest::RunResult query =
        wxtest::runChecked({"dpkg-query", "-W", "-f", "${Package} ${db:Status-Abbrev} ${Version}\\n"});
    std::map<std::string, std::string> packages;
    std::istringstream in(query.out);
    for (std::string name, state, version; in >> name >> state >> version;) packages[name] = state + " " + version;
    return packages;
}

std::string installedVersion(const std::map<std::string, std::string>& packages, const std::string& name) {
    const auto found = packages.find(name);
    if (found == packages.end() || found->second.rfind("ii ", 0) != 0) return "";
    return found->second.substr(3);
}

std::string upstreamOf(const std::string& debianVersion) {
    std::string v = debianVersion;
    const auto colon = v.find(':');
    if (colon != std::string::npos) v = v.substr(colon + 1);
    return v.substr(0, v.rfind('-'));
}

// A removal the program leaves to apt-get's plan as it is: the package of a
// component that the served releases no longer have, which cannot stay
// beside the new packages. The command line reports the components of the
// loaded releases that a plan removes, and no others.
const char kKnownRemoval[] = "known: apt-get's plan removes a package that no served component names";

// Whether the served description of the release (a version) names the package.
bool namedByServedComponent(const Scene& s, const std::string& package, const std::string& release) {
    const std::string file = description(s, release);
    return wxtest::exists(file) && contains(wxtest::readFile(file), "name=\"" + package + "\"");
}

// Whether one of the packages dpkg installed says it replaces the package.
bool replacedBy(const std::string& package, const std::vector<std::string>& added) {
    for (const std::string& name : added) {
        const wxtest::RunResult fields =
            wxtest::run({"dpkg-query", "-W", "-f", "${Replaces}, ${Provides}, ${Conflicts},", name});
        if (contains(fields.out, " " + package + ",") || fields.out.rfind(package + ",", 0) == 0) return true;
    }
    return false;
}

bool versionLess(const std::string& a, const std::string& b) {
    return wxtest::run({"dpkg", "--compare-versions", a, "lt", b}).status == 0;
}

// "product version patch" of every patch the installed-patches database
// holds, and "product version" of every product version it holds.
std::set<std::string> recordedPatches() {
    std::set<std::string> patches;
    const std::string text = wxtest::installedPatches();
    if (text.empty()) return patches;
    TiXmlDocument document;
    document.Parse(text.c_str());
    const TiXmlElement* root = document.RootElement();
    if (root == nullptr) return {"<unreadable>"};
    for (const TiXmlElement* product = root->FirstChildElement("product"); product != nullptr;
         product = product->NextSiblingElement("product")) {
        // The product version's record itself, "product version".
        patches.insert(std::string(product->Attribute("id") ? product->Attribute("id") : "") + " " +
                       (product->Attribute("version") ? product->Attribute("version") : ""));
        for (const TiXmlElement* patch = product->FirstChildElement("patch"); patch != nullptr;
             patch = patch->NextSiblingElement("patch"))
            patches.insert(std::string(product->Attribute("id") ? product->Attribute("id") : "") + " " +
                           (product->Attribute("version") ? product->Attribute("version") : "") + " " +
                           (patch->Attribute("version") ? patch->Attribute("version") : ""));
    }
    return patches;
}

// Whether the database holds a higher version of the patch's product (the
// records of lower versions are not kept).
bool supersededProduct(const std::string& patch, const std::set<std::string>& recorded) {
    std::istringstream in(patch);
    std::string product, version;
    in >> product >> version;
    for (const std::string& other : recorded) {
        std::istringstream each(other);
        std::string otherProduct, otherVersion;
        each >> otherProduct >> otherVersion;
        if (otherProduct == product && versionLess(version, otherVersion)) return true;
    }
    return false;
}

std::string filesDigest(const std::vector<std::string>& files) {
    std::string text;
    for (const std::string& file : files) text += file + "\n" + (wxtest::exists(file) ? wxtest::readFile(file) : "");
    return text;
}

// Whether the text is a well-formed XML answer; its status in `status`.
bool xmlAnswer(const std::string& output, std::string& status) {
    TiXmlDocument document;
    document.Parse(output.c_str());
    if (document.Error() || document.RootElement() == nullptr) return false;
    const char* value = document.RootElement()->Attribute("status");
    status = value != nullptr ? value : "";
    return true;
}

// The release ids and versions of the mirror's talvo product file, of the
// releases with a build for this system.
std::map<std::string, std::string> releaseVersions(const std::string& versionsInf3) {
    std::map<std::string, std::string> found;
    TiXmlDocument document;
    if (!document.LoadFile(versionsInf3.c_str()) || document.RootElement() == nullptr) return found;
    for (const TiXmlElement* r = document.RootElement()->FirstChildElement("release"); r != nullptr;
         r = r->NextSiblingElement("release")) {
        bool here = false;
        for (const TiXmlElement* b = r->FirstChildElement("build"); b != nullptr; b = b->NextSiblingElement("build"))
            here = here || (b->Attribute("os_vendor") != nullptr && std::string(b->Attribute("os_vendor")) == "Debian");
        if (here && r->Attribute("id") && r->Attribute("version")) found[r->Attribute("id")] = r->Attribute("version");
    }
    return found;
}

struct KeyPackages {
    std::vector<std::string> positive, negative;
};

// The components of a description with their first key-package section.
std::map<std::string, KeyPackages> componentKeys(const std::string& file) {
    std::map<std::string, KeyPackages> found;
    TiXmlDocument document;
    if (!document.LoadFile(file.c_str()) || document.RootElement() == nullptr) return found;
    for (const TiXmlElement* c = document.RootElement()->FirstChildElement("component"); c != nullptr;
         c = c->NextSiblingElement("component")) {
        const TiXmlElement* keys = c->FirstChildElement("keypackages");
        if (c->Attribute("name") == nullptr || keys == nullptr) continue;
        KeyPackages& entry = found[c->Attribute("name")];
        for (const TiXmlElement* k = keys->FirstChildElement(); k != nullptr; k = k->NextSiblingElement()) {
            if (k->Attribute("name") == nullptr) continue;
            if (k->ValueStr() == "keypackage") entry.positive.push_back(k->Attribute("name"));
            if (k->ValueStr() == "nokeypackage") entry.negative.push_back(k->Attribute("name"));
        }
    }
    return found;
}


class Attack {
public:
    explicit Attack(const std::string& workdir) : record(workdir) { wxtest::sendSanitizerReportsTo(kSanitizerLogs); }

    void run(const std::string& name, const Case& c) {
        const std::string told = name + ": " + describe(c);
        if (verbose() > 0) std::cerr << told << std::endl;
        const std::string text = wxtest::inPrivateHost({}, [&] {
            std::vector<AttackFinding> found;
            std::string steps;
            try {
                play(c, found, steps);
            } catch (const std::exception& e) {
                found.push_back({"the case could not be played", e.what()});
            }
            std::string all;
            for (const AttackFinding& f : found) all += "FINDING " + f.kind + "\n" + f.detail + "\n";
            return all.empty() ? all : all + "--- steps\n" + steps;
        });
        ++cases;
        if (text.empty()) return;
        if (onlyKnown(text)) {
            ++known;
            if (verbose() > 0) std::cerr << "  known" << std::endl;
            return;
        }
        ++found;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("FINDING ", 0) == 0) record.count(line.substr(8));
        record.write("=== " + told + "\n" + text + "\n");
    }

    std::string summary() const {
        return std::to_string(cases) + " cases, " + std::to_string(found) + " with findings, " + std::to_string(known) +
               " with known findings alone\n" + record.kindLines();
    }

    unsigned long found = 0;
    wxtest::AttackFindings record;

private:
    static int verbose() {
        const char* text = std::getenv("WX_ATTACK_VERBOSE");
        return text == nullptr ? 0 : std::atoi(text);
    }

    void play(const Case& c, std::vector<AttackFinding>& found, std::string& steps) {
        wxtest::ProgramWorld world;
        Scene scene{world, {world.source().path(), world.url()}, nullptr, nullptr, {}, false, false};
        for (const std::string& step : c.steps) {
            const auto move = moves().find(step);
            if (move != moves().end()) {
                move->second(scene);
                steps += "move " + step + "\n";
                if (verbose() > 0) std::cerr << "  move " << step << std::endl;
                continue;
            }
            const Command& command = commands().at(step);
            const std::string said = runJudged(scene, step, command, found);
            steps += "run " + step + "\n" + said;
            if (step.rfind("list", 0) != 0) steps += checkListing(scene, found);
        }
        ::unlink(kChangeFlag.c_str());
        // The world goes with its mirrors; the other server first.
        scene.otherServer.reset();
    }

    // Runs the command and judges it; its output, indented.
    std::string runJudged(Scene& scene, const std::string& name, const Command& command,
                          std::vector<AttackFinding>& found, bool again = false) {
        std::vector<std::string> words = command.words;
        words.insert(words.end(), {"--source", scene.mirror.url});
        const auto packagesBefore = dpkgPackages();
        const auto patchesBefore = recordedPatches();
        const std::vector<std::string> descriptions = talvoDescriptions(scene);
        std::vector<std::string> descriptionsBefore;
        for (const std::string& file : descriptions) descriptionsBefore.push_back(filesDigest({file}));
        const std::set<std::string> processes = wxtest::caseProcessIds();
        const wxtest::RunResult run = scene.world.run(words);
        const std::string output = run.out + run.err;
        // A build description the run read changed while it ran (a change
        // to another release's is none of its business).
        bool changedDuring = false;
        for (std::size_t i = 0; i < descriptions.size(); ++i)
            changedDuring = changedDuring ||
                            (filesDigest({descriptions[i]}) != descriptionsBefore[i] &&
                             contains(output, "Downloading file " + descriptions[i].substr(scene.mirror.root.size() + 1)));
        const auto packagesAfter = dpkgPackages();
        const std::string label = (again ? "the same again after " : "") + name + ": ";
        const std::string shown = "  status " + std::to_string(run.status) + "\n  " +
                                  replacedEvery(output, "\n", "\n  ") + "\n";
        if (verbose() > 0) std::cerr << "  run " << (again ? "again " : "") << name << ": " << run.status << std::endl;
        if (verbose() > 1) std::cerr << shown;
        const auto add = [&](const std::string& kind, const std::string& detail) {
            found.push_back({kind, label + detail + "\n" + shown});
        };

        if (run.status != 0 && run.status != 1) add("exit status", std::to_string(run.status));
        if (contains(output, "nternal error")) add("internal error", "");
        const std::string reports = wxtest::takeSanitizerReports(kSanitizerLogs);
        if (!reports.empty() || contains(output, "runtime error:")) add("sanitizer report", reports);
        const bool xml = std::find(words.begin(), words.end(), "--xml") != words.end();
        std::string xmlStatus;
        bool failed = run.status != 0;
        if (xml) {
            if (!xmlAnswer(run.out, xmlStatus)) add("no XML answer", "");
            failed = xmlStatus != "ok";
        } else if (run.status == 1) {
            const auto at = output.find("ERROR: ");
            if (at == std::string::npos || output.find_first_not_of(" \n", at + 7) == std::string::npos)
                add("a failure without ERROR and its cause", "");
        }
        if (contains(output, "_(non_localized)")) add("a message key without text", "");
        // The product's key package is talvo-base, whatever the product is called.
        for (const char* product : {"talvo", "talvon"})
            if (!installedVersion(packagesBefore, "talvo-base").empty() &&
                contains(output, (messageFormat("err_prod_nocurrent") % product).str()))
                add("an installed product refused as not installed", product);

        // Nothing taken away or set back that the command did not name.
        std::vector<std::string> added;
        for (const auto& [package, state] : packagesAfter)
            if (packagesBefore.count(package) == 0 || installedVersion(packagesBefore, package).empty())
                if (!installedVersion(packagesAfter, package).empty()) added.push_back(package);
        for (const auto& [package, state] : packagesBefore) {
            const std::string before = installedVersion(packagesBefore, package);
            if (before.empty() || package.rfind("talvo-", 0) != 0) continue;
            const std::string after = installedVersion(packagesAfter, package);
            if (after.empty()) {
                if (command.mayRemove.count(package) == 0 && !replacedBy(package, added))
                    add(namedByServedComponent(scene, package, upstreamOf(installedVersion(packagesAfter, "talvo-base"))) ? "a package removed that the command did not name"
                                                               : kKnownRemoval,
                        package + " " + before);
            } else if (versionLess(after, before)) {
                add("a package downgraded", package + " " + before + " -> " + after);
            }
        }
        const wxtest::RunResult audit = wxtest::run({"dpkg", "--audit"});
        if (!audit.out.empty() || audit.status != 0) add("dpkg --audit not clean", audit.out + audit.err);
        const auto patchesAfter = recordedPatches();
        for (const std::string& patch : patchesBefore)
            if (patchesAfter.count(patch) == 0 && !supersededProduct(patch, patchesAfter))
                add("the installed-patches database lost a patch", patch);
        const bool warned = contains(output, Messages::get("new_build_avail"));
        if (warned && !changedDuring) add("a new build announced when no description changed", "");
        if (!warned && changedDuring && !failed && command.installing)
            add("no new build announced when a description changed during the run", "");
        const std::string left = wxtest::whatRunsLeft(processes, 30);
        if (!left.empty()) add("left behind", left);

        // The same command again changes nothing and says so.
        // (An installing command in XML mode goes on in the background.)
        if (!again && command.installing && !failed && !xml) {
            std::vector<AttackFinding> second;
            const auto packages = dpkgPackages();
            const std::string said = runJudged(scene, name, command, second, true);
            for (AttackFinding& f : second) found.push_back(f);
            if (dpkgPackages() != packages)
                found.push_back({"the same command again changed the packages", label + "\n" + said});
            if (!contains(said, "nothing") && !contains(said, "already") &&
                !contains(said, Messages::get("components_allready_installed").substr(0, 30)))
                found.push_back({"the same command again does not say there is nothing to do", label + "\n" + said});
            return shown + "  again:\n" + said;
        }
        return shown;
    }

    // `list talvo --xml` against dpkg: the actions of the releases say
    // whether and which release is installed.
    void checkXmlListing(Scene& scene, const std::string& base, const std::map<std::string, std::string>& releases,
                         std::vector<AttackFinding>& found) {
        const wxtest::RunResult list = scene.world.run({"list", "talvo", "--xml", "--source", scene.mirror.url});
        const auto add = [&](const std::string& kind, const std::string& detail) {
            found.push_back({kind, "list talvo --xml: " + detail + "\n  " + list.out + list.err + "\n"});
        };
        TiXmlDocument document;
        document.Parse(list.out.c_str());
        const TiXmlElement* root = document.RootElement();
        if (document.Error() || root == nullptr) return add("no XML answer", "");
        const TiXmlElement* listed = root->FirstChildElement("releases");
        if (listed == nullptr) return;
        for (const TiXmlElement* r = listed->FirstChildElement("release"); r != nullptr;
             r = r->NextSiblingElement("release")) {
            const std::string id = r->Attribute("id") ? r->Attribute("id") : "";
            const std::string action = r->Attribute("action") ? r->Attribute("action") : "";
            const auto version = releases.find(id);
            if (version == releases.end()) continue;
            const bool current = !base.empty() && version->second == upstreamOf(base);
            if (base.empty() && action != "install")
                add("a release of a product dpkg does not hold listed as installed", id + " " + action);
            if (!base.empty() && action == "install")
                add("a release of an installed product listed as for a new installation", id + " " + action);
            if (current && action != "up2date" && action != "update")
                add("the installed release not listed as installed", id + " " + action);
        }
    }

    // `list talvo` and the components of the installed release, against dpkg.
    std::string checkListing(Scene& scene, std::vector<AttackFinding>& found) {
        const auto packages = dpkgPackages();
        const std::string base = installedVersion(packages, "talvo-base");
        const wxtest::RunResult list = scene.world.run({"list", "talvo", "--source", scene.mirror.url});
        const std::string output = list.out + list.err;
        std::string shown = "  list talvo: status " + std::to_string(list.status) + "\n  " +
                            replacedEvery(output, "\n", "\n  ") + "\n";
        const auto add = [&](const std::string& kind, const std::string& detail) {
            found.push_back({kind, "list talvo: " + detail + "\n" + shown});
        };
        if (list.status != 0 && list.status != 1) add("exit status", std::to_string(list.status));
        if (contains(output, "nternal error")) add("internal error", "");
        const std::map<std::string, std::string> releases = releaseVersions(scene.mirror.root + "/talvo/versions.inf3");
        const bool catalogued = contains(wxtest::readFile(scene.mirror.root + "/products.inf3"), "<product id=\"talvo\"") &&
                                contains(wxtest::readFile(scene.mirror.root + "/talvo/versions.inf3"), "<product id=\"talvo\"");
        std::string current;
        std::istringstream lines(list.out);
        for (std::string line; std::getline(lines, line);)
            if (contains(line, "(currently installed)")) {
                std::istringstream words(line);
                std::string product, id;
                words >> product >> id;
                current = id;
            }
        if (base.empty() && !current.empty()) add("a product shown as installed that dpkg does not hold", current);
        // The installed version's release without a build for this system:
        // the listing says the installed version is no longer served.
        if (list.status == 1 && contains(output, (messageFormat("err_rel_nocurrent") % "talvo").str())) {
            wxtest::stopStatusServerAndWait();
            return shown;
        }
        std::string expected;
        for (const auto& [id, version] : releases)
            if (!base.empty() && version == upstreamOf(base)) expected = id;
        // (A catalogue whose description of that release is gone cannot show it.)
        if (catalogued && !expected.empty() && current != expected &&
            wxtest::exists(description(scene, releases.at(expected))))
            add("the installed release not shown as installed", "dpkg holds talvo-base " + base + ", the catalogue has " +
                                                                    expected);
        checkXmlListing(scene, base, releases, found);
        if (current.empty() || releases.count(current) == 0) {
            wxtest::stopStatusServerAndWait();
            return shown;
        }
        // The components of the installed release.
        const wxtest::RunResult components = scene.world.run({"list", current, "--source", scene.mirror.url});
        shown += "  list " + current + ": status " + std::to_string(components.status) + "\n  " +
                 replacedEvery(components.out + components.err, "\n", "\n  ") + "\n";
        if (components.status != 0 && components.status != 1) add("exit status", std::to_string(components.status));
        if (contains(components.out + components.err, "nternal error")) add("internal error", "");
        const auto keys = componentKeys(scene.mirror.root + "/talvo/" + releases.at(current) + "/debian-12-x86_64.xml");
        std::istringstream rows(components.out);
        const std::regex row("^  ([A-Za-z0-9_.-]+) *\\[([a-z0-9]+)\\] - .*$");
        for (std::string line; std::getline(rows, line);) {
            std::smatch m;
            if (!std::regex_match(line, m, row)) continue;
            const auto key = keys.find(m[1]);
            if (key == keys.end() || key->second.positive.empty()) continue;
            bool installed = true;
            for (const std::string& p : key->second.positive) installed = installed && !installedVersion(packages, p).empty();
            for (const std::string& p : key->second.negative) installed = installed && installedVersion(packages, p).empty();
            const std::string mode = m[2];
            const bool shownInstalled = mode == "upgrade" || mode == "up2date";
            if (installed != shownInstalled)
                add(installed ? "an installed component shown as absent" : "an absent component shown as installed",
                    m[1].str() + " [" + mode + "]");
        }
        wxtest::stopStatusServerAndWait();
        return shown;
    }

    // Whether every finding of the text is a known one.
    static bool onlyKnown(const std::string& text) {
        std::istringstream lines(text);
        bool any = false;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("FINDING ", 0) != 0) continue;
            if (line.rfind("FINDING known:", 0) != 0) return false;
            any = true;
        }
        return any;
    }

    unsigned long cases = 0;
    unsigned long known = 0;
};

TEST(CatalogueMovesAttack, Attack) { wxtest::runTableOrSeedsAttack<Attack>("catalogue_moves_attack", rows(), drawCase); }

} // namespace
