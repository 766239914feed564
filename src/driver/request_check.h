#pragma once

#include <map>
#include <string>

class BuildManager;
class ComponentManager;
class Repository;
struct ProductRequest;

namespace driver {

// Refuses a product request that names what the loaded release does not
// have: a component (or radio group) name, or an installation type. The
// error names what was asked for and what the release offers, so a typo
// ends the run before anything is configured or changed.
void checkRequestedNames(const ComponentManager& components, const BuildManager& catalogue,
                         const std::string& productId, const ProductRequest& request);

// Refuses, after the status check, a product request that names for
// installation a component that nothing can install (install mode error):
// the selection would pass it over, and the run end as if it were installed.
void checkRequestedAvailable(const ComponentManager& components, const std::string& productId,
                             const ProductRequest& request);

// The products whose key package is installed in a version that none of
// their releases in the catalogue has, each with the text that says so
// (installed version, key package, the releases' versions); and those whose
// installed version's release is there but, as every release of theirs,
// does not apply to this system (no build for it), with the text that says
// the installed version is no longer available. Read right after the
// releases were checked against the installed packages, before any release
// is pruned away.
std::map<std::string, std::string> installedVersionsWithoutRelease(const BuildManager& catalogue,
                                                                   Repository& repository);

} // namespace driver
