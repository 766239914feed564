#pragma once

namespace wxtest {

// While one lives, each array that the thread allocates with new[] ends
// exactly where a page that cannot be accessed begins: a read past the end
// of the array ends the process with SIGSEGV at once, also in code the
// sanitizers do not watch (a library of the system's, such as TinyXML, which
// reads a file into such an array). For arrays of bytes only: the arrays
// placed so have no alignment.
class GuardedArrays {
public:
    GuardedArrays();
    ~GuardedArrays();
    GuardedArrays(const GuardedArrays&) = delete;
    GuardedArrays& operator=(const GuardedArrays&) = delete;

    // The arrays placed so far by this thread, under any guard.
    static int placed();
};

} // namespace wxtest
