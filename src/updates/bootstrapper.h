#pragma once

#include <functional>
#include <string>
#include <vector>

class ComponentManager;
class TiXmlElement;

// The bootstrap actions that the catalogue attaches to components, run
// around the stages of an installation. The actions themselves are not
// carried out yet: every sequence succeeds.
namespace Bootstrapper {

struct Action;

// The actions of a `bootstrapper` element, owned by `owner` (a release id or
// a component name). Actions are not read yet: the list is always empty.
std::vector<Action*> parseActions(const TiXmlElement* element, const std::string& owner);

// Runs the actions of the sequence ("prep", "post") of the selected
// components at stage "execute", then at stage "commit" when all succeeded,
// else at "rollback". True when the execute stage succeeded.
bool performActions(ComponentManager* componentManager, const std::string& sequence);

// Runs the actions of sequence "pkgs" at stage "rollback": the package step
// failed.
bool performPkgsFailureActions(ComponentManager* componentManager);

// Tests only: told (sequence, stage) for each stage run; its answer for an
// "execute" stage is that stage's result. An empty hook restores the
// default behaviour.
typedef std::function<bool(const std::string& sequence, const std::string& stage)> StageHook;
void setStageHookForTests(StageHook hook);

} // namespace Bootstrapper
