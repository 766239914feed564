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

