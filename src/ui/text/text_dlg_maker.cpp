/*
 * Builds the terminal version of each dialog and returns it as a pointer to its base type. The
 * caller owns the result and works with it through that base, so only this code has to include the
 * concrete classes. The arguments are handed on to the constructors, and nothing is kept here
 * between calls.
 */
#include "ui/text/text_dlg_maker.h"

#include "core/error.h"
#include "ui/text/simple_dialogs.h"
#include "ui/text/text_dlg_adv_settings.h"
#include "ui/text/text_dlg_components.h"
#include "ui/text/text_dlg_disk_space.h"
#include "ui/text/text_dlg_inst_types.h"
#include "ui/text/text_dlg_options.h"
#include "ui/text/text_dlg_packages.h"
#include "ui/text/text_dlg_releases.h"

std::unique_ptr<DlgHello> TextDlgMaker::createHello() { return std::make_unique<TextDlgHello>(); }

std::unique_ptr<DlgAdvSettings> TextDlgMaker::createAdvSettings(const std::string& source,
                                                                const std::string& targetDirectory,
                                                                const Downloader::Proxy& proxy) {
    return std::make_unique<TextDlgAdvSettings>(source, targetDirectory, proxy);
}

std::unique_ptr<DlgReleases> TextDlgMaker::createReleases(BuildManager& catalogue, Repository* repository) {
    return std::make_unique<TextDlgReleases>(catalogue, repository);
}

// The first argument is dropped: the dialog gets a null pointer whatever the caller passes.
std::unique_ptr<DlgInstTypes> TextDlgMaker::createInstTypes(void* /*unused*/, ComponentManager* components) {
    return std::make_unique<TextDlgInstTypes>(nullptr, components);
}

std::unique_ptr<DlgPackages> TextDlgMaker::createPackages(const cpkgs_t& packages, Repository& repository,
                                                          bool newKernel) {
    return std::make_unique<TextDlgPackages>(packages, repository, newKernel);
}

std::unique_ptr<DlgDiskSpace> TextDlgMaker::createDiskSpace(const ComponentManager::disk_space_t& required) {
    return std::make_unique<TextDlgDiskSpace>(required);
}

// createYesNo and createNoYes build the same class and differ only in the flag, true here and
// false there.
std::unique_ptr<DlgYesNo> TextDlgMaker::createYesNo(const std::string& question) {
    return std::make_unique<TextDlgYesNo>(question, true);
}

std::unique_ptr<DlgYesNo> TextDlgMaker::createNoYes(const std::string& question) {
    return std::make_unique<TextDlgYesNo>(question, false);
}

std::unique_ptr<DlgMessage> TextDlgMaker::createMessage(const std::string& text) {
    return std::make_unique<TextDlgMessage>(text);
}

std::unique_ptr<DlgPrompt> TextDlgMaker::createPrompt(const std::string& question, const std::string& defaultAnswer) {
    return std::make_unique<TextDlgPrompt>(question, defaultAnswer);
}

// The dialog keeps a pointer to the catalogue, which must therefore outlive it. Its constructor
// raises an internal error when no release is selected, so this call can throw.
std::unique_ptr<DlgComponents> TextDlgMaker::createComponents(ComponentManager& components, BuildManager& catalogue) {
    return std::make_unique<TextDlgComponents>(components, catalogue);
}

// The repository is accepted for the sake of the interface; the constructor of TextDlgOptions does
// not use it.
std::unique_ptr<DlgOptions> TextDlgMaker::createOptions(ParamManager& settings, Repository* repository) {
    return std::make_unique<TextDlgOptions>(settings, repository);
}
