#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/text/dialog_bases.h"
#include "ui/text/text_dialog.h"

class Release;

// The releases page: the products that have a release for this system, each
// chosen by expanding its line, and one release per chosen product selected
// like a radio button. S opens the settings dialog; F goes forward once the
// selection passes canContinue and the feedback question was asked.
class TextDlgReleases : public DlgReleases, public TextDialog {
public:
    TextDlgReleases(BuildManager& catalogue, Repository* repository);

    int run() override;
    void showPage();
    // Acts on an entered number; false when it names no line.
    bool toggleItem(int number);

    // One line of the page: a product line (with its id) or a release line.
    struct ReleaseItem {
        std::shared_ptr<Release> release;   // release lines only
        bool expanded = false;              // product lines: its releases are shown
        std::string productId;              // product lines only
        std::string productName;
    };

    std::vector<ReleaseItem> lines;
    int numberedCount = 0;

private:
    void select(const Release& release);
};
