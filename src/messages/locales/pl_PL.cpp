#include "messages/messages.h"

// The pl_PL texts replace the English ones key by key. Until they are written,
// the English texts stay in place.

void fillMessages_pl_PL_general(MessageMap&) {}

void fillMessages_pl_PL_web(MessageMap&) {}

void fillMessages_pl_PL_errors(MessageMap&) {}
