#include "core/current_scope.h"

#include <unistd.h>

namespace current_scope {

// The first thread's id is the process's: after a fork too, where the only
// thread is the child's first.
bool onMainThread() { return ::gettid() == ::getpid(); }

} // namespace current_scope
