/*
 * Copies the options that the back ends read into a plain value, and tells the extension tool's
 * packages from those left to the package manager.
 */
#include "packages/install_request.h"

#include "config/options.h"
#include "packages/dependency.h"

InstallChoices InstallChoices::of(const Options& options) {
    InstallChoices choices;
    choices.debug = options.debug;
    choices.retryCount = options.retryCount;
    choices.skipGpgCheck = options.skipGpgCheck;
    choices.gpgKeyFingerprints = options.gpgKeyFingerprints;
    choices.disableMajorUpdates = options.disableMajorUpdates;
    choices.upgradeSystemPackages = options.upgradeSystemPackages;
    choices.forceRemovePackagesTree = options.forceRemovePackagesTree;
    return choices;
}

bool InstallRequest::isExtension(const Package* package) const {
    if (package->getType() != 'd') return extensionPackages.count(package) != 0;
    // A remover is judged by the name in its first obsolete, not by its own pointer; one without
    // obsoletes counts as no extension.
    const DependencyPtr removed = package->getObsolete(0);
    return removed && installedExtensions.count(removed->getName()) != 0;
}
