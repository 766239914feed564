#include "core/guarded_arrays.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

// This test program replaces the global new[] and delete[]: outside a guard
// they are malloc and free, which the sanitizers watch as before.

// Named apart: the files of a test program may be compiled as one.
namespace guarded_arrays {

thread_local int guards = 0;
thread_local int placedArrays = 0;

// The arrays placed and not yet deleted: where each lies and its mapping.
struct Placement {
    void* array;
    void* mapping;
    size_t length;
};
constexpr int kPlacements = 64;
Placement placements[kPlacements];
std::atomic<int> outstanding{0};
std::mutex placementsLock;

// The array at the end of fresh pages followed by one without access; null
// when no more can be kept track of.
void* place(std::size_t size) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t data = (size + page - 1) / page * page + (size == 0 ? page : 0);
    std::lock_guard<std::mutex> hold(placementsLock);
    Placement* slot = nullptr;
    for (Placement& p : placements)
        if (p.array == nullptr) slot = &p;
    if (slot == nullptr) return nullptr;
    void* mapping = mmap(nullptr, data + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) throw std::bad_alloc();
    char* guard = static_cast<char*>(mapping) + data;
    if (mprotect(guard, page, PROT_NONE) != 0) {
        munmap(mapping, data + page);
        throw std::bad_alloc();
    }
    *slot = Placement{guard - size, mapping, data + page};
    ++outstanding;
    ++placedArrays;
    return slot->array;
}

// Unmaps the array if it was placed; false for any other.
bool unplace(void* array) {
    if (outstanding.load() == 0) return false;
    std::lock_guard<std::mutex> hold(placementsLock);
    for (Placement& p : placements) {
        if (p.array != array) continue;
        munmap(p.mapping, p.length);
        p = Placement{nullptr, nullptr, 0};
        --outstanding;
        return true;
    }
    return false;
}

} // namespace guarded_arrays

void* operator new[](std::size_t size) {
    if (guarded_arrays::guards > 0)
        if (void* array = guarded_arrays::place(size)) return array;
    if (void* array = std::malloc(size == 0 ? 1 : size)) return array;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new[](size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Out of line: inlined where the array was made, GCC takes its free for
// the mismatched end of a new[].
[[gnu::noinline]] void operator delete[](void* array) noexcept {
    if (array != nullptr && !guarded_arrays::unplace(array)) std::free(array);
}

void operator delete[](void* array, std::size_t) noexcept { operator delete[](array); }

void operator delete[](void* array, const std::nothrow_t&) noexcept { operator delete[](array); }

namespace wxtest {

GuardedArrays::GuardedArrays() { ++guarded_arrays::guards; }

GuardedArrays::~GuardedArrays() { --guarded_arrays::guards; }

int GuardedArrays::placed() { return guarded_arrays::placedArrays; }

} // namespace wxtest
