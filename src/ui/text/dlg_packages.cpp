/*
 * Sorts the chosen packages into removals, upgrades and installs once, in the constructor, and
 * asks about them later. checkKernel and confirmChanges are separate yes/no questions where true
 * means go on; the second reports the counts made at construction.
 */
#include <sstream>

#include <boost/format.hpp>

#include "messages/messages.h"
#include "packages/repository.h"
#include "ui/text/dialog_bases.h"
#include "ui/text/simple_dialogs.h"

DlgPackages::DlgPackages(const cpkgs_t& packages, Repository& repository, bool newKernel)
    : packages(packages), repository(repository), newKernel(newKernel) {
    for (const Package* package : packages) {
        const Package* installed = repository.findInstalled(package->getName());
        // Comes before the identity test, which would otherwise skip a removal whose package is
        // itself the installed object.
        if (package->getType() == 'd' && package->getObsolete(0)) {
            ++removeCount;
        } else if (installed == package) {
            // The resolver keeps an installed package a new one needs: it stays.
            continue;
        } else if (installed != nullptr) {
            ++upgradeCount;
        } else if (package->getType() != 'd') {
            // A 'd' package with no obsolete entry and nothing installed under its name adds to no
            // count.
            ++installCount;
        }
    }
}

bool DlgPackages::checkKernel() {
    if (!newKernel) return true;
    std::ostringstream question;
    question << Messages::get("kernel_in_install_list");
    for (const Package* package : packages)
        if (package->isKernel()) question << *package << "\n";
    question << Messages::get("kernel_update_question");
    // An empty answer is asked again here, so a new kernel needs a typed yes.
    return TextDlgYesNo(question.str(), false).run() == YES;
}

bool DlgPackages::confirmChanges() {
    const std::string question = (boost::format(Messages::get("packages_confirm_counts")) % installCount % upgradeCount %
                                  removeCount)
                                     .str() +
                                 "\n" + Messages::get("question_continue");
    return TextDlgYesNo(question, true).run() == YES;
}
