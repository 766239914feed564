#pragma once

#include <cstdint>
#include <string>

namespace wxtest {

// A file system of its own, of about `kib` KiB, mounted at a new directory
// `path` for the lifetime of the object (the test program's mount namespace
// is private). A tmpfs where the kernel gives every tmpfs its own file-system
// id; otherwise a loop-mounted ext2 image, so that the mount always counts as
// a separate file system.
class SizedMount {
public:
    SizedMount(const std::string& path, std::uint64_t kib);
    ~SizedMount();
    SizedMount(const SizedMount&) = delete;
    SizedMount& operator=(const SizedMount&) = delete;

    const std::string& path() const { return where; }
    bool isTmpfs() const { return tmpfs; }
    // Free KiB as `stat -f` reports them (available blocks times their size).
    std::uint64_t freeKbByStat() const;
    // Gives whatever room is left to a new file `name` (mode 0600) in the
    // mount: the next write of a byte to any other file fails with ENOSPC.
    void fill(const std::string& name = "filler") const;

private:
    std::string where;
    std::string image;
    bool tmpfs = true;
};

} // namespace wxtest
