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

    // Whether the page may go forward: a release is selected, every upgrade
    // of an installed product is confirmed, and the selected releases go
    // together (warnings confirmed). Asks on the terminal; selects nothing.
    bool canContinue();

    BuildManager& catalogue;                  // not owned
    checked_pointer<Repository> repository;   // not owned
    Dialog* settingsDialog = nullptr;         // not owned; set by the driver
};

// The installation types page: one chosen type per product.
class DlgInstTypes : public Dialog {
public:
    // The first pointer is not used (the driver passes null). Each product
    // of the installation-types data starts with its first type; a product
    // without types gets no entry.
    DlgInstTypes(void* unused, ComponentManager* components);

    // The type name of the product's entry, which is appended (with an empty
    // name) when there is none yet.
    std::string& typeOf(const std::string& productId);

    checked_pointer<ComponentManager> components;   // not owned
    // (product id, installation type name), at most one pair per product.
    std::vector<std::pair<std::string, std::string>> productTypes;
    // The administrator chooses the components himself.
    bool customize = false;
};

class ChangeState;

// The components page. Making it requests the base component when that is
// not installed and what the required components need.
class DlgComponents : public Dialog {
public:
    explicit DlgComponents(ComponentManager& components);

    // One step of the component's cycle of states (see change_state.h); the
    // errors of a component that cannot change pass to the caller.
    void toggle(WxComponent* component);
    // Resolves the request for the state's component, asks about what else
    // it changes and applies it; false when the administrator declined. A
    // resolution that fails raises a dependency error.
    static bool changeComponentState(ChangeState& state, ComponentManager& components, RequestMode request);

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
    // Counts the list: a dummy remover naming a package removes it; a
    // package whose name is installed upgrades it, unless it is the
    // installed package itself, which the plan only leans on; anything else
    // but a dummy is new.
    DlgPackages(const cpkgs_t& packages, Repository& repository, bool newKernel);

    // True to go on: without a new kernel at once, else when the
    // administrator confirms the kernel packages of the list.
    bool checkKernel();
    // Asks once, with the counts, whether to change the system; true to go on.
    bool confirmChanges();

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

    // Whether every file system has the free space its directories need.
    bool hasEnoughSpace() const;

    ComponentManager::disk_space_t required;   // directory -> KiB needed there
};
