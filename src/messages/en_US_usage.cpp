#include "messages/messages.h"

#include "messages/message_table.h"

namespace {

const MessageEntry kTexts[] = {
    {"__placeholder_usage", ""},
};

} // namespace

void fillMessages_en_US_usage(MessageMap& m) { fillFromTable(m, kTexts); }
