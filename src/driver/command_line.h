#pragma once

class BuildManager;

// The non-interactive driver: everything comes from the options. Returns
// normally after a completed operation; the listings end through
// exitWithSuccess.
void runCommandLineMode();

// Selects the release each release selector of the options names (the
// product's latest, its installed one, or one by id); raises the
// catalogue's error for a release or product it does not have.
void selectReleasesFromOptions(BuildManager* catalogue);
