#pragma once

#include <string>
#include <vector>

// Helpers of the queries that ask the system's package tools.

// A /bin/sh command line that runs exactly the given program and arguments:
// every word that holds anything but plain characters is single-quoted, so no
// value can add words, redirections or further commands.
std::string shellCommand(const std::vector<std::string>& argv);

// Whether a text may be handed to a package query as a package name:
// [A-Za-z0-9_][A-Za-z0-9._+~:-]*. A leading "-" would make it an option.
bool isSafePackageName(const std::string& name);

// The path as an absolute one (relative to the working directory), so that a
// file name is never taken for an option of the tool it is given to.
std::string absolutePath(const std::string& path);
