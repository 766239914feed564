/*
 * Takes the verdict from the routine that prints the space requirements and discards the printed
 * text.
 */
#include <sstream>

#include "core/diskspace.h"
#include "ui/text/dialog_bases.h"

bool DlgDiskSpace::hasEnoughSpace() const {
    std::ostringstream scratch;
    return printDiskSpaceRequirements(RequiredSpace(required.begin(), required.end()), scratch);
}
