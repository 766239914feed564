/*
 * Builds the objects of one load run and drives them for the tests. The loader gets the
 * repository, components and guards by pointer, so what it puts there outlasts it. A run is built
 * over a source, its releases are picked, the catalogue is walked and committed, and then requests
 * can be set on the components. The other helpers change the surroundings: a text edit in a file,
 * or the system the catalogue sees.
 */
#include "load_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

#include "loading/build_loader.h"
#include "core/opsys.h"
#include "support/test_support.h"

namespace loadtest {

// Members are built in the order of the header, so target exists before fetcher asks for its path.
LoadRun::LoadRun(const std::string& source)
    : fetcher(SourceUrl(source), target.path(), nullptr), sourceManager(&repository), patches(&fetcher, &components),
      catalogue(fetcher, "") {
    catalogue.checkInstalledReleases(&repository);
}

void LoadRun::select(const std::vector<std::string>& ids) {
    // Each flag is overwritten, so a second call replaces the first selection; an id that matches
    // no release is ignored.
    for (const auto& release : catalogue.releases)
        release->selected = std::find(ids.begin(), ids.end(), release->id) != ids.end();
}

void LoadRun::load() {
    BuildLoader loader(&repository, &components, &fetcher, &sourceManager, &params, &patches, &guards);
    loader.resolverState = resolverState;
    catalogue.visit(loader);
    loader.commit();
}

namespace {

class Requests : public ComponentManager::Visitor {
public:
    explicit Requests(const std::map<std::string, RequestMode>& wanted) : wanted(wanted) {}
    void visit(WxComponent* component) override {
        const auto found = wanted.find(component->name);
        if (found != wanted.end()) component->setRequest(found->second);
    }

private:
    const std::map<std::string, RequestMode>& wanted;
};

} // namespace

void setRequests(ComponentManager& components, const std::map<std::string, RequestMode>& requests) {
    Requests visitor(requests);
    components.visit(visitor);
}

void replaceIn(const std::string& path, const std::string& from, const std::string& to) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    const auto at = s.find(from);
    // A failed assert returns from this helper alone: the file stays unchanged and the caller goes
    // on.
    ASSERT_NE(std::string::npos, at) << from;
    s.replace(at, from.size(), to);
    std::ofstream(path) << s;
}

void runOn(const std::string& vendor, const std::string& version) {
    wxtest::describeSystemAfresh();
    Opsys::overrides().name = "Linux";
    Opsys::overrides().vendor = vendor;
    Opsys::overrides().version = version;
    Opsys::overrides().arch = "x86_64";
}

void runOnThisSystem() { wxtest::describeSystemAfresh(); }

} // namespace loadtest
