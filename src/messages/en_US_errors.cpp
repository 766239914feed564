#include "messages/messages.h"

#include "messages/message_table.h"

namespace {

const MessageEntry kTexts[] = {
    {"__placeholder_errors", ""},
};

} // namespace

void fillMessages_en_US_errors(MessageMap& m) { fillFromTable(m, kTexts); }
