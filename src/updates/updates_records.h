#pragma once

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "updates/mu_installed_db.h"

// The records of a run that the micro-updates and the self-upgrade keep
// (core/run_records.h).

// The run's installed-patches database, once loaded (MUInstalledDB::instance).
// A job's copy has nothing loaded: the job reads the file itself, and the run
// it works for reads the file again once the job saved it.
struct InstalledPatchesRecord {
    InstalledPatchesRecord() = default;
    InstalledPatchesRecord(const InstalledPatchesRecord&) {}
    InstalledPatchesRecord& operator=(const InstalledPatchesRecord&) = delete;

    std::unique_ptr<MUInstalledDB> db;
};

// The files a patch of the run replaced since its last finalize
// (MUEntityFile::replacedFiles).
struct ReplacedFilesRecord {
    std::vector<std::string> paths;
};

namespace SelfUpgrade {

// What this image knows of the run it belongs to (SelfUpgrade::continueRun).
struct RunStateRecord {
    bool read = false;
    bool continued = false;
    unsigned restarts = 0;          // restarts into a downloaded binary so far
    std::time_t startTime = 0;
};

// The last argument list get_arguments_with_state built, and the array of
// pointers into it that it returned. A job's copy starts empty: the array of
// a run points into that run's texts.
struct RestartArgumentsRecord {
    RestartArgumentsRecord() = default;
    RestartArgumentsRecord(const RestartArgumentsRecord&) {}
    RestartArgumentsRecord& operator=(const RestartArgumentsRecord&) = delete;

    std::vector<std::unique_ptr<char[]>> copies;
    std::vector<char*> array;
};

} // namespace SelfUpgrade
