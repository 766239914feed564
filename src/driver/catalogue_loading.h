#pragma once

#include <set>
#include <string>

class BuildManager;
struct ReleaseSelector;

namespace driver {

class Run;
struct InstallationObjects;

// Reads the product catalogue of the source into the objects and prunes it
// for this system and the run's tiers. An empty repository holder gets a new
// repository with the run's reader of installed packages, whose brief lists
// are read; the fetcher and the catalogue are always new (the old one is
// freed first). Errors pass; holders filled before keep their new contents.
void loadProductCatalogue(Run& run, const std::string& source, const std::string& targetDir,
                          InstallationObjects& objects);

// The release id the selector names: the product's latest release (maybe
// ""), its installed one (err_prod_nocurrent when the product is not
// installed, err_rel_nocurrent when its release is gone from the source), or
// the selector's own id unchecked.
std::string resolveReleaseId(const ReleaseSelector& selector, BuildManager* catalogue);

// The products of the selected releases that are installed anew or are
// current already, whose components the user chooses. Only on a pruned
// catalogue.
std::set<std::string> productsForComponentChoice(BuildManager* catalogue);

} // namespace driver
