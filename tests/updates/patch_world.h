#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/run_records.h"
#include "catalogue/build.h"
#include "catalogue/release.h"
#include "components/component_manager.h"
#include "config/options.h"
#include "support/test_support.h"
#include "transfer/file_fetcher.h"
#include "updates/micro_update_manager.h"

namespace wxtest {

// A release of "talvo" (TALVO_18_0_2 unless told another version) with its
// Debian build and a base component in the tree, and a micro-update manager
// over a source directory (or `url`) into which `serve` writes patch lists.
// Options and the installed-patches database start afresh (its file removed).
struct PatchWorld {
    explicit PatchWorld(const std::string& url = "", const std::string& version = "18.0.2");
    ~PatchWorld();
    PatchWorld(const PatchWorld&) = delete;
    PatchWorld& operator=(const PatchWorld&) = delete;

    // Writes the lists (location, content; an empty content is named but
    // never written) below the source directory and names them in the build.
    void serve(const std::vector<std::pair<std::string, std::string>>& lists);

    // Each world is a run of its own, with the options of a plain command
    // line and its own installed-patches database.
    RunRecords run;
    TempDir source;
    TempDir downloads;
    FileFetcher fetcher;
    std::shared_ptr<Release> release;
    std::shared_ptr<Build> build;
    std::shared_ptr<WxComponent> base;
    ComponentManager components;
    std::unique_ptr<MicroUpdateManager> manager;
};

} // namespace wxtest
