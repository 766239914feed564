#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/error.h"
#include "core/message_format.h"
#include "core/lock.h"
#include "core/log.h"
#include "support/error_text.h"
#include "support/installer_runs.h"
#include "support/log_capture.h"
#include "support/processes.h"
#include "support/test_support.h"

namespace {

const std::string kLockPath = "/tmp/qvx-installer.lock";

using wxtest::describeError;
using wxtest::failureOf;

std::string expected(const std::string& codes, const std::string& text) { return codes + "|" + text + "\n"; }

std::string lockedText() { return expected("4,2,1,1", messageFormat("err_lock_locked").str()); }

// The descriptor of the lock file in this process, or -1.
int lockDescriptor() {
    DIR* dir = opendir("/proc/self/fd");
    int found = -1;
    while (dirent* entry = readdir(dir)) {
        char target[256] = {};
        std::string link = std::string("/proc/self/fd/") + entry->d_name;
        if (readlink(link.c_str(), target, sizeof target - 1) > 0 && kLockPath == target) found = atoi(entry->d_name);
    }
    closedir(dir);
    return found;
}

class LockTest : public testing::Test {
protected:
    // Each case starts as a new process does: no lock file at the path, and
    // none open in this process (a test keeps it open, and so an earlier
    // case's test would leave this process on a file removed here). Taking
    // and letting go of a slot closes it.
    void SetUp() override {
        try {
            Lock taken(Lock::SLOT_STATUS_SERVER, false);
        } catch (const error&) {
        }
        unlink(kLockPath.c_str());
    }
    void TearDown() override { unlink(kLockPath.c_str()); }
};

TEST_F(LockTest, SecondInstallerIsRefusedAndLearnsTheHoldersPid) {
    Lock installer(Lock::SLOT_INSTALLER, false);
    EXPECT_EQ(Lock::test(Lock::SLOT_INSTALLER), 0) << "a process never sees its own lock";

    const std::string me = std::to_string(getpid());
    std::string seen = wxtest::inChild([] {
        std::string result = std::to_string(Lock::test(Lock::SLOT_INSTALLER)) + " ";
        return result + failureOf([] { Lock second(Lock::SLOT_INSTALLER, false); });
    });
    EXPECT_EQ(seen, me + " " + lockedText());

    // Another process can still take the other slots.
    EXPECT_EQ(wxtest::inChild([] {
                  Lock server(Lock::SLOT_STATUS_SERVER, false);
                  return std::string("taken");
              }),
              "taken");
}

TEST_F(LockTest, KilledHolderFreesEverySlotAtOnce) {
    wxtest::Holder holder([] {
        new Lock(Lock::SLOT_INSTALLER, false);
        new Lock(Lock::SLOT_STATUS_SEGMENT, true);
    });
    EXPECT_EQ(Lock::test(0), holder.pid());
    EXPECT_EQ(Lock::test(1), 0);
    EXPECT_EQ(Lock::test(2), holder.pid());

    holder.kill();
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(Lock::test(slot), 0) << "slot " << slot;
    struct stat st;
    ASSERT_EQ(stat(kLockPath.c_str(), &st), 0) << "the lock file is never removed";
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_size, 0) << "the lock file is never written";
}

TEST_F(LockTest, SlotOutsideZeroToTwoIsRefused) {
    const std::string badSlot = expected("3,1,1,3", messageFormat("err_bad_semnum").str());
    for (int slot : {3, -1, 100}) {
        EXPECT_EQ(failureOf([slot] { Lock::test(slot); }), badSlot) << slot;
        EXPECT_EQ(failureOf([slot] { Lock held(slot, false); }), badSlot) << slot;
        EXPECT_EQ(failureOf([slot] { Lock held(slot, true); }), badSlot) << slot;
    }
}

TEST_F(LockTest, SlotStaysHeldUntilTheLastHolderOfTheProcessGoes) {
    auto first = std::make_unique<Lock>(Lock::SLOT_STATUS_SEGMENT, true);
    auto second = std::make_unique<Lock>(Lock::SLOT_STATUS_SEGMENT, false);
    const pid_t me = getpid();
    auto testInChild = [] { return wxtest::inChild([] { return std::to_string(Lock::test(2)); }); };

    first.reset();
    EXPECT_EQ(testInChild(), std::to_string(me)) << "released while another Lock of the process holds it";
    EXPECT_NE(lockDescriptor(), -1);

    second.reset();
    EXPECT_EQ(testInChild(), "0");
    EXPECT_EQ(lockDescriptor(), -1) << "the last Lock closes the file";
}

TEST_F(LockTest, LockFileStaysOpenAcrossExecAndAfterATest) {
    {
        Lock installer(Lock::SLOT_INSTALLER, false);
        const int fd = lockDescriptor();
        ASSERT_NE(fd, -1);
        EXPECT_EQ(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << "a restart through exec keeps the lock";
    }
    Lock::test(1);
    EXPECT_NE(lockDescriptor(), -1) << "a process that only tests keeps the file open";
}

TEST_F(LockTest, ForkedChildHoldsNothingOfItsParent) {
    Lock installer(Lock::SLOT_INSTALLER, false);
    Lock segment(Lock::SLOT_STATUS_SEGMENT, true);
    const std::string me = std::to_string(getpid());
    std::string seen = wxtest::inChild([] {
        std::string result = std::to_string(Lock::test(0)) + " ";
        return result + failureOf([] { Lock again(Lock::SLOT_INSTALLER, false); });
    });
    EXPECT_EQ(seen, me + " " + lockedText());
}

TEST_F(LockTest, WaitingHolderContinuesWhenTheSlotIsReleased) {
    wxtest::TempDir dir;
    const std::string marker = dir / "released";
    auto held = std::make_unique<Lock>(Lock::SLOT_STATUS_SEGMENT, true);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ends[0]);
        Lock waiting(Lock::SLOT_STATUS_SEGMENT, true);
        const char answer = wxtest::exists(marker) ? 'y' : 'n';
        (void)!write(ends[1], &answer, 1);
        _exit(0);
    }
    close(ends[1]);
    // The child must be waiting for the slot before it is released; it must
    // not get the slot before the marker exists.
    EXPECT_TRUE(wxtest::waitForLockWaiter(child)) << "the child never waited for the held slot";
    wxtest::writeFile(marker, "");
    held.reset();
    char answer = '?';
    EXPECT_EQ(read(ends[0], &answer, 1), 1);
    close(ends[0]);
    int status;
    waitpid(child, &status, 0);
    EXPECT_EQ(answer, 'y');
}

const uid_t kNobody = 65534;

// Gives the entry at the path, and everything below it, to user nobody.
void giveToNobody(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode))
        for (const auto& entry : std::filesystem::directory_iterator(path)) giveToNobody(entry.path());
    lchown(path.c_str(), kNobody, kNobody);
}

// What anybody may leave at the lock file's path in /tmp, which is open to
// all, and what the log then calls it.
struct Planted {
    const char* name;
    const char* kind;
    void (*plant)(const std::string& victim);
};

const Planted kPlantedByAnotherUser[] = {
    {"symbolic link to an existing file", "symbolic link",
     [](const std::string& victim) {
         wxtest::writeFile(victim, "precious", 0600);
         symlink(victim.c_str(), kLockPath.c_str());
     }},
    {"symbolic link to a missing file", "symbolic link",
     [](const std::string& victim) { symlink(victim.c_str(), kLockPath.c_str()); }},
    {"file", "file", [](const std::string&) { wxtest::writeFile(kLockPath, "planted", 0666); }},
    {"named pipe", "named pipe", [](const std::string&) { mkfifo(kLockPath.c_str(), 0666); }},
    {"directory with contents", "directory",
     [](const std::string&) {
         mkdir(kLockPath.c_str(), 0700);
         mkdir((kLockPath + "/inner").c_str(), 0700);
         wxtest::writeFile(kLockPath + "/inner/file", "planted", 0600);
     }},
};

// The entries of /tmp that a removal left beside the lock file.
std::string leftBeside() {
    std::string left;
    for (const auto& entry : std::filesystem::directory_iterator("/tmp")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("qvx-installer.lock.", 0) == 0) left += name + " ";
    }
    return left;
}

// An entry of another user at the path goes, with one log line, and a lock
// file of root's own (mode 0600, one link) takes its place; the lock taken
// is on that file, and the file a link pointed to is left as it was.
TEST_F(LockTest, AnotherUsersEntryIsReplacedByRootsOwnLockFile) {
    for (const Planted& row : kPlantedByAnotherUser) {
        SCOPED_TRACE(row.name);
        wxtest::TempDir dir;
        const std::string victim = dir / "victim";
        const std::string result = wxtest::inChild([&] {
            row.plant(victim);
            giveToNobody(kLockPath);
            wxtest::LogCapture log(1);
            std::string seen;
            {
                Lock installer(Lock::SLOT_INSTALLER, false);
                struct stat st;
                if (lstat(kLockPath.c_str(), &st) != 0) return std::string("no lock file");
                char shape[64];
                std::snprintf(shape, sizeof shape, "uid %d mode %04o links %d", static_cast<int>(st.st_uid),
                              static_cast<unsigned>(st.st_mode & 07777), static_cast<int>(st.st_nlink));
                seen += std::string(S_ISREG(st.st_mode) ? "file, " : "not a file, ") + shape + "\n";
                seen += "another process: " + wxtest::inChild([] {
                    return failureOf([] { Lock again(Lock::SLOT_INSTALLER, false); });
                });
            }
            seen += std::to_string(log.count("The lock file " + kLockPath + " was a " + row.kind +
                                             " of user 65534, not the installer's own: it was removed and a new "
                                             "lock file made")) +
                    " log line\n";
            seen += "left beside: " + leftBeside() + "\n";
            return seen;
        });
        EXPECT_EQ("file, uid 0 mode 0600 links 1\nanother process: " + lockedText() +
                      "1 log line\nleft beside: \n",
                  result);
        if (wxtest::exists(victim)) {
            EXPECT_EQ(wxtest::readFile(victim), "precious");
        }
        EXPECT_FALSE(wxtest::exists(victim) && row.kind == std::string("symbolic link") &&
                     std::string(row.name).find("missing") != std::string::npos)
            << "the missing file a link pointed to was made";
        unlink(kLockPath.c_str());
    }
}

// Entries of root's own that can't serve as the lock file are refused as
// before and left in place: root made them, and another installer may hold
// its lock on one.
struct RootsOwn {
    const char* name;
    void (*plant)(const std::string& victim);
    int systemError;
};

const RootsOwn kRootsOwn[] = {
    {"symbolic link to an existing file",
     [](const std::string& victim) {
         wxtest::writeFile(victim, "precious", 0600);
         symlink(victim.c_str(), kLockPath.c_str());
     },
     ELOOP},
    {"hard link to another file",
     [](const std::string& victim) {
         wxtest::writeFile(victim, "precious", 0600);
         link(victim.c_str(), kLockPath.c_str());
     },
     EPERM},
    {"file readable by others", [](const std::string&) { wxtest::writeFile(kLockPath, "", 0644); }, EPERM},
    // Opening a FIFO for writing without a reader fails at once.
    {"named pipe", [](const std::string&) { mkfifo(kLockPath.c_str(), 0600); }, ENXIO},
    {"directory", [](const std::string&) { mkdir(kLockPath.c_str(), 0700); }, EISDIR},
};

TEST_F(LockTest, RootsOwnUnfitEntryIsRefusedAndKept) {
    for (const RootsOwn& row : kRootsOwn) {
        SCOPED_TRACE(row.name);
        wxtest::TempDir dir;
        const std::string victim = dir / "victim";
        row.plant(victim);
        struct stat before;
        ASSERT_EQ(lstat(kLockPath.c_str(), &before), 0);
        const std::string refused = expected(
            "4,1,1,2", (messageFormat("err_lock_file") % kLockPath % strerror(row.systemError)).str());
        EXPECT_EQ(failureOf([] { Lock installer(Lock::SLOT_INSTALLER, false); }), refused);
        EXPECT_EQ(failureOf([] { Lock::test(Lock::SLOT_INSTALLER); }), refused);
        struct stat after;
        ASSERT_EQ(lstat(kLockPath.c_str(), &after), 0);
        EXPECT_EQ(before.st_ino, after.st_ino) << "the entry was replaced";
        if (wxtest::exists(victim)) {
            EXPECT_EQ(wxtest::readFile(victim), "precious");
        }
        EXPECT_EQ(lockDescriptor(), -1);
        rmdir(kLockPath.c_str());
        unlink(kLockPath.c_str());
    }
}

// Root's own lock file, held by another installer, stays the lock file of
// every later process: its holder is found on it.
TEST_F(LockTest, TheLockFileOfAnotherInstallerStays) {
    wxtest::Holder other([] { new Lock(Lock::SLOT_INSTALLER, false); });
    struct stat before;
    ASSERT_EQ(lstat(kLockPath.c_str(), &before), 0);
    EXPECT_EQ(Lock::test(Lock::SLOT_INSTALLER), other.pid());
    EXPECT_EQ(failureOf([] { Lock installer(Lock::SLOT_INSTALLER, false); }), lockedText());
    struct stat after;
    ASSERT_EQ(lstat(kLockPath.c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
}

// A cleaner of /tmp (or an administrator) takes the lock file away from
// under a running installer and its status server, or puts another file in
// its place: the file at the path shows no lock, yet they still run, and a
// second installer must not start beside them.
TEST_F(LockTest, HoldersOfARemovedLockFileStillHoldTheirSlots) {
    const struct {
        const char* name;
        bool (*takeAway)();
    } cases[] = {
        {"removed", [] { return unlink(kLockPath.c_str()) == 0; }},
        {"replaced",
         [] {
             const std::string other = kLockPath + ".new";
             wxtest::writeFile(other, "", 0600);
             return rename(other.c_str(), kLockPath.c_str()) == 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string seen = wxtest::inChild([&c] {
            wxtest::Holder holder([] {
                new Lock(Lock::SLOT_INSTALLER, false);
                new Lock(Lock::SLOT_STATUS_SERVER, false);
            });
            if (!c.takeAway()) return std::string("the lock file stayed");
            std::string found;
            for (int slot = 0; slot < 3; ++slot)
                found += std::to_string(Lock::test(slot) == holder.pid() ? 1 : 0);
            found += " " + failureOf([] { Lock second(Lock::SLOT_INSTALLER, false); });
            holder.kill();
            found += std::to_string(Lock::test(Lock::SLOT_INSTALLER)) + " ";
            found += failureOf([] { Lock installer(Lock::SLOT_INSTALLER, false); });
            return found;
        });
        EXPECT_EQ(seen, "110 " + lockedText() + "0 none");
        unlink(kLockPath.c_str());
    }
}

bool readable(int fd) {
    struct pollfd ready = {fd, POLLIN, 0};
    return poll(&ready, 1, 0) == 1;
}

// The status segment's slot, taken waiting, is had only once a holder on a
// removed lock file has let it go: that holder still reads or writes the
// segment.
TEST_F(LockTest, AWaitingLockWaitsForTheHolderOfARemovedLockFile) {
    const std::string seen = wxtest::inChild([] {
        wxtest::Holder holder([] { new Lock(Lock::SLOT_STATUS_SEGMENT, true); });
        if (unlink(kLockPath.c_str()) != 0) return std::string("the lock file stayed");
        int ends[2];
        if (pipe(ends) != 0) return std::string("no pipe");
        const pid_t holding = holder.pid();
        const pid_t waiter = fork();
        if (waiter == 0) {
            close(ends[0]);
            Lock waiting(Lock::SLOT_STATUS_SEGMENT, true);
            const char answer = wxtest::holdsAFileLock(holding) ? 'n' : 'y';
            (void)!write(ends[1], &answer, 1);
            _exit(0);
        }
        close(ends[1]);
        // The waiter holds the slot on the new lock file, waiting for the
        // holder, or it has answered already.
        const bool waiting = wxtest::waitUntil(
            [&] { return readable(ends[0]) || Lock::test(Lock::SLOT_STATUS_SEGMENT) == waiter; });
        holder.kill();
        char answer = '?';
        const bool answered = read(ends[0], &answer, 1) == 1;
        close(ends[0]);
        int status;
        waitpid(waiter, &status, 0);
        if (!waiting || !answered) return std::string("the waiter never took the slot");
        return std::string(answer == 'y' ? "taken once the holder was gone" : "taken beside the holder");
    });
    EXPECT_EQ(seen, "taken once the holder was gone");
}


// A process that opened the lock file before it was taken away (a status
// server, an installer for its whole run) takes its slots on that file,
// where later installers no longer look: one on the file now at the path
// holds them all the same, for a test, for a lock taken without waiting and
// for one taken waiting.
TEST_F(LockTest, HoldersOnTheFileAtThePathHoldForAProcessOnARemovedOne) {
    const std::string seen = wxtest::inChild([] {
        int ready[2], go[2], answers[2], waited[2];
        if (pipe(ready) != 0 || pipe(go) != 0 || pipe(answers) != 0 || pipe(waited) != 0)
            return std::string("no pipes");
        const pid_t stale = fork();
        if (stale == 0) {
            const Lock serving(Lock::SLOT_STATUS_SERVER, false);  // on the lock file all along
            char byte = 'r';
            (void)!write(ready[1], &byte, 1);
            pid_t holding = 0;
            if (read(go[0], &holding, sizeof holding) != sizeof holding) _exit(1);
            std::string found = std::to_string(Lock::test(Lock::SLOT_INSTALLER) == holding ? 1 : 0) + " ";
            found += failureOf([] { Lock second(Lock::SLOT_INSTALLER, false); });
            (void)!write(answers[1], found.data(), found.size());
            Lock waiting(Lock::SLOT_STATUS_SEGMENT, true);
            const char answer = wxtest::holdsAFileLock(holding) ? 'n' : 'y';
            (void)!write(waited[1], &answer, 1);
            _exit(0);
        }
        char byte = 0;
        if (read(ready[0], &byte, 1) != 1) return std::string("the stale process never opened the lock file");
        if (unlink(kLockPath.c_str()) != 0) return std::string("the lock file stayed");
        wxtest::Holder holder([] {
            new Lock(Lock::SLOT_INSTALLER, false);
            new Lock(Lock::SLOT_STATUS_SEGMENT, true);
        });
        const pid_t holding = holder.pid();
        (void)!write(go[1], &holding, sizeof holding);
        std::string found;
        char text[512];
        const ssize_t got = read(answers[0], text, sizeof text);
        if (got > 0) found.assign(text, static_cast<size_t>(got));
        // Long enough for a waiter that does not wait to have answered.
        const bool answeredEarly = wxtest::waitUntil([&] { return readable(waited[0]); }, 0.3);
        holder.kill();
        char answer = '?';
        (void)!read(waited[0], &answer, 1);
        int status;
        waitpid(stale, &status, 0);
        found += answeredEarly && answer == 'n' ? "taken beside the holder"
                 : answer == 'y'               ? "taken once the holder was gone"
                                               : "never taken";
        return found;
    });
    EXPECT_EQ(seen, "1 " + lockedText() + "taken once the holder was gone");
}

// A waiter whose lock file is taken away while it waits for a holder on an
// earlier removed file, and a later waiter on the file then at the path:
// each sees the other as a holder. Once the first holder is gone, one of
// them must take the slot, and the other after it.
TEST_F(LockTest, WaitersOnTwoFilesTakeTheSlotInTurnWhenTheFirstIsTakenAway) {
    const std::string seen = wxtest::inChild([] {
        wxtest::Holder holder([] { new Lock(Lock::SLOT_INSTALLER, false); });
        if (unlink(kLockPath.c_str()) != 0) return std::string("the lock file stayed");
        int answers[2];
        if (pipe(answers) != 0) return std::string("no pipe");
        const auto waiter = [&answers](char name) {
            const pid_t pid = fork();
            if (pid == 0) {
                close(answers[0]);
                Lock waiting(Lock::SLOT_INSTALLER, true);
                (void)!write(answers[1], &name, 1);
                _exit(0);
            }
            return pid;
        };
        const pid_t first = waiter('1');
        const bool firstWaits = wxtest::waitUntil([&] { return wxtest::holdsAFileLock(first); });
        const bool firstFileGone = unlink(kLockPath.c_str()) == 0;
        const pid_t second = waiter('2');
        const bool secondWaits = wxtest::waitUntil([&] { return wxtest::holdsAFileLock(second); });
        holder.kill();
        close(answers[1]);
        std::string found;
        while (found.size() < 2 && wxtest::waitUntil([&] { return readable(answers[0]); })) {
            char name = 0;
            if (read(answers[0], &name, 1) != 1) break;
            found += name;
        }
        close(answers[0]);
        for (const pid_t pid : {first, second}) {
            kill(pid, SIGKILL);
            int status;
            waitpid(pid, &status, 0);
        }
        if (!firstWaits || !firstFileGone || !secondWaits) return std::string("the waiters never waited");
        std::sort(found.begin(), found.end());
        return found == "12" ? std::string("both took it in turn") : "taken by '" + found + "' only";
    });
    EXPECT_EQ(seen, "both took it in turn");
}

} // namespace
