#include "messages/messages.h"

// The es_ES texts replace the English ones key by key. Until they are written,
// the English texts stay in place.

void fillMessages_es_ES_general(MessageMap&) {}

void fillMessages_es_ES_web(MessageMap&) {}

void fillMessages_es_ES_errors(MessageMap&) {}
