/*
 * Turns the catalogue's releases into a flat list of product and release lines, prints it as a
 * numbered text page and maps typed numbers back to lines. The constructor builds the list once;
 * showPage and toggleItem then walk it with the same counting rule, so a number on the screen
 * names the same line when it is entered. Which release is selected is kept by the catalogue,
 * while a line keeps whether its product is expanded. The run loop prints, asks and acts until a
 * step leaves the page.
 */
#include "ui/text/text_dlg_releases.h"

#include <iostream>
#include <sstream>

#include <boost/format.hpp>

#include "catalogue/build_manager.h"
#include "core/error.h"
#include "core/opsys.h"
#include "messages/messages.h"
#include "ui/text/page_steps.h"
#include "ui/text/simple_dialogs.h"

namespace {

error badItem() { return error(3, 1, 1, 3) << "bad item object"; }

// A line without a product id counts as a release line and must hold a release; one with neither
// raises.
const Release& releaseOf(const TextDlgReleases::ReleaseItem& line) {
    if (!line.release) throw badItem();
    return *line.release;
}

} // namespace

TextDlgReleases::TextDlgReleases(BuildManager& catalogue, Repository* repository) : DlgReleases(catalogue, repository) {
    const Opsys running;
    // A product line is added when the id differs from that of the listed release before, so the
    // catalogue must keep one product's releases next to each other.
    std::string previousProduct;
    for (const std::shared_ptr<Release>& release : catalogue.releases) {
        if (!release->hasInstallableBuild(running)) continue;
        const std::string& productId = release->product->id;
        if (productId != previousProduct) {
            std::string chosen = catalogue.getSelectedReleaseId(productId);
            if (chosen.empty()) chosen = catalogue.getCurrentReleaseId(productId);
            ReleaseItem product;
            product.expanded = !chosen.empty();
            product.productId = productId;
            product.productName = release->product->name;
            lines.push_back(product);
            if (!chosen.empty()) select(*release);
        }
        ReleaseItem line;
        line.release = release;
        lines.push_back(line);
        previousProduct = productId;
        if (release->isCurrent()) select(*release);
    }
}

void TextDlgReleases::select(const Release& release) {
    catalogue.checkProductAndReleaseIds(release.product->id, release.id);
}

void TextDlgReleases::showPage() {
    std::ostringstream page;
    if (catalogue.releases.empty()) {
        std::ostringstream system;
        system << Opsys();
        page << boost::format(Messages::get("releases_no_avail")) % system.str() << "\n\n\n";
    } else {
        page << Messages::get("releases_page_body") << "\n";
        // An expanded product with two releases takes 1 and its releases 2 and 3; a collapsed
        // product after it takes 4, its hidden releases take no number, and numberedCount becomes
        // 4.
        int n = 1;
        bool inExpanded = false;
        for (const ReleaseItem& line : lines) {
            if (!line.productId.empty()) {
                page << "\n" << n << ". [" << (line.expanded ? "*" : " ") << "] " << line.productName << "\n";
                ++n;
                inExpanded = line.expanded;
                continue;
            }
            const Release& release = releaseOf(line);
            if (!inExpanded) continue;
            page << "  " << n << ". " << (release.selected ? "(*) " : "( ) ") << release.name;
            if (release.isShown(1)) page << " (" << release.getTiersText() << ")";
            page << "\n";
            ++n;
        }
        page << "\n";
        numberedCount = n - 1;
    }
    page << Messages::get("wizard_legend_header") << "\n"
         << Messages::get("wizard_legend_f_forward") << "\n"
         << Messages::get("wizard_legend_b_back") << "\n"
         << Messages::get("wizard_legend_q_quit") << "\n"
         << Messages::get("wizard_legend_s_advanced_settings") << "\n";
    page << "\n" << Messages::get("wizard_prompt_action_or_number");
    writePage(Messages::get("releases_page_hdr"), page.str());
}

// Must count as showPage does, or a number would act on another line than the one shown. Zero and
// numbers past the last line fall through to false.
bool TextDlgReleases::toggleItem(int number) {
    int i = 1;
    bool inExpanded = false;
    for (ReleaseItem& line : lines) {
        if (line.productId.empty()) {
            const Release& release = releaseOf(line);
            if (!inExpanded) continue;
            if (i == number) {
                select(release);
                return true;
            }
            ++i;
        } else if (line.expanded) {
            if (i == number) {
                catalogue.unselectProductReleases(line.productId);
                line.expanded = false;
                return true;
            }
            inExpanded = true;
            ++i;
        } else {
            if (i == number) {
                line.expanded = true;
                // The product's first release in catalogue order is selected; a current release
                // found later is selected after it and so has the last word.
                bool first = true;
                for (const std::shared_ptr<Release>& release : catalogue.releases) {
                    if (release->product->id != line.productId) continue;
                    if (first || release->isCurrent()) select(*release);
                    first = false;
                }
                return true;
            }
            inExpanded = false;
            ++i;
        }
    }
    return false;
}

int TextDlgReleases::run() {
    showPage();
    for (;;) {
        const Answer answer = askActionOrNumber(actionsWithNumbers("F/b/q/s", numberedCount), 'F');
        if (answer.isNumber) {
            if (toggleItem(answer.number)) {
                showPage();
                continue;
            }
        } else if (const int step = pageStep(answer)) {
            if (step != FORWARD) return step;
            if (canContinue()) {
                askCustomerFeedback();
                return FORWARD;
            }
            showPage();
            continue;
        } else if (answer.action == 'S') {
            if (settingsDialog != nullptr && checked_pointer<Dialog>(settingsDialog)->run() == QUIT) return QUIT;
            showPage();
            continue;
        }
        // Reached by a number that names no line or by an unknown letter: the question is asked
        // again without printing the page again.
        writeQuestion(Messages::get("wizard_prompt_action_or_number_retry"));
    }
}
