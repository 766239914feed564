#include "arranged_objects.h"

#include <cstdlib>
#include <new>

// This test program replaces the global new and delete: outside an
// arrangement they are malloc and free, which the sanitizers watch as before.

// Named apart: the files of a test program may be compiled as one.
namespace arranged_objects {

constexpr std::size_t kSlot = 1024;  // bytes, the largest object arranged
constexpr int kSlots = 4096;
alignas(alignof(std::max_align_t)) unsigned char block[kSlot * kSlots];

thread_local std::size_t size = 0;  // 0: no arrangement
thread_local bool descending = false;
thread_local int placed = 0;
thread_local bool overflowed = false;
// The slots of ascending arrangements are taken from the bottom up, those
// of descending ones from the top down: no slot is handed out twice.
int low = 0;
int high = kSlots;

bool inBlock(const void* object) {
    const auto* at = static_cast<const unsigned char*>(object);
    return at >= block && at < block + sizeof block;
}

void* arranged(std::size_t wanted) {
    if (size == 0 || wanted != size) return nullptr;
    if (low == high) {
        overflowed = true;
        return nullptr;
    }
    const int slot = descending ? --high : low++;
    ++placed;
    return block + static_cast<std::size_t>(slot) * kSlot;
}

} // namespace arranged_objects

void* operator new(std::size_t size) {
    if (void* object = arranged_objects::arranged(size)) return object;
    if (void* object = std::malloc(size == 0 ? 1 : size)) return object;
    throw std::bad_alloc();
}

// Objects of the block stay where they are until the process ends. Out of
// line: inlined where the object was made, GCC takes its free for the
// mismatched end of a new.
[[gnu::noinline]] void operator delete(void* object) noexcept {
    if (!arranged_objects::inBlock(object)) std::free(object);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void operator delete(void* object, std::size_t) noexcept { operator delete(object); }

void operator delete(void* object, const std::nothrow_t&) noexcept { operator delete(object); }

namespace wxtest {

ArrangedObjects::ArrangedObjects(std::size_t size, bool descending) {
    if (size > arranged_objects::kSlot) std::abort();
    arranged_objects::size = size;
    arranged_objects::descending = descending;
    arranged_objects::overflowed = false;
}

ArrangedObjects::~ArrangedObjects() { arranged_objects::size = 0; }

int ArrangedObjects::placed() { return arranged_objects::placed; }

bool ArrangedObjects::arranged() { return !arranged_objects::overflowed; }

} // namespace wxtest
