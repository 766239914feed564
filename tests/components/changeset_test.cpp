/*
 * Checks what a ComponentsChangeset says will happen to a component, and which of its changes the
 * user did not ask for. The answers combine the changeset's entry for the component, the
 * component's install mode and its own request; the tables below go through these combinations.
 * The fixture owns the components, and changesets refer to them by address, so components of one
 * name stay apart. Requests and the set of direct requests are filled in by hand, with no
 * dependency calculation involved.
 */
#include <gtest/gtest.h>

#include "components/components_changeset.h"
#include "components/wx_component.h"
#include "support/error_text.h"
#include "tree_fixture.h"

namespace {

using namespace comptest::modes;
// Marks a table row for which nothing is put into the changeset. It differs from an entry of
// REQ_UNSPECIFIED, which is present and gives other predictions.
constexpr int kNoEntry = -1;

class ChangesetTest : public testing::Test {
protected:
    // The components are held by pointer, so the returned reference and the addresses stored in a
    // changeset stay valid as the list grows. Names may repeat.
    WxComponent& add(const std::string& name, InstallMode mode = kInstall, RequestMode own = REQ_LEAVE) {
        components.push_back(std::make_unique<WxComponent>(build, name));
        components.back()->setInstallMode(mode);
        components.back()->setRequest(own);
        return *components.back();
    }
    // "wI wIN wIO wNI" as 0/1.
    static std::string predictions(const ComponentsChangeset& changes, const WxComponent& c) {
        std::string text;
        for (bool b : {changes.willBeInstalled(&c), changes.willBeInstalledNew(&c), changes.willBeInstalledOlder(&c),
                       changes.willBeNotInstalled(&c)})
            text += b ? '1' : '0';
        return text;
    }

    // Declared before the components, so it is destroyed after those made with it.
    std::shared_ptr<Build> build = comptest::makeBuild("talvo");
    std::vector<std::unique_ptr<WxComponent>> components;
};

// The predictions by entry and mode; without an entry the component's own
// answer (by its own request) counts.
TEST_F(ChangesetTest, PredictionTable) {
    // The entry is an int so that a row can hold -1 or a value outside the enumeration, such as 7.
    // An entry overrides the component's own request: for an upgradable component REQ_INSTALL
    // gives "1100" even if its own request is REQ_REMOVE, while REQ_LEAVE keeps the older version,
    // "1010". An install error is never predicted as installed: REQ_LEAVE gives "0001" and
    // REQ_INSTALL "0000".
    const struct {
        int entry;
        InstallMode mode;
        RequestMode own;
        const char* expected;
    } rows[] = {
        {kNoEntry, kUpgrade, REQ_LEAVE, "1010"},
        {kNoEntry, kInstall, REQ_INSTALL, "1100"},
        {kNoEntry, kUp2date, REQ_UNSPECIFIED, "1100"},   // own unspecified: stays installed
        {REQ_UNSPECIFIED, kUp2date, REQ_LEAVE, "0000"},  // entry unspecified: neither
        {REQ_UNSPECIFIED, kInstall, REQ_LEAVE, "0000"},
        {REQ_LEAVE, kUpgrade, REQ_INSTALL, "1010"},
        {REQ_LEAVE, kUp2date, REQ_REMOVE, "1100"},
        {REQ_LEAVE, kInstall, REQ_INSTALL, "0001"},
        {REQ_LEAVE, kError, REQ_LEAVE, "0001"},
        {REQ_INSTALL, kUp2date, REQ_LEAVE, "1100"},
        {REQ_INSTALL, kUpgrade, REQ_REMOVE, "1100"},
        {REQ_INSTALL, kInstall, REQ_LEAVE, "1100"},
        {REQ_INSTALL, kError, REQ_LEAVE, "0000"},
        {REQ_REMOVE, kInstall, REQ_INSTALL, "0001"},
        {REQ_REMOVE, kUp2date, REQ_LEAVE, "0001"},
        {7, kUp2date, REQ_LEAVE, "0000"},
    };
    for (const auto& row : rows) {
        // Each row adds one more component named "c". They do not disturb each other, because the
        // changeset is new and finds its entries by address.
        WxComponent& c = add("c", row.mode, row.own);
        ComponentsChangeset changes;
        if (row.entry != kNoEntry) changes.requests[&c] = static_cast<RequestMode>(row.entry);
        EXPECT_EQ(predictions(changes, c), row.expected)
            << "entry " << row.entry << " mode " << row.mode << " own " << requestModeName(row.own);
        // A missing entry reads as REQ_UNSPECIFIED; one that is present comes back unchanged, even
        // the value 7.
        EXPECT_EQ(changes.getRequest(&c), row.entry == kNoEntry ? REQ_UNSPECIFIED : row.entry);
    }
}

TEST_F(ChangesetTest, PredictionsOfAnUncheckedComponentFail) {
    WxComponent& c = add("c", WxComponent::NOT_CHECKED);
    ComponentsChangeset changes;
    // An entry does not spare the component from being asked for its install mode, so even a plain
    // removal fails while the mode is unchecked.
    changes.requests[&c] = REQ_REMOVE;
    // One question per call, because the first failure would keep the later ones from being asked.
    for (int question = 0; question < 4; ++question) {
        const std::string failure = wxtest::failureOf([&] {
            if (question == 0) changes.willBeInstalled(&c);
            if (question == 1) changes.willBeInstalledNew(&c);
            if (question == 2) changes.willBeInstalledOlder(&c);
            if (question == 3) changes.willBeNotInstalled(&c);
        });
        EXPECT_EQ(failure.substr(0, 8), "3,1,1,3|") << question;
        EXPECT_NE(failure.find(" wx_component.cpp, line "), std::string::npos) << failure;
    }
}

TEST_F(ChangesetTest, EmptyChangeset) {
    WxComponent& c = add("c", kUpgrade);
    // Const on purpose: asking about a component without an entry must work without adding one.
    const ComponentsChangeset changes;
    EXPECT_EQ(changes.getRequest(&c), REQ_UNSPECIFIED);
    EXPECT_EQ(predictions(changes, c), "1010");
    EXPECT_TRUE(changes.getToInstall().empty() && changes.getToRemove().empty() && changes.getToUnmark().empty());
    EXPECT_FALSE(changes.hasImplicitChanges());
}

TEST_F(ChangesetTest, NameListsAreSortedAndWithoutDirectRequests) {
    ComponentsChangeset changes;
    // Entered as b, a, c, to show that the lists are sorted by name and do not follow the order of
    // entry.
    changes.requests[&add("b")] = REQ_INSTALL;
    WxComponent& a = add("a");
    changes.requests[&a] = REQ_INSTALL;
    changes.requests[&add("c")] = REQ_INSTALL;
    // Two components of one name (of two products, say), one asked for.
    WxComponent& x = add("x", kUp2date);
    changes.requests[&x] = REQ_REMOVE;
    changes.requests[&add("x", kUp2date)] = REQ_REMOVE;
    // Installed and marked for removal, left as it is: taken out of the selection.
    WxComponent& u = add("u", kUp2date, REQ_REMOVE);
    changes.requests[&u] = REQ_LEAVE;
    // Direct requests are matched by component, not by name. Both "x" are in the removal list, and
    // only the second, which is not in this set, is left among the implied ones.
    changes.requestedDirectly = {&a, &x};
    const auto implied = [&](ComponentsChangeset::ImpliedChange change) {
        return comptest::impliedNames(changes, change);
    };

    EXPECT_EQ(changes.getToInstall(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(implied(ComponentsChangeset::IMPLIED_INSTALL), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(changes.getToRemove(), (std::vector<std::string>{"x", "x"}));
    EXPECT_EQ(implied(ComponentsChangeset::IMPLIED_REMOVE), (std::vector<std::string>{"x"}));
    EXPECT_EQ(changes.getToUnmark(), (std::vector<std::string>{"u"}));
    EXPECT_EQ(implied(ComponentsChangeset::IMPLIED_DESELECT), (std::vector<std::string>{"u"}));
    EXPECT_TRUE(changes.hasImplicitChanges());

    // Once "u" is a direct request too, its deselection is no longer implied.
    changes.requestedDirectly.insert(&u);
    EXPECT_TRUE(implied(ComponentsChangeset::IMPLIED_DESELECT).empty());

    ComponentsChangeset direct;
    WxComponent& only = add("only");
    direct.requests[&only] = REQ_INSTALL;
    direct.requestedDirectly = {&only};
    EXPECT_FALSE(direct.hasImplicitChanges());
}

TEST_F(ChangesetTest, DirectAndConflictingComponents) {
    WxComponent& a = add("a");
    // Same name as the first but another component, so neither set may claim it. A null pointer is
    // answered with false, not with a failure.
    WxComponent& sameName = add("a");
    ComponentsChangeset changes;
    changes.requestedDirectly = {&a};
    changes.conflicting = {&add("z"), &a, &add("m")};
    EXPECT_TRUE(changes.isRequestedDirectly(&a));
    EXPECT_TRUE(changes.isConflicting(&a));
    EXPECT_FALSE(changes.isRequestedDirectly(&sameName));
    EXPECT_FALSE(changes.isConflicting(&sameName));
    EXPECT_FALSE(changes.isRequestedDirectly(nullptr));
    EXPECT_FALSE(changes.isConflicting(nullptr));
    EXPECT_EQ(changes.getConflicting(), (std::vector<std::string>{"a", "m", "z"}));
}

// Lists the components that forbid implicit removal but would be removed implicitly. "plain" lacks
// the flag and "installing" is not removed, so both stay out. A removal asked for directly is
// allowed, which takes "guarded" off the list.
TEST_F(ChangesetTest, DenyImplicitRemoval) {
    WxComponent& guarded = add("guarded", kUp2date);
    guarded.deny_implicit_removal = true;
    WxComponent& plain = add("plain", kUp2date);
    WxComponent& installing = add("installing");
    installing.deny_implicit_removal = true;
    WxComponent& second = add("second", kUp2date);
    second.deny_implicit_removal = true;

    ComponentsChangeset changes;
    changes.requests[&second] = REQ_REMOVE;
    changes.requests[&plain] = REQ_REMOVE;
    changes.requests[&installing] = REQ_INSTALL;
    changes.requests[&guarded] = REQ_REMOVE;
    EXPECT_EQ(changes.getDenyImplicitRemoval(), (std::vector<const WxComponent*>{&guarded, &second}));
    changes.requestedDirectly.insert(&guarded);
    EXPECT_EQ(changes.getDenyImplicitRemoval(), (std::vector<const WxComponent*>{&second}));
}

// What an entry really changes, by entry, install mode and the component's
// own request: what is not installed is never removed, only deselected, and
// only when it was chosen; a direct request implies nothing.
TEST_F(ChangesetTest, ImpliedChangeTable) {
    using Change = ComponentsChangeset::ImpliedChange;
    const Change none = ComponentsChangeset::IMPLIED_NONE, install = ComponentsChangeset::IMPLIED_INSTALL,
                 remove = ComponentsChangeset::IMPLIED_REMOVE, deselect = ComponentsChangeset::IMPLIED_DESELECT;
    // The component's own request decides between deselecting and nothing: with REQ_REMOVE on a
    // component that is not installed, its own REQ_INSTALL gives a deselection and its own
    // REQ_LEAVE gives none. In the same way REQ_LEAVE on an installed component counts only if it
    // cancels a removal chosen earlier. An upgrade counts as an install.
    const struct {
        int entry;
        InstallMode mode;
        RequestMode own;
        bool direct;
        Change expected;
    } rows[] = {
        {kNoEntry, kUp2date, REQ_INSTALL, false, none},
        {REQ_INSTALL, kInstall, REQ_LEAVE, false, install},
        {REQ_INSTALL, kUpgrade, REQ_LEAVE, false, install},
        {REQ_INSTALL, kInstall, REQ_LEAVE, true, none},
        {REQ_REMOVE, kUp2date, REQ_LEAVE, false, remove},
        {REQ_REMOVE, kUpgrade, REQ_INSTALL, false, remove},
        {REQ_REMOVE, kUp2date, REQ_LEAVE, true, none},
        {REQ_REMOVE, kInstall, REQ_INSTALL, false, deselect},
        {REQ_REMOVE, kInstall, REQ_LEAVE, false, none},
        {REQ_REMOVE, kInstall, REQ_REMOVE, false, none},
        {REQ_REMOVE, kError, REQ_INSTALL, false, deselect},
        {REQ_LEAVE, kInstall, REQ_INSTALL, false, deselect},
        {REQ_LEAVE, kUp2date, REQ_REMOVE, false, deselect},
        {REQ_LEAVE, kUp2date, REQ_LEAVE, false, none},
    };
    for (const auto& row : rows) {
        WxComponent& c = add("c", row.mode, row.own);
        // Set in every row, so that the last check depends on the kind of change alone: the list
        // has one component when a removal is implied and is empty otherwise.
        c.deny_implicit_removal = true;
        ComponentsChangeset changes;
        if (row.entry != kNoEntry) changes.requests[&c] = static_cast<RequestMode>(row.entry);
        if (row.direct) changes.requestedDirectly.insert(&c);
        const std::string what = "entry " + std::to_string(row.entry) + " mode " + std::to_string(row.mode) + " own " +
                                 requestModeName(row.own) + (row.direct ? " direct" : "");
        EXPECT_EQ(changes.getImpliedChange(&c), row.expected) << what;
        // The changeset has at most this one entry, so its overall answers have to agree with the
        // answer for the component.
        EXPECT_EQ(changes.hasImplicitChanges(), row.expected != none) << what;
        EXPECT_EQ(changes.hasImplicitRemovals(), row.expected == remove) << what;
        EXPECT_EQ(changes.getDenyImplicitRemoval().size(), row.expected == remove ? 1u : 0u) << what;
    }
}

// Without a changeset the caller gets one shared, empty object, the same at each call; with one,
// it gets that very object and not a copy. The result can therefore be used without a null check.
TEST_F(ChangesetTest, SharedDefaultChangeset) {
    const ComponentsChangeset& first = ComponentsChangeset::orDefault(nullptr);
    EXPECT_EQ(&first, &ComponentsChangeset::orDefault(nullptr));
    EXPECT_TRUE(first.requests.empty());
    ComponentsChangeset mine;
    EXPECT_EQ(&ComponentsChangeset::orDefault(&mine), &mine);
}

TEST(RequestModeTest, NamesInLogLines) {
    // Values outside the enumeration, on either side, get a name as well, so writing a log line
    // does not fail on them.
    const std::vector<std::pair<int, std::string>> rows = {
        {REQ_UNSPECIFIED, "REQ_UNSPECIFIED"}, {REQ_LEAVE, "REQ_LEAVE"}, {REQ_INSTALL, "REQ_INSTALL"},
        {REQ_REMOVE, "REQ_REMOVE"},           {4, "REQ_UNKNOWN"},       {-1, "REQ_UNKNOWN"}};
    for (const auto& row : rows) EXPECT_EQ(requestModeName(row.first), row.second);
}

} // namespace
