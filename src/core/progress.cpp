#include "core/progress.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include "core/error.h"
#include "core/log.h"
#include "messages/messages.h"

static_assert(offsetof(StatusBlock, stage) == 0, "status layout");
static_assert(offsetof(StatusBlock, stage_n) == 4, "status layout");
static_assert(offsetof(StatusBlock, stage_id) == 8, "status layout");
static_assert(offsetof(StatusBlock, stage_title) == 88, "status layout");
static_assert(offsetof(StatusBlock, step) == 4184, "status layout");
static_assert(offsetof(StatusBlock, step_n) == 4188, "status layout");
static_assert(offsetof(StatusBlock, step_id) == 4192, "status layout");
static_assert(offsetof(StatusBlock, step_title) == 4272, "status layout");
static_assert(offsetof(StatusBlock, finished) == 8368, "status layout");
static_assert(offsetof(StatusBlock, failed) == 8369, "status layout");
static_assert(offsetof(StatusBlock, error) == 8370, "status layout");
static_assert(offsetof(StatusBlock, cookie) == 16466, "status layout");

namespace {

// Record locks don't keep the threads of one process apart; this does.
// Never destroyed, like the lock state.
std::mutex& threadMutex() {
    static std::mutex* m = new std::mutex;
    return *m;
}

// The block used when no segment can be had; lives to the end of the process.
StatusBlock* fallbackBlock() {
    static StatusBlock* block = nullptr;
    if (block == nullptr) block = new StatusBlock();
    return block;
}

// Only a segment of ours, of the right size, that nobody else may read or
// write, is reused: another one could be read or forged by another user.
bool trustworthy(const struct shmid_ds& ds) {
    const uid_t me = geteuid();
    return ds.shm_perm.uid == me && ds.shm_perm.cuid == me && ds.shm_segsz == STATUS_SEGMENT_SIZE &&
           (ds.shm_perm.mode & 0777 & ~0600) == 0;
}

// The segment's identifier, or -1 with errno set. Runs under slot 2, so the
// status server never sees a segment half replaced.
int obtainSegment() {
    for (int attempt = 0; attempt < 3; ++attempt) {
        int id = shmget(STATUS_SEGMENT_KEY, 0, 0);
        if (id >= 0) {
            struct shmid_ds ds;
            if (shmctl(id, IPC_STAT, &ds) != 0) return -1;
            if (trustworthy(ds)) return id;
            LogRecord(2, LOG_LINE) << "Removing the status segment " << id
                                   << ": its owner, size or mode is not the expected one";
            if (shmctl(id, IPC_RMID, nullptr) != 0) return -1;
        } else if (errno != ENOENT) {
            return -1;
        }
        id = shmget(STATUS_SEGMENT_KEY, STATUS_SEGMENT_SIZE, IPC_CREAT | IPC_EXCL | 0600);
        if (id >= 0 || errno != EEXIST) return id;
    }
    errno = EEXIST;
    return -1;
}

// Cuts the text to fit with its NUL; a multibyte character may be cut in two.
template <size_t N>
void copyText(char (&field)[N], const std::string& text) {
    const size_t length = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

struct StageRow {
    const char* id;
    const char* titleKey;
};
const StageRow kStages[] = {
    {"init", "progress_stage_init"},
    {"prep", "progress_stage_prep"},
    {"resolv", "progress_stage_resolv"},
    {"download", "progress_stage_download"},
    {"inst", "install_start"},
};

} // namespace

StatusSharedMemory::StatusSharedMemory()
    : threadGuard(threadMutex()), lock(Lock::SLOT_STATUS_SEGMENT, true), id(-1), obtained(false), address(nullptr) {
    id = obtainSegment();
    if (id < 0) {
        const int reason = errno;
        LogRecord(0, LOG_LINE) << "Error: Can't create/access to shm segment: " << strerror(reason);
        LogRecord(0, LOG_LINE) << "Remove status reporter feature will unavailable.";
        fallbackBlock();
        return;
    }
    obtained = true;
    void* attached = shmat(id, nullptr, 0);
    if (attached == reinterpret_cast<void*>(-1))
        throw error(4, 1, 1, 2) << "Can't access to shm segment: " << strerror(errno);
    address = attached;
}

StatusSharedMemory::~StatusSharedMemory() noexcept(false) {
    if (obtained && address != nullptr && shmdt(address) != 0)
        LogRecord(0, LOG_LINE) << "Warning: shmdt error: " << strerror(errno);
}

StatusBlock* StatusSharedMemory::data() {
    return obtained ? static_cast<StatusBlock*>(address) : fallbackBlock();
}

void StatusSharedMemory::remove() {
    if (obtained && shmctl(id, IPC_RMID, nullptr) != 0)
        LogRecord(0, LOG_LINE) << "Warning: can't set delete flag for shm: " << strerror(errno);
}

std::unique_ptr<StatusBlock> StatusSharedMemory::copy() {
    auto block = std::make_unique<StatusBlock>();
    StatusSharedMemory shm;
    std::memcpy(block.get(), shm.data(), sizeof(StatusBlock));
    return block;
}

void Progress::stage(int s, unsigned steps) {
    try {
        int stageN;
        unsigned stepN;
        std::string title;
        {
            StatusSharedMemory shm;
            StatusBlock* b = shm.data();
            b->stage = s;
            b->stage_n = 4;
            b->finished = 0;
            b->failed = 0;
            b->step = 0;
            b->step_n = steps;
            b->step_id[0] = '\0';
            b->step_title[0] = '\0';
            if (s >= 0 && s <= 4) {
                copyText(b->stage_id, kStages[s].id);
                copyText(b->stage_title, Messages::get(kStages[s].titleKey));
            }
            stageN = b->stage_n;
            stepN = b->step_n;
            title = b->stage_title;
        }
        LogRecord(3, LOG_LINE) << "Progress::stage: --- " << s << "/" << stageN << " (" << stepN << " steps) " << title;
    } catch (...) {
        LogRecord(2, LOG_LINE) << "Progress::stage() was interrupted by exception";
    }
}

void Progress::step(const std::string& id, const std::string& title) {
    try {
        unsigned step;
        unsigned stepN;
        {
            StatusSharedMemory shm;
            StatusBlock* b = shm.data();
            b->step = b->step + 1;
            if (b->step > b->step_n) b->step_n = b->step;
            copyText(b->step_id, id);
            copyText(b->step_title, title);
            step = b->step;
            stepN = b->step_n;
        }
        LogRecord(3, LOG_LINE) << "Progress::step: " << step << "/" << stepN << " " << title;
    } catch (...) {
        LogRecord(2, LOG_LINE) << "Progress::step() was interrupted by exception";
    }
}

void Progress::finish() {
    try {
        StatusSharedMemory shm;
        StatusBlock* b = shm.data();
        b->finished = 1;
        b->failed = 0;
    } catch (...) {
        LogRecord(2, LOG_LINE) << "Progress::finish() was interrupted by exception";
    }
}

void Progress::fail(const std::string& report) {
    try {
        StatusSharedMemory shm;
        StatusBlock* b = shm.data();
        b->finished = 1;
        b->failed = 1;
        copyText(b->error, report);
    } catch (...) {
        LogRecord(2, LOG_LINE) << "Progress::fail() was interrupted by exception";
    }
}

void Progress::reopen() {
    try {
        StatusSharedMemory shm;
        StatusBlock* b = shm.data();
        // A new segment is all zeros.
        StatusBlock fresh{};
        std::memcpy(fresh.cookie, b->cookie, sizeof fresh.cookie);
        *b = fresh;
    } catch (...) {
        LogRecord(2, LOG_LINE) << "Progress::reopen() was interrupted by exception";
    }
}

void Progress::setCookie(const std::string& cookie) {
    StatusSharedMemory shm;
    copyText(shm.data()->cookie, cookie);
}

// The cancellation state and the signal number share one word, so that a
// signal handler records both at once and no reader sees one without the
// other: state in the low two bits, the signal number above them.
namespace {

enum : int { CANCEL_NONE = 0, CANCEL_ASKED = 1, CANCEL_CLAIMED = 2, CANCEL_REPORTED = 3 };

std::atomic<int> cancellation{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler writes the cancellation state");

int stateOf(int word) { return word & 3; }
int signalOf(int word) { return word >> 2; }

// The first termination signal that arrived (0: none). Unlike the
// cancellation state, nothing resets it: a process told to end ends, even
// when a cancellation of its own (the web interface's) came first.
std::atomic<int> terminationSignalNumber{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler writes the termination signal");

// Both ends of the pipe a signal handler wakes a waiting loop through;
// made with the handler, never closed.
int notifierEnds[2] = {-1, -1};

} // namespace

void onTerminationSignal(int signalNumber) {
    int expected = CANCEL_NONE;
    cancellation.compare_exchange_strong(expected, CANCEL_ASKED | ((signalNumber & 0xFFFF) << 2));
    // Number 0 is the web interface's own cancel, no signal.
    if (signalNumber == 0) return;
    int none = 0;
    terminationSignalNumber.compare_exchange_strong(none, signalNumber);
    if (notifierEnds[1] >= 0) {
        const int saved = errno;
        const char byte = 1;
        // A full pipe already wakes its reader.
        if (write(notifierEnds[1], &byte, 1) < 0) {
        }
        errno = saved;
    }
}

int terminationSignalReceived() { return terminationSignalNumber.load(); }

int terminationNotifier() { return notifierEnds[0]; }

void drainTerminationNotifier() {
    if (notifierEnds[0] < 0) return;
    char bytes[64];
    while (read(notifierEnds[0], bytes, sizeof bytes) > 0) {
    }
}

bool cancelRequested() {
    int word = cancellation.load();
    while (stateOf(word) == CANCEL_ASKED) {
        if (cancellation.compare_exchange_weak(word, (word & ~3) | CANCEL_CLAIMED)) return true;
    }
    return false;
}

bool cancelReported() { return stateOf(cancellation.load()) == CANCEL_REPORTED; }

void resetCancellation() { cancellation.store(CANCEL_NONE); }

void checkCancel() {
    int word = cancellation.load();
    for (;;) {
        if (stateOf(word) != CANCEL_ASKED && stateOf(word) != CANCEL_CLAIMED) return;
        if (cancellation.compare_exchange_weak(word, (word & ~3) | CANCEL_REPORTED)) break;
    }
    const int signalNumber = signalOf(word);
    {
        LogRecord record(2, LOG_LINE);
        record << "\n" << Messages::get("Wendrix");
        if (signalNumber == 0)
            record << " process has received termination signal and stopped working.";
        else
            record << " process has received termination signal and stopped working (signal number "
                   << signalNumber << ").";
    }
    throw canceledError();
}

error canceledError() { return error(2, 2, 2, 1) << Messages::get("user_canceled"); }

sigset_t terminationSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int number : {SIGINT, SIGHUP, SIGTERM, SIGQUIT}) sigaddset(&set, number);
    return set;
}

void installTerminationHandler() {
    if (notifierEnds[0] < 0 && pipe2(notifierEnds, O_CLOEXEC | O_NONBLOCK) != 0) notifierEnds[0] = notifierEnds[1] = -1;
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    for (const int number : {SIGINT, SIGHUP, SIGTERM, SIGQUIT}) sigaction(number, &action, nullptr);
}
