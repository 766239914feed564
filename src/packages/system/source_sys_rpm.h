#pragma once

#include <string>
#include <vector>

#include "packages/source.h"

// The packages installed in an rpm-based system, read from the rpm database
// with rpm's own query tool.
class SourceSysRPM : public Source {
public:
    // `root`: the file-system root whose database is read ("" for "/").
    explicit SourceSysRPM(Repository* repository, const std::string& root = std::string());
    ~SourceSysRPM() override;

    // The installed version (no epoch, no release) of one package, asked of
    // rpm directly; the newest when several are installed; "" when none is
    // or the query fails. Never raises.
    std::string getPkgVersionFromSystemDirectly(const std::string& name);

    // The file into which the full query writes its records: in the
    // installer's private directory, rewritten by every full load.
    static std::string cacheFilePath();

protected:
    void doGetBrief() override;
    void doGetFull() override;

private:
    // "rpm" with the root and the database path in use.
    std::vector<std::string> rpmCommand() const;

    std::string root;
};
