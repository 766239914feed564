#include "driver/command_line.h"

#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

#include "catalogue/build_manager.h"
#include "catalogue/required_installer.h"
#include "config/command_values.h"
#include "config/config_records.h"
#include "catalogue/product_inf3_file_guard.h"
#include "catalogue/releases_compatibility_checker.h"
#include "components/component_manager.h"
#include "components/components_examine.h"
#include "components/wx_component.h"
#include "config/options.h"
#include "settings/param_manager.h"
#include "core/diskspace.h"
#include "core/error.h"
#include "core/hostname.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/progress.h"
#include "core/util.h"
#include "driver/catalogue_loading.h"
#include "driver/configurator_choice.h"
#include "driver/exit.h"
#include "driver/install_type_selection.h"
#include "driver/installation_objects.h"
#include "driver/installation_steps.h"
#include "driver/installer_factory.h"
#include "driver/run.h"
#include "driver/request_check.h"
#include "driver/scoped_configurator.h"
#include "driver/system_package_source.h"
#include "installers/installer.h"
#include "installers/new_kernel.h"
#include "messages/messages.h"
#include "packages/repository.h"
#include "packages/source.h"
#include "reports/catalogue_reports.h"
#include "reports/components_report.h"
#include "reports/error_report.h"
#include "reports/feedback.h"
#include "reports/installation_types_report.h"
#include "reports/os_list_report.h"
#include "reports/packages_report.h"
#include "reports/products_progress.h"
#include "reports/progress_renderers.h"
#include "reports/reporter.h"
#include "reports/status_server.h"
#include "sources/source_manager.h"
#include "transfer/file_fetcher.h"
#include "updates/micro_update_manager.h"
#include "updates/self_upgrade.h"

namespace {

// Runs a step that may find the catalogue or a build description asking
// for another installer, which is then fetched and started in our place.
template <typename Step>
auto restartingIntoRequiredInstaller(const Options& options, Step step) -> decltype(step()) {
    try {
        return step();
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
        SelfUpgrade::download(options.source.url, DownloadProgressRenderer::create);
        // With the command line as it was given: the new installer does
        // the whole run again.
        SelfUpgrade::restart(Options::argv);
    }
}

// Whether an upgrade command installs a release: it is no dry run, and a
// selector word is the id or the version of a release of the catalogue.
// Without one it only lists, and must leave dpkg's unfinished work alone.
bool upgradeNamesARelease(const Options& options, const BuildManager& catalogue) {
    if (options.commandKind != COMMAND_UPGRADE) return false;
    if (options.commandValues != nullptr && options.commandValues->isSet("dry-run")) return false;
    for (const std::string& word : options.selectors)
        for (const auto& release : catalogue.releases)
            if (word == release->id || word == release->version.getVersion()) return true;
    return false;
}

// The feedback actions only record the administrator's choice and end.
void recordFeedbackChoice(const Options& options) {
    switch (options.action) {
    case ACTION_ENABLE_FEEDBACK: setFeedbackEnabled(true); break;
    case ACTION_DISABLE_FEEDBACK: setFeedbackEnabled(false); break;
    case ACTION_SET_FEEDBACK_PRODUCT: writeFeedbackProduct(options.feedbackProduct); break;
    case ACTION_SET_FEEDBACK_GROUP: writeFeedbackGroupId(options.feedbackGroupId); break;
    default: return;
    }
    // A calling program that asked for XML reads an answer all the same.
    if (runSwitches().xmlOutput) Reporter(Reporter::STATUS_OK, "").put(std::cout);
    exitWithSuccess();
}

// The listings report an empty catalogue as an error, and end as one.
[[noreturn]] void endListing(const BuildManager& catalogue) {
    if (catalogue.releases.empty()) exitWithError();
    exitWithSuccess();
}

void checkHostnameOrWarn() {
    try {
        checkHostname();
    } catch (const error& e) {
        LogRecord(0, LOG_LINE) << LogLines((messageFormat("ignored_hostname_chk") % trim(e.getMessages())).str());
        setEnv("TALVO_DISABLE_HOSTNAME_CHECKING", "1");
    }
}

// One run of the driver: the installation objects (installation_objects.h),
// made as the run gets to them, and the few of its own, which go first.
class CommandLineRun {
public:
    explicit CommandLineRun(driver::Run& run);
    CommandLineRun(const CommandLineRun&) = delete;
    CommandLineRun& operator=(const CommandLineRun&) = delete;

    void run();

private:
    void readCatalogue();
    void filterCatalogue();
    void selectReleases();
    // Called from the handler of a failed release selection.
    [[noreturn]] void explainSelectionFailure() const;
    void checkRequests() const;
    void checkCompatibility();
    void loadBuilds();
    void configurePackageManager();
    void answerTreeListings();
    void selectComponents();
    void selectProduct(const std::string& productId, const ProductRequest& request);
    void prepareChanges();
    void examine();
    // The back end's plan and its checks; false when there is nothing to install.
    bool planInstallation();
    void checkPatchSafety(const cpkgs_t& packages);
    void reportComponentsChangedByDependencies(const cpkgs_t& packages);
    void printDiskSpace();
    void install();
    void adviseCompletion(error& failure) const;

    driver::Run& thisRun;
    Options& options;
    // The products installed in a version that none of their releases has,
    // with the text that says so; read before the catalogue is pruned.
    std::map<std::string, std::string> installedWithoutRelease;

    driver::InstallationObjects objects;
    // The driver's own, which go before the objects.
    std::unique_ptr<ReleasesCompatibilityChecker> compatibility;
    std::unique_ptr<ComponentsChangeset> changeset;
};

CommandLineRun::CommandLineRun(driver::Run& run_)
    : thisRun(run_), options(run_.options()), objects("Command line", !options.skipCleanup) {
    // The command line reads the installed packages into a repository of its
    // own from the start.
    objects.repository = std::make_unique<Repository>();
}

// The installed packages and the product catalogue.
void CommandLineRun::readCatalogue() {
    // An upgrade is known to install only once the catalogue names its
    // release; dpkg's unfinished work is finished, or warned of, then: the
    // packages it left count as not installed, so the product they upgrade
    // would read as absent or still at its older release.
    const bool upgrade = options.commandKind == COMMAND_UPGRADE;
    if (!upgrade) driver::finishUnfinishedPackages(thisRun, options.action == ACTION_INSTALL);
    driver::setupSystemPackageSource(thisRun, objects.repository.get(), true);
    ReportError::set_source_url(options.source.url);
    objects.fetcher = std::make_unique<FileFetcher>(SourceUrl(urlDirName(options.source.url)), options.targetDir,
                                                    DownloadProgressRenderer::create);
    objects.catalogue = restartingIntoRequiredInstaller(options, [this] {
        return std::make_unique<BuildManager>(*objects.fetcher, urlBaseName(options.source.url));
    });
    if (upgrade) driver::finishUnfinishedPackages(thisRun, upgradeNamesARelease(options, *objects.catalogue));
    objects.repository->getBriefInfo();
    objects.catalogue->checkInstalledReleases(objects.repository.get());
    installedWithoutRelease = driver::installedVersionsWithoutRelease(*objects.catalogue, *objects.repository);
    try {
        options.interpretSelectors(*objects.catalogue);
    } catch (error& failure) {
        // "Nothing is installed" and the like read as a contradiction when
        // a key package is there: say what the catalogue lacks.
        for (const auto& product : installedWithoutRelease) failure.addLine(2, 1, 1, 2) << product.second;
        throw;
    }
}

// The listings of the whole catalogue end here; the others go on with the
// releases that apply to this system.
void CommandLineRun::filterCatalogue() {
    switch (options.action) {
    case ACTION_LIST_ALL_RELEASES:
        objects.catalogue->cropReleasesByTags({}, {});
        std::cout << ReleasesReporter(objects.catalogue.get(), nullptr, ReleasesReporter::MODE_LIST);
        endListing(*objects.catalogue);
    case ACTION_LIST_PRODUCTS:
        objects.catalogue->removeNotActualReleases();
        std::cout << ProductsReporter(objects.catalogue.get());
        endListing(*objects.catalogue);
    case ACTION_LIST_OS: break;
    default:
        objects.catalogue->removeNotActualReleases();
        objects.catalogue->cropReleasesByTags(options.releaseTiers, options.releaseIds);
        break;
    }
}

// The releases the selectors name; the release and system listings end here.
void CommandLineRun::selectReleases() {
    if (options.releaseSelectors.empty()) throw error(2, 1, 1, 2) << Messages::get("releases_no_selected");
    try {
        selectReleasesFromOptions(options, objects.catalogue.get());
        for (const auto& release : objects.catalogue->releases)
            if (release->selected) ReportError::set_product_version(release->product->id, release->version.toString());
    } catch (const error&) {
        explainSelectionFailure();
    }
    if (options.action == ACTION_LIST_OS) {
        std::cout << OSListReporter(objects.catalogue.get());
        exitWithSuccess();
    }
}

// A release selection that failed for a product whose installed version no
// release has fails for that reason, whatever the action. Otherwise the
// release listing still shows the releases; it ends as a failure when it
// reports an empty catalogue.
void CommandLineRun::explainSelectionFailure() const {
    for (const ReleaseSelector& selector : options.releaseSelectors) {
        const std::string productId = selector.productId.empty() ? std::string(kDefaultProductId) : selector.productId;
        const auto unmatched = installedWithoutRelease.find(productId);
        if (unmatched != installedWithoutRelease.end()) throw error(2, 1, 1, 1) << unmatched->second;
    }
    if (options.action != ACTION_LIST_RELEASES) throw;
    std::cout << ReleasesReporter(objects.catalogue.get(), nullptr, ReleasesReporter::MODE_LIST);
    endListing(*objects.catalogue);
}

// The refusals of a product request that the catalogue alone decides (an
// installation of an installed product, an upgrade to nothing new, an
// installation type for an installed product), then names that the loaded
// releases do not know: all end the run before the package manager is
// configured.
void CommandLineRun::checkRequests() const {
    for (const auto& entry : options.productRequests) {
        const std::string productId = entry.first.empty() ? std::string(kDefaultProductId) : entry.first;
        const std::string installed = objects.catalogue->getInstalledVersion(productId);
        const std::string selected = objects.catalogue->getSelectedVersion(productId);
        if (options.commandKind == COMMAND_INSTALL && !installed.empty())
            throw error(2, 1, 1, 1) << (messageFormat("err_prod_ver_already_installed") % installed % productId).str();
        if (options.commandKind == COMMAND_UPGRADE) {
            if (installed.empty()) throw error(2, 1, 1, 1) << (messageFormat("err_prod_nocurrent") % productId).str();
            if (selected == installed)
                throw error(2, 1, 1, 1)
                    << (messageFormat("err_prod_ver_already_installed") % installed % productId).str();
        }
        if (entry.second.operation == ProductRequest::INSTALL_TYPE && !installed.empty())
            throw error(2, 1, 1, 1) << Messages::get("err_no_inst_types");
        driver::checkRequestedNames(*objects.components, *objects.catalogue, productId, entry.second);
    }
}

// The selected releases must fit each other and what is installed.
void CommandLineRun::checkCompatibility() {
    compatibility = std::make_unique<ReleasesCompatibilityChecker>(*objects.catalogue, objects.repository.get());
    objects.catalogue->visit(*compatibility);
    if (compatibility->isWarning()) LogRecord(0, LOG_LINE) << "Warning: " << compatibility->getWarning();
    if (compatibility->isError()) throw error(2, 1, 1, 1) << compatibility->getError();
}

// The build descriptions of the selected releases: the component tree, the
// package sources, the settings and the micro-updates.
void CommandLineRun::loadBuilds() {
    restartingIntoRequiredInstaller(options, [this] {
        driver::renewBuildObjects(objects, true);
        driver::loadBuildDescriptions(objects, thisRun.resolverState);
    });
}

// The other package sources, the system's package manager, the installed
// state of the components.
void CommandLineRun::configurePackageManager() {
    objects.sources->addExtensionSource(objects.components.get());
    objects.sources->addAdditionalSources(options.additionalSources, options.targetDir,
                                          DownloadProgressRenderer::create);

    objects.configurator->reset(
        driver::configuratorFor(thisRun, objects.repository.get(), options.source.url, objects.components.get(),
                                objects.sources.get()));
    (*objects.configurator)->configureSystem();
    objects.repository->getBriefInfo();

    driver::checkInstalledState(objects);
}

// The listings of the component tree and its releases end here.
void CommandLineRun::answerTreeListings() {
    switch (options.action) {
    case ACTION_LIST_COMPONENTS:
        if (options.showOptions) objects.settings->loadFromOptions();
        std::cout << ComponentsReporter(objects.repository.get(), objects.catalogue.get(), objects.components.get(),
                                        objects.settings.get());
        exitWithSuccess();
    case ACTION_LIST_RELEASES:
        std::cout << ReleasesReporter(objects.catalogue.get(), objects.microUpdates.get(), ReleasesReporter::MODE_LIST);
        endListing(*objects.catalogue);
    case ACTION_CHECK_UPDATES:
        std::cout << ReleasesReporter(objects.catalogue.get(), objects.microUpdates.get(),
                                      ReleasesReporter::MODE_UPDATES);
        exitWithSuccess();
    default: return;
    }
}

std::string listText(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

void markNames(ComponentManager& components, const std::string& productId, const std::vector<std::string>& names,
               RequestMode request) {
    // The visitor warns about the names it did not find when it goes.
    ComponentManager::MarkSpecifiedNamesComponents marker(productId, names, request);
    components.visit(marker);
}

// The components the command asks for in one product.
void CommandLineRun::selectProduct(const std::string& productId, const ProductRequest& request) {
    LogRecord(3, LOG_LINE) << "Determining components selection from command line options for product '"
                           << productId << "'";
    // The request was checked against the catalogue before the package
    // manager was configured (checkRequests).
    switch (request.operation) {
    case ProductRequest::INSTALL_EVERYTHING:
        LogRecord(3, LOG_LINE) << "All components selected to install";
        objects.components->setRequestByName(REQ_INSTALL, std::string());
        return;
    case ProductRequest::REMOVE_EVERYTHING:
        LogRecord(3, LOG_LINE) << "All components selected to remove";
        objects.components->setRequestByName(REQ_REMOVE, std::string());
        return;
    case ProductRequest::UPGRADE: {
        LogRecord(3, LOG_LINE) << "The following components selected for upgrade: " << listText(request.classes);
        ComponentManager::MarkComponentsForUpgrade upgrade(request.classes);
        objects.components->visit(upgrade);
        upgrade.apply(objects.components.get());
        return;
    }
    case ProductRequest::INSTALL_TYPE: {
        LogRecord(3, LOG_LINE) << "Components from preset '" << request.installationType << "' are selected";
        const InstTypesData::InstType& type =
            InstTypesData::getProduct(objects.components->installationTypes, productId)
                .getType(request.installationType);
        if (type.kind == InstTypesData::CUSTOM && options.command.empty())
            throw error(2, 1, 1, 1) << Messages::get("err_custom_installation_in_non_interactive_mode");
        driver::selectComponentsByInstallationType(objects.components.get(), request.installationType, productId);
        if (request.install.empty() && request.remove.empty()) return;
        markNames(*objects.components, productId, request.install, REQ_INSTALL);
        markNames(*objects.components, productId, request.remove, REQ_LEAVE);
        ComponentsChangeset changes;
        objects.components->getCurrentChanges(&changes);
        objects.components->applyChangeset(changes);
        return;
    }
    case ProductRequest::CHANGE_COMPONENTS:
        LogRecord(3, LOG_LINE) << "Components selected for installation: " << listText(request.install);
        markNames(*objects.components, productId, request.install, REQ_INSTALL);
        LogRecord(3, LOG_LINE) << "Components selected for remove: " << listText(request.remove);
        markNames(*objects.components, productId, request.remove, REQ_REMOVE);
        return;
    default: throw error(2, 1, 1, 2) << Messages::get("err_no_command");
    }
}

// The components the command asks for, product by product.
void CommandLineRun::selectComponents() {
    // The legacy options keep the default product's request under "".
    for (const auto& entry : options.productRequests) {
        const std::string productId = entry.first.empty() ? std::string(kDefaultProductId) : entry.first;
        // The names again, against the tree as the selection finds it: the
        // radio-group clean-up after the status check drops the members an
        // installed one may not be switched to and gives a group's last
        // member the group's name. A name it took away would otherwise be
        // passed over, and the run would end as if it had done what was asked.
        driver::checkRequestedNames(*objects.components, *objects.catalogue, productId, entry.second);
        driver::checkRequestedAvailable(*objects.components, productId, entry.second);
        selectProduct(productId, entry.second);
    }
    for (const std::string& name : options.removePackages)
        objects.components->packagesToRemove.push_back(objects.repository->addRemoverFor(name));
}

// The changes asked for, what they need, and the sources of the lazily
// loaded add-ons they use.
void CommandLineRun::prepareChanges() {
    changeset = std::make_unique<ComponentsChangeset>();
    objects.components->getCurrentChanges(changeset.get());
    ComponentManager::MarkNeedForChecked needs(objects.components.get());
    objects.components->visit(needs);
    followSelectionWithAddonSources(objects);
}

// The components' examination scripts; a critical finding stops the run.
void CommandLineRun::examine() {
    objects.examination = std::make_unique<ComponentsExamine>(objects.components.get(), objects.fetcher.get());
    if (options.skipComponentsCheck) return;
    const bool passed = objects.examination->doPreExamineAndCheckForCriticalIssues();
    ExamineResultFormatter formatter;
    const std::string results = ComponentsExamine::getResultsText(formatter, objects.examination->preResults);
    if (!passed) throw error(6, 1, 1, 3) << Messages::get("examine_unpassed") + "\n" + results;
    // Findings that do not stop the installation are shown all the same,
    // and kept in the execution summary.
    if (!results.empty()) ExecutionSummary(0) << Messages::get("warn_examine_issues") + "\n" + results;
}

// An installed patch newer than the one available is not replaced silently.
void CommandLineRun::checkPatchSafety(const cpkgs_t& packages) {
    if (packages.empty()) return;
    objects.microUpdates->setForceReinstall(false);
    if (objects.microUpdates->needsPatch("") || !objects.microUpdates->isPatchUnsafe()) return;
    if (options.reinstallPatch || options.skipPatch) return;
    const char* option = options.command.empty() ? "--reinstall-patch" : "--repatch";
    Reporter(Reporter::STATUS_ERROR,
             Messages::get("warning_old_patch_is_not_reinstalled") + "\n" +
                 (messageFormat("warning_old_patch_is_not_reinstalled_non_interactive") % option).str())
        .put(std::cout);
    exitWithError();
}

// The components the dependencies add or remove: only logged, the command
// line asks nothing.
void CommandLineRun::reportComponentsChangedByDependencies(const cpkgs_t& packages) {
    const std::vector<std::string> added = objects.components->needAlsoInstall(packages);
    if (!added.empty()) {
        std::string text = Messages::get("added_comps_by_deps");
        for (const std::string& name : added) text += " '" + name + "'";
        LogRecord(0, LOG_LINE) << text;
    }
    const std::vector<WxComponent*> removed =
        objects.components->needAlsoRemove(packages, *objects.repository, nullptr);
    if (!removed.empty()) {
        // The text ends with its colon; the list stands a blank apart.
        std::string text = Messages::get("removed_comps_by_deps");
        for (size_t i = 0; i < removed.size(); ++i)
            text += (i == 0 ? " " : ", ") + removed[i]->getDescription() + " (" + removed[i]->name + ")";
        LogRecord(0, LOG_LINE) << text;
    }
}

// The disk space the installation needs: the figures are shown; the run goes
// on whatever they say.
void CommandLineRun::printDiskSpace() {
    if (!options.checkDiskSpace || !objects.installer->installsPackages()) return;
    RequiredSpace required;
    const bool localSource = !options.source.url.empty() && options.source.url[0] == '/';
    if (!localSource && objects.installer->getTotalSizeKb() > 0)
        required[options.targetDir] = static_cast<std::uint64_t>(objects.installer->getTotalSizeKb());
    ComponentManager::disk_space_t builds;
    objects.components->getDiskSpaceRequirements(builds);
    for (const auto& entry : builds) required[entry.first] += entry.second;
    // In XML mode standard output carries the answer alone: the report goes
    // to the person watching, as the text of a failure does.
    if (!required.empty()) printDiskSpaceRequirements(required, runSwitches().xmlOutput ? std::cerr : std::cout);
}

// The settings, the back end's plan and the checks of it before anything is
// installed.
bool CommandLineRun::planInstallation() {
    objects.settings->prepare(*objects.repository);
    objects.settings->loadFromOptions();
    ReportError::set_to_install(objects.catalogue.get(), objects.components.get());
    Progress().stage(2, 3);

    // The request registers the selection's packages with the products
    // progress, and is made of the checked selection.
    objects.progress = std::make_unique<ProductsProgress>();
    objects.components->checkRadioGroups(*changeset);
    objects.installer = driver::makeInstaller(objects.repository.get(), objects.components.get(),
                                              objects.configurator->get(), objects.sources.get());
    objects.installer->setResolverState(thisRun.resolverState);
    objects.installer->setStageListener(objects.progress.get());
    const cpkgs_t& packages = objects.installer->resolvePackages();
    ReportError::set_packages(objects.installer->getInstallList(), objects.repository.get());
    checkPatchSafety(packages);
    if (options.action == ACTION_SHOW_PACKAGES) {
        std::cout << PackagesReporter(packages, objects.repository.get(), runSwitches().xmlOutput);
        exitWithSuccess();
    }
    if (packages.empty()) {
        thisRun.reach(driver::Reached::patches);
        if (objects.microUpdates->installPatches(objects.installer.get(), objects.repository.get())) return false;
        for (const auto& release : objects.catalogue->releases) {
            if (!release->isCurrent()) continue;
            LogRecord(0, LOG_LINE) << LogLines(Messages::get("components_allready_installed"));
            return false;
        }
        const std::string& text = Messages::get("err_no_installed_product");
        LogRecord(0, LOG_LINE) << text;
        // A calling program that asked for XML reads the refusal as its answer.
        if (runSwitches().xmlOutput) Reporter(Reporter::STATUS_ERROR, text).put(std::cout);
        exitWithError();
    }
    if (options.disableMajorUpdates) {
        LogRecord(0, LOG_LINE) << LogLines(Messages::get("major_updates_skipped"));
        return false;
    }
    objects.installer->checkPackageSet(options.holdPackages);
    reportComponentsChangedByDependencies(packages);
    if (containsNewKernel(objects.installer->getInstallList()) && !options.allowKernelInstall)
        throw error(5, 1, 1, 2) << Messages::get("err_kern_inst");
    printDiskSpace();
    return true;
}

// The installation, the micro-updates and their time statistics. An
// installation that stopped half-way says how to complete it.
void CommandLineRun::install() {
    try {
        driver::installAndPatch(thisRun, objects, options.installSystemOnly);
    } catch (error& failure) {
        if (!objects.installer->getPackagesLeftInstalled().empty()) adviseCompletion(failure);
        throw;
    }
}

// With the product counted as installed, the command that completes it is
// "add" with the components the run was to install, product by product.
void CommandLineRun::adviseCompletion(error& failure) const {
    std::map<std::string, std::string> components;
    std::vector<std::string> products;
    for (const auto& request : changeset->requests) {
        if (request.second != REQ_INSTALL) continue;
        const std::string product = request.first->getProductId();
        std::string& names = components[product];
        if (names.empty()) products.push_back(product);
        names += (names.empty() ? "" : ",") + request.first->name;
    }
    std::string commands;
    for (const std::string& product : products)
        commands += (commands.empty() ? "" : "; ") + ("add " + product + " --components " + components[product]);
    if (commands.empty()) return;
    failure.insertLine(0, 0, 0, 0, (messageFormat("err_complete_with_add") % commands).str());
}

void CommandLineRun::run() {
    readCatalogue();
    filterCatalogue();
    selectReleases();
    checkCompatibility();
    loadBuilds();
    if (options.action == ACTION_LIST_INSTALLATION_TYPES) {
        std::cout << InstallationTypesReporter(&objects.components->installationTypes);
        exitWithSuccess();
    }
    checkRequests();
    configurePackageManager();
    answerTreeListings();
    selectComponents();
    prepareChanges();
    examine();
    if (planInstallation()) install();
    thisRun.reach(driver::Reached::buildCheck);
    checkGuards(objects.loadedBuilds);
}

} // namespace

void selectReleasesFromOptions(const Options& options, BuildManager* catalogue) {
    if (catalogue == nullptr) throw internalError("main", 975);
    for (const ReleaseSelector& selector : options.releaseSelectors)
        catalogue->checkProductAndReleaseIds(selector.productId, driver::resolveReleaseId(selector, catalogue));
}

void runCommandLineMode(driver::Run& run, StatusServer& statusServer) {
    Options& options = run.options();
    statusServer = startStatusServer(options.statusCookie);
    recordFeedbackChoice(options);
    allowFeedbackWhenUndecided();
    checkHostnameOrWarn();
    CommandLineRun(run).run();
    // The settings are saved as the run's objects go: a failure there is the
    // run's failure, not a line after its success.
    driver::raiseUnsavedSettings(run);
}
