#include "messages/messages.h"

// The zh_TW texts replace the English ones key by key. Until they are written,
// the English texts stay in place.

void fillMessages_zh_TW_general(MessageMap&) {}

void fillMessages_zh_TW_web(MessageMap&) {}

void fillMessages_zh_TW_errors(MessageMap&) {}
