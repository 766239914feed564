// The installation settings answer over the sample source's build with
// settings on the panel, and the "set_component_params" request.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backend/protocol_log.h"
#include "backend/settings_messages.h"
#include "golden.h"
#include "listings/loaded_tree.h"
#include "settings/sub_params.h"
#include "support/log_capture.h"
#include "support/test_support.h"

namespace {

using backendtest::canonicalAnswer;
using backendtest::canonicalXml;
using backendtest::outcomeOf;
using backendtest::ParsedRequest;
using listingstest::LoadedTree;

// The panel's settings (an enum with a default, a boolean with a
// sub-setting, a password, a hidden setting and a group), the panel to be
// installed on a system with the older core.
class SettingsAnswer : public listingstest::ListingTest {
protected:
    void load(const std::string& extraGroup = std::string()) {
        listingstest::editBuild(copy, true);
        if (!extraGroup.empty()) {
            const std::string file = copy / "talvo/18.0.2/debian-12-x86_64.xml";
            std::string text = wxtest::readFile(file);
            const std::string end = "</group>\n</settings>";
            ASSERT_NE(std::string::npos, text.find(end));
            text.replace(text.find(end), end.size(), "</group>" + extraGroup + "</settings>");
            wxtest::writeFile(file, text);
        }
        run.emplace(copy.path(), installed.adminDirectory(), std::vector<std::string>{"TALVO_18_0_2"});
        run->component("panel")->setRequest(REQ_INSTALL);
    }

    std::string sent(BackendProtocol& protocol) {
        protocol.startAnswer();
        sendComponentParams(protocol, &run->settings);
        return canonicalAnswer(protocol);
    }

    wxtest::SampleSourceCopy copy;
    std::optional<LoadedTree> run;
};

// Nothing set yet: the boolean walks both its branches, the enum shows its
// default and its choices.
TEST_F(SettingsAnswer, UnsetSettingsOfTheSelectedPanel) {
    load();
    BackendProtocol protocol;
    protocol.startAnswer();
    sendComponentParams(protocol, &run->settings);
    backendtest::expectGolden(protocol, "component_settings.xml");
}

// A value the enum refuses: shown with an error, the enum's default kept,
// the status "bad_values"; the chosen branch of the boolean only; the
// password's value in the answer but in no log line.
TEST_F(SettingsAnswer, RejectedValueAndChosenBranch) {
    load();
    ASSERT_TRUE(run->setting("ssl")->setValue("true"));
    ASSERT_TRUE(dynamic_cast<SubParams&>(*run->setting("ssl")).getBranch("true")[0]->setValue("/etc/ssl/panel.pem"));
    ASSERT_TRUE(run->setting("admin_pw")->setValue("Xk7-secret-pw"));
    ASSERT_FALSE(run->setting("db")->setValue("oracle"));
    wxtest::LogCapture log(3);
    BackendProtocol protocol;
    protocol.startAnswer();
    sendComponentParams(protocol, &run->settings);
    backendtest::expectGolden(protocol, "component_settings_rejected.xml");
    EXPECT_EQ(std::string::npos, printedForLog(protocol.getAnswer()).find("Xk7")) << printedForLog(protocol.getAnswer());
    for (const std::string& line : log.lines()) EXPECT_EQ(std::string::npos, line.find("Xk7")) << line;
}

TEST_F(SettingsAnswer, SettingOfTwoComponentsGoesUnderItsProduct) {
    load();
    WxComponent* sitebuilder = run->component("sitebuilder");
    sitebuilder->setRequest(REQ_INSTALL);
    run->setting("admin_pw")->addComponent(sitebuilder);
    BackendProtocol protocol;
    sent(protocol);
    TiXmlElement* product = protocol.getAnswerRoot()->FirstChildElement("products")->FirstChildElement("product");
    ASSERT_NE(nullptr, product);
    const std::string shared = canonicalXml(*product->FirstChildElement("settings"));
    EXPECT_EQ(0u, shared.find(R"(<settings><setting id="admin_pw" type="password" value="">)")) << shared;
    const std::string own = canonicalXml(*product->FirstChildElement("components"));
    EXPECT_EQ(std::string::npos, own.find("admin_pw")) << own;
    EXPECT_NE(std::string::npos, own.find(R"(id="db")")) << own;

    // Not all its owners to be installed: left out with its sub-settings.
    sitebuilder->setRequest(REQ_LEAVE);
    run->setting("ssl")->addComponent(sitebuilder);
    const std::string fewer = sent(protocol);
    EXPECT_EQ(std::string::npos, fewer.find("admin_pw")) << fewer;
    EXPECT_EQ(std::string::npos, fewer.find(R"(id="cert")")) << fewer;
    EXPECT_NE(std::string::npos, fewer.find(R"(id="db")")) << fewer;
}

// Two groups side by side, an enum whose choices carry settings and an
// enum without choices.
TEST_F(SettingsAnswer, GroupsAndEnumBranches) {
    load(R"(<group><description>Backups</description>)"
         R"(<setting id="backup" type="enum" default-value="local"><description>Where</description>)"
         R"(<choice id="local"><name>Local</name><setting id="backup_dir" type="string"><description>D</description></setting></choice>)"
         R"(<choice id="remote"><name>Remote</name><setting id="backup_host" type="string"><description>H</description></setting>)"
         R"(</choice></setting></group><setting id="nothing" type="enum"><description>N</description></setting>)");
    BackendProtocol protocol;
    const std::string unset = sent(protocol);
    EXPECT_NE(std::string::npos, unset.find(R"(<group><description>Notifications</description><setting id="notify")"))
        << unset;
    const std::string branches =
        R"(<choice id="local"><name>Local</name><settings><setting id="backup_dir" type="string" value="">)"
        R"(<name /><description>D</description><error-message /></setting></settings></choice>)"
        R"(<choice id="remote"><name>Remote</name><settings><setting id="backup_host" type="string" value="">)"
        R"(<name /><description>H</description><error-message /></setting></settings></choice>)";
    EXPECT_NE(std::string::npos,
              unset.find(R"(<group><description>Backups</description><setting default="local" id="backup" type="enum" value="local">)"
                         R"(<name /><description>Where</description><error-message />)" + branches + "</setting></group>"))
        << unset;
    EXPECT_NE(std::string::npos,
              unset.find(R"(<setting id="nothing" type="enum" value=""><name /><description>N</description><error-message /></setting>)"))
        << unset;
}

// A boolean or enum with a value keeps the settings of its other values in
// the answer, since the page lets the value change again: the unticked
// box's sub-setting, the other choice's setting. A value refused in a branch
// that a later choice left aside is no longer judged.
TEST_F(SettingsAnswer, ChosenValuesKeepEveryBranch) {
    load(R"(<setting id="backup" type="enum" default-value="local"><description>Where</description>)"
         R"(<choice id="local"><name>Local</name><setting id="backup_dir" type="string"><description>D</description></setting></choice>)"
         R"(<choice id="remote"><name>Remote</name><setting id="backup_host" type="host-name"><description>H</description></setting>)"
         R"(</choice></setting>)");
    SubParams& backup = dynamic_cast<SubParams&>(*run->setting("backup"));
    ASSERT_TRUE(backup.setValue("remote"));
    ASSERT_FALSE(backup.getBranch("remote")[0]->setValue("not a host"));
    ASSERT_TRUE(backup.setValue("local"));
    ASSERT_TRUE(run->setting("ssl")->setValue("no"));
    BackendProtocol protocol;
    const std::string answer = sent(protocol);
    EXPECT_NE(std::string::npos, answer.find(R"(<wendrix status="ok">)")) << answer;
    EXPECT_NE(std::string::npos,
              answer.find(R"(<setting id="ssl" type="boolean" value="false"><name /><description>Serve the panel over )"
                          R"(SSL</description><error-message /><settings><setting id="cert" type="string" )"
                          R"(value="/etc/talvo/cert.pem">)"))
        << answer;
    EXPECT_NE(std::string::npos,
              answer.find(R"(<choice id="local"><name>Local</name><settings><setting id="backup_dir" type="string" )"
                          R"(value=""><name /><description>D</description><error-message /></setting></settings></choice>)"
                          R"(<choice id="remote"><name>Remote</name><settings><setting id="backup_host" )"
                          R"(type="host-name" value=""><name /><description>H</description><error-message /></setting>)"
                          R"(</settings></choice>)"))
        << answer;
    EXPECT_EQ(std::string::npos, answer.find("<error>")) << answer;

    // The refused value counts again once its branch is chosen again.
    ASSERT_TRUE(backup.setValue("remote"));
    const std::string again = sent(protocol);
    EXPECT_NE(std::string::npos, again.find(R"(<wendrix status="bad_values">)")) << again;
    EXPECT_NE(std::string::npos, again.find(R"(value="not a host"><name /><description>H</description>)")) << again;
}

TEST(ComponentParamsRequest, ValuesByProductAndSetting) {
    struct Case {
        const char* name;
        std::string products;
        std::string outcome;
        std::string values;   // product/setting=value;...
    };
    const std::vector<Case> cases = {
        {"later wins, products merge",
         R"(<products><product id="talvo"><settings><setting id="db" value="mysql"/><setting id="ssl" value="true"/>)"
         R"(<setting id="db" value="pgsql"/></settings></product><product id="ovq"><settings/></product>)"
         R"(<product id="talvo"><settings><setting id="cert" value="/c &amp; d"/></settings></product></products>)",
         "none", "talvo/cert=/c & d;talvo/db=pgsql;talvo/ssl=true;"},
        {"missing ids and values read as empty", R"(<products><product><settings><setting/></settings></product></products>)",
         "none", "/=;"},
        {"a product without settings", R"(<products><product id="talvo"/></products>)", "3,1,1,3|", ""},
        {"no products", "", "3,1,1,3|", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParsedRequest parsed(R"(<request><command value="set_component_params"/>)" + c.products + "</request>");
        component_params_t values;
        const std::string outcome = outcomeOf([&] { values = parseComponentParams(parsed.request.root); });
        EXPECT_EQ(0u, outcome.find(c.outcome)) << outcome;
        std::string listed;
        for (const auto& product : values)
            for (const auto& setting : product.second) listed += product.first + "/" + setting.first + "=" + setting.second + ";";
        EXPECT_EQ(c.values, listed);
    }
}

} // namespace
