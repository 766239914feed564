#include "messages/messages.h"

// The ru_RU texts replace the English ones key by key. Until they are written,
// the English texts stay in place.

void fillMessages_ru_RU_general(MessageMap&) {}

void fillMessages_ru_RU_web(MessageMap&) {}

void fillMessages_ru_RU_errors(MessageMap&) {}
