/*
 * Checks how a changeset is completed and carried over to the components. A test puts its own
 * requests into changes.requests; resolveComponents adds what follows from requirements,
 * conflicts, radio groups and hardwired partners, keeps implied entries apart from those asked
 * for, and returns false when two components conflict. Resolving leaves the components as they
 * are; applyRequests writes the entries as given, and applyChangeset resolves first. Both raise
 * instead of applying a part when something stands in the way.
 */
#include <gtest/gtest.h>

#include "components/component_manager.h"
#include "core/log.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "manager_fixture.h"

namespace {

using comptest::component;
using comptest::description;
using comptest::impliedNames;
using comptest::ManagedTrees;

// Joins with single blanks. An empty list gives an empty text, which is how the table below writes
// "nothing implied" and "nothing conflicting".
std::string join(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
    return text;
}

// Lists the whole changeset, seeds and added entries alike. The order is that in which the
// components were created, not that in which the entries were added. Product names are left out,
// so components of the same name in two products look the same here.
std::string entries(const ComponentsChangeset& changes) {
    std::string text;
    for (const auto& entry : changes.requests)
        text += (text.empty() ? "" : " ") + entry.first->name + "=" + requestModeName(entry.second);
    return text;
}

// Neither member is the default. The text only refers to x and y, so the products using it declare
// both components themselves.
const std::string kRadioGroup = R"(<component_groups><group name="G" description="G" type="radio">)"
                           R"(<component name="x"/><component name="y"/></group></component_groups>)";

// Each row resolves its seeds on a tree of its own. A requirement on an unavailable component adds
// nothing and still resolves. If both radio members are asked for, that is no conflict either: the
// first, x, stays and y is turned into REQ_REMOVE.
TEST(ChangesetResolution, Cases) {
    const struct {
        const char* name;
        std::string body;
        // State letters by component name, as the rows use them: 'i' not installed, '=' installed
        // and up to date, 'u' installed with an upgrade at hand, 'e' unavailable.
        std::map<std::string, char> modes;
        std::vector<std::pair<std::string, RequestMode>> seeds;   // in creation order
        bool resolved;
        // The changeset after resolving. In the two rows that fail it still holds just the seeds
        // with their own requests.
        const char* requests;
        // Names that were pulled in, without the seeds: for a requiring b, with a as the seed,
        // this is "b" while requests lists both.
        const char* alsoInstall;
        // Names removed as a consequence. A radio member pushed out directly by a seed is missing
        // here although requests shows its REQ_REMOVE; pushed out by a component that was itself
        // pulled in, it is listed.
        const char* alsoRemove;
        const char* conflicting;
        // The warning names the first entry of the changeset and counts the others, whichever pair
        // is in conflict: with seeds c, a and b it speaks of 'c' and 2 more changes, although a
        // and b collide.
        const char* logLine;
    } rows[] = {
        {"empty", component("a"), {{"a", 'i'}}, {}, true, "", "", "", "", nullptr},
        {"requires pulls in", component("a", "<requires>b</requires>") + component("b"), {{"a", 'i'}, {"b", 'i'}},
         {{"a", REQ_INSTALL}}, true, "a=REQ_INSTALL b=REQ_INSTALL", "b", "", "", nullptr},
        {"requires of an unavailable component", component("a", "<requires>b</requires>") + component("b"),
         {{"a", 'i'}, {"b", 'e'}}, {{"a", REQ_INSTALL}}, true, "a=REQ_INSTALL", "", "", "", nullptr},
        {"conflict pushes out", component("a", "<conflicts>b</conflicts>") + component("b"),
         {{"a", 'i'}, {"b", '='}}, {{"a", REQ_INSTALL}}, true, "a=REQ_INSTALL b=REQ_REMOVE", "", "b", "", nullptr},
        {"removal takes the requirers", component("a") + component("b", "<requires>a</requires>"),
         {{"a", '='}, {"b", '='}}, {{"a", REQ_REMOVE}}, true, "a=REQ_REMOVE b=REQ_REMOVE", "", "b", "", nullptr},
        // The seed pushes the installed member out: that counts as asked for.
        {"radio member pushed out by a seed", component("x") + component("y") + kRadioGroup, {{"x", 'i'}, {"y", '='}},
         {{"x", REQ_INSTALL}}, true, "x=REQ_INSTALL y=REQ_REMOVE", "", "", "", nullptr},
        {"radio members both asked for", component("x") + component("y") + kRadioGroup, {{"x", 'i'}, {"y", 'i'}},
         {{"x", REQ_INSTALL}, {"y", REQ_INSTALL}}, true, "x=REQ_INSTALL y=REQ_REMOVE", "", "", "", nullptr},
        // Pulled in, x pushes out installed y, which is then implied.
        {"radio member pushed out by a pulled one", component("a", "<requires>x</requires>") + component("x") +
             component("y") + kRadioGroup,
         {{"a", 'i'}, {"x", 'i'}, {"y", '='}}, {{"a", REQ_INSTALL}}, true,
         "a=REQ_INSTALL x=REQ_INSTALL y=REQ_REMOVE", "x", "y", "", nullptr},
        {"hardwired: an upgrade takes the partner along", component("k") + component("d", "<hardwired_with>k</hardwired_with>"),
         {{"k", 'u'}, {"d", 'u'}}, {{"k", REQ_INSTALL}}, true, "k=REQ_INSTALL d=REQ_INSTALL", "d", "", "", nullptr},
        {"two seeds in conflict", component("a", "<conflicts>b</conflicts>") + component("b"),
         {{"a", 'i'}, {"b", 'i'}}, {{"a", REQ_INSTALL}, {"b", REQ_INSTALL}}, false, "a=REQ_INSTALL b=REQ_INSTALL", "",
         "", "a b",
         "Warning: found inter-component dependencies conflict between 'a' (will be installed: 1, request = "
         "REQ_INSTALL) and 'b' (will be installed: 1, request = REQ_INSTALL) while trying to resolve REQ_INSTALL of "
         "component 'a' and 1 more change(s)"},
        {"three seeds and a conflict", component("c") + component("a", "<requires>b</requires>") + component("b"),
         {{"a", 'i'}, {"b", '='}, {"c", '='}}, {{"c", REQ_REMOVE}, {"a", REQ_INSTALL}, {"b", REQ_REMOVE}}, false,
         "c=REQ_REMOVE a=REQ_INSTALL b=REQ_REMOVE", "", "", "a b",
         "Warning: found inter-component dependencies conflict between 'a' (will be installed: 1, request = "
         "REQ_INSTALL) and 'b' (will be installed: 0, request = REQ_REMOVE) while trying to resolve REQ_REMOVE of "
         "component 'c' and 2 more change(s)"},
    };
    for (const auto& row : rows) {
        ManagedTrees trees;
        trees.add(description(row.body));
        trees.check(row.modes);
        ComponentsChangeset changes;
        // Entries are keyed by the component itself and not by its name, so the tree must outlive
        // the changeset's use.
        for (const auto& seed : row.seeds) changes.requests[&trees(seed.first)] = seed.second;
        wxtest::LogCapture log(2);
        EXPECT_EQ(trees.manager.resolveComponents(&changes), row.resolved) << row.name;
        EXPECT_EQ(entries(changes), row.requests) << row.name;
        EXPECT_EQ(join(impliedNames(changes, ComponentsChangeset::IMPLIED_INSTALL)), row.alsoInstall) << row.name;
        EXPECT_EQ(join(impliedNames(changes, ComponentsChangeset::IMPLIED_REMOVE)), row.alsoRemove) << row.name;
        EXPECT_EQ(join(changes.getConflicting()), row.conflicting) << row.name;
        // The count catches a warning in a row that resolves, and a second one in a row that does
        // not.
        EXPECT_EQ(log.count("Warning: found inter-component"), row.logLine ? 1 : 0) << row.name;
        if (row.logLine != nullptr) {
            EXPECT_TRUE(log.contains(row.logLine)) << row.name;
        }
        // Resolution changes no component.
        for (const auto& mode : row.modes) EXPECT_EQ(trees(mode.first).getRequest(), REQ_LEAVE) << row.name;
    }
}

// a of p requires b, but the b that exists belongs to q. It is not pulled in, and the unmet
// requirement does not make the resolution fail.
TEST(ChangesetResolution, RelationsHoldOnlyWithinAProduct) {
    ManagedTrees trees;
    trees.add(description(component("a", "<requires>b</requires>"), "p"), "p");
    trees.add(description(component("b"), "q"), "q");
    trees.check({{"a", 'i'}, {"b", 'i'}});
    ComponentsChangeset changes;
    changes.requests[&trees("a")] = REQ_INSTALL;
    EXPECT_TRUE(trees.manager.resolveComponents(&changes));
    EXPECT_EQ(entries(changes), "a=REQ_INSTALL");
}

TEST(ChangesetResolution, CurrentChangesAndNullChangesets) {
    ManagedTrees trees;
    trees.add(description(component("new") + component("up") + component("gone") + component("absent") +
                          component("broken")));
    trees.check({{"new", 'i'}, {"up", '='}, {"gone", '='}, {"absent", 'i'}, {"broken", 'e'}});
    // Three of the five requests would change nothing: up is up to date already, absent is not
    // installed and so cannot go, and broken is unavailable. The changeset gets the other two.
    trees("new").setRequest(REQ_INSTALL);
    trees("up").setRequest(REQ_INSTALL);
    trees("gone").setRequest(REQ_REMOVE);
    trees("absent").setRequest(REQ_REMOVE);
    trees("broken").setRequest(REQ_INSTALL);
    ComponentsChangeset changes;
    trees.manager.getCurrentChanges(&changes);
    EXPECT_EQ(entries(changes), "new=REQ_INSTALL gone=REQ_REMOVE");
    // The collected components count as asked for, so a later resolution can tell them from those
    // it adds itself.
    EXPECT_EQ(changes.requestedDirectly, (ComponentsChangeset::components_t{&trees("new"), &trees("gone")}));

    const std::string nullPointer = "3,1,0,3|Try of use NULL pointer: ../common/checked_pointer.h:20\n";
    EXPECT_EQ(wxtest::failureOf([&] { trees.manager.getCurrentChanges(nullptr); }), nullPointer);
    EXPECT_EQ(wxtest::failureOf([&] { trees.manager.resolveComponents(nullptr); }), nullPointer);
    // A manager without products has no component to visit, so the null changeset must be refused
    // before any walk begins.
    ComponentManager empty;
    EXPECT_EQ(wxtest::failureOf([&] { empty.getCurrentChanges(nullptr); }), nullPointer);
}

// Products p and q, both installed with components that can be upgraded.
class ApplyTest : public testing::Test {
protected:
    void SetUp() override {
        trees.add(description(component("pa") + component("pb", "<requires>pa</requires>") +
                                  component("x") + component("y") + kRadioGroup + "", "p"),
                  "p");
        trees.add(description(component("qa") + component("qb"), "q"), "q");
        // x is the installed member of the radio group and y the free one, so installing y has to
        // push x out.
        trees.check({{"pa", 'u'}, {"pb", 'u'}, {"x", '='}, {"y", 'i'}, {"qa", 'u'}, {"qb", 'u'}});
    }
    ManagedTrees trees;
};

TEST_F(ApplyTest, UpgradesOverTwoProductsApplyToBoth) {
    wxtest::LogCapture log(2);
    // No classes given, so the upgradable components of both products land in one changeset. x is
    // up to date and y not installed; neither is collected.
    ComponentManager::MarkComponentsForUpgrade upgrade({});
    trees.manager.visit(upgrade);
    EXPECT_EQ(wxtest::failureOf([&] { upgrade.apply(&trees.manager); }), "none");
    EXPECT_EQ(trees.requests({"pa", "pb", "qa", "qb", "x", "y"}),
              "pa=REQ_INSTALL pb=REQ_INSTALL qa=REQ_INSTALL qb=REQ_INSTALL x=REQ_LEAVE y=REQ_LEAVE");
    // This warning appears when a product is searched for a name it does not have. Its absence
    // shows that the names of one product were not looked for in the other.
    EXPECT_EQ(log.count("Warning: following component(s) not found"), 0);
}

TEST_F(ApplyTest, EachProductsEntriesApplyWithinItsProduct) {
    // y of p asked for; q has no y.
    ComponentsChangeset changes;
    // Nothing is said about x. applyChangeset adds x=REQ_REMOVE because both are in the same radio
    // group, and it does so in the caller's changeset, as the entries below show.
    changes.requests[&trees("y")] = REQ_INSTALL;
    changes.requests[&trees("qb")] = REQ_INSTALL;
    trees.manager.applyChangeset(changes);
    EXPECT_EQ(entries(changes), "x=REQ_REMOVE y=REQ_INSTALL qb=REQ_INSTALL");
    EXPECT_EQ(trees.requests({"x", "y", "qa", "qb"}), "x=REQ_REMOVE y=REQ_INSTALL qa=REQ_LEAVE qb=REQ_INSTALL");

    // An empty changeset is accepted and leaves earlier requests standing; it does not reset them.
    ComponentsChangeset none;
    trees.manager.applyRequests(none);
    EXPECT_EQ(trees.requests({"x", "y", "qa", "qb"}), "x=REQ_REMOVE y=REQ_INSTALL qa=REQ_LEAVE qb=REQ_INSTALL");
}

// A request that a component refuses (a required one, an unavailable one)
// changes nothing: not the requests applied before it, nor the directly
// selected marks. checkRequests meets the same refusal and, when there is
// none, changes nothing either.
TEST_F(ApplyTest, RequestsApplyAllOrNothing) {
    trees("pb").setRequest(REQ_INSTALL);
    // Marking x as required also gives it REQ_INSTALL, though it is installed already. The ASSERT
    // below pins this starting point, as the later comparisons mean nothing without it.
    trees("x").markRequired();
    const std::string before = trees.requests({"pa", "pb", "x", "y"});
    ASSERT_EQ(before, "pa=REQ_LEAVE pb=REQ_INSTALL x=REQ_INSTALL y=REQ_LEAVE");
    ComponentsChangeset changes;
    // In the order of the changeset the refused x lies between pb and y, so there is an acceptable
    // entry on either side of it. pb also has a request already, which must come back as
    // REQ_INSTALL and not as REQ_LEAVE.
    changes.requests[&trees("pb")] = REQ_REMOVE;
    changes.requests[&trees("y")] = REQ_INSTALL;
    changes.requests[&trees("x")] = REQ_REMOVE;
    const std::string refusal = "2,1,1,1|Unable to remove the component p/x:\n";
    for (const auto& apply : {&ComponentManager::checkRequests, &ComponentManager::applyRequests}) {
        // rfind with position 0 gives 0 just when the text begins with the refusal; the error may
        // go on after it.
        EXPECT_EQ(wxtest::failureOf([&] { (trees.manager.*apply)(changes); }).rfind(refusal, 0), 0u);
        EXPECT_EQ(trees.requests({"pa", "pb", "x", "y"}), before);
        EXPECT_FALSE(trees("y").isDirectlySelected());
    }

    // Without the refused entry the rest is acceptable. checkRequests goes first, since
    // applyRequests changes the very state it is compared against.
    changes.requests.erase(&trees("x"));
    EXPECT_EQ(wxtest::failureOf([&] { trees.manager.checkRequests(changes); }), "none");
    EXPECT_EQ(trees.requests({"pa", "pb", "x", "y"}), before);
    EXPECT_FALSE(trees("y").isDirectlySelected());
    trees.manager.applyRequests(changes);
    // applyRequests adds no entries of its own: x keeps REQ_INSTALL beside y, though they share a
    // radio group. applyChangeset in the test above did add the removal of x.
    EXPECT_EQ(trees.requests({"pa", "pb", "x", "y"}), "pa=REQ_LEAVE pb=REQ_REMOVE x=REQ_INSTALL y=REQ_INSTALL");
    EXPECT_TRUE(trees("y").isDirectlySelected());
}

TEST_F(ApplyTest, RadioGroupsRefuseTwoChosenMembers) {
    trees("x").markDirectlySelected();
    ComponentsChangeset changes;
    // One chosen member is no clash, even with an entry of its own. x stays installed under
    // REQ_LEAVE, so it still counts as chosen once y is to be installed, and the second check
    // raises.
    changes.requests[&trees("x")] = REQ_LEAVE;   // installed, stays
    EXPECT_EQ(wxtest::failureOf([&] { trees.manager.checkRadioGroups(changes); }), "none");
    trees("y").markDirectlySelected();
    changes.requests[&trees("y")] = REQ_INSTALL;
    EXPECT_EQ(wxtest::failureOf([&] { trees.manager.checkRadioGroups(changes); }),
              "5,1,1,2|Components x and y belong to the same radiogroup and can not be selected simultaneously.\n");
}

// Two products with components of the same names: what one product's
// component is (asked for, in a conflict) says nothing about the other's.
TEST(ChangesetResolution, SameNamedComponentsOfTwoProductsStayApart) {
    ManagedTrees trees;
    trees.add(description(component("base") + component("a", "<conflicts>b</conflicts>") + component("b"), "talvo"),
              "talvo");
    std::string ovq = description(component("base", "<requires>core</requires>") + component("core") +
                                      component("a") + component("b"),
                                  "ovq");
    // The text stops before the end of the opening tag, so that the attribute can be inserted
    // within it. It must match what component() writes: if it is not found, replace() throws
    // std::out_of_range.
    const std::string base = R"(<component name="base")";
    ovq.replace(ovq.find(base), base.size(), base + R"( deny_implicit_removal="true")");
    trees.add(ovq, "ovq");
    trees.check({{"base", '='}, {"core", '='}, {"a", 'i'}, {"b", 'i'}});

    // talvo's base goes as asked; ovq's goes only because its core goes.
    ComponentsChangeset removal;
    removal.requests[&trees("base", "talvo")] = REQ_REMOVE;
    removal.requests[&trees("core", "ovq")] = REQ_REMOVE;
    EXPECT_TRUE(trees.manager.resolveComponents(&removal));
    // Three entries from two seeds: base of talvo as asked, then base of ovq, added because it
    // requires core, then core itself.
    EXPECT_EQ(entries(removal), "base=REQ_REMOVE base=REQ_REMOVE core=REQ_REMOVE");
    // Lists components that go by implication although their description denies it. base of ovq
    // carries the attribute and was not asked for, so it appears here; the removal itself is still
    // resolved.
    EXPECT_EQ(removal.getDenyImplicitRemoval(), (std::vector<const WxComponent*>{&trees("base", "ovq")}));
    EXPECT_TRUE(removal.isRequestedDirectly(&trees("base", "talvo")));
    EXPECT_FALSE(removal.isRequestedDirectly(&trees("base", "ovq")));
    // One "base" and not two: the base of talvo has the same name and request but was a seed.
    EXPECT_EQ(join(impliedNames(removal, ComponentsChangeset::IMPLIED_REMOVE)), "base");

    // talvo's a and b conflict; ovq's a and b are no part of it.
    ComponentsChangeset conflict;
    conflict.requests[&trees("a", "talvo")] = REQ_INSTALL;
    conflict.requests[&trees("b", "talvo")] = REQ_INSTALL;
    EXPECT_FALSE(trees.manager.resolveComponents(&conflict));
    // Asked by component, since the names from getConflicting() further down cannot show which
    // product is meant.
    EXPECT_TRUE(conflict.isConflicting(&trees("a", "talvo")));
    EXPECT_TRUE(conflict.isConflicting(&trees("b", "talvo")));
    EXPECT_FALSE(conflict.isConflicting(&trees("a", "ovq")));
    EXPECT_FALSE(conflict.isConflicting(&trees("b", "ovq")));
    EXPECT_EQ(join(conflict.getConflicting()), "a b");
}

// a requires b and c, which conflict with each other.
TEST(ChangesetResolution, ConflictsRaiseAndChangeNothing) {
    ManagedTrees trees;
    trees.add(description(component("a", "<requires>b</requires><requires>c</requires>") +
                          component("b", "<conflicts>c</conflicts>") + component("c")));
    trees.check({{"a", 'i'}, {"b", 'i'}, {"c", 'i'}});
    // The raised texts name the log file, so its name is fetched here and not written into the
    // expected strings.
    const std::string logFile = Log::getFileName();
    wxtest::LogCapture log(2);
    // setState resolves for a single component and has its own error text, which names that
    // component with its product. The changeset call below meets the same conflict but reports it
    // for the changeset as a whole.
    EXPECT_EQ(wxtest::failureOf([&] { trees.manager.setState(&trees("a"), REQ_INSTALL); }),
              "5,1,1,2|Unable to change state for talvo/a due to inter-component dependencies. Check '" + logFile +
                  "' for more details.\n");
    EXPECT_TRUE(log.contains("Warning: found inter-component dependencies conflict between 'b' (will be installed: "
                             "1, request = REQ_INSTALL) and 'c' (will be installed: 1, request = REQ_INSTALL) while "
                             "trying to resolve REQ_INSTALL of component 'a'"));

    ComponentsChangeset changes;
    changes.requests[&trees("a")] = REQ_INSTALL;
    EXPECT_EQ(wxtest::failureOf([&] { trees.manager.applyChangeset(changes); }),
              "5,1,1,2|Unable to resolve components request mode changeset due to inter-component dependencies. "
              "You possibly need to remove some of the conflicting components. Check '" +
                  logFile + "' for more details.\n");
    // The changeset keeps its conflict after the error was raised, so a caller can still ask which
    // components collided. a is not among them: it merely pulled in b and c.
    EXPECT_EQ(join(changes.getConflicting()), "b c");
    EXPECT_EQ(trees.requests({"a", "b", "c"}), "a=REQ_LEAVE b=REQ_LEAVE c=REQ_LEAVE");
}

// Hardwired k stays older: its upgraded partner d is held back.
TEST(ChangesetResolution, HardwiredPartnersStayBehindTogether) {
    ManagedTrees trees;
    trees.add(description(component("k", "<hardwired_with>d</hardwired_with>") + component("d") + component("n") +
                          component("k2", "<hardwired_with>n</hardwired_with>")));
    trees.check({{"k", 'u'}, {"d", 'u'}, {"n", 'i'}, {"k2", 'u'}});
    // These requests sit on the components and not in the changeset. Resolving takes them into
    // account: holding back k and k2 has to undo what is already planned for their partners.
    trees("d").setRequest(REQ_INSTALL);
    trees("n").setRequest(REQ_INSTALL);
    ComponentsChangeset changes;
    changes.requests[&trees("k")] = REQ_LEAVE;
    changes.requests[&trees("k2")] = REQ_LEAVE;
    EXPECT_TRUE(trees.manager.resolveComponents(&changes));
    // An upgrade is left; a new installation is dropped.
    EXPECT_EQ(entries(changes), "k=REQ_LEAVE d=REQ_LEAVE n=REQ_REMOVE k2=REQ_LEAVE");
}

} // namespace
