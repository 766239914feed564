#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "installers/system_configurator.h"

class GpgKeyManager;
class Repository;
class SourceManager;
class SourceTalvo;

// The configurator of old Red Hat systems whose package tool is up2date.
// For one run it appends the product's package channels to up2date's
// sources file and adjusts up2date's own configuration with a small Python
// script; both files are backed up beside themselves first (a file the run
// creates gets a marker instead) and put back at the end, or by the next
// configurator when a run was interrupted. Either file may be a link to
// where the administrator keeps it: the links stay, and the files they lead
// to are written and put back, keeping their SELinux labels. up2date checks
// the packages' signatures with the keys in rpm's database, so the
// configurator imports the keys the product sources name (unless the
// administrator turned the check off).
class Up2dateConfigurator : public SystemSpecificConfigurator {
public:
    // Puts back what an interrupted earlier run left; its errors leave the
    // constructor. Of the run's choices it reads whether signatures are
    // checked, the pinned key fingerprints and whether the script logs more.
    Up2dateConfigurator(const std::string& source, SourceManager* sourceManager, Repository* repository,
                        InstallChoices choices);

    // Puts the files back, then configures again from them.
    void configureSources() override;
    Installer* createInstaller(const InstallRequest& request) override;
    bool suppliesInstaller() const override { return true; }

    // The lines the product sources give, in list order (updates excluded).
    // Raises for a source whose line would hold a control character.
    std::vector<std::string> sourceLines() const;

    static const char* const sourcesFile;
    static const char* const configFile;
    // The configure script, run by up2date's Python with the arguments
    // "skip-dummy-selinux" and "debug" when wanted.
    static const char* const scriptText;

    typedef std::function<std::unique_ptr<GpgKeyManager>()> KeyManagerFactory;
    // The key manager of the running system, with the choices' pinned
    // fingerprints, unless set otherwise.
    void setKeyManagerFactory(KeyManagerFactory factory) { keyManagerFactory = std::move(factory); }

protected:
    const Package* doGetAvailablePackage(const std::string& name) override;
    void doConfigureSystem() override;
    void restoreConfiguration() override;

private:
    void restoreBackups();
    void runConfigureScript();
    void appendSourceLines();
    void importKeys();
    // The product sources up2date gets, in list order (updates excluded).
    std::vector<const SourceTalvo*> productSources() const;

    std::string source;
    SourceManager* sourceManager;
    Repository* repository;
    const InstallChoices choices;
    KeyManagerFactory keyManagerFactory;
};
