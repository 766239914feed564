#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "packages/install_request.h"
#include "packages/system_available.h"

class Installer;
class Package;
class Repository;
class SourceTalvo;

// Makes the system's own package manager ready for one run (temporary
// repository definitions, signing keys, helper scripts) and undoes that at
// the end. One subclass per kind of system supplies the work; this base
// keeps the order of the calls: configure once, check once, ask for
// available packages only after configuring, restore only what was made.
class SystemSpecificConfigurator {
public:
    typedef std::vector<std::string>::const_iterator name_iterator;

    SystemSpecificConfigurator() = default;
    // Never restores: the owner calls restoreIfConfigured first.
    virtual ~SystemSpecificConfigurator();
    SystemSpecificConfigurator(const SystemSpecificConfigurator&) = delete;
    SystemSpecificConfigurator& operator=(const SystemSpecificConfigurator&) = delete;

    // Makes the current product package sources known to the package
    // manager again (after the source list changed).
    virtual void configureSources() = 0;
    // May ask the package manager about all the names at once and keep the
    // answers; the base does nothing.
    virtual void prepareAvailablePackagesList(name_iterator first, name_iterator last);
    // A new back end that matches the package manager, owned by the caller
    // (who wraps it at once), or null when the caller is to choose one. A
    // plain pointer, so that code which only holds a configurator needs no
    // complete Installer.
    virtual Installer* createInstaller(const InstallRequest& request) = 0;
    // Whether createInstaller makes a back end (the configurators of a
    // package manager do; they say so). When it does not, the caller picks
    // the back end before it makes the request, which depends on the back
    // end: the rpm one needs the product sources read in full first.
    virtual bool suppliesInstaller() const { return false; }

    // Configures the system; a second call is an internal error and changes
    // nothing.
    void configureSystem();
    // The configuration notice ("" when there is nothing to say), computed
    // once. Only after configureSystem.
    std::string checkConfiguration();
    // The package of that name the system's repositories offer, or null.
    // Only after configureSystem (err_sysconf_init otherwise). The package
    // lives as long as the configurator or the run.
    const Package* getAvailablePackage(const std::string& name);
    // Adds what the system's repositories offer to the repository, as one
    // more source that answers through getAvailablePackage: the components
    // decide from the repository alone. The source goes with the
    // configurator (or with the next call), so the repository must outlive
    // both.
    void offerAvailablePackagesTo(Repository* repository);
    // Removes the temporary configuration when, and only when, it was made.
    // May run more than once; each subclass tolerates that.
    void restoreIfConfigured();

    bool isConfigured() const { return configured; }
    // Whether the back ends of this package manager may install an older
    // version than the installed one (the hold-list check refuses that
    // otherwise); the base says no.
    virtual bool allowsDowngrades() const { return false; }

    // A product source whose repository the package manager's last index
    // refresh refused for its signature (unsigned, no longer signed, or
    // signed in a way that did not verify with the source's key), with what
    // the package manager said about the repository.
    struct RefusedSource {
        const SourceTalvo* source;
        std::string said;
    };
    // The refused product sources; none while signatures are not checked.
    // The base refuses none.
    virtual std::vector<RefusedSource> refusedSources() const { return {}; }
    // The packages that the build descriptions of the refused sources name,
    // by name, with what the package manager said about the repository.
    std::map<std::string, std::string> refusedPackages() const;

protected:
    virtual const Package* doGetAvailablePackage(const std::string& name) = 0;
    virtual void doConfigureSystem() = 0;
    virtual std::string doCheckConfiguration();
    virtual void restoreConfiguration() = 0;

    // Set by configureSystem once doConfigureSystem returned; a subclass
    // sets it earlier when its restore step must run even if the rest of
    // its configuration fails.
    bool configured = false;

private:
    bool checkDone = false;
    std::string checkResult;
    std::unique_ptr<SystemAvailableSource> offers;
};
