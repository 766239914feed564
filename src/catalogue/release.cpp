#include "catalogue/release.h"

#include "catalogue/build.h"
#include "core/log.h"

Release::Release(const std::shared_ptr<Product>& product, const std::string& id, const std::string& name,
                 const std::string& codename, const std::string& version, const std::string& upgrade_allowed_from)
    : product(product), id(id), name(name), codename(codename), version(version),
      upgrade_allowed_from(upgrade_allowed_from) {}

std::shared_ptr<Build> Release::getBestBuild(const Opsys& os) const {
    LogRecord(3, LOG_LINE) << "Select best build of " << id << " for current OS";
    std::shared_ptr<Build> best = builds.getBestBuild(os);
    if (best) {
        LogRecord(2, LOG_LINE) << "The SelectBestBuild function has selected the build " << best->config
                               << " for installation.";
    }
    return best;
}
