#include "driver/awaiting.h"

#include "core/error.h"
#include "messages/messages.h"

namespace awaiting {

// Asking for an interface this build lacks is a plain user error: the run
// must not look like a success, nor like a fault to report to support.
void textWizard() { throw error(2, 1, 1, 1) << Messages::get("err_wizard_not_available"); }

} // namespace awaiting
