/*
 * Tracks the stage of registered packages and turns the stages into a state and a percentage per
 * release. Constructing an object enters it in a registry and installs a finder, through which the
 * package layer can reach it as a PackageStageListener. Packages have to be added first;
 * set_progress then moves them by key, and get_progress sums them up. One mutex covers these
 * steps, so stages may be reported in one thread and read in another.
 */
#include "reports/products_progress.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "catalogue/release.h"
#include "core/error.h"
#include "core/log.h"

namespace {

// Guards the registry and every object's members; taken before the log's lock.
std::mutex& progressMutex() {
    // Allocated once and never freed, as is the registry, so that both still work for objects
    // destroyed during program exit.
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

std::set<ProductsProgress*>& registry() {
    static std::set<ProductsProgress*>* live = new std::set<ProductsProgress*>;
    return *live;
}

PackageStageListener* findProductsProgress() { return ProductsProgress::instance(); }

// The per-release sums of `get_progress`.
struct Sums {
    bool seen = false;
    bool failed = false;
    int total = 0;
    int done = 0;
    bool hasDone = false;
};

} // namespace

ProductsProgress::ProductsProgress() {
    PackageStageListener::setFinder(&findProductsProgress);
    std::lock_guard<std::mutex> guard(progressMutex());
    registry().insert(this);
    LogRecord(3, LOG_LINE) << "ProductsProgress::ProductsProgress(): _instance=" << static_cast<void*>(this);
}

ProductsProgress::~ProductsProgress() {
    std::lock_guard<std::mutex> guard(progressMutex());
    registry().erase(this);
    LogRecord(3, LOG_LINE) << "ProductsProgress::~ProductsProgress(): this=" << static_cast<void*>(this);
}

ProductsProgress* ProductsProgress::instance() {
    std::lock_guard<std::mutex> guard(progressMutex());
    if (registry().empty()) return nullptr;
    // Several objects may exist at once, but a lookup then has no single answer and raises.
    if (registry().size() > 1) throw internalError("ProductsProgress.cpp", 31);
    return *registry().begin();
}

void ProductsProgress::add_product_package(const std::shared_ptr<Release>& release, const std::string& key) {
    LogRecord(3, LOG_LINE) << "ProductsProgress::add_product_package: '" << release->name << "': " << key;
    std::lock_guard<std::mutex> guard(progressMutex());
    // Registering a key again moves it to the new release and sets its stage back to 0; the old
    // release keeps its place in release_order.
    packages[key] = std::make_pair(release, 0);
    if (std::find(release_order.begin(), release_order.end(), release) == release_order.end())
        release_order.push_back(release);
}

void ProductsProgress::add_shared_package(const std::string& key) {
    std::lock_guard<std::mutex> guard(progressMutex());
    shared_packages[key] = 0;
}

void ProductsProgress::set_started() {
    std::lock_guard<std::mutex> guard(progressMutex());
    started = true;
}

void ProductsProgress::set_progress(int stage, const std::string& key) {
    LogRecord(3, LOG_LINE) << "ProductsProgress::set_progress: " << key << " stage " << stage;
    std::lock_guard<std::mutex> guard(progressMutex());
    // A key may be in both maps, and then both are updated; an unknown key is ignored.
    auto package = packages.find(key);
    if (package != packages.end()) package->second.second = stage;
    auto shared = shared_packages.find(key);
    if (shared != shared_packages.end()) shared->second = stage;
}

void ProductsProgress::get_progress(std::vector<Record>& records) const {
    std::lock_guard<std::mutex> guard(progressMutex());
    // Sums in the order of first registration; a release whose keys were all
    // registered again for another release has no sums and no record.
    std::vector<Sums> sums(release_order.size());
    auto indexOf = [this](const std::shared_ptr<Release>& release) {
        return static_cast<size_t>(std::find(release_order.begin(), release_order.end(), release) -
                                   release_order.begin());
    };
    bool anySeen = false;
    bool anyDone = false;
    for (const auto& package : packages) {
        Sums& sum = sums[indexOf(package.second.first)];
        sum.seen = anySeen = true;
        // Each package counts three steps. A failed one stays in the total but adds nothing done:
        // one package at stage 3 and one FAILED give 3 of 6.
        sum.total += 3;
        if (package.second.second == FAILED) {
            sum.failed = true;
        } else {
            sum.done += package.second.second;
            sum.hasDone = anyDone = true;
        }
    }
    if (!anySeen) {
        LogRecord(3, LOG_LINE) << "ProductsProgress::get_progress: no data for now";
        return;
    }
    // Raised when every registered product package has failed. Beyond it at least one release has
    // hasDone set, which keeps releasesDone from being 0 in the division below.
    if (!anyDone) throw internalError("ProductsProgress.cpp", 110);

    if (!shared_packages.empty()) {
        unsigned sharedDone = 0;
        for (const auto& shared : shared_packages)
            if (shared.second != FAILED) sharedDone += static_cast<unsigned>(shared.second);
        unsigned releases = 0;
        unsigned releasesDone = 0;
        for (const Sums& sum : sums) {
            if (sum.seen) ++releases;
            if (sum.hasDone) ++releasesDone;
        }
        // Shared packages are spread evenly: four of them over two releases add 3 * 4 / 2 = 6 to
        // each total. The division drops any remainder.
        const unsigned totalShare = 3u * static_cast<unsigned>(shared_packages.size()) / releases;
        // Divided only among releases with a package that has not failed, so a release's done can
        // outgrow its total.
        const unsigned doneShare = sharedDone / releasesDone;
        for (Sums& sum : sums) {
            if (sum.seen) sum.total += static_cast<int>(totalShare);
            if (sum.hasDone) sum.done += static_cast<int>(doneShare);
        }
    }

    for (size_t i = 0; i < release_order.size(); ++i) {
        const Sums& sum = sums[i];
        if (!sum.seen) continue;
        const std::shared_ptr<Release>& release = release_order[i];
        auto record = std::find_if(records.begin(), records.end(),
                                   [&](const Record& r) { return r.release == release; });
        if (record == records.end()) {
            records.push_back(Record{release, 0, 0});
            // push_back may move the records, so the iterator is taken anew.
            record = records.end() - 1;
        }
        // One failed package marks the whole release, whatever stage the others reached.
        if (sum.failed)
            record->state = FAILED;
        else if (sum.done == 0)
            record->state = started ? 1 : 0;
        else
            record->state = 2;
        if (sum.done < 0) {
            LogRecord(1, LOG_LINE) << "WARNING: Internal error in ProductsProgress::get_progress(): "
                                   << "num_done[rel]=" << sum.done << " - percent is negative, dropped";
            record->percentage = 0;
        } else {
            // Multiplied as long long against overflow and rounded down: 7 of 12 gives 58. A seen
            // release has a total of at least 3. Take two releases with one package each, one of
            // them failed, and four shared packages, the rest all at stage 3: the other release
            // has 3 + 12 = 15 of 3 + 6 = 9, that is 166, cut to 100.
            int percentage = static_cast<int>(static_cast<long long>(sum.done) * 100 / sum.total);
            if (percentage > 100) {
                LogRecord(3, LOG_LINE) << "DEBUG: ProductsProgress::get_progress(): percents too big- "
                                       << percentage << ", strip to 100";
                percentage = 100;
            }
            record->percentage = percentage;
        }
    }
}
