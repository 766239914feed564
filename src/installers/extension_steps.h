#pragma once

#include <functional>
#include <memory>

#include "packages/package.h"

class Repository;

// The extension steps of the package stage: before the package manager
// runs, the extensions that the planned installation removes are
// uninstalled; after the post-installation actions, the extensions it adds
// are installed. Both take the install list.
class ExtensionSteps {
public:
    virtual ~ExtensionSteps() = default;
    virtual void removePackages(const cpkgs_t& packages) = 0;
    virtual void installPackages(const cpkgs_t& packages) = 0;
};

// The steps of one package stage, over the repository of the run.
typedef std::function<std::unique_ptr<ExtensionSteps>(Repository*)> ExtensionStepsFactory;
