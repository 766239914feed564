/*
 * Builds the run in a fixed order: load the build description, register its package sources with
 * the manager, read the packages into the repository, then fill the selection from what was found.
 */
#include "sample_rpm_run.h"

#include "transfer/file_fetcher.h"
#include "config/source_url.h"

namespace wxtest {

const char* const SampleRpmRun::kConfig = "talvo/18.0.2/centos-7-x86_64.xml";

SampleRpmRun::SampleRpmRun(const std::string& source)
    : build(std::make_shared<Build>(nullptr, "Linux", "CentOS", "7", "x86_64", "", "", kConfig, "")) {
    build->description = std::make_shared<BuildInfFile>(BuildInfFile::load(source + kConfig, kConfig, objects));
    manager.addBuildSources(FileFetcher(SourceUrl(source), downloads.path(), nullptr), build);
    repository.getFullInfo();
    const char* const names[] = {"talvo-base", "talvo-panel"};
    // Both names are looked up before either is added, so a build with only one of them leaves the
    // selection empty.
    for (const char* name : names)
        if (repository.findLatest(name) == nullptr) return;
    for (const char* name : names) selection.add(name, {repository.findLatest(name)}, true);
}

} // namespace wxtest
