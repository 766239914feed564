#pragma once

#include <memory>

class ComponentManager;
class Installer;
class Repository;
class SourceManager;
class SystemSpecificConfigurator;

namespace driver {

// The installer back end of the run: the configurator's own (APT, up2date,
// yum), else the rpm back end when the base component is made of rpm
// packages.
// Never null: a base component whose packages no back end here can install
// (an extension package first, or Debian packages without the APT
// configurator) raises err_no_installer_for_comp naming it, before anything
// is resolved. A base component without packages raises err_empty_comp. The
// configurator may be null; the source manager is not used. What the back
// end writes for the execution summary goes into the run's error report, and
// it runs the selection's bootstrapper sequences. The back end gets the
// selection's request as it is now: the selection is complete before. For
// the rpm back end the sources are read in full before the request is made.
std::unique_ptr<Installer> makeInstaller(Repository* repository, ComponentManager* componentManager,
                                         SystemSpecificConfigurator* configurator, SourceManager* sourceManager);

} // namespace driver
