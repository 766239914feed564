#pragma once

// The non-interactive driver: everything comes from the options. Returns
// normally after a completed operation; the listings end through
// exitWithSuccess.
void runCommandLineMode();
