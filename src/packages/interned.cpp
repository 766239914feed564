#include "packages/interned.h"

#include <cstring>
#include <mutex>

#include "core/error.h"
#include "packages/unaligned.h"

namespace {

constexpr size_t kChunkSize = 65536;

const uint32_t kPrimes[] = {
    53u,        97u,        193u,        389u,        769u,        1543u,       3079u,
    6151u,      12289u,     24593u,      49157u,      98317u,      196613u,     393241u,
    786433u,    1572869u,   3145739u,    6291469u,    12582917u,   25165843u,   50331653u,
    100663319u, 201326611u, 402653189u,  805306457u,  1610612741u, 3221225473u, 4294967291u,
};

size_t primeNotBelow(size_t n) {
    for (uint32_t p : kPrimes) {
        if (p >= n) return p;
    }
    return kPrimes[sizeof kPrimes / sizeof kPrimes[0] - 1];
}

} // namespace

uint32_t internHash(const char* text, size_t length) {
    uint32_t h = 0;
    for (size_t i = 0; i < length; ++i) h = 5 * h + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(text[i])));
    return h;
}

StringPool::StringPool() : StringPool(100) {}

StringPool::StringPool(size_t expected) : buckets(primeNotBelow(expected), nullptr) {}

StringPool::~StringPool() = default;

char* StringPool::copyText(const char* text, size_t length) {
    const size_t need = length + 1;
    if (need > kChunkSize) {
        // Too big for a chunk: a block of its own, so the current chunk stays in use.
        blocks.emplace_back(new char[need]);
        char* copy = blocks.back().get();
        std::memcpy(copy, text, length);  // length > 0 here
        copy[length] = '\0';
        return copy;
    }
    if (need > left) {
        blocks.emplace_back(new char[kChunkSize]);
        free = blocks.back().get();
        left = kChunkSize;
    }
    char* copy = free;
    if (length != 0) std::memcpy(copy, text, length);
    copy[length] = '\0';
    const size_t used = (need + 3) & ~size_t(3);
    if (used >= left) {
        left = 0;
    } else {
        free += used;
        left -= used;
    }
    return copy;
}

void StringPool::grow(size_t wanted) {
    std::vector<Node*> grown(primeNotBelow(wanted), nullptr);
    for (Node* head : buckets) {
        while (head != nullptr) {
            Node* next = head->next;
            Node*& slot = grown[head->hash % grown.size()];
            head->next = slot;
            slot = head;
            head = next;
        }
    }
    buckets.swap(grown);
}

const char* StringPool::intern(const char* text, size_t length) {
    if (length > UINT32_MAX) throw WX_INTERNAL_ERROR("interned.cpp");
    const uint32_t hash = internHash(text, length);
    for (Node* n = buckets[hash % buckets.size()]; n != nullptr; n = n->next) {
        if (n->hash == hash && n->length == length && sameBytes(n->text, text, length)) return n->text;
    }
    const char* copy = copyText(text, length);
    if (count + 1 > buckets.size()) grow(count + 1);
    Node*& head = buckets[hash % buckets.size()];
    nodes.push_back(Node{head, copy, static_cast<uint32_t>(length), hash});
    head = &nodes.back();
    ++count;
    return copy;
}

StringPool& StringPool::global() {
    // Never destroyed: interned pointers must stay valid during static destruction too.
    // The names of a system's and its sources' packages: some ten thousand.
    static StringPool* pool = new StringPool(12000);
    return *pool;
}

namespace {

// The copies of the global pool this thread asked for last, by a key of a
// few of their bytes: a text asked for again soon (the arch of every
// package, a package's name in its own provide) is found without the pool's
// lock and without hashing it whole. The pool never moves or frees a copy,
// so an entry stays valid for the thread's life.
struct RecentCopies {
    static constexpr size_t kEntries = 4096;
    struct Entry {
        const char* copy;
        size_t length;
    };
    Entry entries[kEntries];

    // From the length and the first and last eight bytes (fewer of a shorter text).
    static size_t indexOf(std::string_view text) {
        const size_t n = text.size();
        uint64_t key = n;
        if (n >= 8) {
            key ^= load64(text.data()) ^ (load64(text.data() + n - 8) << 7 | load64(text.data() + n - 8) >> 57);
        } else if (n > 0) {
            key ^= static_cast<uint64_t>(static_cast<unsigned char>(text[0])) << 8 |
                   static_cast<uint64_t>(static_cast<unsigned char>(text[n / 2])) << 16 |
                   static_cast<uint64_t>(static_cast<unsigned char>(text[n - 1])) << 24;
        }
        return static_cast<size_t>((key * 0x9e3779b97f4a7c15ull) >> 52);
    }
};
static_assert(RecentCopies::kEntries == 4096, "indexOf gives twelve bits");

// Zero at the start of each thread, with nothing to construct or destroy.
thread_local RecentCopies recentCopies;

} // namespace

const char* internString(std::string_view text) {
    RecentCopies::Entry& recent = recentCopies.entries[RecentCopies::indexOf(text)];
    if (recent.copy != nullptr && recent.length == text.size() &&
        sameBytes(recent.copy, text.data(), text.size())) {
        return recent.copy;
    }
    static std::mutex* const mutex = new std::mutex;  // never destroyed, as the pool
    const char* copy;
    {
        std::lock_guard<std::mutex> guard(*mutex);
        copy = StringPool::global().intern(text);
    }
    recent = RecentCopies::Entry{copy, text.size()};
    return copy;
}
