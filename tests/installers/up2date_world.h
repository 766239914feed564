#pragma once

#include <string>
#include <vector>

#include "core/opsys.h"
#include "tools/basics.h"

namespace wxtest {

// The up2date side of an old Red Hat system, made of stand-ins in the test's
// private mount namespace: a fresh tmpfs on "/etc/sysconfig/rhn" and on
// "/usr/share/rhn" (with a configuration module that reads and saves
// key=value lines), a "python" that runs python3, and an "up2date-nox" that
// records each argument vector and answers from the fixture. All of them
// come first on PATH. The running system is described by the Opsys
// overrides. Everything goes away with the object.
class Up2dateWorld {
public:
    enum class Module { NetworkConfig, ConfigFileOnly, SaveFails };

    Up2dateWorld(const std::string& vendor = "RedHat", const std::string& version = "el4",
                 const std::string& environment = "", Module module = Module::NetworkConfig);
    ~Up2dateWorld();
    Up2dateWorld(const Up2dateWorld&) = delete;
    Up2dateWorld& operator=(const Up2dateWorld&) = delete;

    // The argument vectors up2date-nox was run with, one line per run, each
    // argument followed by "|".
    std::vector<std::string> up2dateRuns() const;
    // The lines of the sources file as each run of up2date-nox found it,
    // one run after the other.
    std::vector<std::string> sourcesSeen() const;
    // How the next runs of up2date-nox answer: exit codes in order (the last
    // one repeats) and the output of every run.
    void answerUp2date(const std::vector<int>& codes, const std::string& output = "");
    // The arguments the stand-in python was given, with the script file's
    // mode and directory: "mode dir args...", one line per run.
    std::vector<std::string> pythonRuns() const;
    // Removes up2date-nox from PATH, as on a system without it.
    void removeUp2date();
    // Makes "/etc/sysconfig/rhn" read-only.
    void makeRhnReadOnly();

    // The files of "/etc/sysconfig/rhn" with their contents, "name=<text>;".
    static std::string rhnFiles();

private:
    TempDir bin;
    std::string oldPath;
};

} // namespace wxtest
