#include <sstream>

#include "messages/messages.h"
#include "packages/repository.h"
#include "ui/text/dialog_bases.h"
#include "ui/text/simple_dialogs.h"

DlgPackages::DlgPackages(const cpkgs_t& packages, Repository& repository, bool newKernel)
    : packages(packages), repository(repository), newKernel(newKernel) {
    for (const Package* package : packages) {
        if (package->getType() == 'd' && package->getObsolete(0)) {
            ++removeCount;
        } else if (repository.findInstalled(package->getName()) != nullptr) {
            ++upgradeCount;
        } else if (package->getType() != 'd') {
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
    return TextDlgYesNo(question.str(), false).run() == YES;
}
