#include "messages/messages.h"

// The zh_CN texts replace the English ones key by key. Until they are written,
// the English texts stay in place.

void fillMessages_zh_CN_general(MessageMap&) {}

void fillMessages_zh_CN_web(MessageMap&) {}

void fillMessages_zh_CN_errors(MessageMap&) {}
