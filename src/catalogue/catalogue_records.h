#pragma once

#include <string>

// The records of a run that the catalogue keeps (core/run_records.h).

// Whether a guard of the run found its catalogue file changed
// (ProductInf3FileGuard::newBuildDetected).
struct NewBuildRecord {
    bool detected = false;
};

namespace SelfUpgrade {

// The installer binary the catalogue asks for (catalogue/required_installer.h);
// all empty until a catalogue document of the run requires a version. The
// last document with the requirement decides.
struct RequiredBinary {
    std::string version;            // empty: no version required
    std::string binary_directory;   // relative to the installation source's directory
    std::string binary_name;
    std::string md5;                // lower-case hex; empty: from the ".md5sum" file
};

} // namespace SelfUpgrade
