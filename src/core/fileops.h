#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include <sys/types.h>

// Checked file operations. Every operation logs what it does at level 3.
// Texts that begin with "http://" or "ftp://" name package sources, never
// local files. Operations that change the file system raise `error` with the
// operating system's reason; queries answer false when the file system
// cannot be asked.
namespace fileops {

// Path texts; no file-system access, nothing normalised.
std::string path_string(const std::string& path);
std::string dirname(const std::string& path);      // before the last "/"; "" without one
std::string parent_dir(const std::string& path);   // same as dirname
std::string basename(const std::string& path);     // after the last "/"; all without one
std::string filename(const std::string& path);     // same as basename

// Queries; they follow symbolic links.
bool exists(const std::string& path);
bool is_file(const std::string& path);             // exists and is no directory
bool is_directory(const std::string& path);
// The size in bytes; raises boost::numeric::positive_overflow from 4 GiB on
// and boost::filesystem::filesystem_error when the file cannot be asked.
std::uint32_t file_size(const std::string& path);
// The modification time; raises boost::filesystem::filesystem_error.
std::time_t last_write_time(const std::string& path);

// Changes.
// Creates an empty file (mode 0600 before the umask) or empties an existing one.
void touch(const std::string& path);
// Copies the bytes and flushes the destination to disk.
void copy_synced(const std::string& source, const std::string& destination);
// Replaces the destination with a copy of the source. The copy is written
// beside the destination and renamed into place, so the destination is never
// left half written; it gets the source's permission bits narrowed by the
// umask, so that a copy (a backup) of a file only root may read is no more
// open than the file.
void copy_file(const std::string& source, const std::string& destination);
// Creates the directory and its missing parents (mode 0755 before the umask);
// false when the path already existed.
bool create_directory(const std::string& path);
// Removes a file, a link or an empty directory; a missing path is no error.
void remove(const std::string& path);
// Removes the tree and gives the number of entries removed; raises
// boost::filesystem::filesystem_error on failure.
std::uint32_t remove_all(const std::string& path);
// Renames; a failure raises the error of "err_rename".
void rename(const std::string& from, const std::string& to);

// What removeOwnedBy did.
enum class OwnedRemoval { removed, notTheirs, failed };
// Removes the entry at `path` (a file, a link, a FIFO, a socket, or a
// directory with what it holds) only while it belongs to the user `owner`:
// a child process with that user's identity (group `group`, no other groups,
// no privilege) renames the entry to a new name beside it and removes it
// there. In a directory with the sticky bit, such as /tmp, none but an
// entry's owner may rename it, so an entry that another user (root
// included) put at the path meanwhile stays: notTheirs, as for an entry
// gone. What the owner may not remove of a directory's contents stays at the
// new name, which `leftAt` then gets; the path is free all the same.
// The owner may watch the removal: it carries none of the caller's
// environment. No fork handler runs: callers may hold the mutexes those take.
OwnedRemoval removeOwnedBy(const std::string& path, uid_t owner, gid_t group, std::string* leftAt);

} // namespace fileops

// An empty text becomes the character; otherwise appends it unless present.
void ensureTrailingChar(std::string& text, char c);
// Removes every trailing copy of the character.
void stripTrailingChar(std::string& text, char c);

// The effective user's home directory, from the password database (never
// from $HOME); looked up once per process.
std::string get_home_dir();

// True when a line of the file, trimmed, equals the trimmed wanted text.
// Raises the errors of AutoFile.
bool fileContainsLine(const char* path, const char* wanted);
