#pragma once

#include <cstddef>

namespace wxtest {

// While one lives, the objects of `size` bytes that the thread makes with
// new come from one reserved block, each above the one made before it or,
// with `descending`, each below it: objects made one after another then lie
// in the order asked for, whatever the allocator would have done. The block
// holds a few thousand objects; what is made beyond them comes from the
// allocator again (arranged() tells).
class ArrangedObjects {
public:
    ArrangedObjects(std::size_t size, bool descending);
    ~ArrangedObjects();
    ArrangedObjects(const ArrangedObjects&) = delete;
    ArrangedObjects& operator=(const ArrangedObjects&) = delete;

    // The objects placed in the block so far, and whether all of the size were.
    static int placed();
    static bool arranged();
};

} // namespace wxtest
