/*
 * Checks that progress reports reach a shared memory block with a fixed byte layout, and that
 * termination signals end in a single cancellation error. Progress writes the block,
 * StatusSharedMemory::copy and a separate Python program read it, and a lock slot plus a lock
 * between threads keep readers and writers apart. The segment, the lock file and the cancellation
 * state outlive a single test, so the fixtures clear them. Several tests use child processes for
 * things that would otherwise stay with the test process, such as changed user ids or a private
 * IPC namespace.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <fstream>
#include <memory>
#include <regex>
#include <thread>

#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/error.h"
#include "core/message_format.h"
#include "core/lock.h"
#include "core/log.h"
#include "core/progress.h"
#include "messages/messages.h"
#include "support/error_text.h"
#include "support/processes.h"
#include "support/test_support.h"

namespace {

const int kKey = 321456;
// Written out here instead of taken from the header, so a changed layout fails the tests. The last
// field starts at 16466 and has 4096 bytes, which ends at 20562; two bytes of padding bring the
// block to a multiple of 4.
const size_t kSize = 20564;

// Runs the independent reader; its standard output.
std::string readSegment(const std::string& mode) {
    wxtest::RunResult result = wxtest::run({"python3", wxtest::dataPath("process/read_status_segment.py"), mode});
    // An ASSERT can't be used in a function that returns a value, so after a failure the caller
    // goes on with whatever output there was.
    EXPECT_EQ(result.status, 0) << result.err;
    return result.out;
}

// A block built from the published offsets, independently of StatusBlock.
class ExpectedBlock {
public:
    // Starts as zeros, as the kernel hands out a new segment, so bytes that no report has written
    // compare equal too.
    ExpectedBlock() : bytes(kSize, '\0') {}
    ExpectedBlock& integer(size_t offset, uint32_t value) {
        std::memcpy(&bytes[offset], &value, 4);     // native (little-endian) order
        return *this;
    }
    // Clears the whole field before copying, so a shorter text leaves nothing of a longer one. At
    // most size - 1 bytes are copied: 80 letters in an 80-byte field keep 79 and a closing NUL.
    ExpectedBlock& text(size_t offset, size_t size, const std::string& value) {
        std::fill(bytes.begin() + offset, bytes.begin() + offset + size, '\0');
        std::memcpy(&bytes[offset], value.data(), std::min(value.size(), size - 1));
        return *this;
    }
    ExpectedBlock& flag(size_t offset, char value) {
        bytes[offset] = value;
        return *this;
    }
    std::string bytes;
};

// The first differing offset, for readable failures.
std::string firstDifference(const std::string& a, const std::string& b) {
    // Unequal sizes must be handled first, because the loop uses the length of a to index b as
    // well.
    if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return "offset " + std::to_string(i);
    return "none";
}

// The segment belongs to the system, not to the process, and would carry its contents from test to
// test; hence the removal on both sides of each one.
class ProgressTest : public testing::Test {
protected:
    void SetUp() override {
        // Done before the test too, since a run that was aborted never reached its TearDown.
        removeSegment();
        Log::open(logFile(), true);
        Log::fileLevel = 3;
    }
    void TearDown() override {
        removeSegment();
        resetCancellation();
        // One test plants a lock file that Lock refuses to use. Left behind, it would make later
        // openings of the segment fail.
        unlink(Lock::path());
    }
    static void removeSegment() {
        // Size 0 without IPC_CREAT looks up an existing segment and creates none. A negative
        // result means there is nothing to remove.
        int id = shmget(kKey, 0, 0);
        if (id >= 0) shmctl(id, IPC_RMID, nullptr);
    }
    std::string logFile() { return dir / "wendrix3.log"; }
    std::string logText() { return wxtest::readFile(logFile()); }

    wxtest::TempDir dir;
    Log::Scope logScope;
};

// Writes through Progress and reads through a program that shares no code with it, so an error in
// the common structure definition can't hide itself.
TEST_F(ProgressTest, IndependentReaderSeesEveryFieldAtItsOffset) {
    Progress progress;
    progress.setCookie("cookie-123");
    progress.stage(3, 5);
    // The stage announced 5 steps but 6 are made. The sixth raises the total with it, which is why
    // both step and step_n are expected to be 6.
    for (int i = 1; i <= 6; ++i) progress.step("pkg" + std::to_string(i), "Downloading package " + std::to_string(i));
    progress.fail("it broke");

    // The offsets follow from the field sizes: 8 + 80 = 88, 88 + 4096 = 4184, then two integers,
    // 4192 + 80 = 4272, 4272 + 4096 = 8368, two flags, and 8370 + 8096 = 16466.
    ExpectedBlock expected;
    expected.integer(0, 3)
        .integer(4, 4)
        .text(8, 80, "download")
        .text(88, 4096, Messages::get("progress_stage_download"))
        .integer(4184, 6)
        .integer(4188, 6)
        .text(4192, 80, "pkg6")
        .text(4272, 4096, "Downloading package 6")
        .flag(8368, 1)
        .flag(8369, 1)
        .text(8370, 8096, "it broke")
        .text(16466, 4096, "cookie-123");
    // Shorter texts written before leave their bytes behind a NUL; only the
    // visible parts are compared byte for byte then.
    const std::string raw = readSegment("raw");
    ASSERT_EQ(raw.size(), kSize);
    EXPECT_EQ(raw.substr(0, 8), expected.bytes.substr(0, 8));
    EXPECT_EQ(raw.substr(4184, 8), expected.bytes.substr(4184, 8));
    EXPECT_EQ(raw.substr(8368, 2), expected.bytes.substr(8368, 2));
    EXPECT_EQ(raw.substr(20562, 2), std::string(2, '\0')) << "padding is never written";

    const std::string fields = readSegment("fields");
    // The owner and creator ids of 0 mean that this test has to run as root.
    EXPECT_NE(fields.find("uid=0\ncuid=0\nmode=600\nsize=20564\n"), std::string::npos) << fields;
    EXPECT_NE(fields.find("stage=3\nstage_n=4\nstage_id=download\nstage_title=" +
                          Messages::get("progress_stage_download") + "\n"),
              std::string::npos)
        << fields;
    // fail sets both flags: a failed run counts as finished as well.
    EXPECT_NE(fields.find("step=6\nstep_n=6\nstep_id=pkg6\nstep_title=Downloading package 6\n"
                          "finished=1\nfailed=1\nerror=it broke\ncookie=cookie-123\n"),
              std::string::npos)
        << fields;
}

TEST_F(ProgressTest, FreshSegmentMatchesTheLayoutByteForByte) {
    // A temporary Progress is enough for each report here, because the state lives in the segment
    // and the next object continues from it.
    Progress().stage(1, 10);
    ExpectedBlock expected;
    expected.integer(0, 1).integer(4, 4).text(8, 80, "prep").text(88, 4096, Messages::get("progress_stage_prep"));
    expected.integer(4188, 10);
    const std::string raw = readSegment("raw");
    EXPECT_EQ(raw, expected.bytes) << firstDifference(raw, expected.bytes);

    // Both texts are too long for their fields. They must be cut to 79 and 4095 characters, so the
    // closing NUL stays inside the field and the neighbour is not overwritten.
    Progress().step(std::string(80, 'i'), std::string(5000, 't'));
    expected.integer(4184, 1).text(4192, 80, std::string(79, 'i')).text(4272, 4096, std::string(4095, 't'));
    const std::string cut = readSegment("raw");
    EXPECT_EQ(cut, expected.bytes) << firstDifference(cut, expected.bytes);

    // 9000 characters are cut to 8095. The byte comparison also shows that the cookie field right
    // behind the error text is untouched.
    Progress().fail(std::string(9000, 'e'));
    expected.flag(8368, 1).flag(8369, 1).text(8370, 8096, std::string(8095, 'e'));
    const std::string failed = readSegment("raw");
    EXPECT_EQ(failed, expected.bytes) << firstDifference(failed, expected.bytes);
}

TEST_F(ProgressTest, StagesStepsAndFlags) {
    Progress progress;
    // Takes a new copy at each call, so a check sees the block as it is at that moment.
    auto block = [] { return StatusSharedMemory::copy(); };

    progress.stage(4, 1);
    progress.step("a", "A");
    progress.finish();
    EXPECT_EQ(block()->finished, 1);
    progress.fail("bad");
    EXPECT_EQ(block()->finished, 1);
    EXPECT_EQ(block()->failed, 1);
    progress.finish();
    EXPECT_EQ(block()->failed, 0) << "finish after fail clears the failure";
    EXPECT_STREQ(block()->error, "bad") << "the error text stays";

    // An index outside the table clears steps and flags but keeps the stage texts.
    progress.stage(7, 2);
    // Stage 7 is stored as given while the total stays 4. The id and title are still those of
    // stage 4, but step is back to 0 and the total is the new 2.
    auto b = block();
    EXPECT_EQ(b->stage, 7);
    EXPECT_EQ(b->stage_n, 4);
    EXPECT_STREQ(b->stage_id, "inst");
    EXPECT_EQ(b->stage_title, Messages::get("install_start"));
    EXPECT_EQ(b->step, 0u);
    EXPECT_EQ(b->step_n, 2u);
    EXPECT_STREQ(b->step_id, "");
    EXPECT_STREQ(b->step_title, "");
    EXPECT_EQ(b->finished, 0);
    EXPECT_EQ(b->failed, 0);

    const std::string log = logText();
    // This line comes from the earlier stage(4, 1), not from the call with index 7.
    EXPECT_NE(log.find("Progress::stage: --- 4/4 (1 steps) " + Messages::get("install_start") + "\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("Progress::step: 1/1 A\n"), std::string::npos) << log;
}

TEST_F(ProgressTest, SegmentOfAnEarlierRunIsReusedWithItsTexts) {
    Progress progress;
    progress.setCookie("c1");
    progress.fail("old failure");
    // The id is noted before the next stage starts; finding the same one afterwards shows that the
    // segment was kept, not removed and created again.
    const int id = shmget(kKey, 0, 0);
    ASSERT_GE(id, 0);
    progress.stage(0, 0);
    EXPECT_EQ(shmget(kKey, 0, 0), id);
    auto b = StatusSharedMemory::copy();
    EXPECT_STREQ(b->cookie, "c1");
    // A new stage lowers the failed flag but leaves the old error text, so a reader has to look at
    // the flag before it uses the text.
    EXPECT_STREQ(b->error, "old failure");
    EXPECT_EQ(b->failed, 0);
}

// Segments under the key that others could read or forge, or that don't fit.
struct ForeignSegment {
    const char* name;
    size_t size;
    int mode;
    uid_t owner;    // 0: created by this process
};

// Each row breaks one condition and meets the others: the last has the right size and mode 0600,
// and just its creator is wrong.
const ForeignSegment kForeign[] = {
    {"readable by everyone", kSize, 0644, 0},
    {"writable by everyone", kSize, 0666, 0},
    {"too small", 100, 0600, 0},
    {"too large", kSize + 4096, 0600, 0},
    {"created by another user", kSize, 0600, 54321},
};

TEST_F(ProgressTest, ForeignSegmentIsReplaced) {
    for (const ForeignSegment& row : kForeign) {
        SCOPED_TRACE(row.name);
        // The previous row left a proper segment under the key, and IPC_EXCL makes creation fail
        // while one exists.
        removeSegment();
        int planted = -1;
        if (row.owner == 0) {
            planted = shmget(kKey, row.size, IPC_CREAT | IPC_EXCL | row.mode);
        } else {
            // Giving up root can't be undone, so a child does it and passes the id back as text;
            // the segment outlives the child.
            const std::string answer = wxtest::inChild([&row] {
                // The group has to change first, because after setuid the process no longer has
                // the right to change it.
                if (setgid(row.owner) != 0 || setuid(row.owner) != 0) return std::string("setuid failed");
                return std::to_string(shmget(kKey, row.size, IPC_CREAT | IPC_EXCL | row.mode));
            });
            planted = atoi(answer.c_str());
        }
        ASSERT_GE(planted, 0);

        Progress().stage(2, 3);

        struct shmid_ds ds;
        // The old id must be invalid. Tightening the mode of the planted segment would not do,
        // since another process may already have it attached.
        EXPECT_NE(shmctl(planted, IPC_STAT, &ds), 0) << "the planted segment is gone";
        const int id = shmget(kKey, 0, 0);
        ASSERT_GE(id, 0);
        ASSERT_EQ(shmctl(id, IPC_STAT, &ds), 0);
        // The mask drops status bits that the kernel keeps in the same field as the permissions.
        EXPECT_EQ(ds.shm_perm.mode & 0777, 0600u);
        EXPECT_EQ(ds.shm_perm.uid, 0u);
        EXPECT_EQ(ds.shm_perm.cuid, 0u);
        EXPECT_EQ(ds.shm_segsz, kSize);
        EXPECT_EQ(StatusSharedMemory::copy()->stage, 2);
    }
}

TEST_F(ProgressTest, WithoutSharedMemoryEveryCallLogsAndSucceeds) {
    const std::string errors = dir / "stderr";
    const std::string answer = wxtest::inChild([&errors] {
        // A private IPC namespace whose segments may hold no more than 1000 bytes.
        if (unshare(CLONE_NEWIPC) != 0) return std::string("unshare failed");
        // The limit counts for this namespace alone. A block of 20564 bytes exceeds 1000, so
        // shmget fails with EINVAL, the error expected below.
        wxtest::writeFile("/proc/sys/kernel/shmmax", "1000");
        // Descriptor 2 is redirected to a file, so the messages written to standard error can be
        // compared afterwards.
        int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        close(fd);
        Progress progress;
        progress.stage(3, 2);
        progress.step("id", "title");
        progress.finish();
        progress.fail("failure");
        progress.setCookie("cookie");
        // The values are still there without a segment, so the reports are kept within the
        // process. In the answer, "11" is the finished flag followed directly by the failed flag.
        auto b = StatusSharedMemory::copy();
        return std::to_string(b->stage) + " " + std::to_string(b->step) + " " + std::to_string(b->finished) +
               std::to_string(b->failed) + " " + b->step_title + " " + b->error + " " + b->cookie;
    });
    EXPECT_EQ(answer, "3 1 11 title failure cookie");

    std::string twoLines = std::string("Error: Can't create/access to shm segment: ") + strerror(EINVAL) +
                           "\nRemove status reporter feature will unavailable.\n";
    std::string everyCall;
    // Six calls open the block: stage, step, finish, fail, setCookie and copy. The message is
    // expected from each of them, not just from the first.
    for (int i = 0; i < 6; ++i) everyCall += twoLines;
    EXPECT_EQ(wxtest::readFile(errors), everyCall);
}

TEST_F(ProgressTest, WriterFailureIsLoggedAndSwallowedButSetCookieRaises) {
    // A lock file that may not be used makes every opening of the segment fail.
    wxtest::writeFile(Lock::path(), "", 0644);
    // The four reporting calls must return normally, because a broken display should not stop the
    // work it describes; setCookie passes its error on to the caller.
    Progress progress;
    progress.stage(1, 1);
    progress.step("s", "S");
    progress.finish();
    progress.fail("f");
    const std::string log = logText();
    for (const char* writer : {"stage", "step", "finish", "fail"})
        EXPECT_NE(log.find(std::string("Progress::") + writer + "() was interrupted by exception\n"), std::string::npos)
            << writer << "\n" << log;
    // The lock file has mode 0644 and is refused with EPERM. The expected text is the error codes,
    // a bar and the message.
    EXPECT_EQ(wxtest::failureOf([&] { progress.setCookie("c"); }),
              "4,1,1,2|" + (messageFormat("err_lock_file") % Lock::path() % strerror(EPERM)).str() + "\n");
}

TEST_F(ProgressTest, WriterWaitsForTheStatusServersAccess) {
    const std::string marker = dir / "released";
    // The pipe tells the parent that the child holds the slot. Without it the writer could run
    // first and the test would prove nothing.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    pid_t server = fork();
    ASSERT_GE(server, 0);
    if (server == 0) {
        {
            Lock reading(Lock::SLOT_STATUS_SEGMENT, true);
            (void)!write(ends[1], "x", 1);
            // Releases the slot once the writer waits for it (or gives up
            // waiting, and the writer went ahead: the marker comes too late).
            wxtest::waitForLockWaiter(getppid());
            // Written while the slot is still held, since the Lock goes at the end of this block.
            // A writer that waited its turn must therefore find the marker.
            wxtest::writeFile(marker, "");
        }
        // Leaves the child at once, without running the rest of the test or the cleanup that
        // belongs to the parent.
        _exit(0);
    }
    char ready;
    ASSERT_EQ(read(ends[0], &ready, 1), 1);
    Progress().stage(2, 1);
    EXPECT_TRUE(wxtest::exists(marker)) << "the writer went ahead while the server held slot 2";
    int status;
    waitpid(server, &status, 0);
    close(ends[0]);
    close(ends[1]);
}

TEST_F(ProgressTest, CopyReleasesTheSlotBeforeItReturns) {
    Progress().stage(1, 1);
    auto copy = StatusSharedMemory::copy();
    EXPECT_EQ(copy->stage, 1);
    // A child has to try the lock, because record locks don't conflict within one process. The
    // copy is still alive here, so it must not be what holds the slot.
    EXPECT_EQ(wxtest::inChild([] {
                  Lock writer(Lock::SLOT_STATUS_SEGMENT, false);
                  return std::string("taken");
              }),
              "taken");
}

TEST_F(ProgressTest, ThreadsOfOneProcessTakeTurnsAtTheBlock) {
    // The record lock lets every thread of the holding process in; the block
    // must still be had by one thread at a time.
    std::atomic<bool> opened{false}, released{false};
    // Holds the kernel's id of the main thread, or 0 as long as that thread is not about to open
    // the block.
    std::atomic<pid_t> waiter{0};
    std::thread first([&] {
        StatusSharedMemory shm;
        opened = true;
        // Holds the block until the other thread waits for it.
        while (waiter == 0) std::this_thread::yield();
        EXPECT_TRUE(wxtest::waitForFutexWait(waiter)) << "the second thread never waited for the block";
        // Both values are set before shm leaves its scope and gives the block up, so a thread that
        // had to wait sees 41 and released.
        shm.data()->step = 41;
        released = true;
    });
    while (!opened) std::this_thread::yield();
    // Set after the first thread has reported the block as opened, so the second opening below
    // meets a block in use.
    waiter = gettid();
    {
        StatusSharedMemory shm;
        EXPECT_TRUE(released) << "two threads had the block at once";
        EXPECT_EQ(shm.data()->step, 41u);
    }
    first.join();
}

// Cancellation.

void recordTermination(int signalNumber) { onTerminationSignal(signalNumber); }

// Installs real signal handlers on top of the progress fixture, whose log file receives the
// termination line. The cancellation state belongs to the process, so it is reset before and after
// a test.
class CancellationTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        resetCancellation();
        struct sigaction handler = {};
        handler.sa_handler = recordTermination;
        sigemptyset(&handler.sa_mask);
        // The previous actions are kept for TearDown; otherwise an interrupt from the keyboard
        // would go on being recorded instead of ending the test program.
        sigaction(SIGINT, &handler, &oldInt);
        sigaction(SIGHUP, &handler, &oldHup);
    }
    void TearDown() override {
        sigaction(SIGINT, &oldInt, nullptr);
        sigaction(SIGHUP, &oldHup, nullptr);
        ProgressTest::TearDown();
    }

    // "codes|messages" of the cancellation point, or "none".
    static std::string checkPoint() { return wxtest::failureOf(checkCancel); }
    static std::string canceled() { return "2,2,2,1|" + Messages::get("user_canceled") + "\n"; }
    // A line of its own after an empty one, each with its time stamp.
    static std::string terminationLine(const std::string& tail) {
        return "<T>\n<T>" + Messages::get("Wendrix") + " process has received termination signal and stopped working" +
               tail + "\n";
    }
    // The log with its time stamps as "<T>".
    std::string markedLog() {
        // Time stamps differ from run to run and are replaced by a fixed mark, so whole lines can
        // be compared. The pattern is compiled once and includes the space after the bracket.
        static const std::regex stamp(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{6}\] )");
        return std::regex_replace(logText(), stamp, "<T>");
    }

    struct sigaction oldInt = {};
    struct sigaction oldHup = {};
};

TEST_F(CancellationTest, FirstOfTwoSignalsIsRaisedOnce) {
    EXPECT_EQ(checkPoint(), "none");
    // raise returns after the handler has run, so the order is fixed: SIGINT (2) is recorded first
    // and SIGHUP (1) must not replace it.
    raise(SIGINT);
    raise(SIGHUP);
    // A recorded signal is not yet a reported one; that changes when the check point raises the
    // error.
    EXPECT_FALSE(cancelReported());
    EXPECT_EQ(checkPoint(), canceled());
    EXPECT_TRUE(cancelReported());
    EXPECT_EQ(checkPoint(), "none") << "raised once";
    EXPECT_FALSE(cancelRequested()) << "nothing left to claim";
    const std::string log = markedLog();
    EXPECT_NE(log.find(terminationLine(" (signal number 2).")), std::string::npos) << log;
    EXPECT_EQ(log.find("signal number 1)"), std::string::npos) << log;
}

TEST_F(CancellationTest, WaitLoopClaimsOnceAndTheCheckPointStillRaises) {
    raise(SIGHUP);
    // The first call claims the request and later ones get false, so a wait loop reacts once. The
    // claim does not use up the error, which the check point still raises.
    EXPECT_TRUE(cancelRequested());
    EXPECT_FALSE(cancelRequested());
    raise(SIGINT);
    EXPECT_FALSE(cancelRequested()) << "a signal after the claim is not recorded";
    EXPECT_EQ(checkPoint(), canceled());
    // Signal 1 in the log shows that the SIGINT sent after the claim did not replace the recorded
    // SIGHUP.
    EXPECT_NE(markedLog().find(terminationLine(" (signal number 1).")), std::string::npos);
}

TEST_F(CancellationTest, WebCancelHasNoSignalNumber) {
    // Called directly with 0, since no signal is involved; the log line then ends in a full stop
    // without a number in brackets.
    onTerminationSignal(0);
    EXPECT_EQ(checkPoint(), canceled());
    const std::string log = markedLog();
    EXPECT_NE(log.find(terminationLine(".")), std::string::npos) << log;
    EXPECT_EQ(log.find("(signal number"), std::string::npos) << log;
}

TEST_F(CancellationTest, ResetRecordsANewSignal) {
    raise(SIGINT);
    EXPECT_EQ(checkPoint(), canceled());
    raise(SIGHUP);
    // Once the cancellation has been raised, a further signal is dropped until the state is reset.
    EXPECT_EQ(checkPoint(), "none") << "state 3 records nothing";
    resetCancellation();
    EXPECT_FALSE(cancelReported());
    raise(SIGHUP);
    EXPECT_EQ(checkPoint(), canceled());
    // The first cancellation was logged with number 2, so a line with number 1 can come just from
    // the signal sent after the reset.
    EXPECT_NE(markedLog().find(terminationLine(" (signal number 1).")), std::string::npos);
}

} // namespace
