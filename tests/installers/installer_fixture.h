#pragma once

#include <memory>
#include <string>
#include <vector>

#include "catalogue/build.h"
#include "components/component_manager.h"
#include "config/options.h"
#include "installers/installer.h"
#include "installers/system_configurator.h"
#include "packages/install_request.h"
#include "packages/package_stage.h"
#include "packages/repository.h"
#include "sources/extension_installer.h"
#include "tools/basics.h"

namespace wxtest {

// The options of a test: the defaults of a plain command line, fresh for
// each fixture.
Options& freshOptions();

// A case of the signature check a configurator is given: whether it is off
// and the pinned fingerprints, while the process-wide options hold their own
// list and the opposite check (a configurator must go by what it is given).
struct SignatureChoices {
    const char* name;
    bool skipGpgCheck;
    std::vector<std::string> pinned;
    std::vector<std::string> optionsPinned;
    // The failure of the key import ("none" when the key is taken).
    std::string failure;

    // Makes the process-wide options fresh with the opposite values, and
    // gives the configurator's choices.
    InstallChoices given() const;
};
// The cases of a product source signed with the key of `keyPrint`, another
// key being `otherPrint`: its key pinned, the other key pinned (the import
// fails with `refusal`), checks off with the other key pinned.
std::vector<SignatureChoices> pinnedKeyCases(const std::string& keyPrint, const std::string& otherPrint,
                                             const std::string& refusal);

// A component tree of one installed component left as it is, of a product
// of its own: the back ends only hand it to the bootstrap actions, which run
// that product's build actions (a StageRecorder's). Not for resolving.
ComponentManager* someComponentManager();
// The bootstrap actions of the tree's selection as the driver hands them to
// a back end (by default someComponentManager()'s).
std::unique_ptr<InstallStageActions> stageActionsOf(ComponentManager* manager = someComponentManager());
// The tree's selection as a back end gets it, made now, with the choices of
// the options as they are now.
InstallRequest requestOf(ComponentManager* manager, Repository* repository);
// The configurator's back end for the tree's selection as the driver makes
// it: with the request of requestOf, the packages the configurator's
// package manager refused, and the tree's bootstrap actions.
std::unique_ptr<Installer> installerOf(SystemSpecificConfigurator& configurator, ComponentManager* manager,
                                       Repository* repository);

// A component tree of one build of a fresh product release for the back
// ends to resolve: each component has its packages, and is either requested
// for installation (not installed yet) or installed and left as it is.
class SelectionTree {
public:
    // `osReleaseName`: the build's release name ("os_release_name").
    explicit SelectionTree(const std::string& osReleaseName = "bookworm", const std::string& productId = "talvo");

    WxComponent& add(const std::string& name, const cpkgs_t& packages, bool requested);
    // A component requested for installation whose one package is a Debian
    // package "name_version_all.deb" (type 'u') that the repository offers.
    WxComponent& request(const std::string& name, Repository& repository, const std::string& package,
                         const std::string& version);
    ComponentManager* manager() { return &components; }

    std::shared_ptr<Build> build;
    ComponentManager components;
};

// Records the stages of the bootstrap actions and the extension steps into
// one list of events. Its actions are real: for each sequence ("prep",
// "post", "pkgs") and stage, a command appends "<sequence> <stage>" to a
// file; the "execute" command of a sequence told to fail then exits 1. They
// are the build actions of someComponentManager()'s product while the
// recorder lives, and of the builds given to attach().
class StageRecorder {
public:
    StageRecorder();
    ~StageRecorder();
    StageRecorder(const StageRecorder&) = delete;
    StageRecorder& operator=(const StageRecorder&) = delete;

    // Gives the build the recorder's actions in place of its own.
    void attach(const std::shared_ptr<Build>& build);
    // The sequences whose stage "execute" fails from now on.
    void setFailing(const std::vector<std::string>& sequences);

    ExtensionStepsFactory extensionFactory();
    void record(const std::string& event);
    std::vector<std::string> events() const;
    void clear();

private:
    TempDir dir;
    std::vector<std::weak_ptr<Build>> builds;
};

// Stands for the run's products progress: records, one line per call, what
// the selection and the back end tell it ("register <release id> <package>",
// "started", "<package> <stage>"). While it lives the package code finds it
// as the stage listener; the test hands it to the back end as well.
class ProgressRecorder : public PackageStageListener {
public:
    ProgressRecorder();
    ~ProgressRecorder() override;
    ProgressRecorder(const ProgressRecorder&) = delete;
    ProgressRecorder& operator=(const ProgressRecorder&) = delete;

    void add_product_package(const std::shared_ptr<Release>& release, const std::string& key) override;
    void set_progress(int stage, const std::string& key) override;
    void set_started() override;
    // The calls so far, each followed by ";", and forgets them.
    std::string take();

    std::vector<std::string> calls;
};

} // namespace wxtest
