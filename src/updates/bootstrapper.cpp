#include "updates/bootstrapper.h"

#include "core/log.h"

namespace Bootstrapper {

namespace {

StageHook& stageHook() {
    static StageHook* hook = new StageHook;
    return *hook;
}

bool runStage(const std::string& sequence, const std::string& stage) {
    LogRecord(3, LOG_LINE) << "Bootstrapper: sequence " << sequence << " stage " << stage;
    if (stageHook()) return stageHook()(sequence, stage);
    return true;
}

} // namespace

std::vector<Action*> parseActions(const TiXmlElement*, const std::string& owner) {
    LogRecord(3, LOG_LINE) << "Bootstrapper: no actions read for " << owner;
    return {};
}

bool performActions(ComponentManager*, const std::string& sequence) {
    const bool executed = runStage(sequence, "execute");
    runStage(sequence, executed ? "commit" : "rollback");
    return executed;
}

bool performPkgsFailureActions(ComponentManager*) {
    return runStage("pkgs", "rollback");
}

void setStageHookForTests(StageHook hook) {
    stageHook() = std::move(hook);
}

} // namespace Bootstrapper
