#include "driver/system_package_source.h"

#include <string>
#include <vector>

#include "config/options.h"
#include "core/log.h"
#include "core/opsys.h"
#include "packages/system/source_sys_deb.h"
#include "packages/system/source_sys_rpm.h"
#include "sources/source_sys_cache.h"

namespace driver {

namespace {

Source* currentReader = nullptr;

// Every reader made in the process, never freed: a repository may still
// hold one that the current pointer no longer names.
void keep(Source* reader) {
    static std::vector<Source*>* const made = new std::vector<Source*>;
    made->push_back(reader);
}

} // namespace

void setupSystemPackageSource(Repository* repository, bool keepExisting) {
    if (keepExisting && currentReader != nullptr) {
        LogRecord(0, LOG_LINE) << "Warning: system reader Source is already allocated";
        return;
    }
    const std::string& cacheFile = Options::instance().installedPackagesCacheFile;
    const std::string vendor = Opsys().getVendor();
    if (!cacheFile.empty())
        currentReader = new SourceSysCache(repository, cacheFile);
    else if (vendor == "Apple")
        currentReader = nullptr;
    else if (vendor == "Debian" || vendor == "Ubuntu")
        currentReader = new SourceSysDeb(repository);
    else
        currentReader = new SourceSysRPM(repository);
    if (currentReader != nullptr) keep(currentReader);
}

Source* systemPackageSource() { return currentReader; }

} // namespace driver
