/*
 * Reads shell actions from a build description's XML, picks those that fit one sequence, stage and
 * operation for the current component selection, and runs them in order. getActionsSequence
 * gathers for one run: it walks the component tree with SequenceGetter, adds the build-level
 * actions of the products met on the way and sorts the result. runActions then executes the list,
 * and performActions chains two such runs. The gathered lists hold bare pointers into components
 * and builds, so these must stay alive and keep their actions until the run is over.
 */
#include "updates/bootstrapper.h"

#include <algorithm>
#include <map>
#include <sstream>

#include <tinyxml.h>

#include "catalogue/build.h"
#include "components/component_manager.h"
#include "components/wx_component.h"
#include "core/child_process.h"
#include "core/log.h"
#include "core/tinybind.h"
#include "core/util.h"

namespace Bootstrapper {

namespace {

// The attribute's value, or `fallback` when the element has none (an empty
// value is a value).
std::string attributeOr(const tinybind::Element& element, const std::string& name, const std::string& fallback) {
    return tinybind::hasAttribute(element, name) ? tinybind::attributeOrEmpty(element, name) : fallback;
}

// Collects the components' own actions as the walk meets them, and the state
// of each product the selection touches: install wins over remove.
class SequenceGetter : public ComponentManager::Visitor {
public:
    enum ProductState { PRODUCT_INSTALL, PRODUCT_REMOVE };

    SequenceGetter(const SequenceMatch& match, ActionSequence& out) : match(match), out(out) {}

    void visit(WxComponent* component) override {
        getComponentActions(*component, match, out);
        const std::string productId = component->getProductId();
        if (component->willBeInstalled()) {
            // Plain assignment, so an installed component overrides a removal noted earlier for
            // the same product.
            products[productId] = PRODUCT_INSTALL;
        } else if (component->isToBeRemoved()) {
            // emplace leaves an existing entry alone: a product already marked for installation
            // stays so when one of its other components is removed.
            products.emplace(productId, PRODUCT_REMOVE);
        }
    }

    // The build-level actions of every touched product, by product id.
    void addBuildActions(const ComponentManager& components) {
        for (const auto& entry : products) {
            // The operation differs from product to product, so it is set anew before the build's
            // actions are compared.
            match.operation = entry.second == PRODUCT_INSTALL ? kOperationInstall : kOperationRemove;
            LogRecord(3, LOG_LINE) << entry.first << ": get build specific actions for " << match.sequence << "/"
                                   << match.stage << "/" << match.operation;
            // Relies on a touched product having a base component with a build; both are
            // dereferenced here.
            const WxComponent* base = components.getBaseComponent(entry.first);
            for (const std::shared_ptr<Action>& action : base->build->bootstrapper_actions)
                if (match.matches(*action)) out.push_back(action.get());
        }
    }

private:
    // A copy of the caller's match, because its operation is overwritten during gathering.
    SequenceMatch match;
    ActionSequence& out;
    std::map<std::string, ProductState> products;
};

} // namespace

Action::Action(const TiXmlElement& xml, const std::string& parentName)
    : parentName(parentName) {
    const tinybind::Element element(const_cast<TiXmlElement*>(&xml));
    // In this order, so that the first of several faults is the one reported.
    sequence = tinybind::getRequiredAttribute(element, "sequence");
    stage = attributeOr(element, "stage", kStageExecute);
    sequenceOrder = parseNumber(tinybind::attributeOrEmpty(element, "sequence-order"));
    operation = attributeOr(element, "operation", kOperationInstall);
    // Just the exact text "false" makes an action non-critical; a missing attribute or "False"
    // leaves it critical.
    critical = tinybind::attributeOrEmpty(element, "critical") != "false";
}

Action_ExecCmd::Action_ExecCmd(const TiXmlElement& xml, const std::string& parentName) : Action(xml, parentName) {
    const tinybind::Element element(const_cast<TiXmlElement*>(&xml));
    command = tinybind::getRequiredAttribute(element, "exec-cmd");
    arch = tinybind::attributeOrEmpty(element, "arch");
}

std::string Action_ExecCmd::describe() const {
    std::ostringstream text;
    text << "parent_name='" << parentName << "', sequence='" << sequence << "', stage='" << stage
         << "', sequence_order='" << sequenceOrder << "', operation='" << operation << "', exec_cmd='" << command
         << "', m_arch='" << arch << "'";
    return text.str();
}

bool Action_ExecCmd::execute() const {
    const std::string description = describe();
    LogRecord(3, LOG_LINE) << " Execute bootstrapper action: " << command;
    Timer timer;
    timer.start();
    // The catalogue's command runs as root: from "/", with nothing to read,
    // and without the installer's secrets in its environment; a
    // cancellation stops it with everything it started.
    std::ostringstream output;
    const int status = executeScriptIn("/", kHiddenFromScripts, command, true, false, &output, nullptr);
    LogRecord(2, LOG_LINE) << "Bootstrapper has finished action (exec time: "
                           << static_cast<long long>(timer.elapsed()) << " sec.): " << description
                           << ", output: " << LogLines(output.str());
    return status == 0;
}

// The copy's command can be changed without touching the action that the build holds.
std::unique_ptr<Action> Action_ExecCmd::clone() const { return std::unique_ptr<Action>(new Action_ExecCmd(*this)); }

void Action_ExecCmd::replaceInCommand(const std::string& search, const std::string& replacement) {
    // An empty text is found at every position and would never move `from` on, so the loop below
    // would not end.
    if (search.empty()) return;
    std::string result;
    std::string::size_type from = 0;
    // With "a$Xb$X", "$X" and "1": the first match at 1 appends "a1" and moves `from` to 3, the
    // second at 4 appends "b1" and moves it to 6; the rest is empty and the result is "a1b1".
    for (std::string::size_type at; (at = command.find(search, from)) != std::string::npos; from = at + search.size())
        result.append(command, from, at - from).append(replacement);
    command = result.append(command, from, std::string::npos);
}

// Exact, case-sensitive comparison; an empty text is no wildcard and equals just another empty
// one.
bool SequenceMatch::matches(const Action& action) const {
    return action.sequence == sequence && action.stage == stage && action.operation == operation;
}

void parseActions(ActionList& actions, const TiXmlElement& element, const std::string& parentName) {
    for (const TiXmlElement* child = element.FirstChildElement("action"); child != nullptr;
         child = child->NextSiblingElement("action")) {
        auto action = std::make_shared<Action_ExecCmd>(*child, parentName);
        LogRecord(3, LOG_LINE) << " add action sequence: " << action->sequence
                               << ", sequence_order:" << action->sequenceOrder << ", operation:" << action->operation
                               << ", stage:" << action->stage << ", exec_cmd: " << action->command;
        actions.push_back(std::move(action));
    }
}

// Changes the caller's match even when no action fits, so a caller must not count on the operation
// it had set before.
void getComponentActions(const WxComponent& component, SequenceMatch& match, ActionSequence& out) {
    if (component.getRequest() != REQ_INSTALL || component.bootstrapper_actions.empty()) return;
    match.operation = kOperationInstall;
    LogRecord(3, LOG_LINE) << component.name << ": get component specific actions for " << match.sequence << "/"
                           << match.stage << "/" << match.operation;
    for (const std::shared_ptr<Action>& action : component.bootstrapper_actions)
        if (match.matches(*action)) out.push_back(action.get());
}

void getActionsSequence(const ComponentManager& components, const SequenceMatch& match, ActionSequence& out) {
    // Components go first and builds second; the stable sort keeps that order among equal numbers.
    // A component action of order 5 followed by build actions of orders 1 and 5 ends as build 1,
    // component 5, build 5.
    SequenceGetter getter(match, out);
    components.visit(getter);
    getter.addBuildActions(components);
    std::stable_sort(out.begin(), out.end(),
                     [](const Action* a, const Action* b) { return a->sequenceOrder < b->sequenceOrder; });
}

bool runActions(const ActionSequence& actions) {
    // The action runs before its critical flag is looked at, and an empty list succeeds.
    for (const Action* action : actions)
        if (!action->execute() && action->critical) return false;
    return true;
}

namespace {

bool runStage(const ComponentManager& components, const std::string& sequence, const std::string& stage) {
    ActionSequence actions;
    // The operation is left empty because the gathering fills it in for components and products.
    getActionsSequence(components, SequenceMatch{sequence, stage, std::string()}, actions);
    return runActions(actions);
}

} // namespace

bool performActions(const ComponentManager& components, const std::string& sequence) {
    const bool executed = runStage(components, sequence, kStageExecute);
    // The second stage is gathered afresh, and its own result is dropped. An exception from the
    // first stage leaves before this line, so neither commit nor rollback follows it.
    runStage(components, sequence, executed ? kStageCommit : kStageRollback);
    return executed;
}

bool performPkgsFailureActions(const ComponentManager& components) {
    return runStage(components, kSequencePkgs, kStageRollback);
}

bool StageActions::hasPreparation() const {
    // Gathers without running anything. Commit and rollback are tried too, since performActions
    // would run one of them even when the execute stage has no actions.
    for (const std::string& stage : {kStageExecute, kStageCommit, kStageRollback}) {
        ActionSequence actions;
        getActionsSequence(components, SequenceMatch{kSequencePrep, stage, std::string()}, actions);
        if (!actions.empty()) return true;
    }
    return false;
}

} // namespace Bootstrapper
