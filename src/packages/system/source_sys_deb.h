#pragma once

#include <string>
#include <vector>

#include "packages/source.h"

// The packages installed in a Debian-based system, read from the dpkg
// database with dpkg-query. Only the brief list exists: the records carry
// no requirements, files, conflicts or obsoletes.
class SourceSysDeb : public Source {
public:
    // `adminDirectory`: dpkg's database directory ("" for the system's).
    explicit SourceSysDeb(Repository* repository, const std::string& adminDirectory = std::string());
    ~SourceSysDeb() override;

    // The installed version of one package without its Debian revision (an
    // epoch stays); the newest when several architectures are installed; ""
    // when none is or the query fails. Never raises.
    std::string getPkgVersionFromSystemDirectly(const std::string& name);

    // Whether a dpkg status ("want flag state") counts as an installed
    // package in the list of installed packages.
    static bool isListedStatus(const std::string& status);
    // The records of the installed packages among dpkg-query's blocks: the
    // status line dropped, the Provides field split into one "P:" line each,
    // and the package's own "name (= version)" provide after them.
    static std::string installedRecords(FILE* queryOutput);

protected:
    void doGetBrief() override;
    void doGetFull() override;

private:
    std::vector<std::string> queryCommand() const;

    std::string adminDirectory;
};
