#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <istream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/byte_source.h"
#include "packages/dependency.h"
#include "packages/package.h"
#include "packages/package_pool.h"
#include "packages/pointer_table.h"

class Source;
class SystemAvailableSource;

namespace repository_detail {
struct MatchedRange;
struct NamesIndex;
struct ProvidesIndex;
struct RelationIndex;
struct RequiresIndex;
class RequirersLayout;
} // namespace repository_detail

// Every package known during a run: the installed ones, those the sources
// offer, the build's own and the dummies that stand for removals. Answers
// the name, provide, requirement, conflict and obsolete questions of the
// components, the installers and the resolver from indexes that it builds
// from the package list when they are first needed after the list changed.
//
// Packages are referred to by plain pointers. Those the repository makes
// (read from package-cache records, the dummies) belong to its generation of
// the package pool, which its copies and the answers of its lookups share:
// a pointer stays valid after the package left the list, as long as one of
// them lives. Packages added from outside stay their caller's.
//
// Copies (tests, the repository benchmark) share the indexes with the
// original until either side changes one; a change never reaches the other
// side, and copying costs the package list, not the indexes.
class Repository {
public:
    enum dups_mode_t { DUPS_KEEP_ALL = 0, DUPS_DROP_NEW = 1, DUPS_REPLACE_SAME_SOURCE = 2 };

    // The answer of a lookup: the elements as they were when it was asked.
    // It keeps what it refers to alive, so later changes of the repository,
    // or of the copy it came from, never invalidate it.
    template <class T>
    class Range {
    public:
        Range() = default;
        Range(std::shared_ptr<const void> keep_, const T* first_, size_t count_)
            : keep(std::move(keep_)), first(first_), count(count_) {}
        const T* begin() const { return first; }
        const T* end() const { return first + count; }
        size_t size() const { return count; }
        bool empty() const { return count == 0; }
        const T& operator[](size_t index) const { return first[index]; }

    private:
        std::shared_ptr<const void> keep;
        const T* first = nullptr;
        size_t count = 0;
    };
    typedef Range<Package*> PackageRange;
    typedef Range<DependencyPtr> ProvideRange;

    // The answer of a relation lookup, kept alive as a Range is. Its
    // packages lie one after the other, or are given by their places in a
    // table of packages: the requirement index holds hundreds of thousands
    // of pairs at four bytes each rather than a pointer's eight.
    class RelationRange {
    public:
        class iterator {
        public:
            typedef std::forward_iterator_tag iterator_category;
            typedef const Package* value_type;
            typedef std::ptrdiff_t difference_type;
            typedef const Package* const* pointer;
            typedef const Package* const& reference;

            iterator() = default;
            iterator(const Package* const* table_, const uint32_t* places_, size_t at_)
                : table(table_), places(places_), at(at_) {}
            reference operator*() const { return places != nullptr ? table[places[at]] : table[at]; }
            pointer operator->() const { return &**this; }
            iterator& operator++() {
                ++at;
                return *this;
            }
            iterator operator++(int) {
                iterator before = *this;
                ++at;
                return before;
            }
            bool operator==(const iterator& other) const { return at == other.at; }
            bool operator!=(const iterator& other) const { return at != other.at; }

        private:
            const Package* const* table = nullptr;
            const uint32_t* places = nullptr;
            size_t at = 0;
        };

        RelationRange() = default;
        // The `count` packages from `first` on.
        RelationRange(std::shared_ptr<const void> keep_, const Package* const* first, size_t count_)
            : keep(std::move(keep_)), table(first), count(count_) {}
        // The packages table[places[0]] to table[places[count - 1]].
        RelationRange(std::shared_ptr<const void> keep_, const Package* const* table_, const uint32_t* places_,
                      size_t count_)
            : keep(std::move(keep_)), table(table_), places(places_), count(count_) {}
        iterator begin() const { return iterator(table, places, 0); }
        iterator end() const { return iterator(table, places, count); }
        size_t size() const { return count; }
        bool empty() const { return count == 0; }
        const Package* const& operator[](size_t index) const { return *iterator(table, places, index); }

    private:
        std::shared_ptr<const void> keep;
        const Package* const* table = nullptr;
        const uint32_t* places = nullptr;  // null: the table itself, in order
        size_t count = 0;
    };

    // Keeps the packages it makes in the pool's current generation.
    explicit Repository(PackagePool& pool);
    // Keeps them in a generation of its own, shared only with its copies.
    Repository();
    Repository(const Repository& other);
    Repository& operator=(const Repository&) = delete;
    ~Repository();

    // --- Sources ---------------------------------------------------------
    // Loads the brief (resp. full) package list of every registered source,
    // in the order of the set of sources; each source loads once.
    void getBriefInfo();
    void getFullInfo();
    // The installed version of one package as the first reader of installed
    // packages tells it; "" when none is registered.
    std::string getPkgVersionFromSystemDirectly(const std::string& name);
    // Called by Source's constructor and destructor. Sources are loaded in
    // the order in which they registered.
    void registerSource(Source* source);
    void unregisterSource(Source* source);
    const std::vector<Source*>& getSources() const { return sources; }
    // The registered source of what the system's package manager offers
    // (the last one registered), or null when the run has none.
    SystemAvailableSource* systemAvailable() const;

    // --- The package list -------------------------------------------------
    // Appends the package with its source unless this very object is listed
    // already (then false).
    bool addPackage(Package* package, const Source* source);
    // Reads package-cache records to the end of the stream; every package
    // gets the type and the source. `inputName` names the input when it is
    // refused for its size (PackageRecords' limits).
    void addFromCache(FILE* in, Package::type_t type, dups_mode_t mode, const Source* source,
                      const std::string& inputName = "-");
    void addFromCache(std::istream& in, Package::type_t type, dups_mode_t mode, const Source* source,
                      const std::string& inputName = "-");
    // The same from any input of bytes.
    void addFromCache(ByteSource& in, Package::type_t type, dups_mode_t mode, const Source* source,
                      const std::string& inputName);
    // Keeps only the installed packages (type 's').
    void leaveOnlySystemPackages();
    // Moves the packages of type 'z' out of the list into the dropped set.
    // Never raises: sources call it from their destructors, and the packages
    // must leave the list before they are freed. Without memory for the
    // dropped set they leave the list unrecorded.
    void removeMarkedPackages() noexcept;

    const std::vector<Package*>& getPkgList() const { return pkgList; }
    const std::set<Package*>& getDroppedPackages() const { return droppedPackages; }
    // For each non-installed package, its first requirement that no other
    // package provides (filled by resolveRequires, never cleared), ordered
    // by name, version and arch, copies in the order they were recorded.
    typedef std::vector<std::pair<const Package*, DependencyPtr>> unresolved_t;
    unresolved_t getUnresolvedRequires() const;
    bool hasUnresolvedRequire(const Package* package) const { return unresolvedIndex.count(package) != 0; }

    // --- Lookups by name (interned names) ---------------------------------
    // The packages of the name, of any type, in list order.
    PackageRange equalRangeByName(const char* name);
    // The newest installed package of the name, or null.
    Package* findInstalled(const char* name);
    // The package of the name with the greatest version; the first of equal ones.
    Package* findLatest(const std::string& name);
    Package* findLatestMatching(const std::string& name, const Package::Predicate& predicate);
    // The first package of the name with an equal version and the same arch text.
    Package* findExact(const char* name, const Version& version, const char* arch);
    // The newest owner of a provide whose name is exactly the text, or null.
    Package* findNewestProvider(const std::string& capability);
    // The same among the installed packages (type 's') only.
    Package* findNewestInstalledProvider(const std::string& capability);
    // The newest package of the same name newer than the given one, or null.
    Package* findNewer(const Package* package);

    // --- Relations ------------------------------------------------------------
    // The provides with the dependency's key; the caller still applies
    // Dependency::matches to each.
    ProvideRange findProvides(const DependencyPtr& dependency);
    // Resolves every requirement of every listed package against the
    // provides; rebuilds the requirement indexes.
    void resolveRequires();
    // How resolveRequires spreads the matching of requirements over
    // threads: a list of at least `fromPackages` packages is matched in
    // ranges of `rangePackages` by `workers` threads (0: one fewer than the
    // machine's processors, at most 3), the rest of the work staying on the
    // caller's; a smaller list is matched on the caller's thread alone. The
    // result is the same either way. Tests lower the numbers to run the
    // threads on small repositories; the benchmark moves the threshold.
    struct RequiresMatching {
        size_t fromPackages;
        size_t rangePackages;
        unsigned workers;
    };
    // Measured on generated repositories (bench/README.md): below some
    // thousands of packages the threads cost more than they save.
    static constexpr RequiresMatching defaultRequiresMatching{8000, 512, 0};
    void setRequiresMatching(const RequiresMatching& settings) { requiresMatching = settings; }
    RelationRange findRequirers(const Package* package);     // packages that require it
    RelationRange findProvidersFor(const Package* package);  // packages that resolve its requirements
    RelationRange findObsoletersOf(const Package* package);  // packages that obsolete it
    RelationRange findObsoletedBy(const Package* package);   // packages it obsoletes
    const Package* findFirstObsoleterOf(const Package* package);
    RelationRange findConflictsOf(const Package* package);    // packages it conflicts with
    RelationRange findConflictersOf(const Package* package);  // packages that conflict with it
    // Whether p conflicts with q (declared or by files); directed.
    bool conflicts(const Package* p, const Package* q);

    // --- Dummy packages ----------------------------------------------------
    // "dummy_obsoleter_<name>", which obsoletes every version of the name;
    // one per name for the life of the repository.
    Package* addRemoverFor(const std::string& name);
    // The remover made for the name, or null.
    Package* findRemover(const std::string& name) const;
    // A new remover object that no repository lists yet; it lives as long as
    // the repository's generation.
    Package* makeRemover(const std::string& name);
    // A new dummy that requires the named package (its newest version when
    // versioned and the package is known).
    Package* addRequirerFor(const std::string& component, const std::string& required, bool versioned);

    // --- Installation and diagnostics ---------------------------------------
    // Downloads the packages of the list whose source needs it, as progress
    // stage 3.
    void downloadPackages(const cpkgs_t& packages);
    // Writes the package list into "package_names_<suffix>.txt" in the
    // installer's private directory; never fails.
    void dumpStat(const std::string& suffix);
    void invalidateCaches();

private:
    void markAllStale();
    void updateNamesCache();
    void updateProvidesCache();
    void updateObsoletesCache();
    void updateConflictsCache();
    void ensureNames();
    void ensureProvides();
    void applyMatches(size_t first, size_t last, const repository_detail::MatchedRange& matched,
                      const repository_detail::ProvidesIndex& provides, ResolverShares& shares,
                      repository_detail::RequirersLayout& layout, repository_detail::RequiresIndex& index);
    void addObsoletesOf(Package* package, repository_detail::RelationIndex& index);
    void addConflictsOf(Package* package, repository_detail::RelationIndex& index);
    void addFileConflictsOf(Package* package, repository_detail::RelationIndex& index);
    template <class Accept>
    Package* findNewest(const char* name, Accept accept);
    template <class Accept>
    Package* findNewestProviding(const std::string& capability, Accept accept);
    RelationRange forward(const std::shared_ptr<repository_detail::RelationIndex>& index, const Package* package) const;
    RelationRange backward(const std::shared_ptr<repository_detail::RelationIndex>& index, const Package* package) const;

    // Owns the packages the repository makes; first, so that it goes last.
    std::shared_ptr<PackagePool::Generation> generation;
    std::vector<Package*> pkgList;
    // The objects of pkgList, for the duplicate test of addPackage; made on
    // first need and dropped by every other change of the list.
    std::shared_ptr<PointerSet> listed;
    // In the order recorded, with an index for the membership test.
    unresolved_t unresolvedRequires;
    std::unordered_set<const Package*> unresolvedIndex;
    std::vector<Source*> sources;
    std::set<Package*> droppedPackages;
    std::map<std::string, Package*> removers;

    // Shared with copies until changed: each change of a shared index
    // works on a private copy of it first.
    std::shared_ptr<const repository_detail::RequiresIndex> requiresCache;  // providing -> requiring
    bool requiresStale = true;
    std::shared_ptr<repository_detail::RelationIndex> conflictsCache;  // conflicting -> conflicted / the other way
    bool conflictsStale = true;
    std::shared_ptr<repository_detail::RelationIndex> obsoletesCache;  // obsoleting -> obsoleted / the other way
    bool obsoletesStale = true;
    std::shared_ptr<repository_detail::NamesIndex> namesCache;
    bool namesStale = true;
    std::shared_ptr<const repository_detail::ProvidesIndex> providesCache;
    bool providesStale = true;
    RequiresMatching requiresMatching = defaultRequiresMatching;
};
