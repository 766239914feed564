// The commands of the web interface's backend protocol: what each may do in
// the session's state, what it changes and what its answer carries. Most
// record a choice and raise a step flag; the preparation pass does the work
// before the answer is sent.

#include <algorithm>
#include <chrono>

#include "backend/examine_messages.h"
#include "backend/preferences_messages.h"
#include "backend/progress_messages.h"
#include "backend/settings_messages.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "components/component_manager.h"
#include "components/components_examine.h"
#include "config/options.h"
#include "config/source_url.h"
#include "core/error.h"
#include "core/log.h"
#include "core/progress.h"
#include "core/util.h"
#include "driver/scoped_configurator.h"
#include "driver/startup.h"
#include "driver/web_ui_session.h"
#include "installers/installer.h"
#include "messages/messages.h"
#include "packages/repository.h"
#include "reports/error_report.h"
#include "settings/param_manager.h"
#include "sources/source_manager.h"
#include "transfer/download_url.h"
#include "transfer/downloader.h"
#include "transfer/file_fetcher.h"
#include "updates/micro_update_manager.h"

namespace driver {

namespace {

error busyError() { return error(3, 1, 1, 3) << "background installation task in progress"; }
error noReleasesError() { return error(3, 1, 1, 3) << "releases not selected yet"; }

// Whether the tree holds a component of the product ("" names every
// product, as the requests take it).
class ProductFinder : public ComponentManager::Visitor {
public:
    explicit ProductFinder(const std::string& productId) : productId(productId) {}
    void visit(WxComponent* component) override {
        if (productId.empty() || component->getProductId() == productId) found = true;
    }
    const std::string& productId;
    bool found = false;
};

bool treeHoldsProduct(const ComponentManager& components, const std::string& productId) {
    ProductFinder finder(productId);
    components.visit(finder);
    return finder.found;
}

} // namespace

const std::vector<WebUi::Entry>& WebUi::commands() {
    // Compared exactly, in this order; the first match handles the request.
    static const std::vector<Entry> table = {
        {"ping", &WebUi::ping},
        {"get_current_page", &WebUi::getCurrentPage},
        {"set_locale", &WebUi::setLocale},
        {"get_releases_list", &WebUi::getReleasesList},
        {"get_preferences", &WebUi::getPreferences},
        {"set_preferences", &WebUi::setPreferences},
        {"product_selection", &WebUi::productSelection},
        {"installation_type_selection", &WebUi::installationTypeSelection},
        {"get_components_list", &WebUi::getComponentsList},
        {"get_components_for_update", &WebUi::getComponentsForUpdate},
        {"component_selection", &WebUi::componentSelection},
        {"get_pre_examine", &WebUi::getPreExamine},
        {"set_pre_examine", &WebUi::setPreExamine},
        {"get_components_settings", &WebUi::getComponentsSettings},
        {"set_component_params", &WebUi::setComponentParams},
        {"get_progress", &WebUi::getProgress},
        {"get_progress_delta", &WebUi::getProgress},
        {"get_log", &WebUi::getLog},
        {"get_product_icon", &WebUi::getProductIcon},
        {"cancel", &WebUi::cancel},
        {"clear", &WebUi::clear},
        {"exit", &WebUi::exit},
        {"another_command", &WebUi::anotherCommand},
    };
    return table;
}

void WebUi::dispatch(const BackendRequest& request) {
    for (const Entry& entry : commands()) {
        if (request.name != entry.name) continue;
        (this->*entry.handle)(request);
        return;
    }
    throw error(3, 1, 1, 3) << "Unknown command '" << request.name << "'";
}

void WebUi::clearSelectionFlags() {
    forceReinstallPatches = false;
    preExaminePassed = false;
    reinstallAnswered = false;
}

void WebUi::dropSelectionObjects() {
    objects.releaseSelection();
    clearSelectionFlags();
}

void WebUi::dropAll() { objects.releaseAll(); }

void WebUi::requireNoJob() const {
    if (installJob) throw busyError();
}

void WebUi::requireComponents() const {
    deferredError.rethrow();
    if (!objects.components) throw noReleasesError();
}

void WebUi::ping(const BackendRequest&) { answer.sendOk(); }

void WebUi::getCurrentPage(const BackendRequest&) { answer.sendPage(currentPage()); }

void WebUi::setLocale(const BackendRequest& request) {
    requireNoJob();
    const std::string locale = parseSetLocale(request.root);
    LogRecord(3, LOG_LINE) << "DEBUG: web_ui: set locale command. Try to set new locale: " << locale;
    Messages::setLocale(locale);
}

void WebUi::getReleasesList(const BackendRequest&) {
    LogRecord(3, LOG_LINE) << "DEBUG: web_ui: get_releases_list command arrives.";
    if (!objects.repository || !objects.catalogue) deferredError.rethrow();
    if (!installJob) {
        releaseListPending = true;
        return;
    }
    if (!installJob->finished()) throw bad_page();
    if (!installJob->finalStatusAsked) {
        installJob->finalStatusAsked = true;
        throw bad_page();
    }
    LogRecord(3, LOG_LINE) << "DEBUG: web_ui: clean-up bg_installation_job and all objects.";
    resetPages();
    presetProducts.clear();
    // The selection road that led to the job ends with it: the next pass
    // must not select its releases again.
    requestedReleases.clear();
    pageChoicePending = false;
    presetPending = false;
    installJob.reset();
    // A job cancelled and never shown by a progress command leaves the
    // cancellation raised: the next road would stop at its first download.
    resetCancellation();
    dropAll();
    clearSelectionFlags();
    releaseListPending = true;
}

void WebUi::getPreferences(const BackendRequest&) {
    const bool locked = source == options.source.url && source != kDefaultSourceUrl;
    sendPreferences(answer, source, locked, target, Downloader::proxy());
}

void WebUi::setPreferences(const BackendRequest& request) {
    requireNoJob();
    Preferences preferences;
    preferences.proxy = Downloader::proxy();
    const tinybind::Element element = tinybind::getChild(request.root, "preferences");
    if (!parsePreferences(answer, preferences, element) || !checkPreferencesSource(answer, element)) return;
    const Downloader::Proxy current = Downloader::proxy();
    bool changed = false;
    if (!preferences.source.empty()) {
        const std::string normalised = SourceUrl(preferences.source).url;
        if (normalised != source) {
            source = normalised;
            ReportError::set_source_url(source);
            changed = true;
        }
    }
    if (!preferences.target.empty() && preferences.target != target) {
        target = preferences.target;
        changed = true;
    }
    const Downloader::Proxy& proxy = preferences.proxy;
    // Without a host there is no proxy, whatever its other fields say: a
    // proxy switched off again changes nothing.
    const bool sameProxy = (proxy.host.empty() && current.host.empty()) ||
                           (proxy.host == current.host && proxy.port == current.port && proxy.user == current.user &&
                            proxy.password == current.password);
    if (!sameProxy) changed = true;
    if (changed) {
        objects.fetcher.reset();
        objects.catalogue.reset();
        dropSelectionObjects();
    }
    applyProxySettings(proxy.host, proxy.port, proxy.user, proxy.password);
    resetPages();
}

void WebUi::productSelection(const BackendRequest& request) {
    requireNoJob();
    deferredError.rethrow();
    std::vector<ReleaseSelection> parsed;
    parseProductSelection(parsed, request.root);
    requestedReleases = parsed;
    pageChoicePending = true;
    resetPages();
}

void WebUi::installationTypeSelection(const BackendRequest& request) {
    requireNoJob();
    deferredError.rethrow();
    std::vector<ReleaseSelection> parsed;
    parseProductSelection(parsed, request.root);
    requestedReleases = parsed;
    presetPending = true;
    resetPages();
}

void WebUi::getComponentsList(const BackendRequest&) {
    requireComponents();
    if (!installJob) {
        resetPages();
        setCurrentPage("components");
    }
    sendComponents(answer, objects.components.get(), presetProducts);
}

void WebUi::getComponentsForUpdate(const BackendRequest&) {
    deferredError.rethrow();
    if (installJob) throw bad_page();
    if (!objects.catalogue) throw noReleasesError();
    // With nothing installed there is nothing to update: refused before the
    // selection of releases is touched, so the road stays where it was.
    const auto& all = objects.catalogue->releases;
    if (std::none_of(all.begin(), all.end(), [](const auto& release) { return release->isCurrent(); }))
        throw noReleasesError();
    const std::vector<std::string> before = objects.catalogue->getSelectedReleaseIds();
    objects.catalogue->unselectAllReleases();
    selectCurrentReleases();
    if (objects.catalogue->getSelectedReleaseIds() != before) dropSelectionObjects();
    updateListPending = true;
}

void WebUi::componentSelection(const BackendRequest& request) {
    requireNoJob();
    if (!contains(pages, "components") && !contains(pages, "params")) throw bad_page();
    LogRecord(3, LOG_LINE) << "DEBUG: web_ui: component_select = wur.parseComponentSelection(root)  - before";
    std::vector<component_selection_t> parsed = parseComponentSelection(request.root);
    // A selection for a product the tree no longer holds was made on the
    // page of an earlier selection of releases (another tab, the back
    // button): it would change nothing it names, and the road would go on
    // with whatever the tree of the current releases holds. The browser is
    // sent to the current page instead.
    if (objects.components)
        for (const component_selection_t& record : parsed)
            if (!treeHoldsProduct(*objects.components, record.product_id)) throw bad_page();
    bool confirm = false;
    const bool answered = parseConfirmReinstallOldPatch(request.root, confirm);
    selection = std::move(parsed);
    LogRecord(3, LOG_LINE) << "DEBUG: web_ui: component_select = wur.parseComponentSelection(root)  - after";
    if (answered) {
        forceReinstallPatches = confirm;
        reinstallAnswered = true;
    }
    if (contains(pages, "params")) {
        resetPages();
        setCurrentPage("components");
    }
}

void WebUi::getPreExamine(const BackendRequest&) {
    requireComponents();
    if (!contains(pages, "examine")) throw bad_page();
    if (!objects.examination) throw WX_INTERNAL_ERROR("web_commands.cpp");
    sendExamineWarnings(answer, objects.examination->preResults);
}

void WebUi::setPreExamine(const BackendRequest& request) {
    requireComponents();
    if (!contains(pages, "examine")) throw bad_page();
    if (!objects.examination) throw WX_INTERNAL_ERROR("web_commands.cpp");
    preExaminePassed = parseExamineIgnore(answer, request.root, objects.examination->preResults);
}

void WebUi::getComponentsSettings(const BackendRequest&) {
    requireComponents();
    if (!installJob) {
        // The settings page stays on the road only when the road reached it
        // (a reload): asked for before a selection passed the examinations,
        // it must not let "set_component_params" start an installation of
        // whatever the tree holds, unexamined and with settings never
        // prepared.
        const bool reached = contains(pages, "params");
        resetPages();
        setCurrentPage("components");
        if (reached) setCurrentPage("params");
    }
    sendComponentParams(answer, objects.settings.get());
}

void WebUi::setComponentParams(const BackendRequest& request) {
    requireNoJob();
    if (!contains(pages, "params")) throw bad_page();
    component_params_t parsed = parseComponentParams(request.root);
    // Values for a product the tree no longer holds come from the settings
    // page of an earlier selection (another tab): taken, they would start
    // the installation of the current selection with settings its own page
    // never posted.
    if (objects.components)
        for (const auto& product : parsed)
            if (!treeHoldsProduct(*objects.components, product.first)) throw bad_page();
    settingsAnswers = std::move(parsed);
}

void WebUi::getProgress(const BackendRequest& request) {
    if (!installJob) throw bad_page();
    LogRecord(3, LOG_LINE) << "DEBUG: web_ui: begin of 'get_progress' command processing.";
    std::string output;
    if (request.name == "get_progress_delta") {
        output = jsStringLiteral(installJob->console.get_new_lines());
    } else {
        output = nl2br(installJob->console.get_buffer());
    }
    // Read once: the job may finish while the answer is written.
    const bool finished = installJob->finished();
    const bool completed = finished && output.size() <= 2;
    sendProgress(answer, output, completed, installJob->success(), installJob->progressRows());
    LogRecord(3, LOG_LINE) << "DEBUG: web_ui: bg_installation_job: finished = " << (finished ? 1 : 0);
    if (finished) {
        resetCancellation();
        installJob->finalStatusAsked = true;
        LogRecord(3, LOG_LINE) << "DEBUG: web_ui: bg_installation_job->final_status_asked = true in get_progress.";
    }
    LogRecord(3, LOG_LINE) << "DEBUG: web_ui: end of 'get_progress' command processing.";
}

void WebUi::getLog(const BackendRequest& request) {
    if (!installJob) throw bad_page();
    const int size = parseGetLog(request.root);
    sendLog(answer, installJob->console.get_log(size));
}

void WebUi::getProductIcon(const BackendRequest& request) {
    if (!objects.catalogue) throw WX_INTERNAL_ERROR("web_commands.cpp");
    const ProductIconRequest wanted = parseGetProductIcon(request.root);
    const std::shared_ptr<Product> product = objects.catalogue->findProduct(wanted.productId);
    if (!product) throw error(3, 1, 1, 1) << "Unknown product '" << wanted.productId << "'";
    const std::string url = wanted.enabled ? product->active_icon : product->disabled_icon;
    if (url.empty()) throw error(3, 1, 1, 1) << "A URL for a product icon is not defined.";
    const std::vector<char> bytes = downloadUrl(url, objects.fetcher && objects.fetcher->isLocal());
    sendProductIcon(answer, std::string(bytes.begin(), bytes.end()));
}

void WebUi::cancel(const BackendRequest&) {
    if (!installJob) throw bad_page();
    onTerminationSignal(0);
    if (installJob->waitFinished(times.cancelWait)) return;
    answer.sendError(Messages::get("not_canceled_yet"), "user");
}

void WebUi::clear(const BackendRequest&) {
    if (installJob) throw bad_page();
    dropAll();
    resetPages();
    presetProducts.clear();
    clearSelectionFlags();
}

void WebUi::exit(const BackendRequest&) { exitRequested = true; }

void WebUi::anotherCommand(const BackendRequest&) { throw error(3, 1, 1, 3) << "not implemented yet"; }

} // namespace driver
