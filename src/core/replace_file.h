#pragma once

#include <string>

#include <sys/types.h>

#include "core/unique_fd.h"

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

// The directory at the absolute path `directory`, opened from "/" one
// component at a time with O_NOFOLLOW and O_DIRECTORY: no symbolic link on
// the path is followed. Files that root writes below a directory another
// user owns (a product's directory belongs to its service user) are written
// through this descriptor: a link that user puts on the way would otherwise
// lead the write anywhere. Invalid when the directory cannot be opened so;
// errno is then ELOOP when a component is a link, ENOTDIR when one is no
// directory, ENOENT when one is missing (or the system's other reason), and
// `why` names that component and what is wrong with it.
UniqueFd openRealDirectory(const std::string& directory, std::string& why);

// Replaces the file at `path` with `content`: a temporary file made in the
// same directory is written, given `mode`, flushed to disk and renamed over
// the path. Whatever stood at the path (a link too) is replaced, never
// written through; a failure leaves it as it was and removes the temporary
// file. The temporary file is named "." + the file's name + "." and six
// letters or digits; such files that a killed run left behind (regular files
// of the effective user with one link, never a link, changed before the
// directory was listed) are removed first. A run lists each directory once,
// at its first replacement there; outside every run each call lists it.
// Raises error (4, 1, 1, 2) with err_filewrite1, the path and the system's
// reason. The directory is not checked here.
void replaceFile(const std::string& path, const std::string& content, mode_t mode);

// Why a tried replacement failed: the step and the system's errno.
struct ReplaceFailure {
    enum Step {
        NONE,    // it did not: the file is replaced
        CREATE,  // the directory could not be opened or the temporary file made there
        WRITE,   // the temporary file could not be written, given its mode or flushed
        CLOSE,   // nor closed
        RENAME   // nor renamed over the file
    };
    Step step = NONE;
    int errorNumber = 0;
    // The temporary file's path (removed by now); "" before it was made.
    std::string temporary;

    explicit operator bool() const { return step != NONE; }
};

// replaceFile for callers that report a failure in their own words: the file
// is replaced, or it is as it was and no temporary file stays. The temporary
// file is named `temporaryPrefix` and six letters or digits, "" for
// replaceFile's name.
ReplaceFailure tryReplaceFile(const std::string& path, const std::string& content, mode_t mode,
                              const std::string& temporaryPrefix = std::string());

// replaceFile with the bytes of the file at `sourcePath` (copied, which stays)
// and, before the rename, the owner `uid` and group `gid` (-1: the creating
// process's). The same errors, and the same for a source that cannot be read.
void replaceFileFrom(const std::string& path, const std::string& sourcePath, mode_t mode, uid_t uid = -1,
                     gid_t gid = -1);

// The file that the symbolic links at `path` lead to: `path` when it is no
// link, otherwise each link's target in turn (a relative one read from the
// link's directory), the last one also when nothing is there yet. Raises
// error (4, 1, 1, 2) with err_filewrite1, the path and the system's reason
// when a link cannot be read or there are more than 40 of them, and with
// EACCES's text for a link in a directory with the sticky bit that every
// user may write to, unless it is ours or the directory owner's.
std::string linkedFile(const std::string& path);

// replaceFile and replaceFileFrom for a file of the system's configuration,
// which an administrator may have linked to where it is kept: the file the
// links lead to (linkedFile) is replaced in its own directory and the links
// stay. Where the file it replaces has an SELinux label, the new file gets
// it before it takes the file's place; a label that cannot be given is
// logged at level 2 and the replacement goes on. The errors of replaceFile,
// naming the file the links lead to.
void replaceLinkedFile(const std::string& path, const std::string& content, mode_t mode);
void replaceLinkedFileFrom(const std::string& path, const std::string& sourcePath, mode_t mode);

// replaceFile for a file below a directory another user may own: its
// directory is opened as openRealDirectory does, and the temporary file made
// and renamed there. A link on the directory's path, or a directory that
// cannot be opened so, raises error (4, 1, 1, 2) with err_filewrite1, the
// path and what is wrong.
void replaceFileInRealDirectory(const std::string& path, const std::string& content, mode_t mode);

// replaceFileFrom inside the open directory `directory` (openRealDirectory's):
// the temporary file is made and renamed there, whatever the directory's
// path leads to by now. `path` names the file in messages; its last
// component is the name in the directory.
void replaceFileFromIn(int directory, const std::string& path, const std::string& sourcePath, mode_t mode,
                       uid_t uid = -1, gid_t gid = -1);
