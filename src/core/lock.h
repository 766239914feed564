#pragma once

#include <sys/types.h>

// The installer lock: advisory record locks on single bytes ("slots") of
// "/tmp/qvx-installer.lock", shared by every process of the system.
//   slot 0: the installer, for its whole run
//   slot 1: the status server, for its lifetime
//   slot 2: whoever reads or writes the status segment, for that access
// A slot is held from a successful construction to the destruction of the
// last Lock of the process on that slot, or until the process ends.
class Lock {
public:
    enum : int { SLOT_INSTALLER = 0, SLOT_STATUS_SERVER = 1, SLOT_STATUS_SEGMENT = 2 };

    // Takes the slot, waiting for another holder to release it when `wait`
    // is set; without waiting a held slot raises err_lock_locked, with the
    // flag ERROR_FLAG_LOCK_HELD.
    Lock(int slot, bool wait);
    // Releases the slot when this is the process's last Lock on it. May raise,
    // unless another error is already propagating.
    ~Lock() noexcept(false);
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    // 0 when no other process holds the slot, else the holder's process id.
    // A process never sees its own locks. A holder of the slot on a lock file
    // that was removed from its path (or replaced there) while held counts
    // too, and so does, for a process whose own lock file left the path, a
    // holder on the file now there; so do they for a Lock: one taken without
    // waiting is refused, one taken waiting waits for them.
    static pid_t test(int slot);

    static const char* path();

private:
    // Callers hold the process-wide lock state's mutex.
    static void openFile();
    static void lockWait(int slot);
    static int lockNoWait(int slot);
    static void unlock(int slot);
    static void closeFile();

    int slot;
    pid_t owner;            // the process that took it; a forked copy releases nothing
    int uncaughtAtStart;    // errors already in flight when it was taken
};
