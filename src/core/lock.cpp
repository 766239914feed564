#include "core/lock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "core/error.h"
#include "core/fileops.h"
#include "core/message_format.h"
#include "core/log.h"
#include "core/unique_fd.h"

namespace {

const char kPath[] = "/tmp/qvx-installer.lock";
const int kSlots = 3;

static_assert(sizeof(off_t) == 8, "lock requests need 64-bit offsets");

void afterForkInParent();
void afterForkInChild();
void beforeFork();

// Record locks belong to the process, not to a Lock object or a thread, so
// the process counts its holders per slot and releases a slot with its last
// holder. Never destroyed: a Lock may end after static destruction began.
struct LockState {
    LockState() { pthread_atfork(beforeFork, afterForkInParent, afterForkInChild); }
    std::mutex mutex;
    int fd = -1;
    int holders[kSlots] = {0, 0, 0};
    int total = 0;
};

LockState& state() {
    static LockState* s = new LockState;
    return *s;
}

// The mutex is taken across fork, so a child never inherits it locked by a
// thread that doesn't exist there. A child holds no record locks: it starts
// with no holders (the descriptor stays open, as for a process that tested).
void beforeFork() { state().mutex.lock(); }
void afterForkInParent() { state().mutex.unlock(); }
void afterForkInChild() {
    LockState& s = state();
    for (int& count : s.holders) count = 0;
    s.total = 0;
    s.mutex.unlock();
}

void checkSlot(int slot) {
    if (slot < 0 || slot >= kSlots) throw error(3, 1, 1, 3) << messageFormat("err_bad_semnum");
}

struct flock slotRequest(int slot, short type) {
    struct flock request = {};
    request.l_type = type;
    request.l_whence = SEEK_SET;
    request.l_start = slot;
    request.l_len = 1;
    return request;
}

// The lock file lies in a world-writable directory: only a regular file of
// ours with one link and no access for others may serve, so that a planted
// symbolic link, hard link or device never makes us open another file.
bool trustworthy(const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == 1 && (st.st_mode & 07777) == 0600;
}

[[noreturn]] void refuseFile(int reason) {
    throw error(4, 1, 1, 2) << messageFormat("err_lock_file") % kPath % strerror(reason);
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "directory";
    if (S_ISLNK(mode)) return "symbolic link";
    if (S_ISFIFO(mode)) return "named pipe";
    if (S_ISSOCK(mode)) return "socket";
    if (S_ISREG(mode)) return "file";
    return "device";
}

// The lock file we made, still at its path: fd refers to a trustworthy file
// that is the entry at the path.
bool stillOurs(int fd) {
    struct stat opened;
    struct stat named;
    return fstat(fd, &opened) == 0 && trustworthy(opened) && lstat(kPath, &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Tries to open the lock file as it is; gives the descriptor of a
// trustworthy file, else -1 with errno set (EPERM for a file that opened
// but may not serve).
int openExisting() {
    // O_NONBLOCK only keeps the open from hanging on a planted FIFO.
    const int fd = open(kPath, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) == 0 && trustworthy(st)) return fd;
    close(fd);
    errno = EPERM;
    return -1;
}

// The lock file, made anew: an entry of another user at its path (a file,
// a directory, a link, a FIFO left there by anybody, since /tmp is open to
// all) would otherwise keep every installer from running until root removed
// it. Such an entry goes, with one log line, and a file of ours takes its
// place, made exclusively and checked again once made. An entry of root's
// own is never removed: another installer may hold its lock on it.
int openLockFile() {
    int reason = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int fd = openExisting();
        if (fd >= 0) return fd;
        reason = errno;
        struct stat entry;
        if (lstat(kPath, &entry) != 0) {
            if (errno == ENOENT) continue;
            refuseFile(errno);
        }
        if (entry.st_uid == geteuid()) {
            LogRecord(2, LOG_LINE) << "The lock file " << kPath
                                   << " is not a regular file of this user with one link and mode 0600";
            refuseFile(reason);
        }
        // The caller holds the lock state's mutex, which the fork handlers
        // take: the removal runs none.
        std::string leftAt;
        const fileops::OwnedRemoval removal = fileops::removeOwnedBy(kPath, entry.st_uid, entry.st_gid, &leftAt);
        if (removal == fileops::OwnedRemoval::notTheirs) continue;
        if (removal != fileops::OwnedRemoval::removed) refuseFile(reason);
        const std::string left = leftAt.empty() ? "" : " (what it held is left at " + leftAt + ")";
        LogRecord(1, LOG_LINE) << "The lock file " << kPath << " was a " << kindOf(entry.st_mode) << " of user "
                               << static_cast<long>(entry.st_uid) << ", not the installer's own: it was removed"
                               << left + " and a new lock file made";
        UniqueFd made(open(kPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600));
        if (!made.valid()) {
            if (errno == EEXIST) continue;
            refuseFile(errno);
        }
        // Made by us: its mode is ours to set, whatever the umask took away.
        if (fchmod(made.get(), 0600) == 0 && stillOurs(made.get())) return made.release();
    }
    refuseFile(reason == 0 ? EPERM : reason);
}

// Whether the process `pid` has open the inode `inode` of device `device`
// as the lock file that has since left its path.
bool holdsRemovedLockFile(pid_t pid, dev_t device, ino_t inode) {
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    std::unique_ptr<DIR, int (*)(DIR*)> entries(opendir(fds.c_str()), closedir);
    if (!entries) return false;
    const std::string removed = std::string(kPath) + " (deleted)";
    while (const struct dirent* entry = readdir(entries.get())) {
        if (entry->d_name[0] == '.') continue;
        const std::string fd = fds + "/" + entry->d_name;
        // The name first: stat follows the entry to its file, and a file of a
        // dead network or user-space mount would stop the start here.
        char target[sizeof kPath + 16];
        const ssize_t length = readlink(fd.c_str(), target, sizeof target);
        if (length <= 0 || std::string(target, static_cast<size_t>(length)) != removed) continue;
        struct stat st;
        if (stat(fd.c_str(), &st) == 0 && st.st_dev == device && st.st_ino == inode) return true;
    }
    return false;
}

// The process, other than this one, that holds the slot on another lock
// file than the one `fd` refers to; 0 when there is none. Either an earlier
// lock file that was removed from its path while it held it (a cleaner of
// /tmp, an administrator): a lock on the file at the path no longer shows
// it, yet it runs. Or, when our own file has left the path since we opened
// it, the file at the path, where later installers take their slots. The
// system's table of locks names the locked file by device and inode only;
// the holder's open files tell whether a removed file was our lock file.
pid_t holderOnAnotherLockFile(int slot, int fd) {
    struct stat current;
    if (fstat(fd, &current) != 0) return 0;
    struct stat named;
    const bool ourFileLeftThePath = lstat(kPath, &named) == 0 && trustworthy(named) &&
                                    !(named.st_dev == current.st_dev && named.st_ino == current.st_ino);
    std::ifstream table("/proc/locks");
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string id, kind, mode, access, file, start, end;
        long pid = 0;
        if (!(fields >> id >> kind >> mode >> access >> pid >> file >> start >> end)) continue;
        if (kind != "POSIX" || access != "WRITE" || pid <= 0 || pid == getpid()) continue;
        unsigned major = 0, minor = 0;
        unsigned long long inode = 0;
        char colon1 = 0, colon2 = 0;
        std::istringstream name(file);
        if (!(name >> std::hex >> major >> colon1 >> minor >> colon2 >> std::dec >> inode) || colon1 != ':' ||
            colon2 != ':')
            continue;
        const dev_t device = makedev(major, minor);
        char* rest = nullptr;
        const long long first = std::strtoll(start.c_str(), &rest, 10);
        if (*rest != '\0') continue;
        const long long last = end == "EOF" ? slot : std::strtoll(end.c_str(), &rest, 10);
        if (end != "EOF" && *rest != '\0') continue;
        if (first > slot || last < slot) continue;
        if (ourFileLeftThePath && device == named.st_dev && inode == named.st_ino) return static_cast<pid_t>(pid);
        if (device != current.st_dev || inode == current.st_ino) continue;
        if (holdsRemovedLockFile(static_cast<pid_t>(pid), device, static_cast<ino_t>(inode)))
            return static_cast<pid_t>(pid);
    }
    return 0;
}

} // namespace

const char* Lock::path() { return kPath; }

void Lock::openFile() {
    LockState& s = state();
    // Not close-on-exec: the self-upgrade restart execs the new installer
    // with its open files and keeps its slot that way.
    const int fd = openLockFile();
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    s.fd = fd;
}

// Both forms of taking a slot first lock it on the file they have open; a
// holder on another lock file (one removed from its path, or the one at the
// path when ours was removed) holds the slot all the same, and neither form
// has it while that holder does.

void Lock::lockWait(int slot) {
    checkSlot(slot);
    for (;;) {
        struct flock request = slotRequest(slot, F_WRLCK);
        while (fcntl(state().fd, F_SETLKW, &request) != 0) {
            if (errno == EINTR) {
                errno = 0;
                continue;
            }
            throw error(4, 2, 1, 2) << messageFormat("err_lock_failed") % kPath % strerror(errno);
        }
        if (holderOnAnotherLockFile(slot, state().fd) == 0) return;
        // The holder on the other file can only be waited for by looking
        // again: a lock on one file never waits for a lock on another. On
        // the file at the path the lock stays held meanwhile, so that later
        // comers queue behind this process there; on a file that left its
        // path it is let go, so that two processes on two files never wait
        // for each other. Our file may leave the path while we wait: from
        // then on a waiter on the new file may be waiting for us, and we let
        // the slot go as well.
        bool atThePath = stillOurs(state().fd);
        for (;;) {
            if (!atThePath) unlock(slot);
            // Apart by the process, so that two waiters on removed files do
            // not keep meeting each other.
            const struct timespec pause = {0, (10 + getpid() % 7) * 1000 * 1000};
            nanosleep(&pause, nullptr);
            if (!atThePath) break;
            if (holderOnAnotherLockFile(slot, state().fd) == 0) return;
            atThePath = stillOurs(state().fd);
        }
    }
}

int Lock::lockNoWait(int slot) {
    checkSlot(slot);
    struct flock request = slotRequest(slot, F_WRLCK);
    while (fcntl(state().fd, F_SETLK, &request) != 0) {
        if (errno == EINTR) {
            errno = 0;
            continue;
        }
        if (errno == EAGAIN || errno == EACCES) return 1;
        throw error(4, 2, 1, 2) << messageFormat("err_lock_failed") % kPath % strerror(errno);
    }
    if (holderOnAnotherLockFile(slot, state().fd) == 0) return 0;
    unlock(slot);
    return 1;
}

void Lock::unlock(int slot) {
    checkSlot(slot);
    struct flock request = slotRequest(slot, F_UNLCK);
    while (fcntl(state().fd, F_SETLK, &request) != 0) {
        if (errno == EINTR) {
            errno = 0;
            continue;
        }
        throw error(4, 1, 1, 2) << messageFormat("err_unlock_failed") % kPath % strerror(errno);
    }
}

void Lock::closeFile() {
    LockState& s = state();
    int fd = s.fd;
    // Closed either way: a later request must never reach a descriptor
    // number that another file may have received since.
    s.fd = -1;
    if (close(fd) == 0) return;
    const char* reason = strerror(errno);
    LogRecord(1, LOG_LINE) << messageFormat("err_lock_shutdown") % kPath << reason;
    throw error(4, 1, 1, 1) << messageFormat("err_lock_shutdown") % kPath;
}


pid_t Lock::test(int slot) {
    checkSlot(slot);
    LockState& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    if (s.fd < 0) openFile();
    struct flock request = slotRequest(slot, F_WRLCK);
    while (fcntl(s.fd, F_GETLK, &request) != 0) {
        if (errno == EINTR) {
            errno = 0;
            request = slotRequest(slot, F_WRLCK);
            continue;
        }
        throw error(4, 2, 1, 2) << messageFormat("err_lock_test") % kPath % strerror(errno);
    }
    if (request.l_type != F_UNLCK) return request.l_pid;
    return holderOnAnotherLockFile(slot, s.fd);
}

Lock::Lock(int slot_, bool wait) : slot(slot_), owner(getpid()), uncaughtAtStart(std::uncaught_exceptions()) {
    checkSlot(slot);
    LockState& s = state();
    // Held while waiting, so that no other thread of the process can release
    // the slot between our count and our request.
    std::lock_guard<std::mutex> guard(s.mutex);
    if (s.fd < 0) openFile();
    if (s.holders[slot] == 0) {
        if (wait)
            lockWait(slot);
        else if (lockNoWait(slot) == 1)
            throw (error(4, 2, 1, 1) << messageFormat("err_lock_locked")).addFlag(ERROR_FLAG_LOCK_HELD);
    }
    ++s.holders[slot];
    ++s.total;
}

Lock::~Lock() noexcept(false) {
    if (owner != getpid()) return;
    LockState& s = state();
    std::optional<error> failure;
    {
        std::lock_guard<std::mutex> guard(s.mutex);
        if (s.fd < 0 || s.holders[slot] == 0) return;
        --s.holders[slot];
        --s.total;
        if (s.holders[slot] == 0) {
            try {
                unlock(slot);
            } catch (const error& e) {
                failure = e;
            }
        }
        if (s.total == 0) {
            try {
                closeFile();
            } catch (const error& e) {
                if (!failure) failure = e;
            }
        }
    }
    // An error already in flight is the one the caller must see.
    if (failure && std::uncaught_exceptions() <= uncaughtAtStart) throw *failure;
}
