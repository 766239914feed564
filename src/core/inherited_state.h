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

// PATH as the program and everything it starts search it: its empty and
// relative entries ("." among them) name the working directory, which may
// be one others can write, such as /tmp, and a "dpkg", "less" or "rpm" lying
// there would run as root, through a shell or a tool that searches PATH
// itself. They are dropped; a PATH left without an entry is unset, so the
// system's default directories apply, as without one. A PATH of absolute
// directories alone stays as it is.
void keepAbsoluteSearchPath();
