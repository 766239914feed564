#pragma once

#include <functional>
#include <memory>
#include <string>

#include "common/checked_pointer.h"
#include "packages/package.h"

class ExtCatalogPackage;
class Repository;

// The extension steps of the package stage: before the package manager
// runs, the extensions that the planned installation removes are
// uninstalled; after the post-installation actions, the extensions it adds
// are installed. Both take the install list.
class ExtensionSteps {
public:
    virtual ~ExtensionSteps();
    virtual void removePackages(const cpkgs_t& packages) = 0;
    virtual void installPackages(const cpkgs_t& packages) = 0;
};

// The steps of one package stage, over the repository of the run; an
// installer holds one, so that a test can hand in steps that only record.
typedef std::function<std::unique_ptr<ExtensionSteps>(Repository*)> ExtensionStepsFactory;

// Runs the extension tool for the extensions of an install list. A failed
// run of the tool is logged as a warning and the next one goes on; what the
// tool's run raises (extension_tool.h) passes unchanged.
class ExtensionInstaller : public ExtensionSteps {
public:
    // A null repository raises the checked-pointer internal error when the
    // first remover is looked up.
    explicit ExtensionInstaller(Repository* repository);

    // Uninstalls, in list order, the installed extensions that the removers
    // of the list (dummies whose first obsolete names a package) remove.
    void removePackages(const cpkgs_t& packages) override;
    // Installs, in list order, the extensions of the list that are not
    // installed; dummies that carry requirements are left out.
    void installPackages(const cpkgs_t& packages) override;

    // One run of the tool each; null does nothing.
    void uninstallPackage(const ExtCatalogPackage* package);
    void installPackage(const ExtCatalogPackage* package);

    // The installed full version of the extension; "" when it is not
    // installed, can't be asked (a failed run) or the package is null.
    static std::string getInstalledVersion(const ExtCatalogPackage* package);

    static ExtensionStepsFactory factory();

private:
    checked_pointer<Repository> repository;
};
