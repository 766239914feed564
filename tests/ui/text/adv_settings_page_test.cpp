// The settings page: what it shows for each kind of source and proxy, and
// its two legends (with and without the way back). Sessions on a
// pseudo-terminal.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/options.h"
#include "messages/messages.h"
#include "support/test_support.h"
#include "ui/text/dialog_session.h"
#include "ui/text/text_dlg_adv_settings.h"

namespace {

using wxtest::dialogSession;
using wxtest::TerminalStep;

using wxtest::text;

std::string advancedGolden(const std::string& name) {
    return wxtest::readFile(WX_TEST_DATA_DIR "/wizard/adv_settings/" + name);
}

// The configuration file's place depends on the home directory.
std::string withoutRcFile(std::string shown) {
    const std::string rcFile = Options::rcFileCandidates().back();
    for (size_t at; (at = shown.find(rcFile)) != std::string::npos;) shown.replace(at, rcFile.size(), "<rc file>");
    return shown;
}

Downloader::Proxy proxy(const std::string& host, int port, const std::string& user, const std::string& password) {
    Downloader::Proxy value;
    value.host = host;
    value.port = port;
    value.user = user;
    value.password = password;
    return value;
}

std::string session(TextDlgAdvSettings& page, const std::vector<TerminalStep>& steps) {
    return withoutRcFile(dialogSession([&] { return std::to_string(page.run()); }, steps));
}

class AdvSettingsPage : public testing::Test {
protected:
    AdvSettingsPage() {
        Options options;
        options.retryCount = 7;
        Options::use(std::move(options));
    }
};

// The default source alone names the maker's server; the rest follow. The
// proxy's password never shows.
TEST_F(AdvSettingsPage, DefaultSourceWithProxyUser) {
    TextDlgAdvSettings page(kDefaultSourceUrl, "/root/downloads", proxy("proxy.example", 8080, "alice", "s3cr3t-pw"));
    const std::string shown = session(page, {{" [B/q]: ", "f\n"}, {" [B/q]: ", "2\n"}, {" [B/q]: ", "\n"}});
    EXPECT_EQ(shown, advancedGolden("default_source.txt"));
    EXPECT_EQ(shown.find("s3cr3t-pw"), std::string::npos);
}

TEST_F(AdvSettingsPage, SourcesAndProxies) {
    const std::string retries = text("settings_download_retries") + "7\n";
    const std::string target = text("source_target_dir") + "/var/dl\n";
    const struct {
        const char* name;
        std::string source;
        Downloader::Proxy proxy;
        std::string settings;   // from the source line to the blank line
    } table[] = {
        // A local directory: no target, proxy or retries.
        {"local directory", "/mnt/media", proxy("proxy.example", 3128, "bob", "pw"),
         text("source_product_source") + text("source_from_local") + " /mnt/media\n"},
        {"network site, no proxy", "http://mirror.example/talvo/", proxy("", 3128, "", ""),
         text("source_product_source") + text("source_from_network") + " http://mirror.example/talvo/\n" + target +
             text("proxy_no_proxy") + "\n" + retries},
        {"proxy without user", "http://mirror.example/talvo/", proxy("10.0.0.1", 3128, "", "pw"),
         text("source_product_source") + text("source_from_network") + " http://mirror.example/talvo/\n" + target +
             text("proxy_proxy_host") + "10.0.0.1:3128\n" + text("proxy_no_auth") + "\n" + retries},
        // Only an absolute path is local.
        {"relative path", "media/talvo", proxy("", 3128, "", ""),
         text("source_product_source") + text("source_from_network") + " media/talvo\n" + target +
             text("proxy_no_proxy") + "\n" + retries},
    };
    for (const auto& row : table) {
        TextDlgAdvSettings page(row.source, "/var/dl", row.proxy);
        const std::string shown = session(page, {{" [B/q]: ", "q\n"}});
        const std::string expected =
            text("wizard_current_settings") + "\n" + row.settings + "\n" + text("settings_page_body") + "\n";
        EXPECT_NE(shown.find(expected), std::string::npos) << row.name << ":\n" << shown;
        EXPECT_EQ(shown.substr(shown.rfind("=> ")), "=> 202\n") << row.name;
    }
}

// After an error the driver shows the page without the way back: no back
// line, an empty answer quits, B and P are wrong answers.
TEST_F(AdvSettingsPage, WithoutWayBack) {
    TextDlgAdvSettings page("/mnt/media", "/var/dl", Downloader::Proxy());
    page.noBack = true;
    const std::string shown = session(page, {{" [Q]: ", "b\n"}, {" [Q]: ", "P\n"}, {" [Q]: ", "\n"}});
    EXPECT_NE(shown.find(text("wizard_legend_header") + "\n" + text("wizard_legend_q_quit") + "\n\n" +
                         text("wizard_prompt_action") + " [Q]: b\n" + text("wizard_prompt_action_retry") + " [Q]: P\n" +
                         text("wizard_prompt_action_retry") + " [Q]: \n=> 202\n"),
              std::string::npos)
        << shown;
    EXPECT_EQ(shown.find(text("wizard_legend_b_back")), std::string::npos) << shown;

    page.noBack = false;
    const std::string back = session(page, {{" [B/q]: ", "p\n"}});
    EXPECT_EQ(back.substr(back.rfind("=> ")), "=> 201\n");
}

} // namespace
