#pragma once

#include <memory>
#include <string>
#include <vector>

#include "components/component_manager.h"
#include "driver/run.h"
#include "installers/system_configurator.h"
#include "packages/repository.h"
#include "sources/source_manager.h"
#include "tools/basics.h"

namespace wxtest {

// A run whose options are read from an rc file with the given lines (in a
// configuration home of its own), and the running system as the rc file's
// OVERRIDE_OS_* keys describe it. The run, with its options, the system's
// description and the driver's remembered configurator choice, lives as
// long as the object.
class RcWorld {
public:
    explicit RcWorld(const std::vector<std::string>& rcLines = {});
    ~RcWorld();
    RcWorld(const RcWorld&) = delete;
    RcWorld& operator=(const RcWorld&) = delete;

    driver::Run& run() { return *run_; }

private:
    TempDir configHome;
    std::string oldXdg;
    bool hadXdg;
    std::unique_ptr<driver::Run> run_;
};

// What the base component's packages are.
enum class BaseKind { Deb, Rpm, Extension, NoPackages };

// A component tree of one product whose base component carries one package
// of the given kind, with the repository and the source manager of the run.
struct BaseTree {
    explicit BaseTree(BaseKind kind);

    Repository repository;
    SourceManager sources{&repository};
    ComponentManager components;
    std::vector<std::unique_ptr<Package>> packages;
};

// A configurator that records what is done to it: each call of
// configureSystem, checkConfiguration's work and restoreConfiguration adds a
// line "<name> <what>" to the log it is given.
class RecordingConfigurator : public SystemSpecificConfigurator {
public:
    RecordingConfigurator(const std::string& name, std::vector<std::string>& log) : name(name), log(log) {}
    ~RecordingConfigurator() override { log.push_back(name + " deleted"); }

    void configureSources() override {}
    Installer* createInstaller(const InstallRequest&) override { return nullptr; }

    std::string name;

protected:
    const Package* doGetAvailablePackage(const std::string&) override { return nullptr; }
    void doConfigureSystem() override { log.push_back(name + " configured"); }
    std::string doCheckConfiguration() override {
        log.push_back(name + " checked");
        return "notice of " + name;
    }
    void restoreConfiguration() override { log.push_back(name + " restored"); }

private:
    std::vector<std::string>& log;
};

} // namespace wxtest
