// The component tree answer, the "component_selection" request and the
// dependencies report, over the sample source's newer "talvo" build.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backend/component_messages.h"
#include "golden.h"
#include "listings/loaded_tree.h"
#include "support/log_capture.h"
#include "support/test_support.h"

namespace {

using backendtest::canonicalAnswer;
using backendtest::canonicalXml;
using backendtest::outcomeOf;
using backendtest::ParsedRequest;
using listingstest::LoadedTree;

// Uses the base fixture's installed packages, whose admin directory the tests pass to LoadedTree.
class ComponentTree : public listingstest::ListingTest {};

// Writes the loaded tree into a fresh answer and returns it in canonical form; leftOut names the
// products whose components sendComponents skips.
std::string treeOf(LoadedTree& run, const std::vector<std::string>& leftOut) {
    BackendProtocol protocol;
    protocol.startAnswer();
    sendComponents(protocol, &run.components, leftOut);
    return canonicalAnswer(protocol);
}

// The older core and classic web server installed, the base component
// selected as the driver selects it: the radio group "webserver" between
// the other components, "legacy-mail" (hidden, not installed) left out.
TEST_F(ComponentTree, WholeTreeOfTheLoadedBuild) {
    // The three arguments are the source to read, the package database that says what is
    // installed, and the releases to load.
    LoadedTree run(wxtest::sampleSourceDirectory(), installed.adminDirectory(), {"TALVO_18_0_2"});
    // Has to come before the tree is sent, since the selection shows in the answer's marks.
    run.components.selectBaseComponent();
    BackendProtocol protocol;
    protocol.startAnswer();
    sendComponents(protocol, &run.components, {});
    backendtest::expectGolden(protocol, "component_tree.xml");
}

TEST_F(ComponentTree, HiddenComponentOnlyWhileInstalledAndShown) {
    const std::string build = "talvo/18.0.2/dist-debian-12-x86_64/";
    struct Case {
        const char* name;
        bool installed;
        bool showInstalledHidden;
        bool listed;
    };
    // A hidden component needs both conditions; the fourth combination, neither installed nor
    // shown, is not tried.
    const std::vector<Case> cases = {
        {"installed, shown when installed", true, true, true},
        {"not installed", false, true, false},
        {"installed, never shown", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own copy, because one of them edits the build description and the
        // shared sample must stay as it is.
        wxtest::SampleSourceCopy copy;
        if (!c.showInstalledHidden) {
            const std::string file = copy / "talvo/18.0.2/debian-12-x86_64.xml";
            std::string text = wxtest::readFile(file);
            const std::string attribute = R"( show_installed_hidden="true")";
            // If the sample no longer had the attribute, find would give npos and erase would
            // throw, so the case cannot pass without having changed anything.
            text.erase(text.find(attribute), attribute.size());
            wxtest::writeFile(file, text);
        }
        // The base package is installed in all cases, so they differ in the legacy mail package
        // alone.
        std::vector<std::string> packages = {build + "talvo-base_18.0.2-1_amd64.deb"};
        if (c.installed) packages.push_back(build + "talvo-legacy-mail_18.0.2-1_all.deb");
        // Stands in for the fixture's own installed packages, and has to live as long as the tree
        // that is loaded from its directory.
        const wxtest::InstalledSamplePackages system(packages);
        LoadedTree run(copy.path(), system.adminDirectory(), {"TALVO_18_0_2"});
        const std::string tree = treeOf(run, {});
        EXPECT_EQ(c.listed, tree.find(R"(id="legacy-mail")") != std::string::npos) << tree;
        // A component that is not hidden must be there in every case; otherwise an empty tree
        // would pass as "not listed".
        EXPECT_NE(std::string::npos, tree.find(R"(id="mailserver")")) << tree;
    }
}

// Leaving a product out drops its components but not its groups: talvo still gets its element
// because of the "webserver" radio group, while ovq, which has no group here, disappears
// altogether.
TEST_F(ComponentTree, ProductLeftOutKeepsItsGroups) {
    LoadedTree run(wxtest::sampleSourceDirectory(), installed.adminDirectory(), {"TALVO_18_0_2"});
    EXPECT_EQ(canonicalXml(R"(<wendrix status="ok"><products><product id="talvo" name="Talvo" action="upgrade")"
                           R"( uninstall_support="false"><components>)"
                           R"(<alternative_components name="webserver" description="Web server" selected="true"/>)"
                           R"(</components></product></products></wendrix>)"),
              treeOf(run, {"ovq", "talvo"}));
}

// A tree made by hand on the sample's builds, for the shapes the build
// description cannot give.
class HandTree : public ComponentTree {
protected:
    // The tree is loaded after the base SetUp, from the fixture's admin directory; run is optional
    // so that it can be filled here. The two builds give the hand-made nodes real products to
    // belong to.
    void SetUp() override {
        ComponentTree::SetUp();
        run.emplace(wxtest::sampleSourceDirectory(), installed.adminDirectory(), std::vector<std::string>{"TALVO_18_0_2"});
        talvo = run->component("base")->build;
        // Any build of the release will do, as the tests use it just for a second product.
        ovq = *run->release("OVQ_4_2_1")->builds.begin();
    }

    // Makes a component without packages. The install mode is set by hand because sendComponents
    // refuses a component whose status was never checked, and the description follows the pattern
    // that componentXml expects.
    std::shared_ptr<WxComponent> component(const std::shared_ptr<Build>& build, const std::string& name,
                                           InstallMode mode = WxComponent::MODE_INSTALL) {
        auto made = std::make_shared<WxComponent>(build, name, name + " description", "", std::vector<ComponentPackageSet>());
        made->setInstallMode(mode);
        return made;
    }

    // Groups always belong to the talvo build; the components inside bring their own.
    std::shared_ptr<WxSubGroup> group(const std::string& name, const std::string& description,
                                      std::vector<std::shared_ptr<WxCompNode>> children) {
        auto made = std::make_shared<WxSubGroup>(talvo, name, description);
        made->children = std::move(children);
        return made;
    }

    // Sends the given nodes through a manager of their own, so nothing of the loaded tree gets
    // into the answer, and no product is left out.
    std::string tree(const std::vector<std::shared_ptr<WxCompNode>>& top) {
        ComponentManager manager;
        manager.topNodes = top;
        BackendProtocol protocol;
        protocol.startAnswer();
        sendComponents(protocol, &manager, {});
        return canonicalAnswer(protocol);
    }

    std::optional<LoadedTree> run;
    std::shared_ptr<Build> talvo;
    std::shared_ptr<Build> ovq;
};

// The opening tag alone: the tests add the components and the closing tag.
const std::string kTalvoProduct = R"(<product id="talvo" name="Talvo" action="upgrade" uninstall_support="false">)";

// The XML expected for a component made by the fixture: build times of 0 and blank versions, as it
// has no packages. The extra text is placed as it is after the description, so it must begin with
// a space; marked sets markedForInstall.
std::string componentXml(const std::string& name, const std::string& extra = "", bool marked = false) {
    return R"(<component id=")" + name + R"(" action="install" serverbuildtime="0" localbuildtime="0" serverversion="")"
           R"( localversion="" kernelupdate="false" markedForInstall=")" + (marked ? "true" : "false") +
           R"(" markedForRemove="false" installed="false")"
           R"( uninstall_support="false" description=")" + name + R"( description")" + extra + "/>";
}

// In the nested case b must follow the closing tag of "inner": after a subgroup the writer goes
// back to the outer group for the remaining children.
TEST_F(HandTree, GroupsAreFoundAgainByName) {
    // Of two sibling groups of one name, the second stays empty: its
    // members are written into the first one's element.
    EXPECT_EQ(canonicalXml(R"(<wendrix status="ok"><products>)" + kTalvoProduct + "<components>" +
                           R"(<group name="extras" description="First">)" + componentXml("a") + componentXml("b") +
                           R"(</group><group name="extras" description="Second"/></components></product></products></wendrix>)"),
              tree({group("extras", "First", {component(talvo, "a")}), group("extras", "Second", {component(talvo, "b")})}));

    // Nested groups, and markup in a description stays text.
    EXPECT_EQ(canonicalXml(R"(<wendrix status="ok"><products>)" + kTalvoProduct + "<components>" +
                           R"(<group name="outer" description="&lt;b&gt;Outer&amp;"><group name="inner" description="Inner">)" +
                           componentXml("a") + "</group>" + componentXml("b") + "</group></components></product></products></wendrix>"),
              tree({group("outer", "<b>Outer&", {group("inner", "Inner", {component(talvo, "a")}), component(talvo, "b")})}));
}

// The nodes come as talvo, ovq, talvo. The third one, c, must land in the talvo element already
// written, next to a, and the products keep the order of their first appearance.
TEST_F(HandTree, OneProductElementPerProductWhateverComesBetween) {
    auto required = component(talvo, "c");
    // Shows up twice in the answer: as the required attribute and as markedForInstall, although
    // nobody requested the component.
    required->markRequired();
    const std::string ovqProduct = R"(<product id="ovq" name="OVQ" action="install" uninstall_support="false">)";
    EXPECT_EQ(canonicalXml(R"(<wendrix status="ok"><products>)" + kTalvoProduct + "<components>" + componentXml("a") +
                           componentXml("c", R"( required="true")", true) + "</components></product>" + ovqProduct +
                           "<components>" + componentXml("b") + "</components></product></products></wendrix>"),
              tree({component(talvo, "a"), component(ovq, "b"), required}));
}

TEST_F(HandTree, ComponentWithoutStatusCheckStopsTheAnswer) {
    // find gives 0 just when the outcome starts with this text; without the exception the result
    // would differ and the check would fail.
    EXPECT_EQ(0u, outcomeOf([&] { tree({component(talvo, "a", WxComponent::NOT_CHECKED)}); }).find("3,1,1,3|")) ;
}

TEST(ComponentSelectionRequest, OneRecordPerProduct) {
    struct Case {
        const char* name;
        std::string products;
        std::string outcome;
        std::string records;   // product:install,...:remove,...;
    };
    // A product named twice gives two records, which are not merged. States must match exactly, so
    // "Install" is skipped, but a removal without an id is kept as an empty id, which is the lone
    // comma in "p::,;". A missing product id likewise gives an empty one, whereas a missing
    // products or components element is an error.
    const std::vector<Case> cases = {
        {"install and remove in document order",
         R"(<products><product id="talvo"><components><component id="panel" state="install"/>)"
         R"(<component id="mailserver" state="remove"/><component id="sitebuilder" state="install"/></components></product>)"
         R"(<product id="ovq"><components/></product><product id="talvo"><components/></product></products>)",
         "none", "talvo:panel,sitebuilder,:mailserver,;ovq::;talvo::;"},
        {"other states are skipped",
         R"(<products><product id="p"><components><component id="a" state="Install"/><component id="b"/>)"
         R"(<component id="c" state=""/><component state="remove"/></components></product></products>)",
         "none", "p::,;"},
        {"missing product id", R"(<products><product><components/></product></products>)", "none", "::;"},
        {"no components", R"(<products><product id="p"/></products>)",
         "tinybind: There is no child element 'components' in tag 'product'", ""},
        {"no products", "", "tinybind: There is no child element 'products' in tag 'request'", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParsedRequest parsed(R"(<request><command value="component_selection"/>)" + c.products + "</request>");
        std::vector<component_selection_t> records;
        // When parsing throws, the assignment does not happen and records stays empty, which is
        // why the failing cases expect an empty list.
        EXPECT_EQ(c.outcome, outcomeOf([&] { records = parseComponentSelection(parsed.request.root); }));
        std::string listed;
        for (const component_selection_t& record : records) {
            listed += record.product_id + ":";
            for (const std::string& id : record.install) listed += id + ",";
            listed += ":";
            for (const std::string& id : record.remove) listed += id + ",";
            listed += ";";
        }
        EXPECT_EQ(c.records, listed);
    }
}

TEST(ComponentSelectionRequest, SkippedStateIsLogged) {
    // The capture has to exist before the parse, whose result is of no interest here.
    wxtest::LogCapture log(3);
    ParsedRequest parsed(R"(<request><command value="component_selection"/><products><product id="p"><components>)"
                         R"(<component id="a" state="Install"/></components></product></products></request>)");
    parseComponentSelection(parsed.request.root);
    EXPECT_TRUE(log.contains("DEBUG: BackendProtocol::parseComponentSelection : ignored state (Install) of component a"));
}

// Adds nothing to the fixture; it gives the report's tests a suite name of their own.
class DependenciesReport : public ComponentTree {};

// The report's entries as "type:id" in document order.
std::string reported(BackendProtocol& protocol) {
    // The status comes first, then one " type:id=description" per entry. A report without entries
    // gives the bare status, which differs from " no report", where the element itself is absent.
    std::string text = protocol.getAnswerRoot()->Attribute("status");
    const TiXmlElement* info = protocol.getAnswerRoot()->FirstChildElement("dependencies_info");
    if (info == nullptr) return text + " no report";
    for (const TiXmlElement* c = info->FirstChildElement(); c != nullptr; c = c->NextSiblingElement())
        text += std::string(" ") + c->Attribute("type") + ":" + c->Attribute("id") + "=" + c->Attribute("description");
    return text;
}

TEST_F(DependenciesReport, WhatTheResolutionAddsAndWhatConflicts) {
    LoadedTree run(wxtest::sampleSourceDirectory(), installed.adminDirectory(), {"TALVO_18_0_2"});
    WxComponent* sitebuilder = run.component("sitebuilder");
    WxComponent* mailserver = run.component("mailserver");
    WxComponent* legacy = run.component("legacy-mail");
    WxComponent* panel = run.component("panel");
    ASSERT_TRUE(sitebuilder && mailserver && legacy && panel);

    struct Case {
        const char* name;
        std::vector<WxComponent*> install;   // requested directly
        bool resolvable;
        std::string report;
    };
    // Even an empty report turns the status to "warning". The site builder was asked for directly
    // and so is not listed, only the panel it needs; in a conflict both sides are listed although
    // both were asked for.
    const std::vector<Case> cases = {
        {"nothing asked", {}, true, "warning"},
        {"the site builder brings the panel", {sitebuilder}, true, "warning install:panel=Control panel"},
        {"two that conflict", {mailserver, legacy}, false,
         "warning conflict:mailserver=Mail server conflict:legacy-mail=Legacy mail server"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComponentsChangeset changes;
        for (WxComponent* component : c.install) {
            // Both entries are needed: the first is the request itself, the second marks it as the
            // user's own, so that it is not reported as a consequence.
            changes.requests[component] = REQ_INSTALL;
            changes.requestedDirectly.insert(component);
        }
        // Must run before the report is sent: it adds the implied requests and the conflicts to
        // the changeset in place.
        EXPECT_EQ(c.resolvable, run.components.resolveComponents(&changes));
        BackendProtocol protocol;
        protocol.startAnswer();
        sendComponentsDependenciesInfo(protocol, &run.components, changes);
        EXPECT_EQ(c.report, reported(protocol));
    }

    // An implied installation that is also in conflict is reported once,
    // as an installation; an implied removal of the installed web server as
    // a removal.
    WxComponent* classic = run.component("websrv-classic");
    // The removal below is reported as one because the component is installed; otherwise it would
    // count as a deselection or not be reported.
    ASSERT_TRUE(classic != nullptr && classic->isInstalled());
    // Filled by hand and never resolved. As requestedDirectly stays empty, both requests count as
    // implied.
    ComponentsChangeset changes;
    changes.requests[legacy] = REQ_INSTALL;
    changes.requests[classic] = REQ_REMOVE;
    changes.conflicting.insert(legacy);
    BackendProtocol protocol;
    protocol.startAnswer();
    sendComponentsDependenciesInfo(protocol, &run.components, changes);
    // The removal is listed ahead of the installation, although the installation was entered
    // first.
    EXPECT_EQ("warning remove:websrv-classic=Classic web server install:legacy-mail=Legacy mail server",
              reported(protocol));

    protocol.startAnswer();
    // Without a component manager the call fails, but by then the status is already "warning";
    // what is missing is the dependencies_info element.
    EXPECT_EQ(0u, outcomeOf([&] { sendComponentsDependenciesInfo(protocol, nullptr, changes); }).find("3,1,1,3|"));
    EXPECT_EQ("warning no report", reported(protocol));
}

// The panel is not installed: a change that gives it REQ_REMOVE removes
// nothing. Chosen before, it is reported as deselected, as the wizard says
// it; not chosen, it is not reported at all.
TEST_F(DependenciesReport, WhatIsNotInstalledIsDeselectedNotRemoved) {
    LoadedTree run(wxtest::sampleSourceDirectory(), installed.adminDirectory(), {"TALVO_18_0_2"});
    WxComponent* panel = run.component("panel");
    ASSERT_TRUE(panel != nullptr && !panel->isInstalled());
    // The outcome depends on both modes. An earlier REQ_INSTALL that ends as REQ_REMOVE or
    // REQ_LEAVE is a deselection, while REQ_LEAVE followed by either changes nothing.
    const struct {
        RequestMode chosen;   // the panel's own request before the change
        RequestMode entry;
        std::string report;
    } cases[] = {
        {REQ_INSTALL, REQ_REMOVE, "warning deselect:panel=Control panel"},
        {REQ_INSTALL, REQ_LEAVE, "warning deselect:panel=Control panel"},
        {REQ_LEAVE, REQ_REMOVE, "warning"},
        {REQ_LEAVE, REQ_LEAVE, "warning"},
        {REQ_LEAVE, REQ_INSTALL, "warning install:panel=Control panel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(requestModeName(c.chosen)) + " -> " + requestModeName(c.entry));
        // The same loaded panel serves all cases, so its request is set anew each time before the
        // change is reported.
        panel->setRequest(c.chosen);
        ComponentsChangeset changes;
        changes.requests[panel] = c.entry;
        BackendProtocol protocol;
        protocol.startAnswer();
        sendComponentsDependenciesInfo(protocol, &run.components, changes);
        EXPECT_EQ(c.report, reported(protocol));
        // Ties the changeset's own answer to the report: there are implicit changes exactly when
        // something follows the status.
        EXPECT_EQ(changes.hasImplicitChanges(), c.report != "warning");
        // Holds for all five cases, the deselections included, since a component that is not
        // installed cannot be removed.
        EXPECT_FALSE(changes.hasImplicitRemovals());
    }
}

} // namespace
