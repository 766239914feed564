#include "resolver/resolution.h"

#include "core/error.h"
#include "packages/repository.h"
#include "resolver/resolver_log.h"

namespace {

// A resolution that failed after it gave up its trials made some choices by
// package order, and one of them may have dropped the only way to a plan:
// it is tried once more with conflicts decided in favour of upgrading the
// installed package. A resolution that succeeds the first time is never
// run twice, so its plan stays what it was. Gives true and the plan when
// the second try finds a sound plan.
bool secondChance(Repository& repository, cpkgs_t& installList, const cpkgs_t& startList, const ResolverOptions& options,
                  const std::string& osArch, const PkgManager::TrialLimits& limits) {
    cpkgs_t list = startList;
    PkgManager resolver(&repository, &list, options);
    resolver.setLevel(1);
    resolver.setOsArch(osArch);
    resolver.setTrialLimits(limits);
    resolver.setFallback(PkgManager::Fallback::UPGRADE_INSTALLED);
    logLine(1, "The resolution failed after its trials ran out; trying once more, upgrading installed packages in conflict.");
    try {
        resolver.blackListUnresolved();
        resolver.findNecessaryPackages(false);
    } catch (const error&) {
        logLine(1, "The second try failed as well.");
        return false;
    }
    installList = list;
    return true;
}

} // namespace

PkgManager::Statistics resolveInstallList(Repository& repository, cpkgs_t& installList, const ResolverOptions& options,
                                          const std::string& osArch, const SummaryWriter& summary,
                                          const PkgManager::TrialLimits& limits) {
    repository.resolveRequires();
    const cpkgs_t startList = installList;
    PkgManager resolver(&repository, &installList, options);
    resolver.setLevel(1);
    resolver.setOsArch(osArch);
    resolver.setTrialLimits(limits);
    try {
        resolver.blackListUnresolved();
        resolver.findNecessaryPackages(false);
    } catch (error& e) {
        if (e.errorClass == 5 && resolver.gaveUpTrials() &&
            secondChance(repository, installList, startList, options, osArch, limits)) {
            PkgManager::Statistics statistics;
            PkgManager counter(&repository, &installList, options);
            counter.getStatistics(statistics);
            return statistics;
        }
        const bool problems = resolver.hasProblems();
        if (problems) {
            e.insertLine(5, 1, 1, 3);
            e << resolver.printDependencyReport();
            e.addFlag(ERROR_FLAG_NO_LOG_REPORT);
        }
        if (summary) {
            summary("Rpm failed to resolve packages:\n");
            summary("Dependency report:\n");
            summary(problems ? resolver.printDependencyReport() : std::string("(N/A)"));
            summary("\n");
        }
        throw;
    }
    PkgManager::Statistics statistics;
    resolver.getStatistics(statistics);
    return statistics;
}

int32_t installSizeKb(const PkgManager::Statistics& statistics) {
    return static_cast<int32_t>(statistics.buildBytes / 1024 + statistics.repoBytes / 1024);
}
