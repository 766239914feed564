#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/backend_protocol.h"
#include "backend/component_messages.h"
#include "backend/releases_messages.h"
#include "backend/webui_transport.h"
#include "catalogue/build_manager.h"
#include "catalogue/product_inf3_file_guard.h"
#include "core/opsys.h"
#include "core/progress.h"
#include "driver/deferred_error.h"
#include "driver/installation_objects.h"
#include "driver/installation_thread.h"
#include "driver/web_ui.h"

class ComponentManager;
class ComponentsExamine;
class error;
class FileFetcher;
class Installer;
class MicroUpdateManager;
class Options;
class ParamManager;
class Release;
class Repository;
class SourceManager;

namespace driver {

class Run;
class WebServerProcess;

// Everything one web-interface session owns. The objects of an
// installation (installation_objects.h: catalogue, repository, component
// tree, settings, installer) are made between requests by the preparation
// pass when missing (web_preparation.cpp) and dropped by the commands that
// change what they depend on (web_commands.cpp); the transport, the answer
// and the configurator live for the whole session. The destructor releases
// the session's own in a fixed order (tearDown), then the objects in
// theirs.
//
// While an installation job exists its thread uses the repository, the
// catalogue, the component tree, the patch manager and the installer: every
// command that would change them is refused until the job is cleaned up.
class WebUi {
public:
    WebUi(Run& run, const WebUiTimes& times);
    ~WebUi();
    WebUi(const WebUi&) = delete;
    WebUi& operator=(const WebUi&) = delete;

    // Answers requests until "exit" or the transport's time-out.
    void serve();

    // A command that is not valid on the current page.
    struct bad_page {};

    // The selected releases' caution texts, for the release check.
    class CautionCollector : public BuildManager::Visitor {
    public:
        void visitRelease(std::shared_ptr<Release> release) override;
        void visitAddon(Addon&) override {}
        void visitBuild(Build&) override {}
        std::vector<std::string> cautions;
    };

private:
    using Command = void (WebUi::*)(const BackendRequest&);
    struct Entry {
        const char* name;
        Command handle;
    };
    static const std::vector<Entry>& commands();

    // The loop (web_ui.cpp).
    void answerRequest();
    void dispatch(const BackendRequest& request);
    void intercept(const BackendRequest& request);
    void restartIntoDownloadedInstaller();
    void goOnAfterFailedRestart(const error& failure);
    void stopWebServerForRestart();
    [[noreturn]] void endAfterTermination();
    void startSelfUpgradeJob();
    std::string currentPage() const { return lastOrEmpty(pages); }
    bool jobRunning() const { return installJob && !installJob->finished(); }
    void tearDown();

    // The preparation pass and the page history (web_preparation.cpp).
    void prepare();
    void resetPages();
    void setCurrentPage(const std::string& page);
    void makeCatalogue();
    bool selectRequestedReleases();
    void makeComponentTree();
    void loadBuilds();
    void applyPresets();
    void answerReleaseList();
    void answerUpdateList();
    bool applyComponentSelection();
    bool refuseEmptySelection();
    bool runExaminations();
    void prepareSettings();
    bool applySettingsAnswers();
    void startInstallation();
    // A failure of a step after the catalogue's: logged, kept and answered.
    void deferFailure(const error& failure);
    // A refusal of what the last request asked for: logged and answered,
    // not kept, so the road goes on from where it was.
    void answerFailure(const error& failure);
    void selectReleases(const std::vector<std::string>& releaseIds);
    void selectCurrentReleases();

    // Dropping objects (web_commands.cpp): the objects of a selection of
    // releases, with the flags of its pages, or all.
    void dropSelectionObjects();
    void dropAll();
    void clearSelectionFlags();
    void requireNoJob() const;
    void requireComponents() const;

    // The commands (web_commands.cpp).
    void ping(const BackendRequest&);
    void getCurrentPage(const BackendRequest&);
    void setLocale(const BackendRequest& request);
    void getReleasesList(const BackendRequest& request);
    void getPreferences(const BackendRequest&);
    void setPreferences(const BackendRequest& request);
    void productSelection(const BackendRequest& request);
    void installationTypeSelection(const BackendRequest& request);
    void getComponentsList(const BackendRequest&);
    void getComponentsForUpdate(const BackendRequest&);
    void componentSelection(const BackendRequest& request);
    void getPreExamine(const BackendRequest&);
    void setPreExamine(const BackendRequest& request);
    void getComponentsSettings(const BackendRequest&);
    void setComponentParams(const BackendRequest& request);
    void getProgress(const BackendRequest& request);
    void getLog(const BackendRequest& request);
    void getProductIcon(const BackendRequest& request);
    void cancel(const BackendRequest&);
    void clear(const BackendRequest&);
    void exit(const BackendRequest&);
    void anotherCommand(const BackendRequest&);

    Run& run;
    WebUiTimes times;
    Options& options;
    Opsys opsys;
    Progress progress;

    InstallationObjects objects;
    std::unique_ptr<InstallationThread> installJob;
    std::unique_ptr<SelfUpgradeJob> selfUpgradeJob;
    // The web server's process joins here, released first of the objects.

    std::unique_ptr<BackendProtocol> answer_;
    BackendProtocol& answer;
    bool answerBegun = false;
    std::unique_ptr<WebUiTransport> transport;
    std::unique_ptr<WebServerProcess> webServer;

    std::string source;
    std::string target;
    std::string startPage;
    // The session of the last "get_releases_list"; it reaches the
    // environment of a restarted installer only, never this process's,
    // which the installation thread reads.
    std::string sessionId;
    // The page a restarted installer opens at, when the restart was asked
    // for while the builds loaded; into its environment only, as above.
    std::string restartPage;
    bool restartPageSet = false;
    // A locale asked for while the self-upgrade download ran.
    std::optional<std::string> localeAfterDownload;
    std::vector<std::string> pages;
    DeferredError deferredError;
    std::vector<ReleaseSelection> requestedReleases;
    std::vector<component_selection_t> selection;
    std::vector<component_selection_t> shownSelection;
    std::vector<std::string> presetProducts;
    std::map<std::string, std::map<std::string, std::string>> settingsAnswers;
    std::string lastConfiguratorNotice;

    bool exitRequested = false;
    bool pageChoicePending = false;
    bool presetPending = false;
    bool releaseListPending = false;
    bool updateListPending = false;
    bool componentsChosen = false;
    bool preExaminePassed = false;
    bool installPending = false;
    bool reinstallAnswered = false;
    bool forceReinstallPatches = false;
    bool commandLineReleasesApplied = false;
};

} // namespace driver
