/*
 * Scans a package list for a kernel whose type isn't 's'.
 */
#include "installers/new_kernel.h"

bool containsNewKernel(const cpkgs_t& packages) {
    for (const Package* package : packages) {
        if (package->getType() != 's' && package->isKernel()) return true;
    }
    return false;
}
