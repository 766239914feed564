#pragma once

#include <string>

#include "core/error.h"

namespace wxtest {

// "class,retry,state,support|messages" of an error, for one-line comparisons.
std::string describeError(const error& e);

// The description of the error the action raised, or "none".
template <typename F>
std::string failureOf(F&& action) {
    try {
        action();
    } catch (const error& e) {
        return describeError(e);
    }
    return "none";
}

} // namespace wxtest
