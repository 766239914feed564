#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <boost/container/small_vector.hpp>

#include "packages/dependency.h"
#include "packages/package.h"
#include "packages/package_set.h"
#include "packages/package_table.h"
#include "packages/pointer_table.h"
#include "resolver/reason.h"
#include "resolver/resolver_repository.h"
#include "resolver/resolver_state.h"

class Repository;

// What steers the resolver.
struct ResolverOptions {
    // "upgrade-system-packages": a newer version beats an installed one of
    // the same name before the kind of package is asked.
    bool upgradeSystemPackages = false;
    // "force-remove-packages-tree": installed packages that would break may
    // be removed; otherwise needing that fails the resolution.
    bool removePackagesTree = false;
    // Installed packages (by name) that the selection itself removes: the
    // resolution may remove them whatever removePackagesTree says.
    std::shared_ptr<const std::set<std::string>> plannedRemovals = std::make_shared<const std::set<std::string>>();
    // A pass that ends in black-listing hands the steps it walked that the
    // black-listing could not have changed to the next pass, which takes
    // them over instead of walking them again. Off, every pass walks the
    // list from its start. Both give the same plan and the same choices;
    // the switch is there to show that they do.
    bool resumePasses = true;
    // The run's preferences and what its resolvers logged already; a fresh
    // one unless the run hands its own.
    std::shared_ptr<resolver_state::RunState> runState = std::make_shared<resolver_state::RunState>();
};

// The dependency resolver. Given a repository of installed (type 's') and
// available packages and a list of packages to install (the start list), it
// grows the list in place into every package the start packages need,
// directly or through the consequences of installing them, with one dummy
// remover package (type 'd') for every installed package that has to go.
//
// It works in passes instead of backtracking: a pass walks the list from
// the front and resolves each package's requirements; when anything in a
// pass has to exclude a package, the package goes on the black list and the
// pass ends with `unhappy`; the next pass starts again from the start list,
// blind to everything black-listed so far.
//
// The resolution of an installation:
//   PkgManager resolver(&repository, &list, options);   // after Repository::resolveRequires
//   resolver.setOsArch(arch);
//   resolver.blackListUnresolved();
//   resolver.findNecessaryPackages(false);              // raises error; list is the plan
//   resolver.getStatistics(statistics);
// and on an error, printDependencyReport() when hasProblems().
//
// Wherever a choice would follow the objects' addresses, packages are taken
// by name, version and arch, then in the order they were met, so the same
// input gives the same plan and the same log.
class PkgManager {
public:
    // Ends a pass that black-listed a package. Carries nothing.
    class unhappy {};

    // The counts and sizes of a necessary list.
    struct Statistics {
        int repoInstalls = 0;   // type 'u' without an installed package of the name
        int repoUpgrades = 0;   // type 'u' with one
        int removals = 0;       // dummies with an obsoletes: the planned removals
        uint64_t repoBytes = 0;
        int buildInstalls = 0;  // type 'b' without an installed package of the name
        int buildUpgrades = 0;  // type 'b' with one
        uint64_t buildBytes = 0;
        int installs = 0;
        int upgrades = 0;
        uint64_t totalBytes = 0;
    };

    // A requirement left for later, and whether it came from a solution.
    struct DeferredDependency {
        DependencyPtr dependency;
        bool asSolution;
    };

    typedef PackageTable<ReasonPtr> blacklist_t;

    // How far trial resolutions may go. A choice between resolvers of
    // different names that the cheap tests leave open is decided by trials,
    // and a trial meets the other open choices again and tries them in turn:
    // unbounded, the work doubles with every open choice. Past a bound a
    // choice goes by package order (name, version, arch) instead.
    struct TrialLimits {
        // Trials nested this deep start no trials of their own.
        int depth = 3;
        // Packages that all the trials of one resolution may walk together.
        // When they are used up the trials under way are abandoned and the
        // resolution makes its remaining choices by package order.
        uint64_t steps = 20000;
    };

    // Keeps the two pointers (neither is owned); the list is the start list
    // and receives the result.
    PkgManager(Repository* repository, cpkgs_t* list, const ResolverOptions& options);
    ~PkgManager();
    PkgManager(const PkgManager&) = delete;
    PkgManager& operator=(const PkgManager&) = delete;

    // The comparison level at which requirements and solutions are first
    // tried (1 to 5; above 4 an undecided requirement black-lists its owner).
    void setLevel(int value) { level = value; }
    int getLevel() const { return level; }
    // The running system's architecture; needed before any arch comparison.
    void setOsArch(const std::string& arch) { osArch = arch; }
    // Before resolving; trials take the limits of the resolution.
    void setTrialLimits(const TrialLimits& limits) { trialLimits = limits; }
    const TrialLimits& getTrialLimits() const { return trialLimits; }
    // Whether the resolution ran out of trials and made later choices by
    // package order.
    bool gaveUpTrials() const { return trialsGivenUp; }
    // How a conflict between two packages is decided where trials may not
    // decide it: by package order (what the resolution does), or first in
    // favour of the new package against an installed one that a newer
    // version can replace (the second chance of a resolution that failed
    // after giving up its trials: the installed one is upgraded instead).
    enum class Fallback { PACKAGE_ORDER, UPGRADE_INSTALLED };
    void setFallback(Fallback value) { fallback = value; }

    // --- Passes ---------------------------------------------------------
    typedef std::unordered_set<const Package*> package_set_t;
    // Packages that count as requested besides the start list.
    void addPackages(const cpkgs_t& packages);
    // The same from a set that several resolvers share (a caller that makes
    // many resolvers over one list takes it in once): kept, not copied, and
    // not changed by the resolver. Trials don't see it, as they don't see
    // what addPackages added.
    void shareRequested(std::shared_ptr<const package_set_t> packages);
    // Runs the passes until one completes; raises `error`. With fromLast
    // the first pass starts at the list's last package (the trial package).
    void findNecessaryPackages(bool fromLast);
    // Checks the necessary list as a whole (plan_check.h); a plan that is
    // not sound is the resolver's fault: logged, then an internal error.
    // findNecessaryPackages runs it after its last pass.
    void checkPlan();
    // Resolves the package's requirements and follows its consequences;
    // raises `unhappy` when a package was black-listed.
    void findRequiredFor(const Package* package);
    // Settles at most one deferred requirement, at the lowest level possible.
    void resolveDefferedDependencies();
    // Appends the package after checking it against the list; false when it
    // (or a copy) is there already.
    bool appendNecessaryPackage(const Package* package, bool asSolution);
    // Appends without checks unless a copy is there.
    void appendToNecessaryList(const Package* package, bool asSolution);
    void dropSolutionMark(const Package* package);
    // Defers the requirement unless a deferred one of its subject implies it.
    void addDeferred(const DependencyPtr& dependency, bool asSolution);
    // Plans the removal of an installed package, or fails when removals
    // are not allowed.
    void removeModeSolution(const Package* package);
    void addRemoverPackage(const std::string& name);
    static void logPackageList(int level, const cpkgs_t& packages);

    // --- Choice of the resolvers -----------------------------------------
    // True when the requirement is settled (its chosen resolvers appended),
    // false when it must wait for a higher level.
    bool selectBestResolvers(const DependencyPtr& dependency, bool asSolution, int level, bool skipResolvedCheck);
    // Sign of the preference of a over b (same name).
    int cmpPriority(const Package* a, const Package* b);
    int cmpArchPriority(const Package* a, const Package* b);
    int cmpDirPriority(const Package* a, const Package* b);
    std::string getOsArch() const;
    // Sign of the preference of a over b (different names) at the level.
    int smartGravity(const DependencyPtr& dependency, const Package* a, const Package* b, int level);
    // Whether the list holds a package of the candidate's name that the
    // candidate can stand beside: itself, or its version in another arch.
    // Another version of the name clashes with it (appendNecessaryPackage),
    // so a name listed only so is no reason to choose the candidate.
    bool nameListedBeside(const Package* candidate);
    int cmpByTrialResolution(const Package* a, const Package* b);
    // Candidates of different names equal on every level: one that stays
    // installed, then the earlier in package order.
    int lastLevelOrder(const Package* a, const Package* b);
    bool conflictsWithSystemOrNecessary(const Package* package);
    int countUnsatisfiedRequires(const Package* package);

    // --- Black list ---------------------------------------------------------
    bool isBlack(const Package* package, bool quiet);
    bool isRequested(const Package* package) const;
    // Raises `error` for a requested package unless a newer one of its name
    // takes its place.
    void addBlackPackage(const Package* package, const ReasonPtr& reason);
    // Black-lists the package, its copies and what then loses every
    // resolver, and raises `unhappy`; returns only when the package was
    // black-listed already.
    void appendBlackPackage(const Package* package, const ReasonPtr& reason);
    void blackSamePackages(blacklist_t& newBlacks, const Package* package, const ReasonPtr& reason);
    void blackListUnresolved();
    [[noreturn]] void blackListMasterAndThrowUnhappy(const DependencyPtr& dependency);
    const Package* findNewerNonBlackPackage(const Package* package);
    // 0: black-list a, 1: black-list b, 2: no choice.
    int selectBlackPackage(const Package* a, const Package* b, const ReasonPtr& reason);
    // The same for a package and the one it obsoletes (`replaced`, a or b):
    // where neither trials nor requests tell them apart, the obsoleted goes.
    int selectBlackPackage(const Package* a, const Package* b, const ReasonPtr& reason, const Package* replaced);
    // Fills the record from the current list; answers totalBytes.
    uint64_t getStatistics(Statistics& statistics);

    // --- Problem reports ----------------------------------------------------
    void explainProblem(const Package* package, std::set<const Package*>& explained);
    void explainClash(const Package* x, const Package* y);
    // The short report; the full one goes to the log.
    std::string printDependencyReport();
    bool hasProblems() const { return !problems.empty(); }
    const std::vector<std::string>& getProblems() const { return problems; }

    // --- Consequences of a new package ------------------------------------
    void findHardwiredDependencies(const Package* package);
    void checkHardwiredRequirer(const Package* package, const Package* old, const Package* requirer);
    void findObsoletesDependencies(const Package* package);
    void findConflictsDependencies(const Package* package);
    void findBackConflicts(const Package* package);
    void findArchDependencies(const Package* package);
    bool upgradeModeSolution(const Package* target);
    bool archModeSolution(const DependencyPtr& dependency, const Package* package);
    bool replaceModeSolution(const DependencyPtr& dependency, const Package* oldPackage, const Package* newPackage);
    bool obsoleteModeSolution(const Package* package);
    static bool archEquivalent(const char* x, const char* y);
    // Whether installing `newer` replaces the installed package (rpm -U):
    // the same name, and the same architecture family or either without
    // an architecture ("noarch"). The plan check uses the same rule.
    static bool replaces(const Package* newer, const Package* installedPackage);
    bool dependsOnlyOn(const Package* n, const Package* o);

    // --- State for callers and tests --------------------------------------
    // What this resolver black-listed (a trial's own entries only).
    const blacklist_t& getBlackList() const { return blackList; }
    const std::list<DeferredDependency>& getDeferred() const { return deferredList; }
    bool isSolutionPackage(const Package* package) const { return solutionPackages.contains(package); }

    // Whether the run's build descriptions prefer the name.
    bool isPreferredPackage(const char* internedName) const { return options.runState->isPreferred(internedName); }

private:
    struct TrialOutcome {
        bool failed;
        Statistics statistics;
    };

    // Abandons the trials under way when their packages are used up; the
    // resolution itself catches it and stops trying. Carries nothing.
    class trialsSpent {};
    // The work of the trials, shared by a resolution and all its trials.
    struct TrialWork {
        uint64_t steps = 0;  // packages walked in trials
        uint64_t asks = 0;   // times a resolver asked whether trials may go on
    };

    // What a pass did, step by step, so that the next pass can take over
    // the steps that nothing black-listed since could have changed, instead
    // of walking them again (pkg_manager_resume.cpp tells how).
    struct PassRecord {
        struct Step {
            uint32_t listLength;  // of the necessary list, before the step
            uint32_t next;        // the position walked, or the list length before the deferred requirements
            bool deferred;        // resolveDefferedDependencies, not a package
            bool trialsGivenUp;
            uint64_t trialSteps;  // of the shared TrialWork, before the step
            uint64_t trialAsks;
            // The lengths of the logs below, before the step.
            uint32_t resolved;
            uint32_t deferredOps;
            uint32_t solutionOps;
            uint32_t blackReads;
            uint32_t obsoleterReads;
        };
        struct DeferredOp {
            int erasedAt;  // the position erased; -1: the entry was appended
            DeferredDependency entry;
        };
        struct SolutionOp {
            const Package* package;
            bool marked;  // marked as a solution, or the mark dropped
        };
        struct Read {
            const Package* package;
            uint32_t step;
        };
        // The first step of the pass that asked about each package, in the
        // order they were first asked: a table by the package's serial gives
        // the place in the list, which is cut back with the steps; a place
        // beyond the list's end, or taken by another package since, is no
        // answer.
        class Reads {
        public:
            void note(const Package* package, uint32_t step);
            // The step, or null.
            const uint32_t* first(const Package* package) const;
            size_t size() const { return log.size(); }
            void truncate(size_t count) { log.resize(count); }
            void clear();
            // Finds the places by the packages' serials: a table as large as
            // the repository, for the resolution itself; a trial asks about
            // few packages, and keeps them in a hash table.
            void findBySerial() { places.useSerials(); }

        private:
            static constexpr uint32_t none = static_cast<uint32_t>(-1);
            // The place in the log where each package was noted last, or
            // where it was once: the log tells which.
            SerialMap<uint32_t> places{none, false};
            std::vector<Read> log;
        };
        static constexpr size_t none = static_cast<size_t>(-1);

        void clear();
        bool recording() const { return active && !steps.empty(); }
        uint32_t currentStep() const { return static_cast<uint32_t>(steps.size() - 1); }
        // A trial began within the current step.
        void noteTrial();

        bool active = false;     // a pass is walking
        bool resumable = false;  // its steps may be taken over by the next pass
        std::vector<Step> steps;
        std::vector<DeferredOp> deferredOps;
        std::vector<SolutionOp> solutionOps;
        Reads blackReads;
        Reads obsoleterReads;
        size_t firstStepWithTrial = none;
        std::vector<const Package*> blackened;  // black-listed during the pass
        std::vector<const Package*> newlyObsoleted;  // by removers made during the pass
    };
    // Where a pass begins: the position, and whether the deferred
    // requirements come first.
    struct PassStart {
        size_t next;
        bool deferred;
    };

    // Where the packages of the necessary list stand, kept in step with the
    // list as it grows, so that no check walks the list. Emptied for every
    // pass and filled again without an allocation per package.
    class ListIndex {
    public:
        static constexpr size_t npos = static_cast<size_t>(-1);

        void clear();
        // Takes in what was appended since the last call.
        void follow(const cpkgs_t& list);
        // Forgets the packages from position `length` on; `list` still holds them.
        void truncate(const cpkgs_t& list, size_t length);
        bool contains(const Package* package) const { return objects.contains(package); }
        const PackageSet& packages() const { return objects; }
        bool hasName(const char* name) const { return names.contains(name); }
        // The positions of the packages of the name, ascending: the first,
        // then each next one; npos after the last.
        size_t firstOf(const char* name) const;
        size_t nextOf(size_t position) const { return nextSame[position]; }
        // Whether a dummy of the list has the name as its first obsoletes.
        bool isRemoved(const char* name) const { return removed.contains(name); }
        // The name of a dummy's first obsoletes: the name it removes; null for other packages.
        static const char* removedName(const Package* package);

    private:
        struct Chain {
            size_t first;
            size_t last;
        };
        size_t indexed = 0;
        PackageSet objects;
        PointerMap<Chain> names;
        std::vector<size_t> nextSame;  // by position
        std::vector<size_t> previousSame;
        PointerMap<uint32_t> removed;  // how many dummies of the list remove the name
    };

    // The requirements of an installed requirer that an installed old
    // version provides and the new version does not.
    struct HardwiredRequirer {
        const Package* requirer;
        std::vector<DependencyPtr> broken;
    };
    struct HardwiredCheck {
        bool anyRequirer = false;                 // an installed package requires the old version
        std::vector<HardwiredRequirer> requirers;  // those with broken requirements, in range order
    };
    struct PairHash {
        size_t operator()(const std::pair<const Package*, const Package*>& key) const {
            return std::hash<const void*>()(key.first) * 31 + std::hash<const void*>()(key.second);
        }
    };
    // By (new package, old version); shared by a resolution and its trials.
    typedef std::unordered_map<std::pair<const Package*, const Package*>, HardwiredCheck, PairHash> hardwired_t;

    // What a package has to do with others in the repository, found once
    // per resolution (it follows from the repository alone) and shared with
    // the trials: the checks that can find nothing for it are not made.
    enum Relations : uint8_t {
        KNOWN = 1,
        OTHER_VERSION_INSTALLED = 2,  // an installed older or newer version that the package replaces
        OLDER_OTHER_ARCH = 4,       // an installed older version in another arch
        OBSOLETES_INSTALLED = 8,
        CONFLICTS_INSTALLED = 16,   // in either direction
        CONFLICTS = 32,             // with any package, in either direction
        OBSOLETES = 64,             // any package
    };
    // 0 for a package not asked about yet.
    typedef SerialMap<uint8_t> relations_t;
    // Removers, made during the resolution, are never kept: every bit is set.
    uint8_t relationsOf(const Package* package);

    // A trial: a resolver on an overlay of this one's repository.
    // `extendsParentList`: the list is the parent's necessary list with one
    // package appended.
    PkgManager(PkgManager& parent, cpkgs_t* list, bool extendsParentList);

    // The walk of one pass from the start given, until no requirement is left.
    void walkPass(PassStart start);
    void beginStep(size_t next, bool deferred);
    // After a pass that ended in black-listing: the list and the pass's
    // state as the next pass finds them where it begins.
    PassStart restartPass(const Package* trialPackage);
    // The first step of the pass just ended that the next pass must walk again.
    size_t resumePoint() const;
    // Whether the steps before `at` would find the trials' budget as they did.
    bool budgetAllows(size_t at) const;
    PassStart takeOver(size_t at);
    // The questions a pass asks that a later pass may answer otherwise;
    // each is noted in this resolver's record.
    void noteBlackRead(const Package* package);
    void noteObsoleterRead(const Package* package);
    Repository::RelationRange obsoletersOf(const Package* package);
    void markSolution(const Package* package);
    void noteResolved(const DependencyPtr& dependency);

    const ListIndex& listIndex();
    // The trial of the list with the candidate appended (fromLast).
    TrialOutcome runTrial(const Package* candidate);
    // Whether a choice may be decided by trials: false at the depth limit
    // and once the resolution gave trials up; raises trialsSpent when the
    // budget is used up.
    bool trialsAllowed() const;
    // The resolution's answer to trialsSpent: later choices by package order.
    void giveUpTrials();
    // The tournament of selectBestResolvers; false on a tie at the level.
    struct Candidate {
        const Package* package;
        uint32_t resolver;  // its place among the requirement's resolvers
        bool black;
    };
    // Most requirements have a few resolvers: these stay on the stack.
    typedef boost::container::small_vector<Candidate, 8> candidates_t;
    typedef boost::container::small_vector<const Package*, 4> chosen_t;
    bool runTournament(const DependencyPtr& dependency, const candidates_t& candidates, int tryLevel, chosen_t& chosen,
                       int& considered);
    // The candidates, less those that another of their name beats.
    candidates_t bestOfEachName(candidates_t candidates);
    // cmpPriority, after a listed package beats one that is not listed and
    // an installed one in conflict with the list loses to a newer one that
    // is not.
    int cmpListed(const Package* a, const Package* b);
    bool conflictsWithListed(const Package* package);
    // isBlack without its log lines.
    bool blackFlag(const Package* package);
    // The reason of a black-listed package, here or in a resolver around; null for others.
    const ReasonPtr* blackReason(const Package* package) const;
    bool onBlackList(const Package* package) const;
    const HardwiredCheck& hardwiredCheck(const Package* package, const Package* old);
    static std::vector<DependencyPtr> brokenRequirements(const Package* package, const Package* old, const Package* requirer);
    void solveHardwired(const Package* package, const Package* old, const Package* requirer,
                        const std::vector<DependencyPtr>& broken);
    // The common end of the solutions: choose now, or defer.
    bool settleSolution(const DependencyPtr& solution);
    // Whether the requirement is met once `old` goes: by a listed package,
    // or by an installed one that stays (not black-listed, no other version
    // of its name planned, neither removed nor obsoleted by a planned one).
    bool metWithout(const DependencyPtr& requirement, const Package* old);
    // Whether a listed, not installed package obsoletes the requirer; the
    // debug lines name what it found unless `quiet`.
    bool hasListedObsoleter(const Package* requirer, bool quiet = false);
    // Black-lists the listed package (0), the new one (1) or both (2).
    void blackListClashing(const Package* listedPackage, const Package* package, const ReasonPtr& reason, int choice);
    // A listed package and a new one of which one obsoletes the other.
    void settleObsoletes(const Package* listedPackage, const Package* package);
    void checkStartPackages();
    // Upgrade, obsolete or remove an installed package in conflict with a new one.
    void solveConflict(const Package* package, const Package* other, bool backward);
    // The subject of a requirement: what Dependency::sameName compares.
    typedef std::pair<const void*, const void*> subject_t;
    struct SubjectHash {
        size_t operator()(const subject_t& key) const {
            return std::hash<const void*>()(key.first) * 31 + std::hash<const void*>()(key.second);
        }
    };
    static subject_t subjectOf(const Dependency& dependency);
    // Whether settling the kept requirement settles the other one as well.
    static bool implies(const DependencyPtr& kept, const DependencyPtr& other);

    ResolverRepository view;
    cpkgs_t* necessaryList;
    ResolverOptions options;
    int level = 1;
    cpkgs_t startPackages;
    std::string osArch;
    std::list<DeferredDependency> deferredList;
    std::unordered_map<subject_t, int, SubjectHash> deferredSubjects;
    DependencySet resolvedDependencies;
    // Only the packages this resolver black-listed: a trial sees those of
    // the resolvers around it through `outer`, which stand still while it
    // runs (copying them made every trial pay for the whole list).
    blacklist_t blackList;
    PackageSet blackSet;  // the same packages, for the many questions
    const PkgManager* outer = nullptr;
    std::vector<std::string> problems;
    PackageSet solutionPackages;
    PackageSet requested;  // startPackages and what addPackages added
    std::vector<std::shared_ptr<const package_set_t>> sharedRequested;
    ListIndex index;
    std::shared_ptr<hardwired_t> hardwired;
    std::shared_ptr<relations_t> relations;
    // The trials of the tournament under way, one per candidate: within one
    // choice the list and the black list stand still, so a candidate's
    // trial always ends the same.
    std::unordered_map<const Package*, TrialOutcome>* trialOutcomes = nullptr;
    // What the second level asks about each candidate of the tournament
    // under way: the list stands still meanwhile, and each pair of
    // candidates asked it again.
    struct CandidateFacts {
        const Package* package;
        int8_t conflicts;  // -1: not asked yet
        int8_t alone;
    };
    typedef boost::container::small_vector<CandidateFacts, 8> candidate_facts_t;
    candidate_facts_t* candidateFacts = nullptr;
    CandidateFacts& factsOf(const Package* package);

    // Deferred requirements known to stay undecided at levels 1 to 3 until
    // the list changes where their tournament looks: the candidates, their
    // names, the packages they conflict with and the resolvers of their
    // requirements. Each call for the deferred requirements tried every
    // one of them at every level again, and settles at most one.
    class UndecidedRequirements {
    public:
        // The levels (bit 1 << level) at which the requirement is known to stay undecided.
        uint8_t levels(const Dependency* requirement) const;
        // Notes it undecided at the level; with `watching` the keys whose
        // change ends that (given the first time only).
        void note(const Dependency* requirement, int level, const std::vector<const void*>& watching);
        bool watched(const Dependency* requirement) const { return levels(requirement) != 0; }
        // A package, or a name, came into the list: what watched it may go otherwise now.
        void changed(const void* key);
        void clear();

    private:
        struct Watch {
            const Dependency* requirement;
            uint32_t next;
        };
        static constexpr uint32_t none = static_cast<uint32_t>(-1);
        PointerMap<uint8_t> known;
        PointerMap<uint32_t> firstWatch;
        std::vector<Watch> watches;
    };
    UndecidedRequirements undecided;
    // What the tournament of the requirement looks at in the list.
    std::vector<const void*> tournamentKeys(const DependencyPtr& requirement);
    bool candidateConflicts(const Package* package);
    bool candidateAlone(const Package* package);
    TrialLimits trialLimits;
    // How many trials this resolver is nested in: 0 for the resolution itself.
    int trialDepth = 0;
    std::shared_ptr<TrialWork> trialWork;
    bool trialsGivenUp = false;
    Fallback fallback = Fallback::PACKAGE_ORDER;

    PassRecord pass;
};
