#include "packages/dependency.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/error.h"
#include "core/log.h"
#include "packages/interned.h"
#include "packages/file_dependency.h"
#include "packages/unaligned.h"
#include "packages/package.h"

namespace {

bool isFlagChar(char c) { return c == '<' || c == '=' || c == '>'; }

uint32_t rotateRight(uint32_t value, unsigned bits) { return (value >> bits) | (value << (32 - bits)); }

DependencyLogical::Relation relationFromFlags(std::string_view flags) {
    if (flags.size() == 1) {
        switch (flags[0]) {
        case '<': return DependencyLogical::REL_LT;
        case '>': return DependencyLogical::REL_GT;
        default: return DependencyLogical::REL_EQ;
        }
    }
    if (flags[0] == '<') return DependencyLogical::REL_LE;
    if (flags[0] == '>') return DependencyLogical::REL_GE;
    return DependencyLogical::REL_EQ;
}

// Debian's relations inside "(relation version)"; "<" and ">" are Debian's
// old spellings of "<=" and ">=".
bool debianRelation(std::string_view text, DependencyLogical::Relation& relation) {
    if (text == "<<") relation = DependencyLogical::REL_LT;
    else if (text == "<=" || text == "<") relation = DependencyLogical::REL_LE;
    else if (text == "=") relation = DependencyLogical::REL_EQ;
    else if (text == ">=" || text == ">") relation = DependencyLogical::REL_GE;
    else if (text == ">>") relation = DependencyLogical::REL_GT;
    else return false;
    return true;
}

bool inRelations(DependencyLogical::Relation r, DependencyLogical::Relation x, DependencyLogical::Relation y,
                 DependencyLogical::Relation z = DependencyLogical::REL_NONE) {
    return r == x || r == y || (z != DependencyLogical::REL_NONE && r == z);
}

} // namespace

// --- Dependency -------------------------------------------------------------

static_assert(alignof(Package) > Dependency::FILE, "a package's address leaves room for the kind");
static_assert(sizeof(DependencyLogical) == 3 * sizeof(void*), "a logical dependency is three words");

Dependency::Dependency(Kind kind, const Package* owner_)
    : ownerAndKind(reinterpret_cast<uintptr_t>(owner_ != nullptr ? owner_ : dummyMaster()) | kind) {}

namespace {

const DependencyLogical& asLogical(const Dependency& dependency) { return static_cast<const DependencyLogical&>(dependency); }
const DependencyFile& asFile(const Dependency& dependency) { return static_cast<const DependencyFile&>(dependency); }

} // namespace

std::string Dependency::getName() const { return isLogical() ? asLogical(*this).getName() : asFile(*this).getName(); }

bool Dependency::doMatches(const Dependency* other) const {
    return isLogical() ? asLogical(*this).doMatches(other) : asFile(*this).doMatches(other);
}

uint32_t Dependency::hash() const { return isLogical() ? asLogical(*this).hash() : asFile(*this).hash(); }

bool Dependency::doSameName(const Dependency* other) const {
    return isLogical() ? asLogical(*this).doSameName(other) : asFile(*this).doSameName(other);
}

bool Dependency::doEquals(const Dependency* other) const {
    return isLogical() ? asLogical(*this).doEquals(other) : asFile(*this).doEquals(other);
}

DependencyPtr Dependency::clone() const { return isLogical() ? asLogical(*this).clone() : asFile(*this).clone(); }

std::ostream& Dependency::print(std::ostream& out) const {
    return isLogical() ? asLogical(*this).print(out) : asFile(*this).print(out);
}

std::string Dependency::toString() const {
    std::ostringstream out;
    print(out);
    return out.str();
}

void Dependency::appendTo(std::string& out) const {
    if (isLogical()) asLogical(*this).appendTo(out);
    else out += toString();
}

Dependency::ResolverBlock* Dependency::ResolverBlock::make(size_t room, uint32_t word) {
    static_assert(sizeof(ResolverBlock) % alignof(Item) == 0, "the items follow the header aligned");
    if (room >= kShared) throw WX_INTERNAL_ERROR("dependency.cpp");
    void* memory = ::operator new(sizeof(ResolverBlock) + room * sizeof(Item));
    return new (memory) ResolverBlock{0, {word}};
}

void Dependency::ResolverBlock::drop(ResolverBlock* block) {
    if (block == nullptr) return;
    if (block->shared() && (block->word.fetch_sub(1, std::memory_order_acq_rel) & ~kShared) != 1) return;
    for (uint32_t i = 0; i < block->count; ++i) block->items()[i].~Item();
    block->~ResolverBlock();
    ::operator delete(block);
}
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t), "a resolver block's header is two words");

Dependency::~Dependency() { ResolverBlock::drop(resolvers); }

void Dependency::resizeResolvers(size_t room) {
    ResolverBlock* grown = ResolverBlock::make(room, static_cast<uint32_t>(room));
    if (resolvers != nullptr) {
        const bool shared = resolvers->shared();
        for (uint32_t i = 0; i < resolvers->count; ++i) {
            ResolverBlock::Item& item = resolvers->items()[i];
            if (shared) new (grown->items() + i) ResolverBlock::Item(item);
            else new (grown->items() + i) ResolverBlock::Item(std::move(item));
        }
        grown->count = resolvers->count;
        ResolverBlock::drop(resolvers);
    }
    resolvers = grown;
}

void Dependency::addResolver(const DependencyPtr& provide) {
    const size_t count = resolverCount();
    if (resolvers == nullptr || count == resolvers->room() || resolvers->shared())
        resizeResolvers(count == 0 ? 1 : count * 2);
    resolvers->append(provide);
}

void Dependency::reserveResolvers(size_t more) {
    const size_t wanted = resolverCount() + more;
    if (more != 0 && (resolvers == nullptr || resolvers->shared() || resolvers->room() < wanted)) resizeResolvers(wanted);
}

void Dependency::setResolvers(const DependencyPtr* const* provides, size_t count, ResolverShares& shares, size_t key) {
    clearResolvers();
    if (count == 0) return;
    ResolverBlock*& last = shares.last.at(key);
    if (last != nullptr && last->count == count) {
        bool same = true;
        for (size_t i = 0; i < count && same; ++i) same = last->items()[i].provide.lock() == *provides[i];
        if (same) {
            ResolverBlock::hold(last);
            resolvers = last;
            return;
        }
    }
    ResolverBlock* block = ResolverBlock::make(count, ResolverBlock::kShared | 1u);
    for (size_t i = 0; i < count; ++i) block->append(*provides[i]);
    resolvers = block;
    ResolverBlock::hold(block);
    ResolverBlock::drop(last);
    last = block;
}

ResolverShares::ResolverShares(size_t keys) : last(keys, nullptr) {}

ResolverShares::~ResolverShares() {
    for (Dependency::ResolverBlock* block : last) Dependency::ResolverBlock::drop(block);
}

DependencyPtr Dependency::getResolver(size_t index) const {
    if (index >= resolverCount()) return DependencyPtr();
    return resolvers->items()[index].provide.lock();
}

void Dependency::clearResolvers() {
    ResolverBlock::drop(resolvers);
    resolvers = nullptr;
}

bool Dependency::isSatisfiedBy(const Package* package) const {
    for (const DependencyPtr& provide : package->provideList()) {
        if (doMatches(provide.get())) return true;
    }
    return matches(package->getSelfProvide());
}

bool Dependency::isIgnored(std::string_view text) { return text.substr(0, 7) == "rpmlib("; }

const Package* Dependency::dummyMaster() {
    // Made on first need and never destroyed: dependencies keep pointing at it.
    static Package* master = [] {
        Package* p = new Package("dummy_masterpackage_for_dependency", "1.2.3");
        p->setType('d');
        return p;
    }();
    return master;
}

std::ostream& operator<<(std::ostream& out, const Dependency& dependency) { return dependency.print(out); }

// --- DependencyLogical ---------------------------------------------------------

namespace {

// A dependency text taken apart: the name, the relation and the version text.
struct ParsedText {
    std::string_view name;
    DependencyLogical::Relation relation = DependencyLogical::REL_NONE;
    bool versioned = false;
    std::string_view version;  // may be empty ("bar >= "): the version parser refuses it
};

// "name (relation version)", as Debian writes a versioned provide.
bool parseDebianForm(std::string_view text, ParsedText& parsed) {
    if (text.size() < 4 || text.back() != ')') return false;
    const size_t open = text.find(" (");
    if (open == std::string_view::npos) return false;
    std::string_view base = text.substr(0, open);
    while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
    if (base.empty()) return false;

    std::string_view inner = text.substr(open + 2, text.size() - open - 3);
    while (!inner.empty() && inner.front() == ' ') inner.remove_prefix(1);
    size_t flagsEnd = 0;
    while (flagsEnd < inner.size() && isFlagChar(inner[flagsEnd])) ++flagsEnd;
    DependencyLogical::Relation rel = DependencyLogical::REL_NONE;
    if (!debianRelation(inner.substr(0, flagsEnd), rel)) return false;
    inner.remove_prefix(flagsEnd);
    while (!inner.empty() && inner.front() == ' ') inner.remove_prefix(1);
    while (!inner.empty() && inner.back() == ' ') inner.remove_suffix(1);
    if (inner.empty() || inner.find_first_of(" ()") != std::string_view::npos) return false;

    parsed.name = base;
    parsed.relation = rel;
    parsed.versioned = true;
    parsed.version = inner;
    return true;
}

// The index of the text's last blank after its first byte; npos if there is none.
size_t lastBlank(std::string_view text) {
    size_t end = text.size();
#if defined(__SSE2__)
    // Sixteen bytes a step from the end: most texts are longer than the version.
    for (; end >= 16; end -= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + end - 16));
        unsigned found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '))));
        if (end == 16) found &= ~1u;
        if (found != 0) return end - 16 + static_cast<size_t>(31 - __builtin_clz(found));
    }
#endif
    for (size_t i = end; i-- > 1;) {
        if (text[i] == ' ') return i;
    }
    return std::string_view::npos;
}

ParsedText parseText(std::string_view text) {
    ParsedText parsed;
    if (parseDebianForm(text, parsed)) return parsed;

    // The last blank (never index 0) ends the flags; everything after it is the version.
    const size_t versionBlank = lastBlank(text);
    parsed.name = text;
    if (versionBlank == std::string_view::npos) return parsed;
    size_t flagsEnd = versionBlank - 1;
    while (flagsEnd > 0 && text[flagsEnd] == ' ') --flagsEnd;
    if (flagsEnd == 0 || !isFlagChar(text[flagsEnd])) return parsed;  // "name 1.0" and "a b c" are names with blanks
    size_t flagsBlank = std::string_view::npos;
    for (size_t i = flagsEnd; i-- > 1;) {
        if (text[i] == ' ') {
            flagsBlank = i;
            break;
        }
    }
    std::string_view flags;
    if (flagsBlank != std::string_view::npos) {
        flags = text.substr(flagsBlank + 1, flagsEnd - flagsBlank);
        size_t nameEnd = flagsBlank - 1;
        while (nameEnd > 0 && text[nameEnd] == ' ') --nameEnd;
        parsed.name = text.substr(0, nameEnd + 1);
    } else {
        parsed.name = text.substr(0, 1);
        flags = text.substr(1, flagsEnd);
    }
    parsed.relation = relationFromFlags(flags);
    parsed.versioned = true;
    parsed.version = text.substr(versionBlank + 1);
    return parsed;
}

// The two halves of the 128-bit product folded together.
uint64_t mixed(uint64_t a, uint64_t b) {
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}

// The hash of a text in the tables below: eight bytes a step, where
// std::hash takes twice the instructions on texts of a dependency's length.
[[gnu::always_inline]] inline uint32_t textHash(std::string_view text) {
    constexpr uint64_t kSeed = 0xa0761d6478bd642full;
    constexpr uint64_t kFactor = 0xe7037ed1a0b428dbull;
    const char* bytes = text.data();
    size_t left = text.size();
    uint64_t hash = kSeed ^ left;
    for (; left > 8; left -= 8, bytes += 8) hash = mixed(hash ^ load64(bytes), kFactor);
    // The last one to eight bytes; for four or more, two words that may overlap.
    uint64_t last = 0;
    if (left >= 4) {
        last = load32(bytes) | load32(bytes + left - 4) << 32;
    } else if (left > 0) {
        const auto byte = [bytes](size_t i) { return static_cast<uint64_t>(static_cast<unsigned char>(bytes[i])); };
        last = byte(0) << 16 | byte(left >> 1) << 8 | byte(left - 1);
    }
    hash = mixed(hash ^ last, kFactor ^ left);
    return static_cast<uint32_t>(hash ^ hash >> 32);
}

// An entry of a SharedTexts table; the text it was made from lies right
// behind the whole entry.
struct SharedEntry {
    SharedEntry* next = nullptr;
    mutable std::atomic<uint32_t> holders{1};
    uint32_t hash = 0;
    uint32_t length = 0;
};

// Room for the entries of one table, taken and given back under its lock:
// blocks cut into pieces of a multiple of eight bytes, and a list of the
// pieces given back for each size. Reading a repository makes tens of
// thousands of entries, and a call of the general allocator each cost as
// much as finding one. Blocks are kept until the process ends: the
// repositories read later take their pieces again.
class EntryStore {
public:
    EntryStore() = default;
    EntryStore(const EntryStore&) = delete;
    EntryStore& operator=(const EntryStore&) = delete;

    void* take(size_t bytes) {
        const size_t size = roundedUp(bytes);
        if (size > kLargest) return ::operator new(bytes);
        void* piece = nullptr;
        if (Piece*& first = given[size / kUnit]; first != nullptr) {
            piece = first;
            first = first->next;
        } else {
            if (size > room) {
                blocks.emplace_back(new char[kBlock]);
                free = blocks.back().get();
                room = kBlock;
                poison(free, room);
            }
            piece = free;
            free += size;
            room -= size;
        }
        unpoison(piece, size);
        return piece;
    }

    void giveBack(void* piece, size_t bytes) {
        const size_t size = roundedUp(bytes);
        if (size > kLargest) {
            ::operator delete(piece);
            return;
        }
        Piece*& first = given[size / kUnit];
        first = new (piece) Piece{first};
        // Past the link, nothing may be read until the piece is taken again.
        poison(static_cast<char*>(piece) + sizeof(Piece), size - sizeof(Piece));
    }

private:
    static constexpr size_t kUnit = 8;
    static constexpr size_t kLargest = 512;
    static constexpr size_t kBlock = size_t(64) << 10;

    struct Piece {
        Piece* next;
    };

    static size_t roundedUp(size_t bytes) { return (bytes + kUnit - 1) & ~(kUnit - 1); }

#if defined(__SANITIZE_ADDRESS__)
    static void poison(void* at, size_t size) { __asan_poison_memory_region(at, size); }
    static void unpoison(void* at, size_t size) { __asan_unpoison_memory_region(at, size); }
#else
    static void poison(void*, size_t) {}
    static void unpoison(void*, size_t) {}
#endif

    Piece* given[kLargest / kUnit + 1] = {};
    std::vector<std::unique_ptr<char[]>> blocks;
    char* free = nullptr;
    size_t room = 0;
};

// Objects made from texts, one per distinct text, each kept while anything
// holds it: an entry goes with its last holder, so what a dropped repository
// made goes with its packages. Dependencies are made and dropped on several
// threads of the web interface: finding, adding and removing an entry take
// the lock; a holder that is not the last one leaves without it.
// `Entry` derives from SharedEntry and is made from the text (it may raise).
template <class Entry>
class SharedTexts {
public:
    explicit SharedTexts(size_t firstBuckets) : buckets(firstBuckets, nullptr) {}
    SharedTexts(const SharedTexts&) = delete;
    SharedTexts& operator=(const SharedTexts&) = delete;

    const Entry* acquire(std::string_view text) { return acquire(text, textHash(text)); }

    // `hash` is textHash(text); a new entry is made of the text and the context.
    template <class... Context>
    const Entry* acquire(std::string_view text, uint32_t hash, Context... context) {
        std::lock_guard<std::mutex> guard(mutex);
        SharedEntry*& head = buckets[hash & (buckets.size() - 1)];
        for (SharedEntry* e = head; e != nullptr; e = e->next) {
            if (holds(static_cast<const Entry*>(e), text, hash)) {
                e->holders.fetch_add(1, std::memory_order_relaxed);
                return static_cast<const Entry*>(e);
            }
        }
        Entry* made = make(text, hash, context...);
        made->next = head;
        head = made;
        if (++count > buckets.size()) grow();
        return made;
    }

    // One more holder of an entry already held.
    static void hold(const Entry* entry) { entry->holders.fetch_add(1, std::memory_order_relaxed); }

    void release(const Entry* held) {
        Entry* entry = const_cast<Entry*>(held);
        uint32_t holders = entry->holders.load(std::memory_order_relaxed);
        while (holders > 1) {
            if (entry->holders.compare_exchange_weak(holders, holders - 1, std::memory_order_release,
                                                     std::memory_order_relaxed)) {
                return;
            }
        }
        // Perhaps the last holder: only under the lock, where no one can find the entry meanwhile.
        std::lock_guard<std::mutex> guard(mutex);
        if (entry->holders.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
        SharedEntry** link = &buckets[entry->hash & (buckets.size() - 1)];
        while (*link != entry) link = &(*link)->next;
        *link = entry->next;
        --count;
        const size_t bytes = sizeof(Entry) + entry->length;
        entry->~Entry();
        store.giveBack(entry, bytes);
    }

    size_t size() {
        std::lock_guard<std::mutex> guard(mutex);
        return count;
    }

    static const char* textOf(const Entry* entry) { return reinterpret_cast<const char*>(entry + 1); }

    static bool holds(const Entry* entry, std::string_view text, uint32_t hash) {
        return entry->hash == hash && entry->length == text.size() && sameBytes(textOf(entry), text.data(), text.size());
    }

private:

    // Made first: a text that does not parse leaves nothing behind.
    template <class... Context>
    Entry* make(std::string_view text, uint32_t hash, Context... context) {
        static_assert(alignof(Entry) <= 8, "the store's pieces are aligned to eight bytes");
        if (text.size() > UINT32_MAX) throw WX_INTERNAL_ERROR("dependency.cpp");
        void* memory = store.take(sizeof(Entry) + text.size());
        Entry* entry = nullptr;
        try {
            entry = new (memory) Entry(text, context...);
        } catch (...) {
            store.giveBack(memory, sizeof(Entry) + text.size());
            throw;
        }
        entry->hash = hash;
        entry->length = static_cast<uint32_t>(text.size());
        std::char_traits<char>::copy(reinterpret_cast<char*>(entry + 1), text.data(), text.size());
        return entry;
    }

    void grow() {
        std::vector<SharedEntry*> grown(buckets.size() * 2, nullptr);
        for (SharedEntry* head : buckets) {
            while (head != nullptr) {
                SharedEntry* next = head->next;
                SharedEntry*& slot = grown[head->hash & (grown.size() - 1)];
                head->next = slot;
                slot = head;
                head = next;
            }
        }
        buckets.swap(grown);
    }

    std::mutex mutex;
    std::vector<SharedEntry*> buckets;  // a power of two of them
    size_t count = 0;
    EntryStore store;  // the entries' room
};

// One version of dependency texts: the repository's texts name a few hundred versions.
struct VersionEntry : Version, SharedEntry {
    explicit VersionEntry(std::string_view text) : Version(text) {}
};

// Never destroyed: static dependencies are dropped during the process's end.
SharedTexts<VersionEntry>& versionTable() {
    static SharedTexts<VersionEntry>* table = new SharedTexts<VersionEntry>(256);
    return *table;
}

} // namespace

// The table of the dependencies' versions serves the packages too: a
// package's version text is mostly that of its own "name = version" provide.
const Version* sharedVersion(std::string_view text) { return versionTable().acquire(text); }

void VersionDrop::operator()(const Version* version) const {
    if (const VersionEntry* entry = dynamic_cast<const VersionEntry*>(version)) versionTable().release(entry);
    else delete version;
}

namespace {

struct TermsEntry : DependencyLogical::Terms, SharedEntry {
    // Raises the version parser's errors. The version is found through
    // `texts` where one is given.
    explicit TermsEntry(std::string_view text, DependencyTexts* texts = nullptr) {
        const ParsedText parsed = parseText(text);
        name = internString(parsed.name);
        relation = parsed.relation;
        if (!parsed.versioned) return;
        version = texts != nullptr ? texts->acquireVersion(parsed.version) : versionTable().acquire(parsed.version);
    }
    ~TermsEntry() {
        if (version != nullptr) versionTable().release(static_cast<const VersionEntry*>(version));
    }
    TermsEntry(const TermsEntry&) = delete;
    TermsEntry& operator=(const TermsEntry&) = delete;

    // Here rather than in Terms: it takes the room that pads SharedEntry's
    // fields, and an entry of a repository's hundred thousand takes five
    // words instead of six.
    DependencyLogical::Relation relation = DependencyLogical::REL_NONE;
};
static_assert(sizeof(TermsEntry) <= sizeof(DependencyLogical::Terms) + sizeof(SharedEntry),
              "the relation lies in the padding of the entry's fields");

// Never destroyed, as the versions' table. A system's and its sources'
// records hold some ten thousand texts: room for them from the start.
SharedTexts<TermsEntry>& termsTable() {
    static SharedTexts<TermsEntry>* table = new SharedTexts<TermsEntry>(32768);
    return *table;
}

const TermsEntry* entryOf(const DependencyLogical::Terms* terms) { return static_cast<const TermsEntry*>(terms); }

} // namespace

DependencyLogical::Relation DependencyLogical::getRelation() const { return entryOf(terms)->relation; }

namespace {

void refuseEmpty(const Package* owner) {
    {
        LogRecord log(0, LOG_LINE);
        log << "Error: empty data for dependency of package " << static_cast<const void*>(owner);
        if (owner != nullptr) log << " " << *owner;
    }
    throw WX_INTERNAL_ERROR("dependency.cpp");
}

} // namespace

DependencyLogical::DependencyLogical(std::string_view text, const Package* owner_) : Dependency(LOGICAL, owner_), terms(nullptr) {
    if (text.empty()) refuseEmpty(owner_);
    terms = termsTable().acquire(text);
}

DependencyLogical::DependencyLogical(const DependencyLogical& other, const Package* owner_)
    : Dependency(LOGICAL, owner_), terms(other.terms) {
    SharedTexts<TermsEntry>::hold(entryOf(terms));
}

DependencyLogical::~DependencyLogical() { termsTable().release(entryOf(terms)); }

// --- DependencyTexts -----------------------------------------------------------

namespace {

// Places for the first 1024 entries; twice as many as kept at most.
constexpr size_t kFewestPlaces = size_t(1) << 11;

template <class Entry>
SharedTexts<Entry>& tableOf();
template <>
SharedTexts<TermsEntry>& tableOf() { return termsTable(); }
template <>
SharedTexts<VersionEntry>& tableOf() { return versionTable(); }

} // namespace

// What a table keeps, of entries of tableOf<Entry>(): each held once.
struct DependencyTexts::Kept {
    template <class Entry>
    [[gnu::always_inline]] static const Entry* find(const Table& kept, std::string_view text, uint32_t hash) {
        if (!kept.places) return nullptr;
        for (size_t at = hash & kept.mask; kept.places[at] != nullptr; at = (at + 1) & kept.mask) {
            const Entry* entry = static_cast<const Entry*>(kept.places[at]);
            if (SharedTexts<Entry>::holds(entry, text, hash)) {
                SharedTexts<Entry>::hold(entry);
                return entry;
            }
        }
        return nullptr;
    }

    // An entry not kept yet, from the shared table; kept from now on.
    template <class Entry, class... Context>
    static const Entry* acquire(Table& kept, std::string_view text, uint32_t hash, Context... context) {
        // Room first: a text that does not read leaves nothing to undo.
        if (kept.count == kept.most) clear<Entry>(kept);
        if (2 * (kept.count + 1) > kept.mask + 1) grow<Entry>(kept);
        const Entry* found = tableOf<Entry>().acquire(text, hash, context...);
        size_t at = hash & kept.mask;
        while (kept.places[at] != nullptr) at = (at + 1) & kept.mask;
        SharedTexts<Entry>::hold(found);
        kept.places[at] = found;
        ++kept.count;
        return found;
    }

    template <class Entry>
    static void clear(Table& kept) {
        if (kept.count == 0) return;
        for (size_t i = 0; i <= kept.mask; ++i) {
            if (kept.places[i] == nullptr) continue;
            tableOf<Entry>().release(static_cast<const Entry*>(kept.places[i]));
            kept.places[i] = nullptr;
        }
        kept.count = 0;
    }

    template <class Entry>
    static void grow(Table& kept) {
        size_t size = 2 * (kept.mask + 1);
        if (!kept.places) {
            for (size = 2; size < kFewestPlaces && size < 2 * kept.most;) size *= 2;
        }
        // calloc: the fresh pages of a large table are zero already.
        std::unique_ptr<const void*[], Free> grown(static_cast<const void**>(std::calloc(size, sizeof(const void*))));
        if (!grown) throw std::bad_alloc();
        const size_t mask = size - 1;
        for (size_t i = 0; kept.places && i <= kept.mask; ++i) {
            if (kept.places[i] == nullptr) continue;
            size_t at = static_cast<const Entry*>(kept.places[i])->hash & mask;
            while (grown[at] != nullptr) at = (at + 1) & mask;
            grown[at] = kept.places[i];
        }
        kept.places = std::move(grown);
        kept.mask = mask;
    }
};

DependencyTexts::DependencyTexts(size_t most) : terms(std::max(most, size_t(1))), versions(std::max(most, size_t(1))) {}

DependencyTexts::~DependencyTexts() {
    Kept::clear<TermsEntry>(terms);
    Kept::clear<VersionEntry>(versions);
}

void DependencyTexts::Free::operator()(void* memory) const { std::free(memory); }

inline const DependencyLogical::Terms* DependencyTexts::acquire(std::string_view text) {
    const uint32_t hash = textHash(text);
    if (const TermsEntry* found = Kept::find<TermsEntry>(terms, text, hash)) return found;
    return acquireNew(text, hash);
}

const DependencyLogical::Terms* DependencyTexts::acquireNew(std::string_view text, uint32_t hash) {
    return Kept::acquire<TermsEntry>(terms, text, hash, this);
}

const Version* DependencyTexts::acquireVersion(std::string_view text) {
    const uint32_t hash = textHash(text);
    if (const VersionEntry* found = Kept::find<VersionEntry>(versions, text, hash)) return found;
    return Kept::acquire<VersionEntry>(versions, text, hash);
}

DependencyLogical::DependencyLogical(std::string_view text, const Package* owner_, DependencyTexts& texts)
    : Dependency(LOGICAL, owner_), terms(nullptr) {
    if (text.empty()) refuseEmpty(owner_);
    terms = texts.acquire(text);
}

size_t DependencyLogical::sharedTermsCount() { return termsTable().size(); }

size_t DependencyLogical::sharedVersionsCount() { return versionTable().size(); }

bool DependencyLogical::doMatches(const Dependency* other) const {
    if (!other->isLogical()) return false;
    const TermsEntry& a = *entryOf(terms);
    const TermsEntry& b = *entryOf(static_cast<const DependencyLogical*>(other)->terms);
    if (b.name != a.name) return false;
    if (a.relation == REL_NONE && b.relation == REL_NONE) return true;
    if (!a.version || !b.version) return true;

    // Compared through this side's version object; a missing release matches any release.
    const Version& va = *a.version;
    const Version& vb = *b.version;
    int c = 0;
    if (va.hasEpoch() && vb.hasEpoch()) {
        c = va.compareEpoch(vb);
    } else if (va.hasEpoch() && va.getEpoch() != 0) {
        c = 1;
    } else if (vb.hasEpoch() && vb.getEpoch() != 0) {
        c = -1;
    }
    if (c == 0) {
        c = va.compareVersion(vb);
        if (c == 0 && !va.getRelease().empty() && !vb.getRelease().empty()) c = va.compareRelease(vb);
    }

    const Relation ra = a.relation;
    const Relation rb = b.relation;
    if (c < 0) return inRelations(ra, REL_GT, REL_GE) || inRelations(rb, REL_LT, REL_LE);
    if (c > 0) return inRelations(ra, REL_LT, REL_LE) || inRelations(rb, REL_GT, REL_GE);
    return (inRelations(ra, REL_EQ, REL_LE, REL_GE) && inRelations(rb, REL_EQ, REL_LE, REL_GE)) ||
           (inRelations(ra, REL_LT, REL_LE) && inRelations(rb, REL_LT, REL_LE)) ||
           (inRelations(ra, REL_GT, REL_GE) && inRelations(rb, REL_GT, REL_GE));
}

uint32_t DependencyLogical::hash() const {
    return rotateRight(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(terms->name)), 11) * 5u;
}

uint32_t DependencyLogical::hashWithRelation() const {
    return hash() ^ (static_cast<uint32_t>(entryOf(terms)->relation) * 0x9e3779b9u);
}

bool DependencyLogical::doSameName(const Dependency* other) const {
    return other->isLogical() && static_cast<const DependencyLogical*>(other)->terms->name == terms->name;
}

bool DependencyLogical::doEquals(const Dependency* other) const {
    if (!other->isLogical()) return false;
    const TermsEntry& a = *entryOf(terms);
    const TermsEntry& b = *entryOf(static_cast<const DependencyLogical*>(other)->terms);
    if (&a == &b) return true;
    if (b.name != a.name || b.relation != a.relation) return false;
    if (!a.version || !b.version) return !a.version && !b.version;
    return *a.version == *b.version;
}

DependencyPtr DependencyLogical::clone() const { return DependencyPtr(new DependencyLogical(*this, getOwner())); }

const char* DependencyLogical::relationText(Relation rel) {
    switch (rel) {
    case REL_EQ: return " = ";
    case REL_LT: return " < ";
    case REL_LE: return " <= ";
    case REL_GE: return " >= ";
    case REL_GT: return " > ";
    default: return "";
    }
}

std::ostream& DependencyLogical::print(std::ostream& out) const {
    std::string text;
    appendTo(text);
    return out << text;
}

void DependencyLogical::appendTo(std::string& out) const {
    out += terms->name;
    if (!terms->version) return;
    const Relation relation = getRelation();
    if (relation == REL_NONE) throw WX_INTERNAL_ERROR("dependency.cpp");
    out += relationText(relation);
    terms->version->appendTo(out);
}
