#pragma once

#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/build_manager.h"

class ComponentManager;
class Release;
class TiXmlElement;

// One record per installation run (how long it took, from which release to
// which, what it did to the components), appended to "wx_action_time.xml"
// beside the log files. Made before the installation, reported once after
// it; recording never fails the run.
class TimeReport {
public:
    struct ReleaseRecord {
        std::string id;
        std::string action;   // Release::getActionName
        int updateMode = 0;
    };
    struct ComponentRecord {
        std::string name;     // the component's full name
        std::string mode;     // "I", "U" or "R"
        std::string from;     // "U" only: installed version
        std::string to;       // "U" only: version to install
    };

    // The releases that count: of the products "talvo", "zeq" and "zeqmn",
    // selected or current.
    class BuildReporter : public BuildManager::Visitor {
    public:
        explicit BuildReporter(std::vector<ReleaseRecord>& releases) : releases(releases) {}
        void visitRelease(std::shared_ptr<Release> release) override;
        void visitAddon(Addon&) override {}
        void visitBuild(Build&) override {}

    private:
        std::vector<ReleaseRecord>& releases;
    };

    TimeReport();

    // Completes the record from the catalogue and the components the tree
    // (may be null) installs, upgrades or removes, and appends it to the
    // file; failures are logged at level 2, never raised.
    void report(BuildManager* catalogue, ComponentManager* tree, bool success);
    // The same with the changed components given, in tree order.
    void report(BuildManager* catalogue, const std::vector<ComponentRecord>& changedComponents, bool success);
    // Appends the record as it stands; raises what goes wrong before the
    // file is reached (no release, more than two releases).
    void save();

    static std::string logDirectory();   // "/var/log/talvo/install"
    static std::string fileName();       // logDirectory() + "/wx_action_time.xml"
    // The higher version first.
    static bool newerRelease(const ReleaseRecord& a, const ReleaseRecord& b);

    std::time_t startTime;
    // The duration is measured on this clock, not from startTime: a wall
    // clock set back or forward during the run would make it negative or
    // far too long.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    int duration = 0;
    std::string status;
    std::vector<ComponentRecord> components;
    std::vector<ReleaseRecord> releases;

private:
    void complete(BuildManager* catalogue, bool success, const std::function<void()>& collectComponents);
    void releaseElement(TiXmlElement& release) const;
    void patchReleaseElement(TiXmlElement& release) const;
};
