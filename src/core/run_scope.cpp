#include "core/run_scope.h"

#include <utility>

#include "core/process_flags.h"

namespace {

RunScope* innermostScope = nullptr;

// The records outside every scope. Never destroyed: exit handlers may still
// ask for them while static objects are being torn down.
std::map<std::type_index, std::shared_ptr<void>>& processRecords() {
    static auto* records = new std::map<std::type_index, std::shared_ptr<void>>;
    return *records;
}

} // namespace

std::recursive_mutex& RunScope::mutex() {
    static auto* m = new std::recursive_mutex;
    return *m;
}

std::shared_ptr<void>& RunScope::slotOf(const std::type_index& type) {
    return innermostScope != nullptr ? innermostScope->records[type] : processRecords()[type];
}

RunScope::RunScope()
    : xmlOutput(::xmlOutput), xmlStatusPrefix(std::move(::xmlStatusPrefix)), noClearScreen(::noClearScreen),
      buildAllowsFeedback(::buildAllowsFeedback) {
    std::lock_guard<std::recursive_mutex> guard(mutex());
    previous = innermostScope;
    innermostScope = this;
    ::xmlOutput = false;
    ::xmlStatusPrefix.clear();
    ::noClearScreen = false;
    ::buildAllowsFeedback = false;
}

RunScope::~RunScope() {
    std::map<std::type_index, std::shared_ptr<void>> ending;
    {
        std::lock_guard<std::recursive_mutex> guard(mutex());
        innermostScope = previous;
        ending.swap(records);
        ::xmlOutput = xmlOutput;
        ::xmlStatusPrefix = std::move(xmlStatusPrefix);
        ::noClearScreen = noClearScreen;
        ::buildAllowsFeedback = buildAllowsFeedback;
    }
    // The records go outside the lock: their destructors may log or ask for
    // the records of the scope that is current again.
}
