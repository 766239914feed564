/*
 * Sets up the base source with the SYSTEM_AVAILABLE origin, nothing more.
 */
#include "packages/system_available.h"

SystemAvailableSource::SystemAvailableSource(Repository* repository)
    : Source(repository, SourceOrigin{SourceOrigin::SYSTEM_AVAILABLE, {}}) {}
