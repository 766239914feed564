/*
 * Picks the package manager's configurator from six yes/no inputs, the system's vendor and
 * release, and the up2date state. configuratorFor gathers the inputs, tries up2date, then yum,
 * then APT, and returns the first that applies. The joined inputs serve as a key kept in the run:
 * while it stays the same, the notice that configuratorWarning stored is kept, and a changed key
 * drops it. So configuratorFor has to run before configuratorWarning for the notice to match the
 * current inputs.
 */
#include "driver/configurator_choice.h"

#include <optional>

#include "loading/yum_self_install.h"
#include "common/checked_pointer.h"
#include "components/component_manager.h"
#include "config/options.h"
#include "core/error.h"
#include "core/log.h"
#include "core/opsys.h"
#include "core/util.h"
#include "driver/run.h"
#include "installers/debian_apt_configurator.h"
#include "installers/up2date_configurator.h"
#include "installers/up2date_detection.h"
#include "installers/yum_configurator.h"
#include "messages/messages.h"
#include "reports/error_report.h"
#include "sources/source_manager.h"

namespace driver {

namespace {

struct ChoiceInputs {
    bool allowUp2date;
    bool yumRepository;   // a loaded build allows the system's package managers
    bool useYumTrue;
    bool useYumFalse;
    bool yumSourceEmpty;
    bool baseIsDeb;

    // One digit per input, in the order of the fields: with only yumRepository and yumSourceEmpty
    // true the key is "010010".
    std::string key() const {
        std::string text;
        for (bool value : {allowUp2date, yumRepository, useYumTrue, useYumFalse, yumSourceEmpty, baseIsDeb})
            text += value ? '1' : '0';
        return text;
    }
};

bool isCentOSOrRedHat(const std::string& vendor) { return vendor == "CentOS" || vendor == "RedHat"; }

bool isRpmFamilyVendor(const std::string& vendor) {
    return isCentOSOrRedHat(vendor) || vendor == "CloudLinux" || vendor == "ZEVevod";
}

// Whether yum is the package manager to configure; otherwise the Debian rule
// decides.
bool yumChosen(const ChoiceInputs& in) {
    const Opsys os;
    const std::string& vendor = os.getVendor();
    const bool rpmFamily = in.yumRepository && isRpmFamilyVendor(vendor);
    // Without a version text there is no release number to go by.
    if (!isCentOSOrRedHat(vendor) || os.getVersion().empty()) return rpmFamily;
    const char release = os.getVersion()[0];
    if (release <= '4') return false;
    // On release 5 with a yum source the option counts: useYumTrue picks yum even without
    // yumRepository, useYumFalse refuses it, and with neither set yumRepository decides.
    if (release == '5' && !in.yumSourceEmpty) return in.useYumTrue || (in.yumRepository && !in.useYumFalse);
    return rpmFamily;
}

// Gives yum two attempts: a first failure of type error is only logged, a second one passes to the
// caller and the configurator is destroyed with yum.
std::unique_ptr<SystemSpecificConfigurator> usableYum(Run& run, const std::string& source,
                                                      SourceManager* sourceManager, Repository* repository) {
    YumRoad::Made yum = run.yumRoad.make(source, sourceManager, repository, run.options());
    try {
        yum.ensureUsable();
    } catch (const error& e) {
        LogRecord(2, LOG_LINE) << trim(e.getMessages());
        yum.ensureUsable();
    }
    // A plain return would not move a member of a local object, and a unique_ptr can't be copied.
    return std::move(yum.configurator);
}

YumRoad::Made yumConfigurator(const std::string& source, SourceManager* sourceManager, Repository* repository,
                              const Options& options) {
    auto yum = std::make_unique<YumConfigurator>(source, sourceManager, repository, InstallChoices::of(options));
    yum->setCatalogueInstall([](SourceManager& manager) { installYumFromCatalogue(manager); });
    // A command that only lists or plans (everything but an installation,
    // addition, update or removal) installs nothing, yum included.
    yum->setLookOnly(options.mode == MODE_COMMAND_LINE && options.action != ACTION_INSTALL);
    yum->setSummaryWriter(ReportError::writer(-1));
    // Taken before the move below empties yum; the object keeps its address, so the lambda's
    // pointer is valid for as long as the configurator lives.
    YumConfigurator* typed = yum.get();
    return {std::move(yum), [typed] { typed->ensureYumUsable(); }};
}

} // namespace

YumRoad YumRoad::standard() { return YumRoad{yumConfigurator}; }

std::unique_ptr<SystemSpecificConfigurator> configuratorFor(Run& run, Repository* repository,
                                                            const std::string& source,
                                                            ComponentManager* componentManager,
                                                            SourceManager* sourceManager) {
    const Options& options = run.options();
    const checked_pointer<ComponentManager> components(componentManager);
    const checked_pointer<SourceManager> sources(sourceManager);
    const ChoiceInputs in{options.allowUp2date,
                          sources->nativePkgManagersAllowed,
                          options.useYum == 1,
                          options.useYum == 0,
                          sources->yumSource.empty(),
                          components->getBaseComponent(std::string())->firstPackageIsDeb()};
    const std::string key = in.key();
    ConfiguratorChoice& last = run.configuratorChoice;
    // Done before a configurator is made: if its constructor throws, the new key is still recorded
    // and the old notice gone.
    if (key != last.lastKey) {
        last.notice.reset();
        last.lastKey = key;
    }

    // Up2date comes first, so where it applies neither yum nor APT is considered, whatever
    // yumRepository says.
    if (RHNChecker().isUp2dateConfigured() && isOldRedHat() && in.allowUp2date)
        return std::make_unique<Up2dateConfigurator>(source, sourceManager, repository, InstallChoices::of(options));
    if (!in.yumRepository) LogRecord(2, LOG_LINE) << LogLines(Messages::get("system_native_pkg_managers_disabled"));
    if (yumChosen(in)) return usableYum(run, source, sourceManager, repository);
    if (in.baseIsDeb) {
        auto apt = std::make_unique<DebianAPTConfigurator>(source, componentManager, sourceManager, repository,
                                                           InstallChoices::of(options));
        apt->setSummaryWriter(ReportError::writer(-1));
        return apt;
    }
    return nullptr;
}

std::string configuratorWarning(Run& run, SystemSpecificConfigurator* configurator) {
    std::optional<std::string>& notice = run.configuratorChoice.notice;
    // The optional tells a notice not yet asked for from an empty one, so an answer of "" is not
    // computed again. If checkConfiguration throws, the notice stays unset and the next call asks
    // again.
    if (!notice) notice = checked_pointer<SystemSpecificConfigurator>(configurator)->checkConfiguration();
    return *notice;
}

} // namespace driver
