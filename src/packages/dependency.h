#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "packages/version.h"

class Package;
class Dependency;
class DependencyLogical;
class DependencyFile;
class DependencyTexts;
class ResolverShares;

typedef boost::shared_ptr<Dependency> DependencyPtr;

// One entry of a package's requires, provides, conflicts or obsoletes: a
// logical dependency (name, relation, version) or a file dependency (a path).
// For a requirement the repository records the provides that resolve it.
//
// The functions that differ by kind go to the kind's own (DependencyLogical's
// or DependencyFile's) by the kind bit, not through a table of virtual
// functions: its pointer would take a word of every dependency, and a
// repository holds more than a million of them.
class Dependency {
public:
    enum Kind : unsigned char { LOGICAL, FILE };

    Dependency(const Dependency&) = delete;
    Dependency& operator=(const Dependency&) = delete;

    Kind kind() const { return static_cast<Kind>(ownerAndKind & kKindBit); }
    bool isLogical() const { return (ownerAndKind & kKindBit) == LOGICAL; }
    bool isFile() const { return (ownerAndKind & kKindBit) == FILE; }

    // Never null: a dependency made without owner belongs to dummyMaster().
    const Package* getOwner() const { return reinterpret_cast<const Package*>(ownerAndKind & ~kKindBit); }

    std::string getName() const;
    // The interned name of a logical dependency; null for a file dependency.
    const char* getInternedName() const;

    // Whether `other` (usually a provide) satisfies this dependency.
    bool matches(const DependencyPtr& other) const { return doMatches(other.get()); }
    bool doMatches(const Dependency* other) const;
    uint32_t hash() const;
    bool sameName(const DependencyPtr& other) const { return doSameName(other.get()); }
    bool doSameName(const Dependency* other) const;
    bool equals(const DependencyPtr& other) const { return doEquals(other.get()); }
    bool doEquals(const Dependency* other) const;
    DependencyPtr clone() const;
    // The dependency text: it parses back to an equal dependency.
    std::ostream& print(std::ostream& out) const;
    std::string toString() const;
    // The text print() writes, appended to `out`.
    void appendTo(std::string& out) const;

    void addResolver(const DependencyPtr& provide);
    // Makes the resolvers exactly the `count` provides that `provides`
    // points to (they stay where they are), in order. When the list last
    // set under `key` of `shares` holds the same provides, this dependency
    // shares it (the requirements of one text mostly get the same list);
    // changing the resolvers of either one later leaves the other's as they were.
    void setResolvers(const DependencyPtr* const* provides, size_t count, ResolverShares& shares, size_t key);
    // Room for that many more resolvers, so that adding them takes no more memory than they need.
    void reserveResolvers(size_t more);
    // The resolver at the index; empty past the end or when that provide is gone.
    DependencyPtr getResolver(size_t index) const;
    // The owner of the resolver at the index, read without the provide and
    // without a share of it (the resolver's passes ask this of every
    // candidate again and again); null past the end or when that provide is gone.
    inline const Package* getResolverOwner(size_t index) const;
    inline size_t resolverCount() const;
    void clearResolvers();

    // Whether a provide of the package, or else its self-provide, matches.
    bool isSatisfiedBy(const Package* package) const;

    // Requirements on features of rpm itself ("rpmlib(...)"), which no package provides.
    static bool isIgnored(std::string_view text);
    // Whether this dependency's text is such a requirement (read from its name, not printed).
    bool isIgnored() const;

    // The one owner of dependencies made without a package.
    static const Package* dummyMaster();

protected:
    Dependency(Kind kind, const Package* owner);
    // Not virtual: a dependency is destroyed as its own kind (the shared
    // pointers made of one, and a generation's chunks, know it); deleting
    // one through this class does not compile.
    ~Dependency();

private:
    friend class ResolverShares;
    struct ResolverBlock;
    void resizeResolvers(size_t capacity);

    // The resolvers with their count and room in one block, null while there
    // are none: one pointer per dependency, where a vector took three (a
    // repository holds tens of thousands of dependencies, and provides,
    // conflicts and obsoletes have no resolvers). A block may be shared by
    // several dependencies (setResolvers); such a block never changes.
    ResolverBlock* resolvers = nullptr;
    // The owner's address with the kind in its lowest bit, which a package's
    // alignment leaves free: a byte of its own would pad every dependency by
    // a word (a repository holds hundreds of thousands of them). Both halves
    // are read with one load and a mask, on the resolver's hot paths.
    static constexpr uintptr_t kKindBit = 1;
    const uintptr_t ownerAndKind;
};

std::ostream& operator<<(std::ostream& out, const Dependency& dependency);

// A count and a room, then that many places for resolvers, of which the
// first `count` are made. A block made by setResolvers is shared: its room
// word holds kShared and the number of its holders, its room is its count,
// and it never changes; a dependency that changes its resolvers takes a
// copy of its own first. Here, not in the source, so that the resolver's
// passes read the count and the owners without a call.
struct Dependency::ResolverBlock {
    static constexpr uint32_t kShared = 0x80000000u;

    // A provide's owner never changes: kept beside the provide, it is read
    // without the provide and without taking a share of it, after a test
    // that the provide is still there (a plain load, where a lock takes two
    // atomic operations on every candidate of every pass).
    struct Item {
        boost::weak_ptr<Dependency> provide;
        const Package* owner;
    };

    uint32_t count;
    std::atomic<uint32_t> word;  // the room, or kShared | holders

    bool shared() const { return (word.load(std::memory_order_relaxed) & kShared) != 0; }
    uint32_t room() const { return shared() ? count : word.load(std::memory_order_relaxed); }
    Item* items() { return reinterpret_cast<Item*>(this + 1); }
    const Item* items() const { return reinterpret_cast<const Item*>(this + 1); }

    static ResolverBlock* make(size_t room, uint32_t word);
    void append(const DependencyPtr& provide) { new (items() + count++) Item{provide, provide->getOwner()}; }
    static void hold(ResolverBlock* block) { block->word.fetch_add(1, std::memory_order_relaxed); }
    // Lets go of one hold: an own block, or the last holder of a shared one, frees it.
    static void drop(ResolverBlock* block);
};

inline size_t Dependency::resolverCount() const { return resolvers == nullptr ? 0 : resolvers->count; }

inline const Package* Dependency::getResolverOwner(size_t index) const {
    if (index >= resolverCount()) return nullptr;
    const ResolverBlock::Item& item = resolvers->items()[index];
    return item.provide.expired() ? nullptr : item.owner;
}

// The last resolver list set under each key by Dependency::setResolvers, for
// the next requirement to share; holds a share of each until it goes. Keys
// are below the number given.
class ResolverShares {
public:
    explicit ResolverShares(size_t keys);
    ~ResolverShares();
    ResolverShares(const ResolverShares&) = delete;
    ResolverShares& operator=(const ResolverShares&) = delete;

private:
    friend class Dependency;
    std::vector<Dependency::ResolverBlock*> last;
};

// A dependency on a name, with an optional relation and version: "bar",
// "bar >= 2.0". Two match when the names are equal and the version ranges overlap.
//
// The parsed name, relation and version are shared by every dependency made
// from the same text (see Terms): a repository repeats a few thousand texts
// tens of thousands of times. Only the owner and the resolvers are the
// dependency's own.
class DependencyLogical : public Dependency {
public:
    enum Relation : int { REL_NONE = 0, REL_EQ = 1, REL_LT = 2, REL_LE = 3, REL_GE = 4, REL_GT = 5 };

    // What a dependency text reads as; never changed once made.
    struct Terms;

    // Raises an internal error for an empty text, and the version parser's errors.
    DependencyLogical(std::string_view text, const Package* owner);
    // The same, the text's terms found through `texts` first.
    DependencyLogical(std::string_view text, const Package* owner, DependencyTexts& texts);
    ~DependencyLogical();

    std::string getName() const;
    const char* getInternedNamePtr() const;
    Relation getRelation() const;
    // Null when the dependency has no version.
    const Version* getVersion() const;
    // The terms every dependency of its text shares: dependencies with the
    // same key are equal.
    const void* textKey() const { return terms; }
    // hash() with the relation mixed in: equal dependencies still hash
    // alike, and those that differ only in the relation mostly do not.
    uint32_t hashWithRelation() const;

    bool doMatches(const Dependency* other) const;
    uint32_t hash() const;
    bool doSameName(const Dependency* other) const;
    bool doEquals(const Dependency* other) const;
    DependencyPtr clone() const;
    std::ostream& print(std::ostream& out) const;
    void appendTo(std::string& out) const;

    static const char* relationText(Relation relation);

    // Distinct dependency texts, and distinct version texts among them,
    // held now by any dependency.
    static size_t sharedTermsCount();
    static size_t sharedVersionsCount();

private:
    DependencyLogical(const DependencyLogical& other, const Package* owner);

    const Terms* terms;
};

// The relation is kept by the table's entry beside these, where it fills
// the padding of the entry's own fields (see dependency.cpp).
struct DependencyLogical::Terms {
    const char* name = nullptr;  // interned
    const Version* version = nullptr;  // null without a version
};

// The terms of the dependency texts one reader has made, and their versions,
// kept so that a text seen again is found without a lookup in the shared
// tables and without their locks: a repository's records name each text
// several times, far apart. It holds what it keeps until it ends or makes
// room. For one thread at a time.
class DependencyTexts {
public:
    // Keeps up to `most` texts, and as many versions; one more of either
    // and it lets go of all it kept of that kind.
    explicit DependencyTexts(size_t most = size_t(1) << 17);
    ~DependencyTexts();
    DependencyTexts(const DependencyTexts&) = delete;
    DependencyTexts& operator=(const DependencyTexts&) = delete;

    // Dependency texts kept now.
    size_t size() const { return terms.count; }

    // sharedVersion(text), found here first. Raises what Version(text) raises.
    const Version* acquireVersion(std::string_view text);

private:
    friend class DependencyLogical;

    struct Kept;
    struct Free {
        void operator()(void* memory) const;
    };
    // Entries of one shared table, by open addressing: a power of two of
    // places, at most half of them taken.
    struct Table {
        explicit Table(size_t most_) : most(most_) {}
        std::unique_ptr<const void*[], Free> places;
        size_t mask = 0;
        size_t count = 0;
        const size_t most;
    };

    // Held once more for the caller. Raises what DependencyLogical's constructor raises.
    const DependencyLogical::Terms* acquire(std::string_view text);
    // A text not kept here; `hash` as acquire found it.
    const DependencyLogical::Terms* acquireNew(std::string_view text, uint32_t hash);

    Table terms;
    Table versions;
};

inline std::string DependencyLogical::getName() const { return terms->name; }
inline const char* DependencyLogical::getInternedNamePtr() const { return terms->name; }
inline const Version* DependencyLogical::getVersion() const { return terms->version; }

inline const char* Dependency::getInternedName() const {
    return isLogical() ? static_cast<const DependencyLogical*>(this)->getInternedNamePtr() : nullptr;
}

// A logical dependency's text starts with its name; a file dependency's with "/".
inline bool Dependency::isIgnored() const {
    const char* interned = getInternedName();
    return interned != nullptr && isIgnored(std::string_view(interned));
}
