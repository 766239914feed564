/*
 * Stores a failure to be raised later; the message alone decides whether there is one, so an empty
 * text counts as none.
 */
#include "driver/deferred_error.h"

#include "core/error.h"

namespace driver {

void DeferredError::assign(const std::vector<std::string>& pagesAtFailure, const std::string& text) {
    pages = pagesAtFailure;
    message = text;
}

void DeferredError::rethrow() const {
    if (message.empty()) return;
    throw error(3, 1, 1, 3) << message;
}

void DeferredError::reset() {
    pages = {"summary"};
    message.clear();
}

} // namespace driver
