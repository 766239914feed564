// The main of every test program. Before any test runs, the process moves into
// private mount, IPC and UTS namespaces and mounts empty file systems over the
// places the installer writes to ("/tmp", "/var/log", root's home), so tests
// never touch the machine's real files or shared memory, and can run in
// parallel. Children started by a test inherit the namespaces.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

void mountTmpfs(const char* path, const char* options) {
    mkdir(path, 0755);
    if (mount("tmpfs", path, "tmpfs", MS_NOSUID | MS_NODEV, options) != 0) fail(path);
}

void enterSandbox() {
    if (unshare(CLONE_NEWNS | CLONE_NEWIPC | CLONE_NEWUTS) != 0) fail("unshare");
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) fail("make / private");
    mountTmpfs("/tmp", "mode=1777");
    mountTmpfs("/var/log", "mode=0755");
    const struct passwd* pw = getpwuid(geteuid());
    if (pw != nullptr && pw->pw_dir != nullptr && std::strcmp(pw->pw_dir, "/") != 0) mountTmpfs(pw->pw_dir, "mode=0700");
    setenv("WX_TEST_SANDBOX", "1", 1);
}

} // namespace

int main(int argc, char** argv) {
    enterSandbox();
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
