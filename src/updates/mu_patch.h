#pragma once

#include <memory>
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

    std::string productId;
    std::string productVersion;   // the release's version text, as the catalogue gives it
    Version version;
    std::string timestamp;        // kept as text
    bool security = false;
    bool forced = false;
    std::string type;             // kept as text
    std::vector<std::shared_ptr<MUEntity>> entities;
};
