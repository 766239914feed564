#pragma once

// The dialogs the wizard driver knows: the data of each page and question,
// apart from how the terminal shows it. Each text dialog derives from one of
// these first and from TextDialog second. Objects marked "not owned" belong
// to the driver and outlive the dialog.

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/checked_pointer.h"
#include "components/component_manager.h"
#include "packages/package.h"
#include "transfer/downloader.h"
#include "ui/text/dialog.h"

class BuildManager;
class ParamManager;
class Repository;

// The welcome page.
class DlgHello : public Dialog {};

// A message shown until it is acknowledged.
class DlgMessage : public Dialog {
public:
    explicit DlgMessage(const std::string& text) : text(text) {}

    std::string text;
};

// A question answered with free text; `answer` is empty until the first run.
class DlgPrompt : public Dialog {
public:
    DlgPrompt(const std::string& question, const std::string& defaultAnswer)
        : question(question), defaultAnswer(defaultAnswer) {}

    std::string question;
    std::string defaultAnswer;
    std::string answer;
};

// A yes/no question: run() gives YES or NO.
class DlgYesNo : public Dialog {
public:
    DlgYesNo(const std::string& question, bool emptyMeansYes) : question(question), emptyMeansYes(emptyMeansYes) {}

    std::string question;
    bool emptyMeansYes;
};

// The source, target directory and proxy settings page.
class DlgAdvSettings : public Dialog {
public:
    DlgAdvSettings(const std::string& source, const std::string& targetDirectory, const Downloader::Proxy& proxy)
        : source(source),
          targetDirectory(targetDirectory),
          proxyHost(proxy.host),
          proxyPort(proxy.port),
          proxyUser(proxy.user),
          proxyPassword(proxy.password) {}

    std::string source;
    std::string targetDirectory;
    std::string proxyHost;
    int proxyPort;
    std::string proxyUser;
    std::string proxyPassword;
};

// The releases page: it selects releases in the catalogue.
class DlgReleases : public Dialog {
public:
    DlgReleases(BuildManager& catalogue, Repository* repository) : catalogue(catalogue), repository(repository) {}

    BuildManager& catalogue;                  // not owned
    checked_pointer<Repository> repository;   // not owned
    Dialog* settingsDialog = nullptr;         // not owned; set by the driver
};

// The installation types page: one chosen type per product.
class DlgInstTypes : public Dialog {
public:
    // The first pointer is not used (the driver passes null).
    DlgInstTypes(void* /*unused*/, ComponentManager* components) : components(components) {}

    checked_pointer<ComponentManager> components;   // not owned
    // (product id, installation type name), at most one pair per product.
    std::vector<std::pair<std::string, std::string>> productTypes;
    // The administrator chooses the components himself.
    bool customize = false;
};

// The components page.
class DlgComponents : public Dialog {
public:
    explicit DlgComponents(ComponentManager& components) : components(components) {}

    ComponentManager& components;   // not owned
    // The products whose components the page shows; filled by the driver
    // before each run.
    std::set<std::string> productIds;
};

// The component settings page.
class DlgOptions : public Dialog {
public:
    explicit DlgOptions(ParamManager& settings) : settings(settings) {}

    ParamManager& settings;   // not owned
};

// The packages page: what the installation will install, upgrade and remove.
class DlgPackages : public Dialog {
public:
    DlgPackages(const cpkgs_t& packages, Repository& repository, bool newKernel)
        : packages(packages), repository(repository), newKernel(newKernel) {}

    const cpkgs_t& packages;   // not owned
    Repository& repository;    // not owned
    int installCount = 0;
    int upgradeCount = 0;
    int removeCount = 0;
    bool newKernel;
};

// The disk-space page.
class DlgDiskSpace : public Dialog {
public:
    explicit DlgDiskSpace(const ComponentManager::disk_space_t& required) : required(required) {}

    ComponentManager::disk_space_t required;   // directory -> KiB needed there
};
