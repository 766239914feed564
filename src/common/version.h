#pragma once

#include <string>

// The installer's own version: printed by the version outputs and compared by
// the self-upgrade, which runs other installer binaries to read theirs.
extern const char* const kWendrixVersion;   // "3.18.12"

// When this binary was built, as "YYYY-MM-DD HH:MM".
const std::string& buildDateText();
// The source revision the binary was built from.
const char* revisionText();
