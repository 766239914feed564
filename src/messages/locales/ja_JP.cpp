#include "messages/messages.h"

// The ja_JP texts replace the English ones key by key. Until they are written,
// the English texts stay in place.

void fillMessages_ja_JP_general(MessageMap&) {}

void fillMessages_ja_JP_web(MessageMap&) {}

void fillMessages_ja_JP_errors(MessageMap&) {}
