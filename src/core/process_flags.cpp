/*
 * Holds the one process-wide copy of each switch, initially off or empty.
 */
#include "core/process_flags.h"

bool xmlOutput = false;
std::string xmlStatusPrefix;
bool noClearScreen = false;
bool buildAllowsFeedback = false;
