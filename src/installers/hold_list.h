#pragma once

#include <string>
#include <vector>

#include "packages/package.h"

class Repository;

// Refuses an install list that removes or replaces a package whose name
// matches one of the hold patterns (POSIX extended expressions, searched in
// the name), or, unless `downgradeAllowed`, installs an older version than
// the installed one. Installed packages in the list are not checked. Raises
// err_rmhold, err_hold_replace or err_downgrade for the first offender.
void checkHoldList(const cpkgs_t& installList, Repository* repository, const std::vector<std::string>& holdPatterns,
                   bool downgradeAllowed);
