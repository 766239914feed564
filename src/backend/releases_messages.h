#pragma once

#include <string>
#include <vector>

#include <tinyxml.h>

#include "backend/backend_protocol.h"
#include "catalogue/inst_types.h"
#include "core/tinybind.h"

class BuildManager;
class Release;

// The releases list answer and the "product_selection" request.

// One release the user chose, in the order of the request.
struct ReleaseSelection {
    std::string productId;
    std::string releaseId;
    std::string installationType;
    bool customize = false;
};

// Appends "products": one "product" per run of equal product ids in catalogue
// order, each with its installable releases; selected releases carry their
// installation types when `types` is given. `catalogue` must not be null.
void sendReleasesList(BackendProtocol& answer, const BuildManager* catalogue, const InstTypesData::list_t* types);

// Appends "installation_types" to the release's element when the release's
// product has types in `types`; internal error without release or types.
void appendReleaseInstallTypes(TiXmlElement& element, const Release* release, const InstTypesData::list_t* types);

// Reads the request's "products" into `selections` (appended). A valid
// "customer_feedback_enabled" is recorded at once. A "customize" other than
// "true", "yes", "false" or "no" raises tinybind::err with its element's row
// and column; a request without "products" raises tinybind::notfound.
void parseProductSelection(std::vector<ReleaseSelection>& selections, const tinybind::Element& root);
