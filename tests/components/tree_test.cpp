/*
 * Checks the nodes of the component tree one kind at a time: single components, sub-groups, radio
 * groups, and last the order in which maps keyed by component are walked. Single components come
 * mainly from made(), which fixes the install mode and the request; the status marks, names and
 * predictions are then compared with what that pair should give. Failures are caught as text and
 * matched whole, and log lines are seen only while a LogCapture is alive. The radio group cases
 * share a fixture that owns the members, while the group merely points at them.
 */
#include <gtest/gtest.h>

#include <optional>
#include <regex>

#include "catalogue/build.h"
#include "support/test_support.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "components/components_changeset.h"
#include "components/wx_component.h"
#include "components/wx_group.h"
#include "components/wx_radio_group.h"
#include "core/opsys.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "tree_fixture.h"

namespace {

using comptest::makeBuild;

using namespace comptest::modes;

// Whether the failure is the internal error raised in the named source.
bool isInternalErrorOf(const std::string& failure, const std::string& where) {
    // The whole text has to match, from the "3,1,1,3" prefix to the closing line break. Revision
    // and line number are left open, so edits that shift lines in the named source don't disturb
    // the tests, but the source that raised the error is pinned. The name goes into the pattern
    // unchanged and is read as regex text.
    return std::regex_match(failure, std::regex("3,1,1,3\\|An internal error occured in wendrix, rev\\.\\S+ " + where +
                                                ", line [0-9]+\\.\n"));
}

// With the default REQ_LEAVE a test that gives only a mode describes a component nobody asked to
// change. Passing WxComponent::NOT_CHECKED keeps the mode unknown. The caller owns the result; the
// sub-group test turns it into a shared pointer because that is what the children list takes.
std::unique_ptr<WxComponent> made(const std::shared_ptr<Build>& build, const std::string& name, InstallMode mode,
                                  RequestMode request = REQ_LEAVE) {
    auto c = std::make_unique<WxComponent>(build, name);
    c->setInstallMode(mode);
    c->setRequest(request);
    return c;
}

// Until a check has set the mode, asking for the install mode or the installed version is an
// internal error, not a default answer. The two errors are raised in different sources, so moving
// either accessor between header and .cpp changes the expected text. A null build is refused by
// the constructor.
TEST(WxComponentTest, NewComponentStartsUncheckedAndLeft) {
    const WxComponent c(makeBuild("talvo"), "web", "Web server", "", {});
    EXPECT_EQ(c.getRequest(), REQ_LEAVE);
    EXPECT_EQ(c.getDescription(), "Web server");
    EXPECT_FALSE(c.isRequired() || c.isDirectlySelected() || c.isMicroUpdateAvailable());
    EXPECT_TRUE(isInternalErrorOf(wxtest::failureOf([&] { c.getInstallMode(); }), "wx_component.cpp"));
    EXPECT_TRUE(isInternalErrorOf(wxtest::failureOf([&] { c.getInstalledVersion(); }), "wx_component.h"));
    EXPECT_TRUE(isInternalErrorOf(wxtest::failureOf([&] { WxComponent(nullptr, "web"); }), "wx_component.cpp"));
}

// A removal gives 'X' for each mode listed. Otherwise kUp2date shows '=' and kError '!' whether
// the component is left or to be installed, and only kInstall and kUpgrade depend on the request:
// '*' with REQ_INSTALL, blank without it.
TEST(WxComponentTest, StatusCharacterByRequestAndMode) {
    const auto build = makeBuild("talvo");
    const struct {
        RequestMode request;
        InstallMode mode;
        char expected;
    } rows[] = {
        {REQ_INSTALL, kUp2date, '='},     {REQ_INSTALL, kError, '!'},     {REQ_INSTALL, kInstall, '*'},
        {REQ_INSTALL, kUpgrade, '*'},     {REQ_REMOVE, kUp2date, 'X'},    {REQ_REMOVE, kError, 'X'},
        {REQ_REMOVE, kInstall, 'X'},      {REQ_LEAVE, kUp2date, '='},     {REQ_LEAVE, kError, '!'},
        {REQ_LEAVE, kInstall, ' '},       {REQ_LEAVE, kUpgrade, ' '},     {REQ_UNSPECIFIED, kUp2date, '='},
        {REQ_UNSPECIFIED, kUpgrade, ' '},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(made(build, "c", row.mode, row.request)->getStatusChar(), row.expected)
            << requestModeName(row.request) << " mode " << row.mode;
    }
    // A removal shows without asking the mode; the others ask it.
    EXPECT_EQ(made(build, "c", WxComponent::NOT_CHECKED, REQ_REMOVE)->getStatusChar(), 'X');
    for (RequestMode request : {REQ_LEAVE, REQ_INSTALL, REQ_UNSPECIFIED}) {
        const auto c = made(build, "c", WxComponent::NOT_CHECKED, request);
        EXPECT_TRUE(isInternalErrorOf(wxtest::failureOf([&] { c->getStatusChar(); }), "wx_component.cpp"));
    }
}

// The component's own predictions, one row per request and mode that
// matters; columns: installed, to be installed, to be removed, will be
// installed, new, older, not installed.
TEST(WxComponentTest, OwnPredicates) {
    // Read "1001010" for REQ_LEAVE with kUpgrade as: installed, will be installed, and in the
    // older version. REQ_INSTALL with kError gives seven zeros, so "will be installed" and "not
    // installed" can both be false, and neither may be computed by negating the other.
    const auto build = makeBuild("talvo");
    const struct {
        RequestMode request;
        InstallMode mode;
        const char* expected;
    } rows[] = {
        {REQ_LEAVE, kInstall, "0000001"},       {REQ_LEAVE, kUpgrade, "1001010"},
        {REQ_LEAVE, kUp2date, "1001100"},       {REQ_LEAVE, kError, "0000001"},
        {REQ_INSTALL, kInstall, "0101100"},     {REQ_INSTALL, kUpgrade, "1101100"},
        {REQ_INSTALL, kUp2date, "1001100"},     {REQ_INSTALL, kError, "0000000"},
        {REQ_REMOVE, kUpgrade, "1010001"},      {REQ_REMOVE, kUp2date, "1010001"},
        {REQ_REMOVE, kInstall, "0000001"},      {REQ_UNSPECIFIED, kUp2date, "1001100"},
        {REQ_UNSPECIFIED, kInstall, "0000001"},
    };
    for (const auto& row : rows) {
        const auto c = made(build, "c", row.mode, row.request);
        std::string got;
        // The order of this list is the column order of the expected strings; a predicate added
        // here needs a digit at the same position in each row.
        for (bool b : {c->isInstalled(), c->isToBeInstalled(), c->isToBeRemoved(), c->willBeInstalled(),
                       c->willBeInstalledNew(), c->willBeInstalledOlder(), c->willBeNotInstalled()})
            got += b ? '1' : '0';
        EXPECT_EQ(got, row.expected) << requestModeName(row.request) << " mode " << row.mode;
    }
}

// Setting the mark raises the flag on the component's release, and the mode then reads kUpgrade
// instead of kUp2date. The request is still REQ_LEAVE, so the status is blank and the older
// version is predicted to stay. Only requestInstall() turns the prediction to new and the status
// to '*'.
TEST(WxComponentTest, MicroUpdateTurnsUpToDateIntoUpgrade) {
    wxtest::LogCapture log;
    auto c = made(makeBuild("talvo"), "web", kUp2date);
    c->setMicroUpdateAvailable();
    EXPECT_TRUE(log.contains("DEBUG: WxComponent::setMicroUpdateAvailable: web have microupdate"));
    EXPECT_TRUE(c->getRelease()->micro_update_available);
    EXPECT_EQ(c->getInstallMode(), kUpgrade);
    EXPECT_EQ(c->getInstallModeName(), "upgrade");
    EXPECT_EQ(c->getStatusChar(), ' ');
    EXPECT_FALSE(c->willBeInstalledNew());
    EXPECT_TRUE(c->willBeInstalledOlder());
    c->requestInstall();
    EXPECT_TRUE(c->willBeInstalledNew());
    EXPECT_EQ(c->getStatusChar(), '*');
}

TEST(WxComponentTest, InstallModeNames) {
    const auto build = makeBuild("talvo");
    const std::vector<std::pair<InstallMode, std::string>> rows = {
        {kInstall, "install"}, {kUpgrade, "upgrade"}, {kUp2date, "up2date"}, {kError, "error"}};
    for (const auto& row : rows) EXPECT_EQ(made(build, "c", row.first)->getInstallModeName(), row.second);
    // InstallMode accepts plain integers, so values outside the four named modes can turn up; they
    // must end in this error and not in some name.
    for (InstallMode bad : {5, -1, 100}) {
        EXPECT_EQ(wxtest::failureOf([&] { made(build, "c", bad)->getInstallModeName(); }),
                  "3,1,1,3|unknown code was assigned to the product component.\n")
            << bad;
    }
}

// The full name joins product and component with a slash, and an empty product id drops the slash
// too, giving "web" and not "/web". A build whose product is null answers with an empty product
// id, so it takes the same path.
TEST(WxComponentTest, FullNameAndProduct) {
    EXPECT_EQ(WxComponent(makeBuild("talvo"), "web").getFullName(), "talvo/web");
    EXPECT_EQ(WxComponent(makeBuild(""), "web").getFullName(), "web");
    auto orphan = std::make_shared<Build>(nullptr, "Linux", "Debian", "12", "x86_64", "", "", "", "");
    const WxComponent c(orphan, "web");
    EXPECT_EQ(c.getProductId(), "");
    EXPECT_EQ(c.getFullName(), "web");
}

// markRequired() does more than set a flag: it also turns REQ_LEAVE into REQ_INSTALL, so the
// caller needs no separate install request.
TEST(WxComponentTest, MarksAreLoggedAndKept) {
    wxtest::LogCapture log;
    auto c = made(makeBuild("talvo"), "web", kInstall, REQ_LEAVE);
    c->markRequired();
    EXPECT_TRUE(c->isRequired());
    EXPECT_EQ(c->getRequest(), REQ_INSTALL);
    c->markDirectlySelected();
    EXPECT_TRUE(c->isDirectlySelected());
    EXPECT_TRUE(log.contains("DEBUG: Component web marked as directly selected for installation/upgrade"));
}

// The relation is not symmetric. A component without an environment fits each system listed,
// "dedicated" fits only a system whose environment is empty, and other names must equal the
// system's: "kx" runs on "kx", but neither on "quarn" nor on a system with none.
TEST(EnvironmentTest, ComponentEnvironmentAgainstTheSystem) {
    const struct {
        const char* system;
        const char* component;
        bool compatible;
    } rows[] = {
        {"", "", true},        {"", "dedicated", true},   {"", "kx", false},       {"", "quarn", false},
        {"kx", "", true},      {"kx", "dedicated", false}, {"kx", "kx", true},       {"kx", "quarn", false},
        {"quarn", "", true},   {"quarn", "quarn", true},  {"quarn", "dedicated", false}, {"", "other", false},
    };
    for (const auto& row : rows) {
        wxtest::describeSystemAfresh();
        // The override lives in state shared through Opsys and not in the component, so each row
        // writes its own value after the fresh description and before the component is asked.
        Opsys::overrides().environment = row.system;
        const WxComponent c(makeBuild("talvo"), "c", "", row.component, {});
        EXPECT_EQ(c.isEnvironmentCompatible(), row.compatible)
            << "system '" << row.system << "' component '" << row.component << "'";
    }
}

// Blank means no child is selected, which includes an empty group; '*' means all are, and '.'
// means some. Mark and count follow the children list as it stands at the call, so the test can
// change the list directly between checks.
TEST(WxSubGroupTest, StatusAndDisplayLine) {
    const auto build = makeBuild("talvo");
    auto installing = std::shared_ptr<WxComponent>(made(build, "a", kInstall, REQ_INSTALL));
    auto alsoInstalling = std::shared_ptr<WxComponent>(made(build, "b", kUpgrade, REQ_INSTALL));
    auto left = std::shared_ptr<WxComponent>(made(build, "c", kInstall, REQ_LEAVE));

    WxSubGroup mail(build, "mail", "Mail");
    EXPECT_EQ(mail.getStatusChar(), ' ');
    EXPECT_EQ(mail.getDescription(), "<+> Mail // 0 of 0 components selected");
    EXPECT_TRUE(mail.isEmpty());
    EXPECT_EQ(mail.getProductId(), "talvo");

    mail.children = {installing, alsoInstalling};
    EXPECT_EQ(mail.getStatusChar(), '*');
    mail.children.push_back(left);
    EXPECT_EQ(mail.getStatusChar(), '.');
    EXPECT_EQ(mail.getDescription(), "<+> Mail // 2 of 3 components selected");

    // A nested group counts as one child, by its own mark.
    auto nested = std::make_shared<WxSubGroup>(build, "inner", "Inner");
    // One of the two inner children is selected, so the inner mark is '.', and a partial mark is
    // enough to count as selected in the outer group: 1 of 2, though three components hang below
    // it.
    nested->children = {installing, left};
    WxSubGroup outer(build, "outer", "Outer");
    outer.children = {nested, left};
    EXPECT_EQ(outer.getStatusChar(), '.');
    EXPECT_EQ(outer.getDescription(), "<+> Outer // 1 of 2 components selected");
}

TEST(WxGroupTest, NullBuildIsAnInternalError) {
    EXPECT_TRUE(isInternalErrorOf(wxtest::failureOf([] { WxSubGroup(nullptr, "g", "G"); }), "wx_group.cpp"));
}

class RadioGroupTest : public testing::Test {
protected:
    // Members a, b and c (b legacy unless told otherwise), default as given.
    void make(const std::vector<InstallMode>& modes, const std::string& defaultName, bool legacyB = false) {
        // The old group is replaced first, while its members are still alive, and they are cleared
        // afterwards. It holds plain pointers to them, so the opposite order would leave it
        // pointing at destroyed components. This lets one test call make() repeatedly.
        group = std::make_shared<WxRadioGroup>(build, "g", "Group");
        group->default_name = defaultName;
        members.clear();
        // Three names, so at most three modes may be passed.
        const char* names[] = {"a", "b", "c"};
        for (size_t i = 0; i < modes.size(); ++i) {
            members.push_back(made(build, names[i], modes[i]));
            group->addComponent(members.back().get());
        }
        // Applied after the members were added, which works because the group looks at the legacy
        // flag when it is asked for a selection or a default.
        if (legacyB && members.size() > 1) members[1]->legacy = true;
    }
    WxComponent& member(size_t i) { return *members.at(i); }

    std::shared_ptr<Build> build = makeBuild("talvo");
    // Declared before the group so that it is destroyed after it; the group's pointers stay valid
    // to the end.
    std::vector<std::unique_ptr<WxComponent>> members;
    std::shared_ptr<WxRadioGroup> group;
};

TEST_F(RadioGroupTest, SelectedAndDefaultAreNeverLegacy) {
    make({kInstall, kUp2date, kInstall}, "b", true);
    EXPECT_EQ(member(0).radio_group, group.get());
    // b is installed but legacy: nothing is selected, and the default falls
    // to the first non-legacy member.
    EXPECT_EQ(group->getSelected(), nullptr);
    EXPECT_EQ(group->getStatusChar(), ' ');
    EXPECT_EQ(group->getDefaultMember(), &member(0));
    EXPECT_EQ(group->getSelectedOrDefault(), &member(0));

    member(2).setRequest(REQ_INSTALL);
    EXPECT_EQ(group->getSelected(), &member(2));
    EXPECT_EQ(group->getStatusChar(), '*');
    EXPECT_EQ(group->getSelectedOrDefault(), &member(2));

    // A changeset judges instead of the members' own requests.
    ComponentsChangeset changes;
    changes.requests[&member(2)] = REQ_LEAVE;
    changes.requests[&member(0)] = REQ_INSTALL;
    // c still carries its own REQ_INSTALL, but the changeset's REQ_LEAVE hides it, and as c is not
    // installed only a remains selected.
    EXPECT_EQ(group->getSelected(&changes), &member(0));

    make({kInstall, kInstall, kInstall}, "c");
    EXPECT_EQ(group->getDefaultMember(), &member(2));
    // An unknown default name is no error: the first non-legacy member steps in.
    make({kInstall, kInstall, kInstall}, "nobody");
    EXPECT_EQ(group->getDefaultMember(), &member(0));
}

// Unlike getSelected(), which returns null when nothing is chosen, the default lookup raises an
// internal error if no non-legacy member exists. Callers must make sure there is one.
TEST_F(RadioGroupTest, GroupWithoutUsableMemberHasNoDefault) {
    make({kInstall}, "a");
    member(0).legacy = true;
    EXPECT_TRUE(isInternalErrorOf(wxtest::failureOf([&] { group->getDefaultMember(); }), "wx_radio_group.cpp"));
    make({}, "a");
    EXPECT_TRUE(group->isEmpty());
    EXPECT_TRUE(isInternalErrorOf(wxtest::failureOf([&] { group->getDefaultMember(); }), "wx_radio_group.cpp"));
}

TEST_F(RadioGroupTest, InstallModeOfTheGroup) {
    // The selected member's mode, else the default's.
    make({kUp2date, kInstall, kError}, "c");
    // a is installed and left alone, so it counts as selected, and its kUp2date wins over the
    // kError of the default c.
    EXPECT_EQ(group->getInstallMode(), kUp2date);
    make({kInstall, kError, kUpgrade}, "b");
    // Left alone, the installed c would be the selection. Its removal rules it out, so the default
    // b answers.
    member(2).setRequest(REQ_REMOVE);
    EXPECT_EQ(group->getInstallMode(), kError);

    // Neither: the members' modes folded in order.
    const struct {
        std::vector<InstallMode> modes;
        InstallMode expected;
    } rows[] = {
        {{kInstall, kUpgrade, kUp2date}, kUp2date},
        {{kError, kInstall}, kInstall},
        {{kInstall, kError}, kError},
        {{kUpgrade, kInstall, kError}, kUpgrade},
        {{kUp2date, kUpgrade}, kUp2date},
        {{kError}, kError},
    };
    // In the fold kUp2date beats kUpgrade, and kUpgrade beats the other two, wherever they stand.
    // Between kInstall and kError the later member wins, so {kError, kInstall} gives kInstall and
    // the reverse gives kError. Falling back to the first member would give kInstall for the first
    // row.
    for (const auto& row : rows) {
        make(row.modes, "");
        for (auto& m : members) m->setRequest(REQ_REMOVE);   // nothing selected
        EXPECT_EQ(group->getInstallMode(), row.expected) << row.modes.size() << " members";
    }
}

// The installed a is where switches start. The only rule leads to b, so c is erased. After an
// erase the scan starts over, which is why b is logged a second time.
TEST_F(RadioGroupTest, DropNotAllowedSwitches) {
    make({kUp2date, kInstall, kInstall}, "a");
    group->has_switch_rules = true;
    group->addSwitchRule("a", "b");
    const std::string idOfC = nodeId(&member(2));
    wxtest::LogCapture log;
    group->drop_not_allowed_switches();
    EXPECT_EQ(group->members, (std::vector<WxComponent*>{&member(0), &member(1)}));
    // A dropped member lives on in its owner's list, so its pointer back to the group has to be
    // cleared.
    EXPECT_EQ(member(2).radio_group, nullptr);
    EXPECT_EQ(member(1).radio_group, group.get());
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "DEBUG: drop_not_allowed_switches: from=a",
                               "DEBUG: drop_not_allowed_switches: to=b",
                               "DEBUG: drop_not_allowed_switches: allowed=true",
                               "DEBUG: drop_not_allowed_switches: to=c",
                               "DEBUG: drop_not_allowed_switches: allowed=false",
                               "DEBUG: drop_not_allowed_switches: erase component " + idOfC + " c",
                               "DEBUG: drop_not_allowed_switches: to=b",
                               "DEBUG: drop_not_allowed_switches: allowed=true",
                           }));
}

TEST_F(RadioGroupTest, SwitchesStayWithoutRulesOrWithoutAnInstalledMember) {
    make({kUp2date, kInstall}, "a");
    {
        wxtest::LogCapture log;
        group->drop_not_allowed_switches();   // no switch rules at all
        EXPECT_TRUE(log.lines().empty());
    }
    make({kInstall, kError}, "a");
    group->has_switch_rules = true;   // given, but empty
    // Started only after make(), because replacing the previous group runs its destructor, which
    // logs a line of its own.
    wxtest::LogCapture log;
    group->drop_not_allowed_switches();
    EXPECT_EQ(group->members.size(), 2u);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"DEBUG: drop_not_allowed_switches: from=~empty"});
}

TEST_F(RadioGroupTest, DestructorNamesTheGroupByItsId) {
    make({kInstall}, "a");
    // Read before the reset, which destroys the group at once because the fixture holds the only
    // reference.
    const std::string id = nodeId(group.get());
    wxtest::LogCapture log;
    group.reset();
    EXPECT_EQ(log.lines(), std::vector<std::string>{"DEBUG: ~WxRadioGroup: g (" + id + ")"});
}

// Maps keyed by component walk in creation order, whatever the addresses;
// the ids written for nodes follow the same order.
TEST(NodeOrderTest, CreationOrderNotAddresses) {
    const auto build = makeBuild("talvo");
    std::vector<std::unique_ptr<WxComponent>> components;
    for (int i = 0; i < 40; ++i) components.push_back(made(build, "c" + std::to_string(i), kInstall));
    // Free every other one and make more: new objects reuse old addresses.
    for (size_t i = 0; i < components.size(); i += 2) components[i].reset();
    // The 20 even-numbered of the first 40 are gone and 20 new ones follow, so 40 are alive: c1,
    // c3 and so on to c39, then c40 to c59.
    for (int i = 40; i < 60; ++i) components.push_back(made(build, "c" + std::to_string(i), kInstall));

    ComponentsChangeset changes;
    // Inserted newest first, so a map that kept insertion order would fail as surely as one
    // ordered by address.
    for (auto it = components.rbegin(); it != components.rend(); ++it)
        if (*it) changes.requests[it->get()] = REQ_INSTALL;
    std::vector<const WxComponent*> walked;
    for (const auto& entry : changes.requests) walked.push_back(entry.first);
    std::vector<const WxComponent*> created;
    for (const auto& c : components)
        if (c) created.push_back(c.get());
    EXPECT_EQ(walked, created);

    EXPECT_LT(created.front()->getSerial(), created.back()->getSerial());
    // The id looks like an address but is the serial number in hexadecimal after "0x".
    EXPECT_EQ(nodeId(created.front()), "0x" + [&] {
        std::ostringstream hex;
        hex << std::hex << created.front()->getSerial();
        return hex.str();
    }());
}

} // namespace
