/*
 * Covers what a single component knows about others and about packages. RelationsTest builds two
 * products from the same description and checks conflicts, requirements and hardwired relations,
 * which depend on install modes, on requests and on a changeset that can be passed along; the
 * request methods are checked with their refusals. LookupTest sets up build packages, a repository
 * and further package sources and checks which package a component finds. Answers and failures are
 * turned into short texts, so whole tables of cases can be compared.
 */
#include <gtest/gtest.h>

#include "catalogue/build.h"
#include "components/components_changeset.h"
#include "components/wx_component.h"
#include "components/wx_radio_group.h"
#include "messages/messages.h"
#include "packages/interned.h"
#include "packages/repository.h"
#include "support/error_text.h"
#include "tree_fixture.h"

namespace {

using comptest::component;
using comptest::description;
using comptest::Tree;

using namespace comptest::modes;

// A product's components with every kind of relation: app requires lib and
// the web radio group, conflicts with rival (written on app's side only);
// addon is hardwired with app.
const std::string kRelated = description(
    component("app", "<requires>lib</requires><requires>web</requires><conflicts>rival</conflicts>") +
    component("lib") + component("rival") + component("addon", "<hardwired_with>app</hardwired_with>") +
    component("classic") + component("light") + component("old") +
    R"(<component_groups><group name="web" description="Web" type="radio">)"
    R"(<component name="classic"/><component name="light" default="true"/><component name="old"/>)"
    R"(</group></component_groups>)");

// Holds two products with equal component names, so a relation that wrongly matched by name alone
// would show. All components start in mode kInstall, and a test changes the modes it needs.
class RelationsTest : public testing::Test {
protected:
    RelationsTest() : talvo(kRelated, "talvo"), other(kRelated, "ovq") {
        for (Tree* tree : {&talvo, &other})
            for (auto& c : tree->components) c->setInstallMode(kInstall);
    }

    Tree talvo;
    Tree other;
};

TEST_F(RelationsTest, NoneAcrossProducts) {
    // lib is missing and addon stays at an older version, which makes both count as needed. other
    // gets the same modes, so the product is the one difference between the true answers and the
    // false ones below.
    talvo.setModes({{"addon", kUpgrade}, {"lib", kInstall}});
    other.setModes({{"addon", kUpgrade}, {"lib", kInstall}});
    WxComponent& app = talvo["app"];
    EXPECT_TRUE(app.conflictsWith(&talvo["rival"]));
    EXPECT_TRUE(app.needs(&talvo["lib"]));
    EXPECT_TRUE(app.needs(&talvo["addon"]));
    EXPECT_TRUE(app.needsHardwired(&talvo["addon"]));
    EXPECT_TRUE(app.needs(&talvo["light"]));

    for (const char* name : {"rival", "lib", "addon", "light"}) {
        EXPECT_FALSE(app.conflictsWith(&other[name])) << name;
        EXPECT_FALSE(other[name].conflictsWith(&app)) << name;
        EXPECT_FALSE(app.needs(&other[name])) << name;
        EXPECT_FALSE(app.needsHardwired(&other[name])) << name;
    }
}

// A component whose build has no release cannot be related: a programming
// error, reported as an internal error rather than a crash.
TEST_F(RelationsTest, ComponentWithoutReleaseIsAnInternalError) {
    // The null first argument is the release. The component name equals that of a real conflict
    // partner, yet the comparison fails before any relation could be reported.
    auto orphan = std::make_shared<Build>(nullptr, "Linux", "Debian", "12", "x86_64", "", "", "", "");
    WxComponent stray(orphan, "rival");
    stray.setInstallMode(kInstall);
    // The component without a release is tried both as the argument and as the object of the call,
    // since either side may be the one that lacks it.
    for (int test = 0; test < 2; ++test) {
        const std::string failure = wxtest::failureOf([&] {
            if (test == 0) talvo["app"].conflictsWith(&stray);
            if (test == 1) stray.needs(&talvo["app"]);
        });
        // Only the codes at the start, eight characters with the bar, and the source file name are
        // compared, so the reported line number may change without breaking this.
        EXPECT_EQ(failure.substr(0, 8), "3,1,1,3|") << failure;
        EXPECT_NE(failure.find(" wx_component_relations.cpp, line "), std::string::npos) << failure;
    }
}

TEST_F(RelationsTest, ConflictWrittenOnOneSideHoldsBothWays) {
    EXPECT_TRUE(talvo["app"].conflictsWith(&talvo["rival"]));
    // The conflict is written on app alone; rival has to find it by looking at the other side.
    EXPECT_TRUE(talvo["rival"].conflictsWith(&talvo["app"]));
    EXPECT_FALSE(talvo["app"].conflictsWith(&talvo["lib"]));
}

TEST_F(RelationsTest, NeedsARequiredComponentThatWillBeMissing) {
    WxComponent& app = talvo["app"];
    WxComponent& lib = talvo["lib"];
    EXPECT_TRUE(app.needs(&lib));   // not installed, left
    // A request in the changeset takes the place of the component's own for this one question, and
    // the component itself is not changed. With REQ_INSTALL for lib the need is met; with
    // REQ_REMOVE an installed lib counts as missing again.
    ComponentsChangeset changes;
    changes.requests[&lib] = REQ_INSTALL;
    EXPECT_FALSE(app.needs(&lib, &changes));
    lib.setInstallMode(kUp2date);
    EXPECT_FALSE(app.needs(&lib));
    changes.requests[&lib] = REQ_REMOVE;
    EXPECT_TRUE(app.needs(&lib, &changes));
    EXPECT_FALSE(lib.needs(&app)) << "requires is one-way";
}

TEST_F(RelationsTest, NeedsAHardwiredComponentThatStaysOlder) {
    WxComponent& app = talvo["app"];
    WxComponent& addon = talvo["addon"];
    // The relation is written on addon but is asked from the side of app. An addon that waits for
    // an upgrade and is left alone would stay older than app, so app needs it; requesting its
    // installation or having it up to date settles that.
    addon.setInstallMode(kUpgrade);
    EXPECT_TRUE(app.needs(&addon));
    EXPECT_TRUE(app.needsHardwired(&addon));
    EXPECT_FALSE(addon.needsHardwired(&app));
    ComponentsChangeset changes;
    changes.requests[&addon] = REQ_INSTALL;
    EXPECT_FALSE(app.needs(&addon, &changes));
    EXPECT_FALSE(app.needsHardwired(&addon, &changes));
    addon.setInstallMode(kUp2date);
    EXPECT_FALSE(app.needsHardwired(&addon));
}

TEST_F(RelationsTest, NeedsOfARequiredRadioGroup) {
    WxComponent& app = talvo["app"];
    WxComponent& classic = talvo["classic"];
    WxComponent& light = talvo["light"];
    WxComponent& old = talvo["old"];
    // Nothing selected: the default member is needed, the others are not.
    EXPECT_TRUE(app.needs(&light));
    EXPECT_FALSE(app.needs(&classic));

    // An installed member that the changeset removes is needed.
    old.setInstallMode(kUp2date);
    ComponentsChangeset changes;
    // The removal leaves the group without a selected member, and the installed member that is
    // about to go is the one reported as needed.
    changes.requests[&old] = REQ_REMOVE;
    EXPECT_TRUE(app.needs(&old, &changes));
    EXPECT_FALSE(app.needs(&old)) << "kept, so selected: the group needs nothing";

    // Once a member is selected the group needs nothing more.
    changes.requests[&classic] = REQ_INSTALL;
    // The changeset still removes old, but classic is now requested, and one selected member
    // satisfies the requirement on the group. Neither the default member nor the removed one is
    // needed any longer.
    EXPECT_FALSE(app.needs(&light, &changes));
    EXPECT_FALSE(app.needs(&old, &changes));
}

TEST_F(RelationsTest, RequestsAndTheirRefusals) {
    const std::string notAvailable = "1,1,1,2|The component talvo/x is not available.\n";
    const std::string required = "2,1,1,1|" + (boost::format(Messages::get("err_comp_required")) % "talvo/x").str() + "\n";
    const std::string removeRequired =
        "2,1,1,1|" + (boost::format(Messages::get("err_comprem_required")) % "talvo/x").str() + "\n";
    // Spelling out both texts in full pins the message wording itself; the table below then reuses
    // the strings.
    ASSERT_EQ(required, "2,1,1,1|Unable to exclude the component talvo/x:\nit is required component.\n");
    ASSERT_EQ(removeRequired, "2,1,1,1|Unable to remove the component talvo/x:\nit is required component.\n");

    enum Op { INSTALL, LEAVE, REMOVE };
    // With kError, installing and removing are refused but leaving is allowed. A required
    // component may not be left when that cancels the REQ_INSTALL of a missing one; an installed
    // one may be left. It may not be removed while installed, unless REQ_REMOVE was already set,
    // and in mode kInstall the removal request is accepted. After each refusal the request is the
    // same as before.
    const struct {
        InstallMode mode;
        bool required;
        RequestMode before;
        Op op;
        std::string failure;
        RequestMode after;
    } rows[] = {
        {kError, false, REQ_LEAVE, INSTALL, notAvailable, REQ_LEAVE},
        {kError, false, REQ_LEAVE, REMOVE, notAvailable, REQ_LEAVE},
        {kError, false, REQ_INSTALL, LEAVE, "none", REQ_LEAVE},
        {kInstall, false, REQ_LEAVE, INSTALL, "none", REQ_INSTALL},
        {kInstall, true, REQ_INSTALL, LEAVE, required, REQ_INSTALL},
        {kInstall, true, REQ_LEAVE, LEAVE, "none", REQ_LEAVE},
        {kInstall, true, REQ_UNSPECIFIED, LEAVE, "none", REQ_LEAVE},
        {kUp2date, true, REQ_INSTALL, LEAVE, "none", REQ_LEAVE},
        {kUp2date, true, REQ_LEAVE, REMOVE, removeRequired, REQ_LEAVE},
        {kUpgrade, true, REQ_INSTALL, REMOVE, removeRequired, REQ_INSTALL},
        {kUp2date, true, REQ_REMOVE, REMOVE, "none", REQ_REMOVE},
        {kInstall, true, REQ_INSTALL, REMOVE, "none", REQ_REMOVE},
        {kUp2date, false, REQ_LEAVE, REMOVE, "none", REQ_REMOVE},
    };
    const auto build = comptest::makeBuild("talvo");
    for (const auto& row : rows) {
        WxComponent x(build, "x");
        x.setInstallMode(row.mode);
        if (row.required) x.markRequired();
        // Sets the starting state directly, including states the request methods would refuse,
        // such as REQ_INSTALL on a component in mode kError.
        x.setRequest(row.before);
        const std::string failure = wxtest::failureOf([&] {
            if (row.op == INSTALL) x.requestInstall();
            if (row.op == LEAVE) x.requestLeave();
            if (row.op == REMOVE) x.requestRemove();
        });
        EXPECT_EQ(failure, row.failure) << "mode " << row.mode << " op " << row.op;
        EXPECT_EQ(x.getRequest(), row.after) << "mode " << row.mode << " op " << row.op;
    }
}

TEST(AppendPackagesTest, NegativeThenPositiveOfEverySectionAsWritten) {
    // The parts of a set are positive names, negative names and capabilities. The first set yields
    // no-a, then dir/a and b with the directory part kept, and the second adds c. The capability
    // is not appended, and what the vector already held stays in front.
    ComponentPackageSet first{{"dir/a", "b"}, {"no-a"}, {"cap"}};
    ComponentPackageSet second{{"c"}, {}, {}};
    const WxComponent c(comptest::makeBuild("talvo"), "c", "", "", {first, second});
    std::vector<std::string> names{"kept"};
    c.appendPackages(names);
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "no-a", "dir/a", "b", "c"}));
}

// Lookups against a repository of installed and offered packages, the
// component's build packages and a configurator.
class LookupTest : public testing::Test {
protected:
    // The fixture owns the package, so the pointer stays valid for the whole test even after the
    // component it was given to is gone.
    Package* buildPackage(const std::string& name, const std::string& version) {
        owned.push_back(std::make_unique<Package>(name, version));
        owned.back()->setType('b');
        return owned.back().get();
    }
    // "name:version:type" of the answer, "null" for none.
    static std::string text(const Package* p) {
        if (p == nullptr) return "null";
        return std::string(p->getName()) + ":" + p->getVersion().toString() + ":" + p->getType();
    }

    std::vector<std::unique_ptr<Package>> owned;
    Repository repository;
    std::shared_ptr<Build> build = comptest::makeBuild("talvo");
    WxComponent component{build, "c"};
};

TEST_F(LookupTest, FindAvailablePrefersTheGreatestThenTheEarliest) {
    // The greatest version wins whatever its source: of 1.0, 2.0 and 3.0 the configurator's 3.0 is
    // taken. On equal versions the package of the build comes first, which the type b in the first
    // row shows. An empty version leaves that source out, and with all three empty the answer is
    // null.
    const struct {
        const char* buildVersion;   // "" none
        const char* repositoryVersion;
        const char* configuratorVersion;
        const char* expected;
    } rows[] = {
        {"2.0", "2.0", "2.0", "foo:2.0:b"},
        {"", "2.0", "2.0", "foo:2.0:u"},
        {"1.0", "2.0", "3.0", "foo:3.0:u"},
        {"1.0", "", "", "foo:1.0:b"},
        {"", "", "", "null"},
        {"1.0", "2.0", "", "foo:2.0:u"},
    };
    for (const auto& row : rows) {
        Repository repo;
        WxComponent c(build, "c");
        comptest::RecordingOffers offers(&repo);
        if (*row.buildVersion) c.packages.push_back(buildPackage("foo", row.buildVersion));
        if (*row.repositoryVersion) comptest::addRecords(repo, {std::string("foo-") + row.repositoryVersion}, 'u');
        if (*row.configuratorVersion) offers.offer("foo", row.configuratorVersion);
        const Package* found = c.findAvailable("foo", repo, false);
        EXPECT_EQ(text(found), row.expected) << row.buildVersion << "|" << row.repositoryVersion << "|"
                                             << row.configuratorVersion;
        // The text cannot tell two equal packages apart, so the pointer is compared to prove that
        // the component's own package was returned.
        if (found != nullptr && *row.buildVersion && std::string(row.expected).back() == 'b') {
            EXPECT_EQ(found, c.packages.front());
        }
    }
}

TEST_F(LookupTest, DirectoryPartGoesToTheSystemSourceOnly) {
    // The name has to match before versions are compared, or the 9.0 of this other package would
    // win.
    component.packages.push_back(buildPackage("other", "9.0"));
    component.packages.push_back(buildPackage("foo", "1.0"));
    comptest::addRecords(repository, {"foo-1.5"}, 'u');
    {
        comptest::RecordingOffers offers(&repository);
        offers.offer("extras/foo", "1.2");
        // The build and the repository are searched for "foo" and the system source for the full
        // "extras/foo". The candidates are 1.0, 1.5 and 1.2, so the repository's 1.5 is returned.
        EXPECT_EQ(text(component.findAvailable("extras/foo", repository, false)), "foo:1.5:u");
        // Asked exactly once, and with the directory part still in the name.
        EXPECT_EQ(offers.asked, std::vector<std::string>{"extras/foo"});
    }
    // Without a system source the repository answers alone.
    EXPECT_EQ(repository.systemAvailable(), nullptr);
    EXPECT_EQ(text(component.findAvailable("extras/foo", repository, true)), "foo:1.5:u");
}

TEST_F(LookupTest, SystemSourceErrorsPassThrough) {
    comptest::RecordingOffers offers(&repository);
    // The offers raise this error when they are asked. The lookup has to hand it on unchanged
    // instead of treating it as a package that was not found.
    offers.failure = std::make_unique<error>(3, 1, 1, 3);
    *offers.failure << Messages::get("err_sysconf_init");
    EXPECT_EQ(wxtest::failureOf([&] { component.findAvailable("foo", repository, true); }),
              "3,1,1,3|" + Messages::get("err_sysconf_init") + "\n");
}

TEST_F(LookupTest, LazyLookupSeesOrdinarySourcesAndItsOwnAddon) {
    auto addonBuild = comptest::makeBuild("mailguard");
    auto otherAddonBuild = comptest::makeBuild("spamshield");
    // The origin of a source decides who sees its packages in a lazy lookup: ordinary ones are
    // open to all components, while those of a lazy add-on are meant for components of the same
    // add-on build.
    comptest::TaggedSource ordinary(&repository, SourceOrigin{SourceOrigin::BUILD_DESCRIPTION, {}});
    comptest::TaggedSource own(&repository, SourceOrigin{SourceOrigin::LAZY_ADDON, addonBuild});
    comptest::TaggedSource foreign(&repository, SourceOrigin{SourceOrigin::LAZY_ADDON, otherAddonBuild});
    comptest::addRecords(repository, {"free-1.0"}, 'u');
    comptest::addRecords(repository, {"free-2.0"}, 'u', &ordinary);
    comptest::addRecords(repository, {"free-3.0", "mine-1.0"}, 'u', &own);
    comptest::addRecords(repository, {"free-4.0", "mine-2.0", "theirs-1.0"}, 'u', &foreign);

    WxComponent fromAddon(addonBuild, "filter");
    // This link to the build is what lets the component see the packages of its own add-on.
    fromAddon.lazy_build = addonBuild;
    // An ordinary component gets free 2.0, the greatest outside the add-ons, and no package that
    // just an add-on offers. The add-on component also sees its own source and gets free 3.0 and
    // mine 1.0. The greater free 4.0 and mine 2.0 of the foreign add-on stay hidden from both.
    const struct {
        const WxComponent* component;
        const char* name;
        const char* expected;
    } rows[] = {
        {&component, "free", "free:2.0:u"}, {&component, "mine", "null"},       {&component, "theirs", "null"},
        {&fromAddon, "free", "free:3.0:u"}, {&fromAddon, "mine", "mine:1.0:u"}, {&fromAddon, "theirs", "null"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(text(row.component->findLatestLazy(repository, row.name)), row.expected)
            << row.component->name << " " << row.name;
    }
    // findAvailable takes the lazy view only when asked to.
    EXPECT_EQ(text(component.findAvailable("theirs", repository, true)), "null");
    // Without the lazy view the origin does not matter, and the package of the foreign add-on is
    // found.
    EXPECT_EQ(text(component.findAvailable("theirs", repository, false)), "theirs:1.0:u");
}

TEST_F(LookupTest, SectionInstalled) {
    comptest::addRecords(repository, {"a-1.0", "b-1.0", "gone-1.0"}, 's');
    comptest::addRecords(repository, {"missing-1.0", "newer-2.0"}, 'u');
    // The repository hands out pointers to const packages; the cast is needed to give the records
    // capabilities after they were added.
    for (const Package* p : repository.getPkgList()) {
        if (std::string(p->getName()) == "b") const_cast<Package*>(p)->addProvide(std::string_view("cap-b"));
        if (std::string(p->getName()) == "newer") const_cast<Package*>(p)->addProvide(std::string_view("cap-b"));
        if (std::string(p->getName()) == "missing") const_cast<Package*>(p)->addProvide(std::string_view("cap-offered"));
    }
    // Positive names must all be installed, negative ones must not be, and a capability needs an
    // installed provider. Names lose their directory part here: "dir/b" is met by the installed b,
    // and "dir/gone" is violated by the installed gone. missing is merely offered, so it passes as
    // a negative name and fails as a positive one.
    const struct {
        ComponentPackageSet section;
        bool expected;
    } rows[] = {
        {{{"a", "dir/b"}, {}, {}}, true},
        {{{"a"}, {"dir/gone"}, {}}, false},
        {{{"a"}, {"missing"}, {}}, true},
        {{{"a", "missing"}, {}, {}}, false},
        // An installed provider counts, also when a newer one is offered.
        {{{}, {}, {"cap-b"}}, true},
        // A capability that only an offered package provides is not
        // installed (and no internal error).
        {{{"a"}, {}, {"cap-offered"}}, false},
        {{{}, {}, {"cap-nobody"}}, false},
    };
    for (const auto& row : rows) {
        // The result is checked inside the call, and "none" on the outside proves that answering
        // raised no error, not even for a capability nobody provides.
        EXPECT_EQ(wxtest::failureOf([&] { EXPECT_EQ(component.isSectionInstalled(repository, row.section), row.expected); }),
                  "none");
    }
}

} // namespace
