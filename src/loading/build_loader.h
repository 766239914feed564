#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/build_manager.h"
#include "catalogue/product_inf3_file_guard.h"
#include "core/error.h"
#include "resolver/resolver_state.h"

class ComponentManager;
class FileFetcher;
class MicroUpdateManager;
class ParamManager;
class Repository;
class Source;
class SourceConfig;
class SourceConfigLazyAddon;
class SourceManager;
class WxComponent;
class WxCompNode;

// Turns the selected releases of the catalogue and the add-ons that join
// them into the component tree, the installation types, the package sources
// and the build-wide settings of the run.
//
// Use once: construct, set penvoriaSelected, BuildManager::visit, commit,
// destroy. The tree receives its top nodes only in commit.
//
// The sources made here for the packages inline in build descriptions go to
// the source manager's list, which keeps them (and those packages) alive for
// the rest of the run.
class BuildLoader : public BuildManager::Visitor {
public:
    enum LoadKind { LOAD_RELEASE = 0, LOAD_ADDON = 1, LOAD_LAZY_ADDON = 2 };

    // The error that stopped the loading of a release (or of an add-on
    // joining it), with the release.
    class ErrLoadRelease : public error {
    public:
        ErrLoadRelease(const error& cause, const std::weak_ptr<Release>& release) : error(cause), release(release) {}
        std::weak_ptr<Release> release;
    };

    BuildLoader(Repository* repository, ComponentManager* componentManager, FileFetcher* fetcher,
                SourceManager* sourceManager, ParamManager* paramManager, MicroUpdateManager* microUpdateManager,
                guard_list_t* guards);
    ~BuildLoader() override;
    BuildLoader(const BuildLoader&) = delete;
    BuildLoader& operator=(const BuildLoader&) = delete;

    void visitRelease(std::shared_ptr<Release> release) override;
    void visitAddon(Addon& addon) override;
    void visitBuild(Build&) override {}

    // Groups, top nodes, removers of removable packages, the feedback flag.
    void commit();

    // Set by the driver before the walk.
    bool penvoriaSelected = false;
    // Where the preferred packages of the build descriptions go: the run's
    // resolver state.
    std::shared_ptr<resolver_state::RunState> resolverState = std::make_shared<resolver_state::RunState>();

private:
    struct Loaded {
        std::shared_ptr<WxComponent> component;
        bool grouped = false;
    };

    std::shared_ptr<BuildInfFile> readDescription(const std::shared_ptr<Build>& build, Source* source);
    void loadBuild(const std::shared_ptr<Build>& build, LoadKind kind, Source* source);
    void loadComponents(const std::shared_ptr<Build>& build, LoadKind kind, Source* source);
    void loadBuildSettings(const std::shared_ptr<Build>& build, LoadKind kind);
    void addInstallationTypes(const std::shared_ptr<Build>& build);
    std::shared_ptr<WxCompNode> makeGroupNode(const BuildInfFile::group_t& group, const std::shared_ptr<Build>& build);
    std::vector<Loaded>::iterator findLoaded(const std::string& productId, const std::string& name);
    SourceConfigLazyAddon* lazySourceFor(const std::shared_ptr<Build>& build);

    Repository* repository;
    ComponentManager* componentManager;
    FileFetcher* fetcher;
    SourceManager* sourceManager;
    ParamManager* paramManager;
    MicroUpdateManager* microUpdateManager;
    guard_list_t* guards;
    SourceConfig* configSource;
    std::map<std::weak_ptr<Build>, SourceConfigLazyAddon*, std::owner_less<std::weak_ptr<Build>>> lazySources;
    bool committed = false;
    bool sendFeedback = false;
    std::vector<Loaded> loadedComponents;
    std::vector<std::shared_ptr<WxCompNode>> groupNodes;
    std::set<std::string> removablePackages;
    std::vector<std::shared_ptr<Release>> releases;
    std::vector<std::shared_ptr<Build>> builds;
};

// "talvo8-mail" for a component without template names (the prefix, or
// "talvo8", alone for "base"); else the given names.
std::vector<std::string> makeLumoTemplateNames(const std::string& componentName, std::vector<std::string> names,
                                               const std::string& prefix);
