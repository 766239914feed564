// The preparation pass of the web interface: between two requests it makes
// what the last commands asked for (the catalogue, the selected releases'
// component tree, presets, the component selection, the examinations, the
// settings and the installation job), adds what it has to say to the answer
// about to be sent, and keeps the page history.

#include <chrono>
#include <iostream>
#include <sstream>

#include "backend/examine_messages.h"
#include "backend/settings_messages.h"
#include "catalogue/inst_types.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "catalogue/releases_compatibility_checker.h"
#include "components/component_manager.h"
#include "components/components_changeset.h"
#include "components/components_examine.h"
#include "config/options.h"
#include "core/diskspace.h"
#include "core/error.h"
#include "core/log.h"
#include "core/util.h"
#include "driver/catalogue_loading.h"
#include "driver/configurator_choice.h"
#include "driver/handlers.h"
#include "driver/install_type_selection.h"
#include "driver/installation_steps.h"
#include "driver/installer_factory.h"
#include "driver/run.h"
#include "driver/scoped_configurator.h"
#include "driver/web_ui_session.h"
#include "installers/installer.h"
#include "loading/build_loader.h"
#include "messages/messages.h"
#include "packages/repository.h"
#include "reports/error_report.h"
#include "settings/param_loader.h"
#include "settings/param_manager.h"
#include "sources/source_manager.h"
#include "transfer/file_fetcher.h"
#include "updates/micro_update_manager.h"
#include "updates/self_upgrade.h"

namespace driver {

namespace {

// Used for page names and release ids alike: "summary" and "components" give "[summary,
// components]", an empty list gives "[]".
std::string pageListText(const std::vector<std::string>& items) {
    std::ostringstream text;
    text << "[";
    for (size_t i = 0; i < items.size(); ++i) text << (i == 0 ? "" : ", ") << items[i];
    text << "]";
    return text.str();
}

// Order counts, for the products and for the names within them: the same choice posted in another
// order is a different selection, and applyComponentSelection may then ask for a confirmation once
// more.
bool sameComponentSelection(const std::vector<component_selection_t>& a, const std::vector<component_selection_t>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].product_id != b[i].product_id || a[i].install != b[i].install || a[i].remove != b[i].remove)
            return false;
    return true;
}

void markComponentNames(ComponentManager& components, const std::string& productId,
                        const std::vector<std::string>& names, RequestMode request) {
    // The marker warns of the names it did not find as it goes.
    ComponentManager::MarkSpecifiedNamesComponents marker(productId, names, request);
    components.visit(marker);
}

// The pass goes back to its first step: what a step added to the answer
// asks the user first.
struct Restart {};

} // namespace

// Releases that are not selected and releases without a caution add nothing, so an empty list
// after the visit lets the selection go on without a question.
void WebUi::CautionCollector::visitRelease(std::shared_ptr<Release> release) {
    if (!release->selected) return;
    const std::string caution = release->getCaution();
    if (!caution.empty()) cautions.push_back(caution);
}

// Leaves "summary" as the one entry. Commands that look for "components", "examine" or "params" in
// the history refuse with bad_page until the road has reached those pages again.
void WebUi::resetPages() {
    pages.assign(1, "summary");
    LogRecord(3, LOG_LINE) << "web_ui: pages: reset";
}

// A page already in the history is neither added again nor moved to the end: with [summary,
// components, params], setting "components" changes nothing. To go back to an earlier page,
// resetPages comes first, as in getComponentsList.
void WebUi::setCurrentPage(const std::string& page) {
    if (contains(pages, page)) {
        LogRecord(3, LOG_LINE) << "web_ui: pages: set current: " << page << " skipped (" << pageListText(pages) << ")";
        return;
    }
    LogRecord(3, LOG_LINE) << "web_ui: pages: set current: " << page << " (" << pageListText(pages) << ")";
    pages.push_back(page);
}

// Answers the failure now and also keeps it in deferredError, which makes later steps of the pass
// return early and later commands such as productSelection refuse. For a failure that concerns one
// request and must leave the road open, answerFailure is used alone.
void WebUi::deferFailure(const error& failure) {
    answerFailure(failure);
    deferredError.assign(pages, failure.getMessages());
}

void WebUi::answerFailure(const error& failure) {
    LogRecord(0, LOG_LINE) << "Error: " << errorMessages(failure);
    answer.sendError(failure.getMessages(), failure.className());
}

// Adds to the selection, so a caller that wants exactly these releases unselects the others first.
// An id the catalogue does not find is skipped without an error, which suits putting an earlier
// selection back.
void WebUi::selectReleases(const std::vector<std::string>& releaseIds) {
    for (const std::string& id : releaseIds) {
        const std::shared_ptr<Release> release = objects.catalogue->findRelease(id);
        if (release) objects.catalogue->checkProductAndReleaseIds(release->product->id, id);
    }
}

// The ids are gathered before the first one is selected, so the walk over the catalogue's releases
// is over when checkProductAndReleaseIds starts to change the selection.
void WebUi::selectCurrentReleases() {
    std::vector<std::pair<std::string, std::string>> current;
    for (const auto& release : objects.catalogue->releases)
        if (release->isCurrent()) current.emplace_back(release->product->id, release->id);
    for (const auto& entry : current) objects.catalogue->checkProductAndReleaseIds(entry.first, entry.second);
}

// The steps stand in the order of the road, and later ones use the objects and pending flags that
// earlier ones left. A step with nothing pending lets the pass go on, so one pass can lead from a
// product selection through presets and examinations to a started installation. A step that
// returns false ends the pass.
void WebUi::prepare() {
    // An installation job's thread uses the selection's objects until the
    // job is cleaned up: a pass now would apply what is left of the
    // selection road to them (a product selection's releases) under the
    // job's feet, and could make another installation pending.
    if (installJob) return;
    // Before a step throws Restart it clears what led to the question (requestedReleases or
    // selection), so the next round does not stop at the same place. Without that the loop would
    // not end.
    for (;;) {
        try {
            makeCatalogue();
            if (selectRequestedReleases()) makeComponentTree();
            applyPresets();
            answerReleaseList();
            answerUpdateList();
            if (!applyComponentSelection()) return;
            if (!refuseEmptySelection()) return;
            if (!runExaminations()) return;
            prepareSettings();
            if (!applySettingsAnswers()) return;
            startInstallation();
            return;
        } catch (const Restart&) {
            continue;
        }
    }
}

// The repository, the fetcher and the catalogue when one is missing, with
// the releases installed now selected, and the releases the command line
// asked for requested.
void WebUi::makeCatalogue() {
    // One missing object means starting over. setPreferences, for example, resets the fetcher and
    // the catalogue after a changed source, target or proxy; the requested releases, presets and
    // settings answers collected until then belong to the old catalogue and are forgotten here.
    if (objects.fetcher && objects.repository && objects.catalogue) return;
    deferredError.reset();
    shownSelection.clear();
    settingsAnswers.clear();
    resetPages();
    requestedReleases.clear();
    presetProducts.clear();
    progress.stage(0, 0);
    // Emptied once used, so that a later rebuild of the catalogue does not send the user back to
    // the start page.
    if (!startPage.empty()) {
        setCurrentPage(startPage);
        startPage.clear();
    }
    objects.releaseSelection();
    try {
        LogRecord(3, LOG_LINE) << "DEBUG: web_ui: create Repository and FileFetcher, source=" << source;
        loadProductCatalogue(run, source, target, objects);
        LogRecord(3, LOG_LINE) << "DEBUG: web_ui: select current releases";
        selectCurrentReleases();
        const std::string& page = options.webUiDefaultPage;
        // The releases of the command line are taken once, and only when the interface opens on
        // one of the two pages where releases are chosen. Otherwise the releases installed now
        // stay the selection.
        if (options.releaseSelectors.empty() || commandLineReleasesApplied ||
            (page != "installation-types" && page != "releases"))
            return;
        LogRecord(3, LOG_LINE) << "DEBUG: web_ui: select releases based on command line options";
        std::vector<ReleaseSelection> chosen;
        for (const ReleaseSelector& selector : options.releaseSelectors) {
            ReleaseSelection entry;
            entry.productId = selector.productId.empty() ? std::string(kDefaultProductId) : selector.productId;
            entry.releaseId = resolveReleaseId(selector, objects.catalogue.get());
            // Looked up under the id as the selector gives it, not under the default product put
            // into the entry: a selector without a product finds the request stored without one.
            const auto request = options.productRequests.find(selector.productId);
            if (request != options.productRequests.end()) entry.installationType = request->second.installationType;
            // One entry for each product: a later selector replaces the earlier one in its place.
            // Product A release 1, product B release 1, product A release 2 gives A 2, B 1.
            bool replaced = false;
            for (ReleaseSelection& earlier : chosen)
                if (earlier.productId == entry.productId) earlier = entry, replaced = true;
            if (!replaced) chosen.push_back(entry);
        }
        requestedReleases = chosen;
        // Set after every selector was resolved. When resolveReleaseId throws, the flag stays
        // false and the next rebuild of the catalogue tries the command line again.
        commandLineReleasesApplied = true;
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
        startSelfUpgradeJob();
    } catch (const error& failure) {
        LogRecord(0, LOG_LINE) << "Error: " << errorMessages(failure);
        // Logged and kept but not answered here, unlike in deferFailure. A later command that
        // needs the catalogue, such as productSelection, rethrows it.
        deferredError.assign(pages, failure.getMessages());
    }
}

// The releases of a product or installation-type selection, checked
// against each other and what is installed. False when the component tree
// is not to be made this time.
bool WebUi::selectRequestedReleases() {
    if (!deferredError.empty() || !objects.catalogue) return false;
    // Without a request the releases already selected get their tree, for example the installed
    // ones that makeCatalogue selected.
    if (requestedReleases.empty()) return true;
    const std::vector<std::string> before = objects.catalogue->getSelectedReleaseIds();
    try {
        LogRecord(3, LOG_LINE) << "DEBUG: web_ui: select requested releases";
        // The selection is made from nothing, so a product the request does not name drops out.
        // `before` serves the comparison below and the way back after a refusal.
        objects.catalogue->unselectAllReleases();
        bool newProduct = false;
        for (const ReleaseSelection& requested : requestedReleases) {
            objects.catalogue->checkProductAndReleaseIds(requested.productId, requested.releaseId);
            if (objects.catalogue->getInstalledVersion(requested.productId).empty()) newProduct = true;
        }
        // Decided once for each product selection. One product without an installed version is
        // enough for the "installation-types" page, and the preset then waits for the type. When
        // all of them are installed, no type is needed and applyPresets may run in this same pass.
        if (pageChoicePending) {
            if (newProduct) {
                setCurrentPage("installation-types");
            } else {
                setCurrentPage("releases");
                presetPending = true;
            }
            pageChoicePending = false;
        } else if (!newProduct) {
            // No page is to be chosen, as for releases from the command line. Products that are
            // all installed go on without an installation type; a new one waits until
            // installationTypeSelection raises the flag.
            presetPending = true;
        }
        const std::vector<std::string> after = objects.catalogue->getSelectedReleaseIds();
        // The same releases keep their tree and skip the checks below. It is also how the user
        // gets past a hint or a caution: those leave the releases selected, so the same choice
        // posted again ends here and is not questioned a second time.
        if (after == before) {
            LogRecord(3, LOG_LINE) << "DEBUG: web_ui:  builds selection not changed";
            return true;
        }
        LogRecord(3, LOG_LINE) << "DEBUG: web_ui: builds selection changed: new selection is " << pageListText(after)
                               << ", re-create objects";
        // The answers given for the old selection, about the reinstallation of patches and the
        // examination, are cleared together with its objects.
        dropSelectionObjects();
        // The repository outlives a change of releases. Packages of the earlier selection must
        // leave it, or they would mix with those of the new one.
        objects.repository->leaveOnlySystemPackages();

        ReleasesCompatibilityChecker compatibility(*objects.catalogue, objects.repository.get());
        objects.catalogue->visit(compatibility);
        // A hint, not a refusal: the request is cleared but the releases stay selected, so the
        // restarted pass goes on to build their tree.
        if (!compatibility.getBestWithInfo().empty()) {
            sendReleasesList(answer, objects.catalogue.get(), nullptr);
            sendBestWithInfo(answer, compatibility.getBestWithInfo());
            requestedReleases.clear();
            throw Restart();
        }
        // A refusal: the releases are unselected before the list is sent, so the list is made from
        // the cleared catalogue, and the restarted pass finds nothing to build a tree for.
        if (compatibility.isError()) {
            requestedReleases.clear();
            objects.catalogue->unselectAllReleases();
            sendReleasesList(answer, objects.catalogue.get(), nullptr);
            answer.addWarning(compatibility.getError());
            throw Restart();
        }
        CautionCollector cautions;
        objects.catalogue->visit(cautions);
        // Handled like the hint above: the releases stay selected and the cautions travel with the
        // list as warnings.
        if (!cautions.cautions.empty()) {
            sendReleasesList(answer, objects.catalogue.get(), nullptr);
            for (const std::string& caution : cautions.cautions) answer.addWarning(caution);
            requestedReleases.clear();
            throw Restart();
        }
    } catch (const error& failure) {
        // A refused selection (an unknown product or release) leaves the
        // releases selected as they were: the component tree still belongs
        // to them.
        answer.sendError(failure.getMessages(), failure.className());
        // The request must go, or the next pass would refuse it again. Unselecting first removes
        // those of its releases that were accepted before the failure.
        requestedReleases.clear();
        objects.catalogue->unselectAllReleases();
        selectReleases(before);
    }
    // True after a refusal too. When the failure came before dropSelectionObjects, the old tree
    // still stands and makeComponentTree leaves it; when it came later, the tree is built again
    // for the restored releases.
    return true;
}

// The component tree of the selected releases.
void WebUi::makeComponentTree() {
    // A tree that exists is kept as it is: selectRequestedReleases has dropped it already if the
    // releases changed.
    if (!objects.catalogue || objects.components) return;
    const std::vector<std::string> selected = objects.catalogue->getSelectedReleaseIds();
    if (selected.empty()) return;
    try {
        LogRecord(3, LOG_LINE) << "DEBUG: web_ui: load builds from selected releases: " << pageListText(selected);
        // Set before the builds are loaded, so that a report about a failure in loading can name
        // the products concerned.
        for (const auto& release : objects.catalogue->releases)
            if (release->selected)
                ReportError::set_product_version(release->product->id, release->version.getVersionString());
        loadBuilds();
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
        requestedReleases.clear();
        // The page is noted before the upgrade job starts, while the history still shows where the
        // user was.
        restartPage = currentPage();
        restartPageSet = true;
        LogRecord(3, LOG_LINE) << "DEBUG: web_ui: caught NeedSelfUpgrade - set WX_WEB_UI_DEFAULT_PAGE_OVERRIDE to "
                               << currentPage();
        startSelfUpgradeJob();
    } catch (const BuildLoader::ErrLoadRelease& failure) {
        const std::shared_ptr<Release> release = failure.release.lock();
        // Recovery is meant for an installed release that a source other than the default one
        // cannot supply. The failure may outlive its release, hence the lock, and the catalogue
        // must still find this very object under its id, as it is the one to be removed. Any other
        // load failure is deferred.
        const bool recover = release && release->isCurrent() && source != kDefaultSourceUrl &&
                             objects.catalogue->findRelease(release->id) == release;
        if (!recover) {
            deferFailure(failure);
            return;
        }
        LogRecord(0, LOG_LINE) << "Info: Recover on error during working without current release in repository.";
        LogRecord(0, LOG_LINE) << "(Error was: " << errorMessages(failure) << ")";
        // What was built so far goes, because it may be incomplete. This pass continues without a
        // tree; the next one makes it from the releases that are still selected, if there are any.
        dropSelectionObjects();
        objects.catalogue->removeRelease(release);
    } catch (const error& failure) {
        sendFailureReport(run, failure);
        deferFailure(failure);
    }
}

// Turns the selected releases into a component tree with its first marks. The order matters: the
// descriptions fill the tree, the sources and the configurator are set up with it, and the
// installed state is checked before components are marked for upgrade. Failures leave as
// exceptions, which makeComponentTree sorts out.
void WebUi::loadBuilds() {
    renewBuildObjects(objects, false);
    loadBuildDescriptions(objects, run.resolverState);
    objects.sources->addExtensionSource(objects.components.get());
    objects.sources->addAdditionalSources(options.additionalSources, target, nullptr);

    objects.configurator->reset(configuratorFor(run, objects.repository.get(), source, objects.components.get(),
                                                objects.sources.get()));
    (*objects.configurator)->configureSystem();
    const std::string notice = configuratorWarning(run, objects.configurator->get());
    // The tree is loaded anew for every change of releases, and an unchanged notice is not
    // repeated each time. An empty notice is remembered as well, so one that disappears and comes
    // back is shown again.
    if (notice != lastConfiguratorNotice) {
        if (!notice.empty()) answer.addWarning(notice);
        lastConfiguratorNotice = notice;
    }

    objects.repository->getBriefInfo();
    // The configurator gets the package names the tree uses and offers what it has to the
    // repository. This precedes CheckInstalled, which judges the components by that repository.
    ComponentManager::PreparePackagesList names;
    objects.components->visit(names);
    (*objects.configurator)->prepareAvailablePackagesList(names.names.begin(), names.names.end());
    (*objects.configurator)->offerAvailablePackagesTo(objects.repository.get());
    progress.step("checking_comps_status", Messages::get("checking_comps_status"));
    LogRecord(0, LOG_LINE) << Messages::get("checking_comps_status");
    ComponentManager::CheckInstalled check(objects.repository.get());
    objects.components->visit(check);
    {
        // The tree changes when the remover goes.
        ComponentManager::ShriveledRadioGroupsRemover remover(objects.components.get());
        objects.components->visit(remover);
    }
    // The remover's block has ended, so the base component is selected in the tree as the remover
    // left it.
    objects.components->selectBaseComponent();
    objects.microUpdates->markComponentsWithMicroUpdates();
    ComponentManager::MarkComponentsForUpgrade upgrade({});
    objects.components->visit(upgrade);
    // The visit does not finish the work: the upgrades are put into the tree here, before
    // MarkNeedForRequired walks over it.
    upgrade.apply(objects.components.get());
    ComponentManager::MarkNeedForRequired required(objects.components.get());
    objects.components->visit(required);
    // Reports describe the choice as it stands at this call, so it is repeated after the presets
    // and before the installation, when the marks may have changed.
    ReportError::set_to_install(objects.catalogue.get(), objects.components.get());
}

// The components of the chosen installation types.
void WebUi::applyPresets() {
    if (!deferredError.empty()) return;
    // A request can wait here over several passes: for a new product the releases are known first,
    // and presetPending follows with the installation type.
    if (!objects.components || requestedReleases.empty() || !presetPending) return;
    try {
        // An installation type the products do not have refuses the request
        // before any component is marked; the road stays as it was.
        for (const ReleaseSelection& requested : requestedReleases)
            if (!requested.installationType.empty())
                InstTypesData::getProduct(objects.components->installationTypes, requested.productId)
                    .getType(requested.installationType);
    } catch (const error& failure) {
        answerFailure(failure);
        // Both are cleared so that the next pass does not answer the same refusal again.
        requestedReleases.clear();
        presetPending = false;
        return;
    }
    try {
        LogRecord(3, LOG_LINE) << "DEBUG: web_ui: select components by product install types preset";
        presetProducts.clear();
        bool needsComponentsPage = false;
        for (const ReleaseSelection& requested : requestedReleases) {
            // With a type, the product's earlier marks are set back first and the type alone
            // decides. Without one, the marks that loadBuilds made, such as upgrades, stand.
            if (!requested.installationType.empty()) {
                objects.components->setRequestByName(REQ_LEAVE, requested.productId);
                selectComponentsByInstallationType(objects.components.get(), requested.installationType,
                                                   requested.productId);
            }
            // One product to be customised is enough to stop at the component list. With one
            // customised and one preset product, the list is shown for both and presetProducts
            // names just the second.
            if (requested.customize || requested.installationType == "Custom")
                needsComponentsPage = true;
            else
                presetProducts.push_back(requested.productId);
        }
        setCurrentPage("components");
        // Nobody has to look at the list, so the pass takes the preset as the final choice:
        // componentsChosen lets the checks and examinations below run at once, as after a posted
        // component selection.
        if (!needsComponentsPage) {
            followSelectionWithAddonSources(objects);
            componentsChosen = true;
        }
        ReportError::set_to_install(objects.catalogue.get(), objects.components.get());
        requestedReleases.clear();
        presetPending = false;
    } catch (const error& failure) {
        deferFailure(failure);
    }
}

// The release list that "get_releases_list" asked for.
void WebUi::answerReleaseList() {
    if (!deferredError.empty() || !releaseListPending) return;
    try {
        LogRecord(3, LOG_LINE) << "DEBUG: web_ui: cmd_get_releases, send release list.";
        if (!objects.catalogue) throw WX_INTERNAL_ERROR("web_preparation.cpp");
        // The installation types belong to the component tree; while no tree exists the list is
        // sent without them.
        sendReleasesList(answer, objects.catalogue.get(),
                         objects.components ? &objects.components->installationTypes : nullptr);
        for (const std::string& note : objects.catalogue->os_support_notes) answer.addWarning(note);
        // A product the source offers that an installed one keeps out is
        // named, not left to look missing.
        for (const std::string& note : objects.catalogue->conflict_notes) answer.addWarning(note);
        releaseListPending = false;
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
        // releaseListPending stays set, since the list was not sent; the answer announces the
        // upgrade in its place.
        startSelfUpgradeJob();
        answer.sendPrepareSelfUpgrade();
    } catch (const error& failure) {
        releaseListPending = false;
        deferFailure(failure);
    }
}

// The component list of the update road.
void WebUi::answerUpdateList() {
    if (!updateListPending) return;
    try {
        // Cleared before anything can throw, so that a request that fails is answered once and not
        // in every later pass.
        updateListPending = false;
        deferredError.rethrow();
        if (!objects.components) {
            // Not a failure of the road, only of this request: answered,
            // never kept (a kept one would refuse every later step).
            answerFailure(error(3, 1, 1, 3) << "releases not selected yet");
            return;
        }
        sendComponents(answer, objects.components.get(), presetProducts);
        if (!deferredError.empty()) return;
        // The history becomes [summary, components], which is what componentSelection needs to
        // accept the user's choice from this list.
        resetPages();
        setCurrentPage("components");
    } catch (const error& failure) {
        deferFailure(failure);
    }
}

// A component selection, resolved and shown again for a confirmation when
// it changes more than was chosen. False when the pass ends here.
bool WebUi::applyComponentSelection() {
    if (!objects.components || selection.empty()) return true;
    // On the component page a newly posted choice is a new attempt, so the failure kept from
    // before is dropped. Elsewhere it stands, and refuseEmptySelection ends the pass because of
    // it.
    if (!deferredError.empty()) {
        if (!contains(pages, "components")) return true;
        deferredError.reset();
    }
    try {
        LogRecord(3, LOG_LINE) << "DEBUG: web_ui: select specified components";
        for (const component_selection_t& record : selection) {
            // The post replaces the earlier marks of its product instead of adding to them.
            // Without this, a component chosen in a previous post would stay marked after the user
            // deselected it.
            objects.components->setRequestByName(REQ_LEAVE, record.product_id);
            markComponentNames(*objects.components, record.product_id, record.install, REQ_INSTALL);
            markComponentNames(*objects.components, record.product_id, record.remove, REQ_REMOVE);
        }
        // The marks are collected into a changeset and resolved there. applyRequests hands the
        // result to the tree once no confirmation is needed.
        ComponentsChangeset changes;
        objects.components->getCurrentChanges(&changes);
        objects.components->resolveComponents(&changes);
        followSelectionWithAddonSources(objects);
        {
            // The components the packages' dependencies take away.
            std::unique_ptr<Installer> planner =
                makeInstaller(objects.repository.get(), objects.components.get(), objects.configurator->get(),
                              objects.sources.get());
            // This installer serves the planning alone and is not objects.installer. `resolved` is
            // a reference, so the loop stays within the planner's block; the removals it finds
            // join the changes before the question of a confirmation is decided.
            const cpkgs_t& resolved = planner->resolvePackages();
            for (WxComponent* component : objects.components->needAlsoRemove(resolved, *objects.repository, nullptr))
                changes.requests[component] = REQ_REMOVE;
        }
        // Implicit removals and conflicts are shown however often the selection is posted. Other
        // implicit changes are shown once: if choosing A brings in B, the first post of A shows
        // both, and the same post again equals shownSelection and passes.
        const bool confirm = changes.hasImplicitRemovals() || !changes.getConflicting().empty() ||
                             (changes.hasImplicitChanges() && !sameComponentSelection(selection, shownSelection));
        if (confirm) {
            sendComponents(answer, objects.components.get(), presetProducts);
            sendComponentsDependenciesInfo(answer, objects.components.get(), changes);
            shownSelection = selection;
            selection.clear();
            throw Restart();
        }
        objects.components->applyRequests(changes);
        selection.clear();
        // Forgotten once applied, so that a later selection with implicit changes is shown again,
        // even if it is the same.
        shownSelection.clear();
        // componentSelection raises reinstallAnswered when a post carries the user's answer, so
        // the question is not put again until the flags are cleared, for instance with a change of
        // releases.
        if (!reinstallAnswered) {
            LogRecord(3, LOG_LINE)
                << "DEBUG: web_ui: pre-resolve packages to check for conflicts and whether patch is needed";
            objects.installer = makeInstaller(objects.repository.get(), objects.components.get(),
                                              objects.configurator->get(), objects.sources.get());
            if (!objects.installer->resolvePackages().empty()) {
                // Switched off for the test, so that needsPatch is asked without a forced
                // reinstallation. startInstallation switches it on if the user agreed.
                objects.microUpdates->setForceReinstall(false);
                if (!objects.microUpdates->needsPatch("") && objects.microUpdates->isPatchUnsafe()) {
                    // The pass stops before componentsChosen is raised, and the selection is
                    // already empty: the examinations wait until the components are posted again
                    // with the answer.
                    sendConfirmReinstallOldPatch(answer, true);
                    return false;
                }
            }
        }
        componentsChosen = true;
    } catch (const Restart&) {
        throw;
    } catch (const error& failure) {
        deferFailure(failure);
        return false;
    }
    return true;
}

// A selection that changes nothing. False when the pass ends here.
bool WebUi::refuseEmptySelection() {
    if (!deferredError.empty()) return false;
    if (!objects.components) return true;
    // Tested just after a choice was made. A tree with nothing selected is no error while the user
    // is still choosing.
    if (componentsChosen && !objects.components->isAnySelected()) {
        // The selection changes nothing: the user hears so and may choose
        // again on the same page; the road is not stopped for it.
        answerFailure(error(2, 1, 1, 1).addFlag(ERROR_FLAG_NOT_A_FAULT)
                      << Messages::get("components_allready_installed"));
        // Taken back, or every later pass would answer the same refusal again.
        componentsChosen = false;
        return false;
    }
    return true;
}

// The examinations of the chosen components. False when the pass ends
// here.
bool WebUi::runExaminations() {
    if (!deferredError.empty()) {
        componentsChosen = false;
        return false;
    }
    if (!objects.components) {
        componentsChosen = false;
        return true;
    }
    // Without a new choice the last examination stays as it is and the pass goes on, so that an
    // answer to its warnings or posted settings can still be handled below.
    if (!componentsChosen) return true;
    try {
        // Made anew for every choice, so old results are not shown for new components. It is made
        // even when the check is skipped, because getPreExamine and setPreExamine expect the
        // object once "examine" is in the history.
        objects.examination = std::make_unique<ComponentsExamine>(objects.components.get(), objects.fetcher.get());
        setCurrentPage("examine");
        if (options.skipComponentsCheck) {
            preExaminePassed = true;
        } else if (objects.examination->doPreExamine()) {
            preExaminePassed = true;
        } else {
            // preExaminePassed is not raised on this path. The road stays on "examine" until
            // setPreExamine takes the user's answer to the results.
            ExamineResultFormatter formatter;
            const std::string results = ComponentsExamine::getResultsText(formatter, objects.examination->preResults);
            ExecutionSummary(-1) << Messages::get("examine_unpassed") + "\n" + results + "\n";
            ReportError(-1).send(Messages::get("examine_unpassed") + "\n" + results);
        }
        componentsChosen = false;
    } catch (const error& failure) {
        componentsChosen = false;
        deferFailure(failure);
        return false;
    }
    return true;
}

// The settings of the chosen components.
void WebUi::prepareSettings() {
    if (!objects.components || !preExaminePassed) return;
    try {
        // Used up here, so the settings are prepared once for each passed examination and not
        // again in the passes that follow.
        preExaminePassed = false;
        LogRecord(3, LOG_LINE) << "DEBUG: web_ui: pre examine passed, go to params page.";
        objects.settings->prepare(*objects.repository);
        objects.settings->loadFromOptions();
        // Counted after the options were loaded. Zero means nothing is left to ask, and the
        // installation starts in this pass without the "params" page.
        if (objects.settings->countComponentsWithSettings() > 0) {
            setCurrentPage("params");
            return;
        }
        LogRecord(3, LOG_LINE) << "DEBUG: web_ui: all comp params have answer, jump to installation.";
        installPending = true;
    } catch (const error& failure) {
        deferFailure(failure);
    }
}

// The values of "set_component_params". False when the pass ends here.
bool WebUi::applySettingsAnswers() {
    if (!deferredError.empty()) return false;
    if (!objects.components || settingsAnswers.empty()) return true;
    try {
        LogRecord(3, LOG_LINE) << "DEBUG: web_ui: apply 'component_params' values from user.";
        std::string errors;
        {
            // The loader works from settingsAnswers, so its block ends before they are cleared;
            // the error text is held outside it.
            ParamManager::ParamLoader loader(settingsAnswers);
            objects.settings->visit(loader, ParamPtr(), true);
            errors = loader.getErrors();
        }
        // Cleared for good and bad values alike, and in the handler below, so that no pass applies
        // the same answers twice.
        settingsAnswers.clear();
        if (!errors.empty()) {
            LogRecord(3, LOG_LINE) << "DEBUG: web_ui: error while processing component_params, stay on params page.";
            sendComponentParams(answer, objects.settings.get());
            // The pass may go on because installPending was not raised: startInstallation then
            // does nothing, and the user can correct the values on the same page.
            return true;
        }
        installPending = true;
    } catch (const error& failure) {
        settingsAnswers.clear();
        deferFailure(failure);
        return false;
    }
    return true;
}

// The installation job.
void WebUi::startInstallation() {
    // prepare looked for a job at its start, but a self-upgrade met during the pass may have
    // started one since.
    if (!deferredError.empty() || installJob || !installPending) return;
    try {
        LogRecord(3, LOG_LINE) << "DEBUG: web_ui: start background installation job here.";
        ReportError::set_to_install(objects.catalogue.get(), objects.components.get());
        progress.stage(2, 3);
        // The space needed is written to the log and does not hold up the installation here; an
        // empty text leaves no record.
        if (options.checkDiskSpace) {
            ComponentManager::disk_space_t builds;
            objects.components->getDiskSpaceRequirements(builds);
            RequiredSpace required;
            for (const auto& entry : builds) required[entry.first] += entry.second;
            std::ostringstream text;
            printDiskSpaceRequirements(required, text);
            if (!text.str().empty()) LogRecord(2, LOG_LINE) << LogLines(text.str());
        }
        // The user's consent must be in force before the installer is made, as
        // applyComponentSelection switched the reinstallation off for its question.
        if (forceReinstallPatches) objects.microUpdates->setForceReinstall(true);
        objects.installer = makeInstaller(objects.repository.get(), objects.components.get(),
                                          objects.configurator->get(), objects.sources.get());
        // The settings are written out before the job's thread starts, so it does not run
        // alongside the export.
        objects.settings->exportToFiles();
        installJob = std::make_unique<InstallationThread>(run, objects);
        installJob->start();
        LogRecord(0, LOG_LINE) << "Installation started in background";
        setCurrentPage("installation");
        installPending = false;
    } catch (const error& failure) {
        // Taken back on failure too: the installation is not tried again by itself, but waits for
        // the user to go through the road once more.
        installPending = false;
        deferFailure(failure);
    }
}

} // namespace driver
