#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "resolver/pkg_manager.h"
#include "packages/repository.h"
#include "packages/source.h"

// Repositories made of package-cache records for the resolver's tests, and
// the resolution run as the rpm back end runs it.
namespace wxtest {

// One package-cache record of an rpm package: name, version ("1.0-2" is
// version 1.0, release 2), arch and the given lines ("R:libx >= 2",
// "P:cap", "C:other", "O:old", "s:1024", ...). The package provides itself
// ("P:name = version") unless the lines carry a provide of its name.
std::string record(const std::string& name, const std::string& version, const std::string& arch = "x86_64",
                   const std::vector<std::string>& lines = {});

// A source whose packages are downloaded before installation.
class DownloadingSource : public Source {
public:
    explicit DownloadingSource(Repository* repository) : Source(repository) {}
    bool needsDownload() const override { return true; }

protected:
    void doGetBrief() override {}
    void doGetFull() override {}
};

// "prefix" followed by the number in two digits: "cap07".
std::string numbered(const char* prefix, int number);

// A chain of open choices: cap<i> is provided by a<i> and by b<i>, which
// both need cap<i+1> (but the last), and a<i> needs x<i> too, and what
// `alsoA` and `alsoB` give for i. Nothing requires cap01.
std::string choiceChain(int length, const std::function<std::vector<std::string>(int)>& alsoA = nullptr,
                        const std::function<std::vector<std::string>(int)>& alsoB = nullptr);

// "type printed-form": "u foo-1.0-1.x86_64", "d dummy_obsoleter_bar-0.0".
std::string describe(const Package* package);
std::vector<std::string> describe(const cpkgs_t& packages);

class ResolverWorld {
public:
    // Forgets what earlier resolutions of the process left behind.
    ResolverWorld();
    ResolverWorld(const ResolverWorld&) = delete;
    ResolverWorld& operator=(const ResolverWorld&) = delete;

    // Reads the records into the repository, each package with the type.
    void add(char type, const std::string& records, const Source* source = nullptr);
    // The packages of the printed form, in repository order; fails the test
    // when there is none.
    const Package* get(const std::string& printed, char type = 0) const;
    cpkgs_t list(const std::vector<std::string>& printed) const;

    struct Outcome {
        std::vector<std::string> plan;  // the list afterwards, described
        bool failed = false;
        int errorClass = 0;
        std::string messages;  // of the error
        std::string report;    // the dependency report when problems were recorded
        std::vector<std::string> problems;
        std::vector<std::string> blackListed;  // described, in black-list order
        PkgManager::Statistics statistics;
        std::vector<std::string> log;  // without time stamps and nesting marks
    };

    // The rpm back end's resolution of the start list (printed forms):
    // requirements resolved in the repository, packages with unresolved
    // requirements black-listed, the passes run, the result counted.
    Outcome install(const std::vector<std::string>& start, const ResolverOptions& options = ResolverOptions(),
                    const std::string& osArch = "x86_64");
    // A world of the installed and the available records, and install() in it.
    static Outcome installIn(const std::string& installed, const std::string& available,
                             const std::vector<std::string>& start, const ResolverOptions& options, uint64_t trialSteps,
                             int logLevel = 3);

    Repository repository;
    // Applied to the resolver of install().
    PkgManager::TrialLimits trialLimits;
    // The level up to which install() collects the log; below 3 the
    // resolver writes no debug lines and takes its shortcuts.
    int logLevel = 3;
};

// Whether the lines hold the line; the position of its first occurrence
// (-1 when absent); how many lines begin with the prefix.
bool hasLine(const std::vector<std::string>& lines, const std::string& line);
int lineIndex(const std::vector<std::string>& lines, const std::string& line);
int countPrefix(const std::vector<std::string>& lines, const std::string& prefix);

} // namespace wxtest
