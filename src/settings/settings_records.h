#pragma once

#include <set>
#include <string>

class ParamManager;

// The records of a run that the installation settings keep
// (core/run_records.h).

// The run's settings manager (ParamManager::getCurrent) and what kept the
// settings from being saved (ParamManager::unsavedSettings).
struct SettingsRecord {
    // The manager made last in the run; a job's copy names the same manager,
    // which the job only reads through it (the secret settings a report
    // masks, the defaults it expands).
    const ParamManager* current = nullptr;
    std::string saveFailure;
    // The values the run's secret settings were given and had when their
    // manager was destroyed (ParamManager::secretValues): a failure's report
    // is sent after the driver's objects are gone, or while the manager the
    // run made last is another, and still masks them.
    std::set<std::string> secretValues;
};
