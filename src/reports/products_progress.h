#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "packages/package_stage.h"

class Release;

// The per-release progress of an installation: each registered package
// weighs 3 (1 downloaded, 3 installed) and a release's percentage is the
// part of its weight done. The driver makes one for the installer back end
// and hands it over as the back end's stage listener; it lives as long as the
// back end, and `instance` finds it for the code that reports a package's
// progress (the packages' download step finds it as their stage listener).
//
// The web interface reads the progress from its request thread while the
// installation thread writes it: one process-wide mutex guards every object
// and the registry. It is taken before the log's own lock.
class ProductsProgress : public PackageStageListener {
public:
    // A stage that marks a failed package; also the state of a failed release.
    static constexpr int FAILED = -10000;

    // One release's progress: state 0 waiting, 1 started, 2 in progress,
    // FAILED; percentage 0 to 100.
    struct Record {
        std::shared_ptr<Release> release;
        int state = 0;
        int percentage = 0;
    };

    ProductsProgress();
    ~ProductsProgress();
    ProductsProgress(const ProductsProgress&) = delete;
    ProductsProgress& operator=(const ProductsProgress&) = delete;

    // The one live object; null when there is none. A second live object is
    // an internal error.
    static ProductsProgress* instance();

    // Registers the package with its release (not null) at stage 0,
    // replacing an earlier registration of the key.
    void add_product_package(const std::shared_ptr<Release>& release, const std::string& key) override;
    // Registers a package that belongs to no single release; its weight is
    // spread over all releases.
    void add_shared_package(const std::string& key);
    // The system's package tool runs now: waiting releases show as started.
    void set_started() override;
    // Records that the package reached the stage (1 downloaded, 3 installed,
    // FAILED); the last report for a key wins. An unregistered key only logs.
    void set_progress(int stage, const std::string& key) override;

    // Updates or appends one record per release, in the order the releases
    // were first registered. Before any registration the records are left
    // as they are; when every package failed it is an internal error.
    void get_progress(std::vector<Record>& records) const;

private:
    bool started = false;
    std::map<std::string, std::pair<std::shared_ptr<Release>, int>> packages;
    std::map<std::string, int> shared_packages;
    // The releases in the order of their first registration.
    std::vector<std::shared_ptr<Release>> release_order;
};
