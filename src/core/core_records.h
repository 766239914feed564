#pragma once

#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

#include "core/opsys.h"

// The records of a run that the core keeps (core/run_records.h).

// The operating-system overrides the run's options set, and the description
// of the running system made with them (Opsys). A job's copy shares the
// description, which never changes once made.
struct OpsysRecord {
    OpsysRecord() = default;
    OpsysRecord(const OpsysRecord& other);
    OpsysRecord& operator=(const OpsysRecord&) = delete;

    Opsys::Overrides overrides;
    // Guards `running`: the run's download threads describe the system too.
    mutable std::mutex mutex;
    std::shared_ptr<const Opsys::opsys_rep> running;
};

// The directories in which the run replaced files (core/replace_file.h).
// Each is listed once per run for the temporary files that killed runs left
// there: what may be such a leftover waits here, under the prefix of the
// file it belongs to, until the first replacement of that file removes it.
// A run that patches many files in one directory so lists it once.
struct StaleTemporariesRecord {
    StaleTemporariesRecord() = default;
    StaleTemporariesRecord(const StaleTemporariesRecord& other);
    StaleTemporariesRecord& operator=(const StaleTemporariesRecord&) = delete;

    struct Listing {
        // Only entries changed before the listing can be an earlier run's.
        struct timespec listedAt {};
        // The names that end in six letters or digits, by what comes before them.
        std::map<std::string, std::vector<std::string>> byPrefix;
    };
    // Guards `listings`: a run's download threads may replace files too.
    mutable std::mutex mutex;
    // By the directory's device and inode.
    std::map<std::pair<dev_t, ino_t>, Listing> listings;
};
