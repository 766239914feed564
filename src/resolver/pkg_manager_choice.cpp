// The choice among the packages that can resolve a requirement: a
// tournament in which every acceptable candidate meets every other.

#include <cstring>

#include "core/error.h"
#include "core/log.h"
#include "packages/package_order.h"
#include "resolver/pkg_manager.h"
#include "resolver/resolver_log.h"
#include "packages/source.h"

namespace {

// "select" for a positive comparison, "reject" for a negative one.
const char* verdict(int c) { return c > 0 ? "select" : "reject"; }

// Reduces a comparison result of whatever size to 1, 0 or -1, so that callers can negate it, test
// it or return it without regard to its magnitude.
int sign(int c) { return c > 0 ? 1 : c < 0 ? -1 : 0; }

// A package without a source counts as one that needs no download.
bool downloads(const Package* package) {
    const Source* source = package->getSource();
    return source != nullptr && source->needsDownload();
}

// The first provide of the package that is a logical dependency with a
// version and satisfies the requirement; null when none does.
const DependencyLogical* satisfyingVersionedProvide(const DependencyPtr& requirement, const Package* package) {
    for (const DependencyPtr& provide : package->provideList()) {
        // This test must stay ahead of the cast: static_cast does not check the type at run time.
        if (!provide->isLogical()) continue;
        const DependencyLogical* logical = static_cast<const DependencyLogical*>(provide.get());
        // A matching provide without a version is passed over, so callers may dereference
        // getVersion() of a non-null result. The first match is returned, not the highest version,
        // which makes the order of the provide list matter.
        if (logical->getVersion() != nullptr && requirement->matches(provide)) return logical;
    }
    return nullptr;
}

} // namespace

// Collects the owners of the dependency's resolvers, lets them compete on one level and adds the
// winners to the necessary packages. True means the requirement is settled: already resolved,
// ignored without a winner, or met by the packages just added. False means this level did not
// decide, and then nothing has been noted or added here.
bool PkgManager::selectBestResolvers(const DependencyPtr& dependency, bool asSolution, int tryLevel, bool skipResolvedCheck) {
    FunctionTrace trace("selectBestResolvers: resolve '", *dependency, "'");
    if (!skipResolvedCheck && resolvedDependencies.contains(dependency)) {
        logLine(3, "selectBestResolvers: resolve '", *dependency, "': is already resolved, skipped.");
        return true;
    }
    const Package* owner = dependency->getOwner();
    logLine(3, "selectBestResolvers: resolve '", *dependency, "' from ", FileNameOf{owner}, " ~", owner->getType(), " on level ", tryLevel, ":");

    // The black list does not change while the candidates are compared:
    // ask it once per candidate.
    candidates_t candidates;
    for (size_t i = 0; i < dependency->resolverCount(); ++i) {
        const Package* package = dependency->getResolverOwner(i);
        // Skipped entries leave gaps, so the candidate carries its original resolver number. With
        // owners null, A, B the candidates are A with 1 and B with 2, and the log can still look
        // up the right provide.
        if (package == nullptr) continue;
        candidates.push_back(Candidate{package, static_cast<uint32_t>(i), blackFlag(package)});
    }

    chosen_t chosen;
    int considered = 0;
    bool decided = false;
    try {
        decided = runTournament(dependency, candidates, tryLevel, chosen, considered);
    } catch (const trialsSpent&) {
        // Inside a trial the exception goes on outwards, so that the outermost resolution restarts
        // its own comparison instead of the trial going on under different rules.
        if (trialDepth > 0) throw;
        // Some comparisons of this tournament went by trials: begin again,
        // so that every pair is compared the same way.
        giveUpTrials();
        // The interrupted run may already have pushed winners and counted candidates, so both are
        // reset. The second run cannot end the same way: after giveUpTrials(), trialsAllowed()
        // returns false before it reaches the throw.
        chosen.clear();
        considered = 0;
        decided = runTournament(dependency, candidates, tryLevel, chosen, considered);
    }
    // A tie between packages of different names leaves the requirement open on this level, even if
    // other candidates were already beaten.
    if (!decided) return false;
    if (chosen.empty() && considered > 0 && tryLevel >= 5) {
        // The preferences went round in a circle (an installed package
        // beats its newer version, which beats a third that beats the
        // installed one): the best of each name meet again, and among
        // packages of different names the last level always decides.
        logLine(3, "selectBestResolvers: no candidate beat every other; the best of each name meet again");
        // A separate counter keeps considered at the number from the first run, which the test for
        // no usable candidate below relies on.
        int again = 0;
        runTournament(dependency, bestOfEachName(candidates), tryLevel, chosen, again);
    }

    // This comes before the test of considered, so an ignored requirement without any usable
    // candidate counts as settled instead of ending in the unhappy path.
    if (chosen.empty() && dependency->isIgnored()) return true;
    // considered counts the candidates that were not black, whether they won or lost. Zero
    // therefore means there was nothing to choose from, while an empty chosen with a positive
    // count means that each one was beaten.
    if (considered == 0) blackListMasterAndThrowUnhappy(dependency);
    if (chosen.empty()) return false;

    noteResolved(dependency);
    for (const Package* package : chosen) {
        if (!asSolution && isSolutionPackage(package)) dropSolutionMark(package);
        try {
            appendNecessaryPackage(package, asSolution);
        } catch (const error&) {
            logLine(1, "Could not add package ", *package, "to the list of required packages.");
            throw;
        }
    }
    return true;
}

// Plays every acceptable candidate as best against the others; it wins if no comparison rejects or
// ties it. A pair can thus be compared from both sides, so the comparison methods should give
// opposite signs for swapped arguments, or both packages could win or both lose. Returns false as
// soon as an unbeaten candidate has a tie.
bool PkgManager::runTournament(const DependencyPtr& dependency, const candidates_t& candidates, int tryLevel,
                               chosen_t& chosen, int& considered) {
    // The black list's own debug lines, where a walk asking it would write them.
    const bool debug = debugLinesEnabled();
    auto askBlack = [&](const Candidate& candidate) {
        if (debug) isBlack(candidate.package, false);
        if (candidate.black) logLine(3, " skip.");
        return candidate.black;
    };

    std::unordered_map<const Package*, TrialOutcome> outcomes;
    candidate_facts_t facts;
    // The members point at locals of this call, so results are shared by all comparisons of one
    // tournament and forgotten after it. They hold only while the necessary list stays unchanged,
    // which is why winners are merely collected here and added by the caller.
    trialOutcomes = &outcomes;
    candidateFacts = &facts;
    struct ForgetTournament {
        PkgManager& resolver;
        // The destructor clears the pointers on each way out, the early return and trialsSpent
        // included; otherwise they would dangle. cmpByTrialResolution() also reads a null
        // trialOutcomes as a sign that no tournament is running.
        ~ForgetTournament() {
            resolver.trialOutcomes = nullptr;
            resolver.candidateFacts = nullptr;
        }
    } forgetTournament{*this};

    for (size_t i = 0; i < candidates.size(); ++i) {
        const Candidate& best = candidates[i];
        if (askBlack(best)) continue;
        ++considered;
        logLine(3, "  currBest: ", *best.package, " ~", best.package->getType(), " (provides '", ResolverOf{dependency.get(), best.resolver}, "')");
        bool tie = false;
        bool rejected = false;
        for (size_t k = 0; k < candidates.size() && !rejected; ++k) {
            const Candidate& test = candidates[k];
            // The test is on the package, not on the index. When one package owns two resolvers of
            // the requirement, its two entries do not meet, both can win, and chosen then holds
            // the package twice.
            if (test.package == best.package) continue;
            if (askBlack(test)) continue;
            logLine(3, "    currTest: ", *test.package, " ~", test.package->getType(), " (provides '", ResolverOf{dependency.get(), test.resolver}, "')");
            // Versions of one name are compared without regard to tryLevel, and a draw goes to the
            // lower index, so they cannot leave a tie. With equal packages at 0 and 1, candidate 0
            // stays against 1, while candidate 1 is rejected because k = 0 is less than i = 1.
            if (test.package->getName() == best.package->getName()) {
                const int c = cmpListed(best.package, test.package);
                if (c > 0) continue;
                if (c < 0) {
                    rejected = true;
                } else if (k < i) {
                    logLine(3, "      reject currBest by index.");
                    rejected = true;
                } else {
                    logLine(3, "      select currBest by index.");
                }
                continue;
            }
            const int s = smartGravity(dependency, best.package, test.package, tryLevel);
            if (s > 0) {
                logLine(3, "      select currBest by smartGravity().");
            } else if (s < 0) {
                logLine(3, "      reject currBest by smartGravity().");
                rejected = true;
            } else {
                logLine(3, "      packages are equal on this level");
                // The loop goes on after a tie, because a later opponent may still reject this
                // candidate. A candidate that ties with one and loses to another is simply out and
                // does not make the level undecided.
                tie = true;
            }
        }
        if (rejected) continue;
        if (tie) {
            logLine(3, "selectBestResolvers: can't resolve '", *dependency, "' on this level (", tryLevel, ")");
            return false;
        }
        logLine(3, "  package ", *best.package, " is scheduled for addition to necessaryList");
        chosen.push_back(best.package);
    }
    return true;
}

// Works on its own copy and marks the beaten candidates black instead of erasing them. The
// runTournament() that follows then skips them, while order and resolver numbers stay as they
// were.
PkgManager::candidates_t PkgManager::bestOfEachName(candidates_t candidates) {
    // Losers are gathered apart from the black flags until all comparisons are done. Setting black
    // at once would hide a beaten candidate from those still to be compared and make the result
    // depend on the order.
    std::vector<bool> beaten(candidates.size(), false);
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (candidates[i].black) continue;
        for (size_t k = 0; k < candidates.size() && !beaten[i]; ++k) {
            const Candidate& other = candidates[k];
            if (other.black || other.package == candidates[i].package) continue;
            if (other.package->getName() != candidates[i].package->getName()) continue;
            const int c = cmpListed(candidates[i].package, other.package);
            // The same rule as in the tournament: on a draw the lower index stays.
            beaten[i] = c < 0 || (c == 0 && k < i);
        }
    }
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (beaten[i]) candidates[i].black = true;
    }
    return candidates;
}

// Compares two packages of the same name; positive favours a, negative b. Being listed outranks
// everything else, then comes the conflict of an installed version with the list, and only then
// cmpPriority(). If both or neither are listed, the first test does not decide.
int PkgManager::cmpListed(const Package* a, const Package* b) {
    // A requirement that a listed package meets is met by it: choosing the
    // version it replaces (an installed one, which the kind of package
    // prefers) would clash with it and black-list one of the two. For the
    // same reason an installed version in conflict with a listed package
    // gives way to a newer one that is not: the conflict check of the listed
    // package would upgrade it anyway.
    const ListIndex& listed = listIndex();
    const bool aListed = listed.contains(a);
    const bool bListed = listed.contains(b);
    if (aListed && !bListed) {
        logLine(3, "      select currBest: it is in necessaryList.");
        return 1;
    }
    if (bListed && !aListed) {
        logLine(3, "      reject currBest: currTest is in necessaryList.");
        return -1;
    }
    // Few packages conflict with anything: that is asked before the versions are compared.
    if (b->getType() == 's' && conflictsWithListed(b) && a->getVersion() > b->getVersion() && !conflictsWithListed(a)) {
        logLine(3, "      select currBest: currTest is installed and conflicts with a package in necessaryList.");
        return 1;
    }
    // Mirrors the test above so that swapping a and b swaps the sign.
    if (a->getType() == 's' && conflictsWithListed(a) && b->getVersion() > a->getVersion() && !conflictsWithListed(b)) {
        logLine(3, "      reject currBest: it is installed and conflicts with a package in necessaryList.");
        return -1;
    }
    return cmpPriority(a, b);
}

// Looks in both directions: at the packages this one conflicts with and at those that conflict
// with it. The flag test spares both lookups, so CONFLICTS has to be set for either direction or a
// conflict would be missed.
bool PkgManager::conflictsWithListed(const Package* package) {
    if (!(relationsOf(package) & CONFLICTS)) return false;
    const ListIndex& listed = listIndex();
    for (const Package* other : view.findConflictsOf(package)) {
        if (listed.contains(other)) return true;
    }
    for (const Package* other : view.findConflictersOf(package)) {
        if (listed.contains(other)) return true;
    }
    return false;
}

// Goes through the criteria from strongest to weakest and returns at the first that separates the
// two: requested, version in the special cases, the three tests in the order set by the options,
// and last the download. Zero is left to the callers, which settle it by index.
int PkgManager::cmpPriority(const Package* a, const Package* b) {
    const bool aRequested = isRequested(a);
    const bool bRequested = isRequested(b);
    if (aRequested && !bRequested) {
        logLine(3, "      select currBest by cmpPriority (requested)");
        return 1;
    }
    if (bRequested && !aRequested) {
        logLine(3, "      reject currBest by cmpPriority (requested)");
        return -1;
    }
    auto byVersion = [&]() {
        const int c = sign(a->getVersion().compare(b->getVersion()));
        if (c != 0) logLine(3, "      ", verdict(c), " currBest by cmpPriority (requested version)");
        return c;
    };
    if (aRequested && bRequested) {
        if (const int c = byVersion()) return c;
    }
    // If either side has type 'b', version counts ahead of the dir priority even when
    // upgradeSystemPackages is off.
    if (a->getType() == 'b' || b->getType() == 'b') {
        if (const int c = byVersion()) return c;
    }

    struct Test {
        int (PkgManager::*compare)(const Package*, const Package*);
        const char* text;
    };
    const Test dirFirst[] = {{&PkgManager::cmpDirPriority, "dir priority (1)"},
                             {nullptr, "version (2)"},
                             {&PkgManager::cmpArchPriority, "arch priority (3)"}};
    const Test versionFirst[] = {{nullptr, "version (1)"},
                                 {&PkgManager::cmpArchPriority, "arch priority (2)"},
                                 {&PkgManager::cmpDirPriority, "dir priority (3)"}};
    // The option changes only the order of the tests, yet that can turn the result. For a of type
    // 's' version 1.0 against b of type 'r' version 2.0, neither requested, dirFirst returns 1
    // because 's' precedes 'r', while versionFirst returns -1 because 1.0 is lower.
    const Test* tests = options.upgradeSystemPackages ? versionFirst : dirFirst;
    for (size_t t = 0; t < 3; ++t) {
        const Test& test = tests[t];
        // A null compare entry stands for the version comparison, which is not a member function
        // of this class and so has no pointer in the table.
        const int c = test.compare != nullptr ? sign((this->*test.compare)(a, b)) : sign(a->getVersion().compare(b->getVersion()));
        if (c == 0) continue;
        logLine(3, "      ", verdict(c), " currBest by cmpPriority (", test.text, ")");
        return c;
    }

    // Reached only when all tests above are equal. A package whose source needs a download ranks
    // above one whose source does not.
    const bool aDownloads = downloads(a);
    const bool bDownloads = downloads(b);
    if (aDownloads && !bDownloads) {
        logLine(3, "      select currBest by cmpPriority (source downloadable)");
        return 1;
    }
    if (bDownloads && !aDownloads) {
        logLine(3, "      select currTest by cmpPriority (source downloadable)");
        return -1;
    }
    return 0;
}

// Ranks by the place of the type in the list below, the first being strongest. Types 'd' and 'z'
// are refused before the equality test, so even two packages of type 'd' throw.
int PkgManager::cmpDirPriority(const Package* a, const Package* b) {
    if (a->getType() == 'd' || b->getType() == 'd' || a->getType() == 'z' || b->getType() == 'z')
        throw WX_INTERNAL_ERROR("PkgManager.cpp");
    if (a->getType() == b->getType()) return 0;
    for (char type : {'s', 'b', 'r', 'u', 't'}) {
        // For 'r' against 't' the passes for 's' and 'b' find nothing and the pass for 'r' returns
        // 1. A type outside the list loses to each listed one and draws with another unlisted one.
        if (a->getType() == type) return 1;
        if (b->getType() == type) return -1;
    }
    return 0;
}

std::string PkgManager::getOsArch() const {
    // cmpArchPriority() asks for the architecture only after finding that two packages differ in
    // it, so a missing value goes unnoticed as long as they agree.
    if (osArch.empty()) throw error(3, 1, 1, 3) << "os_arch is not defined in packages resolver";
    // On an i386 system the packages built for i686 are thus the preferred ones.
    if (osArch == "i386") return "i686";
    return osArch;
}

int PkgManager::cmpArchPriority(const Package* a, const Package* b) {
    // Arch texts are interned: equal texts are one pointer.
    if (a->getArch() == b->getArch()) return 0;
    const std::string preferred = getOsArch();
    // Here a std::string is compared with the arch, so the text counts and not the pointer as in
    // the test above.
    if (preferred == a->getArch()) return 1;
    if (preferred == b->getArch()) return -1;
    // Without an exact match, two architectures beginning with 'i' are ranked by text. With x86_64
    // preferred, i686 beats i586 because '6' sorts after '5'. Other pairs, such as noarch against
    // i586, are equal here.
    if (preferred != "powerpc" && a->getArch()[0] == 'i' && b->getArch()[0] == 'i')
        return sign(std::strcmp(a->getArch(), b->getArch()));
    return 0;
}

// True if the name is in the necessary list and each listed package of that name has the
// candidate's version. With foo 1.0 listed, a candidate foo 1.0 gives true; once foo 2.0 is listed
// too, it gives false.
bool PkgManager::nameListedBeside(const Package* candidate) {
    const ListIndex& listed = listIndex();
    size_t at = listed.firstOf(candidate->getName());
    if (at == ListIndex::npos) return false;
    // The positions from the index are used directly on necessaryList, so the index must match the
    // current list.
    for (; at != ListIndex::npos; at = listed.nextOf(at))
        if (!((*necessaryList)[at]->getVersion() == candidate->getVersion())) return false;
    return true;
}

// Compares packages of different names; positive favours a. The necessary list counts on every
// level, after which each level applies only its own criteria and does not repeat those of lower
// levels. Zero means that this level cannot tell them apart.
int PkgManager::smartGravity(const DependencyPtr& dependency, const Package* a, const Package* b, int tryLevel) {
    const ListIndex& listed = listIndex();
    const bool aListed = nameListedBeside(a);
    const bool bListed = nameListedBeside(b);
    if (aListed && !bListed) {
        logLine(3, "      select currBest: it is already in necessaryList.");
        return 1;
    }
    if (bListed && !aListed) {
        logLine(3, "      reject currBest: currTest is already in necessaryList.");
        return -1;
    }

    if (tryLevel == 2) {
        const bool aInstalled = view.findInstalled(a->getName()) != nullptr;
        const bool bInstalled = view.findInstalled(b->getName()) != nullptr;
        const bool aRemoved = listed.isRemoved(a->getName());
        const bool bRemoved = listed.isRemoved(b->getName());
        // An installed name wins only if it is not marked as removed. If it is being removed, it
        // loses even to a name that is not installed.
        if (aInstalled && !bInstalled) {
            if (!aRemoved) {
                logLine(3, "      select currBest: it has some version already installed.");
                return 1;
            }
            logLine(3, "      reject currBest: currBest is obsoleted and installed.");
            return -1;
        }
        if (aInstalled && bInstalled) {
            if (bRemoved) {
                logLine(3, "      select currBest: currTest is obsoleted and installed.");
                return 1;
            }
            if (aRemoved) {
                logLine(3, "      reject currBest: currBest is obsoleted and installed.");
                return -1;
            }
        } else if (bInstalled) {
            if (!bRemoved) {
                logLine(3, "      reject currBest: currTest has some version already installed.");
                return -1;
            }
            logLine(3, "      select currBest: currTest is obsoleted and installed.");
            return 1;
        }
        // Reached when the installed state did not separate the two. A conflict weighs more than
        // being installable alone, so a package without requirements still loses if it conflicts
        // and the other does not.
        const bool aConflicts = candidateConflicts(a);
        const bool bConflicts = candidateConflicts(b);
        if (bConflicts && !aConflicts) {
            logLine(3, "      select currBest: currTest conflicts with system or necessary package.");
            return 1;
        }
        if (aConflicts && !bConflicts) {
            logLine(3, "      reject currBest: currBest conflicts with system or necessary package.");
            return -1;
        }
        const bool aAlone = candidateAlone(a);
        const bool bAlone = candidateAlone(b);
        if (aAlone && !bAlone) {
            logLine(3, "      select currBest: we can install it without any packages.");
            return 1;
        }
        if (bAlone && !aAlone) {
            logLine(3, "      reject currBest: we can install currTest without any packages.");
            return -1;
        }
        return 0;
    }

    if (tryLevel == 3) {
        const bool aPreferred = isPreferredPackage(a->getName());
        const bool bPreferred = isPreferredPackage(b->getName());
        if (aPreferred && !bPreferred) {
            logLine(3, "      select currBest: it is a preferred package.");
            return 1;
        }
        if (bPreferred && !aPreferred) {
            logLine(3, "      reject currBest: currTest is a preferred package.");
            return -1;
        }
        return 0;
    }

    if (tryLevel == 4) return cmpByTrialResolution(a, b);

    // Levels below 2 end here with a tie unless the necessary list has decided.
    if (tryLevel < 5) return 0;
    // An installed provider that stays meets the requirement at no cost: a
    // higher version of another one is no reason to install that one too.
    const bool aKept = a->getType() == 's' && !listed.isRemoved(a->getName());
    const bool bKept = b->getType() == 's' && !listed.isRemoved(b->getName());
    if (aKept && !bKept) {
        logLine(3, "      select currBest: it is installed and stays.");
        return 1;
    }
    if (bKept && !aKept) {
        logLine(3, "      reject currBest: currTest is installed and stays.");
        return -1;
    }
    if (dependency->isLogical()) {
        // A versioned provide beats having none, and of two the higher version wins: 2.0 against
        // 1.0 gives 1. If neither has one, c stays 0 and the number of requirements is compared
        // next.
        const DependencyLogical* aProvide = satisfyingVersionedProvide(dependency, a);
        const DependencyLogical* bProvide = satisfyingVersionedProvide(dependency, b);
        int c = 0;
        if (aProvide != nullptr && bProvide != nullptr) c = sign(aProvide->getVersion()->compare(*bProvide->getVersion()));
        else if (aProvide != nullptr) c = 1;
        else if (bProvide != nullptr) c = -1;
        if (c > 0) {
            logLine(3, "      select currBest: satisfying logical provide has higher version.");
            return 1;
        }
        if (c < 0) {
            logLine(3, "      reject currBest: satisfying logical provide of currTest has higher version.");
            return -1;
        }
    }
    // The bare length of the lists counts, whether or not the requirements are already met: 3
    // against 5 favours the package with 3.
    const size_t aCount = a->requireList().size();
    const size_t bCount = b->requireList().size();
    if (aCount < bCount) {
        logLine(3, "      select currBest: currTest has more dependencies.");
        return 1;
    }
    if (bCount < aCount) {
        logLine(3, "      reject currBest: currTest has less dependencies.");
        return -1;
    }
    return lastLevelOrder(a, b);
}

int PkgManager::lastLevelOrder(const Package* a, const Package* b) {
    // Equal on every level: a tie here would black-list a requirement that
    // has providers. A provider that is installed and stays so costs
    // nothing; else the package order decides, as it does past the bounds
    // of the trials.
    const ListIndex& listed = listIndex();
    // This goes by name: any installed version will do, whereas the earlier test in smartGravity()
    // asks whether the candidate itself is the installed package.
    const bool aStays = view.findInstalled(a->getName()) != nullptr && !listed.isRemoved(a->getName());
    const bool bStays = view.findInstalled(b->getName()) != nullptr && !listed.isRemoved(b->getName());
    if (aStays && !bStays) {
        logLine(3, "      select currBest: equal on every level, it stays installed.");
        return 1;
    }
    if (bStays && !aStays) {
        logLine(3, "      reject currBest: equal on every level, currTest stays installed.");
        return -1;
    }
    // Negated because the package that comes earlier in package order is to win, and a win for a
    // is positive here.
    const int c = -comparePackageOrder(a, b);
    logLine(3, "      ", verdict(c), " currBest: equal on every level, by package order.");
    return sign(c);
}

// Finds or creates the entry of a package for the running tournament; callers must have checked
// candidateFacts for null. The -1 in both fields means not asked yet. Use the reference before the
// next call, since adding an entry may move the others.
PkgManager::CandidateFacts& PkgManager::factsOf(const Package* package) {
    for (CandidateFacts& facts : *candidateFacts)
        if (facts.package == package) return facts;
    candidateFacts->push_back(CandidateFacts{package, -1, -1});
    return candidateFacts->back();
}

bool PkgManager::candidateConflicts(const Package* package) {
    // Outside a tournament there is no cache, so the answer is worked out afresh each time.
    if (candidateFacts == nullptr) return conflictsWithSystemOrNecessary(package);
    CandidateFacts& facts = factsOf(package);
    if (facts.conflicts < 0) facts.conflicts = conflictsWithSystemOrNecessary(package) ? 1 : 0;
    return facts.conflicts == 1;
}

bool PkgManager::candidateAlone(const Package* package) {
    if (candidateFacts == nullptr) return countUnsatisfiedRequires(package) == 0;
    CandidateFacts& facts = factsOf(package);
    if (facts.alone < 0) facts.alone = countUnsatisfiedRequires(package) == 0 ? 1 : 0;
    return facts.alone == 1;
}

// Like conflictsWithListed(), but an installed package counts as an opponent too, whether or not
// it is in the necessary list.
bool PkgManager::conflictsWithSystemOrNecessary(const Package* package) {
    if (!(relationsOf(package) & CONFLICTS)) return false;
    const ListIndex& listed = listIndex();
    // Both relations hold only packages of the repository.
    auto counts = [&](const Package* other) { return other->getType() == 's' || listed.contains(other); };
    for (const Package* other : view.findConflictsOf(package)) {
        if (counts(other)) return true;
    }
    for (const Package* other : view.findConflictersOf(package)) {
        if (counts(other)) return true;
    }
    return false;
}

// Counts the requirements of which no resolver is installed or listed. It looks one step deep and
// does not follow the requirements of the resolvers. If one of three is met by an installed
// package, one by a listed package and one by neither, the result is 1; a requirement without
// resolvers counts as unsatisfied.
int PkgManager::countUnsatisfiedRequires(const Package* package) {
    const ListIndex& listed = listIndex();
    int unsatisfied = 0;
    for (const DependencyPtr& requirement : package->requireList()) {
        bool satisfied = false;
        for (size_t i = 0; i < requirement->resolverCount() && !satisfied; ++i) {
            const Package* owner = requirement->getResolverOwner(i);
            if (owner == nullptr) continue;
            satisfied = owner->getType() == 's' || listed.contains(owner);
        }
        if (!satisfied) ++unsatisfied;
    }
    return unsatisfied;
}

// The order of the tests matters. At the depth limit the answer is a plain false, and after giving
// up it is false without a throw. Only a spent step limit throws, so that callers can restart
// instead of mixing results from trials with results from package order.
bool PkgManager::trialsAllowed() const {
    if (trialDepth >= trialLimits.depth) return false;
    ++trialWork->asks;
    if (trialsGivenUp) return false;
    if (trialWork->steps >= trialLimits.steps) throw trialsSpent();
    return true;
}

void PkgManager::giveUpTrials() {
    // Nothing in these methods resets the flag, so later choices of this resolver go by package
    // order as well.
    trialsGivenUp = true;
    logLine(2, "Trial resolutions have walked ", trialWork->steps, " packages, their limit is ", trialLimits.steps,
            ": the choices left to them go by package order");
}

// Resolves as if the candidate had been chosen, using a second PkgManager on a copy of the
// necessary list, and reports the resulting statistics. Results are kept per candidate: four
// candidates can meet in twelve ordered pairs but need at most four trials in a tournament.
PkgManager::TrialOutcome PkgManager::runTrial(const Package* candidate) {
    if (trialOutcomes != nullptr) {
        const auto known = trialOutcomes->find(candidate);
        if (known != trialOutcomes->end()) return known->second;
    }
    cpkgs_t list(*necessaryList);
    list.push_back(candidate);
    PkgManager trial(*this, &list, true);
    TrialOutcome outcome{false, Statistics()};
    TrialLogScope trialLog;
    try {
        trial.findNecessaryPackages(true);
        trial.getStatistics(outcome.statistics);
    } catch (const error& e) {
        // Only errors of class 5 count as a failed branch and are remembered as an outcome. Others
        // pass through, and nothing is stored for the candidate.
        if (e.errorClass != 5) throw;
        outcome.failed = true;
    }
    if (trialOutcomes != nullptr) trialOutcomes->emplace(candidate, outcome);
    return outcome;
}

// Compares what choosing each package would entail. Fewer removals win, and only on equal removals
// do fewer installs count: 0 removals with 5 installs beat 1 removal with 1 install.
int PkgManager::cmpByTrialResolution(const Package* a, const Package* b) {
    TrialOutcome first{false, Statistics()};
    TrialOutcome second{false, Statistics()};
    try {
        if (!trialsAllowed()) {
            // The earlier in package order is kept.
            const int c = -comparePackageOrder(a, b);
            if (c != 0) logLine(3, "      ", verdict(c), " currBest by package order, without trials.");
            return sign(c);
        }
        first = runTrial(a);
        // If a fails, b is not tried. Two failing candidates therefore reject each other when each
        // takes its turn as a, and neither wins.
        if (first.failed) {
            logLine(3, "      reject currBest by resolving of branch error.");
            return -1;
        }
        second = runTrial(b);
    } catch (const trialsSpent&) {
        // A tournament begins again; a trial gives up its whole resolution.
        if (trialDepth > 0 || trialOutcomes != nullptr) throw;
        giveUpTrials();
        // Runs once more at most, since trialsAllowed() now returns false and the package order
        // decides.
        return cmpByTrialResolution(a, b);
    }
    if (second.failed) {
        logLine(3, "      select currBest by resolving of currTest branch error.");
        return 1;
    }
    if (first.statistics.removals < second.statistics.removals) {
        logLine(3, "      select currBest: less packages to remove.");
        return 1;
    }
    if (first.statistics.removals > second.statistics.removals) {
        logLine(3, "      reject currBest: more packages to remove.");
        return -1;
    }
    if (first.statistics.repoInstalls < second.statistics.repoInstalls) {
        logLine(3, "      select currBest: less packages to install.");
        return 1;
    }
    if (first.statistics.repoInstalls > second.statistics.repoInstalls) {
        logLine(3, "      reject currBest: more packages to install.");
        return -1;
    }
    // Equal costs are a tie, which makes the tournament report this level as undecided unless
    // another candidate rejects this one.
    return 0;
}
