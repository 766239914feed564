/*
 * Detects that a catalogue file changed during the run by comparing the MD5 digest taken at
 * construction with that of a second fetch. The result goes into a record shared by the run's
 * guards, which newBuildDetected reads. The second fetch happens in check(), or in the destructor
 * if check() was never called.
 */
#include "catalogue/product_inf3_file_guard.h"

#include <exception>

#include "core/error.h"
#include "core/log.h"
#include "core/md5.h"
#include "core/message_format.h"
#include "core/progress.h"
#include "core/run_scope.h"
#include "messages/messages.h"

namespace {

// Whether a guard of the run found its file changed.
struct NewBuildRecord {
    bool detected = false;
};

} // namespace

bool ProductInf3FileGuard::newBuildDetected() { return RunScope::record<NewBuildRecord>().detected; }

ProductInf3FileGuard::ProductInf3FileGuard(const FileFetcher& source, const std::string& path_)
    : fetcher(source), path(path_) {
    localPath = fetcher.getCatalogueFile(path);
    char buffer[MD5_HEX_SIZE];
    if (md5File(localPath.c_str(), buffer) == nullptr) {
        error e(4, 1, 1, 2);
        e << (messageFormat("err_md5_pre") % localPath);
        throw e;
    }
    digest = buffer;
}

void ProductInf3FileGuard::check() {
    // Set before the fetch, so that a fetch that raises is not repeated by the destructor.
    checked = true;
    fetcher.setQuietProgress(true);
    const std::string fresh = fetcher.getCatalogueFile(path);
    char buffer[MD5_HEX_SIZE];
    if (md5File(fresh.c_str(), buffer) == nullptr) {
        // An unreadable second copy is only logged; it does not count as a change.
        LogRecord(0, LOG_LINE) << Messages::get("err_chk_md5") << fresh;
        return;
    }
    // Compares with the stored digest, not the first file, so the second fetch may overwrite that
    // file.
    if (digest != buffer) {
        LogRecord(0, LOG_LINE) << Messages::get("new_build_avail");
        RunScope::record<NewBuildRecord>().detected = true;
    }
    LogRecord(2, LOG_LINE) << "ProductInf3FileGuard destroyed. Build "
                           << (newBuildDetected() ? "changed" : "didn't change");
}

ProductInf3FileGuard::~ProductInf3FileGuard() {
    // The second fetch can be slow and can raise, so it is skipped during unwinding and after a
    // cancellation.
    if (checked || cancelReported() || std::uncaught_exceptions() > 0) return;
    // An exception leaving a destructor would end the program, so fetch errors end here as log
    // lines.
    try {
        check();
    } catch (const error& e) {
        LogRecord(1, LOG_LINE) << "ProductInf3FileGuard: the build description " << path
                               << " could not be fetched again: " << errorMessages(e);
    } catch (const std::exception& e) {
        LogRecord(1, LOG_LINE) << "ProductInf3FileGuard: the build description " << path
                               << " could not be fetched again: " << e.what();
    }
}

void checkGuards(guard_list_t& guards) {
    if (cancelReported()) return;
    for (const std::shared_ptr<ProductInf3FileGuard>& guard : guards) guard->check();
}
