#include "resolver/resolution.h"

#include "core/error.h"
#include "packages/repository.h"

PkgManager::Statistics resolveInstallList(Repository& repository, cpkgs_t& installList, const ResolverOptions& options,
                                          const std::string& osArch, const SummaryWriter& summary) {
    repository.resolveRequires();
    PkgManager resolver(&repository, &installList, options);
    resolver.setLevel(1);
    resolver.setOsArch(osArch);
    try {
        resolver.blackListUnresolved();
        resolver.findNecessaryPackages(false);
    } catch (error& e) {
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
