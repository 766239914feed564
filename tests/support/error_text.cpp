/*
 * Joins an error's four numbers with commas, then adds a bar and its messages.
 */
#include "support/error_text.h"

namespace wxtest {

std::string describeError(const error& e) {
    return std::to_string(e.errorClass) + "," + std::to_string(e.retry) + "," + std::to_string(e.systemState) + "," +
           std::to_string(e.support) + "|" + e.getMessages();
}

} // namespace wxtest
