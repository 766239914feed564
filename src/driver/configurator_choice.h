#pragma once

#include <functional>
#include <memory>
#include <string>

class ComponentManager;
class Options;
class Repository;
class SourceManager;
class SystemSpecificConfigurator;

namespace driver {

class Run;

// The configurator of the system's package manager for the loaded builds, or
// null when none applies (the caller then holds a DummyConfigurator):
// up2date on a registered old Red Hat when ALLOW_TO_USE_UP2DATE allows it,
// yum where the builds and USE_YUM ask for it, APT when the base component
// is made of Debian packages. Errors of the configurators' constructors
// pass; yum gets a second try to become usable. The run keeps the inputs of
// its last choice (run.configuratorChoice) and says how yum's configurator
// is made (run.yumRoad).
std::unique_ptr<SystemSpecificConfigurator> configuratorFor(Run& run, Repository* repository,
                                                            const std::string& source,
                                                            ComponentManager* componentManager,
                                                            SourceManager* sourceManager);

// The configurator's notice ("" when there is nothing to say), computed once
// per set of inputs of configuratorFor in the run, however many
// configurators are made for them. Only after configureSystem.
std::string configuratorWarning(Run& run, SystemSpecificConfigurator* configurator);

// How the yum row makes its configurator and makes yum usable: the
// YumConfigurator, which installs a yum the builds ask for from their yum
// catalogue and writes its summary texts to the execution summary; or
// stand-ins that record the choice.
struct YumRoad {
    struct Made {
        std::unique_ptr<SystemSpecificConfigurator> configurator;
        // Raises when yum can't be used; may be called again after that.
        std::function<void()> ensureUsable;
    };
    // The run's options give the configurator its choices (signature check,
    // pinned keys, retries) and tell whether the command only looks.
    std::function<Made(const std::string& source, SourceManager*, Repository*, const Options&)> make;

    // The YumConfigurator's road.
    static YumRoad standard();
};

} // namespace driver
