#include "driver/mirror_mode.h"

#include "catalogue/build_manager.h"
#include "config/options.h"
#include "core/error.h"
#include "messages/messages.h"
#include "reports/error_report.h"
#include "reports/progress_renderers.h"
#include "sources/mirror.h"
#include "transfer/file_fetcher.h"
#include "config/source_url.h"

void runMirrorMode(const Options& options) {
    ReportError::set_source_url(options.source.url);
    // Only a network location can be mirrored: a local path (also one given
    // as file:// or relative to the current directory) is refused before
    // anything is fetched.
    if (options.source.url.find("://") == std::string::npos)
        throw error(2, 1, 1, 2) << Messages::get("err_mirr_src");
    FileFetcher fetcher(options.source, options.targetDir, DownloadProgressRenderer::create);
    fetcher.setMirrorCopies(true);
    BuildManager catalogue(fetcher, urlBaseName(options.source.url));
    Mirror mirror(fetcher, options.mirrorTargets);
    catalogue.visit(mirror);
    mirror.mirrorCollected();
}
