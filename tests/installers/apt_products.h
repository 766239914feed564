#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/build.h"
#include "config/options.h"
#include "installers/apt_world.h"
#include "installers/debian_apt_configurator.h"
#include "installers/installer_fixture.h"
#include "packages/repository.h"
#include "sources/source_manager.h"
#include "transfer/file_fetcher.h"
#include "config/source_url.h"
#include "support/test_support.h"

// Product builds on a local mirror and the configurator over them, in the
// test's private APT world.
class AptProducts : public testing::Test {
protected:
    AptProducts() : sources(&repository) { wxtest::freshOptions(); }

    // The catalogue holds its builds for the run; the sources only point to them.
    void add(const std::shared_ptr<Build>& build) {
        builds.push_back(build);
        sources.addBuildSources(FileFetcher(SourceUrl(mirror.path() + "/"), target.path(), nullptr), build);
    }
    std::string line(const std::string& productDir) const {
        return "file://" + mirror.path() + "/" + productDir + "/1.0/dist bookworm main";
    }
    // With the run's choices as the driver gives them, or with its own.
    std::unique_ptr<DebianAPTConfigurator> configurator() { return configurator(InstallChoices::of(Options::instance())); }
    std::unique_ptr<DebianAPTConfigurator> configurator(InstallChoices choices) {
        return std::make_unique<DebianAPTConfigurator>(mirror.path() + "/", wxtest::someComponentManager(), &sources,
                                                       &repository, std::move(choices));
    }

    wxtest::AptWorld world;
    wxtest::TempDir mirror;
    wxtest::TempDir target;
    std::vector<std::shared_ptr<Build>> builds;
    Repository repository;
    SourceManager sources;
};
