/*
 * Fills the caller's message map from a one-entry table through fillFromTable.
 */
#include "messages/messages.h"

#include "messages/message_table.h"

namespace {

const MessageEntry kTexts[] = {
    {"__placeholder_web", ""},
};

} // namespace

void fillMessages_en_US_web(MessageMap& m) { fillFromTable(m, kTexts); }
