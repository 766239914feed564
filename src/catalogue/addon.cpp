/*
 * Keeps the version ranges in which an add-on joins a product's releases and tests a release
 * against them; ranges must be added first, because the test treats an empty list as an internal
 * error.
 */
#include "catalogue/addon.h"

#include "catalogue/release.h"
#include "core/error.h"
#include "core/log.h"

void Addon::addCompatible(const std::string& product_id, const std::string& from, const std::string& to) {
    LogRecord(3, LOG_LINE) << "DEBUG: Addon::addCompatible: prod_id=" << product_id << ", from=" << from
                           << ", to=" << to;
    try {
        // Both version texts are parsed before anything is appended, so one that fails leaves the
        // list as it was.
        compatibility.push_back(Compatibility{product_id, Version(from), Version(to)});
    } catch (error& e) {
        e.addLine(0, 0, 0, 0) << "Wrong addon's compat info: " << product_id << "  from " << from << " to " << to;
        throw;
    }
}

bool Addon::applicableTo(const Release& release) const {
    if (compatibility.empty()) throw WX_INTERNAL_ERROR("Addon");
    const Version& version = release.version;
    for (const Compatibility& range : compatibility) {
        if (range.product_id != release.product->id) continue;
        LogRecord(3, LOG_LINE) << "Addon::applicableTo: release " << version << ", addon applicable from "
                               << range.from << " to " << range.to;
        // A miss does not end the search: with ranges 1 to 2 and 4 to 5 for one product, version 4
        // is too high for the first and admitted by the second.
        if (version < range.from) {
            LogRecord(3, LOG_LINE) << "DEBUG: Addon::applicableTo: version too low for " << id;
        } else if (version > range.to) {
            LogRecord(3, LOG_LINE) << "DEBUG: Addon::applicableTo: version too high for " << id;
        } else {
            LogRecord(3, LOG_LINE) << "DEBUG: Addon::applicableTo: merge addon " << id
                                   << " because it fit for release " << release.displayName();
            return true;
        }
    }
    return false;
}
