#pragma once

#include <istream>
#include <string>

#include "config/options.h"

// The per-product settings file ".wendrix/options.ini" in the home directory:
// sections "[product id]", each followed by setting lines in the syntax of
// config/setting_line.h whose names are setting ids (SettingNames::SETTING_ID).
// Blank lines and comments may stand anywhere.

// The file's path for the effective user.
std::string componentSettingsPath();

// Reads the settings of a stream into `settings`; a later line replaces an
// earlier value of the same product and name. A setting before any section
// raises `error` (3, 1, 1, 2); syntax errors of a line raise the line
// reader's errors. A section header left open at the end is not used.
void readComponentSettingsStream(std::istream& in, ComponentSettings& settings);
