#pragma once

#include <memory>
#include <string>

#include "catalogue/build.h"
#include "catalogue/build_file_objects.h"
#include "installer_fixture.h"
#include "packages/repository.h"
#include "sources/source_manager.h"
#include "tools/basics.h"

namespace wxtest {

// A run over the sample source's RPM build (CentOS 7 x86_64) at `source`
// (ending in "/"): its product sources in the run's source manager, their
// packages read into the repository, and a component tree that requests
// "talvo-base" and "talvo-panel", one component each (empty when the build
// lacks one of them).
class SampleRpmRun {
public:
    static const char* const kConfig;  // "talvo/18.0.2/centos-7-x86_64.xml"

    explicit SampleRpmRun(const std::string& source);
    SampleRpmRun(const SampleRpmRun&) = delete;
    SampleRpmRun& operator=(const SampleRpmRun&) = delete;

    BuildFileObjects objects;
    std::shared_ptr<Build> build;
    TempDir downloads;
    Repository repository;
    SourceManager manager{&repository};
    SelectionTree selection{"", "talvo"};
};

} // namespace wxtest
