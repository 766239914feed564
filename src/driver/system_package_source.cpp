/*
 * Chooses how a run reads the installed system packages and deals with packages that dpkg left
 * unfinished. One private test of the vendor and the package-cache option serves both functions,
 * so the repair or warning applies where the dpkg reader is used. The run owns the readers; the
 * pointer handed out names the latest one.
 */
#include "driver/system_package_source.h"

#include <memory>
#include <string>
#include <utility>

#include "config/options.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/opsys.h"
#include "driver/run.h"
#include "installers/install_deb.h"
#include "packages/system/source_sys_deb.h"
#include "packages/system/source_sys_rpm.h"
#include "sources/source_sys_cache.h"

namespace driver {

namespace {

// The installed packages are read with dpkg: no package-cache file stands in
// for them, and the system is a Debian one.
bool readsDpkg(const std::string& vendor) {
    return Options::instance().installedPackagesCacheFile.empty() && (vendor == "Debian" || vendor == "Ubuntu");
}

} // namespace

void setupSystemPackageSource(Repository* repository, bool keepExisting) {
    Run& run = Run::current();
    if (keepExisting && run.systemReader != nullptr) {
        LogRecord(0, LOG_LINE) << "Warning: system reader Source is already allocated";
        return;
    }
    const std::string& cacheFile = Options::instance().installedPackagesCacheFile;
    const std::string vendor = Opsys().getVendor();
    std::unique_ptr<Source> reader;
    if (!cacheFile.empty())
        reader = std::make_unique<SourceSysCache>(repository, cacheFile);
    else if (readsDpkg(vendor))
        reader = std::make_unique<SourceSysDeb>(repository);
    else if (vendor != "Apple")
        reader = std::make_unique<SourceSysRPM>(repository);
    // Assigned even when no reader was made, so on "Apple" the current reader becomes null.
    // Earlier readers stay alive in systemReaders.
    run.systemReader = reader.get();
    if (reader) run.systemReaders.push_back(std::move(reader));
}

Source* systemPackageSource() { return Run::current().systemReader; }

void finishUnfinishedPackages(bool repair) {
    // A configured package-cache file also ends here: the dpkg state is then not what the products
    // are judged by.
    if (!readsDpkg(Opsys().getVendor())) return;
    if (repair) {
        InstallDeb::finishInterruptedDpkg();
        return;
    }
    const InstallDeb::UnfinishedDpkg left = InstallDeb::unfinishedDpkg();
    if (left.packages.empty()) return;
    std::string names;
    // Two names "a" and "b" become "a, b".
    for (const std::string& name : left.packages) names += (names.empty() ? "" : ", ") + name;
    LogRecord(0, LOG_LINE) << messageFormat("warn_dpkg_unfinished") % names;
}

} // namespace driver
