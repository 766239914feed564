#pragma once

#include <string>
#include <vector>

#include "core/unique_fd.h"
#include "transfer/progress_value.h"

class FileFetcher;

// What happened to one item of a patch; its own phases set it, the patch
// counts it after the application.
enum MUEntityStatus {
    MU_NEW = 0,
    MU_CHECKED = 1,
    MU_PREPARED = 2,
    MU_SKIPPED = 3,   // a file item with nothing to do; the later phases leave it so
    MU_FAILED = 4,
    MU_APPLIED = 5,
};

// One item of a patch, taken through check, prepare and apply in that order.
// Failures are raised as `error`.
class MUEntity {
public:
    explicit MUEntity(const ProgressValuePtr& patchingCounter) : patchingCounter(patchingCounter) {}
    virtual ~MUEntity() = default;
    MUEntity(const MUEntity&) = delete;
    MUEntity& operator=(const MUEntity&) = delete;

    virtual void check() = 0;
    virtual void prepare() = 0;
    virtual void apply() = 0;

    int status = MU_NEW;
    // The manager's counter of patching steps, shared by every item.
    ProgressValuePtr patchingCounter;
};

// An item that runs one shell command line.
class MUEntityCmd : public MUEntity {
public:
    MUEntityCmd(const ProgressValuePtr& patchingCounter, const std::string& command)
        : MUEntity(patchingCounter), command(command) {}

    void check() override;
    void prepare() override;
    void apply() override;

    std::string command;   // as the list writes it, possibly empty
};

// An item that replaces one file of an installed product, or creates it.
class MUEntityFile : public MUEntity {
public:
    // `source` is relative to the fetcher's source; `target` absolute.
    MUEntityFile(FileFetcher* fetcher, const std::string& source, const std::string& target, const std::string& md5,
                 bool createNew, const ProgressValuePtr& patchingCounter, const ProgressValuePtr& downloadCounter);

    // The owner and group to give the file (empty: keep) and the mode bits
    // to set and to clear; a bit stands in at most one mask.
    void setPermissions(const std::string& owner, const std::string& group, unsigned setMask, unsigned clearMask);

    // Mode, uid and gid from the target (when it exists) and the masks and
    // names. A target that is a symbolic link is refused, and so is one
    // below a directory that a link leads to.
    void parseUnixPermissions();
    void check() override;
    void prepare() override;
    void apply() override;
    // Puts the local copy in place of the target in one step, with mode and owner.
    void replaceFile(const std::string& local);
    // Restores the security contexts of the files replaced since the last
    // call (restorecon, when the system has it) and forgets them.
    static void finalize();
    // The files replaced since the last finalize, in order.
    static std::vector<std::string>& replacedFiles();

    FileFetcher* fetcher;   // the manager's item fetcher, not owned
    std::string source;
    std::string localPath;  // the fetched, checked copy; empty until prepared
    std::string target;
    std::string md5;
    bool createNew;
    ProgressValuePtr downloadCounter;
    std::string owner;
    std::string group;
    unsigned setMask = 0;
    unsigned clearMask = 0;
    int uid = -1;
    int gid = -1;
    unsigned mode = 0644;

private:
    // The target's directory, opened from "/" without following a link
    // (core/replace_file.h): a product's directory belongs to its service
    // user, who could otherwise lead a write of root's anywhere with a link.
    // A link on the way raises; invalid with `why` (and errno) when the
    // directory is missing, is no directory or cannot be opened.
    UniqueFd openTargetDirectory(std::string& why) const;
};
