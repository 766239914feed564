#pragma once

#include <memory>
#include <string>

class Repository;
class SourceManager;
class SystemSpecificConfigurator;

// Services that start-up and the exit handling call but that are not part of
// the program yet. Each function stands where the real call belongs; when
// the service arrives, its body here becomes that call (or the call site
// calls the service directly and the function goes).
namespace awaiting {

// SelfUpgrade::runFromCache: switch to a newer installer from the
// self-upgrade cache. Does nothing for now.
void selfUpgradeFromCache();

// The drivers. Until each exists, dispatching to it is an internal error:
// the run must not look like a success.
void textWizard();        // driver::work_interactive
void webInterface();      // driver::web_ui

// The command-line driver's calls of services still to come.
// SelfUpgrade::download, then SelfUpgrade::restart with the saved command
// line. Until they exist it downloads and runs nothing and raises
// err_self_upgrade_failed with the required version: the run must not end
// as a success.
void selfUpgradeAndRestart(const std::string& source);

// The yum row of the configurator choice (driver::configuratorFor).
// YumConfigurator(source, sourceManager, repository): an internal error until
// the yum configurator exists.
std::unique_ptr<SystemSpecificConfigurator> newYumConfigurator(const std::string& source,
                                                               SourceManager* sourceManager, Repository* repository);
// YumConfigurator::ensureYumUsable on the configurator newYumConfigurator
// made: an internal error until then.
void ensureYumUsable(SystemSpecificConfigurator& yum);

} // namespace awaiting
