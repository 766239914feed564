/*
 * Turns a component's category and mark into a state object, and carries that state out as a
 * request or an error. ChangeState::create looks the mark up in the category's cycle and, when
 * toggling, moves on to the next permitted entry. A requesting state's apply passes itself to
 * DlgComponents::changeComponentState, which calls back into confirm with the resolved changes
 * before anything is applied. Where no change is possible, create still returns a state,
 * ChangeStateInvalid, and the error is raised only when that is applied.
 */
#include "ui/text/change_state.h"

#include <algorithm>
#include <vector>

#include "catalogue/build.h"
#include "components/component_manager.h"
#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"
#include "messages/messages.h"
#include "ui/text/dialog_bases.h"
#include "ui/text/simple_dialogs.h"

namespace {

// The maker is shared rather than uniquely owned because the tables are built from initializer
// lists, which copy their entries.
struct Entry {
    char mark;
    std::shared_ptr<const ChangeState::BaseInstantiator> make;
};
typedef std::vector<Entry> Table;

template <class State>
Entry entry(char mark) {
    return Entry{mark, std::make_shared<ChangeState::Instantiator<State>>()};
}

// The cycle of each category that can change (0 to 2); built on first use.
const std::vector<Table>& tables() {
    // The index is the category and the order of entries is the order of toggling. Marks must be
    // unique within a row, since create finds its place by the mark alone: ' ' means no update in
    // row 1 but not installed in row 2.
    static const std::vector<Table> cycles = {
        {entry<ChangeStateLeaveInstalled>('='), entry<ChangeStateRemove>('X')},
        {entry<ChangeStateUpdate>('*'), entry<ChangeStateNoUpdate>(' '), entry<ChangeStateRemove>('X')},
        {entry<ChangeStateLeaveNotInstalled>(' '), entry<ChangeStateInstall>('*')},
    };
    return cycles;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

// What a resolved change does besides the requested one, by the names the
// page shows: only what really changes. Taking back a component that is not
// installed deselects it; nothing is removed then, and nothing is denied.
struct ImpliedChanges {
    std::vector<std::string> install;
    std::vector<std::string> remove;
    std::vector<std::string> deselect;
    std::vector<const WxComponent*> denying;
};

ImpliedChanges impliedChanges(const ComponentsChangeset& changes) {
    ImpliedChanges implied;
    for (const auto& entry : changes.requests) {
        const WxComponent* component = entry.first;
        switch (changes.getImpliedChange(component)) {
        case ComponentsChangeset::IMPLIED_INSTALL: implied.install.push_back(component->getDescription()); break;
        case ComponentsChangeset::IMPLIED_REMOVE: implied.remove.push_back(component->getDescription()); break;
        case ComponentsChangeset::IMPLIED_DESELECT: implied.deselect.push_back(component->getDescription()); break;
        case ComponentsChangeset::IMPLIED_NONE: break;
        }
    }
    implied.denying = changes.getDenyImplicitRemoval();
    // Sorted by description so that the question does not depend on the order in which the
    // requests are stored.
    for (auto* list : {&implied.install, &implied.remove, &implied.deselect}) std::sort(list->begin(), list->end());
    return implied;
}

} // namespace

int ChangeState::categoryOf(InstallMode mode) {
    switch (mode) {
    case WxComponent::MODE_UP2DATE: return 0;
    case WxComponent::MODE_UPGRADE: return 1;
    case WxComponent::MODE_INSTALL: return 2;
    // Every other mode has no row in the tables, so create answers it with ChangeStateInvalid.
    default: return 3;
    }
}

bool ChangeState::removalAllowed(const WxComponent& component) {
    return component.build->uninstall_support && component.uninstall_support;
}

std::unique_ptr<ChangeState> ChangeState::create(int category, char mark, WxComponent* component, bool toggle) {
    // Must come before the lookup: it keeps the index within the three rows, and '!' is in none of
    // them.
    if (mark == '!' || category < 0 || category > 2) return std::make_unique<ChangeStateInvalid>(category, mark, component);
    const Table& table = tables()[category];
    size_t at = 0;
    while (at < table.size() && table[at].mark != mark) ++at;
    // A component that is not installed but requested for removal.
    if (at == table.size()) throw internalError("DlgComponents", 304);
    // Without toggling, the mark's own state is returned and removalAllowed is not consulted.
    if (!toggle) return table[at].make->create(category, mark, component);

    size_t next = (at + 1) % table.size();
    // One skip is enough, as each row holds at most one 'X'. In category 1 with mark ' ', at is 1
    // and next is 2, the 'X'; if removal is not allowed, next becomes (2 + 1) % 3 = 0, the '*'.
    if (table[next].mark == 'X' && !removalAllowed(*component)) next = (next + 1) % table.size();
    // The skip has led back to the start, so there is nothing to change to. This happens in
    // category 0: from '=' the 'X' is skipped and (1 + 1) % 2 = 0 is '=' again.
    if (table[next].mark == mark) return std::make_unique<ChangeStateInvalid>(category, mark, component);
    return table[next].make->create(category, mark, component);
}

bool ChangeState::confirm(const ComponentsChangeset& changes) {
    const ImpliedChanges implied = impliedChanges(changes);
    if (implied.install.empty() && implied.remove.empty() && implied.deselect.empty()) return true;

    // A denied removal is not put to the administrator as a question: the message names the
    // denying components, and false makes the caller drop the whole change.
    if (!implied.denying.empty()) {
        std::string text = Messages::get("components_deny_implicit_remove") + "\n";
        for (size_t i = 0; i < implied.denying.size(); ++i) {
            const WxComponent& denying = *implied.denying[i];
            text += (i == 0 ? "" : ", ") + denying.getDescription() + " (" + denying.name + ")";
        }
        TextDlgMessage(text + "\n").run();
        return false;
    }
    std::string text = Messages::get("components_toggle_also") + "\n";
    const std::pair<const char*, const std::vector<std::string>*> lists[] = {
        {"components_install_also", &implied.install},
        {"components_remove_also", &implied.remove},
        {"components_unmark_also", &implied.deselect}};
    for (const auto& list : lists)
        if (!list.second->empty()) text += Messages::get(list.first) + joined(*list.second) + "\n";
    text += "\n" + Messages::get("components_install_remove_them");
    return TextDlgYesNo(text, true).run() == Dialog::YES;
}

template <RequestMode kRequest>
bool ChangeStateRequesting<kRequest>::apply(ComponentManager& manager) {
    return DlgComponents::changeComponentState(*this, manager, kRequest);
}

// The body of apply is visible in this file alone, so it has to be instantiated here for each
// request mode the state classes derive from. A state with a further mode needs a line here too,
// or it will not link.
template class ChangeStateRequesting<REQ_LEAVE>;
template class ChangeStateRequesting<REQ_INSTALL>;
template class ChangeStateRequesting<REQ_REMOVE>;

bool ChangeStateInvalid::apply(ComponentManager&) {
    if (category == 3 || mark == '!')
        throw error(1, 1, 1, 2) << (messageFormat("err_comp_notavail") % component->getFullName());
    // The build is checked before the component, so when neither supports removal the error is the
    // one about the build.
    if (!component->build->uninstall_support)
        throw error(2, 1, 1, 1) << (messageFormat("err_comp_instalr") % component->getDescription());
    if (mark == '=' && !component->uninstall_support)
        throw error(2, 1, 1, 1) << (messageFormat("err_comp_uninstall_not_supported") % component->getDescription());
    // Reached only by a combination that none of the checks above explains, so it is logged and
    // raised as an internal error.
    LogRecord(2, LOG_LINE) << "Warning: components state machine reached ChangeStateInvalid with unrecognized state";
    throw internalError("DlgComponents", 286);
}
