/*
 * Decides whether the wizard may go on from the release selection. The selected releases are
 * gathered first, then moves to another version are confirmed, and last a checker visits the
 * catalogue; the first refusal returns false and skips the later steps.
 */
#include <map>
#include <memory>
#include <string>

#include "catalogue/build_manager.h"
#include "catalogue/releases_compatibility_checker.h"
#include "core/error.h"
#include "core/log.h"
#include "messages/messages.h"
#include "ui/text/dialog_bases.h"
#include "ui/text/simple_dialogs.h"

namespace {

bool confirmed(const std::string& question) { return TextDlgYesNo(question, true).run() == Dialog::YES; }

void showMessage(const std::string& text) { TextDlgMessage(text).run(); }

} // namespace

bool DlgReleases::canContinue() {
    // Product id -> its selected release, in the order of the ids.
    std::map<std::string, std::shared_ptr<Release>> selected;
    // A product may have only one selected release: for a second one emplace reports a duplicate,
    // which is thrown rather than shown as a message.
    for (const std::shared_ptr<Release>& release : catalogue.releases) {
        if (!release->selected) continue;
        // The support staff know this error by its line.
        if (!selected.emplace(release->product->id, release).second) throw internalError("DlgReleases", 33);
    }
    if (selected.empty()) {
        showMessage(Messages::get("releases_no_selected"));
        return false;
    }
    for (const auto& entry : selected) {
        const Release& release = *entry.second;
        // An installed product moved to another version: the catalogue's
        // "upgrade" action.
        if (release.getUpdateMode() != Release::MODE_UPDATE) continue;
        // With two upgrades selected, two questions come in id order; a no to the first leaves the
        // second unasked.
        if (!confirmed(Messages::get("releases_upgrade_request1") + release.product->name + " " +
                       catalogue.getCurrentVersion(entry.first) + Messages::get("releases_upgrade_request2")))
            return false;
    }
    LogRecord(3, LOG_LINE) << "DlgReleases::canContinue: ReleasesCompatibilityChecker";
    ReleasesCompatibilityChecker checker(catalogue, repository.get());
    catalogue.visit(checker);
    // Errors are tested before warnings because they leave the user no choice; when both exist,
    // only the error is shown.
    if (checker.isError()) {
        LogRecord(3, LOG_LINE) << "DlgReleases::canContinue: bwc.isError()";
        showMessage(checker.getError() + "\n");
        return false;
    }
    if (!checker.isWarning()) return true;
    LogRecord(3, LOG_LINE) << "DlgReleases::canContinue: bwc.isWarning()";
    return confirmed(checker.getWarning() + "\n\n" + Messages::get("question_continue"));
}
