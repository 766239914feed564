#pragma once

#include <functional>
#include <istream>
#include <string>

#include "config/options.h"

// The per-product settings file ".wendrix/options.ini" in the home directory:
// sections "[product id]", each followed by setting lines in the syntax of
// config/setting_line.h whose names are setting ids (SettingNames::SETTING_ID).
// Blank lines and comments may stand anywhere.

// The file's path for the effective user.
std::string componentSettingsPath();

// Whether the value of a product's setting is a secret, which the log shows
// as "***". Before the settings' types are known every value counts as one.
using SecretSetting = std::function<bool(const std::string& productId, const std::string& id)>;
bool anySettingIsSecret(const std::string& productId, const std::string& id);

// Reads the settings of a stream into `settings`; a later line replaces an
// earlier value of the same product and name. A setting before any section
// raises `error` (3, 1, 1, 2); syntax errors of a line raise the line
// reader's errors. A section header left open at the end is not used.
// `lineNumber`, when given, holds the number of the line read last, so that
// a caller can name the line of an error.
void readComponentSettingsStream(std::istream& in, ComponentSettings& settings,
                                 const SecretSetting& isSecret = anySettingIsSecret, int* lineNumber = nullptr);

// Whether a product id can head a section of the file and read back as
// itself: not empty, and free of "]", blanks and control characters.
bool isWritableSectionId(const std::string& productId);
