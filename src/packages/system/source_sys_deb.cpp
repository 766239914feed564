#include "packages/system/source_sys_deb.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

#include "core/child_process.h"
#include "core/error.h"
#include "core/log.h"
#include "core/progress.h"
#include "core/system_cmd.h"
#include "core/whole_io.h"
#include "messages/messages.h"
#include "packages/repository.h"
#include "packages/system/system_query.h"
#include "packages/version.h"

namespace {

// One block per package; "\\n" is the two characters that dpkg-query turns
// into a line end.
const char kBriefFormat[] =
    "--showformat=s:${Status}\\nF:${Package}_installed.deb\\nN:${Package}\\nV:${Version}\\nA:${Architecture}\\n"
    "P:, ${Provides}\\nX:\\n";

const char kVersionFormat[] = "--showformat=${Status}\\n${Version}\\n";

struct DpkgStatus {
    std::string want;
    std::string flag;
    std::string state;
};

DpkgStatus parseStatus(const std::string& text) {
    std::istringstream in(text);
    DpkgStatus status;
    in >> status.want >> status.flag >> status.state;
    return status;
}

// Unpacked and configured: the only state in which the version query counts a
// package as installed, whatever dpkg is asked to do with it next.
bool isFullyInstalled(const DpkgStatus& status) { return status.flag == "ok" && status.state == "installed"; }

bool startsWith(const std::string& text, const char* head) { return text.compare(0, std::strlen(head), head) == 0; }

// "P:, a, b" gives "P:a" and "P:b"; the pieces end at the first empty one.
void splitProvides(const std::string& line, std::string& out) {
    std::string rest = line.substr(4);
    for (;;) {
        const size_t comma = rest.find(", ");
        const std::string piece = rest.substr(0, comma);
        if (piece.empty()) return;
        out += "P:" + piece + "\n";
        if (comma == std::string::npos) return;
        rest.erase(0, comma + 2);
    }
}

} // namespace

SourceSysDeb::SourceSysDeb(Repository* repository_, const std::string& adminDirectory_)
    : Source(repository_, SourceOrigin{SourceOrigin::INSTALLED, {}}), adminDirectory(adminDirectory_) {}

SourceSysDeb::~SourceSysDeb() = default;

std::vector<std::string> SourceSysDeb::queryCommand() const {
    std::vector<std::string> argv{"dpkg-query"};
    if (!adminDirectory.empty()) argv.push_back("--admindir=" + absolutePath(adminDirectory));
    argv.push_back("--show");
    return argv;
}

bool SourceSysDeb::isListedStatus(const std::string& text) {
    const DpkgStatus status = parseStatus(text);
    // Configured, in whatever wanted state (triggers may still be due). What
    // an interrupted dpkg left unpacked or half configured is not installed:
    // the installation finishes it first.
    return status.flag == "ok" &&
           (status.state == "installed" || status.state == "triggers-awaited" || status.state == "triggers-pending");
}

std::string SourceSysDeb::installedRecords(FILE* queryOutput) {
    std::string records;
    bool inBlock = false;
    bool keep = false;
    std::string line, name, version;
    while (readLine(queryOutput, line)) {
        if (!inBlock && startsWith(line, "s:")) {
            inBlock = true;
            keep = isListedStatus(line.substr(2));
            name.clear();
            version.clear();
            continue;
        }
        if (!inBlock) continue;
        if (startsWith(line, "X:")) inBlock = false;
        if (!keep) continue;
        if (startsWith(line, "N:")) name = line.substr(2);
        if (startsWith(line, "V:")) version = line.substr(2);
        // dpkg lets every package satisfy "name (= version)" of itself; the
        // package's own provide comes last, as rpm lists it, so that the
        // removers and conflicts find installed packages by it.
        if (startsWith(line, "X:") && !name.empty() && !version.empty())
            records += "P:" + name + " (= " + version + ")\n";
        if (startsWith(line, "P:, ")) {
            splitProvides(line, records);
        } else {
            records += line;
            records += '\n';
        }
    }
    return records;
}

void SourceSysDeb::doGetBrief() {
    const std::string title = Messages::get("check_system_packages");
    Progress().step("check_system_packages", title);
    LogRecord(0, LOG_LINE) << title;
    try {
        std::vector<std::string> argv = queryCommand();
        argv.push_back(kBriefFormat);
        LogRecord(1, LOG_LINE) << "DebRepository: readSystemPackagesBrief: execute " << shellCommand(argv);
        SystemCmd query(argv, SystemCmd::OPEN_READ, true);
        std::istringstream records(installedRecords(query.file()));
        // dpkg-query's own status: a query that failed has listed nothing
        // reliable, and must not pass for a system with nothing installed.
        if (query.exitStatus() != 0) throw error(4, 2, 2, 2) << "dpkg-query command failed";
        repository->addFromCache(records, 's', Repository::DUPS_KEEP_ALL, this);
    } catch (error& e) {
        e.addLine(0, 0, 0, 0) << Messages::get("err_deb_info_brief");
        throw;
    }
}

void SourceSysDeb::doGetFull() {}

std::string SourceSysDeb::getPkgVersionFromSystemDirectly(const std::string& name) {
    const std::string notInstalled = "DEBUG: SourceSysDeb::getPkgVersionFromSystemDirectly " + name + " not installed in system";
    if (!isSafePackageName(name)) {
        LogRecord(3, LOG_LINE) << notInstalled;
        return std::string();
    }
    std::vector<std::string> lines;
    try {
        std::vector<std::string> argv = queryCommand();
        argv.push_back(kVersionFormat);
        argv.push_back(name);
        lines = getProgramOutput(argv, true);
    } catch (const error&) {
        LogRecord(3, LOG_LINE) << notInstalled;
        return std::string();
    }
    // One status and version pair per installed architecture; the newest
    // installed one answers.
    std::string newest;
    if (lines.size() % 2 == 0) {
        for (size_t i = 0; i + 1 < lines.size(); i += 2) {
            if (!isFullyInstalled(parseStatus(lines[i])) || lines[i + 1].empty()) continue;
            if (newest.empty() || DebVersion(newest) < DebVersion(lines[i + 1])) newest = lines[i + 1];
        }
    }
    if (newest.empty()) {
        LogRecord(3, LOG_LINE) << notInstalled;
        return std::string();
    }
    const std::string version = newest.substr(0, newest.find('-'));
    LogRecord(3, LOG_LINE) << "DEBUG: SourceSysDeb::getPkgVersionFromSystemDirectly " << name << " version " << version
                           << " installed in system";
    return version;
}
