#include "driver/command_line.h"

#include <iostream>
#include <memory>

#include "catalogue/build_manager.h"
#include "config/options.h"
#include "core/error.h"
#include "core/hostname.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/util.h"
#include "driver/awaiting.h"
#include "driver/exit.h"
#include "driver/system_package_source.h"
#include "messages/messages.h"
#include "packages/repository.h"
#include "reports/catalogue_reports.h"
#include "reports/error_report.h"
#include "reports/feedback.h"
#include "reports/status_server.h"
#include "sources/transfer/file_fetcher.h"
#include "updates/self_upgrade.h"

namespace {

// The catalogue of the source, restarting into the required installer when
// the catalogue asks for another one.
std::unique_ptr<BuildManager> loadCatalogue(FileFetcher& fetcher, const Options& options) {
    try {
        return std::make_unique<BuildManager>(fetcher, urlBaseName(options.source.url));
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
        awaiting::selfUpgradeAndRestart(options.source.url);
        throw;
    }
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
    exitWithSuccess();
}

} // namespace

void runCommandLineMode() {
    Options& options = Options::instance();
    startStatusServer(options.statusCookie);

    recordFeedbackChoice(options);
    allowFeedbackWhenUndecided();

    try {
        checkHostname();
    } catch (const error& e) {
        LogRecord(0, LOG_LINE) << (messageFormat("ignored_hostname_chk") % trim(e.getMessages()));
        setEnv("TALVO_DISABLE_HOSTNAME_CHECKING", "1");
    }

    Repository repository;
    driver::setupSystemPackageSource(&repository, true);
    ReportError::set_source_url(options.source.url);
    FileFetcher fetcher(SourceUrl(urlDirName(options.source.url)), options.targetDir);
    std::unique_ptr<BuildManager> catalogue = loadCatalogue(fetcher, options);

    repository.getBriefInfo();
    catalogue->checkInstalledReleases(&repository);
    options.interpretSelectors(*catalogue);

    switch (options.action) {
    case ACTION_LIST_ALL_RELEASES:
        catalogue->cropReleasesByTags({}, {});
        std::cout << ReleasesReporter(catalogue.get(), nullptr, ReleasesReporter::MODE_LIST);
        exitWithSuccess();
    case ACTION_LIST_PRODUCTS:
        catalogue->removeNotActualReleases();
        std::cout << ProductsReporter(catalogue.get());
        exitWithSuccess();
    case ACTION_LIST_OS: break;
    default:
        catalogue->removeNotActualReleases();
        catalogue->cropReleasesByTags(options.releaseTiers, options.releaseIds);
        break;
    }
    awaiting::commandLineAfterCatalogue();
}
