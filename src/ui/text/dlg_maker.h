#pragma once

#include <memory>
#include <string>

#include "ui/text/dialog_bases.h"

// The factory of the wizard's dialogs: the driver asks it for every page,
// question and message and owns what it gets. String arguments are copied
// into the dialog.
class DlgMaker {
public:
    virtual ~DlgMaker() = default;

    virtual std::unique_ptr<DlgHello> createHello() = 0;
    virtual std::unique_ptr<DlgAdvSettings> createAdvSettings(const std::string& source,
                                                              const std::string& targetDirectory,
                                                              const Downloader::Proxy& proxy) = 0;
    virtual std::unique_ptr<DlgReleases> createReleases(BuildManager& catalogue, Repository* repository) = 0;
    // The first pointer is not used.
    virtual std::unique_ptr<DlgInstTypes> createInstTypes(void* unused, ComponentManager* components) = 0;
    virtual std::unique_ptr<DlgComponents> createComponents(ComponentManager& components,
                                                            BuildManager& catalogue) = 0;
    virtual std::unique_ptr<DlgOptions> createOptions(ParamManager& settings, Repository* repository) = 0;
    virtual std::unique_ptr<DlgPackages> createPackages(const cpkgs_t& packages, Repository& repository,
                                                        bool newKernel) = 0;
    virtual std::unique_ptr<DlgDiskSpace> createDiskSpace(const ComponentManager::disk_space_t& required) = 0;
    // An empty answer means yes.
    virtual std::unique_ptr<DlgYesNo> createYesNo(const std::string& question) = 0;
    // No default: an empty answer asks again.
    virtual std::unique_ptr<DlgYesNo> createNoYes(const std::string& question) = 0;
    virtual std::unique_ptr<DlgMessage> createMessage(const std::string& text) = 0;
    virtual std::unique_ptr<DlgPrompt> createPrompt(const std::string& question, const std::string& defaultAnswer) = 0;
};
