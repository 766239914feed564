#include "driver/work_interactive.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "catalogue/build_manager.h"
#include "catalogue/inst_types.h"
#include "catalogue/product_inf3_file_guard.h"
#include "components/component_manager.h"
#include "components/components_examine.h"
#include "config/config_records.h"
#include "config/options.h"
#include "config/source_url.h"
#include "core/error.h"
#include "core/fileops.h"
#include "core/hostname.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/progress.h"
#include "core/unique_fd.h"
#include "core/util.h"
#include "driver/catalogue_loading.h"
#include "driver/command_line.h"
#include "driver/configurator_choice.h"
#include "driver/handlers.h"
#include "driver/install_type_selection.h"
#include "driver/installation_steps.h"
#include "driver/installer_factory.h"
#include "driver/run.h"
#include "driver/scoped_configurator.h"
#include "installers/debian_apt_configurator.h"
#include "installers/installer.h"
#include "installers/new_kernel.h"
#include "messages/messages.h"
#include "packages/repository.h"
#include "packages/system/source_sys_rpm.h"
#include "reports/error_report.h"
#include "reports/products_progress.h"
#include "reports/progress_renderers.h"
#include "reports/reporter.h"
#include "reports/time_report.h"
#include "settings/param_manager.h"
#include "sources/source_manager.h"
#include "transfer/file_fetcher.h"
#include "ui/text/text_dlg_adv_settings.h"
#include "ui/text/text_dlg_maker.h"
#include "updates/micro_update_manager.h"
#include "updates/self_upgrade.h"

namespace driver {

namespace {

constexpr int kForward = Dialog::FORWARD;
constexpr int kBack = Dialog::BACK;
constexpr int kQuit = Dialog::QUIT;
constexpr int kYes = Dialog::YES;
constexpr int kNo = Dialog::NO;

// Shows the caution of each selected release before its components are
// chosen.
class CautionCollector : public BuildManager::Visitor {
public:
    explicit CautionCollector(DlgMaker& maker) : maker(maker) {}

    void visitRelease(std::shared_ptr<Release> release) override {
        if (!release->selected) return;
        const std::string caution = release->getCaution();
        if (caution.empty()) return;
        maker.createMessage(caution)->run();
    }
    void visitAddon(Addon&) override {}
    void visitBuild(Build&) override {}

private:
    DlgMaker& maker;   // not owned
};

std::string quotedList(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += " '" + name + "'";
    return text;
}

// The wizard's way out after the empty plan or the installation.
struct Finished {};

// The wizard's steps, in the order a move forward takes them: a page each,
// but for the component tree, which is made after the releases page, and the
// installation at the end.
enum class Step {
    none,               // nothing prepared yet (`reached` only)
    hello,
    releases,
    componentTree,
    installationTypes,
    components,         // the components page and the plan of the installation
    diskSpace,
    settings,           // the component settings page
    packages,
    install,
};

Step stepAfter(Step step) { return static_cast<Step>(static_cast<int>(step) + 1); }

// Where a move back leads: to the step before, but from the packages page
// back to the components page, past the settings and disk-space pages.
Step stepBefore(Step step) {
    if (step == Step::packages) return Step::components;
    return static_cast<Step>(static_cast<int>(step) - 1);
}

// The run of one selection of releases, made from the session's run. When it
// ends, what kept the selection's settings from being saved is the session's
// to report.
class SelectionRun {
public:
    explicit SelectionRun(Run& session) : session(session) {}
    ~SelectionRun() { end(); }
    SelectionRun(const SelectionRun&) = delete;
    SelectionRun& operator=(const SelectionRun&) = delete;

    // Ends the run of the last selection, if any, and makes the next.
    void restart() {
        end();
        run.emplace(session, session.options());
    }
    bool made() const { return run.has_value(); }
    Run& operator*() { return *run; }
    Run* operator->() { return &*run; }

private:
    void end() {
        if (!run) return;
        const std::string unsaved = ParamManager::unsavedSettings();
        LogRecord(3, LOG_LINE) << "Wizard: the run of the selection ends";
        session.absorb(*run);
        run.reset();
        ParamManager::noteUnsavedSettings(unsaved);
    }

    Run& session;
    std::optional<Run> run;
};

// With XML output, standard output carries the XML answer alone: while the
// wizard runs, what it writes there (its pages, the pager, the children)
// goes to standard error, where the administrator's terminal is.
class PagesOnStandardError {
public:
    explicit PagesOnStandardError(bool aside) {
        if (aside) setAside();
    }
    ~PagesOnStandardError() { putBack(); }
    PagesOnStandardError(const PagesOnStandardError&) = delete;
    PagesOnStandardError& operator=(const PagesOnStandardError&) = delete;

    void setAside() {
        if (saved.valid()) return;
        flushStandardOutput();
        saved = UniqueFd(fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3));
        if (saved.valid() && dup2(STDERR_FILENO, STDOUT_FILENO) < 0) saved.close();
    }
    void putBack() {
        if (!saved.valid()) return;
        flushStandardOutput();
        (void)!dup2(saved.get(), STDOUT_FILENO);
        saved.close();
    }

private:
    static void flushStandardOutput() {
        std::cout.flush();
        std::fflush(stdout);
    }

    UniqueFd saved;   // the real standard output while it is set aside
};

// One run of the wizard: its state, its pages and the objects of the
// installation (installation_objects.h). The pages go first, then the
// objects in their order, then the run of the last selection.
//
// The wizard's session works in the run of its command line: the catalogue,
// the repository of installed packages and the releases page live as long as
// the session. Each selection of releases has a run of its own
// (startSelectionRun()), made from the session's run when the selection is
// made: the component tree, the configurator, the plan, the back end and the
// installation of that selection work in it, and it ends with them when
// another selection is made or the wizard ends. The same selection again
// keeps its run and its tree. No selection works in the session's run, so
// each starts from it as the first did. What the administrator chose carries on (the
// releases selected, the answer to the host-name question, the options);
// what a selection derived (resolver preferences, problems logged once, the
// records of the error report and of the catalogue's builds, the
// configurator choice) never reaches the next one.
class InteractiveRun {
public:
    explicit InteractiveRun(Run& session);
    ~InteractiveRun();
    InteractiveRun(const InteractiveRun&) = delete;
    InteractiveRun& operator=(const InteractiveRun&) = delete;

    // The first step, as the command line asks for it; its errors pass by
    // the wizard's error handler.
    void start();
    // The steps until the wizard ends.
    void walk();

private:
    void runStep();
    void startSelectionRun();
    void releaseSelectionPages();
    void hello();
    bool hostnameAccepted();
    void releases();
    void makeAdvSettingsPage();
    void makeReleasesPages();
    void noteSelectedReleases();
    int offerSettingsAfter(const error& failure);
    [[noreturn]] void restartWithState();
    void componentTree();
    void installationTypes();
    void applyTypeChoice();
    void componentsAndPlan();
    void buildPlan();
    void applyPatchesOnly();
    bool confirmOldPatch();
    void confirmComponentChanges(const cpkgs_t& plan);
    void diskSpace();
    void componentSettings();
    void packages();
    void install();
    // The error handler around the steps; true to go on at the releases page.
    bool installAgainAfter(const error& failure);
    void lookForNewBuild();

    // The run the wizard works in now: the selection's, before the first
    // selection the session's.
    Run& currentRun() { return selectionRun.made() ? *selectionRun : session; }
    int ask(std::unique_ptr<DlgYesNo> question) { return question->run(); }
    void tell(const std::string& text) { maker->createMessage(text)->run(); }

    // The session's run; the current selection's is `selectionRun`.
    Run& session;
    Options& options;
    // Goes last: whatever the objects write as they go is the wizard's too.
    PagesOnStandardError pagesAside{runSwitches().xmlOutput};

    Step step = Step::hello;
    // The last step prepared; a changed choice lowers it, so that the later
    // steps prepare again.
    Step reached = Step::none;
    int result = 0;
    std::string source;
    std::string targetDir;
    std::vector<std::string> lastReleaseIds;
    std::vector<std::pair<std::string, std::string>> lastTypeChoice;
    std::vector<std::string> lastSelection;
    std::set<std::string> productsNeedingComponents;
    bool customised = false;
    // Whether the components page ran in the current pass of Step::components.
    bool componentsShown = false;

    // The run of the current selection; none before the first. It outlives
    // the objects made in it.
    SelectionRun selectionRun{session};
    InstallationObjects objects{"Wizard", !options.skipCleanup};

    std::unique_ptr<DlgMaker> maker;
    std::unique_ptr<DlgHello> helloPage;
    std::unique_ptr<DlgAdvSettings> advSettingsPage;
    std::unique_ptr<DlgReleases> releasesPage;
    std::unique_ptr<DlgInstTypes> instTypesPage;
    std::unique_ptr<DlgComponents> componentsPage;
    std::unique_ptr<DlgOptions> settingsPage;
    std::unique_ptr<DlgPackages> packagesPage;
    std::unique_ptr<DlgDiskSpace> diskSpacePage;
};

template <typename T>
void release(std::unique_ptr<T>& object, const char* name) {
    if (!object) return;
    LogRecord(3, LOG_LINE) << "Wizard: releasing the " << name;
    object.reset();
}

InteractiveRun::InteractiveRun(Run& session_) : session(session_), options(session_.options()) {
    maker = std::make_unique<TextDlgMaker>();
    Progress().stage(1, 10);
    Progress().step("check_system_packages", Messages::get("check_system_packages"));
    source = options.source.url;
    targetDir = options.targetDir;
    ReportError::set_source_url(source);
}

InteractiveRun::~InteractiveRun() {
    releaseSelectionPages();
    release(releasesPage, "releases page");
    release(advSettingsPage, "advanced settings page");
    release(helloPage, "hello page");
}

// Ends the run of the last selection with everything made for it, and makes
// the run of the selection that follows from the session's. The
// package-manager configuration of the last selection is put back now: a
// failure to do so is the wizard's, with the selection's settings still
// unsaved.
void InteractiveRun::startSelectionRun() {
    releaseSelectionPages();
    objects.releaseSelection();
    selectionRun.restart();
}

void InteractiveRun::releaseSelectionPages() {
    release(diskSpacePage, "disk space page");
    release(packagesPage, "packages page");
    release(settingsPage, "settings page");
    release(componentsPage, "components page");
    release(instTypesPage, "installation types page");
}

void InteractiveRun::start() {
    if (!options.interactionModeGiven) return;   // at the hello page
    if (options.releaseSelectors.empty()) {
        // Neither the hello page nor the host-name check.
        step = Step::releases;
        reached = Step::hello;
        result = kForward;
        return;
    }
    makeReleasesPages();
    selectReleasesFromOptions(options, objects.catalogue.get());
    startSelectionRun();
    noteSelectedReleases();
    step = Step::componentTree;
    reached = Step::releases;
    result = kForward;
}

void InteractiveRun::walk() {
    for (;;) {
        try {
            runStep();
        } catch (const Finished&) {
            return;
        } catch (const error& failure) {
            if (!installAgainAfter(failure)) throw;
            step = Step::releases;
            continue;
        }
        switch (result) {
        case kForward: step = stepAfter(step); break;
        case kBack: step = stepBefore(step); break;
        case kQuit: return;
        default: break;
        }
    }
}

void InteractiveRun::runStep() {
    switch (step) {
    case Step::hello: hello(); return;
    case Step::releases: releases(); return;
    case Step::componentTree: componentTree(); return;
    case Step::installationTypes: installationTypes(); return;
    case Step::components: componentsAndPlan(); return;
    case Step::diskSpace: diskSpace(); return;
    case Step::settings: componentSettings(); return;
    case Step::packages: packages(); return;
    case Step::install: install(); return;
    case Step::none: return;
    }
}

void InteractiveRun::hello() {
    if (!helloPage) helloPage = maker->createHello();
    result = helloPage->run();
    if (result != kForward || reached > Step::none) return;
    if (!hostnameAccepted()) {
        result = kQuit;
        return;
    }
    reached = Step::hello;
}

bool InteractiveRun::hostnameAccepted() {
    try {
        checkHostname();
        return true;
    } catch (const error& failure) {
        LogRecord(1, LOG_LINE) << "Hostname check failed: " << errorMessages(failure);
    }
    if (ask(maker->createNoYes(Messages::get("hostname_check_failed") + "\n" + Messages::get("question_continue"))) !=
        kYes)
        return false;
    setEnv("TALVO_DISABLE_HOSTNAME_CHECKING", "1");
    return true;
}

void InteractiveRun::makeAdvSettingsPage() {
    Downloader::Proxy proxy;
    proxy.host = options.proxy.host;
    proxy.port = options.proxy.port;
    proxy.user = options.proxy.user;
    proxy.password = options.proxy.password;
    advSettingsPage = maker->createAdvSettings(source, targetDir, proxy);
}

// The settings page and the releases page over a newly loaded catalogue.
void InteractiveRun::makeReleasesPages() {
    // The pages refer to the catalogue that is replaced.
    releasesPage.reset();
    advSettingsPage.reset();
    makeAdvSettingsPage();
    loadProductCatalogue(session, source, targetDir, objects);
    objects.catalogue->selectDefaultProductRelease();
    releasesPage = maker->createReleases(*objects.catalogue, objects.repository.get());
    releasesPage->settingsDialog = advSettingsPage.get();
}

void InteractiveRun::releases() {
    if (reached < Step::releases) {
        try {
            makeReleasesPages();
        } catch (const SelfUpgrade::NeedSelfUpgrade&) {
            restartWithState();
        } catch (const error& failure) {
            result = offerSettingsAfter(failure);
            return;
        }
    }
    for (const std::string& notice : objects.catalogue->os_support_notes) tell(notice);
    result = releasesPage->run();
    if (result != kForward) return;
    if (objects.catalogue->getSelectedReleaseIds() == lastReleaseIds && reached >= Step::releases) return;
    // Another selection: whatever stops its run from starting, the next
    // forward move is a new selection again.
    lastReleaseIds.clear();
    startSelectionRun();
    noteSelectedReleases();
    reached = Step::releases;
}

// The selection the later steps are prepared for.
void InteractiveRun::noteSelectedReleases() {
    lastReleaseIds = objects.catalogue->getSelectedReleaseIds();
    LogRecord(2, LOG_LINE) << "Product page: selected releases:" << quotedList(lastReleaseIds);
    for (const auto& release : objects.catalogue->releases)
        if (release->selected) ReportError::set_product_version(release->product->id, release->version.toString());
}

// A catalogue that cannot be read: the settings that may be the cause, or
// the end of the wizard.
int InteractiveRun::offerSettingsAfter(const error& failure) {
    LogRecord(2, LOG_LINE) << "The product catalogue could not be loaded: " << errorMessages(failure);
    if (ask(maker->createYesNo(failure.getMessages() + "\n" + Messages::get("question_show_settings"))) != kYes)
        return kQuit;
    if (!advSettingsPage) makeAdvSettingsPage();
    if (auto* page = dynamic_cast<TextDlgAdvSettings*>(advSettingsPage.get())) page->noBack = true;
    const int answer = advSettingsPage->run();
    source = advSettingsPage->source;
    targetDir = advSettingsPage->targetDirectory;
    // Forward reads the catalogue again with the settings as they are now.
    return answer == kForward ? 0 : answer;
}

void InteractiveRun::restartWithState() {
    SelfUpgrade::download(source, DownloadProgressRenderer::create);
    // The new image answers on the real standard output.
    pagesAside.putBack();
    try {
        SelfUpgrade::restart(SelfUpgrade::get_arguments_with_state("textUI", SourceUrl(source), targetDir,
                                                                   Downloader::proxy(), objects.catalogue.get()));
    } catch (...) {
        // A binary that failed its last check: the wizard's failure.
        if (runSwitches().xmlOutput) pagesAside.setAside();
        throw;
    }
}

void InteractiveRun::componentTree() {
    if (reached >= Step::componentTree) return;
    renewBuildObjects(objects, true);
    objects.repository->leaveOnlySystemPackages();
    try {
        loadBuildDescriptions(objects, selectionRun->resolverState);
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
        restartWithState();
    }
    CautionCollector cautions(*maker);
    objects.catalogue->visit(cautions);
    objects.sources->addExtensionSource(objects.components.get());
    objects.sources->addAdditionalSources(options.additionalSources, targetDir, DownloadProgressRenderer::create);
    Run& selection = *selectionRun;
    objects.configurator->reset(configuratorFor(selection, objects.repository.get(), source, objects.components.get(),
                                                objects.sources.get()));
    (*objects.configurator)->configureSystem();
    const std::string untrusted = untrustedReleaseRepositories(objects.configurator->get());
    if (!untrusted.empty()) {
        // Back to the releases page, where another choice can be made. The
        // components loaded are checked as on the way forward: the end of
        // the run reads their state.
        objects.repository->getBriefInfo();
        checkInstalledState(objects);
        tell(untrusted);
        result = kBack;
        return;
    }
    const std::string notice = configuratorWarning(selection, objects.configurator->get());
    if (!notice.empty() && ask(maker->createYesNo(notice + "\n" + Messages::get("question_continue"))) == kNo)
        throw (error(1, 1, 1, 2) << Messages::get("err_stopped_by_user")).addFlag(ERROR_FLAG_NOT_A_FAULT);
    reached = Step::componentTree;
}

void InteractiveRun::installationTypes() {
    if (reached < Step::installationTypes) {
        objects.repository->getBriefInfo();
        checkInstalledState(objects);
        WxComponent* base = objects.components->getBaseComponent("");
        if (base != nullptr && base->getInstallMode() == 2) objects.components->selectBaseComponent();
        instTypesPage = maker->createInstTypes(nullptr, objects.components.get());
    }
    if (instTypesPage->productTypes.empty()) {
        productsNeedingComponents = productsForComponentChoice(objects.catalogue.get());
        return;
    }
    result = instTypesPage->run();
    if (result != kForward) return;
    if (instTypesPage->productTypes == lastTypeChoice && !instTypesPage->customize && !customised) {
        if (reached < Step::installationTypes) applyTypeChoice();
        return;
    }
    reached = Step::componentTree;
    customised = false;
    applyTypeChoice();
}

void InteractiveRun::applyTypeChoice() {
    lastTypeChoice = instTypesPage->productTypes;
    productsNeedingComponents = productsForComponentChoice(objects.catalogue.get());
    for (const auto& choice : lastTypeChoice) {
        const std::string& product = choice.first;
        LogRecord(2, LOG_LINE) << "Installation types page: product: " << product
                               << ", installation type: " << choice.second;
        objects.components->setRequestByName(objects.components->topNodes, REQ_LEAVE, product, false);
        selectComponentsByInstallationType(objects.components.get(), choice.second, product);
        const InstTypesData& types = InstTypesData::getProduct(objects.components->installationTypes, product);
        if (types.getType(choice.second).kind == InstTypesData::CUSTOM)
            productsNeedingComponents.insert(product);
        else
            productsNeedingComponents.erase(product);
        if (instTypesPage->customize) {
            customised = true;
            productsNeedingComponents.insert(product);
        }
    }
    ReportError::set_to_install(objects.catalogue.get(), objects.components.get());
    reached = Step::installationTypes;
}

void InteractiveRun::componentsAndPlan() {
    if (reached < Step::components) componentsPage = maker->createComponents(*objects.components, *objects.catalogue);
    componentsShown = !productsNeedingComponents.empty();
    if (componentsShown) {
        componentsPage->productIds = productsNeedingComponents;
        result = componentsPage->run();
        if (result != kForward) return;
        if (objects.components->getSelection() != lastSelection) reached = Step::installationTypes;
    }
    if (reached >= Step::components) {
        // The old patch declined with no page to come back to: that answer
        // stands, and the wizard goes on.
        if (!componentsShown && result == kNo) result = kForward;
        return;
    }
    buildPlan();
}

void InteractiveRun::buildPlan() {
    lastSelection = objects.components->getSelection();
    LogRecord(2, LOG_LINE) << "The following components were selected:" << quotedList(lastSelection);
    {
        ComponentManager::MarkNeedForChecked needs(objects.components.get());
        objects.components->visit(needs);
        followSelectionWithAddonSources(objects);
    }
    std::unique_ptr<ComponentsExamine>& examination = objects.examination;
    examination.reset();
    examination = std::make_unique<ComponentsExamine>(objects.components.get(), objects.fetcher.get());
    if (!options.skipComponentsCheck && !examination->doPreExamine()) {
        ExamineResultFormatter formatter;
        const std::string text = ComponentsExamine::getResultsText(formatter, examination->preResults);
        const std::string findings = ComponentsExamine::getFindingsText(formatter, examination->preResults);
        const std::string log = (messageFormat("examine_see_log") % Log::getFileName()).str();
        const int answer = ask(maker->createNoYes(Messages::get("examine_unpassed") + "\n" + findings + log + "\n\n" +
                                                  Messages::get("examine_skip_yesno") + "\n" +
                                                  Messages::get("question_continue")));
        ExecutionSummary(-1) << Messages::get("examine_unpassed") + "\n" + text + "\n";
        ExecutionSummary(-1) << std::string("User continued installation: ") + (answer == kNo ? "No" : "Yes") + "\n";
        ReportError(-1).send(Messages::get("examine_unpassed") + "\n");
        if (answer == kNo)
            throw (error(4, 1, 1, 2) << Messages::get("err_stopped_by_user") << Messages::get("err_examine_stopped"))
                .addFlag(ERROR_FLAG_NOT_A_FAULT);
    }
    objects.settings->prepare(*objects.repository);
    objects.settings->loadFromOptions();
    ReportError::set_to_install(objects.catalogue.get(), objects.components.get());

    objects.installer.reset();
    objects.progress.reset();
    objects.progress = std::make_unique<ProductsProgress>();
    objects.installer = makeInstaller(objects.repository.get(), objects.components.get(), objects.configurator->get(),
                                      objects.sources.get());
    objects.installer->setResolverState(selectionRun->resolverState);
    objects.installer->setStageListener(objects.progress.get());
    const cpkgs_t& plan = objects.installer->resolvePackages();
    ReportError::set_packages(objects.installer->getInstallList(), objects.repository.get());
    if (plan.empty()) applyPatchesOnly();

    objects.microUpdates->setForceReinstall(false);
    if (!objects.microUpdates->needsPatch("") && objects.microUpdates->isPatchUnsafe())
        result = confirmOldPatch() ? kYes : kNo;
    objects.installer->checkPackageSet(options.holdPackages);
    confirmComponentChanges(plan);
}

// Nothing to install: the patches still are, and the wizard ends.
void InteractiveRun::applyPatchesOnly() {
    selectionRun->reach(Reached::patches);
    const auto started = std::chrono::steady_clock::now();
    TimeReport patchesTime;
    if (objects.microUpdates->installPatches(objects.installer.get(), objects.repository.get())) {
        patchesTime.report(objects.catalogue.get(), nullptr, true);
        LogRecord(0, LOG_LINE) << Messages::get("install_ok");
    } else {
        LogRecord(0, LOG_LINE) << LogLines(Messages::get("components_allready_installed"));
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    LogRecord(2, LOG_LINE) << Messages::get("Wendrix") << ": installation time " << elapsed.count() << " sec.";
    throw Finished();
}

bool InteractiveRun::confirmOldPatch() {
    const int answer = ask(maker->createNoYes(Messages::get("warning_old_patch_is_not_reinstalled") + "\n" +
                                              Messages::get("confirm_reinstallation_of_old_patch")));
    if (answer != kYes) {
        LogRecord(3, LOG_LINE) << "DEBUG: old patch reinstallation is cancelled";
        return false;
    }
    LogRecord(3, LOG_LINE) << "DEBUG: old patch reinstallation is confirmed";
    objects.microUpdates->setForceReinstall(true);
    return true;
}

// The components the plan adds or removes beyond the selection.
void InteractiveRun::confirmComponentChanges(const cpkgs_t& plan) {
    const std::vector<const WxComponent*> added = objects.components->needAlsoInstallComponents(plan);
    if (!added.empty()) {
        std::string text = Messages::get("need_also_message");
        for (size_t i = 0; i < added.size(); ++i)
            text += (i == 0 ? "" : ", ") + added[i]->getDescription() + " (" + added[i]->name + ")";
        tell(text);
    }
    bool denied = false;
    const std::vector<WxComponent*> removed = objects.components->needAlsoRemove(plan, *objects.repository, &denied);
    if (removed.empty()) {
        reached = Step::components;
        if (result == kYes) result = kForward;
        return;
    }
    std::string text = Messages::get(denied ? "components_deny_implicit_remove" : "need_also_remove_message") + "\n";
    for (size_t i = 0; i < removed.size(); ++i)
        text += (i == 0 ? "" : ", ") + removed[i]->getDescription() + " (" + removed[i]->name + ")";
    if (denied) {
        tell(text);
        // Without the components page the same plan would be refused again:
        // back to where the choice can change.
        result = componentsShown ? kNo : kBack;
        return;
    }
    if (ask(maker->createYesNo(text + "\n" + Messages::get("question_continue"))) != kYes) {
        result = kNo;
        return;
    }
    reached = Step::components;
    result = kForward;
}

void InteractiveRun::diskSpace() {
    if (reached >= Step::diskSpace) {
        // Coming back from the settings page leads forward to it again.
        result = kForward;
        return;
    }
    ComponentManager::disk_space_t required;
    const bool localSource = !source.empty() && source[0] == '/';
    if (!localSource && objects.installer->getTotalSizeKb() != 0)
        required[targetDir] = static_cast<uint32_t>(objects.installer->getTotalSizeKb());
    if (options.checkDiskSpace && objects.installer->installsPackages())
        objects.components->getDiskSpaceRequirements(required);
    diskSpacePage = maker->createDiskSpace(required);
    if (required.empty()) {
        result = kForward;
        reached = Step::diskSpace;
        return;
    }
    result = diskSpacePage->run();
    if (result == kForward) reached = Step::diskSpace;
}

void InteractiveRun::componentSettings() {
    if (objects.settings->countComponentsWithSettings() == 0) {
        LogRecord(3, LOG_LINE)
            << "DEBUG: Skipping the component options page because no components need to be set up";
        return;
    }
    LogRecord(2, LOG_LINE) << "Custom configuration page: create";
    settingsPage = maker->createOptions(*objects.settings, objects.repository.get());
    result = settingsPage->run();
    LogRecord(2, LOG_LINE) << "Custom configuration page: close";
}

void InteractiveRun::packages() {
    packagesPage = maker->createPackages(objects.installer->getInstallList(), *objects.repository,
                                         containsNewKernel(objects.installer->getInstallList()));
    result = packagesPage->run();
}

void InteractiveRun::install() {
    reached = Step::install;
    installAndPatch(*selectionRun, objects, options.installSystemOnly);
    // The full read of the installed rpm packages is of no use after them.
    const std::string cache = SourceSysRPM::cacheFilePath();
    if (fileops::exists(cache)) fileops::remove(cache);
    throw Finished();
}

bool InteractiveRun::installAgainAfter(const error& failure) {
    Run& run = currentRun();
    sendFailureReport(run, failure);
    if (step == Step::install) lookForNewBuild();
    if (!ProductInf3FileGuard::newBuildDetected()) {
        Progress().fail(failureReport(run, failure));
        return false;
    }
    std::cout << failureReport(run, failure) << std::endl;
    if (ask(maker->createYesNo(Messages::get("install_again"))) != kYes) return false;
    LogRecord(2, LOG_LINE) << "The product configuration was changed. This could happen because there is a new version "
                              "available.";
    return true;
}

// A failed installation asks the source now whether it published a new build
// meanwhile, not only when the run's objects go.
void InteractiveRun::lookForNewBuild() {
    try {
        checkGuards(objects.loadedBuilds);
    } catch (const error& unreadable) {
        LogRecord(1, LOG_LINE) << "The build descriptions could not be fetched again: " << errorMessages(unreadable);
    }
}

} // namespace

void work_interactive(Run& session) {
    {
        InteractiveRun wizard(session);
        wizard.start();
        wizard.walk();
    }
    // The settings are saved as the run's objects go.
    raiseUnsavedSettings(session);
}

} // namespace driver
