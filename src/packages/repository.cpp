#include "packages/repository.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cctype>
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <sstream>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/error.h"
#include "core/log.h"
#include "core/progress.h"
#include "messages/messages.h"
#include "packages/file_dependency.h"
#include "packages/interned.h"
#include "packages/package_order.h"
#include "packages/package_records.h"
#include "packages/package_stage.h"
#include "packages/pointer_table.h"
#include "packages/source.h"
#include "packages/system/source_sys_deb.h"
#include "packages/system/source_sys_rpm.h"
#include "packages/system/work_dir.h"
#include "packages/system_available.h"

namespace repository_detail {

// What every index holds besides its entries: the generation of the packages
// it points to, so that an answer (which keeps its index) keeps them too.
struct HoldsPackages {
    std::shared_ptr<PackagePool::Generation> generation;
};

// The texts whose matching provides resolveRequires keeps at a time, and
// how many matches one may have to be kept.
constexpr size_t kKnownTexts = size_t(1) << 14;
constexpr size_t kKnownMatches = 4;

// Interned pointers of one kind lie close together in a few arenas: mix
// their bits, or the low bits that pick a bucket repeat.
inline uint64_t mixBits(uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

// Values grouped by key in flat arrays: each key's values lie in `items`
// from its group's `start` on, the groups sorted by key, one per key, and
// found through an open-addressing table of group numbers. Groups opened
// since the last `sortGroups` follow the sorted ones in the order they
// were opened, and no lookup sees them.
template <class Key, class Value>
struct FlatGroups {
    struct Group {
        Key key;
        uint32_t start;
        uint32_t count;
    };
    std::vector<Group> groups;
    std::vector<Value> items;
    size_t sorted = 0;  // groups[0, sorted) are sorted by key, one per key
    std::vector<uint32_t> slots;  // 1 + the number of a sorted group; 0 for none; a power of two in size

    const Group* find(Key key) const { return const_cast<FlatGroups*>(this)->findGroup(key); }

    Group* findGroup(Key key) {
        if (slots.empty()) return nullptr;
        const size_t mask = slots.size() - 1;
        for (size_t i = pointerSlot(key, mask);; i = (i + 1) & mask) {
            if (slots[i] == 0) return nullptr;
            Group& group = groups[slots[i] - 1];
            if (group.key == key) return &group;
        }
    }

    // An empty table with room for `count` groups at most half full. One
    // of the right size is emptied in place, without a second one beside it.
    void emptyTable(size_t count) {
        size_t size = 16;
        while (size < 2 * count) size *= 2;
        if (slots.size() == size) std::fill(slots.begin(), slots.end(), 0);
        else std::vector<uint32_t>(size, 0).swap(slots);
    }

    // Makes the table of the first `count` groups, at most half full.
    void hashGroups(size_t count) {
        emptyTable(count);
        const size_t mask = slots.size() - 1;
        for (size_t g = 0; g < count; ++g) {
            size_t i = pointerSlot(groups[g].key, mask);
            while (slots[i] != 0) i = (i + 1) & mask;
            slots[i] = static_cast<uint32_t>(g + 1);
        }
    }

    // The key's group, opened after the others when it has none; every
    // group is in the table, which grows to stay at most half full.
    Group& groupFor(Key key) {
        const size_t mask = slots.size() - 1;
        size_t i = pointerSlot(key, mask);
        for (; slots[i] != 0; i = (i + 1) & mask) {
            Group& group = groups[slots[i] - 1];
            if (group.key == key) return group;
        }
        groups.push_back(Group{key, 0, 0});
        slots[i] = static_cast<uint32_t>(groups.size());
        if (2 * groups.size() > slots.size()) hashGroups(groups.size());
        return groups.back();
    }

    void open(Key key) { groups.push_back(Group{key, static_cast<uint32_t>(items.size()), 0}); }

    void append(Value value) {
        items.push_back(value);
        ++groups.back().count;
    }

    // The pairs that `visit` hands to the function it is given (key, value),
    // each key's values in the order handed. A key's group is made when the
    // key first comes and counts its pairs; the groups are then sorted and
    // the values placed, so that no copy of the pairs is made and the
    // values get their exact size. With the most keys there can be, the
    // groups and their table get their room at once (reserveKeys).
    template <class Visit>
    static FlatGroups laidOut(const Visit& visit, size_t keysAtMost = 0) {
        FlatGroups flat;
        flat.reserveKeys(keysAtMost);
        visit([&flat](Key key, Value) { ++flat.groupFor(key).count; });
        flat.placeCounted();
        visit([&flat](Key key, Value value) { flat.place(*flat.findGroup(key), value); });
        return flat;
    }

    // Room for `keysAtMost` groups and their table, before the first
    // walk of a layout: growing them would hold the old and the new arrays
    // together (of tens of thousands of groups) at the highest point of a run.
    void reserveKeys(size_t keysAtMost) {
        groups.reserve(keysAtMost);
        emptyTable(keysAtMost);
    }

    // Between the two walks of a layout: the groups opened by groupFor,
    // each with the count of its values, sorted, in the table, and given
    // their starts; place() then puts each value after those before it.
    void placeCounted() {
        std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.key < b.key; });
        // Spare room of up to an eighth stays: copying would cost more at once.
        if (groups.capacity() - groups.size() > groups.size() / 8) groups.shrink_to_fit();
        sorted = groups.size();
        hashGroups(sorted);
        uint32_t start = 0;
        for (Group& group : groups) {
            group.start = start;
            start += group.count;
            group.count = 0;
        }
        items.resize(start);
    }

    void place(Group& group, Value value) { items[group.start + group.count++] = value; }

    // Sorts every group in (stable, so equal keys keep the order in which
    // they were added) and makes one group per key; frees the spare room.
    void sortGroups() {
        std::stable_sort(groups.begin() + static_cast<long>(sorted), groups.end(),
                         [](const Group& a, const Group& b) { return a.key < b.key; });
        std::inplace_merge(groups.begin(), groups.begin() + static_cast<long>(sorted), groups.end(),
                           [](const Group& a, const Group& b) { return a.key < b.key; });
        bool merged = true;
        for (size_t g = 1; g < groups.size(); ++g)
            if (groups[g].key == groups[g - 1].key) merged = false;
        if (!merged) {
            // A key in several groups: lay the items out again, key by key.
            std::vector<Group> joined;
            std::vector<Value> laid;
            laid.reserve(items.size());
            for (const Group& group : groups) {
                if (joined.empty() || joined.back().key != group.key)
                    joined.push_back(Group{group.key, static_cast<uint32_t>(laid.size()), 0});
                laid.insert(laid.end(), items.begin() + group.start, items.begin() + group.start + group.count);
                joined.back().count += group.count;
            }
            groups.swap(joined);
            items.swap(laid);
        }
        groups.shrink_to_fit();
        items.shrink_to_fit();
        sorted = groups.size();
        hashGroups(sorted);
    }
};

// One direction of a relation: a package -> the packages related to it.
typedef FlatGroups<const Package*, const Package*> RelationSide;

// Packages under their interned name, each name's packages in list order.
struct NamesIndex : HoldsPackages {
    FlatGroups<const char*, Package*> names;
};

// A relation between packages seen from both sides: p -> the packages it
// relates to, and q -> the packages related to it. Values keep the order in
// which they were added. Pairs are added one package at a time (all pairs
// of p, then those of the next); `finish` makes them visible to the lookups.
struct RelationIndex : HoldsPackages {
    RelationSide forward;
    RelationSide backward;
    // The first new forward group; the keys that own a group since (of
    // addOnce only, for its test of pairs).
    size_t firstNew = 0;
    std::unordered_set<const Package*> newKeys;

    bool has(const Package* p, const Package* q) const {
        if (const RelationSide::Group* group = forward.find(p))
            if (contains(*group, q)) return true;
        if (forward.groups.size() == firstNew) return false;
        if (forward.groups.back().key == p && contains(forward.groups.back(), q)) return true;
        if (newKeys.count(p) == 0) return false;
        for (size_t g = firstNew; g < forward.groups.size(); ++g)
            if (forward.groups[g].key == p && contains(forward.groups[g], q)) return true;
        return false;
    }

    // Adds p -> q and q -> p unless p -> q is there.
    void addOnce(const Package* p, const Package* q) {
        if (has(p, q)) return;
        if (forward.groups.size() == firstNew || forward.groups.back().key != p) {
            forward.open(p);
            newKeys.insert(p);
        }
        forward.append(q);
    }

    // Makes the pairs added since the last call visible: the backward side
    // gets q -> p for each new pair, after q's earlier ones.
    void finish() {
        forward.items.shrink_to_fit();
        const RelationSide old = std::move(backward);
        const auto visit = [&](auto&& take) {
            for (const RelationSide::Group& group : old.groups)
                for (uint32_t i = 0; i < group.count; ++i) take(group.key, old.items[group.start + i]);
            for (size_t g = firstNew; g < forward.groups.size(); ++g) {
                const RelationSide::Group& group = forward.groups[g];
                for (uint32_t i = 0; i < group.count; ++i) take(forward.items[group.start + i], group.key);
            }
        };
        backward = RelationSide::laidOut(visit);
        forward.sortGroups();
        firstNew = forward.groups.size();
        std::unordered_set<const Package*>().swap(newKeys);
    }

private:
    bool contains(const RelationSide::Group& group, const Package* q) const {
        const auto first = forward.items.begin() + group.start;
        return std::find(first, first + group.count, q) != first + group.count;
    }
};

// The requirement index: each provider -> the packages that require it, in
// list order, each given by its place in `requirers`. Only this side is
// kept: findProvidersFor reads the other from the requirements' resolvers.
struct RequiresIndex : HoldsPackages {
    // The packages with a resolved requirement, sorted by address.
    std::vector<const Package*> requirers;
    FlatGroups<const Package*, uint32_t> requirersOf;
};

// RequiresIndex::requirersOf laid out as FlatGroups::laidOut does, in two
// walks over the requirers in list order, but with each pair of a provider
// and a requirer taken once without a search among the requirer's pairs.
class RequirersLayout {
public:
    typedef FlatGroups<const Package*, uint32_t> Flat;

    explicit RequirersLayout(size_t providersAtMost) { flat.reserveKeys(providersAtMost); }

    // Counts the pair once for `requirer`, a number that is not 0 and that
    // no other requirer has: until placeCounted, a group's start holds the
    // number of the requirer that counted it last.
    void count(const Package* provider, uint32_t requirer) {
        Flat::Group& group = flat.groupFor(provider);
        if (group.start == requirer) return;
        group.start = requirer;
        ++group.count;
    }

    void placeCounted() { flat.placeCounted(); }

    // Places the pair once: a requirer's pairs come one after the other, so
    // one it placed already is its group's last.
    void place(const Package* provider, uint32_t requirer) {
        Flat::Group& group = *flat.findGroup(provider);
        if (group.count != 0 && flat.items[group.start + group.count - 1] == requirer) return;
        flat.place(group, requirer);
    }

    Flat take() { return std::move(flat); }

private:
    Flat flat;
};

// The key of a provide: the interned name of a logical dependency, the
// interned directory and base name of a file. The two kinds never share a key.
struct ProvideKey {
    const void* first;
    const void* second;
    bool operator==(const ProvideKey& other) const { return first == other.first && second == other.second; }
};

struct ProvideKeyHash {
    size_t operator()(const ProvideKey& key) const {
        const uint64_t a = reinterpret_cast<uintptr_t>(key.first);
        const uint64_t b = reinterpret_cast<uintptr_t>(key.second);
        return static_cast<size_t>(mixBits(a * 31 + mixBits(b)));
    }
};

ProvideKey provideKey(const Dependency& dependency) {
    if (dependency.isFile()) {
        const DependencyFile& file = static_cast<const DependencyFile&>(dependency);
        return ProvideKey{file.getDirectory(), file.getBaseName()};
    }
    return ProvideKey{dependency.getInternedName(), nullptr};
}

// Every provide of every listed package, grouped by key in one array (each
// group in list order), with the groups in the order their keys were first
// met and an open-addressing table of group numbers. Built once, never
// changed: with full rpm details it holds every installed file, so it is
// made without an allocation per entry.
struct ProvidesIndex : HoldsPackages {
    struct Group {
        ProvideKey key{nullptr, nullptr};
        uint32_t offset = 0;
        uint32_t count = 0;
    };
    std::vector<DependencyPtr> items;
    std::vector<Group> groups;    // room for as many keys as the index was made for
    std::vector<uint32_t> slots;  // 1 + a group's number, 0 for none; a power of two in size, at most half full

    explicit ProvidesIndex(size_t keys) {
        size_t size = 16;
        while (size < 2 * keys) size *= 2;
        slots.assign(size, 0);
        groups.reserve(keys);
    }

    // The number of the key's group, added empty when missing (at most the
    // number of keys the index was made for).
    uint32_t slot(const ProvideKey& key) {
        const size_t mask = slots.size() - 1;
        for (size_t i = ProvideKeyHash()(key) & mask;; i = (i + 1) & mask) {
            if (slots[i] == 0) {
                if (groups.size() == groups.capacity()) throw WX_INTERNAL_ERROR("repository.cpp");
                groups.push_back(Group{key, 0, 0});
                slots[i] = static_cast<uint32_t>(groups.size());
                return slots[i] - 1;
            }
            if (groups[slots[i] - 1].key == key) return slots[i] - 1;
        }
    }

    const Group* find(const ProvideKey& key) const {
        const size_t mask = slots.size() - 1;
        for (size_t i = ProvideKeyHash()(key) & mask;; i = (i + 1) & mask) {
            if (slots[i] == 0) return nullptr;
            const Group& group = groups[slots[i] - 1];
            if (group.key == key) return &group;
        }
    }
};

// The provides of the index that match requirements. Which provides match
// a requirement follows from its text alone, and a repository repeats each
// text many times: the matches of a recent text are kept with their owners,
// and its provides are not read again. One cache line a text, in a table of
// fixed size: a text that finds its place taken is matched anew. Reads the
// index and the dependencies only, so that one per thread may run at once.
class RequirementMatcher {
public:
    // The places in the index of the matching provides, in index order, and their owners.
    struct Matches {
        const uint32_t* places;
        const Package* const* owners;
        size_t count;
    };

    // Keeps up to `texts` texts, a power of two.
    RequirementMatcher(const ProvidesIndex& provides_, size_t texts) : provides(provides_), known(texts) {
        freshPlaces.reserve(256);
        freshOwners.reserve(256);
    }

    // Valid until the next call.
    Matches match(const Dependency& requirement) {
        const void* key = requirement.isLogical() ? static_cast<const DependencyLogical&>(requirement).textKey() : nullptr;
        KnownText* text = key != nullptr ? &known[pointerSlot(key, known.size() - 1)] : nullptr;
        if (text != nullptr && text->key == key) return Matches{text->places, text->owners, text->count};
        freshPlaces.clear();
        freshOwners.clear();
        if (const ProvidesIndex::Group* group = provides.find(provideKey(requirement))) {
            for (uint32_t place = group->offset; place < group->offset + group->count; ++place) {
                const Dependency* provide = provides.items[place].get();
                if (!requirement.doMatches(provide)) continue;
                freshPlaces.push_back(place);
                freshOwners.push_back(provide->getOwner());
            }
        }
        if (text == nullptr || freshPlaces.size() > kKnownMatches)
            return Matches{freshPlaces.data(), freshOwners.data(), freshPlaces.size()};
        text->key = key;
        text->count = static_cast<uint32_t>(freshPlaces.size());
        std::copy(freshPlaces.begin(), freshPlaces.end(), text->places);
        std::copy(freshOwners.begin(), freshOwners.end(), text->owners);
        return Matches{text->places, text->owners, text->count};
    }

private:
    struct KnownText {
        const void* key = nullptr;  // the text's shared terms
        uint32_t count = 0;
        uint32_t places[kKnownMatches];
        const Package* owners[kKnownMatches];
    };
    static_assert(sizeof(KnownText) == 64, "a known text takes one cache line");

    const ProvidesIndex& provides;
    std::vector<KnownText> known;
    std::vector<uint32_t> freshPlaces;
    std::vector<const Package*> freshOwners;
};

// What the matching found for the requirements of a range of the package
// list, in list order: for each package, how many of its requirements it
// looked at (up to the first empty entry); for each of those, the end of
// its providers among `places` and `owners` (they start where the previous
// requirement's end), or kWithinPackage when the package provides it itself.
struct MatchedRange {
    static constexpr uint32_t kWithinPackage = UINT32_MAX;
    std::vector<uint32_t> requirements;
    std::vector<uint32_t> ends;
    std::vector<uint32_t> places;
    std::vector<const Package*> owners;

    // Room for a range of that many packages of the usual kind: a few
    // requirements each, with a few providers each.
    void reserve(size_t packages) {
        requirements.reserve(packages);
        ends.reserve(8 * packages);
        places.reserve(32 * packages);
        owners.reserve(32 * packages);
    }
};

// Matches the requirements of packages [first, last) into `out`. Reads the
// packages, their dependencies and the index, changes none of them: a
// worker thread runs it ahead of the caller, which changes only the
// packages of ranges it has taken.
void matchRange(RequirementMatcher& matcher, const std::vector<Package*>& packages, size_t first, size_t last,
                MatchedRange& out) {
    out.requirements.clear();
    out.ends.clear();
    out.places.clear();
    out.owners.clear();
    for (size_t p = first; p < last; ++p) {
        checkCancel();
        const Package* package = packages[p];
        const DependencyList requirements = package->requireList();
        uint32_t r = 0;
        for (; r < requirements.size() && requirements[r]; ++r) {
            const RequirementMatcher::Matches matches = matcher.match(*requirements[r]);
            const size_t start = out.places.size();
            uint32_t end = 0;
            for (size_t m = 0; m < matches.count; ++m) {
                const Package* owner = matches.owners[m];
                if (owner == package) {
                    end = MatchedRange::kWithinPackage;
                    break;
                }
                // Another version of the package itself is no provider for it.
                if (owner->getName() == package->getName()) continue;
                out.places.push_back(matches.places[m]);
                out.owners.push_back(owner);
            }
            if (end == MatchedRange::kWithinPackage) {
                out.places.resize(start);
                out.owners.resize(start);
            } else {
                if (out.places.size() >= MatchedRange::kWithinPackage) throw WX_INTERNAL_ERROR("repository.cpp");
                end = static_cast<uint32_t>(out.places.size());
            }
            out.ends.push_back(end);
        }
        out.requirements.push_back(r);
    }
}

// Matches the ranges of the package list on worker threads, a few ranges
// ahead of the caller, which takes them in list order and lets go of each
// before it takes one that many further on. Every thread is joined before
// the object ends, also when the caller raises; a worker's failure (a
// cancellation) stops the others and is raised to the caller.
class ParallelMatching {
public:
    ParallelMatching(const std::vector<Package*>& packages_, const ProvidesIndex& provides_, size_t rangeSize_,
                     unsigned workers)
        : packages(packages_), provides(provides_), rangeSize(rangeSize_),
          rangeCount((packages_.size() + rangeSize_ - 1) / rangeSize_), textsPerWorker(textsFor(workers)),
          slots(2 * size_t(workers)), ready(slots.size(), 0) {
        // What the workers use is made here, their buffers for ranges of
        // the usual kind: memory a thread takes comes from an arena of its
        // own, which keeps it after the thread ends, and would raise the
        // run's highest memory by as much.
        matchers.reserve(workers);
        for (unsigned w = 0; w < workers; ++w) matchers.emplace_back(provides, textsPerWorker);
        for (MatchedRange& slot : slots) slot.reserve(rangeSize);
        threads.reserve(workers);
        try {
            for (unsigned w = 0; w < workers; ++w) threads.emplace_back([this, w] { work(matchers[w]); });
        } catch (const std::system_error&) {
            // Fewer threads than asked for still do the work; none at all is for the caller to see.
        }
    }

    ~ParallelMatching() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        for (std::thread& thread : threads) thread.join();
    }

    ParallelMatching(const ParallelMatching&) = delete;
    ParallelMatching& operator=(const ParallelMatching&) = delete;

    size_t threadCount() const { return threads.size(); }

    // The matches of range `range`, once a worker has them. Raises a worker's failure.
    const MatchedRange& take(size_t range) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return failure || ready[range % slots.size()] == range + 1; });
        if (failure) std::rethrow_exception(failure);
        return slots[range % slots.size()];
    }

    // The caller is done with range `range` (the last it took).
    void release(size_t range) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ready[range % slots.size()] = 0;
            released = range + 1;
        }
        changed.notify_all();
    }

private:
    // The workers together keep no more texts than one matcher alone: the
    // matching runs at the highest memory of a run.
    static size_t textsFor(unsigned workers) {
        size_t texts = kKnownTexts;
        while (texts * workers > kKnownTexts && texts > 1024) texts /= 2;
        return texts;
    }

    void work(RequirementMatcher& matcher) {
        for (;;) {
            size_t range = 0;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // A range's buffer is free once the range that many before it was released.
                changed.wait(lock, [&] { return stopping || next == rangeCount || next < released + slots.size(); });
                if (stopping || next == rangeCount) return;
                range = next++;
            }
            try {
                matchRange(matcher, packages, range * rangeSize, std::min(packages.size(), (range + 1) * rangeSize),
                           slots[range % slots.size()]);
            } catch (...) {
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    if (!failure) failure = std::current_exception();
                    stopping = true;
                }
                changed.notify_all();
                return;
            }
            {
                std::lock_guard<std::mutex> lock(mutex);
                ready[range % slots.size()] = range + 1;
            }
            changed.notify_all();
        }
    }

    const std::vector<Package*>& packages;
    const ProvidesIndex& provides;
    const size_t rangeSize;
    const size_t rangeCount;
    const size_t textsPerWorker;
    std::vector<RequirementMatcher> matchers;  // one per worker
    std::vector<MatchedRange> slots;
    std::mutex mutex;
    std::condition_variable changed;
    // Under the mutex: per slot, 1 + the range it holds ready, 0 for none.
    std::vector<size_t> ready;
    size_t next = 0;
    size_t released = 0;
    bool stopping = false;
    std::exception_ptr failure;
    // Last: the threads start once everything they read is made.
    std::vector<std::thread> threads;
};

} // namespace repository_detail

using namespace repository_detail;

namespace {

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// The index to change: the repository's own, copied first when a copy of the
// repository or a lookup's answer still shares it.
template <class Index>
Index& own(std::shared_ptr<Index>& index, const std::shared_ptr<PackagePool::Generation>& generation) {
    if (!index) {
        index = std::make_shared<Index>();
        index->generation = generation;
    }
    else if (index.use_count() > 1) index = std::make_shared<Index>(*index);
    return *index;
}

// The values of the key, as an answer that keeps `keep` alive; `table`,
// where given, is what the values are places in.
template <class Answer, class Key, class Value, class... Table>
Answer rangeOf(const std::shared_ptr<const void>& keep, const FlatGroups<Key, Value>& flat, Key key, Table... table) {
    const auto* group = flat.find(key);
    if (group == nullptr || group->count == 0) return Answer();
    return Answer(keep, table..., flat.items.data() + group->start, group->count);
}

std::string printed(const Dependency& dependency) {
    std::ostringstream out;
    dependency.print(out);
    return out.str();
}

} // namespace

Repository::Repository() : generation(std::make_shared<PackagePool::Generation>()) {}

Repository::Repository(PackagePool& pool) : generation(pool.current()) {}

Repository::Repository(const Repository& other) = default;

Repository::~Repository() {
    // Copies share the list: only the sources registered with this object
    // hear of its end.
    for (Source* source : sources)
        if (source->getRepository() == this) source->repositoryEnded();
}

// --- Sources ------------------------------------------------------------------

void Repository::getBriefInfo() {
    LogRecord(1, LOG_LINE) << "repository: Get brief packages info for all sources";
    // A copy: a source's load may register or unregister other sources.
    const std::vector<Source*> current(sources.begin(), sources.end());
    for (Source* source : current) source->loadBrief();
}

void Repository::getFullInfo() {
    LogRecord(1, LOG_LINE) << "repository: Get full packages info for all sources";
    const std::vector<Source*> current(sources.begin(), sources.end());
    for (Source* source : current) source->loadFull();
}

void Repository::registerSource(Source* source) {
    if (std::find(sources.begin(), sources.end(), source) == sources.end()) sources.push_back(source);
}

void Repository::unregisterSource(Source* source) {
    const auto found = std::find(sources.begin(), sources.end(), source);
    if (found != sources.end()) sources.erase(found);
}

SystemAvailableSource* Repository::systemAvailable() const {
    for (auto source = sources.rbegin(); source != sources.rend(); ++source) {
        // Only SystemAvailableSource carries the tag.
        if ((*source)->getOrigin().kind == SourceOrigin::SYSTEM_AVAILABLE)
            return static_cast<SystemAvailableSource*>(*source);
    }
    return nullptr;
}

std::string Repository::getPkgVersionFromSystemDirectly(const std::string& name) {
    for (Source* source : sources) {
        if (SourceSysRPM* rpm = dynamic_cast<SourceSysRPM*>(source)) return rpm->getPkgVersionFromSystemDirectly(name);
        if (SourceSysDeb* deb = dynamic_cast<SourceSysDeb*>(source)) return deb->getPkgVersionFromSystemDirectly(name);
    }
    return std::string();
}

// --- The package list -----------------------------------------------------------

void Repository::markAllStale() {
    namesStale = true;
    providesStale = true;
    requiresStale = true;
    conflictsStale = true;
    obsoletesStale = true;
}

void Repository::invalidateCaches() { markAllStale(); }

bool Repository::addPackage(Package* package, const Source* source) {
    // Sources add their packages one by one, thousands of them: the test
    // must not walk the list each time. A set shared with a copy is not ours to change.
    if (!listed || listed.use_count() > 1)
        listed = std::make_shared<PointerSet>(pkgList.begin(), pkgList.end());
    if (!listed->insert(package)) return false;
    pkgList.push_back(package);
    package->setSource(source);
    markAllStale();
    return true;
}

void Repository::addFromCache(FILE* in, Package::type_t type, dups_mode_t mode, const Source* source,
                              const std::string& inputName) {
    FileByteSource input(in);
    addFromCache(input, type, mode, source, inputName);
}

void Repository::addFromCache(std::istream& in, Package::type_t type, dups_mode_t mode, const Source* source,
                              const std::string& inputName) {
    StreamByteSource input(in);
    addFromCache(input, type, mode, source, inputName);
}

void Repository::addFromCache(ByteSource& input, Package::type_t type, dups_mode_t mode, const Source* source,
                              const std::string& inputName) {
    // Whatever was read stays listed, also when a later record fails, and
    // the lookups must see it.
    struct StaleAtEnd {
        Repository& repository;
        ~StaleAtEnd() { repository.markAllStale(); }
    } staleAtEnd{*this};

    std::unordered_map<const Package*, size_t> positions;
    if (mode != DUPS_KEEP_ALL) {
        updateNamesCache();
        if (mode == DUPS_REPLACE_SAME_SOURCE) {
            for (size_t i = 0; i < pkgList.size(); ++i) positions[pkgList[i]] = i;
        }
    }
    PackageRecords records(input, inputName, *generation);
    for (;;) {
        checkCancel();
        std::unique_ptr<Package> read = records.next();
        if (!read) break;
        read->setType(type);
        read->setSource(source);

        Package* duplicate = nullptr;
        Package** sameName = nullptr;
        size_t slot = 0;
        if (mode != DUPS_KEEP_ALL) {
            NamesIndex& names = own(namesCache, generation);
            if (const auto* found = names.names.find(read->getName())) {
                sameName = names.names.items.data() + found->start;
                for (slot = 0; slot < found->count; ++slot) {
                    Package* candidate = sameName[slot];
                    if (!(candidate->getVersion() == read->getVersion())) continue;
                    if (std::strcmp(candidate->getArch(), read->getArch()) != 0) continue;
                    if (mode == DUPS_REPLACE_SAME_SOURCE && candidate->getSource() != source) continue;
                    duplicate = candidate;
                    break;
                }
            }
        }
        listed.reset();
        if (duplicate == nullptr) {
            pkgList.push_back(generation->keep(std::move(read)));
            continue;
        }
        if (mode == DUPS_DROP_NEW) continue;  // `read` deletes the new object

        const auto position = positions.find(duplicate);
        if (position == positions.end()) throw WX_INTERNAL_ERROR("repository.cpp");  // point != pkgList.end()
        // The replaced package stays in the generation: lists may hold it.
        Package* package = generation->keep(std::move(read));
        pkgList[position->second] = package;
        sameName[slot] = package;
        positions[package] = position->second;
        positions.erase(position);
    }
}

void Repository::leaveOnlySystemPackages() {
    std::vector<Package*> kept;
    for (Package* package : pkgList) {
        if (package->getType() == 's') kept.push_back(package);
    }
    pkgList.swap(kept);
    listed.reset();
    markAllStale();
}

void Repository::removeMarkedPackages() noexcept {
    // In place and in order: the partition needs no memory it cannot do without.
    const auto dropped = std::stable_partition(pkgList.begin(), pkgList.end(),
                                               [](const Package* package) { return package->getType() != 'z'; });
    if (dropped == pkgList.end()) return;
    try {
        droppedPackages.insert(dropped, pkgList.end());
    } catch (const std::bad_alloc&) {
        // The set only records them; leaving the list is what matters.
    }
    pkgList.erase(dropped, pkgList.end());
    listed.reset();
    // The dropped packages must vanish from the name and relation lookups.
    // The requirement index stays: rebuilding it resolves every requirement
    // again, which is the installer's decision.
    namesStale = true;
    providesStale = true;
    conflictsStale = true;
    obsoletesStale = true;
}

// --- Lookups by name ---------------------------------------------------------------

void Repository::updateNamesCache() {
    LogRecord(2, LOG_LINE) << " (update package names cache) ";
    auto index = std::make_shared<NamesIndex>();
    index->generation = generation;
    index->names = FlatGroups<const char*, Package*>::laidOut(
        [this](auto&& take) {
            for (Package* package : pkgList) take(package->getName(), package);
        },
        pkgList.size());
    namesCache = index;
    namesStale = false;
}

void Repository::ensureNames() {
    if (namesStale || !namesCache) updateNamesCache();
}

Repository::PackageRange Repository::equalRangeByName(const char* name) {
    ensureNames();
    return rangeOf<PackageRange>(namesCache, namesCache->names, name);
}

template <class Accept>
Package* Repository::findNewest(const char* name, Accept accept) {
    Package* best = nullptr;
    for (Package* package : equalRangeByName(name)) {
        if (!accept(package)) continue;
        if (best == nullptr || package->getVersion() > best->getVersion()) best = package;
    }
    return best;
}

Package* Repository::findInstalled(const char* name) {
    Package* best = nullptr;
    // Among equal versions the one listed last, as an ascending sort gives it.
    for (Package* package : equalRangeByName(name)) {
        if (package->getType() != 's') continue;
        if (best == nullptr || !(package->getVersion() < best->getVersion())) best = package;
    }
    return best;
}

Package* Repository::findLatest(const std::string& name) {
    return findNewest(internString(name), [](const Package*) { return true; });
}

Package* Repository::findLatestMatching(const std::string& name, const Package::Predicate& predicate) {
    return findNewest(internString(name), [&predicate](const Package* package) { return predicate(package); });
}

Package* Repository::findExact(const char* name, const Version& version, const char* arch) {
    for (Package* package : equalRangeByName(name)) {
        if (package->getName() == name && package->getVersion() == version && std::strcmp(package->getArch(), arch) == 0)
            return package;
    }
    return nullptr;
}

Package* Repository::findNewer(const Package* package) {
    return findNewest(package->getName(),
                      [package](const Package* candidate) { return candidate->getVersion() > package->getVersion(); });
}

template <class Accept>
Package* Repository::findNewestProviding(const std::string& capability, Accept accept) {
    if (capability.empty()) return nullptr;
    const DependencyPtr wanted(new DependencyLogical(capability, nullptr));
    Package* best = nullptr;
    for (const DependencyPtr& provide : findProvides(wanted)) {
        if (provide->getName() != capability) continue;
        Package* owner = const_cast<Package*>(provide->getOwner());
        if (!accept(owner)) continue;
        if (best == nullptr || owner->getVersion() > best->getVersion()) best = owner;
    }
    return best;
}

Package* Repository::findNewestProvider(const std::string& capability) {
    return findNewestProviding(capability, [](const Package*) { return true; });
}

Package* Repository::findNewestInstalledProvider(const std::string& capability) {
    return findNewestProviding(capability, [](const Package* owner) { return owner->getType() == 's'; });
}

// --- Provides --------------------------------------------------------------------------

void Repository::updateProvidesCache() {
    LogRecord(2, LOG_LINE) << "Regenerate packages provides cache.";
    size_t total = 0;
    for (const Package* package : pkgList) total += package->provideList().size();
    auto index = std::make_shared<ProvidesIndex>(total);
    index->generation = generation;
    // Two passes: count the provides of each key, then place them, so that
    // each key's provides lie together in list order.
    std::vector<uint32_t> slotOf;
    slotOf.reserve(total);
    for (const Package* package : pkgList) {
        checkCancel();
        for (const DependencyPtr& provide : package->provideList()) {
            const uint32_t group = index->slot(provideKey(*provide));
            ++index->groups[group].count;
            slotOf.push_back(group);
        }
    }
    index->groups.shrink_to_fit();
    uint32_t offset = 0;
    for (ProvidesIndex::Group& group : index->groups) {
        group.offset = offset;
        offset += group.count;
        group.count = 0;
    }
    index->items.resize(total);
    size_t next = 0;
    for (const Package* package : pkgList) {
        for (const DependencyPtr& provide : package->provideList()) {
            ProvidesIndex::Group& group = index->groups[slotOf[next++]];
            index->items[group.offset + group.count++] = provide;
        }
    }
    providesCache = index;
    providesStale = false;
}

void Repository::ensureProvides() {
    if (providesStale || !providesCache) updateProvidesCache();
}

Repository::ProvideRange Repository::findProvides(const DependencyPtr& dependency) {
    ensureProvides();
    const ProvidesIndex::Group* group = providesCache->find(provideKey(*dependency));
    if (group == nullptr || group->count == 0) return ProvideRange();
    return ProvideRange(providesCache, providesCache->items.data() + group->offset, group->count);
}

// --- Requirements --------------------------------------------------------------------

namespace {

// The processors this process may run on (a container or taskset may
// allow fewer than the machine has); at least 1.
unsigned processorsAvailable() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return static_cast<unsigned>(CPU_COUNT(&allowed));
    return std::max(std::thread::hardware_concurrency(), 1u);
}

// Sorts the requirers and places the pairs counted in `layout`, reading the
// providers from the requirements' resolvers.
void layOutRequirers(const std::vector<Package*>& packages, RequiresIndex& index, RequirersLayout& layout) {
    // Listed in list order; the packages mostly lie in memory in that
    // order too, and then each one's place in the sorted list is the
    // number of those before it.
    std::vector<const Package*>& requirers = index.requirers;
    const bool inListOrder = std::is_sorted(requirers.begin(), requirers.end(), std::less<const Package*>());
    if (!inListOrder) std::sort(requirers.begin(), requirers.end(), std::less<const Package*>());
    requirers.shrink_to_fit();
    if (requirers.size() > UINT32_MAX) throw WX_INTERNAL_ERROR("repository.cpp");
    layout.placeCounted();
    uint32_t next = 0;
    for (const Package* package : packages) {
        bool counted = false;
        uint32_t place = 0;
        for (const DependencyPtr& requirement : package->requireList()) {
            for (size_t i = 0; i < requirement->resolverCount(); ++i) {
                const Package* owner = requirement->getResolverOwner(i);
                if (owner == nullptr) continue;
                if (!counted) {
                    counted = true;
                    place = inListOrder ? next++
                                        : static_cast<uint32_t>(std::lower_bound(requirers.begin(), requirers.end(),
                                                                                 package, std::less<const Package*>()) -
                                                                requirers.begin());
                }
                layout.place(owner, place);
            }
        }
    }
    index.requirersOf = layout.take();
}

} // namespace

void Repository::resolveRequires() {
    LogRecord(3, LOG_LINE) << "Resolve requires dependencies in repository.";
    // The sources have added their packages one by one; the set for their
    // duplicate test (a word per package and as much spare) goes before the
    // index comes. Another addition makes it again, at less than this costs.
    listed.reset();
    // Published when complete: a cancelled run leaves the index stale.
    auto index = std::make_shared<RequiresIndex>();
    index->generation = generation;
    requiresStale = true;
    ensureProvides();
    const std::shared_ptr<const ProvidesIndex> provides = providesCache;
    // Requirements of one text mostly find the same providers: those lists
    // are kept once, under the place of their first provider in the index.
    ResolverShares shares(provides->items.size());
    // Each provider -> the packages that require it, each once, in list
    // order (a repository of tens of thousands of packages holds hundreds of
    // thousands of such pairs): counted here, placed below. The providers
    // are listed packages.
    RequirersLayout layout(pkgList.size());
    // The matching has no effects and may run on other threads; what
    // follows from it is done here, in list order, so that the resolvers,
    // the log and the unresolved list are the same however it ran.
    const RequiresMatching matching = requiresMatching;
    const size_t rangeSize = std::max<size_t>(matching.rangePackages, 1);
    const size_t ranges = (pkgList.size() + rangeSize - 1) / rangeSize;
    std::unique_ptr<ParallelMatching> parallel;
    if (pkgList.size() >= matching.fromPackages && ranges > 1) {
        unsigned workers = matching.workers;
        if (workers == 0) workers = std::min(processorsAvailable(), 4u) - 1;
        if (workers >= 1 && workers <= 64) parallel.reset(new ParallelMatching(pkgList, *provides, rangeSize, workers));
    }
    if (parallel && parallel->threadCount() == 0) parallel.reset();
    if (parallel)
        LogRecord(3, LOG_LINE) << "debug: Repository::resolveRequires: requirements matched on "
                               << parallel->threadCount() << " worker thread(s)";
    std::unique_ptr<RequirementMatcher> matcher;
    MatchedRange own;
    if (!parallel) matcher.reset(new RequirementMatcher(*provides, kKnownTexts));
    for (size_t range = 0; range < ranges; ++range) {
        const size_t first = range * rangeSize;
        const size_t last = std::min(pkgList.size(), first + rangeSize);
        if (parallel) {
            applyMatches(first, last, parallel->take(range), *provides, shares, layout, *index);
            parallel->release(range);
        } else {
            matchRange(*matcher, pkgList, first, last, own);
            applyMatches(first, last, own, *provides, shares, layout, *index);
        }
    }
    parallel.reset();
    layOutRequirers(pkgList, *index, layout);
    requiresCache = index;
    requiresStale = false;
}

// Does what follows from the matches of packages [first, last), in list
// order: drops the requirements they provide themselves, reports the
// unresolved ones, sets the resolvers and counts the index's pairs.
void Repository::applyMatches(size_t first, size_t last, const MatchedRange& matched, const ProvidesIndex& provides,
                              ResolverShares& shares, RequirersLayout& layout, RequiresIndex& index) {
    std::vector<const DependencyPtr*> candidates;
    size_t at = 0;      // in matched.ends
    uint32_t from = 0;  // in matched.places and owners
    for (size_t p = first; p < last; ++p) {
        Package* package = pkgList[p];
        size_t r = 0;
        size_t found = 0;
        for (uint32_t k = 0; k < matched.requirements[p - first]; ++k) {
            Dependency& requirement = *package->requireList()[r];
            requirement.clearResolvers();
            const uint32_t end = matched.ends[at++];
            if (end == MatchedRange::kWithinPackage) {
                // The package satisfies it itself; the next one moved into its place.
                package->removeRequire(r);
                continue;
            }
            candidates.clear();
            for (uint32_t c = from; c < end; ++c) candidates.push_back(&provides.items[matched.places[c]]);
            if (candidates.empty()) {
                const std::string text = printed(requirement);
                if (!Dependency::isIgnored(text)) {
                    LogRecord(1, LOG_LINE) << "Warning: unresolved requires '" << text << "' from " << *package;
                    if (package->getType() != 's' && unresolvedIndex.insert(package).second)
                        unresolvedRequires.emplace_back(package, package->requireList()[r]);
                }
            }
            // Lists are shared under the place of their first provider.
            requirement.setResolvers(candidates.data(), candidates.size(), shares, from < end ? matched.places[from] : 0);
            for (uint32_t c = from; c < end; ++c) layout.count(matched.owners[c], static_cast<uint32_t>(p + 1));
            found += end - from;
            from = end;
            ++r;
        }
        if (found != 0) index.requirers.push_back(package);
    }
}

Repository::unresolved_t Repository::getUnresolvedRequires() const {
    unresolved_t ordered(unresolvedRequires);
    std::stable_sort(ordered.begin(), ordered.end(), [](const unresolved_t::value_type& a, const unresolved_t::value_type& b) {
        return comparePackageOrder(a.first, b.first) < 0;
    });
    return ordered;
}

Repository::RelationRange Repository::forward(const std::shared_ptr<RelationIndex>& index, const Package* package) const {
    return rangeOf<RelationRange>(index, index->forward, package);
}

Repository::RelationRange Repository::backward(const std::shared_ptr<RelationIndex>& index, const Package* package) const {
    return rangeOf<RelationRange>(index, index->backward, package);
}

Repository::RelationRange Repository::findRequirers(const Package* package) {
    if (requiresStale || !requiresCache) resolveRequires();
    return rangeOf<RelationRange>(requiresCache, requiresCache->requirersOf, package, requiresCache->requirers.data());
}

Repository::RelationRange Repository::findProvidersFor(const Package* package) {
    if (requiresStale || !requiresCache) resolveRequires();
    const std::vector<const Package*>& requirers = requiresCache->requirers;
    if (!std::binary_search(requirers.begin(), requirers.end(), package, std::less<const Package*>())) return RelationRange();
    // The owners of its requirements' resolvers, as resolveRequires set them; the answer keeps the index.
    struct Answer {
        std::shared_ptr<const RequiresIndex> index;
        std::vector<const Package*> providers;
    };
    auto answer = std::make_shared<Answer>();
    answer->index = requiresCache;
    for (const DependencyPtr& requirement : package->requireList()) {
        for (size_t i = 0; i < requirement->resolverCount(); ++i)
            if (const DependencyPtr provide = requirement->getResolver(i)) answer->providers.push_back(provide->getOwner());
    }
    const Package* const* first = answer->providers.data();
    const size_t count = answer->providers.size();
    return RelationRange(std::move(answer), first, count);
}

// --- Obsoletes -------------------------------------------------------------------------

void Repository::updateObsoletesCache() {
    LogRecord(2, LOG_LINE) << "(regen obsoletes cache) ";
    auto index = std::make_shared<RelationIndex>();
    index->generation = generation;
    for (Package* package : pkgList) addObsoletesOf(package, *index);
    index->finish();
    obsoletesCache = index;
    obsoletesStale = false;
}

void Repository::addObsoletesOf(Package* package, RelationIndex& index) {
    for (const DependencyPtr& obsolete : package->obsoleteList()) {
        for (const DependencyPtr& provide : findProvides(obsolete)) {
            if (!obsolete->matches(provide)) continue;
            const Package* owner = provide->getOwner();
            // A package never obsoletes one of its own name.
            if (owner->getName() == package->getName()) continue;
            index.addOnce(package, owner);
        }
    }
}

Repository::RelationRange Repository::findObsoletersOf(const Package* package) {
    if (obsoletesStale || !obsoletesCache) updateObsoletesCache();
    return backward(obsoletesCache, package);
}

Repository::RelationRange Repository::findObsoletedBy(const Package* package) {
    if (obsoletesStale || !obsoletesCache) updateObsoletesCache();
    return forward(obsoletesCache, package);
}

const Package* Repository::findFirstObsoleterOf(const Package* package) {
    const RelationRange obsoleters = findObsoletersOf(package);
    return obsoleters.empty() ? nullptr : obsoleters[0];
}

// --- Conflicts -------------------------------------------------------------------------

void Repository::updateConflictsCache() {
    LogRecord(2, LOG_LINE) << "(regen conflicts cache) ";
    auto index = std::make_shared<RelationIndex>();
    index->generation = generation;
    for (Package* package : pkgList) {
        addConflictsOf(package, *index);
        addFileConflictsOf(package, *index);
    }
    index->finish();
    conflictsCache = index;
    conflictsStale = false;
}

void Repository::addConflictsOf(Package* package, RelationIndex& index) {
    for (const DependencyPtr& conflict : package->conflictList()) {
        for (const DependencyPtr& provide : findProvides(conflict)) {
            if (conflict->matches(provide)) index.addOnce(package, provide->getOwner());
        }
    }
}

void Repository::addFileConflictsOf(Package* package, RelationIndex& index) {
    for (const DependencyPtr& provide : package->provideList()) {
        if (!provide->isFile()) continue;
        const DependencyFile& file = static_cast<const DependencyFile&>(*provide);
        if (file.isDirectory()) continue;
        for (const DependencyPtr& other : findProvides(provide)) {
            if (!other->isFile()) throw internalError("Repository.cpp", 539);
            const Package* owner = other->getOwner();
            if (owner->getName() == package->getName()) {
                // The package itself, or the same package built for another arch.
                if (std::strcmp(owner->getArch(), package->getArch()) == 0) continue;
                if (owner->getVersion() == package->getVersion()) continue;
            }
            if (index.has(package, owner)) continue;
            const DependencyFile& otherFile = static_cast<const DependencyFile&>(*other);
            if (file.getMd5Text() == otherFile.getMd5Text() && file.getLinkTarget() == otherFile.getLinkTarget()) continue;
            LogRecord(3, LOG_LINE) << "Warning: packages conflict by files detected: package " << *package
                                   << "\n  conflict with package " << *owner << "\n  both have file " << printed(file)
                                   << " with different md5 sum.";
            index.addOnce(package, owner);
        }
    }
}

Repository::RelationRange Repository::findConflictsOf(const Package* package) {
    if (conflictsStale || !conflictsCache) updateConflictsCache();
    return forward(conflictsCache, package);
}

Repository::RelationRange Repository::findConflictersOf(const Package* package) {
    if (conflictsStale || !conflictsCache) updateConflictsCache();
    return backward(conflictsCache, package);
}

bool Repository::conflicts(const Package* p, const Package* q) {
    if (conflictsStale || !conflictsCache) updateConflictsCache();
    return conflictsCache->has(p, q);
}

// --- Dummy packages ----------------------------------------------------------------------

Package* Repository::makeRemover(const std::string& name) {
    Package* remover = generation->keep(std::make_unique<Package>("dummy_obsoleter_" + name, "0.0"));
    remover->setType('d');
    remover->setFileName("dummy_remover_for_" + name);
    remover->addObsolete(std::string_view(name));
    return remover;
}

Package* Repository::findRemover(const std::string& name) const {
    const auto known = removers.find(name);
    return known == removers.end() ? nullptr : known->second;
}

Package* Repository::addRemoverFor(const std::string& name) {
    if (Package* known = findRemover(name)) return known;
    Package* remover = makeRemover(name);
    pkgList.push_back(remover);
    listed.reset();
    RelationIndex& obsoletes = own(obsoletesCache, generation);
    addObsoletesOf(remover, obsoletes);
    obsoletes.finish();
    LogRecord(3, LOG_LINE) << "addRemoverFor: add package for obsolete " << name;
    removers[name] = remover;
    return remover;
}

Package* Repository::addRequirerFor(const std::string& component, const std::string& required, bool versioned) {
    Package* requirer = generation->keep(std::make_unique<Package>("dummy_requirer_" + required, "1.2.3"));
    requirer->setType('d');
    requirer->setFileName("dummy_package_of_comp_" + component + "_for_require_" + required);
    const Package* latest = versioned ? findLatest(required) : nullptr;
    if (latest != nullptr) {
        const std::string text = required + " = " + latest->getVersion().toString();
        requirer->addRequire(std::string_view(text));
        LogRecord(3, LOG_LINE) << "addRequirerFor: add versioned require: " << text;
    } else {
        requirer->addRequire(std::string_view(required));
        LogRecord(3, LOG_LINE) << "addRequirerFor: add package for require " << required;
    }
    pkgList.push_back(requirer);
    listed.reset();
    providesStale = true;
    return requirer;
}

// --- Installation and diagnostics --------------------------------------------------------

void Repository::downloadPackages(const cpkgs_t& packages) {
    auto needsDownload = [](const Package* package) {
        return package->getSource() != nullptr && package->getSource()->needsDownload();
    };
    unsigned count = 0;
    for (const Package* package : packages) {
        if (needsDownload(package)) ++count;
    }
    Progress progress;
    progress.stage(3, count);
    for (const Package* package : packages) {
        checkCancel();
        if (!needsDownload(package)) continue;
        progress.step("download", Messages::get("download_file") + package->getName());
        // Sources and packages are held const by the lists that pass them
        // around; the repository's own objects are not.
        const_cast<Source*>(package->getSource())->downloadPackage(const_cast<Package*>(package));
        if (PackageStageListener* listener = PackageStageListener::current()) listener->set_progress(1, package->getName());
    }
}

void Repository::dumpStat(const std::string& suffix) {
    LogRecord(3, LOG_LINE) << "debug: Repository::dumpStat " << suffix;
    const std::string& directory = privateWorkDirectory();
    if (directory.empty()) return;
    std::string name = "libwx3_package_names_" + suffix + ".txt";
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    const int fd = openPrivateFileForWriting(directory + "/" + name);
    if (fd < 0) return;
    std::unique_ptr<FILE, FileCloser> out(::fdopen(fd, "w"));
    if (!out) {
        ::close(fd);
        return;
    }
    for (const Package* package : pkgList) {
        std::ostringstream line;
        line << static_cast<const void*>(package) << " " << *package << " ~" << package->getType() << "\n";
        std::fputs(line.str().c_str(), out.get());
    }
}
