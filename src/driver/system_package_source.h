#pragma once

class Repository;
class Source;

namespace driver {

// Attaches the process-wide reader of installed packages to the repository:
// the configured package-cache file when there is one, else dpkg on Debian
// and Ubuntu, nothing on "Apple", rpm elsewhere. With keepExisting, an
// existing reader stays and a warning is logged. A new reader replaces the
// process-wide one without freeing it: the repository it was given keeps
// every source, and the readers live until the process ends.
void setupSystemPackageSource(Repository* repository, bool keepExisting);

// The current reader of installed packages, or null.
Source* systemPackageSource();

} // namespace driver
