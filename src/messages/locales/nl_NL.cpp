#include "messages/messages.h"

// The nl_NL texts replace the English ones key by key. Until they are written,
// the English texts stay in place.

void fillMessages_nl_NL_general(MessageMap&) {}

void fillMessages_nl_NL_web(MessageMap&) {}

void fillMessages_nl_NL_errors(MessageMap&) {}
