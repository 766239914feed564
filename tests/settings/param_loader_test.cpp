/*
 * Checks how loadValues spreads a map of product, setting id and value over the settings of a
 * manager. The fixture fills one manager with the settings of two products, and load runs the
 * loading and turns a raised error into its text, so a test compares a single string and then
 * looks at the settings and the log. The loading follows the walk of the settings and not the
 * order of the map, which decides both the order of the messages and whether a branch is reached.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "settings/param_loader.h"
#include "settings/param_manager.h"
#include "settings/param_types.h"
#include "messages/messages.h"
#include "settings_fixture.h"

#include "support/error_text.h"

namespace {

using settingstest::SettingsTest;

// Both products have a setting "port", so a value that went by id alone and ignored the product
// would show.
class Loading : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        base = settingstest::installing("base", "panel");
        other = settingstest::installing("mail", "mailer");
        create(m, *base, R"(
            <setting id="port" type="integer"><error-message>Bad port</error-message></setting>
            <setting id="ssl" type="boolean"><setting id="cert" type="path" exists="false"/></setting>
            <setting id="info" type="static-text"/>
            <setting id="token" type="hidden"/>
            <setting id="admin-pw" type="password" min-length="8"><error-message>Bad password</error-message></setting>
            <setting id="key" type="string" behaviour="secure" regex="^[a-z]+$"/>)");
        create(m, *other, R"(<setting id="port" type="integer"/>)");
    }

    // The error the loading raised, "" when none.
    std::string load(const ProductSettings& values) {
        // Catches just the class error, whose four numbers have to be the same for each refused
        // load; other exceptions go on to the test.
        try {
            m.loadValues(values);
        } catch (const error& e) {
            EXPECT_EQ((std::vector<int>{e.errorClass, e.retry, e.systemState, e.support}),
                      (std::vector<int>{2, 1, 1, 1}));
            return e.getMessages();
        }
        return std::string();
    }

    // Builds one line of the message. A secret value is passed as "***", since that is how it has
    // to appear.
    static std::string refused(const std::string& id, const std::string& value, const std::string& detail) {
        return settingstest::formatted("err_param_invalid", {id, value}) + " : " + detail + "\n";
    }

    // The id has to name a boolean with at least one setting in its "true" branch; neither the
    // cast nor the index is checked.
    ParamPtr branchOf(const std::string& id) {
        return boost::dynamic_pointer_cast<SubParams>(byId(m, id))->getBranch("true")[0];
    }

    // The components are declared before the manager and so are destroyed after it, because its
    // settings refer to them.
    std::unique_ptr<WxComponent> base;
    std::unique_ptr<WxComponent> other;
    ParamManager m;
};

TEST_F(Loading, ValuesGoToTheSettingsOfTheirProduct) {
    // An unknown id and an unknown product are passed over without an error.
    EXPECT_EQ(load({{"panel", {{"port", "8443"}, {"unknown", "x"}}}, {"mailer", {{"port", "25"}}}, {"none", {}}}),
              "");
    // The two ports share their id, so they are told apart by position: panel's was created first,
    // mailer's last.
    EXPECT_EQ(m.getParams()[0]->getValue(), "8443");
    EXPECT_EQ(m.getParams().back()->getValue(), "25");
    EXPECT_NE(log().find("DEBUG: ParamLoader: set component from option: [panel][port]=8443\n"), std::string::npos);
}

TEST_F(Loading, TheLoadedBooleanDecidesWhetherItsBranchIsLoaded) {
    EXPECT_EQ(load({{"panel", {{"ssl", "yes"}, {"cert", "/etc/ssl/c"}}}}), "");
    EXPECT_EQ(branchOf("ssl")->getValue(), "/etc/ssl/c");

    ParamManager fresh;
    create(fresh, makeComponent("base", "panel"), R"(<setting id="ssl" type="boolean"><setting id="cert" type="string"/></setting>)");
    // "no" is set before the walk gets to the branch, so the value given for "cert" is not used
    // and the setting stays unset.
    fresh.loadValues({{"panel", {{"ssl", "no"}, {"cert", "/etc/ssl/c"}}}});
    auto cert = boost::dynamic_pointer_cast<SubParams>(fresh.getParams()[0])->getBranch("true")[0];
    EXPECT_TRUE(cert->isUnset());
}

TEST_F(Loading, StaticAndHiddenSettingsAreNotLoaded) {
    EXPECT_EQ(load({{"panel", {{"info", "x"}, {"token", "t"}}}}), "");
    EXPECT_TRUE(byId(m, "info")->isUnset());
    EXPECT_TRUE(byId(m, "token")->isUnset());
}

TEST_F(Loading, RefusedValuesGiveOneErrorListingEachInWalkOrder) {
    const std::string messages =
        load({{"panel", {{"port", "http"}, {"ssl", "yes"}, {"cert", "relative"}}}, {"mailer", {{"port", "x25"}}}});
    // The detail is the setting's own message, then " - " and a reason if there is one. "cert" has
    // just a reason, so its detail starts with the dash; mailer's port has neither and ends after
    // the colon. One more newline closes the list.
    EXPECT_EQ(messages, refused("port", "http", "Bad port") +
                            refused("cert", "relative", " - " + Messages::get("param_path_not_full")) +
                            refused("port", "x25", "") + "\n");
    // Every setting was tried: the good value between the bad ones is in.
    EXPECT_EQ(byId(m, "ssl")->getStoredValue(), "true");
    EXPECT_FALSE(byId(m, "ssl")->hasValue());   // its branch holds a refused value
    EXPECT_NE(log().find("DEBUG: ParamLoader: Set param error: Bad port\n"), std::string::npos);
}

TEST_F(Loading, SecretValuesNeverAppearInTheErrorOrTheLog) {
    // Both values have to be refused to get into the error: "sh0rt" has 5 characters where 8 are
    // needed, and the other holds digits and a capital that the regex does not allow.
    const std::string messages = load({{"panel", {{"admin-pw", "sh0rt"}, {"key", "S3cr3t!"}}}});
    EXPECT_EQ(messages,
              refused("admin-pw", "***",
                      "Bad password - " + settingstest::formatted("param_password_too_short", {"8"})) +
                  refused("key", "***", "") + "\n");
    EXPECT_EQ(messages.find("sh0rt"), std::string::npos);
    EXPECT_EQ(log().find("sh0rt"), std::string::npos) << log();
    EXPECT_EQ(log().find("S3cr3t!"), std::string::npos) << log();
    EXPECT_NE(log().find("DEBUG: ParamLoader: set component from option: [panel][admin-pw]=***\n"),
              std::string::npos);
}

TEST_F(Loading, ReadOnlySettingsAreSkipped) {
    base->setInstallMode(3);
    // The value would be refused if it were tried, so the empty result shows that it is skipped
    // before validation.
    EXPECT_EQ(load({{"panel", {{"port", "not a number"}}}}), "");
    EXPECT_TRUE(byId(m, "port")->isUnset());
    EXPECT_NE(log().find("DEBUG: ParamLoader: skip of set read-only option: [panel][port]=not a number\n"),
              std::string::npos);
}

TEST_F(Loading, SettingsOfComponentsNotToBeInstalledAreLoadedToo) {
    // Loading and saving differ here: the save leaves out the settings of such a component.
    base->setRequest(REQ_LEAVE);
    EXPECT_EQ(load({{"panel", {{"port", "1"}}}}), "");
    EXPECT_EQ(byId(m, "port")->getValue(), "1");
}

TEST_F(Loading, SettingWithoutProductIsAnInternalError) {
    ParamManager orphan;
    create(orphan, makeComponent("lost", ""), R"(<setting id="x" type="string"/>)");
    // The map is empty, so the error comes from the setting itself and not from a value. The text
    // after "rev." is not compared, which is why the start and the line are matched separately.
    EXPECT_THAT(wxtest::failureOf([&] { orphan.loadValues({}); }),
                testing::AllOf(testing::StartsWith("3,1,1,3|An internal error occured in wendrix, rev."), testing::HasSubstr(" ParamManager, line 447.")));
}

} // namespace
