#pragma once

#include "core/error.h"

// Holds a pointer owned elsewhere; using it while it is null raises the
// internal error "Try of use NULL pointer: <header>:<line>" (3, 1, 0, 3).
// Every access form reports the same fixed location.
template <typename T>
class checked_pointer {
public:
    checked_pointer(T* pointer = nullptr) : ptr(pointer) {}

    T* operator->() const { return check(); }
    T& operator*() const { return *check(); }
    T* get() const { return ptr; }
    explicit operator bool() const { return ptr != nullptr; }

private:
    T* check() const {
        if (ptr == nullptr) throw error(3, 1, 0, 3) << "Try of use NULL pointer: " << "../common/checked_pointer.h:20";
        return ptr;
    }

    T* ptr;
};
