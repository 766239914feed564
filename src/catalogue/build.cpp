/*
 * Sets up one build, tests its operating system against the running one and ties it to a release,
 * with a printed form that the parent-change log line uses.
 */
#include "catalogue/build.h"

#include "catalogue/release.h"
#include "core/log.h"
#include "core/opsys.h"

// Only the exact text "true" marks the build deprecated; "True", "1" or an empty text leave it
// false.
Build::Build(const std::shared_ptr<Release>& parent, const std::string& os_name, const std::string& os_vendor,
             const std::string& os_version, const std::string& os_arch, const std::string& os_release_name,
             const std::string& environment, const std::string& config, const std::string& deprecated)
    : os_name(os_name), os_vendor(os_vendor), os_version(os_version), os_arch(os_arch),
      os_release_name(os_release_name), environment(environment), config(config),
      deprecated(deprecated == "true"), parent(parent) {}

bool Build::isCompatible(const Opsys& running) const {
    return Opsys(os_name, os_vendor, os_version, os_arch, environment).matches(running, false);
}

void Build::setBootstrapper(const std::vector<Package*>& packages,
                            const std::vector<std::shared_ptr<Bootstrapper::Action>>& actions) {
    // Packages add up over repeated calls while actions are replaced: two calls with 2 packages
    // each leave 4 packages, but only the second call's actions.
    bootstrapper_packages.insert(bootstrapper_packages.end(), packages.begin(), packages.end());
    bootstrapper_actions = actions;
}

void Build::setParent(const std::shared_ptr<Release>& release) {
    if (parent) {
        // Logged before the assignment, while the old parent is still at hand; a build that has a
        // parent needs a non-null release here.
        LogRecord(3, LOG_LINE) << "DEBUG: Build (addon?) " << *this << " change parent from " << parent->displayName()
                               << " to " << release->displayName();
    }
    parent = release;
}

std::ostream& operator<<(std::ostream& out, const Build& build) {
    out << "build for " << build.os_name << " " << build.os_vendor << " " << build.os_version << " " << build.os_arch;
    if (!build.environment.empty()) out << " under " << build.environment;
    if (!build.config.empty()) out << " (" << build.config << ")";
    return out;
}
