#include "messages/messages.h"

// The fr_FR texts replace the English ones key by key. Until they are written,
// the English texts stay in place.

void fillMessages_fr_FR_general(MessageMap&) {}

void fillMessages_fr_FR_web(MessageMap&) {}

void fillMessages_fr_FR_errors(MessageMap&) {}
