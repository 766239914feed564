#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/error.h"
#include "core/message_format.h"
#include "core/lock.h"
#include "core/log.h"
#include "support/error_text.h"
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
    void SetUp() override { unlink(kLockPath.c_str()); }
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

// What may lie at the lock file's path in a world-writable /tmp: none of it
// may be opened, created or truncated through the lock.
struct PlantedFile {
    const char* name;
    void (*plant)(const std::string& victim);
    int systemError;
};

const PlantedFile kPlanted[] = {
    {"symbolic link to a missing file", [](const std::string& victim) { symlink(victim.c_str(), kLockPath.c_str()); },
     ELOOP},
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
    {"file of another user",
     [](const std::string&) {
         wxtest::writeFile(kLockPath, "", 0600);
         chown(kLockPath.c_str(), 54321, 54321);
     },
     EPERM},
    // Opening a FIFO for writing without a reader fails at once.
    {"named pipe", [](const std::string&) { mkfifo(kLockPath.c_str(), 0600); }, ENXIO},
    {"directory", [](const std::string&) { mkdir(kLockPath.c_str(), 0700); }, EISDIR},
};

TEST_F(LockTest, PlantedFileIsNeverUsed) {
    for (const PlantedFile& row : kPlanted) {
        SCOPED_TRACE(row.name);
        wxtest::TempDir dir;
        const std::string victim = dir / "victim";
        const bool victimExisted = [&] {
            row.plant(victim);
            return wxtest::exists(victim);
        }();
        const std::string refused = expected(
            "4,1,1,2", (messageFormat("err_lock_file") % kLockPath % strerror(row.systemError)).str());
        EXPECT_EQ(failureOf([] { Lock installer(Lock::SLOT_INSTALLER, false); }), refused);
        EXPECT_EQ(failureOf([] { Lock::test(Lock::SLOT_INSTALLER); }), refused);
        EXPECT_EQ(wxtest::exists(victim), victimExisted);
        if (victimExisted) {
            EXPECT_EQ(wxtest::readFile(victim), "precious");
        }
        EXPECT_EQ(lockDescriptor(), -1);
        rmdir(kLockPath.c_str());
        unlink(kLockPath.c_str());
    }
}

} // namespace
