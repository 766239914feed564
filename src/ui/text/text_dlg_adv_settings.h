#pragma once

#include "ui/text/dialog_bases.h"
#include "ui/text/text_dialog.h"

// The settings page: where products come from and downloads go, the proxy
// (never its password), the download retries and the configuration file.
// It only shows them: BACK or QUIT, never FORWARD.
class TextDlgAdvSettings : public DlgAdvSettings, public TextDialog {
public:
    using DlgAdvSettings::DlgAdvSettings;

    int run() override;
    void showPage() const;

    // Set by the driver when it shows the page after an error: no way back,
    // an empty answer quits.
    bool noBack = false;
};
