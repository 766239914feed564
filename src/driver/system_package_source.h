#pragma once

class Repository;
class Source;

namespace driver {

// Attaches the current run's reader of installed packages to the
// repository: the configured package-cache file when there is one, else
// dpkg on Debian and Ubuntu, nothing on "Apple", rpm elsewhere. With
// keepExisting, an existing reader stays and a warning is logged. A new
// reader replaces the current one without freeing it: the repository it was
// given keeps every source, and the run keeps its readers until it ends.
void setupSystemPackageSource(Repository* repository, bool keepExisting);

// The current run's reader of installed packages, or null.
Source* systemPackageSource();

} // namespace driver
