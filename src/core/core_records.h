#pragma once

#include <memory>
#include <mutex>
#include <string>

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
