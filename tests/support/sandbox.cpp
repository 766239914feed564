// The main of every test program. Before any test runs, the process moves into
// private mount, IPC and UTS namespaces and mounts empty file systems over the
// places the installer writes to ("/tmp", "/var/log", root's home), so tests
// never touch the machine's real files or shared memory, and can run in
// parallel. Children started by a test inherit the namespaces.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "test sandbox: %s: %s (the tests need root and unshare)\n", what, std::strerror(errno));
    std::exit(2);
}

bool isUnder(const std::string& path, const std::string& directory) {
    return path == directory || path.compare(0, directory.size() + 1, directory + "/") == 0;
}

// The source and build trees stay visible when they lie below a directory
// that gets an empty file system (a checkout in root's home or in /tmp):
// each is held open before the mount and bound back into place after it.
void mountTmpfs(const std::string& path, const char* options, const std::vector<std::string>& keep) {
    struct Held {
        std::string path;
        int fd;
    };
    std::vector<Held> held;
    for (const std::string& tree : keep) {
        if (!isUnder(tree, path)) continue;
        if (tree == path) {
            errno = EINVAL;
            fail(("the source or build tree is " + path + " itself").c_str());
        }
        const int fd = open(tree.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) fail(tree.c_str());
        held.push_back(Held{tree, fd});
    }
    mkdir(path.c_str(), 0755);
    if (mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options) != 0) fail(path.c_str());
    for (const Held& h : held) {
        std::error_code ignored;
        std::filesystem::create_directories(h.path, ignored);
        const std::string source = "/proc/self/fd/" + std::to_string(h.fd);
        if (mount(source.c_str(), h.path.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0) fail(h.path.c_str());
        close(h.fd);
    }
}

// The trees the tests read from, each only once: a tree inside another
// comes along with it.
std::vector<std::string> treesToKeep() {
    std::vector<std::string> trees;
    for (const char* root : {WX_TEST_SOURCE_ROOT, WX_TEST_BUILD_ROOT}) {
        const std::string tree = root;
        bool inside = false;
        for (const std::string& other : trees) inside = inside || isUnder(tree, other);
        if (inside) continue;
        for (auto it = trees.begin(); it != trees.end();) it = isUnder(*it, tree) ? trees.erase(it) : it + 1;
        trees.push_back(tree);
    }
    return trees;
}

void enterSandbox() {
    if (unshare(CLONE_NEWNS | CLONE_NEWIPC | CLONE_NEWUTS) != 0) fail("unshare");
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) fail("make / private");
    const std::vector<std::string> keep = treesToKeep();
    mountTmpfs("/tmp", "mode=1777", keep);
    mountTmpfs("/var/log", "mode=0755", keep);
    const struct passwd* pw = getpwuid(geteuid());
    if (pw != nullptr && pw->pw_dir != nullptr && std::strcmp(pw->pw_dir, "/") != 0) mountTmpfs(pw->pw_dir, "mode=0700", keep);
    setenv("WX_TEST_SANDBOX", "1", 1);
}

} // namespace

int main(int argc, char** argv) {
    enterSandbox();
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
