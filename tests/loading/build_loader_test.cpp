/*
 * Tests how the build loader turns release and add-on descriptions into a component tree,
 * installation types, disk space figures, guards and settings. A test takes the sample source or
 * an edited copy of it, selects releases by id, loads them, and then compares a text summary of
 * the run, or the text of the error, with an expected string. Most loads go through LoadRun. Two
 * tests build a BuildLoader by hand, visit the catalogue with it and, where the result has to
 * reach the tree, call commit afterwards. The simulated system is chosen before loading, because
 * it decides which build of a release is read.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>

#include "core/run_records.h"
#include "reports/reports_records.h"
#include "catalogue/build_manager.h"
#include "load_run.h"
#include "components/component_manager.h"
#include "settings/param_manager.h"
#include "settings/param.h"
#include "config/options.h"
#include "packages/interned.h"
#include "reports/feedback.h"
#include "resolver/pkg_manager.h"
#include "sources/port_options_registry.h"
#include "core/opsys.h"
#include "loading/build_loader.h"
#include "packages/repository.h"
#include "sources/source_config.h"
#include "sources/source_manager.h"
#include "transfer/file_fetcher.h"
#include "support/error_text.h"
#include "support/installer_runs.h"
#include "support/log_capture.h"
#include "support/private_host.h"
#include "support/sample_source.h"
#include "updates/micro_update_manager.h"

namespace {

using loadtest::LoadRun;
using loadtest::replaceIn;

// A plain component returns at once as its full name; the two kinds of group fall through to the
// end. One ")" closes both kinds, so a sub-group reads "[extras: talvo/websrv-light)", and the
// expected strings below depend on that form. Sub-group children are written recursively, while
// radio group members are components and need no recursion.
std::string node(const std::shared_ptr<WxCompNode>& n) {
    if (auto* c = dynamic_cast<const WxComponent*>(n.get())) return c->getFullName();
    std::string out;
    if (auto* r = dynamic_cast<const WxRadioGroup*>(n.get())) {
        out = "(" + r->name + ":";
        for (const WxComponent* m : r->members) out += " " + m->getFullName();
    } else if (auto* s = dynamic_cast<const WxSubGroup*>(n.get())) {
        out = "[" + s->name + ":";
        for (const auto& child : s->children) out += " " + node(child);
    }
    return out + ")";
}

// The tree, the types, the disk space and the guards, one line each.
std::string describe(const LoadRun& run) {
    // The types lines come from a loop over products and vanish when there are none, but "top:",
    // "disk:" and "guards" are written regardless. An empty run therefore gives
    // "top:\ndisk:\nguards 0".
    std::ostringstream out;
    out << "top:";
    for (const auto& n : run.components.topNodes) out << " " << node(n);
    for (const auto& product : run.components.installationTypes) {
        out << "\ntypes " << product.productId << ":";
        for (const auto& type : product.types) out << " " << type.name << "/" << type.kind;
    }
    out << "\ndisk:";
    for (const auto& entry : run.components.diskSpace) out << " " << entry.first << "=" << entry.second;
    out << "\nguards " << run.guards.size();
    return out.str();
}

// Shared by the directory test and the HTTP test, so that both ways of fetching are held to the
// same result. The mailguard add-on shows up here as talvo/mailguard, under the product of the
// release it is attached to.
const char* const kNewerTalvo =
    "top: talvo/base talvo/panel talvo/sitebuilder talvo/sitebuilder-templates talvo/mailserver talvo/legacy-mail "
    "talvo/mailguard (webserver: talvo/websrv-classic talvo/websrv-light)\n"
    "types talvo: Typical/0 Minimal/0 Full/1 Custom/2\n"
    "disk: /opt/talvo=307200 /var/lib/talvo=102400\n"
    "guards 2";

// Base for tests that pretend to run on another distribution. TearDown also runs after a test that
// an ASSERT ended early, so the choice made by runOn does not carry over to the next test.
class BuildLoaderTest : public testing::Test {
protected:
    void TearDown() override { loadtest::runOnThisSystem(); }
    void runOn(const char* vendor, const char* version) { loadtest::runOn(vendor, version); }
};

TEST_F(BuildLoaderTest, NewerReleaseWithItsAddonFromTheDirectory) {
    runOn("Debian", "12");
    wxtest::LogCapture log;
    {
        // The inner block destroys the run before the log is checked, so lines logged during its
        // destruction are counted as well.
        LoadRun run(wxtest::sampleSourceDirectory() + "/");
        run.select({"TALVO_18_0_2"});
        run.load();
        EXPECT_EQ(kNewerTalvo, describe(run));
        // Removable packages get their removers.
        EXPECT_NE(nullptr, run.repository.addRemoverFor("talvo-legacy-tools"));
    }
    EXPECT_TRUE(log.contains("Attach addon mailguard to release Talvo 18.0.2"));
    EXPECT_EQ(0, log.count("Warning: BuildLoader finish with unsuccess."));
    EXPECT_EQ(1, log.count("BuildLoader: 1 releases processed"));
}

TEST_F(BuildLoaderTest, SameTreeOverHttp) {
    runOn("Debian", "12");
    // The lambda makes no checks itself. It returns one string that holds the tree and any
    // complaint about missing requests, and the comparison happens outside the private host.
    const std::string result = wxtest::inPrivateHost({}, [] {
        wxtest::SampleSourceServer server;
        LoadRun run(server.url());
        run.select({"TALVO_18_0_2"});
        run.load();
        std::string out = describe(run);
        const char* const files[] = {"/products.inf3", "/talvo/versions.inf3", "/talvo/18.0.2/debian-12-x86_64.xml",
                                     "/mailguard/1.3.0/debian-12-x86_64.xml"};
        // nginx logs a request after answering it: wait for the last lines.
        std::string access;
        // Each poll reads the log afresh into the captured variable, so after a timeout it still
        // holds the last state seen. The loop below then appends "not fetched:" and the path for a
        // file without a request, which makes the final comparison fail with the file named.
        wxtest::waitUntil(
            [&] {
                access = server.nginx().accessLog();
                return std::all_of(std::begin(files), std::end(files),
                                   [&](const char* file) { return access.find(file) != std::string::npos; });
            },
            5);
        for (const char* file : files)
            if (access.find(file) == std::string::npos) out += std::string("\nnot fetched: ") + file;
        return out;
    });
    EXPECT_EQ(kNewerTalvo, result);
}

TEST_F(BuildLoaderTest, RpmDistributionLoadsItsOwnBuildAndNoAddon) {
    // The expected tree differs from the Debian one in more than the add-on: mailserver and
    // legacy-mail are absent, two installation types remain instead of four, and /var/lib/talvo
    // needs no space. The guard count drops from 2 to 1 as one build is loaded instead of two.
    runOn("CentOS", "7");
    wxtest::LogCapture log;
    LoadRun run(wxtest::sampleSourceDirectory() + "/");
    run.select({"TALVO_18_0_2"});
    run.load();
    EXPECT_EQ("top: talvo/base talvo/panel talvo/sitebuilder talvo/sitebuilder-templates "
              "(webserver: talvo/websrv-classic talvo/websrv-light)\n"
              "types talvo: Full/1 Custom/2\n"
              "disk: /opt/talvo=307200\n"
              "guards 1",
              describe(run));
    EXPECT_TRUE(log.contains("Addon mailguard have no build for current OS"));
}

TEST_F(BuildLoaderTest, NothingSelectedWarnsAndLeavesTheTreeEmpty) {
    runOn("Debian", "12");
    wxtest::LogCapture log(0);
    LoadRun run(wxtest::sampleSourceDirectory() + "/");
    // Selecting nothing is a valid call: load returns without throwing and reports the matter as a
    // warning in the log.
    run.select({});
    run.load();
    EXPECT_EQ("top:\ndisk:\nguards 0", describe(run));
    EXPECT_TRUE(log.contains("Warning: no any release selected!"));
}

// Two products' components of one name are two components; each product's
// group finds its own.
TEST_F(BuildLoaderTest, ComponentsOfTwoProductsKeepTheirNames) {
    runOn("Debian", "12");
    wxtest::LogCapture log;
    LoadRun run(wxtest::sampleSourceDirectory() + "/");
    run.select({"TALVO_18_0_2", "OVQ_4_2_1"});
    run.load();
    const std::string tree = describe(run);
    EXPECT_NE(std::string::npos, tree.find("talvo/base")) << tree;
    EXPECT_NE(std::string::npos, tree.find("ovq/base")) << tree;
    // Both products define a component called base. A skip message would mean that the second was
    // taken for a duplicate of the first by its short name.
    EXPECT_EQ(0, log.count("Skip component base"));
}

TEST_F(BuildLoaderTest, VisitErrorsLeaveAsReleaseLoadErrors) {
    runOn("Debian", "12");
    const std::string build = "talvo/18.0.2/debian-12-x86_64.xml";
    // An empty "from" means the sample is left unedited. A null "expected" means the build
    // description is deleted and whatever error text results is accepted. The vendor is part of
    // the case, since Fedora 12 has no build in the sample and so fails without an edit.
    const struct {
        const char* name;
        const char* from;
        const char* to;
        const char* vendor;
        const char* expected;
    } cases[] = {
        {"include", "<component name=\"base\"", "<include config=\"talvo/18.0.2/centos-7-x86_64.xml\"/><component name=\"base\"",
         "Debian", "0,0,0,0|  included components inside .build.inf3 temporary not supported\n"},
        {"action without a command", "  </bootstrapper>", "<action sequence=\"prep\"/></bootstrapper>", "Debian",
         "1,1,1,3|There is no attribute 'exec-cmd' in element action (row:143 col:1). Error while parse "
         "talvo/18.0.2/debian-12-x86_64.xml\n"},
        {"component action with a bad order", "<component name=\"base\" description=\"Talvo core services\">",
         "<component name=\"base\" description=\"Talvo core services\"><bootstrapper><action sequence=\"prep\" "
         "sequence-order=\"1a\" exec-cmd=\"true\"/></bootstrapper>",
         "Debian", "0,0,0,0|Invalid number format.. Error while parse talvo/18.0.2/debian-12-x86_64.xml\n"},
        {"no build for the system", "", "", "Fedora",
         "2,1,1,2|The release version you selected is not available for your operating system.\n"},
        {"missing description", "", "", "Debian", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wxtest::SampleSourceCopy copy;
        if (*c.from != '\0') replaceIn(copy / build, c.from, c.to);
        if (c.expected == nullptr) {
            // The catalogue files still name the release after this, so the failure arises when
            // its build is read and not when the release is looked up.
            ASSERT_EQ(0, ::unlink((copy / build).c_str()));
        }
        runOn(c.vendor, "12");
        wxtest::LogCapture log;
        LoadRun run(copy.path() + "/");
        run.select({"TALVO_18_0_2"});
        std::string failure = "none";
        std::shared_ptr<Release> failed;
        {
            // The loader is built directly, not through run.load(), so that ErrLoadRelease can be
            // caught with its release still attached. The block ends the loader's life before the
            // log is examined for the "unsuccess" warning.
            BuildLoader loader(&run.repository, &run.components, &run.fetcher, &run.sourceManager, &run.params,
                               &run.patches, &run.guards);
            try {
                run.catalogue.visit(loader);
            } catch (const BuildLoader::ErrLoadRelease& e) {
                failure = wxtest::describeError(e);
                // The exception holds the release weakly. Locking it here keeps the release alive
                // for the id check after the handler, and a null result is caught by the ASSERT
                // below before it is dereferenced.
                failed = e.release.lock();
            }
        }
        if (c.expected != nullptr) {
            EXPECT_EQ(c.expected, failure);
        } else {
            EXPECT_NE("none", failure);
        }
        // A fatal check, because the next line dereferences the pointer; it leaves the whole test,
        // so the remaining cases are not run.
        ASSERT_NE(nullptr, failed);
        EXPECT_EQ("TALVO_18_0_2", failed->id);
        EXPECT_TRUE(log.contains("Warning: BuildLoader finish with unsuccess."));
        // commit is never reached here, and what the loader had gathered before the error must not
        // show in the tree.
        EXPECT_TRUE(run.components.topNodes.empty());
    }
}

// An add-on's component of a release component's name takes its place; a
// lazily loaded add-on's components know their build, and its packages go to
// a source of its own, not to the shared one.
TEST_F(BuildLoaderTest, AddonComponentsReplaceAndLazyOnesKeepTheirBuild) {
    runOn("Debian", "12");
    // The first case renames the add-on's component to "panel", which collides with the release's
    // own. The second keeps the name "mailguard" and changes the kind of add-on instead. The
    // "linked" flag covers two expectations at once: the link to the lazy build and the separate
    // package source.
    const struct {
        const char* name;
        const char* tag;
        const char* component;
        const char* expectedTop;
        bool linked;
    } cases[] = {
        {"ordinary replaces", "addon", "panel", "talvo/base talvo/panel talvo/sitebuilder", false},
        {"lazy keeps its build", "lazy_addon", "mailguard", "talvo/base talvo/panel talvo/sitebuilder", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wxtest::SampleSourceCopy copy;
        // Rewrites just the start of the element, for example to "<lazy_addon id=\"mailguard\"",
        // which works as long as the element closes itself and has no end tag to match.
        replaceIn(copy / "products.inf3", "<addon id=\"mailguard\"", std::string("<") + c.tag + " id=\"mailguard\"");
        replaceIn(copy / "mailguard/1.3.0/debian-12-x86_64.xml", "<component name=\"mailguard\"",
                  std::string("<component name=\"") + c.component + "\"");
        LoadRun run(copy.path() + "/");
        run.select({"TALVO_18_0_2"});
        run.load();
        // Position 0 makes this a comparison of the beginning of the tree; later nodes are free to
        // differ. In the first case it also shows that the replacement stands second, where the
        // release's panel stood, and is still called talvo/panel.
        EXPECT_EQ(0u, describe(run).find(std::string("top: ") + c.expectedTop)) << describe(run);
        const WxComponent* found = nullptr;
        int named = 0;
        for (const auto& n : run.components.topNodes)
            if (auto* comp = dynamic_cast<const WxComponent*>(n.get()))
                if (comp->getName() == c.component) found = comp, ++named;
        ASSERT_NE(nullptr, found);
        EXPECT_EQ(1, named);
        // The full name says "talvo", so the build's description is what shows that the component
        // really came from the add-on.
        EXPECT_EQ("mailguard", found->build->description->product_id);
        // For an ordinary add-on the weak link is empty and locks to null, which differs from the
        // component's build, already dereferenced above. For a lazy one both must be the same
        // object.
        EXPECT_EQ(c.linked, found->lazy_build.lock() == found->build);
        // front() on an empty vector is undefined, hence a fatal check before it.
        ASSERT_FALSE(found->packages.empty());
        const bool ownSource = dynamic_cast<const SourceConfigLazyAddon*>(found->packages.front()->getSource()) != nullptr;
        EXPECT_EQ(c.linked, ownSource);
    }
}

// Gives the package element of the name a "settings" child.
void addSettings(const std::string& path, const std::string& package, const std::string& settings) {
    // Matches a self-closing package element and captures everything before "/>". An element that
    // already has children does not match. The package name enters the pattern unescaped, so a
    // name with characters special to regular expressions would need escaping.
    const std::regex element("(<package name=\"" + package + "\"[^>]*)/>");
    const std::string text = wxtest::readFile(path);
    // The settings text becomes part of a replacement format, where "$" has a meaning of its own;
    // "$1" puts back the captured start of the element.
    const std::string edited = std::regex_replace(text, element, "$1><settings>" + settings + "</settings></package>",
                                                  std::regex_constants::format_first_only);
    // An unchanged text means that the element was not found. ASSERT in a helper returns from the
    // helper alone: the calling test is marked as failed but goes on with the unedited file.
    ASSERT_NE(text, edited) << package;
    wxtest::writeFile(path, edited);
}

// "id(owner ...)=value" of each top-level setting.
std::string settingsOf(const ParamManager& params) {
    // Gives for example "base_dir(talvo/base)=/srv". Owners are written without a separator, which
    // reads well while a setting has a single owner. The order is that of the manager's list, so
    // the expected strings fix it too.
    std::string out;
    for (const ParamPtr& param : params.getParams()) {
        out += (out.empty() ? "" : " ") + param->getId() + "(";
        for (const auto& owner : param->getComponents()) out += owner->getFullName();
        out += ")=" + param->getValue();
    }
    return out;
}

// A component that leaves before the commit takes its settings with it:
// replaced by an add-on's component of its name, or dropped with a release
// whose loading failed. Loading values and exporting them afterwards reach
// only the components of the tree.
TEST_F(BuildLoaderTest, SettingsLeaveWithTheirComponent) {
    runOn("Debian", "12");
    const std::string build = "talvo/18.0.2/debian-12-x86_64.xml";
    const std::string addon = "mailguard/1.3.0/debian-12-x86_64.xml";
    const char* const port = R"(<setting id="panel_port" type="integer"/>)";
    // "settings" is what the manager holds after loading, "exported" what is written out. A null
    // "exported" says that no file may appear at all. In the first row the two differ: the four
    // websrv-light settings are held but not exported.
    const struct {
        const char* name;
        std::string panelSettings;
        bool addonDefinesPanel;
        bool includeAfterPanel;
        const char* failure;
        const char* settings;
        const char* exported;
    } rows[] = {
        // The light web server's settings stay, with their defaults, but
        // its component is not to be installed: nothing of it is exported.
        {"the add-on's panel replaces the release's", port, true, false, "none",
         "base_dir(talvo/base)=/srv server_name(talvo/websrv-light)=www.example.com "
         "document_root(talvo/websrv-light)=/var/www/light status_password(talvo/websrv-light)= "
         "workers(talvo/websrv-light)=auto guard_level(talvo/panel)=high",
         "base_dir=\"/srv\"\nguard_level=\"high\"\n"},
        {"an include after the panel fails the release", port, false, true,
         "0,0,0,0|  included components inside .build.inf3 temporary not supported\n", "", nullptr},
        {"the panel's second setting fails the release", port + std::string(R"(<setting id="bad.id" type="string"/>)"),
         false, false, "1,1,1,3|invalid '<setting id=' in config: 'bad.id'\n", "", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        wxtest::SampleSourceCopy copy;
        wxtest::TempDir exportDir;
        const std::string parameters = exportDir / "install-parameters.conf";
        // Points the description's export path into the temporary directory, so that exportToFiles
        // writes there and not under /etc.
        replaceIn(copy / build, "/etc/talvo/install-parameters.conf", parameters);
        addSettings(copy / build, "talvo-base", R"(<setting id="base_dir" type="string"/>)");
        addSettings(copy / build, "talvo-panel", row.panelSettings);
        // The include is placed before websrv-classic and therefore after panel. The error then
        // comes when the panel and its setting have already been read, which is the state this row
        // is about.
        if (row.includeAfterPanel)
            replaceIn(copy / build, "<component name=\"websrv-classic\"",
                      "<include config=\"talvo/18.0.2/centos-7-x86_64.xml\"/><component name=\"websrv-classic\"");
        // The add-on's component takes the name panel and brings guard_level. The release's
        // panel_port has to go, and guard_level is then owned by talvo/panel.
        if (row.addonDefinesPanel) {
            replaceIn(copy / addon, "<component name=\"mailguard\"", "<component name=\"panel\"");
            addSettings(copy / addon, "mailguard", R"(<setting id="guard_level" type="string"/>)");
        }

        LoadRun run(copy.path() + "/");
        run.select({"TALVO_18_0_2"});
        std::string failure = "none";
        // The error is turned into text and the test continues, because the failed rows must also
        // show that loading values and exporting still work on a run without components.
        try {
            run.load();
        } catch (const error& e) {
            failure = wxtest::describeError(e);
        }
        EXPECT_EQ(row.failure, failure);
        ComponentManager::CheckInstalled check(&run.repository);
        run.components.visit(check);
        // Requests go to base and panel alone. The web server component gets none, which is why
        // its settings stay out of the exported file.
        loadtest::setRequests(run.components, {{"base", REQ_INSTALL}, {"panel", REQ_INSTALL}});

        // panel_port is given a value in every row, although no row expects the setting to
        // survive. If 8443 turned up in the settings or in the file, a setting would have outlived
        // its component.
        run.params.loadValues({{"talvo", {{"base_dir", "/srv"}, {"panel_port", "8443"}, {"guard_level", "high"}}}});
        EXPECT_EQ(row.settings, settingsOf(run.params));
        run.params.exportToFiles();
        if (row.exported == nullptr) {
            EXPECT_FALSE(wxtest::exists(parameters));
        } else {
            EXPECT_EQ(row.exported, wxtest::readFile(parameters));
        }
    }
}

// What the loader hands on besides the tree: one row per hand-off, each an
// edit of a sample copy and what the run's collaborators, the tree or the
// log show afterwards.
class BuildHandOffs : public BuildLoaderTest {
protected:
    void SetUp() override { reset(); }
    void TearDown() override {
        reset();
        BuildLoaderTest::TearDown();
    }
    // A fresh run: the options and the records of the loader's collaborators.
    void reset() { run.emplace(); }

    // Optional so that it can be rebuilt within one test, between rows. The LoadRun locals and
    // probe parameters named "run" hide this member.
    std::optional<RunRecords> run;
};

const char* const kTalvo = "talvo/18.0.2/debian-12-x86_64.xml";
const char* const kGuard = "mailguard/1.3.0/debian-12-x86_64.xml";
const char* const kOvq = "ovq/4.2.1/debian-12-x86_64.xml";
// The three root strings are copied from the root elements of the sample builds and serve as
// search text for edits, so they have to follow any change to the sample.
const char* const kTalvoRoot = "apt_source=\"18.0.2/dist-debian-12-x86_64 bookworm main\"";
const char* const kGuardRoot = "apt_source=\"1.3.0/dist-debian-12-x86_64 bookworm main\"";
const char* const kOvqRoot = "apt_source=\"4.2.1/dist-debian-12-x86_64 bookworm main\"";

struct Edit {
    std::string file;
    std::string from;
    std::string to;
};

// An edit that appends to the root element's attributes.
Edit rootAttribute(const char* file, const char* root, const std::string& attribute) {
    // The found text is kept and the addition put behind it: with repodata="yes" the root reads
    // apt_source="..." repodata="yes".
    return {file, root, std::string(root) + " " + attribute};
}

// An edit that adds a section at the end of a build description.
Edit section(const char* file, const std::string& xml) { return {file, "</build>", xml + "</build>"}; }

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : " ") + item;
    return out;
}

// The log lines that begin with the prefix, joined by " | ".
std::string logLines(const wxtest::LogCapture& log, const std::string& prefix) {
    // A line shorter than the prefix compares as different and is left out. No match gives an
    // empty string, so expected values may end in "; " or " | " with nothing behind it.
    std::string out;
    for (const std::string& line : log.lines())
        if (line.compare(0, prefix.size(), prefix) == 0) out += (out.empty() ? "" : " | ") + line;
    return out;
}

TEST_F(BuildHandOffs, EachHandOffReachesItsCollaborator) {
    using Probe = std::function<std::string(LoadRun&, const wxtest::LogCapture&)>;
    // In the registry row old-b is listed by both builds and must appear once. The nginx option
    // ssl is "on" in the release and "off" in the add-on, and the release's value, read first,
    // stays.
    const Probe registry = [](LoadRun& run, const wxtest::LogCapture&) {
        const PortOptionsRegistry& r = *run.sourceManager.portOptions;
        std::string out = "force-remove: " + joined(r.forceRemovePackages) + "; template: " + r.osTemplateName;
        for (const auto& port : r.portOptions)
            for (const auto& option : port.second) out += "; " + port.first + " " + option.first + "=" + option.second;
        return out;
    };
    // The base address depends on the temporary copy, so it is replaced by "<base>" to keep the
    // expected text fixed. Both builds name an updates directory, and the add-on, loaded after its
    // release, wins.
    const Probe tarball = [](LoadRun& run, const wxtest::LogCapture&) {
        std::string url = run.sourceManager.portsTarballUrl;
        const std::string& base = run.fetcher.baseUrls.front();
        if (url.compare(0, base.size(), base) == 0) url = "<base>" + url.substr(base.size());
        return url;
    };
    // Two rows use this: a "yes" on the add-on leaves the answer at "no repodata", while a "yes"
    // on the first release survives a second release that does not say it.
    const Probe repodata = [](LoadRun& run, const wxtest::LogCapture&) {
        return std::string(run.sourceManager.nativePkgManagersAllowed ? "repodata" : "no repodata");
    };
    // The versions 3.4.3 and 3.4.10 are chosen with care: as text "3.4.10" sorts before "3.4.3",
    // so yum-b can win only if the parts are compared as numbers. With equal versions the source
    // read first is kept.
    const Probe yum = [](LoadRun& run, const wxtest::LogCapture&) {
        return run.sourceManager.yumSource + " " + run.sourceManager.yumMinimalVersion;
    };
    // This flag lives in the shared records and not in the LoadRun, so it depends on the reset
    // between rows. A release without send_feedback turns it off again: Talvo says yes, OVQ is
    // visited later, and the answer is "no feedback".
    const Probe feedback = [](LoadRun&, const wxtest::LogCapture&) {
        return std::string(RunRecords::current<FeedbackRecord>().buildAllows ? "feedback" : "no feedback");
    };
    const Probe tree = [](LoadRun& run, const wxtest::LogCapture&) { return describe(run); };
    // Takes the first line of the description, which is the tree. The row for it moves ovq ahead
    // of talvo in products.inf3, and mailguard then joins OVQ although TALVO is selected first:
    // the visit follows the catalogue's order, not the selection's.
    const Probe attached = [](LoadRun& run, const wxtest::LogCapture& log) {
        return logLines(log, "Attach addon ") + "; " + describe(run).substr(0, describe(run).find('\n'));
    };
    // Two prefixes, because radio groups and sub-groups word their warnings differently. An
    // unknown member is dropped with a warning and the group keeps the rest; websrv-light may
    // belong to both groups.
    const Probe grouping = [](LoadRun& run, const wxtest::LogCapture& log) {
        return describe(run).substr(0, describe(run).find('\n')) + "; " +
               logLines(log, "components group warning") + " | " + logLines(log, "Components grouping warning");
    };
    // The hidden flag has to be read from the component itself, since the tree description lists
    // legacy-mail whether or not it is hidden.
    const Probe hidden = [](LoadRun& run, const wxtest::LogCapture&) {
        std::string out;
        for (const auto& n : run.components.topNodes)
            if (auto* c = dynamic_cast<const WxComponent*>(n.get()))
                if (c->hidden) out += (out.empty() ? "hidden:" : "") + std::string(" ") + c->getName();
        return out.empty() ? std::string("none hidden") : out;
    };
    // talvo-base is the control: no edit prefers it, so it must give 0 while the other two give 1.
    const Probe preferred = [](LoadRun& run, const wxtest::LogCapture&) {
        std::string out;
        for (const char* name : {"talvo-panel", "mailguard", "talvo-base"})
            out += std::string(out.empty() ? "" : " ") + name + "=" +
                   (run.resolverState->isPreferred(internString(name)) ? "1" : "0");
        return out;
    };
    // Shows the shared suffix together with the names given to base and mailguard. With prefix
    // "guard" the add-on's component becomes guard-mailguard, while base, without a prefix,
    // becomes talvo8. Without a suffix the lists stay empty and each build logs a warning.
    const Probe template_ = [](LoadRun& run, const wxtest::LogCapture& log) {
        std::string out = "template: " + run.sourceManager.portOptions->osTemplateName + "; base:";
        for (const auto& n : run.components.topNodes)
            if (auto* c = dynamic_cast<const WxComponent*>(n.get()))
                if (c->getName() == "base" || c->getName() == "mailguard")
                    out += " " + c->getName() + "=" + joined(c->lumo_templates);
        return out + "; " + logLines(log, "Warning: lumo_template_suffix");
    };
    const std::string talvoPackage = "talvo-base_17.8.11-1_amd64.deb";

    // A row with a null probe is judged by its error text alone. The edits are applied in order,
    // each to the result of the one before: the row that reorders products first removes the ovq
    // element and then inserts it before talvo.
    const struct {
        const char* name;
        std::vector<Edit> edits;
        std::vector<std::string> selected;
        bool showHidden;
        bool olderTalvoInstalled;
        Probe probe;
        std::string expected;
    } rows[] = {
        {"preferred packages of every build",
         {section(kTalvo, R"(<preferred_packages><package name="talvo-panel"/></preferred_packages>)"),
          section(kGuard, R"(<preferred_packages><package name="mailguard"/></preferred_packages>)")},
         {"TALVO_18_0_2"}, false, false, preferred, "talvo-panel=1 mailguard=1 talvo-base=0"},
        {"force-remove packages once each, port options: the first given stays",
         {section(kTalvo, R"(<force_remove_packages><package name="old-a"/><package name="old-b"/></force_remove_packages>)"
                          R"(<updates updates_dir="upd-talvo"><package name="nginx"><option name="ssl" value="on"/>)"
                          R"(</package></updates>)"),
          section(kGuard, R"(<force_remove_packages><package name="old-b"/><package name="old-c"/></force_remove_packages>)"
                          R"(<updates updates_dir="upd-guard"><package name="nginx"><option name="ssl" value="off"/>)"
                          R"(</package></updates>)")},
         {"TALVO_18_0_2"}, false, false, registry, "force-remove: old-a old-b old-c; template: ; nginx ssl=on"},
        {"the ports tarball of the build loaded last",
         {section(kTalvo, R"(<updates updates_dir="upd-talvo"/>)"), section(kGuard, R"(<updates updates_dir="upd-guard"/>)")},
         {"TALVO_18_0_2"}, false, false, tarball, "<base>mailguard/1.3.0/upd-guard/ports.tgz"},
        {"repodata of an add-on build does not count", {rootAttribute(kGuard, kGuardRoot, "repodata=\"yes\"")},
         {"TALVO_18_0_2"}, false, false, repodata, "no repodata"},
        {"repodata of the first release stays", {rootAttribute(kTalvo, kTalvoRoot, "repodata=\"yes\"")},
         {"TALVO_18_0_2", "OVQ_4_2_1"}, false, false, repodata, "repodata"},
        {"the yum source of the higher minimal version",
         {{kTalvo, "<product id=\"talvo\">", R"(<yum source="yum-a" minimal_version="3.4.3"/><product id="talvo">)"},
          {kGuard, "<product id=\"mailguard\">", R"(<yum source="yum-b" minimal_version="3.4.10"/><product id="mailguard">)"}},
         {"TALVO_18_0_2"}, false, false, yum, "yum-b 3.4.10"},
        {"of equal yum versions the first source stays",
         {{kTalvo, "<product id=\"talvo\">", R"(<yum source="yum-a" minimal_version="3.4.3"/><product id="talvo">)"},
          {kGuard, "<product id=\"mailguard\">", R"(<yum source="yum-b" minimal_version="3.4.3"/><product id="mailguard">)"}},
         {"TALVO_18_0_2"}, false, false, yum, "yum-a 3.4.3"},
        {"a template suffix names the templates",
         {rootAttribute(kTalvo, kTalvoRoot, "lumo-template-suffix=\"deb12\""),
          rootAttribute(kGuard, kGuardRoot, "lumo-template-suffix=\"deb12\" lumo-template-prefix=\"guard\"")},
         {"TALVO_18_0_2"}, false, false, template_, "template: deb12; base: base=talvo8 mailguard=guard-mailguard; "},
        {"without a template suffix no templates, a warning",
         {},
         {"TALVO_18_0_2"}, false, false, template_,
         "template: ; base: base= mailguard=; Warning: lumo_template_suffix is NOT defined in  "
         "talvo/18.0.2/debian-12-x86_64.xml | Warning: lumo_template_suffix is NOT defined in  "
         "mailguard/1.3.0/debian-12-x86_64.xml"},
        {"a second template suffix fails the add-on",
         {rootAttribute(kTalvo, kTalvoRoot, "lumo-template-suffix=\"deb12\""),
          rootAttribute(kGuard, kGuardRoot, "lumo-template-suffix=\"other\"")},
         {"TALVO_18_0_2"}, false, false, nullptr,
         "failed: 1,1,1,2|OS template name is already defined as deb12 (try set name other)\n"},
        {"the feedback flag of the last release visited: off",
         {rootAttribute(kTalvo, kTalvoRoot, "send_feedback=\"yes\"")},
         {"TALVO_18_0_2", "OVQ_4_2_1"}, false, false, feedback, "no feedback"},
        {"the feedback flag of the last release visited: on",
         {rootAttribute(kOvq, kOvqRoot, "send_feedback=\"yes\"")},
         {"TALVO_18_0_2", "OVQ_4_2_1"}, false, false, feedback, "feedback"},
        {"an add-on for two releases joins the first visited",
         {{"mailguard/addon.inf3", "<compatible product_id=\"talvo\"",
           "<compatible product_id=\"ovq\" from_version=\"4.0.0\" to_version=\"4.9.99\"/><compatible product_id=\"talvo\""},
          {"products.inf3", "<product id=\"ovq\" name=\"OVQ\" reference=\"ovq/versions.inf3\"/>", ""},
          {"products.inf3", "<product id=\"talvo\"",
           "<product id=\"ovq\" name=\"OVQ\" reference=\"ovq/versions.inf3\"/><product id=\"talvo\""}},
         {"TALVO_18_0_2", "OVQ_4_2_1"}, false, false, attached,
         "Attach addon mailguard to release OVQ 4.2.1; top: ovq/base ovq/dashboard talvo/base talvo/panel "
         "talvo/sitebuilder talvo/sitebuilder-templates talvo/mailserver talvo/legacy-mail ovq/mailguard "
         "(webserver: talvo/websrv-classic talvo/websrv-light)"},
        {"grouping: a member of a radio group and a sub-group, unknown members",
         {{kTalvo, "<component name=\"websrv-light\"/>", "<component name=\"websrv-light\"/><component name=\"websrv-none\"/>"},
          {kTalvo, "</component_groups>",
           R"(<group name="extras" description="Extras"><component name="websrv-light"/>)"
           R"(<component name="nosuch"/></group></component_groups>)"}},
         {"TALVO_18_0_2"}, false, false, grouping,
         "top: talvo/base talvo/panel talvo/sitebuilder talvo/sitebuilder-templates talvo/mailserver "
         "talvo/legacy-mail talvo/mailguard (webserver: talvo/websrv-classic talvo/websrv-light) "
         "[extras: talvo/websrv-light); components group warning: unable to find specified component websrv-none "
         "for group webserver, ignore | Components grouping warning: unable to find component with name nosuch "
         "for group 'extras'"},
        {"hidden components stay hidden", {}, {"TALVO_18_0_2"}, false, false, hidden, "hidden: legacy-mail"},
        {"showing hidden components shows them", {}, {"TALVO_18_0_2"}, true, false, hidden, "none hidden"},
        {"an installed product gets no installation types", {}, {"TALVO_18_0_2"}, false, true, tree,
         "top: talvo/base talvo/panel talvo/sitebuilder talvo/sitebuilder-templates talvo/mailserver "
         "talvo/legacy-mail talvo/mailguard (webserver: talvo/websrv-classic talvo/websrv-light)\n"
         "disk: /opt/talvo=307200 /var/lib/talvo=102400\nguards 2"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        reset();
        // Has to follow reset(), which makes the options afresh and would undo it.
        Options::instance().showHiddenComponents = row.showHidden;
        wxtest::SampleSourceCopy copy;
        for (const Edit& edit : row.edits) replaceIn(copy / edit.file, edit.from, edit.to);
        wxtest::LogCapture log;
        LoadRun run(copy.path() + "/");
        if (row.olderTalvoInstalled) {
            // Puts an older talvo-base, 17.8.11 against the selected 18.0.2, into the repository
            // as installed. The catalogue is told to look for installed releases before the
            // selection and the loading, so the loader already finds the product installed and
            // leaves out its types line.
            std::istringstream installed("F:" + talvoPackage + "\nN:talvo-base\nV:17.8.11-1\nA:amd64\nX:\n");
            run.repository.addFromCache(installed, 's', Repository::DUPS_KEEP_ALL, nullptr);
            run.catalogue.checkInstalledReleases(&run.repository);
        }
        run.select(row.selected);
        std::string observed;
        try {
            run.load();
        } catch (const error& e) {
            observed = "failed: " + wxtest::describeError(e);
        }
        // The test for a null probe is needed, as calling an empty std::function throws. If a row
        // with a probe fails to load, "failed: ..." stands before the probe's text and the
        // comparison shows the reason.
        if (row.probe) observed += row.probe(run, log);
        EXPECT_EQ(row.expected, observed);
    }
}

// The names of the packages, in order.
template <typename P>
std::string packageNames(const std::vector<P*>& packages) {
    // A template because vectors of pointers to different package classes do not convert into one
    // another; each single pointer does convert to the Package base.
    std::string out;
    for (const Package* package : packages) out += (out.empty() ? "" : " ") + std::string(package->getName());
    return out;
}

// A build read again, as the wizard reads the selected builds each time the
// selection changes (the catalogue and its builds stay, the loading's other
// objects are made afresh): afterwards the build and its components hold
// the bootstrapper of the description read last, nothing of an earlier one.
TEST_F(BuildLoaderTest, ABuildReadAgainHoldsOnlyItsNewBootstrapper) {
    runOn("Debian", "12");
    const std::string build = "talvo/18.0.2/debian-12-x86_64.xml";
    const std::string buildPackage = "<package name=\"talvo-bootstrap\" file=\"talvo-bootstrap_";
    const std::string baseComponent = "<component name=\"base\" description=\"Talvo core services\">";
    // The two leading spaces tie this edit to the build's own closing tag. The component's
    // bootstrapper, which is inserted afterwards, closes without spaces before it.
    const Edit action{build, "  </bootstrapper>", "<action sequence=\"prep\" exec-cmd=\"true\"/></bootstrapper>"};
    const Edit basePackage{build, baseComponent,
                           baseComponent + "<bootstrapper><package name=\"base-prep\" file=\"base-prep_1-1_all.deb\" "
                                           "version=\"1\" release=\"1\" arch=\"all\" md5=\"" + std::string(32, '0') +
                                           "\" buildtime=\"0\" size=\"0\"/>"
                                           "</bootstrapper>"};
    // With the same description read twice the counts must stay at one package and one action;
    // lists that were added to and not replaced would show "talvo-bootstrap talvo-bootstrap" and
    // 2.
    const struct {
        const char* name;
        std::vector<Edit> second;  // the edits of the description read the second time
        const char* packages;      // the build's bootstrapper packages then
        size_t actions;
        const char* basePackages;  // the base component's
    } rows[] = {
        {"the same description", {}, "talvo-bootstrap", 1, "base-prep"},
        {"other packages",
         {{build, buildPackage, "<package name=\"talvo-prep\" file=\"talvo-prep_"},
          {build, "name=\"base-prep\" file=\"base-prep_", "name=\"base-init\" file=\"base-init_"}},
         "talvo-prep", 1, "base-init"},
        // The component's bootstrapper comes first in the file, the build's last.
        {"no bootstrapper",
         {{build, "<bootstrapper><package name=\"base-prep\"", "<unused><package name=\"base-prep\""},
          {build, "</bootstrapper>", "</unused>"},
          {build, "<bootstrapper>\n", "<unused>\n"},
          {build, "</bootstrapper>", "</unused>"}},
         "", 0, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        wxtest::SampleSourceCopy copy;
        replaceIn(copy / action.file, action.from, action.to);
        replaceIn(copy / basePackage.file, basePackage.from, basePackage.to);
        LoadRun run(copy.path() + "/");
        run.select({"TALVO_18_0_2"});
        run.load();
        const std::shared_ptr<Release> release = run.catalogue.findRelease("TALVO_18_0_2");
        ASSERT_NE(nullptr, release);
        // This pointer is kept across both loadings. The catalogue is the same in the second one,
        // so the checks at the end look at the very object that the first loading filled.
        const std::shared_ptr<Build> loaded = release->getBestBuild(Opsys());
        ASSERT_NE(nullptr, loaded);
        // Proves that the first loading filled the list. Without it, the empty list expected in
        // the last row could also come from a build that was never filled.
        ASSERT_EQ("talvo-bootstrap", packageNames(loaded->bootstrapper_packages));

        // In the last row the order of edits matters: the first "</bootstrapper>" found belongs to
        // the component, and once it is renamed the same search text finds the build's. The
        // build's opening tag is told apart by the line break behind it.
        for (const Edit& edit : row.second) replaceIn(copy / edit.file, edit.from, edit.to);
        // The second loading's objects, the catalogue's and the repository's kept.
        ComponentManager components;
        SourceManager sources(&run.repository);
        ParamManager params;
        // Declared after the components it points to, and so destroyed before them.
        MicroUpdateManager patches(&run.fetcher, &components);
        {
            BuildLoader loader(&run.repository, &components, &run.fetcher, &sources, &params, &patches, &run.guards);
            // Handed over before the visit, so that the second loading works with the resolver
            // state of the first.
            loader.resolverState = run.resolverState;
            run.catalogue.visit(loader);
            // Visiting reads the builds, and commit then puts the components into the tree. The
            // search for base below would find nothing without it.
            loader.commit();
        }
        EXPECT_EQ(row.packages, packageNames(loaded->bootstrapper_packages));
        EXPECT_EQ(row.actions, loaded->bootstrapper_actions.size());
        const WxComponent* base = nullptr;
        for (const auto& n : components.topNodes)
            if (auto* c = dynamic_cast<const WxComponent*>(n.get()))
                if (c->getName() == "base") base = c;
        ASSERT_NE(nullptr, base);
        EXPECT_EQ(row.basePackages, packageNames(base->bootstrapper_packages));
    }
}

// Given names win even over a prefix. Otherwise the name is the prefix, or "talvo8" when that is
// empty, followed by "-" and the component; base gets no ending. So mail with "tmpl" gives
// tmpl-mail, and base with "tmpl" gives plain tmpl.
TEST(LumoTemplateNames, GeneratedOnlyWithoutGivenNames) {
    const struct {
        const char* component;
        std::vector<std::string> given;
        const char* prefix;
        std::vector<std::string> expected;
    } cases[] = {
        {"base", {}, "", {"talvo8"}},
        {"mail", {}, "", {"talvo8-mail"}},
        {"mail", {}, "tmpl", {"tmpl-mail"}},
        {"base", {}, "tmpl", {"tmpl"}},
        {"mail", {"a", "b"}, "tmpl", {"a", "b"}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, makeLumoTemplateNames(c.component, c.given, c.prefix)) << c.component;
}

} // namespace
