// The login's password check against the real Linux-PAM and pam_unix: each
// case writes its own /etc/pam.d and an /etc/shadow in which root (the user
// the tests run as) has a test password, over the sandbox's /etc overlay.

#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "core/error.h"
#include "support/log_capture.h"
#include "support/test_support.h"
#include "web/pam_check.h"

namespace {

// Belongs to kPamHash: changing the password means making a new hash with the command below, or
// every case that expects acceptance fails.
const char kPamPassword[] = "Corr3ct-horse";
// openssl passwd -6 -salt wxtestsalt Corr3ct-horse
const char kPamHash[] =
    "$6$wxtestsalt$gGSpVk6AWAq.JA1oXJjCw2WfA7pSwQlfS913bKENzL4oi9YoNw6aKzPDLF3p9KHTS3FXO.Xz06t5Uk6XKVY6M.";
const char kPamPromptRecord[] = "/tmp/pam-prompts";

void writeShadow(const std::string& rootEntry) { wxtest::writeFile("/etc/shadow", rootEntry + "\n", 0640); }

void writePamService(const std::string& name, const std::string& content) {
    wxtest::writeFile("/etc/pam.d/" + name, content);
}

// The result of unlink() is ignored, so removing a service that does not exist is fine.
void removeService(const std::string& name) { unlink(("/etc/pam.d/" + name).c_str()); }

// A shadow entry with nothing against it: changed on day 20000 counted from 1970, valid for 99999
// days, with the inactivity and expiry fields empty.
std::string usable(const std::string& hash = kPamHash) { return "root:" + hash + ":20000:0:99999:7:::"; }

// The fixed client address is the one the prompt tests expect back as rhost.
bool check(const std::string& login, const std::string& password, unsigned* delay = nullptr) {
    return checkPassword(PasswordCheck{login, password, "192.0.2.7"}, delay);
}

class PamCheckTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(0u, getuid()) << "the PAM cases need root";
        // A system-auth file left by an earlier test would be chosen before common-auth, and the
        // services written below would not be used.
        removeService("system-auth");
        // Holds an account line too, so by default both steps of the check are answered by this
        // one file.
        writePamService("common-auth", "auth required pam_unix.so\naccount required pam_unix.so\n");
        writePamService("common-account", "account required pam_unix.so\n");
        // As Debian has it: a service without an account stack takes this one.
        writePamService("other", "@include common-auth\n@include common-account\n");
        writeShadow(usable());
    }
};

TEST_F(PamCheckTest, TheInstallerUsersPasswordAndItsAccount) {
    const std::string right = kPamPassword;
    struct Case {
        const char* name;
        std::string login;
        std::string password;
        std::string shadow;
        bool accepted;
    } cases[] = {
        {"right password", "root", right, usable(), true},
        {"wrong password", "root", right + "x", usable(), false},
        {"right password with a tail after NUL", "root", right + std::string(1, '\0') + "x", usable(), false},
        {"right password with a newline", "root", right + "\n", usable(), false},
        {"empty password", "root", "", "root::20000:0:99999:7:::", false},
        {"password of 1,024 bytes", "root", std::string(1024, 'p'), usable(), false},
        {"password of 1,023 bytes", "root", std::string(1023, 'p'), usable(), false},
        {"unknown user", "wx-nobody", right, usable(), false},
        {"login with a newline", "root\n", right, usable(), false},
        {"login of 1,024 bytes", std::string(1024, 'r'), right, usable(), false},
        {"locked password", "root", right, usable(std::string("!") + kPamHash), false},
        {"expired account", "root", right, "root:" + std::string(kPamHash) + ":20000:0:99999:7::1:", false},
        {"password that must be changed", "root", right, "root:" + std::string(kPamHash) + ":0:0:99999:7:::", false},
    };
    for (const Case& c : cases) {
        writeShadow(c.shadow);
        EXPECT_EQ(c.accepted, check(c.login, c.password)) << c.name;
    }
}

TEST_F(PamCheckTest, AFailureDelayIsNotSleptButReported) {
    unsigned delay = 0;
    EXPECT_FALSE(check("root", "wrong", &delay));
    // pam_unix asks for two seconds; the check hands it back instead.
    EXPECT_GT(delay, 0u);
}

TEST_F(PamCheckTest, OnlyTheStatusIsLoggedNeverThePassword) {
    wxtest::LogCapture log;
    EXPECT_FALSE(check("root", "Wr0ng-guess"));
    EXPECT_TRUE(check("root", kPamPassword));
    // The password is still right but the account has expired, so authentication passes and the
    // account step fails. It is the only one of the three checks to do so, hence the count of 1
    // below.
    writeShadow("root:" + std::string(kPamHash) + ":20000:0:99999:7::1:");
    EXPECT_FALSE(check("root", kPamPassword));
    EXPECT_TRUE(log.contains("DEBUG: pam_authenticate failed. facility=common-auth: 7 - Authentication failure"));
    EXPECT_EQ(1, log.count("DEBUG: pam_acct_mgmt failed. facility=common-auth: "));
    for (const std::string& line : log.lines()) {
        EXPECT_FALSE(wxtest::contains(line, "Wr0ng-guess")) << line;
        EXPECT_FALSE(wxtest::contains(line, kPamPassword)) << line;
    }
}

TEST_F(PamCheckTest, TheServiceIsChosenByItsFile) {
    struct Case {
        std::vector<std::string> present;
        std::string service;
    } cases[] = {
        {{"system-auth", "common-auth"}, "system-auth"},
        {{"system-auth"}, "system-auth"},
        {{"common-auth"}, "common-auth"},
        {{}, "other"},
    };
    for (const Case& c : cases) {
        // Both files go before each row, so that only those the row names are present.
        for (const char* name : {"system-auth", "common-auth"}) removeService(name);
        for (const std::string& name : c.present)
            writePamService(name, "auth required pam_unix.so\naccount required pam_unix.so\n");
        EXPECT_EQ(c.service, choosePamService()) << c.present.size();
    }
}

TEST_F(PamCheckTest, TheChosenServiceDecides) {
    // system-auth comes first: one that lets nobody in wins over common-auth.
    writePamService("system-auth", "auth required pam_deny.so\naccount required pam_unix.so\n");
    EXPECT_FALSE(check("root", kPamPassword));
    writePamService("system-auth", "auth required pam_unix.so\naccount required pam_unix.so\n");
    EXPECT_TRUE(check("root", kPamPassword));
    // Debian's layout: common-auth holds only authentication; the account
    // check comes from "other", which includes common-account.
    removeService("system-auth");
    writePamService("common-auth", "auth required pam_unix.so\n");
    EXPECT_TRUE(check("root", kPamPassword));
    // Authentication is unchanged from the accepted check just before, so the refusal can only
    // come from the account stack reached through "other".
    writePamService("common-account", "account required pam_deny.so\n");
    EXPECT_FALSE(check("root", kPamPassword));
}

TEST(InstallerUser, OnlyTheExactNameOfTheProcesssUser) {
    // The rows below take root as the process's user, so under another user they would prove
    // nothing.
    ASSERT_EQ("root", currentUserName());
    struct Case {
        std::string login;
        bool installer;
    } cases[] = {
        {"root", true}, {"Root", false}, {"ROOT", false}, {"root ", false}, {"root\n", false},
        {std::string("root\0", 5), false}, {"", false}, {std::string(1024, 'r'), false},
    };
    // The label is cut to ten characters so that a failure of the 1,024-byte login stays readable.
    for (const Case& c : cases) EXPECT_EQ(c.installer, isInstallerUser(c.login)) << c.login.substr(0, 10);
}

class PamPromptTest : public PamCheckTest {
protected:
    void SetUp() override {
        PamCheckTest::SetUp();
        // The module appends to its record, so lines of an earlier test would otherwise precede
        // this one's.
        unlink(kPamPromptRecord);
    }

    // The arguments follow the record path directly, so a non-empty value must begin with a blank.
    // The account step always permits, which leaves the outcome to the module.
    void useModule(const std::string& arguments) {
        writePamService("common-auth", std::string("auth required ") + WX_TEST_PAM_MODULE + " record=" + kPamPromptRecord +
                                        arguments + "\n");
        writePamService("common-account", "account required pam_permit.so\n");
    }
};

TEST_F(PamPromptTest, EchoOffPromptsGetThePasswordEchoOnPromptsNothingAndTheClientIsNamed) {
    useModule("");
    wxtest::LogCapture log;
    EXPECT_TRUE(check("root", "typed secret"));
    // After the status come the five answers in the order of the module's messages: the password
    // for the two echo-off prompts, and none for the information, the echo-on prompt and the error
    // text.
    EXPECT_EQ((std::vector<std::string>{"rhost 192.0.2.7", "ruser root", "status 0", "\"typed secret\"", "(none)", "(none)", "(none)", "\"typed secret\""}),
              wxtest::readLines(kPamPromptRecord));
    EXPECT_TRUE(log.contains("Notice: PAM Message: checking twice"));
    EXPECT_TRUE(log.contains("ERROR: PAM Error: almost there"));
}

TEST_F(PamPromptTest, AMessageOfUnknownStyleFailsTheConversation) {
    useModule(" odd-style");
    EXPECT_FALSE(check("root", "typed secret"));
    // Status 19 is PAM_CONV_ERR. No answers follow it, because the module records them only when
    // the conversation succeeds.
    EXPECT_EQ((std::vector<std::string>{"rhost 192.0.2.7", "ruser root", "status 19"}), wxtest::readLines(kPamPromptRecord));
}

TEST_F(PamPromptTest, AnEmptyPasswordNeverReachesPam) {
    useModule("");
    EXPECT_FALSE(check("root", ""));
    // The module writes its record on each completed conversation, whatever the outcome, so a
    // missing file shows that the password was refused before PAM asked for it.
    EXPECT_FALSE(wxtest::exists(kPamPromptRecord));
}

} // namespace
