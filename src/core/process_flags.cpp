#include "core/process_flags.h"

bool xmlOutput = false;
std::string xmlStatusPrefix;
bool noClearScreen = false;
bool buildAllowsFeedback = false;

void resetProcessFlagsForTests() {
    xmlOutput = false;
    xmlStatusPrefix.clear();
    noClearScreen = false;
    buildAllowsFeedback = false;
}
