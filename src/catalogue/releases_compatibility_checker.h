#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "catalogue/build_manager.h"

class Repository;

// One recommendation of a selected release for another selected product.
struct BestWithEntry {
    std::string product_id;          // the other product
    std::string product_name;
    std::string best_version;        // the version recommended
    std::string selected_version;    // the version selected instead
};

// The recommendations of one product's selected release.
struct CompatibilityRecord {
    std::string product_id;
    std::string product_name;
    std::string version;
    std::vector<BestWithEntry> entries;
};

// Checks the selected releases against each other during a catalogue walk:
// products that must not share a server (an error line per ordered pair) and
// releases that work better with another version of a selected product (a
// warning line and a best-with record each).
class ReleasesCompatibilityChecker : public BuildManager::Visitor {
public:
    ReleasesCompatibilityChecker(BuildManager& manager, Repository* repository);

    void visitRelease(std::shared_ptr<Release> release) override;
    void visitAddon(Addon&) override {}
    void visitBuild(Build&) override {}

    bool isError() const { return !error_text.str().empty(); }
    std::string getError() const { return error_text.str(); }
    // A non-empty warning text starts with a line break: each warning is
    // preceded by one.
    bool isWarning() const { return !warning_text.str().empty(); }
    std::string getWarning() const { return warning_text.str(); }
    const std::vector<CompatibilityRecord>& getBestWithInfo() const { return best_with_info; }

    // Whether any release of a's product names b's product as a best-with product.
    bool isBestWith(const Release& a, const Release& b) const;
    // Reports a's best version of b's product unless b's version is one of them.
    void reportBest(const Release& a, const Release& b);
    void reportIncompatible(const Release& a, const Release& b);

private:
    std::ostringstream warning_text;
    std::vector<CompatibilityRecord> best_with_info;
    std::ostringstream error_text;
    BuildManager& manager;
    Repository* repository;
};
