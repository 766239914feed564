// Package serials: handed out, given back with their packages, handed out
// again.
//
// Tables by serial (the resolver's, the package sets) are as large as the
// highest serial they are asked about. Were serials never reused, a long
// process that loads its repositories again and again (the web interface, the
// service mode) would grow them with every load, and would run out of serials
// in the end. So a deleted package's serial goes back to the pool, and the
// pool hands out the lowest free serials first: the highest serial in use,
// and with it every table, then follows the packages alive at once, and the
// end of the serials in use comes down again when the highest ones are free
// and no thread holds them at hand (a thread keeps up to 64 until it hands
// them out again or ends). Each thread takes and gives back serials in
// batches through a small cache of its own, a stack that gives the higher
// half back to the pool when it is full: making and deleting a package takes
// no lock but once a batch, and the cache holds back at most two batches a
// thread from the lowest-first order.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "packages/package.h"

namespace {

class SerialPool {
public:
    // Writes up to `wanted` serials to `out`, the lowest free ones first;
    // fewer (none) once the serials have run out. Returns how many.
    size_t take(uint32_t* out, size_t wanted) {
        std::lock_guard<std::mutex> guard(mutex);
        size_t made = 0;
        while (made < wanted && firstFreeWord < freeBits.size()) {
            uint64_t& word = freeBits[firstFreeWord];
            if (word == 0) {
                ++firstFreeWord;
                continue;
            }
            out[made++] = static_cast<uint32_t>(firstFreeWord * 64 + static_cast<size_t>(__builtin_ctzll(word)));
            word &= word - 1;
        }
        uint32_t top = end.load(std::memory_order_relaxed);
        while (made < wanted && top < Package::noSerial) out[made++] = top++;
        end.store(top, std::memory_order_relaxed);
        return made;
    }

    void give(const uint32_t* serials, size_t count) {
        if (count == 0) return;
        std::lock_guard<std::mutex> guard(mutex);
        for (size_t i = 0; i < count; ++i) {
            const size_t word = serials[i] / 64;
            if (word >= freeBits.size()) freeBits.resize(word + 1, 0);
            freeBits[word] |= uint64_t(1) << (serials[i] % 64);
            firstFreeWord = std::min(firstFreeWord, word);
        }
        lowerEnd();
    }

    // Every serial in use, or held by a thread's cache, is below it.
    uint32_t bound() const { return end.load(std::memory_order_relaxed); }

    // Never destroyed: packages are deleted during static destruction too.
    static SerialPool& global() {
        static SerialPool* const pool = new SerialPool;
        return *pool;
    }

private:
    // Takes the free serials at the top back from the pool into the range
    // never handed out.
    void lowerEnd() {
        uint32_t top = end.load(std::memory_order_relaxed);
        while (top > 0) {
            const size_t word = (top - 1) / 64;
            if (word >= freeBits.size()) break;  // the highest serial was never given back
            const unsigned used = top - word * 64;  // bits of the word below `top`: 1 to 64
            const uint64_t below = used == 64 ? ~uint64_t(0) : (uint64_t(1) << used) - 1;
            const uint64_t taken = ~freeBits[word] & below;
            if (taken == 0) {
                freeBits[word] = 0;
                top = static_cast<uint32_t>(word * 64);
                continue;
            }
            // The highest serial of the word that is still out stays; those above it are free.
            const unsigned keep = 64 - static_cast<unsigned>(__builtin_clzll(taken));
            freeBits[word] &= keep == 64 ? ~uint64_t(0) : (uint64_t(1) << keep) - 1;
            top = static_cast<uint32_t>(word * 64 + keep);
            break;
        }
        end.store(top, std::memory_order_relaxed);
        freeBits.resize(std::min(freeBits.size(), (size_t(top) + 63) / 64));
        firstFreeWord = std::min(firstFreeWord, freeBits.size());
    }

    std::mutex mutex;
    // A bit for each serial below `end`, set while the serial is free here.
    std::vector<uint64_t> freeBits;
    // The words before it have no free serial.
    size_t firstFreeWord = 0;
    // Written under the lock; read without it as a bound for the size of tables.
    std::atomic<uint32_t> end{0};
};

// A thread's serials at hand: a stack whose top is handed out next.
// Zero at the start of each thread, with nothing to construct or destroy, so
// that it may be used after the thread's end has given its serials back
// (packages deleted by the destructors of other thread-local or of static
// objects): a zero `limit` sends every call to the slow paths, which then
// pass each serial straight to the pool.
struct SerialCache {
    static constexpr uint32_t kBatch = 32;
    uint32_t held[2 * kBatch];
    uint32_t count;
    uint32_t limit;  // 2 * kBatch once the thread's end will give the serials back, else 0
    bool ended;      // the thread's end has given them back
};

thread_local SerialCache serialCache;

// Gives the thread's cache back to the pool at the thread's end.
struct SerialCacheReturn {
    ~SerialCacheReturn() {
        SerialCache& cache = serialCache;
        SerialPool::global().give(cache.held, cache.count);
        cache.count = 0;
        cache.limit = 0;
        cache.ended = true;
    }
};

// Arranges the cache's return at the thread's end, the first time a thread uses it.
bool serialCacheReady(SerialCache& cache) {
    if (cache.ended) return false;
    if (cache.limit == 0) {
        static thread_local SerialCacheReturn returner;
        (void)returner;
        cache.limit = 2 * SerialCache::kBatch;
    }
    return true;
}

uint32_t takeSerialSlowly(SerialCache& cache) {
    if (!serialCacheReady(cache)) {
        uint32_t serial = Package::noSerial;
        SerialPool::global().take(&serial, 1);
        return serial;
    }
    cache.count = static_cast<uint32_t>(SerialPool::global().take(cache.held, SerialCache::kBatch));
    if (cache.count == 0) return Package::noSerial;
    // The lowest on top.
    std::reverse(cache.held, cache.held + cache.count);
    return cache.held[--cache.count];
}

void giveSerialSlowly(SerialCache& cache, uint32_t serial) {
    if (!serialCacheReady(cache)) {
        SerialPool::global().give(&serial, 1);
        return;
    }
    if (cache.count == cache.limit) {
        // The higher half goes to the pool, where it may lower the end of
        // the serials in use; the thread keeps the lower one at hand.
        std::nth_element(cache.held, cache.held + SerialCache::kBatch, cache.held + cache.count);
        cache.count -= SerialCache::kBatch;
        SerialPool::global().give(cache.held + cache.count, SerialCache::kBatch);
    }
    cache.held[cache.count++] = serial;
}

} // namespace

uint32_t Package::nextSerial() {
    SerialCache& cache = serialCache;
    if (cache.count == 0) return takeSerialSlowly(cache);
    return cache.held[--cache.count];
}

void Package::returnSerial(uint32_t serial) {
    if (serial == noSerial) return;
    SerialCache& cache = serialCache;
    if (cache.count >= cache.limit) {
        giveSerialSlowly(cache, serial);
        return;
    }
    cache.held[cache.count++] = serial;
}

size_t Package::serialsIssued() { return SerialPool::global().bound(); }
