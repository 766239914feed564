/*
 * Prints the settings page and waits until the user leaves it. The page is built whole in a string
 * stream and handed to writePage, and run then reads answers until one of them means a step it
 * accepts. The source decides how much is shown: for a path that starts with a slash the target
 * directory, proxy and retry lines are left out, as nothing is downloaded.
 */
#include "ui/text/text_dlg_adv_settings.h"

#include <iostream>
#include <sstream>

#include "config/options.h"
#include "messages/messages.h"
#include "ui/text/page_steps.h"

namespace {

bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

} // namespace

void TextDlgAdvSettings::showPage() const {
    std::ostringstream page;
    page << Messages::get("wizard_current_settings") << std::endl;
    page << Messages::get("source_product_source");
    if (source == kDefaultSourceUrl) {
        page << Messages::get("source_from_talvo");
    } else {
        page << Messages::get(isAbsolutePath(source) ? "source_from_local" : "source_from_network") << " "
             << source;
    }
    page << std::endl;
    // A source such as "/srv/products" skips this block, while any source without a leading slash,
    // an empty one included, gets it.
    if (!isAbsolutePath(source)) {
        page << Messages::get("source_target_dir") << targetDirectory << std::endl;
        if (!proxyHost.empty()) {
            page << Messages::get("proxy_proxy_host") << proxyHost << ":" << proxyPort << std::endl;
            if (!proxyUser.empty()) {
                page << Messages::get("proxy_auth") << proxyUser;
            } else {
                page << Messages::get("proxy_no_auth");
            }
            page << std::endl;
        } else {
            page << Messages::get("proxy_no_proxy") << std::endl;
        }
        page << Messages::get("settings_download_retries") << Options::instance().retryCount << std::endl;
    }
    page << std::endl << Messages::get("settings_page_body") << std::endl;
    // Only the last candidate is printed, so the list must hold at least one entry.
    page << Messages::get("settings_page_cfg") << Options::rcFileCandidates().back() << std::endl;
    page << std::endl << Messages::get("wizard_legend_header") << std::endl;
    if (!noBack) page << Messages::get("wizard_legend_b_back") << std::endl;
    page << Messages::get("wizard_legend_q_quit") << std::endl;
    page << std::endl << Messages::get("wizard_prompt_action");
    writePage(Messages::get("settings_page_hdr"), page.str());
}

int TextDlgAdvSettings::run() {
    showPage();
    for (;;) {
        const int step = pageStep(noBack ? askActionOrNumber("Q", 'Q') : askActionOrNumber("B/q", 'B'));
        // BACK under noBack, like FORWARD in either case, does not leave the loop; the question is
        // asked again.
        if (step == QUIT || (step == BACK && !noBack)) return step;
        writeQuestion(Messages::get("wizard_prompt_action_retry"));
    }
}
