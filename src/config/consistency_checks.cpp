// The final checks of the configuration.

#include "config/options.h"
#include "core/error.h"
#include "core/fileops.h"
#include "core/message_format.h"
#include "messages/messages.h"

void Options::checkConflicts() {
    // `list` leaves the action open while parsing, so this check must run after the action is
    // settled.
    if (showOptions && action != ACTION_LIST_COMPONENTS)
        throw error(2, 1, 1, 2) << Messages::get("err_opt_show_options_wo_components");

    if (mode == MODE_WEB_INTERFACE) {
        if (!sslCertificate.empty()) {
            if (!fileops::exists(sslCertificate))
                throw error(2, 2, 1, 2) << (messageFormat("err_misfile") % sslCertificate);
        } else if (!withoutSsl) {
            // Without a named certificate, and unless SSL is off, one is made through this hook,
            // which must be set beforehand.
            if (makeWebCertificate == nullptr) throw WX_INTERNAL_ERROR("consistency_checks.cpp");
            try {
                sslCertificate = makeWebCertificate();
            } catch (error& e) {
                e.addLine(2, 2, 1, 2) << Messages::get("err_ssl_strong_recomended");
                // Rethrows the same error object, so the caller sees the original failure together
                // with the added line.
                throw;
            }
        }
    }

    if (reinstallPatch && skipPatch) throw error(2, 1, 1, 2) << Messages::get("err_opt_repatch_skip_patch_conflict");
    if (interactiveUninstall && !removeEverything)
        throw error(2, 1, 1, 2) << Messages::get("err_opt_int_uninst_wo_rm_everything");
}
