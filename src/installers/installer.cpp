#include "installers/installer.h"

#include "core/error.h"
#include "core/log.h"
#include "core/progress.h"
#include "messages/messages.h"
#include "packages/repository.h"
#include "reports/products_progress.h"
#include "updates/bootstrapper.h"

Installer::Installer(Repository* repository, ComponentManager* componentManager, SystemSpecificConfigurator* configurator)
    : repository(repository),
      componentManager(componentManager),
      configurator(configurator),
      extensionSteps(ExtensionInstaller::factory()) {
    LogRecord(3, LOG_LINE) << "Installer::Installer: create ProductsProgress";
    productsProgress.reset(new ProductsProgress);
}

Installer::~Installer() = default;

void Installer::writeSummary(const std::string& text) const {
    if (summary) summary(text);
}

void Installer::installPkgsStage(bool systemOnly) {
    downloadPackages();

    const std::string& title = Messages::get("installling_pkgs");
    Progress progress;
    progress.stage(4, 1);
    progress.step("install_start", title);
    LogRecord(0, LOG_LINE) << title;

    const bool withActions = !systemOnly || ignoresSystemOnly;
    if (withActions) installPrep();

    const std::unique_ptr<ExtensionSteps> extensions = extensionSteps(repository.get());
    extensions->removePackages(installList);

    try {
        installPackages(installList, systemOnly && !ignoresSystemOnly);
    } catch (const error&) {
        LogRecord(3, LOG_LINE) << "DEBUG: Bootstrapper::performPkgsFailureActions";
        Bootstrapper::performPkgsFailureActions(componentManager.operator->());
        throw;
    }

    if (withActions) {
        installPost();
        if (!systemOnly) extensions->installPackages(installList);
    }
    LogRecord(1, LOG_LINE) << "Install command successfully completed";
}

void Installer::installPrep() {
    if (!bootstrapperPackages.empty()) installPackages(bootstrapperPackages, false);
    LogRecord(3, LOG_LINE) << "installPrep: Perform PREP actions";
    if (!Bootstrapper::performActions(componentManager.operator->(), "prep"))
        throw error(4, 0, 2, 2) << Messages::get("err_prep_actions_failed");
}

void Installer::installPost() {
    LogRecord(3, LOG_LINE) << "installPost: Perform POST actions";
    if (!Bootstrapper::performActions(componentManager.operator->(), "post"))
        throw error(4, 0, 2, 2) << Messages::get("err_post_actions_failed");
}

void Installer::downloadPackages() {
    repository->downloadPackages(installList);
}

void Installer::installWithRpmTransaction(const cpkgs_t&) {
    // Removing and installing in one step needs the rpm library's
    // transaction, which this back end does not carry yet.
    throw internalError("installWithRpmTransaction", __LINE__);
}
