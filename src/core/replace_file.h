#pragma once

#include <string>

#include <sys/types.h>

// Files that other programs or later runs trust (consent markers, the
// error-report utility, records beside the log) live in directories that
// only the installer's user can change, and are replaced in one step.

// Why `directory` may not hold such files: "" when every component of its
// path is a real directory (no symbolic link) of the effective user that
// neither group nor others may write; otherwise the first offending path and
// what is wrong with it. A missing directory is distrusted too.
std::string directoryDistrust(const std::string& directory);

// Creates the missing components of `directory` (mode 0755 before the
// umask), then checks it as directoryDistrust does. Raises error (4, 1, 1, 2)
// with err_mkdir when a component cannot be made, and with err_filewrite1
// naming the directory when it is distrusted.
void prepareTrustedDirectory(const std::string& directory);

// Replaces the file at `path` with `content`: a file that mkstemp makes in
// the same directory is written, given `mode`, flushed to disk and renamed
// over the path. Whatever stood at the path (a link too) is replaced, never
// written through; a failure leaves it as it was and removes the temporary
// file. Raises error (4, 1, 1, 2) with err_filewrite1, the path and the
// system's reason. The directory is not checked here.
void replaceFile(const std::string& path, const std::string& content, mode_t mode);

// replaceFile with the bytes of the file at `sourcePath` (copied, which stays)
// and, before the rename, the owner `uid` and group `gid` (-1: the creating
// process's). The same errors, and the same for a source that cannot be read.
void replaceFileFrom(const std::string& path, const std::string& sourcePath, mode_t mode, uid_t uid = -1,
                     gid_t gid = -1);
