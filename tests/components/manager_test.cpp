/*
 * Exercises the component manager as a whole: the order in which it walks its tree, the queries
 * answered from that tree, the disk space sums, and the removal of radio groups that offer no
 * choice. ManagedTrees supplies the managers; several tests then rearrange topNodes by hand to get
 * sub-groups or a certain slot order. Visitors carry most of the work: they are passed to visit,
 * and the remover of shrunken groups changes the tree only when it is destroyed after the walk.
 * Failures are compared as text that includes the error codes.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "catalogue/build.h"
#include "catalogue/release.h"
#include "components/component_manager.h"
#include "core/error.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "manager_fixture.h"

namespace {

using comptest::component;
using comptest::description;
using comptest::ManagedTrees;

// The line number is part of the compared error, so the numbers passed in the tests below have to
// agree with those the manager reports.
std::string internalErrorAt(int line) { return wxtest::describeError(internalError("ComponentManager", line)); }

// Writes every call of the walk.
class Recorder : public ComponentManager::Visitor {
public:
    void visit(WxComponent* c) override { add("visit " + c->name); }
    void visitGroup(WxGroup* g) override { add("visitGroup " + g->name); }
    void enterRadioGroup(WxRadioGroup* g) override { add("enterRadio " + g->name); }
    void enterSubGroup(WxSubGroup* g) override { add("enterSub " + g->name); }
    void leaveSubGroup(WxSubGroup* g) override { add("leaveSub " + g->name); }
    void leaveRadioGroup(WxRadioGroup* g) override { add("leaveRadio " + g->name); }

    void add(const std::string& event) { events += (events.empty() ? "" : ", ") + event; }
    std::string events;
};

// Writes the slots in order, a component by its bare name and any kind of group in brackets. It
// does not descend, so the children of a sub-group do not show.
std::string slotNames(const std::vector<std::shared_ptr<WxCompNode>>& slots) {
    std::string text;
    for (const auto& slot : slots) {
        text += text.empty() ? "" : " ";
        if (auto* c = dynamic_cast<WxComponent*>(slot.get()))
            text += c->name;
        else if (auto* g = dynamic_cast<WxGroup*>(slot.get()))
            text += "[" + g->name + "]";
    }
    return text;
}

// The group refers to x, y and z by name; the description it is added to has to declare those
// components as well.
const std::string kRadio = R"(<component_groups><group name="G" description="Choice" type="radio">)"
                           R"(<component name="x"/><component name="y" default="true"/><component name="z"/>)"
                           R"(</group></component_groups>)";

TEST(ComponentManagerWalk, RadioGroupsAndSubGroups) {
    ManagedTrees trees;
    const auto build = trees.add(description(component("c") + component("x") + component("y") + component("z") + kRadio));
    ComponentManager& m = trees.manager;
    ASSERT_EQ(slotNames(m.topNodes), "c [G]");

    Recorder flat;
    m.visit(flat);
    EXPECT_EQ(flat.events, "visit c, enterRadio G, visit x, visit y, visit z, leaveRadio G");

    // Moved into a sub-group: the sub-group's calls wrap the group's.
    auto sub = std::make_shared<WxSubGroup>(build, "S", "Extras");
    // The group is put into the sub-group before its old slot is overwritten, so there is an owner
    // at every moment.
    sub->children.push_back(m.topNodes[1]);
    m.topNodes[1] = sub;
    Recorder nested;
    m.visit(nested);
    EXPECT_EQ(nested.events, "visit c, enterSub S, enterRadio G, visit x, visit y, visit z, leaveRadio G, leaveSub S");

    // The null slot is tried at the top level and then among the children of the sub-group.
    // Removing it after each try keeps the first one from hiding the second, as both raise the
    // same error.
    for (auto* slots : {&m.topNodes, &sub->children}) {
        slots->push_back(nullptr);
        Recorder broken;
        EXPECT_EQ(wxtest::failureOf([&] { m.visit(broken); }), internalErrorAt(1086));
        slots->pop_back();
    }
}

TEST(ComponentManagerQueries, BaseComponent) {
    ManagedTrees trees;
    trees.add(description(component("web")), "a");
    const auto b = trees.add(description(component("base")), "b");
    // "base" inside a sub-group is not searched.
    trees.add(description(component("first") + component("base")), "c");
    // The product is needed here because b has a component "base" too, and a search by name alone
    // would return that one.
    auto sub = std::make_shared<WxSubGroup>(trees("base", "c").build, "S", "Sub");
    ComponentManager& m = trees.manager;
    // The last top slot is the base component of c. It moves into the sub-group, which leaves
    // "first" as the only top-level component of that product.
    sub->children.push_back(m.topNodes.back());
    m.topNodes.back() = sub;

    // Without a product the first top-level "base" wins, so web of product a is passed over and
    // b/base is returned. A product without a top-level "base" answers with its first component:
    // web for a, and first for c, whose base now sits in the sub-group.
    const struct {
        const char* product;
        const char* expected;
    } rows[] = {{"", "b/base"}, {"a", "a/web"}, {"b", "b/base"}, {"c", "c/first"}};
    for (const auto& row : rows) EXPECT_EQ(m.getBaseComponent(row.product)->getFullName(), row.expected) << row.product;
    // An unknown product is an internal error, while a manager without any component raises an
    // ordinary error with its own message.
    EXPECT_EQ(wxtest::failureOf([&] { m.getBaseComponent("x"); }), internalErrorAt(84));
    ComponentManager empty;
    EXPECT_EQ(wxtest::failureOf([&] { empty.getBaseComponent(""); }),
              "3,1,1,3|The list of product components is empty.\n");
}

TEST(ComponentManagerQueries, SelectionQueries) {
    ManagedTrees trees;
    const auto p = trees.add(description(component("top") + component("s1") + component("s2")), "p");
    trees.add(description(component("x") + component("y") + component("z") + kRadio), "q");
    ComponentManager& m = trees.manager;
    // p: top, then a sub-group of s1 and s2; q: the radio group only.
    auto sub = std::make_shared<WxSubGroup>(p, "S", "Sub");
    // The slots start as top, s1, s2, [G]. Copying s1 and s2 before they are erased keeps them
    // alive; erasing leaves top, [G], and the insertion gives top, [S], [G].
    sub->children.assign(m.topNodes.begin() + 1, m.topNodes.begin() + 3);
    m.topNodes.erase(m.topNodes.begin() + 1, m.topNodes.begin() + 3);
    m.topNodes.insert(m.topNodes.begin() + 1, sub);
    trees.check({{"top", 'i'}, {"s1", 'i'}, {"s2", 'i'}, {"x", 'i'}, {"y", '='}, {"z", 'i'}});

    // y is installed but nobody requested anything, so an installed component alone does not count
    // as a selection. The other components are missing, so not everything is installed either.
    EXPECT_FALSE(m.isAnySelected());
    EXPECT_FALSE(m.isSelectedFromRelease(p->parent.get()));
    EXPECT_FALSE(m.isAllInstalled());

    trees("top").setRequest(REQ_INSTALL);
    trees("s2").setRequest(REQ_INSTALL);
    trees("top").lumo_templates = {"t2", "t1"};
    trees("s2").lumo_templates = {"t1"};
    trees("s1").lumo_templates = {"t0"};
    ComponentManager::SelectedCounter counter("p");
    m.visit(counter);
    EXPECT_EQ(counter.choices, 4);
    EXPECT_EQ(counter.selected, 3);
    EXPECT_TRUE(m.isAnySelected());
    EXPECT_TRUE(m.isSelectedFromRelease(p->parent.get()));
    // x belongs to the release of q, where nothing was requested; the selection in p does not
    // carry over to it.
    EXPECT_FALSE(m.isSelectedFromRelease(trees("x").getRelease().get()));
    // The names come in the order of the walk, which reaches s2 inside the sub-group.
    EXPECT_EQ(m.getSelection(), (std::vector<std::string>{"p/top", "p/s2"}));
    // t1 is listed by both requested components but appears once, and the result is sorted
    // although top names t2 first. t0 belongs to s1, which was not requested, and is left out.
    EXPECT_EQ(m.getLumoTemplListToInstall(), (std::vector<std::string>{"t1", "t2"}));
}

TEST(ComponentManagerQueries, AllInstalledNeedsEveryComponentUpToDate) {
    ManagedTrees trees;
    trees.add(description(component("a") + component("b")));
    trees.check({{"a", '='}, {"b", '='}});
    EXPECT_TRUE(trees.manager.isAllInstalled());
    // The installed and offered versions are still equal; a pending micro update is enough to turn
    // the answer to false.
    trees("b").setMicroUpdateAvailable();
    EXPECT_FALSE(trees.manager.isAllInstalled());
}

// A package that a component leaving the system shares with one that stays
// or comes is not the selection's to remove: only what the removed
// components alone list may be taken away by the resolution.
TEST(ComponentManagerQueries, PackagesRemovedBySelectionLeaveThoseOthersStillList) {
    ManagedTrees trees;
    trees.add(description(component("gone") + component("stays") + component("comes") + component("other")));
    trees.check({{"gone", '='}, {"stays", '='}, {"comes", 'i'}, {"other", 'i'}});
    // The components keep plain pointers to these packages, so this vector has to hold them until
    // the query has run.
    std::vector<std::unique_ptr<Package>> owned;
    const auto lists = [&](const std::string& name, const std::vector<std::string>& packages) {
        for (const std::string& package : packages) {
            owned.push_back(std::make_unique<Package>(package, "1.0-1"));
            trees(name).packages.push_back(owned.back().get());
        }
    };
    lists("gone", {"wx-gone", "libshared", "libcommon", "libalso"});
    lists("stays", {"wx-stays", "libshared"});
    lists("comes", {"wx-comes", "libcommon"});
    lists("other", {"libalso"});   // neither installed nor requested
    trees("gone").setRequest(REQ_REMOVE);
    trees("comes").setRequest(REQ_INSTALL);
    // gone lists four packages. libshared is kept because the installed stays lists it, and
    // libcommon because comes is about to be installed. other lists libalso but is neither
    // installed nor requested, so it protects nothing, and libalso remains in the answer with
    // wx-gone.
    EXPECT_EQ(trees.manager.getPackagesRemovedBySelection(), (std::set<std::string>{"libalso", "wx-gone"}));
}

TEST(ComponentManagerDiskSpace, RequirementsAndSaturation) {
    ComponentManager m;
    m.addDiskSpace({"/opt", 100});
    m.addDiskSpace({"/opt", 50});
    m.addDiskSpace({"/var", 7});
    m.addDiskSpace({"/tmp", 0});
    // The manager has 150 for /opt and 7 for /var. A path already present in the target keeps its
    // value, so /var stays 1, and only /opt is added; the zero amount for /tmp does not show up at
    // all.
    ComponentManager::disk_space_t into{{"/var", 1}};
    m.getDiskSpaceRequirements(into);
    EXPECT_EQ(into, (ComponentManager::disk_space_t{{"/opt", 150}, {"/var", 1}}));

    // Two builds whose sum passes the 32-bit range still need the most.
    const uint32_t most = std::numeric_limits<uint32_t>::max();
    // most - 10 plus 11 is one more than 32 bits can hold and would wrap around to 0. The sum is
    // held at the maximum instead, and the later 5 leaves it there.
    m.addDiskSpace({"/srv", most - 10});
    m.addDiskSpace({"/srv", 11});
    EXPECT_EQ(m.diskSpace.at("/srv"), most);
    m.addDiskSpace({"/srv", 5});
    EXPECT_EQ(m.diskSpace.at("/srv"), most);
    // A first amount that equals the maximum is stored as it is.
    m.addDiskSpace({"/big", most});
    EXPECT_EQ(m.diskSpace.at("/big"), most);
}

// Radio group G = {m installed, n} whose switch rules allow no switch, so
// that only m is left, between sub-groups A and B.
class ShrinkTest : public testing::Test {
protected:
    void SetUp() override {
        build = trees.add(description(component("c") + component("m") + component("n") +
                                      R"(<component_groups><group name="G" description="Shrinks" type="radio">)"
                                      R"(<component name="m"/><component name="n"/>)"
                                      R"(<switch_rules><allow from="n" to="m"/></switch_rules></group>)"
                                      R"(</component_groups>)"));
        // The one rule leads from n to m. With m installed a switch would have to go from m to n,
        // which no rule allows, so n drops out of the group.
        trees.check({{"c", 'i'}, {"m", '='}, {"n", 'i'}});
    }
    std::shared_ptr<WxSubGroup> subGroup(const std::string& name) {
        return std::make_shared<WxSubGroup>(build, name, name);
    }

    ManagedTrees trees;
    std::shared_ptr<Build> build;
};

TEST_F(ShrinkTest, TheMemberTakesTheGroupsPlaceAndName) {
    // m first takes the slot of G and then changes places with the first group in the list,
    // whichever side it is on. "c A G B" becomes c, m, A, B, with m now named G; "c G B" becomes
    // c, B, m. Without another group, m stays in the slot of G.
    const struct {
        const char* layout;   // the slots around G: "A" and "B" are sub-groups
        const char* expected;
    } rows[] = {
        {"c A G B", "c G [A] [B]"},
        {"c G B", "c [B] G"},
        {"c G", "c G"},
    };
    for (const auto& row : rows) {
        // Every row needs a fresh tree, because the remover renames the component and takes the
        // group out of the manager.
        ManagedTrees local;
        local.add(description(component("c") + component("m") + component("n") +
                              R"(<component_groups><group name="G" description="Shrinks" type="radio">)"
                              R"(<component name="m"/><component name="n"/>)"
                              R"(<switch_rules><allow from="n" to="m"/></switch_rules></group>)"
                              R"(</component_groups>)"));
        local.check({{"c", 'i'}, {"m", '='}, {"n", 'i'}});
        ComponentManager& m = local.manager;
        // These copies own the component and the group while topNodes is cleared and refilled in
        // the order of the layout.
        const auto c = m.topNodes[0];
        const auto g = m.topNodes[1];
        m.topNodes.clear();
        // Each letter stands for one slot; the blanks match none of the conditions and are
        // skipped.
        for (const char* word = row.layout; *word != 0; ++word) {
            if (*word == 'c') m.topNodes.push_back(c);
            if (*word == 'G') m.topNodes.push_back(g);
            if (*word == 'A' || *word == 'B') m.topNodes.push_back(subGroup(std::string(1, *word)));
        }
        // Looked up before the walk, because the component is renamed to G and could no longer be
        // found as m afterwards.
        WxComponent* member = &local("m");
        const std::string id = nodeId(member);
        const std::string before = slotNames(m.topNodes);
        wxtest::LogCapture log;
        {
            // The remover keeps its edits back until its destructor runs at the end of this block.
            // The walk therefore goes through an unchanged list, and the result may be checked
            // only after the block.
            ComponentManager::ShriveledRadioGroupsRemover remover(&m);
            m.visit(remover);
            EXPECT_EQ(slotNames(m.topNodes), before) << "edited before the end of the walk";
        }
        EXPECT_EQ(slotNames(m.topNodes), row.expected) << row.layout;
        EXPECT_TRUE(log.contains("rename component m(" + id + ") to G")) << row.layout;
        // The member is an ordinary component from here on, and its full name is formed with the
        // name it took over.
        EXPECT_EQ(member->radio_group, nullptr);
        EXPECT_EQ(member->getFullName(), "talvo/G");
        // The group's name now selects the member.
        std::vector<std::string> names{"G"};
        ComponentManager::MarkSpecifiedNamesComponents marker("", names, REQ_INSTALL);
        m.visit(marker);
        EXPECT_EQ(member->getRequest(), REQ_LEAVE) << "up to date: left as it is";
        EXPECT_TRUE(member->isDirectlySelected());
    }
}

TEST_F(ShrinkTest, EmptyGroupsGoAndFullGroupsStay) {
    ComponentManager& m = trees.manager;
    // E has no members, so nothing of it can move up into its slot and the slot itself has to go.
    auto empty = std::make_shared<WxRadioGroup>(build, "E", "Empty");
    m.topNodes.push_back(empty);
    // A group of two whose rules allow the switch stays as it is.
    trees.add(description(component("p") + component("q") +
                          R"(<component_groups><group name="K" description="Keeps" type="radio">)"
                          R"(<component name="p"/><component name="q"/>)"
                          R"(<switch_rules><allow from="p" to="q"/></switch_rules></group></component_groups>)"),
              "other");
    // p is installed and the rule leads from p to q, so the switch is possible and both members of
    // K stay.
    trees.check({{"p", '='}, {"q", 'i'}});
    // Gives up the reference held by the test, so that the slot in topNodes is what keeps E alive
    // until the remover drops it.
    empty.reset();
    {
        ComponentManager::ShriveledRadioGroupsRemover remover(&m);
        m.visit(remover);
    }
    // E is gone; m changes places with the first group left after it.
    EXPECT_EQ(slotNames(m.topNodes), "c [K] G");
    EXPECT_EQ(trees.group("K").members.size(), 2u);
}

TEST_F(ShrinkTest, EditsOfGroupsNotInTheTreeChangeNothing) {
    ComponentManager& m = trees.manager;
    // Lives on the stack and was never given a slot, so both edits below search for it in vain;
    // they log that and leave the slots as they are.
    WxRadioGroup stray(build, "stray", "Not in the tree");
    const std::string before = slotNames(m.topNodes);
    wxtest::LogCapture log;
    m.edit_components_tree_replace(&stray, &trees("c"));
    m.edit_components_tree_remove(&stray);
    EXPECT_EQ(slotNames(m.topNodes), before);
    EXPECT_TRUE(log.contains("DEBUG: edit_components_tree_replace: " + nodeId(&stray) + " not found!"));
    EXPECT_TRUE(log.contains("DEBUG: edit_components_tree_remove: " + nodeId(&stray) + " not found!"));
}

TEST_F(ShrinkTest, AMemberlessGroupThatIsNotEmptyIsAnInternalError) {
    class Stubborn : public WxRadioGroup {
    public:
        using WxRadioGroup::WxRadioGroup;
        // Contradicts the empty member list. The remover can then neither drop the group as empty
        // nor find a member to take its place, and it reports an internal error.
        bool isEmpty() const override { return false; }
    };
    trees.manager.topNodes.push_back(std::make_shared<Stubborn>(build, "S", "Stubborn"));
    EXPECT_EQ(wxtest::failureOf([&] {
                  ComponentManager::ShriveledRadioGroupsRemover remover(&trees.manager);
                  trees.manager.visit(remover);
              }),
              internalErrorAt(1338));
}

} // namespace
