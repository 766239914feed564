#pragma once

#include <string>

#include "packages/source.h"

// The installed packages of the system, read from a package-cache file in
// place of the system's package database.
class SourceSysCache : public Source {
public:
    SourceSysCache(Repository* repository, const std::string& path);
    ~SourceSysCache() override;

protected:
    // Reads every record of the file as an installed package (type 's');
    // duplicates are all kept.
    void doGetBrief() override;
    void doGetFull() override;

private:
    std::string path;
};
