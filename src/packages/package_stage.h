#pragma once

#include <string>

// Told when a package reaches a stage of the installation (1 downloaded,
// 3 installed). The per-release progress of the reports is the listener; it
// lives in a layer above the packages, so it tells this one how to find it.
class PackageStageListener {
public:
    virtual void set_progress(int stage, const std::string& key) = 0;

    // The listener to tell now; null when there is none or no finder is set.
    static PackageStageListener* current();
    // How `current` finds the listener; null forgets it.
    static void setFinder(PackageStageListener* (*finder)());

protected:
    virtual ~PackageStageListener() = default;
};
