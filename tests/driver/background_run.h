#pragma once

// Moved to the shared test support; kept for the includes of this folder.
#include "support/background_run.h"
