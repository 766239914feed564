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

// Comes before the installed packages are read. Where dpkg keeps them (the
// reader setupSystemPackageSource attaches), a package that an interrupted
// dpkg run left unfinished reads as not installed, and the products would be
// judged by part of their packages. With `repair` (a command that changes
// the products) "dpkg --configure -a" finishes them first; otherwise a
// warning names them and says what finishes them, and nothing changes.
void finishUnfinishedPackages(bool repair);

} // namespace driver
