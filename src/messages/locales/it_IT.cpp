#include "messages/messages.h"

// The it_IT texts replace the English ones key by key. Until they are written,
// the English texts stay in place.

void fillMessages_it_IT_general(MessageMap&) {}

void fillMessages_it_IT_web(MessageMap&) {}

void fillMessages_it_IT_errors(MessageMap&) {}
