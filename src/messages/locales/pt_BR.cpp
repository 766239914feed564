#include "messages/messages.h"

// The pt_BR texts replace the English ones key by key. Until they are written,
// the English texts stay in place.

void fillMessages_pt_BR_general(MessageMap&) {}

void fillMessages_pt_BR_web(MessageMap&) {}

void fillMessages_pt_BR_errors(MessageMap&) {}
