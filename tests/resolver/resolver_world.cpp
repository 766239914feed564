/*
 * Builds package-cache records as text, reads them into a repository and runs one resolution
 * there, returning what it left behind as strings and counters that two runs can be compared by.
 * Text from record() and choiceChain() goes through add() into the repository; install() then
 * finds its start list there by printed form, so the records have to be added first. The resolver
 * changes that list in place, and install() describes it afterwards as the plan, next to problems,
 * black list and captured log. The line helpers at the end search such logs.
 */
#include "resolver_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "core/error.h"
#include "packages/interned.h"
#include "support/log_capture.h"

namespace wxtest {

std::string record(const std::string& name, const std::string& version, const std::string& arch,
                   const std::vector<std::string>& lines) {
    std::ostringstream out;
    out << "F:" << name << "-" << version << "." << arch << ".rpm\n";
    out << "N:" << name << "\n";
    // The first dash splits version from release: "1.0-2" gives V:1.0 and L:2. Without a dash the
    // whole text becomes the version and no L line is written.
    const size_t dash = version.find('-');
    out << "V:" << version.substr(0, dash) << "\n";
    if (dash != std::string::npos) out << "L:" << version.substr(dash + 1) << "\n";
    out << "A:" << arch << "\n";
    bool providesItself = false;
    for (const std::string& line : lines) {
        // The length covers "P:", the name and the blank after it, so a provide of "libfoo" is not
        // taken for one of "lib".
        if (line == "P:" + name || line.compare(0, name.size() + 3, "P:" + name + " ") == 0) providesItself = true;
    }
    // Single-value lines come before the first dependency line; the file
    // lines (m, 5) stay after the provide they belong to.
    auto singleValue = [](const std::string& line) { return std::string("FNEVLAfsBMS").find(line[0]) != std::string::npos; };
    for (const std::string& line : lines) {
        if (singleValue(line)) out << line << "\n";
    }
    if (!providesItself) out << "P:" << name << " = " << version << "\n";
    for (const std::string& line : lines) {
        if (!singleValue(line)) out << line << "\n";
    }
    out << "X:\n";
    return out.str();
}

std::string numbered(const char* prefix, int number) {
    char text[32];
    // Numbers above 99 simply take more digits; snprintf cuts the text at 31 characters instead of
    // overrunning the buffer.
    std::snprintf(text, sizeof(text), "%s%02d", prefix, number);
    return text;
}

std::string choiceChain(int length, const std::function<std::vector<std::string>(int)>& alsoA,
                        const std::function<std::vector<std::string>(int)>& alsoB) {
    std::string records;
    for (int i = 1; i <= length; ++i) {
        std::vector<std::string> a{"P:" + numbered("cap", i), "R:" + numbered("x", i)};
        std::vector<std::string> b{"P:" + numbered("cap", i)};
        // An empty std::function tests false, so the default nullptr adds no lines.
        if (alsoA) {
            for (const std::string& line : alsoA(i)) a.push_back(line);
        }
        if (alsoB) {
            for (const std::string& line : alsoB(i)) b.push_back(line);
        }
        // With length 2, a01 and b01 both need cap02, while a02 and b02 need no further cap and
        // end the chain.
        if (i < length) {
            a.push_back("R:" + numbered("cap", i + 1));
            b.push_back("R:" + numbered("cap", i + 1));
        }
        records += record(numbered("a", i), "1.0-1", "x86_64", a) + record(numbered("b", i), "1.0-1", "x86_64", b) +
                   record(numbered("x", i), "1.0-1");
    }
    return records;
}

std::string describe(const Package* package) {
    std::ostringstream out;
    out << package->getType() << " " << *package;
    return out.str();
}

std::vector<std::string> describe(const cpkgs_t& packages) {
    std::vector<std::string> described;
    for (const Package* package : packages) described.push_back(describe(package));
    return described;
}

ResolverWorld::ResolverWorld() = default;

void ResolverWorld::add(char type, const std::string& records, const Source* source) {
    std::istringstream in(records);
    repository.addFromCache(in, type, Repository::DUPS_KEEP_ALL, source);
}

const Package* ResolverWorld::get(const std::string& printed, char type) const {
    for (const Package* package : repository.getPkgList()) {
        std::ostringstream out;
        out << *package;
        if (out.str() == printed && (type == 0 || package->getType() == type)) return package;
    }
    // ADD_FAILURE marks the test as failed but does not leave it, so the null pointer goes on into
    // the list the caller builds.
    ADD_FAILURE() << "no package " << printed;
    return nullptr;
}

cpkgs_t ResolverWorld::list(const std::vector<std::string>& printed) const {
    cpkgs_t packages;
    for (const std::string& text : printed) packages.push_back(get(text));
    return packages;
}

ResolverWorld::Outcome ResolverWorld::install(const std::vector<std::string>& start, const ResolverOptions& options,
                                              const std::string& osArch) {
    Outcome outcome;
    // The resolver gets a pointer to this list and works on it, so it has to outlive the resolver.
    cpkgs_t packages = list(start);
    LogCapture log(logLevel);
    repository.resolveRequires();
    PkgManager resolver(&repository, &packages, options);
    resolver.setOsArch(osArch);
    resolver.setTrialLimits(trialLimits);
    // An error from one step skips the following ones, so after a failed pass the statistics keep
    // their initial values.
    try {
        resolver.blackListUnresolved();
        resolver.findNecessaryPackages(false);
        resolver.getStatistics(outcome.statistics);
    } catch (const error& e) {
        outcome.failed = true;
        outcome.errorClass = e.errorClass;
        outcome.messages = e.getMessages();
        if (resolver.hasProblems()) outcome.report = resolver.printDependencyReport();
    }
    // Reached after a failure too: the plan is then whatever the list held when the error was
    // raised.
    outcome.plan = describe(packages);
    outcome.problems = resolver.getProblems();
    resolver.getBlackList().forEach(
        [&outcome](const Package* package, const ReasonPtr&) { outcome.blackListed.push_back(describe(package)); });
    outcome.log = log.lines();
    return outcome;
}

ResolverWorld::Outcome ResolverWorld::installIn(const std::string& installed, const std::string& available,
                                                const std::vector<std::string>& start, const ResolverOptions& options,
                                                uint64_t trialSteps, int logLevel) {
    ResolverWorld world;
    world.add('s', installed);
    world.add('u', available);
    world.trialLimits.steps = trialSteps;
    world.logLevel = logLevel;
    return world.install(start, options);
}

bool hasLine(const std::vector<std::string>& lines, const std::string& line) { return lineIndex(lines, line) >= 0; }

int lineIndex(const std::vector<std::string>& lines, const std::string& line) {
    const auto found = std::find(lines.begin(), lines.end(), line);
    return found == lines.end() ? -1 : static_cast<int>(found - lines.begin());
}

int countPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
    // A line shorter than the prefix compares unequal, and an empty prefix counts every line.
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&prefix](const std::string& line) {
        return line.compare(0, prefix.size(), prefix) == 0;
    }));
}

} // namespace wxtest
