#pragma once

#include <memory>

#include "installers/system_configurator.h"

namespace auto_configurator {

// The configurator of a run before any is chosen, or when none applies:
// configures, offers and restores nothing and leaves the choice of the back
// end to the caller.
class DummyConfigurator : public SystemSpecificConfigurator {
public:
    void configureSources() override {}
    Installer* createInstaller(const InstallRequest&) override { return nullptr; }

protected:
    const Package* doGetAvailablePackage(const std::string&) override { return nullptr; }
    void doConfigureSystem() override {}
    void restoreConfiguration() override {}
};

} // namespace auto_configurator

namespace driver {

// Removes the package-manager configuration that an earlier run of the
// installer left behind when it could not restore it (it was killed): the
// APT and yum files that carry the configurators' headers. Each removal is
// logged; a failure is logged as a warning and the run goes on. Called under
// the installer lock, before anything else is configured.
void removeConfigurationLeftBehind();

// Owns the configurator of one driver run and undoes its temporary
// package-manager configuration when the configurator is replaced and when
// the holder goes, unless restoreOnRelease is false (--skip-cleanup). It
// never holds null: it starts with a DummyConfigurator, which also takes the
// place of a null replacement.
class ScopedConfigurator {
public:
    explicit ScopedConfigurator(bool restoreOnRelease);
    // A restore that fails here is logged at level 0 with its message lines
    // and goes no further: the holder dies while the run ends, often while
    // another error is on its way out.
    ~ScopedConfigurator();
    ScopedConfigurator(const ScopedConfigurator&) = delete;
    ScopedConfigurator& operator=(const ScopedConfigurator&) = delete;

    // Nothing when `next` is the held configurator (the holder keeps its one
    // copy). Otherwise restores the held one (when restoreOnRelease), then
    // deletes it and holds `next`, or a new DummyConfigurator for null. A
    // failing restore leaves the held configurator in place and deletes
    // `next`.
    void reset(std::unique_ptr<SystemSpecificConfigurator> next);

    SystemSpecificConfigurator* get() const { return configurator.get(); }
    SystemSpecificConfigurator* operator->() const { return configurator.get(); }
    SystemSpecificConfigurator& operator*() const { return *configurator; }

    bool restoreOnRelease;

private:
    std::unique_ptr<SystemSpecificConfigurator> configurator;
};

} // namespace driver
