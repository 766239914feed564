#include "messages/messages.h"

// The ko_KR texts replace the English ones key by key. Until they are written,
// the English texts stay in place.

void fillMessages_ko_KR_general(MessageMap&) {}

void fillMessages_ko_KR_web(MessageMap&) {}

void fillMessages_ko_KR_errors(MessageMap&) {}
