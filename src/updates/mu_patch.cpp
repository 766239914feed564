#include "updates/mu_patch.h"

#include "core/error.h"
#include "core/log.h"
#include "core/progress.h"
#include "updates/mu_entity.h"
#include "updates/mu_installed_db.h"

namespace {

// Runs one phase on every item; an error gets the phase's line and the name.
template <typename Phase>
void everyItem(const MUPatch& patch, Phase phase, const char* failureLine) {
    for (const std::shared_ptr<MUEntity>& entity : patch.entities) {
        try {
            phase(*entity);
        } catch (error& failure) {
            failure.addLine(0, 0, 0, 0) << failureLine << patch;
            throw;
        }
    }
}

} // namespace

error& operator<<(error& e, const MUPatch& patch) { return e << patch.name(); }

void MUPatch::check() const {
    everyItem(*this, [](MUEntity& entity) { entity.check(); }, "error during check patch ");
}

void MUPatch::prepare() const {
    everyItem(*this, [](MUEntity& entity) { entity.prepare(); }, "error during prepare patch ");
}

void MUPatch::finalizeQuietly() const {
    try {
        finalize();
    } catch (...) {
        // The error that stopped the application is the one to report.
    }
}

int MUPatch::apply() const {
    int applied = 0, skipped = 0, failed = 0;
    for (const std::shared_ptr<MUEntity>& entity : entities) {
        // A termination signal or a cancel lets the item that runs finish and
        // nothing after it: the patch is left unrecorded, and so are those
        // after it.
        try {
            checkCancel();
        } catch (...) {
            finalizeQuietly();
            LogRecord(1, LOG_LINE) << "Patch " << name() << " was interrupted after " << applied
                                   << " items applied, " << skipped << " items skipped, " << failed
                                   << " items failed.";
            throw;
        }
        try {
            entity->apply();
        } catch (error& failure) {
            finalizeQuietly();
            failure.addLine(0, 0, 0, 0) << "can't apply patch " << *this;
            throw;
        }
        if (entity->status == MU_APPLIED) ++applied;
        else if (entity->status == MU_FAILED) ++failed;
        else ++skipped;
    }
    finalize();
    LogRecord(1, LOG_LINE) << "Patch " << name() << " installation summary: " << applied << " items applied, "
                           << skipped << " items skipped, " << failed << " items failed.";
    // A patch with a failed item is not recorded: the next run applies it again.
    if (failed == 0) MUInstalledDB::instance().setInstalled(*this);
    // A termination signal that came meanwhile may be what failed the item:
    // Ctrl-C on the terminal reaches the command too, as does the end of the
    // session. The user's cancellation is reported, not a failed patch.
    if (failed != 0) checkCancel();
    return failed;
}

void MUPatch::finalize() const {
    try {
        MUEntityFile::finalize();
    } catch (error& failure) {
        failure.addLine(0, 0, 0, 0) << "can't finalize application of patch " << *this;
        throw;
    }
}
