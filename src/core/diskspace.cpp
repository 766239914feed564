#include "core/diskspace.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <sys/statfs.h>

#include <boost/format.hpp>

#include "core/log.h"
#include "messages/messages.h"

namespace {

void logUnmeasurable(const std::string& directory, int reason) {
    boost::format text(Messages::get("err_get_free_space_in"));
    text.exceptions(boost::io::no_error_bits);
    LogRecord(0, LOG_LINE) << text % directory % std::strerror(reason);
}

// The directory itself, or the nearest of its parents that exists: a
// directory the installation is yet to make will lie on that parent's file
// system.
std::string nearestExisting(const std::string& directory) {
    std::string path = directory;
    struct stat st;
    while (::stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        const std::size_t slash = path.rfind('/');
        if (slash == std::string::npos) return ".";
        if (slash == 0) return "/";
        path.erase(slash);
    }
    return path;
}

// statfs of the directory's nearest existing parent; false (and a warning
// that names the directory) when even that cannot be measured.
bool measure(const std::string& directory, struct statfs& info) {
    if (statfs(nearestExisting(directory).c_str(), &info) == 0) return true;
    logUnmeasurable(directory, errno);
    return false;
}

// Available blocks counted in the unit the kernel counts them in, widened
// before the product so large file systems do not wrap and small ones do not
// round down to nothing.
std::uint64_t availableKb(const struct statfs& info) {
    const std::uint64_t unit = info.f_frsize != 0 ? static_cast<std::uint64_t>(info.f_frsize)
                                                  : static_cast<std::uint64_t>(info.f_bsize);
    return static_cast<std::uint64_t>(info.f_bavail) * unit / 1024;
}

bool sameFileSystem(const fsid_t& a, const fsid_t& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A text with a wrong number of placeholders (a translation, a missing text)
// must not turn the report into an exception.
boost::format textFormat(const char* key) {
    boost::format fmt(Messages::get(key));
    fmt.exceptions(boost::io::no_error_bits);
    return fmt;
}

double megabytes(std::uint64_t kib) { return static_cast<double>(kib) / 1024; }

} // namespace

std::uint64_t freeSpaceKb(const std::string& path) {
    struct statfs info;
    return measure(path, info) ? availableKb(info) : 0;
}

void groupDirsByFileSystem(const std::vector<std::string>& directories, std::vector<DiskGroup>& groups) {
    groups.clear();
    std::vector<fsid_t> ids;  // beside `groups`, one per group
    for (const std::string& directory : directories) {
        struct statfs info;
        if (!measure(directory, info)) continue;
        std::size_t i = 0;
        while (i < ids.size() && !sameFileSystem(ids[i], info.f_fsid)) ++i;
        if (i < ids.size()) {
            groups[i].directories.push_back(directory);
            continue;
        }
        DiskGroup group;
        group.directories.push_back(directory);
        group.free = availableKb(info);
        groups.push_back(std::move(group));
        ids.push_back(info.f_fsid);
    }
}

bool printDiskSpaceRequirements(const RequiredSpace& required, std::ostream& out) {
    try {
        std::vector<std::string> directories;
        for (const auto& entry : required) directories.push_back(entry.first);
        std::vector<DiskGroup> groups;
        groupDirsByFileSystem(directories, groups);

        bool enough = true;
        for (const DiskGroup& group : groups) {
            out << Messages::get("diskspace_page_required_in_dirs");
            std::uint64_t total = 0;
            for (const std::string& directory : group.directories) {
                const std::uint64_t need = required.at(directory);
                if (need == 0) continue;
                out << textFormat("diskspace_page_dir_required") % directory % megabytes(need);
                total += need;
            }
            out << textFormat("diskspace_page_total_required") % megabytes(total) % megabytes(group.free);
            if (group.free < total) {
                out << textFormat("diskspace_page_need_free") % megabytes(total - group.free);
                enough = false;
            }
            out << "\n";
            out.flush();
        }
        return enough;
    } catch (const std::exception& e) {
        LogRecord(2, LOG_LINE) << "Disk-space report failed: " << e.what();
        return false;
    }
}
