/*
 * Builds the product catalogue from a source address, turns a release selector into an id, and
 * collects the products of selected releases. Loading fills the holders in order of need: the
 * repository, the fetcher, then the catalogue, which is made from the fetcher and checked against
 * the repository before it is pruned. The other two functions work on the catalogue the caller
 * passes and keep no state between calls. The product collection reads each release's selected
 * flag, so it belongs after the selection.
 */
#include "driver/catalogue_loading.h"

#include <vector>

#include "catalogue/build_manager.h"
#include "common/checked_pointer.h"
#include "config/options.h"
#include "core/error.h"
#include "core/message_format.h"
#include "driver/installation_objects.h"
#include "driver/run.h"
#include "driver/system_package_source.h"
#include "packages/repository.h"
#include "reports/progress_renderers.h"
#include "transfer/file_fetcher.h"
#include "config/source_url.h"

namespace driver {

namespace {

// A holder's reset frees the old object before the new one is made.
template <typename T, typename... Args>
void renew(std::unique_ptr<T>& holder, Args&&... args) {
    // Assigning alone would construct the new object while the old one still exists. If the
    // constructor throws, the holder is left empty.
    holder.reset();
    holder = std::make_unique<T>(std::forward<Args>(args)...);
}

} // namespace

void loadProductCatalogue(Run& run, const std::string& source, const std::string& targetDir,
                          InstallationObjects& objects) {
    std::unique_ptr<Repository>& repository = objects.repository;
    std::unique_ptr<BuildManager>& catalogue = objects.catalogue;
    // A repository that is already there is used as it stands: it gets no new package source and
    // its brief lists are not read again.
    if (!repository) {
        repository = std::make_unique<Repository>();
        setupSystemPackageSource(run, repository.get(), false);
        repository->getBriefInfo();
    }
    renew(objects.fetcher, SourceUrl(urlDirName(source)), targetDir, DownloadProgressRenderer::create);
    renew(catalogue, *objects.fetcher, urlBaseName(source));
    catalogue->checkInstalledReleases(repository.get());
    const Options& options = run.options();
    const std::vector<std::string> tiers = options.releaseTiers;
    catalogue->checkOsSupport(tiers);
    catalogue->removeNotActualReleases();
    catalogue->removeHiddenForInstall();
    catalogue->cropReleasesByTags(tiers, options.releaseIds);
}

std::string resolveReleaseId(const ReleaseSelector& selector, BuildManager* catalogue) {
    const checked_pointer<BuildManager> manager(catalogue);
    switch (selector.kind) {
    case ReleaseSelector::LATEST:
        return manager->getLatestReleaseId(selector.productId);
    case ReleaseSelector::CURRENT: {
        if (manager->getInstalledVersion(selector.productId).empty())
            throw error(2, 1, 1, 2) << (messageFormat("err_prod_nocurrent") % selector.productId);
        std::string id = manager->getCurrentReleaseId(selector.productId);
        if (id.empty()) throw error(2, 1, 1, 2) << (messageFormat("err_rel_nocurrent") % selector.productId);
        return id;
    }
    case ReleaseSelector::BY_ID:
        return selector.releaseId;
    default:
        throw WX_INTERNAL_ERROR("catalogue_loading");
    }
}

std::set<std::string> productsForComponentChoice(BuildManager* catalogue) {
    std::set<std::string> products;
    for (const std::shared_ptr<Release>& release : checked_pointer<BuildManager>(catalogue)->releases) {
        if (!release->selected) continue;
        const int mode = release->getUpdateMode();
        if (mode == 2 || mode == 3) continue;
        // Two selected releases of one product leave a single entry, since the set drops repeats.
        products.insert(release->product->id);
    }
    return products;
}

} // namespace driver
