/*
 * Compares each selected, actual and not yet installed release met on a catalogue walk with the
 * other selected releases of the build manager. Incompatible products add a line to the error
 * text; a release that recommends another version of a selected product adds a warning line and a
 * structured record. These results build up in the checker over the whole walk, so they are
 * complete only after it ends. Installed states and selection flags must be set before the walk,
 * because the filters here read them.
 */
#include "catalogue/releases_compatibility_checker.h"

#include <memory>

#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"

ReleasesCompatibilityChecker::ReleasesCompatibilityChecker(BuildManager& manager, Repository* repository)
    : manager(manager), repository(repository) {
    (void)this->repository;
    LogRecord(3, LOG_LINE) << "DEBUG: Checking selected releases for compatibility with each others.";
}

// The walk makes each release the primary in turn, so a pair of selected releases is normally
// looked at from both sides. That is why only the primary's own incompatible list and best-with
// entries are read here.
void ReleasesCompatibilityChecker::visitRelease(std::shared_ptr<Release> release) {
    // State 0 (not checked) fails this test just as state 1 does, so a release that was never
    // compared with the installed version is skipped.
    if (!release->isProductInstalled()) {
        LogRecord(3, LOG_LINE) << release->name << " not actual, skip check";
        return;
    }
    if (release->isCurrent()) {
        LogRecord(3, LOG_LINE) << release->name << " is currently installed, skip check";
        return;
    }
    if (!release->selected) {
        LogRecord(3, LOG_LINE) << release->displayName() << " not checked, skip check";
        return;
    }
    LogRecord(3, LOG_LINE) << "ReleasesCompatibilityChecker: check " << release->name;
    for (const auto& other : manager.releases) {
        // Besides having nothing to compare, two releases of one product would make isBestWith
        // raise its internal error.
        if (other->product->id == release->product->id) continue;
        if (other->isCurrent()) {
            LogRecord(3, LOG_LINE) << "  secondary " << other->name << " is current, skip";
            continue;
        }
        if (!other->selected) {
            LogRecord(3, LOG_LINE) << "  secondary " << other->name << " is not checked for install, skip";
            continue;
        }
        LogRecord(3, LOG_LINE) << "  secondary is " << other->name << " checked and current, check it";
        if (release->isIncompatibleWith(*other)) reportIncompatible(*release, *other);
        if (isBestWith(*release, *other)) reportBest(*release, *other);
    }
}

void ReleasesCompatibilityChecker::reportIncompatible(const Release& a, const Release& b) {
    // The break goes between lines, so unlike the warning text the error text does not start with
    // one.
    if (!error_text.str().empty()) error_text << "\n";
    error_text << (messageFormat("err_incompatible_products") % a.product->name % b.product->name).str();
}

bool ReleasesCompatibilityChecker::isBestWith(const Release& a, const Release& b) const {
    if (a.product->id == b.product->id) throw WX_INTERNAL_ERROR("ReleasesCompatibilityChecker");
    LogRecord record(3, LOG_LINE);
    record << "debug: ReleasesCompatibilityChecker::isBestWith: have products " << a.displayName() << " and "
           << b.displayName() << " any best with link?... ";
    // Searches every release of a's product, not just a. The answer can be yes while a itself has
    // no entry for b's product; reportBest then finds no best version and returns silently.
    for (const auto& release : manager.releases) {
        if (release->product->id != a.product->id || release->best_with.empty()) continue;
        if (release->best_with.count(b.product->id) != 0) {
            record << "yes";
            return true;
        }
    }
    record << "no";
    return false;
}

// With entries 1.0 and 1.2 for b's product and b at 1.1, best becomes 1.2 and a warning is
// written. With b at 1.0 the first entry matches and nothing is reported.
void ReleasesCompatibilityChecker::reportBest(const Release& a, const Release& b) {
    LogRecord(3, LOG_LINE) << "  ReleasesCompatibilityChecker::reportBest: here I need report that " << a.displayName()
                           << " fit to " << b.displayName();
    const Version none("0.0");
    std::unique_ptr<Version> best;   // empty (or "0.0"): no best version yet
    bool match = false;
    LogRecord(3, LOG_LINE) << "    ReleasesCompatibilityChecker::reportBest: iterate by " << a.displayName()
                           << " best_with records";
    // One product may have several entries and they are not sorted by version, so the highest is
    // tracked by hand. A match ends the loop through its condition.
    for (auto entry = a.best_with.begin(); entry != a.best_with.end() && !match; ++entry) {
        LogRecord(3, LOG_LINE) << "   iter: " << entry->first << " - " << entry->second;
        if (entry->first != b.product->id) continue;
        const Version current(entry->second);
        LogRecord(3, LOG_LINE) << "    check: currVersion=" << current;
        if (current == b.version) {
            LogRecord(3, LOG_LINE) << "   currVersion == b->ver() == " << b.version << " - bestMatch set to true";
            match = true;
            continue;
        }
        if (!best) {
            best = std::make_unique<Version>(current);
            LogRecord(3, LOG_LINE) << "     bestVersion is None, = currVersion, " << *best;
        }
        if (*best < current) {
            best = std::make_unique<Version>(current);
            LogRecord(3, LOG_LINE) << "     currVersion > bestVersion, bestVersion = currVersion, " << *best;
        }
    }
    if (match || !best || *best == none) return;

    std::ostringstream line;
    line << a.name << " works better with " << b.product->name << " " << *best << ", but " << b.name
         << " was selected";
    LogRecord(3, LOG_LINE) << line.str();
    warning_text << "\n" << line.str();

    CompatibilityRecord* record = nullptr;
    for (CompatibilityRecord& existing : best_with_info) {
        if (existing.product_id == a.product->id) record = &existing;
    }
    if (record == nullptr) {
        best_with_info.push_back(CompatibilityRecord{a.product->id, a.product->name, a.version.getVersion(), {}});
        // The pointer is taken after push_back, which may move the vector's elements.
        record = &best_with_info.back();
    }
    record->entries.push_back(
        BestWithEntry{b.product->id, b.product->name, best->getVersion(), b.version.getVersion()});
}
