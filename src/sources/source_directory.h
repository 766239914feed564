#pragma once

#include <string>

#include "packages/source.h"
#include "sources/source_packages.h"

// The rpm files of a local directory tree, offered as available packages
// (type 'u') and installed from where they lie: nothing is downloaded.
class SourceDirectory : private SourcePackages, public Source {
public:
    // `dir` as the additional-source entry gives it; nothing is read yet.
    SourceDirectory(Repository* repository, const std::string& dir);
    ~SourceDirectory() override;

protected:
    // Lists the rpm files below the directory (find) and reads the name,
    // version and times of each (rpm -qp).
    void doGetBrief() override;
    // Reads the full header of each package file of this source.
    void doGetFull() override;

private:
    std::string dir;
};
