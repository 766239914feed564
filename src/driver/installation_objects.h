#pragma once

#include <memory>

#include "catalogue/product_inf3_file_guard.h"
#include "driver/scoped_configurator.h"

class BuildManager;
class ComponentManager;
class ComponentsExamine;
class FileFetcher;
class Installer;
class MicroUpdateManager;
class ParamManager;
class ProductsProgress;
class Repository;
class SourceManager;

namespace driver {

// The objects of an installation, which every driver holds here (the
// command line, the wizard, the web interface) and the installation steps
// take (installation_steps.h). A driver makes each as its run gets to it;
// empty holders are fine.
//
// They go in one order, the reverse of their declaration, which orders
// their effects: the patch manager saves the installed-patches database and
// the back end goes before the package-manager configuration is put back;
// that comes before the settings manager writes the settings file and
// removes the exported settings, reading the component tree as it goes; the
// repository, which every package source registered with, goes last.
struct InstallationObjects {
    // `owner` names the driver in the debug log, where each release is
    // announced so that the order of the effects can be read there:
    // "<owner>: releasing the <name>". `restoreConfiguration` is false when
    // the package-manager configuration stays (--skip-cleanup).
    InstallationObjects(const char* owner, bool restoreConfiguration);
    // Releases every object in the order below, each step announced.
    ~InstallationObjects();
    InstallationObjects(const InstallationObjects&) = delete;
    InstallationObjects& operator=(const InstallationObjects&) = delete;

    std::unique_ptr<Repository> repository;
    std::unique_ptr<FileFetcher> fetcher;
    std::unique_ptr<BuildManager> catalogue;
    // Made from the build descriptions of the selected releases.
    std::unique_ptr<ComponentManager> components;
    std::unique_ptr<SourceManager> sources;
    std::unique_ptr<ParamManager> settings;
    // Never empty: a holder of a dummy until a configurator is chosen.
    std::unique_ptr<ScopedConfigurator> configurator;
    // The guards of the loaded build descriptions.
    guard_list_t loadedBuilds;
    // Made for the chosen components.
    std::unique_ptr<ComponentsExamine> examination;
    // The back end's stage listener: made with it, gone after it.
    std::unique_ptr<ProductsProgress> progress;
    std::unique_ptr<Installer> installer;
    std::unique_ptr<MicroUpdateManager> microUpdates;

    // Releases the objects of the selected releases (from the patch manager
    // to the component tree), in the order of the destructor, and puts the
    // package-manager configuration back now: its failure raises, with the
    // configurator still held and the objects after it still there.
    void releaseSelection();
    // The same, then the catalogue, the fetcher and the repository.
    void releaseAll();

private:
    // The one order of release; `atEnd` announces each step and lets the
    // configurator's holder go.
    void release(bool atEnd, bool everything);

    const char* owner;
};

} // namespace driver
