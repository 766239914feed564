#pragma once

#include <memory>
#include <vector>

#include "packages/source.h"
#include "sources/source_packages.h"

class ComponentManager;
class ExtCatalogPackage;

// The installed extensions of the extension catalogue, which the system's
// package database doesn't know: for each catalogue extension of the
// repository that the extension tool reports installed, an installed copy
// (type 's') of the same name with the installed version. The component
// manager of the run must be given; the source needs nothing else of it.
class SourceSysTalvoExt : private SourcePackages, public Source {
public:
    SourceSysTalvoExt(Repository* repository, ComponentManager* componentManager);
    ~SourceSysTalvoExt() override;

    // Appends the installed copy of the catalogue package when the tool
    // reports a version for it.
    void collectInstalled(const ExtCatalogPackage& package, std::vector<std::unique_ptr<ExtCatalogPackage>>& copies);

protected:
    // One run of the tool per catalogue extension, one after the other; the
    // copies join the repository after the walk over its packages.
    void doGetBrief() override;
    // The brief step gives the copies everything they carry.
    void doGetFull() override;

private:
    ComponentManager* componentManager;
};
