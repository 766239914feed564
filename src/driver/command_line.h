#pragma once

class BuildManager;
class Options;
namespace driver {
class Run;
}

// The non-interactive driver: everything comes from the run's options.
// Returns normally after a completed operation; the listings end through
// exitWithSuccess.
void runCommandLineMode(driver::Run& run);

// Selects the release each release selector of the options names (the
// product's latest, its installed one, or one by id); raises the
// catalogue's error for a release or product it does not have.
void selectReleasesFromOptions(const Options& options, BuildManager* catalogue);
