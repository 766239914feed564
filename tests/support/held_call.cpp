/*
 * Starts a program under a seccomp filter whose chosen calls wait for an answer from this process.
 * The constructor forks, the child installs the filter and passes its listening descriptor back
 * over a socket, and a supervisor thread then receives the notifications. It lets a call run,
 * fails it, or leaves it unanswered, which keeps the caller stopped. The thread and the test's
 * methods share their state in Gate under one mutex; release() is final, and the destructor stops
 * the thread through a pipe.
 */
#include "support/held_call.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/unique_fd.h"
#include "support/installer_runs.h"
#include "support/test_support.h"

namespace wxtest {

namespace {

#if defined(__x86_64__)
const unsigned kAuditArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
const unsigned kAuditArch = AUDIT_ARCH_AARCH64;
#endif

// Where a call keeps its path, the directory descriptor that a relative
// path starts from, and its open flags; or the descriptor it acts on
// (-1: none).
struct CallShape {
    long call;
    int pathArgument;
    int flagsArgument;
    int directoryArgument = -1;
    int descriptorArgument = -1;
};

// In a row, -1 stands for an argument that is not used: openat has its path in argument 1, its
// flags in 2 and its directory in 0, write just a descriptor in 0. A row needs a path or a
// descriptor, because matches() indexes the arguments with one of them.
const CallShape kShapes[] = {
#ifdef SYS_open
    {SYS_open, 0, 1},
#endif
#ifdef SYS_mkdir
    {SYS_mkdir, 0, -1},
#endif
#ifdef SYS_rename
    {SYS_rename, 0, -1},
#endif
#ifdef SYS_unlink
    {SYS_unlink, 0, -1},
#endif
#ifdef SYS_symlink
    {SYS_symlink, 1, -1},   // the link's path, not its target
#endif
    {SYS_symlinkat, 2, -1, 1},
    {SYS_openat, 1, 2, 0},
    {SYS_mkdirat, 1, -1, 0},
    {SYS_execve, 0, -1},
    {SYS_renameat, 1, -1, 0},
    {SYS_renameat2, 1, -1, 0},
    {SYS_unlinkat, 1, -1, 0},
    {SYS_write, -1, -1, -1, 0},
    {SYS_pwrite64, -1, -1, -1, 0},
    {SYS_writev, -1, -1, -1, 0},
    {SYS_fsync, -1, -1, -1, 0},
    {SYS_fdatasync, -1, -1, -1, 0},
    {SYS_ftruncate, -1, -1, -1, 0},
};

const CallShape* shapeOf(long call) {
    for (const CallShape& shape : kShapes)
        if (shape.call == call) return &shape;
    return nullptr;
}

// The text at `address` in the process, at most 4095 bytes.
std::string textOf(pid_t pid, unsigned long long address) {
    UniqueFd memory(::open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY | O_CLOEXEC));
    if (!memory.valid()) return std::string();
    char buffer[4096];
    // The address serves as the offset in the memory file. A read may stop early at the end of a
    // mapping, so `got` bounds the search for the closing null.
    const ssize_t got = ::pread(memory.get(), buffer, sizeof buffer - 1, static_cast<off_t>(address));
    if (got <= 0) return std::string();
    return std::string(buffer, ::strnlen(buffer, static_cast<std::size_t>(got)));
}

// Where the process's descriptor `fd` leads ("" when it cannot be read);
// AT_FDCWD for its working directory.
std::string descriptorPath(pid_t pid, long long fd) {
    const std::string link = "/proc/" + std::to_string(pid) + (fd == AT_FDCWD ? "/cwd" : "/fd/" + std::to_string(fd));
    char target[4096];
    // readlink adds no closing null, hence the length. For a deleted file Linux appends "
    // (deleted)" to the target, which an exact path then does not match.
    const ssize_t got = ::readlink(link.c_str(), target, sizeof target);
    return got <= 0 ? std::string() : std::string(target, static_cast<std::size_t>(got));
}

int seccomp(unsigned operation, unsigned flags, void* argument) {
    return static_cast<int>(::syscall(SYS_seccomp, operation, flags, argument));
}

} // namespace

// The supervisor of the filter: a thread that answers each call the filter
// hands over, and keeps the one that matches until release().
struct HeldCallRun::Gate {
    HeldCall held;
    UniqueFd listener;
    UniqueFd stopRead, stopWrite;
    std::thread thread;
    // Guards `holding`, `released`, `heldId` and `failures`, which the supervisor and the test's
    // thread both use.
    std::mutex mutex;
    std::condition_variable changed;
    // Set by the first match and not cleared by release(), so later matches are not held and
    // waitHeld() keeps answering true.
    bool holding = false;
    bool released = false;
    unsigned long long heldId = 0;
    unsigned failures = 0;

    void letRun(unsigned long long id) {
        struct seccomp_notif_resp answer = {};
        answer.id = id;
        answer.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
        // A process that died meanwhile leaves nothing to answer (ENOENT).
        (void)::ioctl(listener.get(), SECCOMP_IOCTL_NOTIF_SEND, &answer);
    }

    // The kernel takes the error negated: ENOSPC (28) goes as -28. Without the continue flag the
    // call itself is not run.
    void failWith(unsigned long long id, int number) {
        struct seccomp_notif_resp answer = {};
        answer.id = id;
        answer.error = -number;
        (void)::ioctl(listener.get(), SECCOMP_IOCTL_NOTIF_SEND, &answer);
    }

    bool named(const std::string& path) const {
        return held.pathPrefix ? path.compare(0, held.path.size(), held.path) == 0 : path == held.path;
    }

    bool matches(const struct seccomp_notif& call) {
        const CallShape* shape = shapeOf(call.data.nr);
        if (shape == nullptr) return false;
        // All wanted bits must be present: with O_CREAT | O_EXCL wanted, a call with O_CREAT |
        // O_TRUNC does not match, while wanted flags of 0 rule out nothing. Calls without open
        // flags skip this test.
        if (shape->flagsArgument >= 0 &&
            (static_cast<int>(call.data.args[shape->flagsArgument]) & held.flags) != held.flags)
            return false;
        const pid_t pid = static_cast<pid_t>(call.pid);
        std::string path, whole;
        if (shape->descriptorArgument >= 0) {
            whole = descriptorPath(pid, static_cast<int>(call.data.args[shape->descriptorArgument]));
        } else {
            path = textOf(pid, call.data.args[shape->pathArgument]);
            if (shape->directoryArgument >= 0 && !path.empty() && path[0] != '/') {
                // The argument arrives as an unsigned 64-bit value; the cast to int makes AT_FDCWD
                // negative again.
                const std::string directory =
                    descriptorPath(pid, static_cast<int>(call.data.args[shape->directoryArgument]));
                // Directory "/srv" and path "a" give "/srv/a", directory "/" gives "/a". Dots in
                // the path are not resolved.
                if (!directory.empty()) whole = directory + (directory == "/" ? "" : "/") + path;
            }
        }
        // The memory read was the caller's only while the call still waits.
        __u64 id = call.id;
        if (::ioctl(listener.get(), SECCOMP_IOCTL_NOTIF_ID_VALID, &id) != 0) return false;
        return (!path.empty() && named(path)) || (!whole.empty() && named(whole));
    }

    void loop(std::size_t callSize) {
        std::vector<unsigned char> buffer(callSize);
        for (;;) {
            struct pollfd waiting[2] = {{listener.get(), POLLIN, 0}, {stopRead.get(), POLLIN, 0}};
            if (::poll(waiting, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (waiting[1].revents != 0) return;
            if ((waiting[0].revents & POLLIN) == 0) {
                // Every process under the filter has ended.
                if ((waiting[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return;
                continue;
            }
            // The kernel refuses a receive buffer that is not zeroed, so it is cleared before each
            // receive.
            std::fill(buffer.begin(), buffer.end(), 0);
            auto* call = reinterpret_cast<struct seccomp_notif*>(buffer.data());
            if (::ioctl(listener.get(), SECCOMP_IOCTL_NOTIF_RECV, call) != 0) {
                if (errno == EINTR || errno == ENOENT) continue;
                return;
            }
            {
                std::lock_guard<std::mutex> guard(mutex);
                if (held.failWith != 0 && !released && matches(*call)) {
                    ++failures;
                    failWith(call->id, held.failWith);
                    continue;
                }
                // matches() stands last, so that after a hold or a release no more process memory
                // is read. A held call gets no answer here; its id is kept for release() while the
                // loop goes on serving other callers.
                if (held.failWith == 0 && !holding && !released && matches(*call)) {
                    holding = true;
                    heldId = call->id;
                    changed.notify_all();
                    continue;
                }
            }
            letRun(call->id);
        }
    }
};

HeldCallRun::HeldCallRun(const std::vector<std::string>& args, const std::string& outputPath, const HeldCall& held,
                         const std::string& program)
    : gate(std::make_unique<Gate>()) {
    gate->held = held;
    // Everything the child needs is made before the fork: the test process
    // has threads, and the child makes only system calls until its exec.
    std::vector<std::string> argv = {program.empty() ? binaryPath() : program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (std::string& arg : argv) pointers.push_back(&arg[0]);
    pointers.push_back(nullptr);

    // A jump's last two numbers are the instructions skipped on equal and on unequal. Another
    // architecture, whose call numbers mean other calls, falls through to the allow; the right one
    // skips it and loads the call number. Two calls make 4 + 2 * 2 + 1 = 9 instructions.
    std::vector<sock_filter> instructions = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kAuditArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    for (long call : held.calls) {
        if (shapeOf(call) == nullptr)
            throw std::logic_error("HeldCallRun: no path or descriptor argument known for the call");
        // An equal number falls through to the notification; another skips it to the next
        // comparison.
        instructions.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(call), 0, 1));
        instructions.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF));
    }
    instructions.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    sock_fprog filter = {static_cast<unsigned short>(instructions.size()), instructions.data()};

    // The kernel may write a larger notification than the header's struct, so the supervisor's
    // buffer takes its size from here.
    struct seccomp_notif_sizes sizes = {};
    if (seccomp(SECCOMP_GET_NOTIF_SIZES, 0, &sizes) != 0)
        throw std::runtime_error(std::string("seccomp notification sizes: ") + std::strerror(errno));

    UniqueFd output(::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!output.valid()) throw std::runtime_error("cannot create " + outputPath);
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
        throw std::runtime_error(std::string("socketpair: ") + std::strerror(errno));
    UniqueFd receiving(pair[0]);
    UniqueFd sending(pair[1]);
    int stop[2];
    // Close-on-exec matters: a copy of the writing end left in the program would keep the
    // supervisor from seeing the pipe close.
    if (::pipe2(stop, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    gate->stopRead = UniqueFd(stop[0]);
    gate->stopWrite = UniqueFd(stop[1]);

    alignas(struct cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    char byte = 'f';
    struct iovec vector = {&byte, 1};
    struct msghdr message = {};
    message.msg_iov = &vector;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    struct cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));

    child = ::fork();
    if (child < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (child == 0) {
        ::dup2(output.get(), 1);
        ::dup2(output.get(), 2);
        // Without CAP_SYS_ADMIN, the kernel accepts a filter only from a process that has given up
        // gaining privileges, so set-user-ID programs run below it do not change user.
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) ::_exit(126);
        const int listening = seccomp(SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &filter);
        if (listening < 0) ::_exit(126);
        std::memcpy(CMSG_DATA(header), &listening, sizeof listening);
        // From the filter on, a chosen call waits for the supervisor, which starts after this
        // message arrives. sendmsg has no row in kShapes, so the constructor would have refused it
        // as a chosen call.
        if (::sendmsg(sending.get(), &message, 0) != 1) ::_exit(126);
        ::close(listening);
        ::execve(pointers[0], pointers.data(), environ);
        ::_exit(127);
    }
    // With this copy closed, a child that ends before sending makes recvmsg return 0 instead of
    // waiting on.
    sending.close();
    char got = 0;
    struct iovec into = {&got, 1};
    alignas(struct cmsghdr) char receivedControl[CMSG_SPACE(sizeof(int))] = {};
    struct msghdr received = {};
    received.msg_iov = &into;
    received.msg_iovlen = 1;
    received.msg_control = receivedControl;
    received.msg_controllen = sizeof receivedControl;
    ssize_t n = -1;
    do {
        n = ::recvmsg(receiving.get(), &received, MSG_CMSG_CLOEXEC);
    } while (n < 0 && errno == EINTR);
    struct cmsghdr* passed = CMSG_FIRSTHDR(&received);
    // The destructor does not run for a constructor that throws, so the child is killed and reaped
    // here.
    if (n != 1 || passed == nullptr || passed->cmsg_type != SCM_RIGHTS) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        child = -1;
        throw std::runtime_error("HeldCallRun: the program's filter could not be installed");
    }
    int listening = -1;
    std::memcpy(&listening, CMSG_DATA(passed), sizeof listening);
    gate->listener = UniqueFd(listening);
    Gate* supervisor = gate.get();
    const std::size_t callSize = sizes.seccomp_notif;
    gate->thread = std::thread([supervisor, callSize] { supervisor->loop(callSize); });
}

HeldCallRun::~HeldCallRun() {
    if (child > 0 && !finished) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    // The held call may belong to a process the program started, which the kill above does not
    // reach; this lets it go on.
    release();
    // The supervisor ends when the pipe's writing end goes.
    gate->stopWrite.close();
    if (gate->thread.joinable()) gate->thread.join();
}

bool HeldCallRun::waitHeld(double seconds) {
    std::unique_lock<std::mutex> lock(gate->mutex);
    return gate->changed.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return gate->holding; });
}

void HeldCallRun::release() {
    // Under the mutex, a match being judged is either already recorded as held or will find
    // `released` set, so none stays stopped.
    std::lock_guard<std::mutex> guard(gate->mutex);
    if (gate->released) return;
    gate->released = true;
    if (gate->holding) gate->letRun(gate->heldId);
}

unsigned HeldCallRun::failed() const {
    std::lock_guard<std::mutex> guard(gate->mutex);
    return gate->failures;
}

int HeldCallRun::wait(double seconds) {
    if (finished) throw std::logic_error("the run was already waited for");
    const int status = reapWithin(child, seconds);
    // A timeout leaves `finished` false, so wait() can be called again and the destructor still
    // kills. Once reaped, the process id may pass to another process and must not be signalled.
    finished = status >= 0;
    return status;
}

} // namespace wxtest
