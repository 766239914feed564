/*
 * Declares the terminal's implementation of the DlgMaker interface. Every method returns a new
 * dialog in a unique_ptr to its base type, so ownership passes to the caller, who can run the
 * dialog without knowing that it works on the terminal.
 */
#pragma once

#include "ui/text/dlg_maker.h"

// The factory of the dialogs that work on the terminal. It keeps no state;
// any number of them may exist at once.
class TextDlgMaker : public DlgMaker {
public:
    std::unique_ptr<DlgHello> createHello() override;
    std::unique_ptr<DlgAdvSettings> createAdvSettings(const std::string& source, const std::string& targetDirectory,
                                                      const Downloader::Proxy& proxy) override;
    std::unique_ptr<DlgReleases> createReleases(BuildManager& catalogue, Repository* repository) override;
    // The first argument has no effect on the dialog that is built.
    std::unique_ptr<DlgInstTypes> createInstTypes(void* unused, ComponentManager* components) override;
    // Both arguments are taken by reference and have to stay alive as long as the dialog does.
    std::unique_ptr<DlgComponents> createComponents(ComponentManager& components, BuildManager& catalogue) override;
    std::unique_ptr<DlgOptions> createOptions(ParamManager& settings, Repository* repository) override;
    std::unique_ptr<DlgPackages> createPackages(const cpkgs_t& packages, Repository& repository,
                                                bool newKernel) override;
    std::unique_ptr<DlgDiskSpace> createDiskSpace(const ComponentManager::disk_space_t& required) override;
    std::unique_ptr<DlgYesNo> createYesNo(const std::string& question) override;
    std::unique_ptr<DlgYesNo> createNoYes(const std::string& question) override;
    std::unique_ptr<DlgMessage> createMessage(const std::string& text) override;
    std::unique_ptr<DlgPrompt> createPrompt(const std::string& question, const std::string& defaultAnswer) override;
};
