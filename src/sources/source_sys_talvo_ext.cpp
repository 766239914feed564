/*
 * Asks the extension tool for the installed version of each catalogue extension in the repository
 * and adds a system package for each one it finds. The walk gathers finished copies in a local
 * vector and registers them only afterwards, so an exception during the walk leaves none of them
 * in the repository. A copy takes its version from the tool, and its architecture, properties and
 * dependencies from the catalogue package.
 */
#include "sources/source_sys_talvo_ext.h"

#include "core/error.h"
#include "core/log.h"
#include "messages/messages.h"
#include "packages/ext_catalog_package.h"
#include "packages/repository.h"
#include "sources/extension_installer.h"

SourceSysTalvoExt::SourceSysTalvoExt(Repository* repository_, ComponentManager* componentManager_)
    : Source(repository_, SourceOrigin{SourceOrigin::EXTENSION, {}}), componentManager(componentManager_) {}

SourceSysTalvoExt::~SourceSysTalvoExt() = default;

void SourceSysTalvoExt::doGetBrief() {
    LogRecord(2, LOG_LINE) << "Checking for installed in extension catalog packages";
    if (componentManager == nullptr) throw error(3, 1, 1, 3) << Messages::get("err_no_cm");
    std::vector<std::unique_ptr<ExtCatalogPackage>> copies;
    // A copy of the list: the tool's runs are long, the list is not ours.
    const std::vector<Package*> listed = repository->getPkgList();
    for (const Package* package : listed) {
        LogRecord(3, LOG_LINE) << "debug: SourceSysTalvoExt::doGetBrief: " << package->getName();
        if (const auto* extension = dynamic_cast<const ExtCatalogPackage*>(package))
            collectInstalled(*extension, copies);
    }
    LogRecord(3, LOG_LINE) << "debug: SourceSysTalvoExt::doGetBrief: add to repository system packages";
    // keepPackage takes over the copy and returns the pointer that addPackage registers.
    for (std::unique_ptr<ExtCatalogPackage>& copy : copies) addPackage(keepPackage(std::move(copy)));
}

void SourceSysTalvoExt::doGetFull() {}

void SourceSysTalvoExt::collectInstalled(const ExtCatalogPackage& package,
                                         std::vector<std::unique_ptr<ExtCatalogPackage>>& copies) {
    const std::string version = ExtensionInstaller::getInstalledVersion(&package);
    if (version.empty()) return;
    auto copy = std::make_unique<ExtCatalogPackage>(package.getName(), version);
    copy->addProvide(copy->getSelfProvide());
    copy->setArch(package.getArch());
    copy->setType('s');
    for (const auto& property : package.getProperties()) copy->setProperty(property.first, property.second);
    // Through their texts: the copy's entries are its own.
    for (const DependencyPtr& entry : package.requireList()) copy->addRequire(entry->toString());
    for (const DependencyPtr& entry : package.conflictList()) copy->addConflict(entry->toString());
    for (const DependencyPtr& entry : package.obsoleteList()) copy->addObsolete(entry->toString());
    // The catalogue's self-provide is recognised by address, not by text, and left out. With 2.0
    // in the catalogue and 1.5 installed, the copy would otherwise carry the entry of 2.0 beside
    // its own for 1.5.
    const Dependency* catalogueSelf = package.getSelfProvide().get();
    for (const DependencyPtr& entry : package.provideList()) {
        if (entry.get() != catalogueSelf) copy->addProvide(entry->toString());
    }
    copies.push_back(std::move(copy));
}
