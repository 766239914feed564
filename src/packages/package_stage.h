#pragma once

#include <memory>
#include <string>

class Release;

// Told when a package reaches a stage of the installation (0 registered,
// 1 downloaded, 3 installed) and when the system's package tool starts. The
// per-release progress of the reports is the listener; it lives in a layer
// above the packages, so it tells this one how to find it, and the driver
// that makes it hands it to the installer back end.
class PackageStageListener {
public:
    // Registers the package at stage 0 with the release (not null) that it
    // is installed for; the package lists of the selection call it.
    virtual void add_product_package(const std::shared_ptr<Release>& release, const std::string& key) = 0;
    virtual void set_progress(int stage, const std::string& key) = 0;
    // The system's package tool runs now: waiting releases show as started.
    virtual void set_started() = 0;

    // The listener to tell now; null when there is none or no finder is set.
    static PackageStageListener* current();
    // How `current` finds the listener; null forgets it.
    static void setFinder(PackageStageListener* (*finder)());

protected:
    virtual ~PackageStageListener() = default;
};
