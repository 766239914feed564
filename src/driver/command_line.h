#pragma once

class BuildManager;
class Options;
class StatusServer;
namespace driver {
class Run;
}

// The non-interactive driver: everything comes from the run's options.
// Returns normally after a completed operation; the listings end through
// exitWithSuccess. It starts the run's status server into `statusServer`,
// which the caller holds beyond the driver: the end the run writes in the
// status segment as it leaves the driver (finished, or failed with its
// text) is still shown to a client watching the run.
void runCommandLineMode(driver::Run& run, StatusServer& statusServer);

// Selects the release each release selector of the options names (the
// product's latest, its installed one, or one by id); raises the
// catalogue's error for a release or product it does not have.
void selectReleasesFromOptions(const Options& options, BuildManager* catalogue);
