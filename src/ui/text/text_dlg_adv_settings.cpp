#include "ui/text/text_dlg_adv_settings.h"

#include <iostream>

#include "config/options.h"
#include "messages/messages.h"
#include "ui/text/page_steps.h"

namespace {

bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

} // namespace

void TextDlgAdvSettings::showPage() const {
    clearScreen(Messages::get("settings_page_hdr"));
    std::cout << Messages::get("wizard_current_settings") << std::endl;
    std::cout << Messages::get("source_product_source");
    if (source == kDefaultSourceUrl) {
        std::cout << Messages::get("source_from_talvo");
    } else {
        std::cout << Messages::get(isAbsolutePath(source) ? "source_from_local" : "source_from_network") << " "
                  << source;
    }
    std::cout << std::endl;
    if (!isAbsolutePath(source)) {
        std::cout << Messages::get("source_target_dir") << targetDirectory << std::endl;
        if (!proxyHost.empty()) {
            std::cout << Messages::get("proxy_proxy_host") << proxyHost << ":" << proxyPort << std::endl;
            if (!proxyUser.empty()) {
                std::cout << Messages::get("proxy_auth") << proxyUser;
            } else {
                std::cout << Messages::get("proxy_no_auth");
            }
            std::cout << std::endl;
        } else {
            std::cout << Messages::get("proxy_no_proxy") << std::endl;
        }
        std::cout << Messages::get("settings_download_retries") << Options::instance().retryCount << std::endl;
    }
    std::cout << std::endl << Messages::get("settings_page_body") << std::endl;
    std::cout << Messages::get("settings_page_cfg") << Options::rcFileCandidates().back() << std::endl;
    std::cout << std::endl << Messages::get("wizard_legend_header") << std::endl;
    if (!noBack) std::cout << Messages::get("wizard_legend_b_back") << std::endl;
    std::cout << Messages::get("wizard_legend_q_quit") << std::endl;
    std::cout << std::endl << Messages::get("wizard_prompt_action");
}

int TextDlgAdvSettings::run() {
    showPage();
    for (;;) {
        const int step = pageStep(noBack ? askActionOrNumber("Q", 'Q') : askActionOrNumber("B/q", 'B'));
        if (step == QUIT || (step == BACK && !noBack)) return step;
        std::cout << Messages::get("wizard_prompt_action_retry");
    }
}
