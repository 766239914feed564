#pragma once

#include <string>

// Services that start-up and the exit handling call but that are not part of
// the program yet. Each function stands where the real call belongs; when
// the service arrives, its body here becomes that call (or the call site
// calls the service directly and the function goes).
namespace awaiting {

// The drivers. Until each exists, dispatching to it ends the run with an
// error that says the interface is not available in this build.
void textWizard();        // driver::work_interactive

} // namespace awaiting
