#include "packages/dependency.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <new>
#include <climits>
#include <cstdint>
#include <sstream>

#include "core/error.h"
#include "core/log.h"
#include "packages/interned.h"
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
static_assert(sizeof(DependencyLogical) == 4 * sizeof(void*), "a logical dependency is four words");

Dependency::Dependency(Kind kind, const Package* owner_)
    : ownerAndKind(reinterpret_cast<uintptr_t>(owner_ != nullptr ? owner_ : dummyMaster()) | kind) {}


std::string Dependency::toString() const {
    std::ostringstream out;
    print(out);
    return out.str();
}

void Dependency::appendTo(std::string& out) const { out += toString(); }

// A count and a room, then that many places for resolvers, of which the
// first `count` are made. A block made by setResolvers is shared: its room
// word holds kShared and the number of its holders, its room is its count,
// and it never changes; a dependency that changes its resolvers takes a
// copy of its own first.
struct Dependency::ResolverBlock {
    static constexpr uint32_t kShared = 0x80000000u;

    uint32_t count;
    std::atomic<uint32_t> word;  // the room, or kShared | holders

    bool shared() const { return (word.load(std::memory_order_relaxed) & kShared) != 0; }
    uint32_t room() const { return shared() ? count : word.load(std::memory_order_relaxed); }
    boost::weak_ptr<Dependency>* items() { return reinterpret_cast<boost::weak_ptr<Dependency>*>(this + 1); }

    static ResolverBlock* make(size_t room, uint32_t word) {
        if (room >= kShared) throw WX_INTERNAL_ERROR("dependency.cpp");
        void* memory = ::operator new(sizeof(ResolverBlock) + room * sizeof(boost::weak_ptr<Dependency>));
        return new (memory) ResolverBlock{0, {word}};
    }

    static void hold(ResolverBlock* block) { block->word.fetch_add(1, std::memory_order_relaxed); }

    // Lets go of one hold: an own block, or the last holder of a shared one, frees it.
    static void drop(ResolverBlock* block) {
        if (block == nullptr) return;
        if (block->shared() && (block->word.fetch_sub(1, std::memory_order_acq_rel) & ~kShared) != 1) return;
        for (uint32_t i = 0; i < block->count; ++i) block->items()[i].~weak_ptr();
        block->~ResolverBlock();
        ::operator delete(block);
    }
};
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t), "a resolver block's header is two words");

Dependency::~Dependency() { ResolverBlock::drop(resolvers); }

void Dependency::resizeResolvers(size_t room) {
    ResolverBlock* grown = ResolverBlock::make(room, static_cast<uint32_t>(room));
    if (resolvers != nullptr) {
        const bool shared = resolvers->shared();
        for (uint32_t i = 0; i < resolvers->count; ++i) {
            boost::weak_ptr<Dependency>& item = resolvers->items()[i];
            if (shared) new (grown->items() + i) boost::weak_ptr<Dependency>(item);
            else new (grown->items() + i) boost::weak_ptr<Dependency>(std::move(item));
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
    new (resolvers->items() + count) boost::weak_ptr<Dependency>(provide);
    ++resolvers->count;
}

void Dependency::reserveResolvers(size_t more) {
    const size_t wanted = resolverCount() + more;
    if (more != 0 && (resolvers == nullptr || resolvers->shared() || resolvers->room() < wanted)) resizeResolvers(wanted);
}

void Dependency::setResolvers(const std::vector<DependencyPtr>& provides, ResolverShares& shares, size_t key) {
    clearResolvers();
    if (provides.empty()) return;
    ResolverBlock*& last = shares.last.at(key);
    if (last != nullptr && last->count == provides.size()) {
        bool same = true;
        for (size_t i = 0; i < provides.size() && same; ++i) same = last->items()[i].lock() == provides[i];
        if (same) {
            ResolverBlock::hold(last);
            resolvers = last;
            return;
        }
    }
    ResolverBlock* block = ResolverBlock::make(provides.size(), ResolverBlock::kShared | 1u);
    for (const DependencyPtr& provide : provides) new (block->items() + block->count++) boost::weak_ptr<Dependency>(provide);
    resolvers = block;
    ResolverBlock::hold(block);
    ResolverBlock::drop(last);
    last = block;
}

ResolverShares::ResolverShares(size_t keys) : last(keys, nullptr) {}

ResolverShares::~ResolverShares() {
    for (Dependency::ResolverBlock* block : last) Dependency::ResolverBlock::drop(block);
}

size_t Dependency::resolverCount() const { return resolvers == nullptr ? 0 : resolvers->count; }

DependencyPtr Dependency::getResolver(size_t index) const {
    if (index >= resolverCount()) return DependencyPtr();
    return resolvers->items()[index].lock();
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

ParsedText parseText(std::string_view text) {
    ParsedText parsed;
    if (parseDebianForm(text, parsed)) return parsed;

    // The last blank (never index 0) ends the flags; everything after it is the version.
    size_t versionBlank = std::string_view::npos;
    for (size_t i = text.size(); i-- > 1;) {
        if (text[i] == ' ') {
            versionBlank = i;
            break;
        }
    }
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

// An entry of a SharedTexts table; the text it was made from lies right
// behind the whole entry.
struct SharedEntry {
    SharedEntry* next = nullptr;
    mutable std::atomic<uint32_t> holders{1};
    uint32_t hash = 0;
    uint32_t length = 0;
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
    SharedTexts() : buckets(256, nullptr) {}
    SharedTexts(const SharedTexts&) = delete;
    SharedTexts& operator=(const SharedTexts&) = delete;

    const Entry* acquire(std::string_view text) {
        const uint32_t hash = static_cast<uint32_t>(std::hash<std::string_view>()(text));
        std::lock_guard<std::mutex> guard(mutex);
        SharedEntry*& head = buckets[hash & (buckets.size() - 1)];
        for (SharedEntry* e = head; e != nullptr; e = e->next) {
            if (e->hash == hash && e->length == text.size() &&
                std::char_traits<char>::compare(textOf(static_cast<const Entry*>(e)), text.data(), text.size()) == 0) {
                e->holders.fetch_add(1, std::memory_order_relaxed);
                return static_cast<const Entry*>(e);
            }
        }
        Entry* made = make(text, hash);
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
        entry->~Entry();
        ::operator delete(entry);
    }

    size_t size() {
        std::lock_guard<std::mutex> guard(mutex);
        return count;
    }

private:
    static const char* textOf(const Entry* entry) { return reinterpret_cast<const char*>(entry + 1); }

    // Made first: a text that does not parse leaves nothing behind.
    static Entry* make(std::string_view text, uint32_t hash) {
        if (text.size() > UINT32_MAX) throw WX_INTERNAL_ERROR("dependency.cpp");
        void* memory = ::operator new(sizeof(Entry) + text.size());
        Entry* entry = nullptr;
        try {
            entry = new (memory) Entry(text);
        } catch (...) {
            ::operator delete(memory);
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
};

// One version of dependency texts: the repository's texts name a few hundred versions.
struct VersionEntry : Version, SharedEntry {
    explicit VersionEntry(std::string_view text) : Version(text) {}
};

// Never destroyed: static dependencies are dropped during the process's end.
SharedTexts<VersionEntry>& versionTable() {
    static SharedTexts<VersionEntry>* table = new SharedTexts<VersionEntry>;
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
    // Raises the version parser's errors.
    explicit TermsEntry(std::string_view text) {
        const ParsedText parsed = parseText(text);
        name = internString(parsed.name);
        relation = parsed.relation;
        if (!parsed.versioned) return;
        version = versionTable().acquire(parsed.version);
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

SharedTexts<TermsEntry>& termsTable() {
    static SharedTexts<TermsEntry>* table = new SharedTexts<TermsEntry>;
    return *table;
}

const TermsEntry* entryOf(const DependencyLogical::Terms* terms) { return static_cast<const TermsEntry*>(terms); }

} // namespace

DependencyLogical::Relation DependencyLogical::getRelation() const { return entryOf(terms)->relation; }

DependencyLogical::DependencyLogical(std::string_view text, const Package* owner_) : Dependency(LOGICAL, owner_), terms(nullptr) {
    if (text.empty()) {
        {
            LogRecord log(0, LOG_LINE);
            log << "Error: empty data for dependency of package " << static_cast<const void*>(owner_);
            if (owner_ != nullptr) log << " " << *owner_;
        }
        throw WX_INTERNAL_ERROR("dependency.cpp");
    }
    terms = termsTable().acquire(text);
}

DependencyLogical::DependencyLogical(const DependencyLogical& other, const Package* owner_)
    : Dependency(LOGICAL, owner_), terms(other.terms) {
    SharedTexts<TermsEntry>::hold(entryOf(terms));
}

DependencyLogical::~DependencyLogical() { termsTable().release(entryOf(terms)); }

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
