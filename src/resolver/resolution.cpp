#include "resolver/resolution.h"

#include "core/error.h"
#include "packages/repository.h"
#include "resolver/resolver_log.h"

namespace {

PkgManager::Statistics countOf(Repository& repository, cpkgs_t& list, const ResolverOptions& options) {
    PkgManager::Statistics statistics;
    PkgManager counter(&repository, &list, options);
    counter.getStatistics(statistics);
    return statistics;
}

// Completes the resolver's error with its dependency report and gives the
// summary the report.
void report(PkgManager& resolver, error& e, const SummaryWriter& summary) {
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
}

// A resolution that failed after it gave up its trials made some choices by
// package order, and one of them may have dropped the only way to a plan:
// it is tried once more with conflicts decided in favour of upgrading the
// installed package. A resolution that succeeds the first time is never
// run twice, so its plan stays what it was. When the second try fails too,
// its failure is the one that stands: the first one's came from a choice
// that the second try made the other way.
void secondChance(Repository& repository, cpkgs_t& installList, const cpkgs_t& startList, const ResolverOptions& options,
                  const std::string& osArch, const SummaryWriter& summary, const PkgManager::TrialLimits& limits) {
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
    } catch (error& e) {
        logLine(1, "The second try failed as well.");
        installList = list;
        report(resolver, e, summary);
        throw;
    }
    installList = list;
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
    bool failed = false;
    try {
        resolver.blackListUnresolved();
        resolver.findNecessaryPackages(false);
    } catch (error& e) {
        if (e.errorClass != 5 || !resolver.gaveUpTrials()) {
            report(resolver, e, summary);
            throw;
        }
        failed = true;
    }
    if (failed) {
        secondChance(repository, installList, startList, options, osArch, summary, limits);
        return countOf(repository, installList, options);
    }
    PkgManager::Statistics statistics;
    resolver.getStatistics(statistics);
    return statistics;
}

int32_t installSizeKb(const PkgManager::Statistics& statistics) {
    return static_cast<int32_t>(statistics.buildBytes / 1024 + statistics.repoBytes / 1024);
}
