#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/build_manager.h"
#include "loading/build_loader.h"
#include "catalogue/product_inf3_file_guard.h"
#include "components/component_manager.h"
#include "settings/param_manager.h"
#include "core/opsys.h"
#include "packages/repository.h"
#include "sources/source_manager.h"
#include "transfer/file_fetcher.h"
#include "support/test_support.h"
#include "tools/basics.h"
#include "updates/micro_update_manager.h"

namespace loadtest {

// One run's collaborators over a source, as a driver holds them.
struct LoadRun {
    explicit LoadRun(const std::string& source);
    // Selects exactly the releases of the ids.
    void select(const std::vector<std::string>& ids);
    // Walks and commits; the loader is gone afterwards.
    void load();

    wxtest::TempDir target;
    Repository repository;
    FileFetcher fetcher;
    SourceManager sourceManager;
    ComponentManager components;
    ParamManager params;
    MicroUpdateManager patches;
    guard_list_t guards;
    BuildManager catalogue;
    // The run's resolver state, which the loader fills.
    std::shared_ptr<resolver_state::RunState> resolverState = std::make_shared<resolver_state::RunState>();
};

// Sets the requests of the named components (of any product).
void setRequests(ComponentManager& components, const std::map<std::string, RequestMode>& requests);

// Replaces the first occurrence of the text in the file; a text that is not
// there fails the test.
void replaceIn(const std::string& path, const std::string& from, const std::string& to);

// The catalogue sees the named Linux system (x86_64) until runOnThisSystem.
void runOn(const std::string& vendor, const std::string& version);
void runOnThisSystem();

} // namespace loadtest

namespace wxtest {

using loadtest::LoadRun;

// Cases that load as if on another system; the real one is back afterwards.
class OsOverrideTest : public testing::Test {
protected:
    void TearDown() override { loadtest::runOnThisSystem(); }
    void runOn(const char* vendor, const char* version) { loadtest::runOn(vendor, version); }
};

} // namespace wxtest
