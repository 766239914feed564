#pragma once

// What the program takes over from whoever started it and sets right before
// anything else runs: a caller may leave it in a state no part of the
// program expects.

// Descriptors 0, 1 and 2 that the program was started without (a caller
// that closed them) are taken before anything else opens a file: the first
// file opened would otherwise get the number, and what the program writes to
// standard output or error would land in its log, its lock file or its
// settings. They are taken by /dev/null opened for reading only (by "/" when
// /dev/null can't be opened), so that a write to them still fails, with
// EBADF, as it did on the closed descriptor: an answer that can't reach its
// reader is still seen as such. Descriptors that are open stay as they are.
void reserveStandardDescriptors();

// Signals as the program needs them, whatever the caller left. Blocked
// signals are unblocked: with SIGINT or SIGHUP blocked the termination
// handler would never run, with SIGTERM blocked a service manager could not
// stop the program, and the mask would pass on to every tool and script it
// starts. SIGCHLD ignored (or with SA_NOCLDWAIT) is put back to its default:
// the system would discard the end of every child, so that no command's
// exit status could be known and every one would read as failed. The
// dispositions the caller chose for other signals stay.
void resetInheritedSignals();
