// The installer back end of a run, from the configurator and the base
// component's packages.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "driver/blocks_fixture.h"
#include "driver/installer_factory.h"
#include "driver/scoped_configurator.h"
#include "installers/debian_apt_configurator.h"
#include "installers/install_deb.h"
#include "installers/install_rpm.h"
#include "installers/install_yum.h"
#include "installers/yum_configurator.h"
#include "support/error_text.h"

namespace {

using wxtest::BaseKind;

enum class Configurator { Null, Dummy, Apt, Yum };

std::string kindOf(const Installer* installer) {
    if (dynamic_cast<const InstallDeb*>(installer) != nullptr) return "InstallDeb";
    if (dynamic_cast<const InstallRPM*>(installer) != nullptr) return "InstallRPM";
    if (dynamic_cast<const InstallYum*>(installer) != nullptr) return "InstallYum";
    return installer == nullptr ? "null" : "other";
}

TEST(MakeInstaller, TheConfiguratorsBackEndElseRpmElseANamedError) {
    const std::string noInstaller =
        "2,1,1,2|The packages of the base component cannot be installed on this system: no package manager that "
        "Talvo Installer can use here installs packages of their kind.\n";
    const struct {
        const char* name;
        Configurator configurator;
        BaseKind base;
        std::string expected;   // the back end, or the error
    } rows[] = {
        {"APT over a Debian base", Configurator::Apt, BaseKind::Deb, "InstallDeb"},
        {"yum over an rpm base", Configurator::Yum, BaseKind::Rpm, "InstallYum"},
        {"no configurator, rpm base", Configurator::Null, BaseKind::Rpm, "InstallRPM"},
        {"dummy, rpm base", Configurator::Dummy, BaseKind::Rpm, "InstallRPM"},
        {"dummy, Debian base", Configurator::Dummy, BaseKind::Deb, noInstaller},
        {"no configurator, extension base", Configurator::Null, BaseKind::Extension, noInstaller},
        {"dummy, extension base", Configurator::Dummy, BaseKind::Extension, noInstaller},
        {"base without packages", Configurator::Dummy, BaseKind::NoPackages,
         "1,1,1,3|There are no packages in the base component.\n"},
    };
    for (const auto& row : rows) {
        wxtest::RcWorld world;
        wxtest::BaseTree tree(row.base);
        std::unique_ptr<SystemSpecificConfigurator> configurator;
        if (row.configurator == Configurator::Dummy)
            configurator = std::make_unique<auto_configurator::DummyConfigurator>();
        if (row.configurator == Configurator::Apt)
            configurator = std::make_unique<DebianAPTConfigurator>("/srv/products.inf3", &tree.components,
                                                                   &tree.sources, &tree.repository, InstallChoices());
        if (row.configurator == Configurator::Yum)
            configurator = std::make_unique<YumConfigurator>("/srv/products.inf3", &tree.sources, &tree.repository,
                                                              InstallChoices());
        std::unique_ptr<Installer> installer;
        const std::string failure = wxtest::failureOf([&] {
            installer = driver::makeInstaller(&tree.repository, &tree.components, configurator.get(), &tree.sources);
        });
        EXPECT_EQ(failure == "none" ? kindOf(installer.get()) : failure, row.expected) << row.name;
    }
}

} // namespace
