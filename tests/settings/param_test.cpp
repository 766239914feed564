/*
 * Pins down the behaviour that settings share whatever their type: when they may be written, which
 * value they report, who owns them and how sub-settings hang on their values. The tests build
 * settings on the component the fixture prepares, then drive them through setValue, setDefault or
 * the component's mode and request. Raised errors are compared as text through failureOf, and some
 * tests also search the log, so message wording is part of what is checked.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "settings/param_manager.h"
#include "settings/param_types.h"
#include "settings_fixture.h"
#include "support/error_text.h"

namespace {

using settingstest::SettingsTest;

class ParamProtocol : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        component = settingstest::installing("base", "prod");
    }
    // GoogleTest builds a new fixture object for each test, so a changed install mode or an added
    // owner does not carry over to the next one.
    std::unique_ptr<WxComponent> component;
};

TEST_F(ParamProtocol, InstalledComponentMakesTheSettingReadOnly) {
    for (int mode : {2, 3}) {
        component->setInstallMode(mode);
        ParamInteger p(component.get(), "port", "", "");
        // A write to a locked setting raises an error, unlike a badly formed value, for which
        // setValue returns false.
        EXPECT_EQ(wxtest::failureOf([&] { p.setValue("8443"); }),
                  "3,1,1,2|Param::setValue: try to change read-only param\n");
        // The refusal comes before anything is recorded: even the entered text stays empty.
        EXPECT_FALSE(p.hasValue());
        EXPECT_EQ(p.getEnteredValue(), "");
        EXPECT_TRUE(p.is_readonly());
        EXPECT_NE(log().find("Param::is_readonly: port return true\n"), std::string::npos);
    }
}

TEST_F(ParamProtocol, ComponentBeingInstalledLogsNotReadOnly) {
    ParamInteger p(component.get(), "port", "", "");
    EXPECT_FALSE(p.is_readonly());
    EXPECT_NE(log().find("Param::is_readonly: port return false\n"), std::string::npos) << log();
}

TEST_F(ParamProtocol, RefusedValueKeepsTheStoredOne) {
    ParamInteger p(component.get(), "port", "", "");
    EXPECT_TRUE(p.hasValue() == false && p.isValid() && p.isUnset());
    EXPECT_TRUE(p.setValue("80"));
    // Stored value and last entry part ways here: getValue stays at 80 and hasValue stays true,
    // while getEnteredValue and isValid describe the refused "eighty".
    EXPECT_FALSE(p.setValue("eighty"));
    EXPECT_EQ(p.getValue(), "80");
    EXPECT_EQ(p.getEnteredValue(), "eighty");
    EXPECT_FALSE(p.isValid());
    EXPECT_TRUE(p.hasValue());
    EXPECT_TRUE(p.setValue("81"));
    EXPECT_TRUE(p.isValid());
}

TEST_F(ParamProtocol, ValueFallsBackToTheDefaultThenToNothing) {
    ParamString p(component.get(), "s", "", "", "");
    EXPECT_EQ(p.getValue(), "");
    EXPECT_EQ(wxtest::failureOf([&] { p.getDefault(); }),
              "3,1,1,3|Param::getDefault - default value is not set for opton s\n");
    // An empty default still counts as set, so hasDefault is true although getValue looks the same
    // as before.
    p.setDefault("");
    EXPECT_TRUE(p.hasDefault());
    EXPECT_EQ(p.getValue(), "");
    p.setDefault("docs/[LOCALE]/index");
    EXPECT_EQ(p.getValue(), "docs/[LOCALE]/index");   // no manager: unchanged
    {
        // The placeholder is replaced only while a manager exists, so the manager is confined to
        // this block.
        ParamManager manager;
        EXPECT_EQ(p.getValue(), "docs/C/index");
    }
    EXPECT_TRUE(p.setValue("mine"));
    EXPECT_EQ(p.getValue(), "mine");
}

TEST_F(ParamProtocol, ApplicableOnlyWhenEveryOwnerIsToBeInstalled) {
    ParamString p(component.get(), "s", "", "", "");
    EXPECT_FALSE(p.isNotApplicable());
    auto other = settingstest::installing("extra", "prod");
    p.addComponent(other.get());
    EXPECT_FALSE(p.isNotApplicable());
    other->setRequest(REQ_LEAVE);
    EXPECT_TRUE(p.isNotApplicable());
    // The request is put back first, so that the install mode alone decides the next result.
    other->setRequest(REQ_INSTALL);
    other->setInstallMode(3);   // up to date: nothing to install
    EXPECT_TRUE(p.isNotApplicable());
    EXPECT_EQ(p.getComponents().size(), 2u);
}

TEST_F(ParamProtocol, OwnerAddedTwiceIsAnError) {
    ParamString p(component.get(), "s", "", "", "");
    // The constructor already made the component an owner, so this first explicit call is the
    // duplicate.
    EXPECT_EQ(wxtest::failureOf([&] { p.addComponent(component.get()); }),
              "3,1,1,2|Component base contains param s twice\n");
}

TEST_F(ParamProtocol, SecretValuesAreShownMasked) {
    ParamString plain(component.get(), "s", "", "", "");
    ParamString secure(component.get(), "t", "", "", "");
    // Masking comes either from this behaviour or from the password type, which needs no flag.
    secure.setBehaviour(Param::SECURE);
    ParamPassword password(component.get(), "p", "", "", "", "");
    EXPECT_EQ(plain.shownValue("x"), "x");
    EXPECT_EQ(secure.shownValue("x"), "***");
    EXPECT_EQ(password.shownValue("x"), "***");
}

TEST_F(ParamProtocol, SubParamsValueNeedsItsBranchFilled) {
    auto flag = boost::shared_ptr<ParamBool>(new ParamBool(component.get(), "ssl"));
    ParamPtr cert(new ParamString(component.get(), "cert", "", "", ""));
    // Branches are keyed by the stored form: entering "yes" stores "true" and so selects this
    // branch.
    flag->addBranchParam("true", cert);
    EXPECT_FALSE(flag->hasValue());
    ASSERT_TRUE(flag->setValue("no"));
    EXPECT_TRUE(flag->hasValue());           // "false" has no branch
    ASSERT_TRUE(flag->setValue("yes"));
    EXPECT_FALSE(flag->hasValue());          // the "true" branch is not filled
    ASSERT_TRUE(cert->setValue("/etc/c"));
    EXPECT_TRUE(flag->hasValue());
    EXPECT_EQ(flag->getBranchValues(), std::vector<std::string>{"true"});
}

TEST_F(ParamProtocol, BranchesAreOrderedByValue) {
    ParamEnum choice(component.get(), "db");
    ParamPtr a(new ParamString(component.get(), "a", "", "", ""));
    ParamPtr b(new ParamString(component.get(), "b", "", "", ""));
    ParamPtr c(new ParamString(component.get(), "c", "", "", ""));
    choice.addBranchParam("pgsql", a);
    choice.addBranchParam("mysql", b);
    choice.addBranchParam("pgsql", c);
    // Values come back sorted and without repeats, while settings under one value keep the order
    // they were added: a, then c.
    EXPECT_EQ(choice.getBranchValues(), (std::vector<std::string>{"mysql", "pgsql"}));
    EXPECT_EQ(choice.getBranch("pgsql"), (std::vector<ParamPtr>{a, c}));
}

TEST_F(ParamProtocol, BranchOfAnUnknownValueIsAnInternalErrorAfterTheDebugLine) {
    ParamEnum choice(component.get(), "db");
    // Only the fixed parts are compared, because the revision and the line number change with the
    // code.
    EXPECT_THAT(wxtest::failureOf([&] { choice.getBranch("oracle"); }),
                testing::AllOf(testing::StartsWith("3,1,1,3|An internal error occured in wendrix, rev."), testing::HasSubstr(" Param, line ")));
    EXPECT_NE(log().find("DEBUG: SubParams::getBranch: br=oracle, param ID db\n"), std::string::npos) << log();
}

} // namespace
