// A run of the built program that fails once the chosen build is loaded
// (installation types asked for a release that is installed) hands the
// error report to the error-report utility, which mails it to root through
// the first "mail" on PATH, exactly when the build and the consent allow it.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/fileops.h"
#include "support/installer_runs.h"
#include "support/sample_source.h"
#include "support/test_support.h"

namespace {

const std::string kDpkgStatus = "/var/lib/dpkg/status";
const std::string kOlderBuild = "talvo/17.8.11/debian-12-x86_64.xml";
const std::string kFailure = "Installation types may be shown only for not yet installed products.";

// The sandbox mounts these directories: only their content goes.
void emptyDirectory(const std::string& path) {
    for (const auto& entry : std::filesystem::directory_iterator(path)) std::filesystem::remove_all(entry.path());
}

class FailedRunReport : public testing::Test {
protected:
    void SetUp() override {
        savedStatus = wxtest::readFile(kDpkgStatus);
        wxtest::InstalledSamplePackages installed;
        wxtest::writeFile(kDpkgStatus, savedStatus + "\n" + wxtest::readFile(installed.adminDirectory() + "/status"));
        emptyDirectory("/var/orventhal");
        emptyDirectory("/usr/local/qvx");
        wxtest::writeFile(bin / "mail",
                          "#!/bin/sh\n"
                          "dir=$(dirname \"$0\")\n"
                          "printf '%s\\n' \"$@\" > \"$dir/args\"\n"
                          "cat > \"$dir/body.new\" && mv \"$dir/body.new\" \"$dir/body.$$\"\n",
                          0755);
    }
    void TearDown() override { wxtest::writeFile(kDpkgStatus, savedStatus); }

    // The copy's older build with or without the feedback flag.
    void allowFeedback(bool allowed) {
        if (original.empty()) original = wxtest::readFile(copy / kOlderBuild);
        std::string text = original;
        const std::string root = "<build os_name=\"Linux\"";
        const size_t at = text.find(root);
        ASSERT_NE(at, std::string::npos);
        if (allowed) text.replace(at, root.size(), "<build send_feedback=\"yes\" os_name=\"Linux\"");
        wxtest::writeFile(copy / kOlderBuild, text);
    }

    wxtest::RunResult showTypesOfTheInstalledRelease() {
        return wxtest::runWendrix(
            {"--show-installation-types", "--select-release-id", "TALVO_17_8_11", "--source", copy.path() + "/"},
            {"PATH=" + bin.path() + ":/usr/sbin:/usr/bin:/sbin:/bin"});
    }

    // The bodies mailed so far.
    std::vector<std::string> mails() const {
        std::vector<std::string> bodies;
        for (const auto& entry : std::filesystem::directory_iterator(bin.path()))
            if (entry.path().filename().string().rfind("body.", 0) == 0 && entry.path().extension() != ".new")
                bodies.push_back(wxtest::readFile(entry.path().string()));
        return bodies;
    }

    std::string savedStatus;
    std::string original;   // the copy's older build as generated
    wxtest::SampleSourceCopy copy;
    wxtest::TempDir bin;
};

TEST_F(FailedRunReport, MailedOnlyWithTheBuildsFlagAndConsent) {
    struct Case {
        const char* name;
        bool buildAllows;
        const char* consentFile;   // under /var/orventhal; nullptr: undecided
        bool mailed;
    } cases[] = {
        {"consent given", true, "feedback-enabled", true},
        {"undecided counts on the command line", true, nullptr, true},
        {"consent refused", true, "feedback-disabled", false},
        {"build without the flag", false, "feedback-enabled", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emptyDirectory("/var/orventhal");
        emptyDirectory("/usr/local/qvx");
        std::filesystem::remove_all(bin / "args");
        for (const auto& entry : std::filesystem::directory_iterator(bin.path()))
            if (entry.path().filename().string().rfind("body", 0) == 0) std::filesystem::remove(entry.path());
        allowFeedback(c.buildAllows);
        if (c.consentFile != nullptr) wxtest::writeFile(std::string("/var/orventhal/") + c.consentFile, "", 0600);

        const wxtest::RunResult run = showTypesOfTheInstalledRelease();
        EXPECT_EQ(run.status, 1) << run.out << run.err;
        EXPECT_NE(run.out.find(kFailure), std::string::npos) << run.out;

        if (c.mailed) {
            ASSERT_TRUE(wxtest::waitUntil([this] { return !mails().empty(); }, 20));
            const std::vector<std::string> bodies = mails();
            ASSERT_EQ(bodies.size(), 1u);
            EXPECT_EQ(bodies[0].find(kFailure + "\n"), 0u) << bodies[0];
            EXPECT_NE(bodies[0].find("Command line: "), std::string::npos) << bodies[0];
            // To root, the release's version in the subject.
            EXPECT_EQ(wxtest::readFile(bin / "args"), "-s\nInstaller error report (version 17.8.11)\n--\nroot\n");
        } else {
            // The utility starts detached: give a report the time to arrive.
            EXPECT_FALSE(wxtest::waitUntil([this] { return !mails().empty(); }, 2));
            EXPECT_FALSE(fileops::exists("/var/orventhal/error-reports"));
        }
    }
}

} // namespace
