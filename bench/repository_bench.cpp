// The repository's indexes at the size of a full rpm system: every installed
// file a provide. Prints the processor time of each rebuild and of the trial
// copies the resolver makes, and the peak memory.
//
//   build/bench/repository_bench [packages [files-per-package]]

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "packages/file_dependency.h"
#include "packages/repository.h"
#include "resolver/resolver_repository.h"

namespace {

// std::clock counts processor time of the whole process, summed over its threads, so work split
// across threads shows no gain here and time spent waiting is left out. With POSIX's 1,000,000
// ticks a second, 250,000 ticks give 250.0 ms.
double millisecondsSince(std::clock_t start) { return 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC; }

void report(const char* what, std::clock_t start) { std::printf("%-40s %9.1f ms\n", what, millisecondsSince(start)); }

} // namespace

int main(int argc, char** argv) {
    // Must be at least 2: made[0] and made[1] are both read below, and the count is also a
    // divisor.
    const int packages = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int files = argc > 2 ? std::atoi(argv[2]) : 250;
    const std::string md5 = "0123456789abcdef0123456789abcdef";

    Repository repository;
    std::vector<Package*> made;  // kept to the end, as the repository's packages are
    std::clock_t start = std::clock();
    for (int p = 0; p < packages; ++p) {
        const std::string name = "pkg" + std::to_string(p);
        Package* package = new Package(name, "1.0-1");
        package->setType('s');
        package->setArch("x86_64");
        package->addProvide(std::string_view(name + " = 1.0-1"));
        package->addProvide(std::string_view("lib" + std::to_string(p) + ".so"));
        // Ten consecutive libraries, wrapped so that each is provided by some package made here:
        // with 2000 packages, p = 300 starts at 2100 and asks for lib100.so to lib109.so.
        for (int r = 0; r < 10; ++r) package->addRequire(std::string_view("lib" + std::to_string((p * 7 + r) % packages) + ".so"));
        package->addProvide(DependencyPtr(new DependencyFile("/usr/share/" + name, 040755, "", package)));
        // The package's name is part of each path, so no two packages share a file.
        for (int f = 0; f < files; ++f)
            package->addProvide(DependencyPtr(new DependencyFile("/usr/share/" + name + "/file" + std::to_string(f), 0100644, md5, package)));
        repository.addPackage(package, nullptr);
        made.push_back(package);
    }
    // The 3 are the name, the library and the directory; 2000 packages of 250 files make 506000
    // provides.
    std::printf("%d packages, %d provides\n", packages, packages * (files + 3));
    report("making the packages", start);

    start = std::clock();
    // The answer is dropped, as only the time of the lookup matters.
    repository.findProvides(made[0]->getProvide(0));
    report("provides index", start);
    start = std::clock();
    repository.resolveRequires();
    report("requirement resolution", start);
    start = std::clock();
    repository.conflicts(made[0], made[1]);
    report("conflicts index (declared and by files)", start);
    start = std::clock();
    repository.findLatest("pkg1");
    repository.findObsoletersOf(made[0]);
    report("names and obsoletes indexes", start);

    start = std::clock();
    for (int i = 0; i < 1000; ++i) {
        // A fresh copy each turn keeps removers from piling up; its destruction is timed too.
        Repository trial(repository);
        trial.addRemoverFor("pkg" + std::to_string(i % packages));
        trial.findLatest("pkg1");
        trial.conflicts(made[0], made[1]);
    }
    report("1000 trial copies, each with a remover", start);

    // What the resolver's trials use instead of a copy.
    start = std::clock();
    // Built once inside the timed span and shared by the overlays below.
    const ResolverRepository root(&repository);
    for (int i = 0; i < 1000; ++i) {
        ResolverRepository trial = ResolverRepository::overlayOf(root);
        trial.addRemoverFor("pkg" + std::to_string(i % packages));
        trial.equalRangeByName(made[1]->getName());
        trial.conflicts(made[0], made[1]);
    }
    report("1000 trial overlays, each with a remover", start);

    start = std::clock();
    size_t found = 0;
    // The sum is printed at the end, so the compiler cannot discard the lookups.
    for (int i = 0; i < 1000000; ++i) found += repository.findRequirers(made[static_cast<size_t>(i % packages)]).size();
    report("1000000 requirer lookups", start);

    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB, hence the division; the peak covers the whole run, trial
    // copies included.
    std::printf("peak memory %ld MiB (%zu requirers seen)\n", usage.ru_maxrss / 1024, found);
    // The repository and root are destroyed only after this loop, so their destructors must not
    // read a package.
    for (Package* package : made) delete package;
    return 0;
}
