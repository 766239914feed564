#include "installer_fixture.h"

#include <algorithm>

namespace wxtest {

Options& freshOptions() {
    static char name[] = "wendrix";
    static char* argv[] = {name, nullptr};
    Options::resetForTests();
    Options::argc = 1;
    Options::argv = argv;
    return Options::instance();
}

ComponentManager* someComponentManager() {
    static char standIn;
    return reinterpret_cast<ComponentManager*>(&standIn);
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

} // namespace wxtest
