#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

// The disk-space check: the directories an installation fills, grouped by the
// file system that holds them, with the space each file system must take
// compared with the space it has free. All amounts are KiB in 64 bits, so
// file systems of any size are measured right.

// Space an installation needs per directory, in KiB, ordered by path.
using RequiredSpace = std::map<std::string, std::uint64_t>;

// One file system of the check.
struct DiskGroup {
    std::vector<std::string> directories;  // in the order they were given
    std::uint64_t free = 0;                // KiB available to unprivileged users
};

// Free space of the path's file system in KiB; 0 (and a logged warning that
// names the path) when it cannot be determined. A path that does not exist
// yet is measured on its nearest existing parent, as are the directories
// below.
std::uint64_t freeSpaceKb(const std::string& path);

// Replaces `groups` with one group per file system of `directories`. A
// directory that cannot be measured is logged and left out.
void groupDirsByFileSystem(const std::vector<std::string>& directories, std::vector<DiskGroup>& groups);

// Writes the report of every file system and gives true when each has at
// least the space its directories require. An entry of 0 KiB is neither
// printed nor counted, but its directory still decides a group. Never raises.
bool printDiskSpaceRequirements(const RequiredSpace& required, std::ostream& out);
