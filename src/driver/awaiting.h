#pragma once

#include <string>

// Services that start-up and the exit handling call but that are not part of
// the program yet. Each function stands where the real call belongs; when
// the service arrives, its body here becomes that call (or the call site
// calls the service directly and the function goes).
namespace awaiting {

// SelfUpgrade::runFromCache: switch to a newer installer from the
// self-upgrade cache. Does nothing for now.
void selfUpgradeFromCache();

// The drivers. Until each exists, dispatching to it ends the run with an
// error that says the interface is not available in this build.
void textWizard();        // driver::work_interactive
void webInterface();      // driver::web_ui

// The command-line driver's calls of services still to come.
// SelfUpgrade::download, then SelfUpgrade::restart with the saved command
// line. Until they exist it downloads and runs nothing and raises
// err_self_upgrade_failed with the required version: the run must not end
// as a success.
void selfUpgradeAndRestart(const std::string& source);

} // namespace awaiting
