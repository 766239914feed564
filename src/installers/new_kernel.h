#pragma once

#include "packages/package.h"

// Whether the list holds a kernel package that is not installed yet.
bool containsNewKernel(const cpkgs_t& packages);
