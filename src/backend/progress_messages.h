#pragma once

#include <string>
#include <vector>

#include "backend/backend_protocol.h"

class BuildManager;
class Release;

// What the progress answer shows of one release of the catalogue, copied
// when the installation starts: the installation refreshes the releases'
// installed state while progress answers are written.
struct ProgressRow {
    const Release* release = nullptr;   // identity only, never read through
    bool selected = false;
    std::string productId;
    std::string productName;
    std::string action;
    std::string version;
    std::string codename;
};
// One row per release of the catalogue, in its order; internal error
// without a catalogue.
std::vector<ProgressRow> progressRows(const BuildManager* catalogue);

// The progress answer of "get_progress" and "get_progress_delta".

// Appends "products", one "product" per release that the installation's
// progress tracks (before it tracks any, per selected release of the
// catalogue, at 0 %), then "console" with the console text. Once the job is
// `completed`, every release shows "completed" or, without `success`,
// "failed". Internal error when no progress exists.
void sendProgress(BackendProtocol& answer, const std::string& console, bool completed, bool success,
                  const BuildManager* catalogue);
// The same with the rows taken before.
void sendProgress(BackendProtocol& answer, const std::string& console, bool completed, bool success,
                  const std::vector<ProgressRow>& rows);
