#include "updates/mu_entity.h"

#include <cerrno>
#include <cstring>
#include <sstream>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "common/checked_pointer.h"
#include "core/child_process.h"
#include "core/error.h"
#include "core/fileops.h"
#include "core/log.h"
#include "core/md5.h"
#include "core/message_format.h"
#include "core/replace_file.h"
#include "core/run_records.h"
#include "core/util.h"
#include "messages/messages.h"
#include "transfer/file_fetcher.h"
#include "updates/updates_records.h"

namespace {

// One more step of the patching counter: the step's text (with the places of
// value and maximum) and the value raised by one.
void countStep(ProgressValue<unsigned int>& counter, const std::string& text) {
    const unsigned int value = counter.value + 1;
    ProgressValue<unsigned int>::checkRange(0, value, counter.maximum);
    counter.value = value;
    counter.text = text;
    counter.notify(false);
}

// One more item for the counter's maximum.
void countItem(ProgressValue<unsigned int>& counter) {
    const unsigned int maximum = counter.maximum + 1;
    ProgressValue<unsigned int>::checkRange(0, counter.value, maximum);
    counter.maximum = maximum;
    counter.notify(false);
}

// The id of the user or group name through the reentrant lookup, whose
// buffer grows while it is too small; false when there is no such name.
template <typename Entry, typename Lookup>
bool lookUp(const std::string& name, Lookup lookup, Entry& entry, int internalLine) {
    std::vector<char> buffer(4096, 0);
    for (;;) {
        Entry* found = nullptr;
        const int result = lookup(name.c_str(), &entry, buffer.data(), buffer.size(), &found);
        if (result == ERANGE) {
            buffer.assign(buffer.size() * 2, 0);
            continue;
        }
        if (result != 0) throw internalError("MUEntityFile", internalLine);
        return found != nullptr;
    }
}

// A command's error output, or its exit status: whether it failed.
bool commandFailed(int status) { return !WIFEXITED(status) || WEXITSTATUS(status) != 0; }

} // namespace

// ---------------------------------------------------------------- MUEntityCmd

void MUEntityCmd::check() {
    countItem(*patchingCounter);
    status = MU_CHECKED;
}

void MUEntityCmd::prepare() { status = MU_PREPARED; }

void MUEntityCmd::apply() {
    countStep(*patchingCounter, Messages::get("mu_executing") + Messages::get("mu_total_progress") + command);
    std::istringstream input;
    std::ostringstream output, errors;
    // From "/", so that a relative path in the command does not depend on
    // where the installer was started; the installer's secrets stay out of
    // the list's command.
    std::unique_ptr<ChildProcess> child = ChildProcess::create(command, input, output, errors, "/", kHiddenFromScripts);
    const int waitStatus = child->wait(false);
    child->destroy();
    // A non-zero exit fails the item; error output alone is only logged.
    status = commandFailed(waitStatus) ? MU_FAILED : MU_APPLIED;
    LogRecord(2, LOG_LINE) << "Patch command '" << command << "' ended with status "
                           << (WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus));
    if (!errors.str().empty())
        LogRecord(1, LOG_LINE) << "Patch command '" << command << "' wrote: " << LogLines(errors.str());
    LogRecord(3, LOG_LINE) << LogLines(output.str()) << LogLines(errors.str());
}

// ---------------------------------------------------------------- MUEntityFile

MUEntityFile::MUEntityFile(FileFetcher* fetcher, const std::string& source, const std::string& target,
                           const std::string& md5, bool createNew, const ProgressValuePtr& patchingCounter,
                           const ProgressValuePtr& downloadCounter)
    : MUEntity(patchingCounter), fetcher(fetcher), source(source), target(target), md5(md5), createNew(createNew),
      downloadCounter(downloadCounter) {}

void MUEntityFile::setPermissions(const std::string& owner_, const std::string& group_, unsigned setMask_,
                                  unsigned clearMask_) {
    owner = owner_;
    group = group_;
    setMask = setMask_;
    clearMask = clearMask_;
}

std::vector<std::string>& MUEntityFile::replacedFiles() { return RunRecords::current<ReplacedFilesRecord>().paths; }

namespace {

// The file to patch lies below a directory that a symbolic link leads to.
[[noreturn]] void refuseLinkedDirectory(const std::string& target, const std::string& why) {
    throw error(4, 2, 2, 2) << (messageFormat("err_patch_target_linked") % target % why);
}

} // namespace

UniqueFd MUEntityFile::openTargetDirectory(std::string& why) const {
    UniqueFd directory = openRealDirectory(fileops::dirname(target), why);
    if (!directory.valid() && errno == ELOOP) refuseLinkedDirectory(target, why);
    return directory;
}

void MUEntityFile::parseUnixPermissions() {
    mode = 0644;
    uid = -1;
    gid = -1;
    std::string why;
    const UniqueFd directory = openTargetDirectory(why);
    const std::string name = fileops::basename(target);
    struct stat status;
    if (directory.valid() && fstatat(directory.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
        // A link's own mode and owner would pass to the new file.
        if (S_ISLNK(status.st_mode))
            throw error(4, 2, 2, 2) << "The file to patch '" << target << "' is a symbolic link.";
        mode = status.st_mode & 07777;
        uid = static_cast<int>(status.st_uid);
        gid = static_cast<int>(status.st_gid);
    }
    if ((setMask & clearMask) != 0) throw internalError("MUEntityFile", 138);
    mode = ((mode | setMask) & ~clearMask) & 07777;
    if (!owner.empty()) {
        struct passwd entry;
        if (!lookUp(owner, getpwnam_r, entry, 79))
            throw error(4, 2, 2, 2) << "User named '" << owner << "' does not exist on this system.";
        uid = static_cast<int>(entry.pw_uid);
    }
    if (!group.empty()) {
        struct group entry;
        if (!lookUp(group, getgrnam_r, entry, 112))
            throw error(4, 2, 2, 2) << "Group named '" << group << "' does not exist on this system.";
        gid = static_cast<int>(entry.gr_gid);
    }
    std::ostringstream text;
    text << "DEBUG: parseUnixPermissions: mode=0" << std::oct << mode << std::dec
         << ", uid=" << static_cast<unsigned>(uid) << ", gid=" << static_cast<unsigned>(gid);
    LogRecord(3, LOG_LINE) << text.str();
}

void MUEntityFile::check() {
    status = MU_SKIPPED;
    // The target as the write will reach it: through real directories only;
    // a link among them refuses the item.
    std::string why;
    const UniqueFd directory = openTargetDirectory(why);
    const bool missing = !directory.valid();
    // A directory that exists and cannot be opened is the check's
    // file-system error: logged, and the item is skipped.
    if (missing && errno != ENOENT && errno != ENOTDIR) LogRecord(1, LOG_LINE) << why;
    if (createNew && missing) {
        LogRecord(2, LOG_LINE) << "Skip '" << target << "' creation, directory does not exist";
        return;
    }
    const std::string name = fileops::basename(target);
    struct stat existing;
    if (!createNew && (missing || fstatat(directory.get(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0)) {
        LogRecord(2, LOG_LINE) << "Skip '" << target << "' replacement, it does not exist";
        return;
    }
    parseUnixPermissions();
    countItem(*downloadCounter);
    status = MU_CHECKED;
}

void MUEntityFile::prepare() {
    if (status == MU_SKIPPED) return;
    localPath = checked_pointer<FileFetcher>(fetcher)->getFile(source, md5);
    countItem(*patchingCounter);
    status = MU_PREPARED;
}

void MUEntityFile::apply() {
    if (status == MU_SKIPPED) {
        LogRecord(2, LOG_LINE) << "Skipping file " << target;
        return;
    }
    countStep(*patchingCounter, Messages::get("mu_patching_file") + Messages::get("mu_total_progress") + target);
    status = MU_FAILED;
    // The copy as its sum was checked: the fetch of another item whose name
    // gives the same download file (":" and "_" do) may have written it since.
    if (md5OfFile(localPath) != md5) throw error(4, 1, 1, 2) << (messageFormat("err_mk5check") % localPath);
    replaceFile(localPath);
    status = MU_APPLIED;
}

void MUEntityFile::replaceFile(const std::string& local) {
    // The directory opened anew: a link put on the way since the check
    // refuses the write as well.
    std::string why;
    const UniqueFd directory = openTargetDirectory(why);
    if (!directory.valid()) throw error(4, 1, 1, 2) << (messageFormat("err_filewrite1") % target % why);
    replaceFileFromIn(directory.get(), target, local, static_cast<mode_t>(mode & 07777), static_cast<uid_t>(uid),
                      static_cast<gid_t>(gid));
    replacedFiles().push_back(target);
}

void MUEntityFile::finalize() {
    std::vector<std::string>& files = replacedFiles();
    if (files.empty()) return;
    const std::vector<std::string> tools = {"/sbin/restorecon", "/usr/sbin/restorecon"};
    std::string tool;
    for (const std::string& candidate : tools)
        if (tool.empty() && fileops::exists(candidate)) tool = candidate;
    const std::vector<std::string> list = files;
    files.clear();
    if (tool.empty()) return;
    LogRecord(2, LOG_LINE) << "Restoring SELinux security context for patched files";
    std::string paths;
    for (const std::string& path : list) paths += path + "\n";
    std::istringstream input(paths);
    std::ostringstream output, errors;
    std::unique_ptr<ChildProcess> child =
        ChildProcess::createInCurrentDir(shellQuote(tool) + " -i -f -", input, output, errors);
    child->wait(false);
    child->destroy();
    LogRecord(3, LOG_LINE) << LogLines(output.str()) << LogLines(errors.str());
}
