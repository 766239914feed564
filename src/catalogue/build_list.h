#pragma once

#include <memory>
#include <string>
#include <vector>

class Build;
class Opsys;

// The builds of a release or an add-on in catalogue order.
class BuildList {
public:
    typedef std::vector<std::shared_ptr<Build>>::const_iterator const_iterator;

    void add(const std::shared_ptr<Build>& build) { builds.push_back(build); }
    void clear() { builds.clear(); }

    // The first compatible build, unless a later compatible one has exactly
    // the system's version and environment (the last such one then); empty
    // when none is compatible.
    std::shared_ptr<Build> getBestBuild(const Opsys& os) const;
    // The first build whose description file name (after the last "/") is `name`.
    std::shared_ptr<Build> findByConfigName(const std::string& name) const;

    const_iterator begin() const { return builds.begin(); }
    const_iterator end() const { return builds.end(); }
    size_t size() const { return builds.size(); }
    bool empty() const { return builds.empty(); }

private:
    std::vector<std::shared_ptr<Build>> builds;
};
