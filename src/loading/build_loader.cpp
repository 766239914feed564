/*
 * Turns build descriptions into components, settings and package sources in two phases. During the
 * walk, visitRelease and visitAddon pick a build, readDescription stores its parsed description in
 * the build, and loadBuild spreads the contents over the managers. Components, builds and
 * removable package names gather in the loader meanwhile, and commit makes the tree nodes and
 * removers from them. Releases must be visited before add-ons, because an add-on is matched
 * against the releases already recorded. A loader destroyed without commit takes back the settings
 * of its components.
 */
#include "loading/build_loader.h"

#include <exception>

#include "catalogue/build_file_objects.h"
#include "catalogue/inst_types.h"
#include "common/checked_pointer.h"
#include "components/component_manager.h"
#include "config/options.h"
#include "settings/param_manager.h"
#include "core/log.h"
#include "core/opsys.h"
#include "core/tinybind.h"
#include "messages/messages.h"
#include "packages/repository.h"
#include "resolver/pkg_manager.h"
#include "packages/version.h"
#include "reports/feedback.h"
#include "sources/source_config.h"
#include "sources/source_manager.h"
#include "transfer/file_fetcher.h"
#include "updates/bootstrapper.h"
#include "updates/micro_update_manager.h"

namespace {

// A source for the packages inline in build descriptions that also keeps
// the descriptions' packages and element copies: the packages leave the
// repository before they are freed.
template <typename Base>
class KeepingSource : public Base {
public:
    template <typename... Args>
    explicit KeepingSource(Args&&... args) : Base(std::forward<Args>(args)...) {}
    // The call belongs in this destructor and not in Base's: C++ destroys the member objects
    // before Base's destructor runs, so by then the packages would already be gone.
    ~KeepingSource() override { this->dropPackages(); }

    // Absorbs the objects of each description read for this source; the release source can collect
    // those of several descriptions.
    BuildFileObjects objects;
};

// The directory of a description file's path followed by "/"; "/" without one.
std::string directoryOf(const std::string& path) {
    // "/a/b.inf3" gives "/a/", and "b.inf3" gives "/". loadBuildSettings cuts the path in its own
    // way, without the closing slash.
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string("/") : path.substr(0, slash) + "/";
}

// Finds the object store behind a plain Source pointer. The casts name the exact wrapper types
// that the constructor and lazySourceFor create, so any other source, even a bare SourceConfig,
// ends in the internal error.
BuildFileObjects& objectsOf(Source* source) {
    if (auto* plain = dynamic_cast<KeepingSource<SourceConfig>*>(source)) return plain->objects;
    if (auto* lazy = dynamic_cast<KeepingSource<SourceConfigLazyAddon>*>(source)) return lazy->objects;
    throw WX_INTERNAL_ERROR("BuildLoader");
}

// Half of the key that findLoaded uses. A build without a parent release or product gets the empty
// id, so such builds share one name space for their components.
std::string productIdOf(const Build& build) {
    return build.parent && build.parent->product ? build.parent->product->id : std::string();
}

// The bootstrap actions of a "bootstrapper" element; a refused one fails
// the loading as the description's other faults do, naming the file.
void readActions(Bootstrapper::ActionList& actions, const TiXmlElement& element, const std::string& parentName,
                 const BuildInfFile& file) {
    // A tinybind::err is turned into the program's own error type, which the visit methods catch
    // and tie to a release. An error is extended in place and rethrown with a bare throw, which
    // keeps its codes and its dynamic type.
    try {
        Bootstrapper::parseActions(actions, element, parentName);
    } catch (const tinybind::err& e) {
        throw error(1, 1, 1, 3) << e.text << ". Error while parse " << file.config_name;
    } catch (error& e) {
        e << ". Error while parse " << file.config_name;
        throw;
    }
}

// Works on a copy of the entries, so those in the description keep their own context.
std::vector<ExamineEntry> withContext(std::vector<ExamineEntry> entries, const std::string& context) {
    for (ExamineEntry& entry : entries) entry.context = context;
    return entries;
}

} // namespace

// Creates the one source that serves releases and ordinary add-ons; lazy add-ons get theirs from
// lazySourceFor.
BuildLoader::BuildLoader(Repository* repository_, ComponentManager* componentManager_, FileFetcher* fetcher_,
                         SourceManager* sourceManager_, ParamManager* paramManager_,
                         MicroUpdateManager* microUpdateManager_, guard_list_t* guards_)
    : repository(repository_), componentManager(componentManager_), fetcher(fetcher_),
      sourceManager(sourceManager_), paramManager(paramManager_), microUpdateManager(microUpdateManager_),
      guards(guards_) {
    auto source = std::make_shared<KeepingSource<SourceConfig>>(repository);
    // A borrowed pointer: the shared pointer in the source manager's list is what keeps the source
    // alive, so the entry must stay there while the loader works.
    configSource = source.get();
    checked_pointer<SourceManager>(sourceManager)->sources.push_back(source);
    LogRecord(3, LOG_LINE) << "DEBUG: BuildLoader::BuildLoader() entry";
}

BuildLoader::~BuildLoader() {
    // After commit the tree shares the components, so their settings have to stay.
    if (committed) return;
    LogRecord(2, LOG_LINE) << "Warning: BuildLoader finish with unsuccess.";
    // Nothing of this loading reached the tree: the components go with the
    // loader, and so must their settings.
    if (paramManager != nullptr)
        for (const Loaded& entry : loadedComponents) paramManager->removeComponent(entry.component.get());
}

// Gives each lazy build one source and returns the same one when the build comes again. The map
// orders its weak keys by ownership, so a key keeps its place even after its build has expired,
// and the map does not keep builds alive.
SourceConfigLazyAddon* BuildLoader::lazySourceFor(const std::shared_ptr<Build>& build) {
    auto found = lazySources.find(build);
    if (found != lazySources.end()) return found->second;
    auto source = std::make_shared<KeepingSource<SourceConfigLazyAddon>>(repository, std::weak_ptr<Build>(build));
    sourceManager->sources.push_back(source);
    lazySources.emplace(build, source.get());
    return source.get();
}

// Fetches the build's description under a guard that the caller's list
// keeps, reads it and stores it in the build.
std::shared_ptr<BuildInfFile> BuildLoader::readDescription(const std::shared_ptr<Build>& build, Source* source) {
    auto guard = std::make_shared<ProductInf3FileGuard>(*fetcher, build->config);
    // The list takes the guard before the parse, so the guard outlives this method even when load
    // throws.
    checked_pointer<guard_list_t>(guards)->push_back(guard);
    // Filled by load and handed to the source only once the parse has succeeded; after a failure
    // it is destroyed here and the source stays as it was. The description refers to packages by
    // raw pointer, so their owner has to live on in the source.
    BuildFileObjects objects;
    auto description = std::make_shared<BuildInfFile>(BuildInfFile::load(guard->getLocalPath(), build->config, objects));
    objectsOf(source).absorb(std::move(objects));
    // loadBuild and its helpers, and later commit, read the description from the build, so this
    // must happen before any of them is called.
    build->description = description;
    return description;
}

// Loads the best build of a selected release; others are ignored. An error leaves here as
// ErrLoadRelease carrying the release, so the caller can tell which one failed.
void BuildLoader::visitRelease(std::shared_ptr<Release> release) {
    if (!release->selected) return;
    try {
        LogRecord(3, LOG_LINE) << "DEBUG: BuildLoader: visit release " << release->id;
        // Recorded for visitAddon, which looks for a host release here, and for the count that
        // commit logs.
        releases.push_back(release);
        const Opsys running;
        std::shared_ptr<Build> build = release->getBestBuild(running);
        if (!build) {
            LogRecord(1, LOG_LINE) << "unable to find suitable to installation build from release " << release->id;
            error e(2, 1, 1, 2);
            e << Messages::get("err_rel_notsupp");
            throw e;
        }
        // Having a best build does not settle compatibility, so it is tested separately and
        // reported with its own code and message.
        if (!build->isCompatible(running)) {
            LogRecord(1, LOG_LINE) << "This build is not compatible with current OS: Current OS is " << running
                                   << "\n but this build for " << *build;
            error e(2, 1, 1, 1);
            e << Messages::get("err_build_incomp");
            throw e;
        }
        LogRecord(3, LOG_LINE) << "BuildLoader: load " << *build;
        const std::shared_ptr<BuildInfFile> file = readDescription(build, configSource);
        build->os_release_name = file->build.os_release_name;
        build->parameters_file = file->parameters_file;
        // Each release overwrites the flag, so the last one loaded decides what commit passes on.
        // Add-ons do not touch it.
        sendFeedback = file->build.send_feedback;
        // Needs the description that readDescription has just stored. Releases in other update
        // modes add no installation types.
        if (release->getUpdateMode() == Release::MODE_INSTALL) addInstallationTypes(build);
        loadBuild(build, LOAD_RELEASE, configSource);
        checked_pointer<MicroUpdateManager>(microUpdateManager)->addBuildPatchLists(build);
    } catch (const ErrLoadRelease&) {
        // ErrLoadRelease derives from error, so this handler has to come first; otherwise the next
        // one would wrap it a second time.
        throw;
    } catch (const error& e) {
        throw ErrLoadRelease(e, release);
    } catch (...) {
        LogRecord(3, LOG_LINE) << "DEBUG: BuildLoader: release visit failed (throwing an exception).";
        throw;
    }
}

// Attaches the add-on to the first recorded release it applies to and then stops: with releases A
// and B both fitting, only A gets it. An add-on that fits none is passed over silently, and one
// without a build for this system is logged and skipped, whereas a release in that position is an
// error.
void BuildLoader::visitAddon(Addon& addon) {
    try {
        LogRecord(3, LOG_LINE) << "DEBUG: BuildLoader: visit addon " << addon.id;
        for (const std::shared_ptr<Release>& release : releases) {
            if (!addon.applicableTo(*release)) continue;
            std::shared_ptr<Build> build = addon.builds.getBestBuild(Opsys());
            if (!build) {
                LogRecord(2, LOG_LINE) << "Addon " << addon.id << " have no build for current OS";
                return;
            }
            LogRecord(2, LOG_LINE) << "Attach addon " << addon.id << " to release " << release->displayName();
            // Must come before the loading: the product id of the components and the parent name
            // for the bootstrap actions are both taken from the build's parent.
            build->setParent(release);
            try {
                if (!addon.lazy) {
                    readDescription(build, configSource);
                    loadBuild(build, LOAD_ADDON, configSource);
                } else {
                    // A lazy add-on keeps its packages in a source of its own, tied to its build,
                    // instead of the shared one.
                    SourceConfigLazyAddon* source = lazySourceFor(build);
                    readDescription(build, source);
                    loadBuild(build, LOAD_LAZY_ADDON, source);
                }
            } catch (const error& e) {
                // Only failures of reading and loading are tied to the release. An exception from
                // the matching or from the choice of the build passes through the outer handler
                // unchanged.
                throw ErrLoadRelease(e, release);
            }
            return;
        }
    } catch (...) {
        LogRecord(3, LOG_LINE) << "DEBUG: BuildLoader: addon visit failed (throwing an exception).";
        throw;
    }
}

// Spreads one description over the run; build->description must already be set. The packages named
// here are registered with the given source, which also holds the objects behind them.
void BuildLoader::loadBuild(const std::shared_ptr<Build>& build, LoadKind kind, Source* source_) {
    checked_pointer<Source> source(source_);
    const BuildInfFile& file = *build->description;
    loadComponents(build, kind, source_);

    // A build read again (each time the selection changes) keeps nothing of
    // an earlier description's bootstrapper: its packages left with that
    // loading's sources, and setBootstrapper appends.
    build->bootstrapper_packages.clear();
    build->bootstrapper_actions.clear();
    const BuildInfFile::bootstrapper_t& bootstrapper = file.build.bootstrapper;
    if (bootstrapper.element != nullptr) {
        Bootstrapper::ActionList actions;
        // The parent name is the release id here, or empty for a build without a parent; for a
        // component's own actions it is the component's name.
        readActions(actions, *bootstrapper.element, build->parent ? build->parent->id : std::string(), file);
        build->setBootstrapper(bootstrapper.packages, actions);
        for (Package* package : bootstrapper.packages) source->addPackage(package);
    }
    build->gpgcheck = file.build.gpgcheck;
    build->gpg_public_key = file.build.gpg_public_key;
    // The repositories of a lazy add-on wait until LazyAddonProcessor::finish sees that one of its
    // components is to be installed.
    if (kind != LOAD_LAZY_ADDON) sourceManager->addBuildSources(*fetcher, build);
    loadBuildSettings(build, kind);
    build->uninstall_support = file.build.uninstall_support;
    build->examine = withContext(file.build.examine, directoryOf(file.config_name));
    for (Package* package : file.update_packages) source->addPackage(package);
    for (Package* package : file.thirdparty_packages) source->addPackage(package);
    // The extension catalogue's offers join the build's own packages: the
    // components keyed by them find them there, and the installed-extensions
    // source asks the extension tool about each of them.
    for (Package* package : file.ext_catalog_packages) source->addPackage(package);
}

// Moves the build-wide values into places shared by the whole run, for add-ons as well as
// releases. Only the release repodata is limited to LOAD_RELEASE.
void BuildLoader::loadBuildSettings(const std::shared_ptr<Build>& build, LoadKind kind) {
    const BuildInfFile& file = *build->description;
    for (const std::string& name : file.preferred_packages) resolverState->prefer(name);
    // Only collected here; commit registers the removers. The set merges names that several
    // descriptions repeat.
    removablePackages.insert(file.removable_packages.begin(), file.removable_packages.end());
    PortOptionsRegistry& registry = *sourceManager->portOptions;
    for (const std::string& name : file.force_remove_packages) appendUnique(registry.forceRemovePackages, name);

    const std::string base = fetcher->baseUrls.empty() ? std::string() : fetcher->baseUrls.front();
    const std::string path = file.config_name;
    const std::string::size_type slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash);
    // With base "B", config_name "/x/b.inf3" and updates_dir "upd" this gives "B/x/upd/ports.tgz".
    // Nothing is put between base and dir, so the slash there has to come from one of them. A
    // config_name without a slash gives "B/upd/ports.tgz".
    sourceManager->setPortsTarball(base + dir + "/" + file.updates_dir + "/ports.tgz", "");
    for (const auto& port : file.update_package_options) registry.setPortOptions(port.first, port.second);
    if (kind == LOAD_RELEASE) sourceManager->setReleaseRepodata(file.build.repodata);
    // A missing suffix is only a warning, but it also makes loadComponents leave the template
    // names of this build's components unset.
    if (file.build.lumo_template_suffix.empty())
        LogRecord(2, LOG_LINE) << "Warning: lumo_template_suffix is NOT defined in  " << path;
    else
        registry.setOsTemplateName(file.build.lumo_template_suffix);
    if (!file.build.yum_source.empty()) sourceManager->setYumSource(file.build.yum_source, file.build.yum_minimal_version);
    for (const auto& entry : file.diskspace)
        componentManager->addDiskSpace({entry.first, static_cast<uint32_t>(entry.second < 0 ? 0 : entry.second)});
}

void BuildLoader::addInstallationTypes(const std::shared_ptr<Build>& build) {
    InstTypesData::addBuildTypes(componentManager->installationTypes, *build, build->description->installation_types);
}

// Linear search by product id and name together, so two products may each have a component of the
// same name. The iterator is valid only until loadedComponents grows.
std::vector<BuildLoader::Loaded>::iterator BuildLoader::findLoaded(const std::string& productId,
                                                                   const std::string& name) {
    for (auto it = loadedComponents.begin(); it != loadedComponents.end(); ++it)
        if (it->component->getName() == name && it->component->getProductId() == productId) return it;
    return loadedComponents.end();
}

// Makes a component from each record, filters out those that do not apply, and adds the rest to
// loadedComponents or replaces an entry there. Nothing reaches the tree yet; the build is
// remembered so that commit can make its groups.
void BuildLoader::loadComponents(const std::shared_ptr<Build>& build, LoadKind kind, Source* source_) {
    checked_pointer<Source> source(source_);
    const BuildInfFile& file = *build->description;
    const std::string buildDir = directoryOf(file.config_name);
    const std::string productId = productIdOf(*build);
    LogRecord(3, LOG_LINE) << "Load components from build " << file.config_name;
    LogRecord(3, LOG_LINE) << "Debug: from inf " << file.components.size() << " components";
    for (const auto& record : file.components) LogRecord(3, LOG_LINE) << record->name;

    for (const std::shared_ptr<BuildInfFile::component_t>& record : file.components) {
        if (record->name == "dummy_component_name_for_include") {
            fetcher->getCatalogueFile(record->description);
            error e(0, 0, 0, 0);
            e << "  included components inside .build.inf3 temporary not supported";
            throw e;
        }
        // Compares the description's own product_id, not the id from the parent release that
        // findLoaded is given.
        if (penvoriaSelected && file.product_id == "talvo" && record->name == "penvoria") {
            LogRecord(3, LOG_LINE) << "Skip component " << record->name << " by some hack";
            continue;
        }
        // What a match means depends on the kind. If "mail" of the same product is already loaded,
        // a release's "mail" is skipped, while an add-on's "mail" replaces it further down.
        auto found = findLoaded(productId, record->name);
        if (kind == LOAD_RELEASE && found != loadedComponents.end()) {
            LogRecord(2, LOG_LINE) << "Skip component " << record->name << " - it is already come from <include> product";
            continue;
        }
        auto component = std::make_shared<WxComponent>(build, record->name, record->description, record->environment,
                                                       record->keypackages);
        // The mark that LazyAddonProcessor::visit looks for; components without it are ignored
        // there.
        if (kind == LOAD_LAZY_ADDON) component->lazy_build = build;
        // Tested before any packages are registered or settings created, so a skipped component
        // leaves nothing behind.
        if (!component->isEnvironmentCompatible()) {
            LogRecord(2, LOG_LINE) << "Skip component " << record->name << " because incompatible environment";
            continue;
        }
        component->requires_ = record->requires_;
        component->hardwired_with = record->hardwired_with;
        component->conflicts = record->conflicts;
        component->legacy = record->legacy;
        component->is_component_1 = record->is_component_1;
        component->uninstall_support = record->uninstall_support;
        // The option overrides the description: with showHiddenComponents set, no component is
        // marked hidden.
        component->hidden = record->hidden && !Options::instance().showHiddenComponents;
        component->show_installed_hidden = record->show_installed_hidden;
        if (!file.build.lumo_template_suffix.empty())
            component->lumo_templates =
                makeLumoTemplateNames(record->name, record->lumo_templates, file.build.lumo_template_prefix);
        component->port_options = record->port_options;
        component->packages.insert(component->packages.end(), record->packages.begin(), record->packages.end());
        component->expackages = record->expackages;
        component->rmpackages = record->rmpackages;
        component->examine = withContext(record->examine, buildDir);
        component->classes.insert(record->classes.begin(), record->classes.end());
        for (Package* package : record->packages) source->addPackage(package);
        // Registered whether or not the record has a bootstrapper element, unlike the build's own
        // bootstrapper packages in loadBuild.
        for (Package* package : record->bootstrapper.packages) {
            component->bootstrapper_packages.push_back(package);
            source->addPackage(package);
        }
        if (record->bootstrapper.element != nullptr)
            readActions(component->bootstrapper_actions, *record->bootstrapper.element, record->name, file);
        if (record->settings != nullptr) {
            checked_pointer<ParamManager> settings(paramManager);
            // The component is not in loadedComponents yet, so the loader's destructor would not
            // find it; settings left by a partial failure have to be removed here.
            try {
                settings->createFromNode(component.get(), record->settings);
            } catch (...) {
                // The settings made before the failing one would outlive
                // their component.
                settings->removeComponent(component.get());
                throw;
            }
        }
        if (found == loadedComponents.end()) {
            loadedComponents.push_back(Loaded{component, false});
        } else {
            LogRecord(2, LOG_LINE) << "Overwrite component " << record->name << " with component from <include>";
            // The replaced component leaves, and its settings with it.
            if (paramManager != nullptr) paramManager->removeComponent(found->component.get());
            // Assigned only after the old component's settings are removed, because this may
            // release the last reference to it. The new component takes over the old position, and
            // so the order in the tree.
            found->component = component;
        }
        component->deny_implicit_removal = record->deny_implicit_removal;
    }
    LogRecord(3, LOG_LINE) << "Debug: after create WxComponent objects: " << loadedComponents.size() << " components";
    for (const Loaded& entry : loadedComponents) LogRecord(3, LOG_LINE) << entry.component->getName();
    // Reached only when all records went through; commit takes the component groups from the
    // builds listed here.
    builds.push_back(build);
}

// With prefix "p" and no names, "base" gives "p" and "web" gives "p-web". Given names come back
// unchanged, without the prefix.
std::vector<std::string> makeLumoTemplateNames(const std::string& componentName, std::vector<std::string> names,
                                               const std::string& prefix) {
    if (names.empty()) {
        const std::string base = prefix.empty() ? std::string("talvo8") : prefix;
        names.push_back(componentName == "base" ? base : base + "-" + componentName);
        LogRecord(3, LOG_LINE) << "Lumo template name for component " << componentName
                               << " was generated: " << names.back();
    }
    return names;
}

// Builds a radio group or a subgroup, looking members up within the product of the build. Names
// without a loaded component, such as those skipped for their environment, are logged and left
// out, so a group may end up empty. Nested groups are followed only for subgroups, by recursion.
std::shared_ptr<WxCompNode> BuildLoader::makeGroupNode(const BuildInfFile::group_t& group,
                                                       const std::shared_ptr<Build>& build) {
    const std::string productId = productIdOf(*build);
    if (group.radio) {
        auto radio = std::make_shared<WxRadioGroup>(build, group.name, group.description);
        radio->default_name = group.default_component;
        if (group.has_switch_rules) {
            radio->has_switch_rules = true;
            for (const auto& rule : group.switch_rules) radio->addSwitchRule(rule.first, rule.second);
        }
        for (const std::string& name : group.components) {
            auto found = findLoaded(productId, name);
            if (found == loadedComponents.end()) {
                LogRecord(3, LOG_LINE) << "components group warning: unable to find specified component " << name
                                       << " for group " << group.name << ", ignore";
                continue;
            }
            radio->addComponent(found->component.get());
            // The radio group is given just a raw pointer, and the loader's own reference ends
            // with the loader, so the component manager is handed the shared pointer.
            componentManager->adoptMember(found->component);
            // Keeps commit from listing the component a second time as a top node.
            found->grouped = true;
        }
        return radio;
    }
    auto sub = std::make_shared<WxSubGroup>(build, group.name, group.description);
    for (const std::string& name : group.components) {
        auto found = findLoaded(productId, name);
        if (found == loadedComponents.end()) {
            LogRecord(3, LOG_LINE) << "Components grouping warning: unable to find component with name " << name
                                   << " for group '" << group.name << "'";
            continue;
        }
        sub->children.push_back(found->component);
        found->grouped = true;
    }
    for (const BuildInfFile::group_t& nested : group.subgroups) sub->children.push_back(makeGroupNode(nested, build));
    return sub;
}

// Runs after the whole walk, because a later add-on may still replace a component that an earlier
// description's group names. Making the groups comes first, since it sets the grouped marks that
// the next loop reads.
void BuildLoader::commit() {
    LogRecord(3, LOG_LINE) << "DEBUG: BuildLoader::commit() entry";
    for (const std::shared_ptr<Build>& build : builds)
        for (const BuildInfFile::group_t& group : build->description->component_groups)
            groupNodes.push_back(makeGroupNode(group, build));
    // Ungrouped components go in ahead of the groups, each set in loading order.
    for (const Loaded& entry : loadedComponents)
        if (!entry.grouped) componentManager->topNodes.push_back(entry.component);
    // The static cast relies on makeGroupNode returning only radio groups and subgroups. Empty
    // groups are dropped at this level only; a nested one stays in its parent.
    for (const std::shared_ptr<WxCompNode>& node : groupNodes)
        if (!std::static_pointer_cast<WxGroup>(node)->isEmpty()) componentManager->topNodes.push_back(node);
    for (const std::string& name : removablePackages) repository->addRemoverFor(name);
    if (releases.empty()) LogRecord(0, LOG_LINE) << "Warning: no any release selected!";
    LogRecord(2, LOG_LINE) << "BuildLoader: " << releases.size() << " releases processed";
    setFeedbackFlag(sendFeedback);
    // Set last, so that an exception from any step above still makes the destructor remove the
    // settings.
    committed = true;
}
