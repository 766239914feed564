#include "packages/interned.h"

#include <cstring>
#include <mutex>

#include "core/error.h"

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

StringPool::StringPool() : buckets(primeNotBelow(100), nullptr) {}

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
        if (n->hash == hash && n->length == length && (length == 0 || std::memcmp(n->text, text, length) == 0)) return n->text;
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
    static StringPool* pool = new StringPool;
    return *pool;
}

const char* internString(std::string_view text) {
    static std::mutex* const mutex = new std::mutex;  // never destroyed, as the pool
    std::lock_guard<std::mutex> guard(*mutex);
    return StringPool::global().intern(text);
}
