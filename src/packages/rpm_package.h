#pragma once

#include <memory>
#include <string>

#include "packages/package.h"

// A package of an RPM-based system; its version follows rpm's rules. Its
// details come from the header of its package file.
class RPMPackage : public Package {
public:
    // Reads the rpm library's configuration first (once per process).
    RPMPackage(std::string_view name, std::string_view versionText);
    // `version` is one of sharedVersion's, held for the package.
    RPMPackage(std::string_view name, std::unique_ptr<const Version, VersionDrop> version);
    ~RPMPackage() override;

    // Name, version, arch, build time and the four dependency lists, the
    // package's files among the provides, from the package file's header.
    void readInfo() override;

    // Reads the rpm library's default configuration once per process; a
    // failure raises err_rpm_read_config and the next call tries again.
    // Whatever calls into the library calls this (or databasePathOverride)
    // first; a package made from a record or a file name needs none of it,
    // and reading it (the rc files and every macro file) costs a process
    // that only resolves about as much as reading a thousand records.
    static void initRpmConfig();

    // "/var/lib/rpm" when the configured database path lies in the home
    // directory (as Debian's rpm keeps it), so that the system's database,
    // or that below another root, is the one used; "" when the configured
    // path is the system's own and stays. Reads the configuration first.
    static const std::string& databasePathOverride();
};
