#pragma once

#include <memory>
#include <string>
#include <vector>

#include "catalogue/build.h"
#include "components/component_manager.h"
#include "config/options.h"
#include "packages/package_stage.h"
#include "packages/repository.h"
#include "sources/extension_installer.h"
#include "updates/bootstrapper.h"

namespace wxtest {

// The options of a test: the defaults of a plain command line, fresh for
// each fixture.
Options& freshOptions();

// A component tree stand-in: the package stage only hands the pointer on,
// and the bootstrapper does not look inside yet. Not for resolving.
ComponentManager* someComponentManager();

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

// Records the bootstrapper's stages and the extension steps into one list of
// events, and answers "execute" with false for the sequences told to fail.
class StageRecorder {
public:
    StageRecorder();
    ~StageRecorder();
    StageRecorder(const StageRecorder&) = delete;
    StageRecorder& operator=(const StageRecorder&) = delete;

    ExtensionStepsFactory extensionFactory();

    std::vector<std::string> events;
    std::vector<std::string> failingSequences;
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
