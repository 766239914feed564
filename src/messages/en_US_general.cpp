#include "messages/messages.h"

#include "messages/message_table.h"

namespace {

const MessageEntry kTexts[] = {
    {"error_rep_none", ""},
};

} // namespace

void fillMessages_en_US_general(MessageMap& m) {
    fillFromTable(m, kTexts);
    fillMessages_en_US_usage(m);
}
