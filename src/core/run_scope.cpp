#include "core/run_scope.h"

#include <utility>

#include "core/current_scope.h"
#include "core/process_flags.h"

namespace {

typedef current_scope::Stack<RunScope> Scopes;

} // namespace

std::recursive_mutex& RunScope::mutex() {
    static auto* m = new std::recursive_mutex;
    return *m;
}

RunScope::Records& RunScope::currentRecords() {
    if (RunScope* innermost = Scopes::top()) return innermost->records;
    // The records outside every scope. Never destroyed: exit handlers may
    // still ask for them while static objects are being torn down.
    static auto* processRecords = new Records;
    return *processRecords;
}

RunScope::Slot& RunScope::slotOf(const std::type_index& type) { return currentRecords()[type]; }

RunScope::RunScope(Start start)
    : ownsFlags(current_scope::onMainThread()), xmlOutput(::xmlOutput), xmlStatusPrefix(::xmlStatusPrefix),
      noClearScreen(::noClearScreen), buildAllowsFeedback(::buildAllowsFeedback) {
    std::lock_guard<std::recursive_mutex> guard(mutex());
    if (start == Start::copyOfCurrent) {
        for (const auto& [type, slot] : currentRecords())
            if (slot.value) records[type] = Slot{slot.copy(slot.value), slot.copy};
    }
    previous = Scopes::push(this);
    // A copy goes on with the flags as they are.
    if (!ownsFlags || start == Start::copyOfCurrent) return;
    ::xmlOutput = false;
    ::xmlStatusPrefix.clear();
    ::noClearScreen = false;
    ::buildAllowsFeedback = false;
}

RunScope::~RunScope() {
    Records ending;
    {
        std::lock_guard<std::recursive_mutex> guard(mutex());
        Scopes::pop(previous);
        ending.swap(records);
        if (ownsFlags) {
            ::xmlOutput = xmlOutput;
            ::xmlStatusPrefix = std::move(xmlStatusPrefix);
            ::noClearScreen = noClearScreen;
            ::buildAllowsFeedback = buildAllowsFeedback;
        }
    }
    // The records go outside the lock: their destructors may log or ask for
    // the records of the scope that is current again.
}
