#pragma once

#include <string>

class SourceManager;

// Installs or upgrades yum from the small catalogue that the loaded builds
// name in their yum element (the source manager's yum source): the latest
// release of its product "yum" for the running system, every component of
// it, through the rpm back end into `rpmRoot` ("" for "/"). An installation
// of its own, beside the run's: its repository, catalogue, component tree and
// sources live only for the call. The run's own repository is not touched.
// Errors of the catalogue, the download, the resolution or the installation
// leave unchanged; a catalogue without product "yum" fails with the
// catalogue's error for an unknown product or release.
void installYumFromCatalogue(SourceManager& sourceManager, const std::string& rpmRoot = std::string());
