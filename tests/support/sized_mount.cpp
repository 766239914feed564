/*
 * Mounts a small file system of a chosen size and takes it away again. The constructor tries a
 * tmpfs first and keeps it only if its id differs from those of the parent directory and /tmp;
 * otherwise an ext2 image takes its place at the same path. The other methods work on whichever of
 * the two is mounted.
 */
#include "support/sized_mount.h"

#include <cerrno>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include "support/test_support.h"

namespace wxtest {

namespace {

fsid_t fileSystemId(const std::string& path) {
    struct statfs info;
    if (statfs(path.c_str(), &info) != 0) throw std::runtime_error("statfs " + path + ": " + std::strerror(errno));
    return info.f_fsid;
}

// fsid_t has no comparison of its own, so the bytes are compared.
bool sameId(const fsid_t& a, const fsid_t& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// "/tmp/a" gives "/tmp" and "/a" gives "/"; the path is expected to be absolute.
std::string parentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

void runOrThrow(const std::vector<std::string>& argv) {
    const RunResult result = run(argv);
    if (result.status != 0) throw std::runtime_error(argv[0] + " failed: " + result.err);
}

} // namespace

SizedMount::SizedMount(const std::string& path, std::uint64_t kib) : where(path) {
    if (mkdir(where.c_str(), 0755) != 0) throw std::runtime_error("mkdir " + where + ": " + std::strerror(errno));
    const std::string options = "size=" + std::to_string(kib) + "k";
    if (mount("tmpfs", where.c_str(), "tmpfs", 0, options.c_str()) != 0)
        throw std::runtime_error("mount tmpfs " + where + ": " + std::strerror(errno));
    // Older kernels give every tmpfs the same id: then they cannot stand for
    // separate file systems, and a real one on a loop device takes over.
    if (!sameId(fileSystemId(where), fileSystemId(parentOf(where))) &&
        !sameId(fileSystemId(where), fileSystemId("/tmp")))
        return;
    // Only the mount goes; the directory stays as the mount point of the image.
    umount2(where.c_str(), MNT_DETACH);
    tmpfs = false;
    // Beside the mount point, not below it, where the mount would hide it. A name set here also
    // tells the destructor to delete the file.
    image = where + ".img";
    runOrThrow({"truncate", "-s", std::to_string(kib) + "K", image});
    // -F accepts a plain file in place of a device, and -m 0 reserves no blocks for root.
    runOrThrow({"mkfs.ext2", "-q", "-F", "-m", "0", image});
    runOrThrow({"mount", "-o", "loop", image, where});
}

SizedMount::~SizedMount() {
    // Unmounted first, because rmdir cannot remove a directory in use as a mount point.
    umount2(where.c_str(), MNT_DETACH);
    rmdir(where.c_str());
    if (!image.empty()) unlink(image.c_str());
}

std::uint64_t SizedMount::freeKbByStat() const {
    const RunResult result = run({"stat", "-f", "-c", "%a %S", where});
    if (result.status != 0) throw std::runtime_error("stat -f failed: " + result.err);
    std::istringstream in(result.out);
    std::uint64_t blocks = 0, size = 0;
    in >> blocks >> size;
    // 256 blocks of 4096 bytes give 1024 KiB.
    return blocks * size / 1024;
}

void SizedMount::fill(const std::string& name) const {
    const std::string path = where + "/" + name;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("open " + path + ": " + std::strerror(errno));
    const std::string block(4096, 'f');
    // A short write goes round again; the loop ends when a write fails.
    while (write(fd, block.data(), block.size()) > 0) {
    }
    close(fd);
}

} // namespace wxtest
