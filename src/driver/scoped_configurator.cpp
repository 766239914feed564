/*
 * Undoes package manager configuration, whether left by an earlier run or made by the current one.
 * The leftover removal works through the APT and yum configurators and shares no state with the
 * holder. The holder restores each configurator before replacing it, and the last one in its
 * destructor.
 */
#include "driver/scoped_configurator.h"

#include <exception>

#include "core/error.h"
#include "core/log.h"
#include "core/util.h"
#include "installers/debian_apt_configurator.h"
#include "installers/yum_configurator.h"

namespace driver {

void removeConfigurationLeftBehind() {
    for (auto removeLeft : {&DebianAPTConfigurator::removeLeftConfiguration, &YumConfigurator::removeLeftConfiguration}) {
        // The try sits inside the loop, so an `error` from the APT removal still lets the yum
        // removal run.
        try {
            for (const std::string& path : removeLeft())
                LogRecord(1, LOG_LINE) << "Removed " << path
                                       << ", which an earlier run of the installer left behind.";
        } catch (const error& e) {
            LogRecord(0, LOG_LINE) << "Warning: failed to remove the package manager configuration of an earlier run:\n"
                                   << trim(e.getMessages());
        }
    }
}

ScopedConfigurator::ScopedConfigurator(bool restoreOnRelease_)
    : restoreOnRelease(restoreOnRelease_), configurator(std::make_unique<auto_configurator::DummyConfigurator>()) {}

ScopedConfigurator::~ScopedConfigurator() {
    if (!restoreOnRelease) return;
    // An exception leaving a destructor would end the process, so failures stop here.
    try {
        configurator->restoreIfConfigured();
    } catch (const error& e) {
        LogRecord(0, LOG_LINE) << "Warning: failed to restore the package manager configuration:\n"
                               << trim(e.getMessages());
    } catch (const std::exception& e) {
        LogRecord(0, LOG_LINE) << "Warning: failed to restore the package manager configuration: " << e.what();
    }
}

void ScopedConfigurator::reset(std::unique_ptr<SystemSpecificConfigurator> next) {
    if (next.get() == configurator.get()) {
        // The caller handed back the object held here: one owner stays.
        (void)next.release();
        return;
    }
    if (restoreOnRelease) configurator->restoreIfConfigured();
    if (!next) next = std::make_unique<auto_configurator::DummyConfigurator>();
    configurator.reset();
    configurator = std::move(next);
}

} // namespace driver
