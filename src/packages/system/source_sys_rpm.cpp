/*
 * Loads the installed packages of an rpm-based system into the repository by running rpm with a
 * query format whose output already has the record form that addFromCache reads. The brief load
 * feeds rpm's output straight to the repository, while the full load first writes it to a file in
 * the private work directory and then parses that file. Both build on the same command prefix and
 * add rpm's own error text and a message about the failed step to an error before passing it on.
 * The direct version query bypasses the repository and turns a failed query into an empty string.
 */
#include "packages/system/source_sys_rpm.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ext/stdio_filebuf.h>
#include <memory>
#include <ostream>
#include <sstream>

#include "core/child_process.h"
#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/progress.h"
#include "core/system_cmd.h"
#include "messages/messages.h"
#include "packages/repository.h"
#include "packages/rpm_package.h"
#include "packages/system/system_query.h"
#include "packages/version.h"
#include "packages/system/work_dir.h"

namespace {

// The query formats print package-cache records; "\\n" is the two
// characters that rpm turns into a line end.
const char kBriefFormat[] =
    "F:system_installed_brief_%{NAME}-%{VERSION}-%{RELEASE}.rpm\\nN:%{NAME}\\nE:%{EPOCH}\\nV:%{VERSION}\\n"
    "L:%{RELEASE}\\nA:%{ARCH}\\nf:%{INSTALLTIME}\\nB:%{BUILDTIME}\\n"
    "[P:%{PROVIDENAME} %{PROVIDEFLAGS:depflags} %{PROVIDEVERSION}\\n]X:\\n";

// rpm repeats the text in square brackets once per array element, so a package with three
// requirements prints three R: lines. X: stands outside the brackets and ends each package once.
// File names become P: records too, each followed by its mode and a line that joins digest and
// link target, of which a regular file fills only the first and a symbolic link only the second.
const char kFullFormat[] =
    "F:system_installed_%{NAME}-%{VERSION}-%{RELEASE}.%{ARCH}.rpm\\nN:%{NAME}\\nE:%{EPOCH}\\nV:%{VERSION}\\n"
    "L:%{RELEASE}\\nA:%{ARCH}\\nf:%{INSTALLTIME}\\nB:%{BUILDTIME}\\n"
    "[R:%{REQUIRENAME} %{REQUIREFLAGS:depflags} %{REQUIREVERSION}\\n]"
    "[P:%{PROVIDENAME} %{PROVIDEFLAGS:depflags} %{PROVIDEVERSION}\\n]"
    "[P:%{FILENAMES}\\nm:%{FILEMODES}\\n5:%{FILEMD5S}%{FILELINKTOS}\\n]"
    "[C:%{CONFLICTNAME} %{CONFLICTFLAGS:depflags} %{CONFLICTVERSION}\\n]"
    "[O:%{OBSOLETENAME} %{OBSOLETEFLAGS:depflags} %{OBSOLETEVERSION}\\n]X:\\n";

const char kCacheFileName[] = "wendrix_system_packages.cache";

void announce(const char* id) {
    const std::string title = Messages::get(id);
    Progress().step(id, title);
    LogRecord(0, LOG_LINE) << title;
}

error fileError(const char* key, const std::string& path, int errnum) {
    return error(4, 1, 1, 2) << (messageFormat(key) % path % std::strerror(errnum));
}

// Runs the full query with its output going into the file and what rpm
// writes to its standard error into `rpmErrors`.
void writeFullRecords(const std::vector<std::string>& command, const std::string& path, std::string* rpmErrors) {
    // Opened before the query starts, so a file that can't be created fails without running rpm.
    const int fd = openPrivateFileForWriting(path);
    if (fd < 0) throw fileError("err_filewrite1", path, errno);
    // The buffer owns the descriptor from here on and closes it.
    __gnu_cxx::stdio_filebuf<char> buffer(fd, std::ios::out);
    std::ostream out(&buffer);
    std::ostringstream errors;
    // Called on both the normal and the throwing path: the caller quotes rpm's error text just
    // when the query has failed.
    const auto keepErrors = [&] {
        *rpmErrors = errors.str();
        if (!rpmErrors->empty()) LogRecord(0, LOG_RAW).writeRaw(rpmErrors->data(), rpmErrors->size());
    };
    try {
        executeProgram(command, false, true, &out, &errors);
    } catch (...) {
        keepErrors();
        throw;
    }
    keepErrors();
    // Buffered data may fail only when it reaches the file, so the stream's state is read after
    // the flush.
    out.flush();
    const bool written = static_cast<bool>(out);
    const int errnum = errno;
    // close() stands first in the condition so that it runs even after a failed write.
    if (buffer.close() == nullptr || !written) throw fileError("err_filewrite2", path, errnum);
}

// rpm's own words on why it could not answer (a database it cannot open, a
// lock it cannot take) end the text of `failure`.
void quoteRpm(error& failure, const std::string& rpmErrors) {
    const std::string reported = toolErrorReport("rpm", rpmErrors);
    if (!reported.empty()) failure.insertLine(4, 1, 1, 2, reported);
}

// Closes the file when parsing throws. A deleter can't report a failed fclose, so doGetFull closes
// by hand on the normal path.
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

} // namespace

SourceSysRPM::SourceSysRPM(Repository* repository_, const std::string& root_)
    : Source(repository_, SourceOrigin{SourceOrigin::INSTALLED, {}}), root(root_) {}

SourceSysRPM::~SourceSysRPM() = default;

std::string SourceSysRPM::cacheFilePath() {
    int failure = 0;
    const std::string& directory = privateWorkDirectory(&failure);
    // An empty name means that mkdtemp failed; the message shows its pattern, and `failure` holds
    // its errno.
    if (directory.empty()) throw error(4, 1, 1, 2) << (messageFormat("err_mkdir") % "/tmp/wendrix.XXXXXX" % std::strerror(failure));
    return directory + "/" + kCacheFileName;
}

// Callers append the query mode and its format. Each value is a word of its own: root "/mnt" gives
// "rpm", "--root", "/mnt", and with neither setting the list is just "rpm".
std::vector<std::string> SourceSysRPM::rpmCommand() const {
    std::vector<std::string> argv{"rpm"};
    if (!root.empty()) {
        argv.push_back("--root");
        argv.push_back(root);
    }
    const std::string& dbPath = RPMPackage::databasePathOverride();
    if (!dbPath.empty()) {
        argv.push_back("--dbpath");
        argv.push_back(dbPath);
    }
    return argv;
}

void SourceSysRPM::doGetBrief() {
    announce("check_system_packages");
    // Declared outside the try block because the handler reads it after the command object, which
    // was given its address, has been destroyed.
    std::string rpmErrors;
    try {
        std::vector<std::string> argv = rpmCommand();
        argv.insert(argv.end(), {"-qa", "--queryformat", kBriefFormat});
        SystemCmd command(argv, SystemCmd::OPEN_READ, true, &rpmErrors);
        repository->addFromCache(command.file(), 's', Repository::DUPS_KEEP_ALL, this);
    } catch (error& e) {
        quoteRpm(e, rpmErrors);
        e.addLine(4, 1, 1, 2) << Messages::get("err_rpm_info_brief");
        throw;
    }
}

void SourceSysRPM::doGetFull() {
    announce("read_system_packages");
    std::string path;
    std::string rpmErrors;
    try {
        // Inside the try block, so that a missing work directory is reported under the same
        // message as a failed query.
        path = cacheFilePath();
        std::vector<std::string> argv = rpmCommand();
        argv.insert(argv.end(), {"-qa", "--queryformat", kFullFormat});
        writeFullRecords(argv, path, &rpmErrors);
    } catch (error& e) {
        quoteRpm(e, rpmErrors);
        e.addLine(4, 1, 1, 2) << Messages::get("err_rpm_info_full");
        throw;
    }

    LogRecord(1, LOG_LINE) << "read cache file";
    const int fd = openPrivateFileForReading(path);
    FILE* opened = fd < 0 ? nullptr : ::fdopen(fd, "r");
    if (opened == nullptr) {
        // fdopen takes over the descriptor only when it succeeds; after a failure it must still be
        // closed here.
        if (fd >= 0) ::close(fd);
        throw error(4, 1, 1, 2) << Messages::get("err_rpm_info_full_read");
    }
    std::unique_ptr<FILE, FileCloser> records(opened);
    repository->addFromCache(records.get(), 's', Repository::DUPS_REPLACE_SAME_SOURCE, this, path);
    // release() comes first so that the deleter can't close the file a second time.
    if (std::fclose(records.release()) != 0) throw error(4, 1, 1, 2) << Messages::get("err_rpm_info_full_read_done");
}

std::string SourceSysRPM::getPkgVersionFromSystemDirectly(const std::string& name) {
    const std::string notInstalled = "DEBUG: SourceSysRPM::getPkgVersionFromSystemDirectly " + name + " not installed in system";
    // The name becomes the last argument of rpm. An unsuitable one is answered as not installed,
    // without running anything.
    if (!isSafePackageName(name)) {
        LogRecord(3, LOG_LINE) << notInstalled;
        return std::string();
    }
    std::vector<std::string> lines;
    try {
        std::vector<std::string> argv = rpmCommand();
        argv.insert(argv.end(), {"-q", "--queryformat", "%{VERSION}\\n", name});
        lines = getProgramOutput(argv);
    } catch (const error&) {
        // Callers can't tell a failed query from an absent package: both give "" and the same log
        // line.
        LogRecord(3, LOG_LINE) << notInstalled;
        return std::string();
    }
    // Several installed packages of the name (kernels, multilib) give one
    // line each; the newest one answers.
    std::string newest;
    for (const std::string& line : lines) {
        if (line.empty()) continue;
        // Version compares numbers as numbers: of "4.9" and "4.18" the second stays, in whichever
        // order rpm lists them, where plain text order would pick "4.9".
        if (newest.empty() || Version(newest) < Version(line)) newest = line;
    }
    if (newest.empty()) {
        LogRecord(3, LOG_LINE) << notInstalled;
        return std::string();
    }
    LogRecord(3, LOG_LINE) << "DEBUG: SourceSysRPM::getPkgVersionFromSystemDirectly " << name << " version " << newest
                           << " installed in system";
    return newest;
}
