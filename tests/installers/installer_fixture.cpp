/*
 * Builds the surroundings the back end tests run in: process-wide options remade from a bare
 * command line, small component trees, and recorders that turn what a back end does into text. A
 * StageRecorder gives builds real shell commands as their actions; these and the extension steps
 * append to one file, so events() shows both in the order they happened. The tree behind
 * someComponentManager() is shared by the whole process, so a recorder puts its actions on that
 * tree's build when made and takes them off when destroyed. ProgressRecorder likewise takes a
 * process-wide place for as long as it lives.
 */
#include "installer_fixture.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include <tinyxml.h>

#include "catalogue/product.h"
#include "catalogue/release.h"
#include "core/util.h"
#include "updates/bootstrapper.h"

namespace wxtest {

Options& freshOptions() {
    // Static, so that the name and the array outlive the call for whatever keeps pointers to them;
    // the closing null is not part of the count of 1.
    static char name[] = "wendrix";
    static char* argv[] = {name, nullptr};
    // The case's run builds its options from this command line.
    Options::useCommandLine(1, argv);
    return Options::instance();
}

InstallChoices SignatureChoices::given() const {
    Options& options = freshOptions();
    // The global check is the reverse of the given one so that reading the wrong source shows. In
    // the case "another key pinned" the globals say skip, and a configurator that followed them
    // would take the key instead of refusing it.
    options.skipGpgCheck = !skipGpgCheck;
    options.gpgKeyFingerprints = optionsPinned;
    InstallChoices choices;
    choices.skipGpgCheck = skipGpgCheck;
    choices.gpgKeyFingerprints = pinned;
    return choices;
}

std::vector<SignatureChoices> pinnedKeyCases(const std::string& keyPrint, const std::string& otherPrint,
                                             const std::string& refusal) {
    return {
        {"its key pinned", false, {keyPrint}, {otherPrint}, "none"},
        {"another key pinned", false, {otherPrint}, {}, refusal},
        {"checks off", true, {otherPrint}, {}, "none"},
    };
}

namespace {

const std::vector<std::string> kRecordedSequences = {Bootstrapper::kSequencePrep, Bootstrapper::kSequencePost,
                                                     Bootstrapper::kSequencePkgs};
const std::vector<std::string> kRecordedStages = {Bootstrapper::kStageExecute, Bootstrapper::kStageCommit,
                                                  Bootstrapper::kStageRollback};

SelectionTree& someTree() {
    // Made on first use and never deleted, so its build is still there for recorders and back ends
    // destroyed late in the process.
    static SelectionTree* tree = [] {
        auto* made = new SelectionTree("bookworm", "some-product");
        made->add("some-component", {}, false);
        return made;
    }();
    return *tree;
}

} // namespace

ComponentManager* someComponentManager() { return someTree().manager(); }

std::unique_ptr<InstallStageActions> stageActionsOf(ComponentManager* manager) {
    return std::make_unique<Bootstrapper::StageActions>(*manager);
}

InstallRequest requestOf(ComponentManager* manager, Repository* repository) {
    return manager->getInstallRequest(repository, InstallChoices::of(Options::instance()));
}

std::unique_ptr<Installer> installerOf(SystemSpecificConfigurator& configurator, ComponentManager* manager,
                                       Repository* repository) {
    // As the drivers make it: with the packages the package manager refused.
    InstallRequest request = requestOf(manager, repository);
    request.refusedPackages = configurator.refusedPackages();
    std::unique_ptr<Installer> made(configurator.createInstaller(request));
    // A null from createInstaller goes back to the caller as it is; only a real back end gets
    // actions.
    if (made) made->setStageActions(stageActionsOf(manager));
    return made;
}

SelectionTree::SelectionTree(const std::string& osReleaseName, const std::string& productId) {
    auto product = std::make_shared<Product>(productId, productId, false);
    auto release = std::make_shared<Release>(product, productId + "-1", productId + " 1", "", "1.0", "1.0");
    build = std::make_shared<Build>(release, "Linux", "Debian", "12", "x86_64", osReleaseName, "", "", "");
}

WxComponent& SelectionTree::add(const std::string& name, const cpkgs_t& packages, bool requested) {
    auto component = std::make_shared<WxComponent>(build, name);
    component->packages = packages;
    // Without a request the component is only marked up to date, which is how the tree expresses
    // "installed and left as it is".
    component->setInstallMode(requested ? WxComponent::MODE_INSTALL : WxComponent::MODE_UP2DATE);
    if (requested) component->setRequest(REQ_INSTALL);
    components.topNodes.push_back(component);
    return *component;
}

WxComponent& SelectionTree::request(const std::string& name, Repository& repository, const std::string& package,
                                    const std::string& version) {
    // A record, so that the repository owns the package: it may outlive the tree.
    const size_t dash = version.find('-');
    // For package "wx-a" and version "1.0-1" the record reads F:wx-a_1.0-1_all.deb, N:wx-a, V:1.0,
    // L:1. The version needs its dash: without one, npos + 1 wraps to 0 and the whole text lands
    // in both V and L.
    std::istringstream record("F:" + package + "_" + version + "_all.deb\nN:" + package + "\nV:" +
                              version.substr(0, dash) + "\nL:" + version.substr(dash + 1) + "\nA:all\nX:\n");
    repository.addFromCache(record, 'u', Repository::DUPS_KEEP_ALL, nullptr);
    return add(name, {repository.getPkgList().back()}, true);
}

namespace {

// Changes nothing on the system and notes only how many packages each step was given. It holds a
// reference, so the recorder has to outlive the steps.
class RecordingSteps : public ExtensionSteps {
public:
    explicit RecordingSteps(StageRecorder& recorder) : recorder(recorder) {}
    void removePackages(const cpkgs_t& packages) override {
        recorder.record("extensions remove " + std::to_string(packages.size()));
    }
    void installPackages(const cpkgs_t& packages) override {
        recorder.record("extensions install " + std::to_string(packages.size()));
    }

private:
    StageRecorder& recorder;
};

} // namespace

StageRecorder::StageRecorder() {
    writeFile(dir / "events", "");
    attach(someTree().build);
}

StageRecorder::~StageRecorder() {
    // The pointers are weak because a test's tree may be gone before the recorder; such builds are
    // skipped. The shared tree's build lives on and must lose commands that write into this
    // recorder's directory.
    for (const std::weak_ptr<Build>& attached : builds)
        if (const std::shared_ptr<Build> build = attached.lock()) build->bootstrapper_actions.clear();
}

void StageRecorder::attach(const std::shared_ptr<Build>& build) {
    TiXmlElement bootstrapper("bootstrapper");
    for (const std::string& sequence : kRecordedSequences) {
        for (const std::string& stage : kRecordedStages) {
            // For "post" and "execute" the command echoes "post execute" into the events file,
            // then tests that fail-post does not exist. The echo comes first, so a failing stage
            // is still recorded, and the marker is looked up when the command runs, so
            // setFailing() also works after attach().
            std::string command = "echo " + shellQuote(sequence + " " + stage) + " >> " + shellQuote(dir / "events");
            if (stage == "execute") command += " && test ! -e " + shellQuote(dir / ("fail-" + sequence));
            TiXmlElement action("action");
            action.SetAttribute("sequence", sequence);
            action.SetAttribute("stage", stage);
            action.SetAttribute("exec-cmd", command);
            bootstrapper.InsertEndChild(action);
        }
    }
    build->bootstrapper_actions.clear();
    Bootstrapper::parseActions(build->bootstrapper_actions, bootstrapper, "recorder");
    builds.push_back(build);
}

void StageRecorder::setFailing(const std::vector<std::string>& sequences) {
    // Goes through the recorded sequences rather than the given ones, so each call sets the whole
    // state: {"prep"} creates fail-prep and removes the other two markers, and an empty list lets
    // everything succeed again.
    for (const std::string& sequence : kRecordedSequences) {
        const std::string marker = dir / ("fail-" + sequence);
        if (std::find(sequences.begin(), sequences.end(), sequence) != sequences.end()) {
            writeFile(marker, "");
        } else {
            std::remove(marker.c_str());
        }
    }
}

void StageRecorder::record(const std::string& event) {
    // The temporary stream closes at the end of the statement, so the line is in the file before a
    // later shell command appends its own.
    std::ofstream(dir / "events", std::ios::app) << event << "\n";
}

std::vector<std::string> StageRecorder::events() const { return readLines(dir / "events"); }

void StageRecorder::clear() { writeFile(dir / "events", ""); }

ExtensionStepsFactory StageRecorder::extensionFactory() {
    return [this](Repository*) { return std::unique_ptr<ExtensionSteps>(new RecordingSteps(*this)); };
}

namespace {

// There is one slot, so two recorders must not live at the same time: the later one takes the
// place over, and the first to go empties it.
ProgressRecorder* theRecorder = nullptr;

PackageStageListener* findRecorder() { return theRecorder; }

} // namespace

ProgressRecorder::ProgressRecorder() {
    theRecorder = this;
    PackageStageListener::setFinder(&findRecorder);
}

ProgressRecorder::~ProgressRecorder() {
    // The finder goes first, so that no lookup goes through it once the pointer is cleared.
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

// After the calls "started" and "wx-a 2" this gives "started;wx-a 2;", and a second take() gives
// an empty string.
std::string ProgressRecorder::take() {
    std::string text;
    for (const std::string& call : calls) text += call + ";";
    calls.clear();
    return text;
}

} // namespace wxtest
