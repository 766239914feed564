#pragma once

#include <string>

#include "backend/backend_protocol.h"

class BuildManager;

// The progress answer of "get_progress" and "get_progress_delta".

// Appends "products", one "product" per release that the installation's
// progress tracks (before it tracks any, per selected release of the
// catalogue, at 0 %), then "console" with the console text. Once the job is
// `completed`, every release shows "completed" or, without `success`,
// "failed". Internal error when no progress exists.
void sendProgress(BackendProtocol& answer, const std::string& console, bool completed, bool success,
                  const BuildManager* catalogue);
