/*
 * Opens the cache file and hands the stream to the repository together with this source, which
 * adds the records; a failure to open, read or close the file leaves as an exception.
 */
#include "sources/source_sys_cache.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"
#include "packages/repository.h"

SourceSysCache::SourceSysCache(Repository* repository_, const std::string& path_)
    : Source(repository_, SourceOrigin{SourceOrigin::INSTALLED, {}}), path(path_) {}

SourceSysCache::~SourceSysCache() = default;

void SourceSysCache::doGetBrief() {
    FILE* in = std::fopen(path.c_str(), "r");
    if (in == nullptr) {
        // Saved first, because building the log record may overwrite errno.
        const int errnum = errno;
        LogRecord(1, LOG_LINE) << (messageFormat("err_syscache_open") % path).str() << ": " << std::strerror(errnum);
        throw error(4, 1, 1, 2) << (messageFormat("err_syscache_open") % path);
    }
    try {
        repository->addFromCache(in, 's', Repository::DUPS_KEEP_ALL, this, path);
    } catch (...) {
        std::fclose(in);
        throw;
    }
    // A read error ends the records like the end of the file does.
    const bool readFailed = std::ferror(in) != 0;
    // fclose stands first in the condition so that the stream is closed even after a read error;
    // ferror had to be asked before that.
    if (std::fclose(in) != 0 || readFailed) throw error(4, 1, 1, 2) << (messageFormat("err_syscache_read") % path);
}

void SourceSysCache::doGetFull() {}
