/*
 * Runs a toggle from the component's present mark to an applied changeset. toggle picks the next
 * state, whose apply comes back to changeComponentState with the request to enter. There the order
 * is resolve, check, confirm, apply, and the component manager is told to apply the requests only
 * in the last step.
 */
#include "ui/text/dialog_bases.h"

#include <boost/format.hpp>

#include "core/error.h"
#include "ui/text/change_state.h"

DlgComponents::DlgComponents(ComponentManager& components_) : components(components_) {
    if (components.getBaseComponent(std::string())->getInstallMode() == WxComponent::MODE_INSTALL)
        components.selectBaseComponent();
    ComponentManager::MarkNeedForRequired required(&components);
    components.visit(required);
}

void DlgComponents::toggle(WxComponent* component) {
    const std::unique_ptr<ChangeState> current =
        ChangeState::create(ChangeState::categoryOf(component->getInstallMode()), component->getStatusChar(), component,
                            false);
    // Starts from the same category and mark, so a component that cannot change gets an invalid
    // state again, and apply raises its error.
    const std::unique_ptr<ChangeState> next =
        ChangeState::create(current->category, current->mark, current->component, true);
    next->apply(components);
}

bool DlgComponents::changeComponentState(ChangeState& state, ComponentManager& components, RequestMode request) {
    ComponentsChangeset changes;
    // Starts with this single request; resolving comes before the check and the question so that
    // both also cover what the dependencies added.
    changes.requests[state.component] = request;
    if (!components.resolveComponents(&changes))
        throw error(5, 1, 1, 2) << (boost::format("Unable to change state for %s due to inter-component dependencies") %
                                    state.component->getFullName());
    // A change that a component would refuse is refused before the question.
    components.checkRequests(changes);
    const bool confirmed = state.confirm(changes);
    // When declined, the changeset is simply discarded with this call.
    if (confirmed) components.applyRequests(changes);
    return confirmed;
}
