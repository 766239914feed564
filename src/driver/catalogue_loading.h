#pragma once

#include <memory>
#include <set>
#include <string>

class BuildManager;
class FileFetcher;
class Repository;
struct ReleaseSelector;

namespace driver {

// Reads the product catalogue of the source into the holders and prunes it
// for this system and the configured tiers. An empty repository holder gets
// a new repository with the reader of installed packages, whose brief lists
// are read; the fetcher and catalogue holders always get new objects (the
// old one is freed first). Errors pass; holders filled before keep their new
// contents.
void loadProductCatalogue(const std::string& source, const std::string& targetDir,
                          std::unique_ptr<Repository>& repository, std::unique_ptr<FileFetcher>& fetcher,
                          std::unique_ptr<BuildManager>& catalogue);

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
