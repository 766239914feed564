#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "packages/install_request.h"

class ComponentManager;
class TiXmlElement;
class WxComponent;

// The bootstrap actions: shell commands that a build description attaches to
// fixed points of an installation, read with the build, gathered for one
// point from what the selection installs or removes, sorted and run.
namespace Bootstrapper {

// Sequences: the points of an installation.
inline const std::string kSequenceValidate = "validate";   // read, never run
inline const std::string kSequencePrep = "prep";
inline const std::string kSequencePkgs = "pkgs";
inline const std::string kSequencePost = "post";
inline const std::string kSequencePostPatch = "post-patch";
// Operations.
inline const std::string kOperationInstall = "install";
inline const std::string kOperationRemove = "remove";
// Stages of a sequence.
inline const std::string kStageExecute = "execute";
inline const std::string kStageRollback = "rollback";
inline const std::string kStageCommit = "commit";

// One action. The texts are kept as written: one that matches no run never
// runs.
struct Action {
    // Reads the common attributes of an "action" element; a missing
    // "sequence" raises tinybind::err, a bad "sequence-order" err_non_digit.
    Action(const TiXmlElement& element, const std::string& parentName);
    virtual ~Action() = default;

    // Runs the action; true on success. A signal, a shell that couldn't be
    // started and a cancellation raise.
    virtual bool execute() const = 0;
    virtual std::unique_ptr<Action> clone() const = 0;
    // Every occurrence of `search` in the command, left to right, without
    // searching the inserted text again.
    virtual void replaceInCommand(const std::string& search, const std::string& replacement) = 0;

    std::string sequence;
    std::string stage;
    int32_t sequenceOrder;
    std::string operation;
    // The component's name, or the release id for a build's own actions.
    std::string parentName;
    bool critical;

protected:
    Action(const Action&) = default;
    Action& operator=(const Action&) = default;
};

// A shell command line, run as root from "/".
struct Action_ExecCmd : Action {
    Action_ExecCmd(const TiXmlElement& element, const std::string& parentName);

    bool execute() const override;
    std::unique_ptr<Action> clone() const override;
    void replaceInCommand(const std::string& search, const std::string& replacement) override;
    // The action as its log lines show it.
    std::string describe() const;

    std::string command;
    // Stored and shown; it does not decide whether the action runs.
    std::string arch;
};

// The actions of one component or one build; they live as long as the
// component or the build.
typedef std::vector<std::shared_ptr<Action>> ActionList;
// Gathered for one run; owns nothing.
typedef std::vector<const Action*> ActionSequence;

// Selects the actions whose three texts are each equal to the match's.
struct SequenceMatch {
    std::string sequence;
    std::string stage;
    std::string operation;

    bool matches(const Action& action) const;
};

// Appends one action per "action" child of a "bootstrapper" element, in
// document order. A refused element raises; the actions read before it stay.
void parseActions(ActionList& actions, const TiXmlElement& element, const std::string& parentName);

// Appends the actions of the match's sequence and stage that apply to the
// current selection (its operation is not used) and sorts the whole list by
// order number, keeping the gathering order of equal ones: the components'
// own actions in walk order, then the builds' actions by product id.
void getActionsSequence(const ComponentManager& components, const SequenceMatch& match, ActionSequence& out);
// A component requested for installation: sets the match's operation to
// "install" and appends its own matching actions. Else nothing.
void getComponentActions(const WxComponent& component, SequenceMatch& match, ActionSequence& out);

// Runs the actions in order; a critical one that fails stops the run with
// false. A non-critical failure is only logged.
bool runActions(const ActionSequence& actions);

// Runs the sequence's stage "execute", then "commit" when it succeeded, else
// "rollback". The answer is that of "execute".
bool performActions(const ComponentManager& components, const std::string& sequence);
// Runs sequence "pkgs" at stage "rollback": the package step failed.
bool performPkgsFailureActions(const ComponentManager& components);

// The sequences of the selection as the installer back ends run them around
// their package stage. Keeps the tree (not owned), which must outlive it.
class StageActions : public InstallStageActions {
public:
    explicit StageActions(const ComponentManager& components) : components(components) {}
    bool prepare() override { return performActions(components, kSequencePrep); }
    bool finish() override { return performActions(components, kSequencePost); }
    bool packagesFailed() override { return performPkgsFailureActions(components); }
    bool hasPreparation() const override;

private:
    const ComponentManager& components;
};

} // namespace Bootstrapper
