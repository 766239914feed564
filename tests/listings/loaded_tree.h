#pragma once

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/build_manager.h"
#include "config/options.h"
#include "core/opsys.h"
#include "catalogue/product_inf3_file_guard.h"
#include "components/component_manager.h"
#include "settings/param_manager.h"
#include "packages/repository.h"
#include "packages/system/source_sys_deb.h"
#include "sources/source_manager.h"
#include "transfer/file_fetcher.h"
#include "support/sample_source.h"
#include "updates/micro_update_manager.h"

namespace listingstest {

// Edits the sample copy's newer "talvo" build description so that it shows
// what the listings must handle and the sample lacks: classes "b,a" on the
// panel, "mailserver" as a component_1 element, "legacy-mail" renamed to an
// 18-character name, the site builder with all three kinds of dependency
// (its conflict listed first) and, when asked, settings on the panel: an
// enum with a default, a boolean with a sub-setting, a password, a hidden
// setting and a group.
void editBuild(const wxtest::SampleSourceCopy& copy, bool withSettings);
// Only the settings on the panel of the copy's newer "talvo" build.
void addPanelSettings(const wxtest::SampleSourceCopy& copy);

// One run's collaborators as the command line holds them, loaded by the
// build loader with the given releases selected, up to every component's
// installed state against the dpkg database directory.
struct LoadedTree {
    LoadedTree(const std::string& source, const std::string& dpkgDirectory, const std::vector<std::string>& selected);

    ParamPtr setting(const std::string& id) const;
    // The first component of the name in the tree, null when none.
    WxComponent* component(const std::string& name);
    std::shared_ptr<Release> release(const std::string& id) const;

    wxtest::TempDir target;
    Repository repository;
    SourceSysDeb system;
    FileFetcher fetcher;
    SourceManager sourceManager;
    ComponentManager components;
    ParamManager settings;
    MicroUpdateManager patches;
    guard_list_t guards;
    BuildManager catalogue;
};

// A dpkg database directory with nothing installed.
class EmptyDpkg {
public:
    EmptyDpkg();
    const std::string& path() const { return dir.path(); }

private:
    wxtest::TempDir dir;
};

// Runs as Debian 12 on x86_64 with options reset, no installed-patches
// database and text output; the older "talvo" core is in `installed`.
class ListingTest : public testing::Test {
protected:
    // The case's run (tests/support/sandbox.cpp) holds the options, the
    // records and the operating system.
    void SetUp() override;

    wxtest::InstalledSamplePackages installed;
};

} // namespace listingstest
