/*
 * Picks one build from a list, either for an operating system or by the name of its description
 * file.
 */
#include "catalogue/build_list.h"

#include "catalogue/build.h"
#include "core/fileops.h"
#include "core/log.h"
#include "core/opsys.h"

std::shared_ptr<Build> BuildList::getBestBuild(const Opsys& os) const {
    LogRecord(3, LOG_LINE) << "DEBUG: BuildList::getBestBuild for " << os;
    std::shared_ptr<Build> best;
    for (const auto& build : builds) {
        if (!build->isCompatible(os)) {
            LogRecord(3, LOG_LINE) << "DEBUG: " << *build << " is not compatible";
            continue;
        }
        if (!best || (build->os_version == os.getVersion() && build->environment == os.getEnvironment())) best = build;
    }
    return best;
}

std::shared_ptr<Build> BuildList::findByConfigName(const std::string& name) const {
    for (const auto& build : builds) {
        // `config` may carry a directory, as "sub/a.inf3" does, so just the last part is compared;
        // the first match in list order wins.
        if (fileops::filename(build->config) == name) return build;
    }
    return nullptr;
}
