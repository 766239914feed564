/*
 * Builds the small catalogue that patch tests run on: a product with one release and build, a
 * single component tree node and a manager over them, with patch lists read from a temporary
 * directory. Since serve only names lists in the build, a test calls it before addBuildPatchLists.
 */
#include "patch_world.h"

#include <filesystem>

#include "catalogue/product.h"
#include "config/options.h"
#include "core/fileops.h"
#include "updates/mu_installed_db.h"

namespace wxtest {

PatchWorld::PatchWorld(const std::string& url, const std::string& version)
    : fetcher(SourceUrl(url.empty() ? source.path() + "/" : url), downloads.path(), nullptr) {
    fileops::remove(MUInstalledDB::dbPath());
    auto talvo = std::make_shared<Product>("talvo", "Talvo", false);
    release = std::make_shared<Release>(talvo, "TALVO_18_0_2", "Talvo " + version, "", version, "1.0");
    build = std::make_shared<Build>(release, "Linux", "Debian", "12", "x86_64", "", "", "18.0.2/debian-12-x86_64.xml", "");
    base = std::make_shared<WxComponent>(build, "base");
    components.topNodes.push_back(base);
    manager = std::make_unique<MicroUpdateManager>(&fetcher, &components);
}

// The manager was given the addresses of fetcher and components, so it ends while both still
// exist.
PatchWorld::~PatchWorld() { manager.reset(); }

void PatchWorld::serve(const std::vector<std::pair<std::string, std::string>>& lists) {
    for (const auto& entry : lists) {
        if (entry.second.empty()) continue;
        std::filesystem::create_directories(fileops::dirname(source / entry.first));
        writeFile(source / entry.first, entry.second);
    }
    for (const auto& entry : lists) build->patch_lists.push_back(entry.first);
}

} // namespace wxtest
