#include "messages/messages.h"

// The de_DE texts replace the English ones key by key. Until they are written,
// the English texts stay in place.

void fillMessages_de_DE_general(MessageMap&) {}

void fillMessages_de_DE_web(MessageMap&) {}

void fillMessages_de_DE_errors(MessageMap&) {}
