#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include <signal.h>

#include "core/lock.h"

class error;

// The status block: where the installation stands, published in a System V
// shared-memory segment that the status server (a separate process) reads.
// A fixed binary layout in native byte order; texts end with a NUL byte
// within their field.
struct StatusBlock {
    int32_t stage;              // 0..4
    int32_t stage_n;            // always 4 after a stage change
    char stage_id[80];
    char stage_title[4096];
    uint32_t step;
    uint32_t step_n;
    char step_id[80];
    char step_title[4096];
    char finished;
    char failed;
    char error[8096];
    char cookie[4096];
    char padding[2];
};

const int STATUS_SEGMENT_KEY = 321456;
const unsigned STATUS_SEGMENT_SIZE = 20564;
static_assert(sizeof(StatusBlock) == STATUS_SEGMENT_SIZE, "the status block layout is shared with the status server");

// The open view of the status segment for one access: holds slot 2 of the
// installer lock (and, for the threads of this process, a mutex) from
// construction to destruction. Without shared memory it hands out a
// process-local block instead, which no other process sees.
class StatusSharedMemory {
public:
    StatusSharedMemory();
    ~StatusSharedMemory() noexcept(false);
    StatusSharedMemory(const StatusSharedMemory&) = delete;
    StatusSharedMemory& operator=(const StatusSharedMemory&) = delete;

    StatusBlock* data();
    // Marks the segment for removal; it goes when the last process detaches.
    void remove();

    // A copy of the block, taken under the lock, which is released before
    // this returns: a reader that then blocks on its client never holds up
    // the installation's writes.
    static std::unique_ptr<StatusBlock> copy();

private:
    std::unique_lock<std::mutex> threadGuard;
    Lock lock;
    int id;
    bool obtained;
    void* address;
};

// The installation's stages and steps as the status segment shows them.
// Progress reporting never stops the installation: failures of the writers
// are logged and swallowed (setCookie excepted).
class Progress {
public:
    // Stage index 0..4 (init, prep, resolv, download, inst) and its step count.
    void stage(int stage, unsigned steps);
    void step(const std::string& id, const std::string& title);
    void finish();
    void fail(const std::string& report);
    // A run that starts reporting shows nothing of an earlier run: the block
    // becomes what a new segment holds, but for the cookie. The end of an
    // earlier run stays in the segment (its status server ends before that
    // run's last word, which makes the segment again, or could not serve at
    // all); a status server that saw it would take the new run for ended
    // and stop, and its clients would see the earlier run's stage.
    void reopen();
    // Raises its failures: the status server's start-up must know.
    void setCookie(const std::string& cookie);
};

// Cancellation. A termination signal or the web interface's cancel command
// (signal number 0) only records the request; the first wait loop to ask
// cancelRequested stops its child; the next checkCancel raises the
// cancellation error, once. onTerminationSignal is async-signal-safe.
void onTerminationSignal(int signalNumber);
bool cancelRequested();
bool cancelReported();
void resetCancellation();
void checkCancel();
// The error checkCancel raises ("user_canceled").
error canceledError();

// The number of the first termination signal the process received, 0 when
// none did; the web interface's cancel is none. Never reset.
int terminationSignalReceived();
// A descriptor that turns readable when a termination signal arrives, for
// a loop that waits in poll() on other descriptors; -1 until the handler is
// installed. The reader empties it with drainTerminationNotifier.
int terminationNotifier();
void drainTerminationNotifier();

// The signals that stop a run through the cancellation point: SIGINT and
// SIGHUP, and a plain kill (SIGTERM) or SIGQUIT too, so that whatever stops
// the run, it ends there and restores the configuration.
sigset_t terminationSignals();
// Records them with onTerminationSignal. Reads they interrupt are not
// restarted: a wait for the user's input ends and reports the cancellation.
void installTerminationHandler();
