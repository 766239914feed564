// resolve_cache: resolves requested packages over package-cache record files
// and prints the packages to install and to remove.
//
//   resolve_cache --installed FILE --available FILE
//                 [--request FILE] [NAME[=VERSION-RELEASE]...]
//                 [--arch ARCH] [--upgrade-system-packages] [--remove-packages-tree] [--walk-every-pass]
//                 [--log FILE] [--log-level N] [--threaded-matching-from N]
//
// The installed records become packages of type 's', the available ones of
// type 'u'. Each requested name stands for its newest available package, or
// for the one of the given version. The answer goes to standard output as
// "install NAME VERSION-RELEASE" lines, then "remove NAME VERSION-RELEASE"
// lines, each group sorted by name and version. Exit status: 0 resolved,
// 1 failed (the reason on standard error). --threaded-matching-from sets the
// size of package list from which the repository matches the requirements
// on several threads (for measuring where that starts to gain).

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/log.h"
#include "core/byte_source.h"
#include "packages/interned.h"
#include "packages/package.h"
#include "packages/package_records.h"
#include "resolver/pkg_manager.h"
#include "packages/repository.h"
#include "resolver/resolution.h"
#include "peer_runs.h"

namespace {

struct Options {
    std::string installedFile;
    std::string availableFile;
    std::vector<bench::Request> requests;
    std::string arch = "x86_64";
    bool upgradeSystemPackages = false;
    bool removePackagesTree = false;
    bool walkEveryPass = false;
    std::string logFile = "/dev/null";
    int logLevel = 2;
    Repository::RequiresMatching matching = Repository::defaultRequiresMatching;
};

const char kUsage[] =
    "usage: resolve_cache --installed FILE --available FILE [--request FILE] [NAME[=VERSION-RELEASE]...]\n"
    "                     [--arch ARCH] [--upgrade-system-packages] [--remove-packages-tree] [--walk-every-pass]\n"
    "                     [--log FILE] [--log-level N] [--threaded-matching-from N]\n";

Options parseOptions(int argc, char** argv) {
    Options o;
    auto value = [&](int& i) -> std::string {
        if (i + 1 >= argc) throw std::invalid_argument(std::string(argv[i]) + " needs a value");
        return argv[++i];
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--installed") {
            o.installedFile = value(i);
        } else if (arg == "--available") {
            o.availableFile = value(i);
        } else if (arg == "--request") {
            const std::vector<bench::Request> more = bench::readRequests(value(i));
            o.requests.insert(o.requests.end(), more.begin(), more.end());
        } else if (arg == "--arch") {
            o.arch = value(i);
        } else if (arg == "--upgrade-system-packages") {
            o.upgradeSystemPackages = true;
        } else if (arg == "--remove-packages-tree") {
            o.removePackagesTree = true;
        } else if (arg == "--walk-every-pass") {
            o.walkEveryPass = true;
        } else if (arg == "--log") {
            o.logFile = value(i);
        } else if (arg == "--log-level") {
            o.logLevel = std::stoi(value(i));
        } else if (arg == "--threaded-matching-from") {
            o.matching.fromPackages = std::stoul(value(i));
        } else if (arg.empty() || arg[0] == '-') {
            throw std::invalid_argument("unknown option " + arg);
        } else {
            const size_t eq = arg.find('=');
            o.requests.push_back(bench::Request{arg.substr(0, eq), eq == std::string::npos ? "" : arg.substr(eq + 1)});
        }
    }
    if (o.installedFile.empty() || o.availableFile.empty()) throw std::invalid_argument("--installed and --available are required");
    if (o.requests.empty()) throw std::invalid_argument("no package requested");
    return o;
}

class InputFile {
public:
    explicit InputFile(const std::string& path) : file(std::fopen(path.c_str(), "r")) {
        if (file == nullptr) throw std::runtime_error("cannot read " + path + ": " + std::strerror(errno));
    }
    ~InputFile() { std::fclose(file); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    FILE* get() const { return file; }

private:
    FILE* file;
};

typedef std::vector<Package*> PackageList;

// Every record of the file, as the repository reads a cache stream into its
// generation: white space between records is skipped, each package gets the
// type letter.
void loadRecords(const std::string& path, Package::type_t type, PackagePool::Generation& generation, PackageList& into) {
    InputFile in(path);
    FileByteSource bytes(in.get());
    PackageRecords records(bytes, path, generation);
    while (std::unique_ptr<Package> package = records.next()) {
        package->setType(type);
        into.push_back(generation.keep(std::move(package)));
    }
}

// Names are interned, so a package's name equals the request's exactly when
// the pointers are equal: the scan compares no texts (comparing them cost
// about a tenth of a 40-name request's run at 50,000 packages).
const Package* findRequested(const PackageList& available, const bench::Request& request) {
    const char* name = internString(request.name);
    const Package* best = nullptr;
    for (const Package* p : available) {
        if (p->getName() != name) continue;
        if (!request.version.empty()) {
            if (p->getVersion().toString() == request.version) return p;
            continue;
        }
        if (best == nullptr || best->getVersion() < p->getVersion()) best = p;
    }
    if (best == nullptr) {
        throw std::runtime_error("no available package " + request.name +
                                 (request.version.empty() ? "" : " of version " + request.version));
    }
    return best;
}

// The rpm back end's resolution sequence over a repository of every record.
cpkgs_t resolve(const PackageList& installed, const PackageList& available, cpkgs_t startList,
                               const Options& options) {
    // Kept to the end of the process, as the installer's repository is.
    static Repository* repository = new Repository;
    repository->setRequiresMatching(options.matching);
    for (const PackageList* list : {&installed, &available}) {
        for (Package* package : *list) repository->addPackage(package, nullptr);
    }
    ResolverOptions resolverOptions;
    resolverOptions.upgradeSystemPackages = options.upgradeSystemPackages;
    resolverOptions.removePackagesTree = options.removePackagesTree;
    resolverOptions.resumePasses = !options.walkEveryPass;
    resolveInstallList(*repository, startList, resolverOptions, options.arch, SummaryWriter());
    return startList;
}

bool byNameAndVersion(const Package* a, const Package* b) {
    const int names = std::strcmp(a->getName(), b->getName());
    if (names != 0) return names < 0;
    const int versions = a->getVersion().compare(b->getVersion());
    if (versions != 0) return versions < 0;
    return std::less<const Package*>()(a, b);  // keeps copies of one object together for unique()
}

// The installed packages that `p` obsoletes, matched as the repository
// matches obsoletes: against provides, never a package of p's own name.
void addObsoletedBy(const Package* p, const PackageList& installed, cpkgs_t& removals) {
    for (const DependencyPtr& obsolete : p->obsoleteList()) {
        for (const Package* q : installed) {
            if (q->getName() != p->getName() && obsolete->isSatisfiedBy(q)) removals.push_back(q);
        }
    }
}

struct Plan {
    cpkgs_t install;
    cpkgs_t remove;
};

// From the necessary list: installed packages stay; a dummy remover stands
// for removing what it obsoletes; every other package is installed, and what
// it obsoletes goes, as the package manager does on an upgrade.
Plan planFrom(const cpkgs_t& necessary, const PackageList& installed) {
    Plan plan;
    for (const Package* p : necessary) {
        if (p->getType() == 's') continue;
        if (p->getType() != 'd') plan.install.push_back(p);
        addObsoletedBy(p, installed, plan.remove);
    }
    for (cpkgs_t* list : {&plan.install, &plan.remove}) {
        std::sort(list->begin(), list->end(), byNameAndVersion);
        list->erase(std::unique(list->begin(), list->end()), list->end());
    }
    return plan;
}

void print(const Plan& plan) {
    for (const Package* p : plan.install) std::cout << "install " << p->getName() << ' ' << p->getVersion().toString() << '\n';
    for (const Package* p : plan.remove) std::cout << "remove " << p->getName() << ' ' << p->getVersion().toString() << '\n';
    std::cout.flush();
}

// The installer's repository never deletes a package; neither does this
// program, so its figures hold no teardown that the installer never does.
struct Loaded {
    PackagePool::Generation generation;
    PackageList installed;
    PackageList available;
};
Loaded& loaded() {
    static Loaded* packages = new Loaded;
    return *packages;
}

int run(const Options& options) {
    Log::fileLevel = options.logLevel;
    Log::open(options.logFile, true);

    PackageList& installed = loaded().installed;
    PackageList& available = loaded().available;
    loadRecords(options.installedFile, 's', loaded().generation, installed);
    loadRecords(options.availableFile, 'u', loaded().generation, available);
    cpkgs_t startList;
    for (const bench::Request& r : options.requests) startList.push_back(findRequested(available, r));
    std::cerr << "resolve_cache: " << installed.size() << " installed, " << available.size() << " available, "
              << startList.size() << " requested\n";

    print(planFrom(resolve(installed, available, startList, options), installed));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return run(parseOptions(argc, argv));
    } catch (const std::invalid_argument& e) {
        std::cerr << "resolve_cache: " << e.what() << '\n' << kUsage;
    } catch (const std::exception& e) {
        std::cerr << "resolve_cache: " << e.what() << '\n';
    } catch (const error& e) {
        std::cerr << e.getMessages();
    }
    return 1;
}
