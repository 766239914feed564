// The component settings page over the sample's Debian build with settings
// added to three components, each case a scripted session on a
// pseudo-terminal: the screen, and the values the page stored.

#include "ui/text/text_dlg_options.h"

#include <gtest/gtest.h>

#include "messages/messages.h"
#include "settings/param_types.h"
#include "support/log_capture.h"
#include "support/sample_source.h"
#include "support/test_support.h"
#include "ui/text/components_world.h"
#include "ui/text/dialog_session.h"

namespace {

using listingstest::LoadedTree;
using wxtest::TerminalStep;

using wxtest::text;

std::string optionsGolden(const std::string& name) { return wxtest::readFile(WX_TEST_DATA_DIR "/wizard/options/" + name); }

// The core asks for an e-mail address; the mail server for an engine (four
// choices, the third by default), a spam filter switch and shows a greeting.
void addSettings(const wxtest::SampleSourceCopy& copy) {
    wxtest::addPackageSettings(copy, "talvo-base", R"(<settings>
  <setting id="admin_email" type="email"><name>Administrator e-mail</name>
    <description>Where the core sends its reports</description><error-message>Not an e-mail address</error-message></setting>
</settings>)");
    wxtest::addPackageSettings(copy, "talvo-mailserver", R"(<settings>
  <setting id="engine" type="enum" default-value="c"><name>Engine</name><description>Mail engine</description>
    <choice id="a"><name>Alpha</name></choice><choice id="b"><name>Beta</name></choice>
    <choice id="c"><name>Gamma</name></choice><choice id="d"><name>Delta</name></choice></setting>
  <setting id="spam" type="boolean" default-value="false"><name>Spam filter</name><description>Filter spam</description>
    <error-message>Answer yes or no</error-message></setting>
  <setting id="motd" type="static-text" default-value="Welcome"><name>Greeting</name><description>Shown at login</description></setting>
</settings>)");
}

// id=value of every setting that has a value, in walk order; passwords as
// "(password)" and its length.
std::string values(LoadedTree& run) {
    struct Collect : ParamManager::Visitor {
        void visit(const ParamPtr& param) override {
            if (param->isUnset()) return;
            const std::string value = param->isSecret() ? "(password " + std::to_string(param->getStoredValue().size()) + ")"
                                                        : param->getStoredValue();
            text += (text.empty() ? "" : " ") + param->getId() + "=" + value;
        }
        std::string text;
    } collect;
    run.settings.visit(collect, ParamPtr(), false);
    return collect.text;
}

// Requests the components for installation (their settings apply only
// then), stores the values, runs the page typing the steps; the transcript
// ends with the result and the values.
std::string optionsSession(LoadedTree& run, const std::vector<std::string>& components,
                           const std::vector<std::pair<std::string, std::string>>& preset,
                           const std::vector<TerminalStep>& steps, std::string* logged = nullptr) {
    const std::string shown = wxtest::dialogSession(
        [&] {
            for (const std::string& name : components) run.component(name)->setRequest(REQ_INSTALL);
            for (const auto& value : preset)
                if (!run.setting(value.first)->setValue(value.second)) return std::string("refused ") + value.first;
            wxtest::LogCapture log(0);
            const int result = TextDlgOptions(run.settings, nullptr).run();
            std::string lines;
            for (const std::string& line : log.lines()) lines += line + "\n";
            return std::to_string(result) + " " + values(run) + "\n[log]\n" + lines + "[end]";
        },
        steps);
    if (logged != nullptr) {
        const size_t at = shown.find("\n[log]\n");
        *logged = at == std::string::npos ? "" : shown.substr(at);
    }
    return shown.substr(0, shown.find("\n[log]\n"));
}

class OptionsPage : public listingstest::ListingTest {
protected:
    void SetUp() override {
        ListingTest::SetUp();
        addSettings(copy);
        run.emplace(copy.path(), nothing.path(), std::vector<std::string>{"TALVO_18_0_2"});
    }

    wxtest::SampleSourceCopy copy;
    const listingstest::EmptyDpkg nothing;
    std::optional<LoadedTree> run;
};

const std::vector<std::pair<std::string, std::string>> kMailDefined = {{"engine", "b"}, {"spam", "true"}, {"motd", "Hi"}};

TEST_F(OptionsPage, ModesAndTheirActions) {
    const std::string retry = text("wizard_prompt_action_retry");
    const std::vector<std::pair<std::string, std::string>> all = {
        {"admin_email", "a@b.cd"}, {"engine", "b"}, {"spam", "true"}, {"motd", "Hi"}};
    const std::string core = "1) Component: Talvo core services";
    const std::string mail = "1) Component: Mail server";
    const struct {
        std::vector<std::pair<std::string, std::string>> preset;
        std::string hint;
        std::vector<const char*> refused;   // retry text, the page not drawn again
        const char* typed;
        std::string asked;     // the first component asked, "" when none is
        std::string outcome;   // when none is asked
    } table[] = {
        // All defined: F goes on without questions; R and U ask all.
        {all, "F/r/b/q", {"x", "3", "quit"}, "f", "", "=> 200 admin_email=a@b.cd engine=b spam=true motd=Hi"},
        {all, "F/r/b/q", {}, "r", core, ""},
        {all, "F/r/b/q", {}, "U", core, ""},
        {all, "F/r/b/q", {}, "Q", "", "=> 202 admin_email=a@b.cd engine=b spam=true motd=Hi"},
        // None defined: U and R refused; F asks all.
        {{}, "F/b/q", {"u", "r", "1"}, "", core, ""},
        {{}, "F/b/q", {}, "n", core, ""},
        {{}, "F/b/q", {}, "b", "", "=> 201 "},
        {{}, "F/b/q", {}, "P", "", "=> 201 "},
        // One of the two defined: R refused; U skips what has a value, F does not.
        {{all[0]}, "F/u/b/q", {"r", "0"}, "q", "", "=> 202 admin_email=a@b.cd"},
        {{all[0]}, "F/u/b/q", {}, "u", mail, ""},
        {{all[0]}, "F/u/b/q", {}, "f", core, ""},
    };
    for (const auto& row : table) {
        const std::string hint = " [" + row.hint + "]: ";
        std::vector<TerminalStep> steps;
        for (const char* typed : row.refused) steps.push_back({hint, std::string(typed) + "\n"});
        steps.push_back({hint, std::string(row.typed) + "\n"});
        // The first question is left by ending the input.
        if (!row.asked.empty()) steps.push_back({row.asked + "\n\n", "\x04"});
        const std::string shown = optionsSession(*run, {"base", "mailserver"}, row.preset, steps);
        std::string refusals;
        for (const char* typed : row.refused) refusals += std::string(typed) + "\n" + retry + hint;
        const std::string what = row.hint + " " + row.typed;
        EXPECT_NE(shown.find(text("wizard_prompt_action") + hint + refusals + row.typed + "\n"), std::string::npos)
            << what << "\n" << shown;
        if (row.asked.empty()) {
            EXPECT_EQ(wxtest::lastLine(shown), row.outcome) << what;
            EXPECT_EQ(shown.find("Component: "), std::string::npos) << what;
        } else {
            EXPECT_NE(shown.find("\n\n" + row.asked + "\n\n"), std::string::npos) << what << "\n" << shown;
            EXPECT_EQ(shown.find("Component: "), shown.find(row.asked) + 3) << what << "\n" << shown;
            EXPECT_NE(wxtest::lastLine(shown).find("=> error 2 2 1 1: "), std::string::npos) << what;
        }
    }
}

TEST_F(OptionsPage, PageWithSomeComponentsDefined) {
    // Three components with settings (the panel's from the listings' edit),
    // one of them with all its values.
    listingstest::editBuild(copy, true);
    LoadedTree panel(copy.path(), nothing.path(), {"TALVO_18_0_2"});
    const std::string shown =
        optionsSession(panel, {"base", "panel", "mailserver"}, {{"admin_email", "a@b.cd"}}, {{"]: ", "q\n"}});
    EXPECT_EQ(shown, optionsGolden("some_defined.txt"));
}

TEST_F(OptionsPage, QuestionsByTypeRefusalsAndTheRedo) {
    // The address is refused once; the engine's default (the third choice)
    // is marked, 0 and 5 name no choice, an empty answer takes it; the
    // boolean's "false" is offered as "no" and a word it does not know is
    // refused; the greeting is shown and stored. R redoes the mail server,
    // numbered 1 again, its values now the defaults.
    const std::string shown = optionsSession(*run, {"base", "mailserver"}, {},
                                             {{" [F/b/q]: ", "f\n"},
                                              {"e-mail: ", "nope\n"},
                                              {"e-mail: ", "a@b.cd\n"},
                                              {" [F/r]: ", "\n"},
                                              {" [1-4]: ", "0\n"},
                                              {" [1-4]: ", "5\n"},
                                              {" [1-4]: ", "\n"},
                                              {"filter [no]: ", "maybe\n"},
                                              {"filter [no]: ", "\n"},
                                              {" [F/r]: ", "R\n"},
                                              {" [1-4]: ", "1\n"},
                                              {"filter [no]: ", "y\n"},
                                              {" [F/r]: ", "x\n"},
                                              {" [F/r]: ", "f\n"}});
    EXPECT_EQ(shown, optionsGolden("questions.txt"));
}

TEST_F(OptionsPage, UndefinedOnlySkipsValuesButTheRedoAsksAll) {
    // The core is defined and the engine is set: U asks only the switch (and
    // shows the greeting, which has no value yet); the redo of the mail
    // server asks the engine too.
    const std::string shown = optionsSession(*run, {"base", "mailserver"}, {{"admin_email", "a@b.cd"}, {"engine", "b"}},
                                             {{" [F/u/b/q]: ", "u\n"},
                                              {"filter [no]: ", "\n"},
                                              {" [F/r]: ", "r\n"},
                                              {" [1-4]: ", "\n"},
                                              {"filter [no]: ", "\n"},
                                              {" [F/r]: ", "\n"}});
    const size_t redo = shown.find("[F/r]: r\n");
    ASSERT_NE(redo, std::string::npos) << shown;
    const std::string first = shown.substr(0, redo);
    EXPECT_NE(first.find("u\n\n\n1) Component: Mail server\n\nFilter spam\nSpam filter [no]: \n\nShown at login\n"),
              std::string::npos)
        << first;
    EXPECT_EQ(first.find("Mail engine"), std::string::npos) << first;
    EXPECT_NE(shown.find("r\n\n\n1) Component: Mail server\n\nMail engine\n 1. ( ) Alpha\n 2. (*) Beta\n", redo),
              std::string::npos)
        << shown;
    EXPECT_EQ(wxtest::lastLine(shown), "=> 200 admin_email=a@b.cd engine=b spam=false motd=Welcome");
}

TEST_F(OptionsPage, PasswordsAreNeverShownOrLogged) {
    // The panel's settings: a choice, a switch with a setting under "yes", a
    // password, a hidden value and a group. The password is typed without
    // echo and, asked again in the redo, offered as stars.
    listingstest::editBuild(copy, true);
    LoadedTree panel(copy.path(), nothing.path(), {"TALVO_18_0_2"});
    const std::string password = "s3cr3t-pw";
    std::string logged;
    const std::string shown = optionsSession(panel, {"panel"}, {},
                                             {{" [F/b/q]: ", "\n"},
                                              {" [1-2]: ", "2\n"},
                                              {"SSL\n: ", "yes\n"},
                                              {"pem]: ", "\n"},
                                              {"password\n: ", password + "\n"},
                                              {text("retype_password"), password + "\n"},
                                              {"Address\n: ", "n@x.yz\n"},
                                              {" [F/r]: ", "r\n"},
                                              {" [1-2]: ", "\n"},
                                              {"[yes]: ", "\n"},
                                              {"pem]: ", "\n"},
                                              {"]: ", "\n"},
                                              {"yz]: ", "\n"},
                                              {" [F/r]: ", "\n"}},
                                             &logged);
    EXPECT_EQ(shown, optionsGolden("panel.txt"));
    EXPECT_EQ(shown.find(password), std::string::npos);
    EXPECT_EQ(logged.find(password), std::string::npos) << logged;
}

} // namespace
