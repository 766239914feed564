#pragma once

#include <string>

// Reads the text as the installer reads a request (the frame, then every
// request parser of the protocol on the same document) and builds the
// answer the parsers mark; the errors the parsers raise are expected and
// dropped. Shared by the fuzz target and the replay of its corpus.
void readEveryWay(const std::string& text);
