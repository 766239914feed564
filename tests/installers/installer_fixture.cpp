#include "installer_fixture.h"

#include <algorithm>
#include <optional>
#include <sstream>

#include "catalogue/product.h"
#include "catalogue/release.h"

namespace wxtest {

Options& freshOptions() {
    static char name[] = "wendrix";
    static char* argv[] = {name, nullptr};
    // A new run's options in place of the last case's.
    static std::optional<Options::Scope> run;
    run.reset();
    run.emplace(1, argv);
    return Options::instance();
}

ComponentManager* someComponentManager() {
    static char standIn;
    return reinterpret_cast<ComponentManager*>(&standIn);
}

SelectionTree::SelectionTree(const std::string& osReleaseName, const std::string& productId) {
    auto product = std::make_shared<Product>(productId, productId, false);
    auto release = std::make_shared<Release>(product, productId + "-1", productId + " 1", "", "1.0", "1.0");
    build = std::make_shared<Build>(release, "Linux", "Debian", "12", "x86_64", osReleaseName, "", "", "");
}

WxComponent& SelectionTree::add(const std::string& name, const cpkgs_t& packages, bool requested) {
    auto component = std::make_shared<WxComponent>(build, name);
    component->packages = packages;
    component->setInstallMode(requested ? WxComponent::MODE_INSTALL : WxComponent::MODE_UP2DATE);
    if (requested) component->setRequest(REQ_INSTALL);
    components.topNodes.push_back(component);
    return *component;
}

WxComponent& SelectionTree::request(const std::string& name, Repository& repository, const std::string& package,
                                    const std::string& version) {
    // A record, so that the repository owns the package: it may outlive the tree.
    const size_t dash = version.find('-');
    std::istringstream record("F:" + package + "_" + version + "_all.deb\nN:" + package + "\nV:" +
                              version.substr(0, dash) + "\nL:" + version.substr(dash + 1) + "\nA:all\nX:\n");
    repository.addFromCache(record, 'u', Repository::DUPS_KEEP_ALL, nullptr);
    return add(name, {repository.getPkgList().back()}, true);
}

namespace {

class RecordingSteps : public ExtensionSteps {
public:
    explicit RecordingSteps(std::vector<std::string>& events) : events(events) {}
    void removePackages(const cpkgs_t& packages) override {
        events.push_back("extensions remove " + std::to_string(packages.size()));
    }
    void installPackages(const cpkgs_t& packages) override {
        events.push_back("extensions install " + std::to_string(packages.size()));
    }

private:
    std::vector<std::string>& events;
};

} // namespace

StageRecorder::StageRecorder() {
    Bootstrapper::setStageHookForTests([this](const std::string& sequence, const std::string& stage) {
        events.push_back(sequence + " " + stage);
        return std::find(failingSequences.begin(), failingSequences.end(), sequence) == failingSequences.end();
    });
}

StageRecorder::~StageRecorder() {
    Bootstrapper::setStageHookForTests(nullptr);
}

ExtensionStepsFactory StageRecorder::extensionFactory() {
    return [this](Repository*) { return std::unique_ptr<ExtensionSteps>(new RecordingSteps(events)); };
}

namespace {

ProgressRecorder* theRecorder = nullptr;

PackageStageListener* findRecorder() { return theRecorder; }

} // namespace

ProgressRecorder::ProgressRecorder() {
    theRecorder = this;
    PackageStageListener::setFinder(&findRecorder);
}

ProgressRecorder::~ProgressRecorder() {
    PackageStageListener::setFinder(nullptr);
    theRecorder = nullptr;
}

void ProgressRecorder::add_product_package(const std::shared_ptr<Release>& release, const std::string& key) {
    calls.push_back("register " + release->id + " " + key);
}

void ProgressRecorder::set_progress(int stage, const std::string& key) {
    calls.push_back(key + " " + std::to_string(stage));
}

void ProgressRecorder::set_started() { calls.push_back("started"); }

std::string ProgressRecorder::take() {
    std::string text;
    for (const std::string& call : calls) text += call + ";";
    calls.clear();
    return text;
}

} // namespace wxtest
