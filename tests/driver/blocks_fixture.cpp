#include "driver/blocks_fixture.h"

#include <cstdlib>
#include <optional>

#include "catalogue/build.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "config/options.h"
#include "core/opsys.h"
#include "driver/run.h"
#include "packages/deb_package.h"
#include "packages/ext_catalog_package.h"
#include "packages/rpm_package.h"

namespace wxtest {

RcWorld::RcWorld(const std::vector<std::string>& rcLines) {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    hadXdg = xdg != nullptr;
    if (hadXdg) oldXdg = xdg;
    std::string rc;
    for (const std::string& line : rcLines) rc += line + "\n";
    writeFile(configHome / ".wendrixrc", rc, 0600);
    ::setenv("XDG_CONFIG_HOME", configHome.path().c_str(), 1);
    Options::argc = 0;
    Options::argv = nullptr;
    run_ = std::make_unique<driver::Run>();
    // The overrides count from the first description of the running system
    // on: the options are read before any.
    run_->options();
}

RcWorld::~RcWorld() {
    run_.reset();
    if (hadXdg)
        ::setenv("XDG_CONFIG_HOME", oldXdg.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

BaseTree::BaseTree(BaseKind kind) {
    auto product = std::make_shared<Product>("talvo", "Talvo", false);
    auto release = std::make_shared<Release>(product, "TALVO_1", "", "", "1.0", "1.0");
    auto build = std::make_shared<Build>(release, "Linux", "Debian", "12", "x86_64", "", "", "", "");
    auto base = std::make_shared<WxComponent>(build, "base");
    switch (kind) {
    case BaseKind::Deb: packages.push_back(std::make_unique<DebPackage>("talvo-base", new DebVersion("1.0-1"))); break;
    case BaseKind::Rpm: packages.push_back(std::make_unique<RPMPackage>("talvo-base", "1.0-1")); break;
    case BaseKind::Extension: packages.push_back(std::make_unique<ExtCatalogPackage>("talvo-base", "1.0")); break;
    case BaseKind::NoPackages: break;
    }
    for (const auto& package : packages) base->packages.push_back(package.get());
    // Nothing of it is installed: the state a run finds before it makes a
    // back end for the tree.
    base->setInstallMode(WxComponent::MODE_INSTALL);
    components.topNodes.push_back(base);
}

} // namespace wxtest
