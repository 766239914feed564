/*
 * Gives a test body a machine of its own by forking a child and moving it into new namespaces
 * before the body runs. inPrivateHost writes the replacement files first, then setUp, inside the
 * child, puts them over the system's and configures the network. ReadOnlyRoot and
 * denySocketCreation narrow the calling process further, and are meant to be called from such a
 * body.
 */
#include "support/private_host.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/processes.h"
#include "support/test_support.h"

namespace wxtest {

namespace {

void setUp(const PrivateHost& host, const std::string& hostsPath, const std::string& nsswitchPath) {
    // Comes first: the mounts, addresses and host name set below then belong to the new namespaces
    // and not to the machine.
    if (unshare(CLONE_NEWNET | CLONE_NEWUTS | CLONE_NEWNS) != 0)
        throw std::runtime_error(std::string("unshare: ") + std::strerror(errno));
    // A new mount namespace still shares mount events with the old one where / is shared; without
    // this step the binds below could show up on the machine.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        throw std::runtime_error(std::string("make / private: ") + std::strerror(errno));
    if (mount(hostsPath.c_str(), "/etc/hosts", nullptr, MS_BIND, nullptr) != 0)
        throw std::runtime_error(std::string("bind /etc/hosts: ") + std::strerror(errno));
    if (mount(nsswitchPath.c_str(), "/etc/nsswitch.conf", nullptr, MS_BIND, nullptr) != 0)
        throw std::runtime_error(std::string("bind /etc/nsswitch.conf: ") + std::strerror(errno));
    // Loopback starts out down in a new network namespace, so it is brought up before the caller's
    // commands run.
    std::vector<std::vector<std::string>> commands = {{"link", "set", "lo", "up"}};
    commands.insert(commands.end(), host.ip.begin(), host.ip.end());
    for (const auto& command : commands) {
        std::vector<std::string> argv = {"ip"};
        argv.insert(argv.end(), command.begin(), command.end());
        const RunResult result = run(argv);
        if (result.status != 0) {
            std::string line;
            for (const auto& arg : argv) line += arg + " ";
            throw std::runtime_error(line + "failed: " + result.err);
        }
    }
    if (!host.hostName.empty() && sethostname(host.hostName.data(), host.hostName.size()) != 0)
        throw std::runtime_error(std::string("sethostname: ") + std::strerror(errno));
}

} // namespace

std::string inPrivateHost(const PrivateHost& host, const std::function<std::string()>& body) {
    TempDir dir;
    writeFile(dir / "hosts", host.hostsFile);
    writeFile(dir / "nsswitch.conf", "hosts: files\n");
    return inChild([&] {
        setUp(host, dir / "hosts", dir / "nsswitch.conf");
        return body();
    });
}

ReadOnlyRoot::ReadOnlyRoot() {
    // With MS_BIND the remount changes only this mount's flags, not the file system under it,
    // which other mounts may share.
    if (::mount(nullptr, "/", nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        throw std::runtime_error(std::string("cannot make / read-only: ") + std::strerror(errno));
}

ReadOnlyRoot::~ReadOnlyRoot() { ::mount(nullptr, "/", nullptr, MS_BIND | MS_REMOUNT, nullptr); }

void denySocketCreation() {
#if defined(__x86_64__)
    const unsigned arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    const unsigned arch = AUDIT_ARCH_AARCH64;
#else
    throw std::runtime_error("denySocketCreation: unknown architecture");
#endif
    // The two jump numbers say how many instructions to skip when the comparison holds and when it
    // fails. The architecture is compared first because system call numbers differ between
    // architectures; a match skips the first ALLOW. Then SYS_socket falls through to the EACCES
    // result, and any other number skips 1 to the last ALLOW.
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_socket, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EACCES & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog filter = {static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
    // The kernel takes a filter from a process without CAP_SYS_ADMIN only once no_new_privs is
    // set, so that call goes first. Programs started later inherit the filter.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0)
        throw std::runtime_error(std::string("seccomp: ") + std::strerror(errno));
}

} // namespace wxtest
