/*
 * Checks how by-name operations of the component manager end up as requests on the components of a
 * tree. A fixture adds products from description text and check() gives the components their
 * states by letter; a test then calls the manager or walks the tree with a marker, and reads the
 * outcome back as one "name=request" string. Requests stay in the tree from call to call, so the
 * tables reset them between rows. failureOf gives a raised error as text, or "none" when nothing
 * was raised.
 */
#include <gtest/gtest.h>

#include "catalogue/build.h"
#include "components/component_manager.h"
#include "core/message_format.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "manager_fixture.h"

namespace {

using comptest::component;
using comptest::description;
using comptest::ManagedTrees;

// The order matters: trees.requests lists the components in the order given, so the expected
// strings of the table below follow this list name by name.
const std::vector<std::string> kAll = {"plain", "req", "hid", "hid2", "leg", "err", "x", "y", "other", "qsub"};

// Product p: plain, req (required, installed), hid (hidden, installed),
// hid2 (hidden, not installed), leg (legacy), err (unavailable), radio group
// G = {x, y} with y the default, and a sub-group of p holding qsub of
// product q; product q: other.
class SetRequestByName : public testing::Test {
protected:
    void SetUp() override {
        const auto p = trees.add(
            description(component("plain") + component("req") + component("hid") + component("hid2") +
                            component("leg") + component("err") + component("x") + component("y") +
                            R"(<component_groups><group name="G" description="G" type="radio">)"
                            R"(<component name="x"/><component name="y" default="true"/></group></component_groups>)",
                        "p"),
            "p");
        // Added after p, so that the last top node is now qsub. The lines below rely on this when
        // they move topNodes.back() into the sub-group; a product added in between would have its
        // own last component moved instead.
        trees.add(description(component("other") + component("qsub"), "q"), "q");
        ComponentManager& m = trees.manager;
        // The sub-group is made for p while its child stays a component of q. The last row of the
        // table depends on this: a request for product p reaches qsub through the group, whereas
        // other, a top node of q, keeps REQ_UNSPECIFIED.
        auto sub = std::make_shared<WxSubGroup>(p, "S", "Sub");
        sub->children.push_back(m.topNodes.back());
        m.topNodes.back() = sub;
        trees.check({{"plain", 'i'}, {"req", '='}, {"hid", '='}, {"hid2", 'i'}, {"leg", 'i'}, {"err", 'e'},
                     {"x", 'i'}, {"y", 'i'}, {"other", 'i'}, {"qsub", 'i'}});
        trees("req").markRequired();
        trees("leg").legacy = true;
        // Both get show_installed_hidden, so that they differ in state alone: hid is installed
        // ('='), hid2 is not ('i'). With visibleOnly set, hid then takes the request and hid2 is
        // passed over.
        for (const char* name : {"hid", "hid2"}) {
            trees(name).hidden = true;
            trees(name).show_installed_hidden = true;
        }
    }

    ManagedTrees trees;
};

// An empty product name reaches p and q alike. Of the radio group the default member takes the
// request: y changes in every row, x in none. leg and err are passed over whether the request is
// to install, to leave or to remove.
TEST_F(SetRequestByName, WritesRequestsStraightIntoTheMatchingComponents) {
    const struct {
        RequestMode request;
        const char* product;
        bool visibleOnly;
        const char* expected;
    } rows[] = {
        {REQ_INSTALL, "", false,
         "plain=REQ_INSTALL req=REQ_INSTALL hid=REQ_INSTALL hid2=REQ_INSTALL leg=REQ_UNSPECIFIED "
         "err=REQ_UNSPECIFIED x=REQ_UNSPECIFIED y=REQ_INSTALL other=REQ_INSTALL qsub=REQ_INSTALL"},
        // Hidden ones only when installed and shown so.
        {REQ_INSTALL, "", true,
         "plain=REQ_INSTALL req=REQ_INSTALL hid=REQ_INSTALL hid2=REQ_UNSPECIFIED leg=REQ_UNSPECIFIED "
         "err=REQ_UNSPECIFIED x=REQ_UNSPECIFIED y=REQ_INSTALL other=REQ_INSTALL qsub=REQ_INSTALL"},
        // The required component keeps its request.
        {REQ_LEAVE, "", false,
         "plain=REQ_LEAVE req=REQ_UNSPECIFIED hid=REQ_LEAVE hid2=REQ_LEAVE leg=REQ_UNSPECIFIED "
         "err=REQ_UNSPECIFIED x=REQ_UNSPECIFIED y=REQ_LEAVE other=REQ_LEAVE qsub=REQ_LEAVE"},
        // Removal even of the required and the not installed; the sub-group
        // of p takes its component of q along.
        {REQ_REMOVE, "p", false,
         "plain=REQ_REMOVE req=REQ_REMOVE hid=REQ_REMOVE hid2=REQ_REMOVE leg=REQ_UNSPECIFIED "
         "err=REQ_UNSPECIFIED x=REQ_UNSPECIFIED y=REQ_REMOVE other=REQ_UNSPECIFIED qsub=REQ_REMOVE"},
    };
    for (const auto& row : rows) {
        // REQ_UNSPECIFIED serves as the mark of an untouched component. Resetting to REQ_LEAVE
        // would not do: the third row writes REQ_LEAVE itself, and a skipped component could not
        // be told from a changed one.
        for (const std::string& name : kAll) trees(name).setRequest(REQ_UNSPECIFIED);
        EXPECT_EQ(wxtest::failureOf([&] { trees.manager.setRequestByName(row.request, row.product, row.visibleOnly); }),
                  "none");
        EXPECT_EQ(trees.requests(kAll), row.expected) << requestModeName(row.request) << " " << row.product;
        // plain takes a request in every row, yet the call does not mark it directly selected.
        // Naming a component through MarkSpecifiedNamesComponents does, as the MarkByName tests
        // show.
        EXPECT_FALSE(trees("plain").isDirectlySelected());
    }
    // The null node stays in the tree until the test ends, so it is added after the table has run.
    // The walk does not skip such a node but raises an internal error.
    trees.manager.topNodes.push_back(nullptr);
    EXPECT_EQ(wxtest::failureOf([&] { trees.manager.setRequestByName(REQ_INSTALL, ""); }),
              wxtest::describeError(internalError("ComponentManager", 1208)));
}

// Product p: a (requires b), b (requires c), c, up (installed), e
// (unavailable), r (required), radio group G = {x, y}; product q: a, z.
class MarkByName : public testing::Test {
protected:
    void SetUp() override {
        // a stands in both products, which lets the tests tell a search through the whole tree
        // from one within a product. The chain a, b, c gives needs over two steps: a names b alone
        // and reaches c through it.
        trees.add(description(component("a", "<requires>b</requires>") + component("b", "<requires>c</requires>") +
                                  component("c") + component("up") + component("e") + component("r") +
                                  component("x") + component("y") +
                                  R"(<component_groups><group name="G" description="G" type="radio">)"
                                  R"(<component name="x"/><component name="y" default="true"/></group>)"
                                  R"(</component_groups>)",
                              "p"),
                  "p");
        trees.add(description(component("a") + component("z"), "q"), "q");
        trees.check({{"a", 'i'}, {"b", 'i'}, {"c", 'i'}, {"up", '='}, {"e", 'e'}, {"r", 'i'}, {"x", 'i'},
                     {"y", 'i'}, {"z", 'i'}});
    }
    // Runs one marker over the whole tree and returns the error text or "none". The marker lives
    // inside the lambda, so it is already destroyed when the caller looks at the log, and a line
    // written as late as its destruction would be there too.
    std::string mark(const std::string& product, const std::vector<std::string>& names, RequestMode request) {
        return wxtest::failureOf([&] {
            ComponentManager::MarkSpecifiedNamesComponents marker(product, names, request);
            trees.manager.visit(marker);
        });
    }

    ManagedTrees trees;
};

TEST_F(MarkByName, Cases) {
    const struct {
        const char* name;
        const char* product;
        std::vector<std::string> names;
        RequestMode request;
        // Components whose requests are compared after the row. For a, which both products have,
        // the request read is that of p: in the row for product q it stays REQ_LEAVE because the
        // marker looked in q.
        std::vector<std::string> shown;
        const char* expected;
        const char* logLine;   // a level-2 line, or null for none
    } rows[] = {
        {"first of a name wins", "", {"a", "a", "b"}, REQ_INSTALL, {"a", "b"}, "a=REQ_INSTALL b=REQ_INSTALL",
         nullptr},
        {"missing names", "", {"b", "nope", "gone"}, REQ_INSTALL, {"b"}, "b=REQ_INSTALL",
         "Warning: following component(s) not found:  'gone' 'nope'"},
        {"missing in the product", "q", {"a", "b"}, REQ_INSTALL, {"a"}, "a=REQ_LEAVE",   // a of p
         "Warning: following component(s) not found in product q:  'b'"},
        {"up to date stays", "", {"up"}, REQ_INSTALL, {"up"}, "up=REQ_LEAVE", nullptr},
        {"removing the not installed leaves it", "", {"c"}, REQ_REMOVE, {"c"}, "c=REQ_LEAVE", nullptr},
        {"removing the installed", "", {"up"}, REQ_REMOVE, {"up"}, "up=REQ_REMOVE", nullptr},
        {"unavailable", "", {"e"}, REQ_INSTALL, {"e"}, "e=REQ_LEAVE", " skip component e: not available"},
        {"a radio group selects its default", "p", {"G"}, REQ_INSTALL, {"x", "y"}, "x=REQ_LEAVE y=REQ_INSTALL",
         nullptr},
    };
    // A name given twice is no error and is not reported missing. Missing names come out sorted,
    // not in the order given: "nope", "gone" is logged as 'gone' 'nope'. An unavailable component
    // is skipped with a log line and raises nothing.
    for (const auto& row : rows) {
        // A capture per row, so that the counts below see the lines of this row alone.
        wxtest::LogCapture log(2);
        EXPECT_EQ(mark(row.product, row.names, row.request), "none") << row.name;
        EXPECT_EQ(trees.requests(row.shown), row.expected) << row.name;
        // Both kinds of line are counted together: a row that expects the skip line also fails if
        // a "not found" warning turns up beside it.
        EXPECT_EQ(log.count("Warning: following") + log.count(" skip component"), row.logLine ? 1 : 0) << row.name;
        if (row.logLine != nullptr) {
            EXPECT_TRUE(log.contains(row.logLine)) << row.name;
        }
        // Puts the requests back for the next row. The directly selected marks survive this, which
        // the checks after the loop depend on: a and up still carry the marks from their rows
        // although their requests are REQ_LEAVE again.
        for (auto* c : {&trees("a", "p"), &trees("a", "q"), &trees("b"), &trees("c"), &trees("up"), &trees("x"),
                        &trees("y")})
            c->setRequest(REQ_LEAVE);
    }
    // Names given for installation mark their components directly selected,
    // the up-to-date one too; a radio group's member chosen for the group's
    // name and skipped components are not.
    EXPECT_TRUE(trees("a", "p").isDirectlySelected());
    EXPECT_TRUE(trees("up").isDirectlySelected());
    EXPECT_FALSE(trees("e").isDirectlySelected());
    EXPECT_FALSE(trees("y").isDirectlySelected());
}

// With x already chosen, naming G does not bring in the default y. Naming G for removal then acts
// on the chosen member: x is not installed, but its pending installation becomes REQ_REMOVE, while
// c in the table, with nothing pending, stayed at REQ_LEAVE.
TEST_F(MarkByName, RadioGroupWithAMemberToBeInstalledIsLeftAlone) {
    trees("x").setRequest(REQ_INSTALL);
    EXPECT_EQ(mark("", {"G"}, REQ_INSTALL), "none");
    EXPECT_EQ(trees.requests({"x", "y"}), "x=REQ_INSTALL y=REQ_LEAVE");
    EXPECT_EQ(mark("", {"G"}, REQ_REMOVE), "none");
    EXPECT_EQ(trees.requests({"x", "y"}), "x=REQ_REMOVE y=REQ_LEAVE");
}

TEST_F(MarkByName, ARefusedRequestEndsTheWalkAndStillReportsTheRest) {
    // r is required and not installed, so REQ_LEAVE is refused for it. r belongs to p, which comes
    // before q, so the walk ends before it gets to z: z is reported as not found although q has
    // it, just like zz, which no product has.
    trees("r").markRequired();
    wxtest::LogCapture log(2);
    EXPECT_EQ(mark("", {"r", "z", "zz"}, REQ_LEAVE),
              wxtest::describeError(error(2, 1, 1, 1) << (messageFormat("err_comp_required") % "p/r")));
    EXPECT_TRUE(log.contains("Warning: following component(s) not found:  'z' 'zz'"));
}

TEST_F(MarkByName, NeedsSpreadAlongTheWalk) {
    // Follows the requirements through to the end: b is required by a directly, c by way of b.
    EXPECT_EQ(trees.manager.getComponentsForCheckWith(&trees("a", "p")), (std::vector<std::string>{"b", "c"}));
    trees("a", "p").setRequest(REQ_INSTALL);
    wxtest::LogCapture log;
    ComponentManager::MarkNeedForChecked marker(&trees.manager);
    // a alone has a request at the start. Its visit sets b and c, and since b comes later in the
    // same walk, it is handled as a chosen component too and gets a log line of its own.
    trees.manager.visit(marker);
    EXPECT_EQ(trees.requests({"b", "c", "up", "x"}), "b=REQ_INSTALL c=REQ_INSTALL up=REQ_LEAVE x=REQ_LEAVE");
    EXPECT_TRUE(log.contains("MarkNeedForChecked: for a The a also need:  'b' 'c'"));
    EXPECT_TRUE(log.contains("MarkNeedForChecked: for b The b also need: "));

    trees("z").markRequired();
    ComponentManager::MarkNeedForRequired required(&trees.manager);
    trees.manager.visit(required);
    EXPECT_TRUE(log.contains("MarkNeedForRequired: for z The z also need: "));
}

TEST_F(MarkByName, BaseAllRequiredAndUpgrades) {
    // Besides the request, the component picked is marked as required.
    trees.manager.selectBaseComponent();   // no "base": the first of the tree
    EXPECT_EQ(trees.requests({"a"}), "a=REQ_INSTALL");
    EXPECT_TRUE(trees("a", "p").isRequired());

    // b is checked before the call for p, because b is a component of p and that call is aimed at
    // it as well. The call for p raises, since e cannot be made required while it is unavailable.
    EXPECT_EQ(wxtest::failureOf([&] { trees.manager.markAllAsRequired("q"); }), "none");
    EXPECT_TRUE(trees("z").isRequired());
    EXPECT_FALSE(trees("b").isRequired());
    EXPECT_EQ(wxtest::failureOf([&] { trees.manager.markAllAsRequired("p"); }),
              "1,1,1,2|The component p/e is not available.\n");
}

TEST(SelectBaseComponent, BuildsWithUninstallSupportChangeNothing) {
    ManagedTrees trees;
    // base stands second on purpose: if it is picked, it was found by its name and not by its
    // place, unlike a in the test above.
    const auto build = trees.add(description(component("web") + component("base")));
    trees.check({{"web", 'i'}, {"base", 'i'}});
    build->uninstall_support = true;
    // Both calls use the same tree and differ in uninstall_support alone. The first has to leave
    // everything untouched, or the second would not start from REQ_LEAVE.
    trees.manager.selectBaseComponent();
    EXPECT_EQ(trees.requests({"web", "base"}), "web=REQ_LEAVE base=REQ_LEAVE");
    build->uninstall_support = false;
    trees.manager.selectBaseComponent();
    EXPECT_EQ(trees.requests({"web", "base"}), "web=REQ_LEAVE base=REQ_INSTALL");
}

TEST(MarkComponentsForUpgrade, OnlyUpgradableComponentsOfTheClasses) {
    ManagedTrees trees;
    trees.add(description(component("cx") + component("cy") + component("cz") + component("none") +
                          component("fresh") + component("current") + component("old")));
    trees.check({{"cx", 'u'}, {"cy", 'u'}, {"cz", 'u'}, {"none", 'u'}, {"fresh", 'i'}, {"current", '='},
                 {"old", 'u'}});
    // cy matches by its second class, so one common class is enough. cz has another class and none
    // has no class at all; fresh, current and old have a matching class but are not installed, up
    // to date and legacy.
    trees("cx").classes = {"x"};
    trees("cy").classes = {"a", "y"};
    trees("cz").classes = {"z"};
    trees("fresh").classes = {"x"};
    trees("current").classes = {"x"};
    trees("old").classes = {"x"};
    trees("old").legacy = true;
    ComponentManager::MarkComponentsForUpgrade marker({"x", "y"});
    // The walk just collects entries in marker.changes; the components get their requests from
    // apply() further down.
    trees.manager.visit(marker);
    std::vector<std::string> names;
    for (const auto& entry : marker.changes.requests) names.push_back(entry.first->name);
    EXPECT_EQ(names, (std::vector<std::string>{"cx", "cy"}));
    marker.apply(&trees.manager);
    EXPECT_EQ(trees.requests({"cx", "cy", "cz", "none"}),
              "cx=REQ_INSTALL cy=REQ_INSTALL cz=REQ_LEAVE none=REQ_LEAVE");

    // An empty class list sets no limit: cx, cy, cz and none are collected, even though cx and cy
    // already have their requests from the first marker. old stays out as legacy here too.
    ComponentManager::MarkComponentsForUpgrade everything({});
    trees.manager.visit(everything);
    EXPECT_EQ(everything.changes.requests.size(), 4u);
}

} // namespace

namespace {

// A radio group whose members are all legacy, as a catalogue may declare
// it: product p holds plain and the group L = {l1, l2}, l1 installed.
class LegacyOnlyGroup : public testing::Test {
protected:
    void SetUp() override {
        trees.add(description(component("plain") + component("l1") + component("l2") +
                                  R"(<component_groups><group name="L" description="L" type="radio">)"
                                  R"(<component name="l1" default="true"/><component name="l2"/></group>)"
                                  R"(</component_groups>)",
                              "p"),
                  "p");
        // l1 is the default member and installed, so nothing but the legacy flags set below keeps
        // the group from taking a request.
        trees.check({{"plain", 'i'}, {"l1", '='}, {"l2", 'i'}});
        trees("l1").legacy = true;
        trees("l2").legacy = true;
    }
    std::string mark(const std::vector<std::string>& names, RequestMode request) {
        return wxtest::failureOf([&] {
            ComponentManager::MarkSpecifiedNamesComponents marker("p", names, request);
            trees.manager.visit(marker);
        });
    }

    ManagedTrees trees;
};

// Every component of the tree: the group offers nothing, as a legacy
// component does.
TEST_F(LegacyOnlyGroup, TheWholeTreeLeavesTheGroupAlone) {
    EXPECT_EQ(wxtest::failureOf([&] { trees.manager.setRequestByName(REQ_INSTALL, ""); }), "none");
    EXPECT_EQ(trees.requests({"plain", "l1", "l2"}), "plain=REQ_INSTALL l1=REQ_LEAVE l2=REQ_LEAVE");
}

// The group named for installation has nothing to install: refused as a
// component that is not available; named for removal it has no member
// selected and changes nothing.
TEST_F(LegacyOnlyGroup, TheGroupNamedIsRefusedForInstallation) {
    // The group is named in the error like a component, as p/L. This differs from a single
    // unavailable component such as e in MarkByName, which is skipped with a log line and raises
    // nothing.
    EXPECT_EQ(mark({"L"}, REQ_INSTALL), "1,1,1,2|" + (messageFormat("err_comp_notavail") % "p/L").str() + "\n");
    // l1 is installed, but as a legacy member it does not count as selected, so the removal finds
    // nothing to act on.
    EXPECT_EQ(mark({"L"}, REQ_REMOVE), "none");
    EXPECT_EQ(trees.requests({"plain", "l1", "l2"}), "plain=REQ_LEAVE l1=REQ_LEAVE l2=REQ_LEAVE");
}

} // namespace
