#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "packages/version.h"

class MUEntity;

// One micro-update of an installed product release, as a patch list names
// it: the release it belongs to, its own version and the texts the reports
// show. Its items (files, commands) are the entities, applied in order.
struct MUPatch {
    MUPatch(const std::string& productId, const std::string& productVersion, const Version& version)
        : productId(productId), productVersion(productVersion), version(version) {}
    // `versionText` must not be empty (the Version's error).
    MUPatch(const std::string& productId, const std::string& productVersion, const std::string& versionText,
            const std::string& timestamp, bool security, bool forced, const std::string& type)
        : productId(productId), productVersion(productVersion), version(versionText), timestamp(timestamp),
          security(security), forced(forced), type(type) {}

    void addEntity(const std::shared_ptr<MUEntity>& entity) { entities.push_back(entity); }

    // Each phase runs the items' own in list order and stops at the first
    // error, which gets a line naming the patch.
    void check() const;
    void prepare() const;
    // Applies the items, finishes the file work and logs the summary. A patch
    // whose items all went through (applied or skipped) is recorded in the
    // installed-patches database (in memory); answers the number of failed
    // items, and a patch with failed items is not recorded. A cancellation
    // (core/progress.h) raises before the next item, leaving it unrecorded.
    int apply() const;
    // Restores the security contexts of the files replaced so far.
    void finalize() const;
    // The same where another error is already on its way.
    void finalizeQuietly() const;

    // "id-productversion~patchversion", as log lines and errors name the patch.
    std::string name() const { return productId + "-" + productVersion + "~patch" + version.toString(); }

    std::string productId;
    std::string productVersion;   // the release's version text, as the patch list gives it
    Version version;
    std::string timestamp;        // kept as text
    bool security = false;
    bool forced = false;
    std::string type;             // kept as text
    std::vector<std::shared_ptr<MUEntity>> entities;
};

// Oldest patch first: by version (epoch, version, release).
struct PatchVersionLess {
    bool operator()(const std::shared_ptr<const MUPatch>& a, const std::shared_ptr<const MUPatch>& b) const {
        return a->version.compare(b->version) < 0;
    }
};

class error;
// Appends the patch's name to the error's last line.
error& operator<<(error& e, const MUPatch& patch);

typedef std::set<std::shared_ptr<const MUPatch>, PatchVersionLess> PatchSet;
