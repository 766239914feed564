#include "transfer/file_fetcher.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include "config/secret_mask.h"
#include "core/error.h"
#include "core/fileops.h"
#include "core/log.h"
#include "core/md5.h"
#include "core/message_format.h"
#include "messages/messages.h"
#include "transfer/downloader.h"

namespace {

// The display of a fetcher that was given none.
class NoProgress : public DownloadProgressSink {
public:
    void observeValue(const ProgressValuePtr&) override {}
    void observeFile(const ProgressValuePtr&, const ProgressValuePtr&) override {}
    void setQuiet(bool) override {}
    void startFile(const std::string&) override {}
    void finishFile(bool) override {}
    void releaseFile() noexcept override {}
};

std::shared_ptr<DownloadProgressSink> made(const DownloadProgressSinkMaker& make) {
    if (!make) return std::make_shared<NoProgress>();
    return make();
}

std::string localNameOf(std::string name) {
    for (char& c : name) {
        switch (c) {
        case ':': case '*': case '?': case '<': case '>': case '|': c = '_'; break;
        default: break;
        }
    }
    return name;
}

error refusedPath(const std::string& urlPart) {
    return error(1, 1, 1, 2) << (messageFormat("err_pkg_dwnld") % escapeControls(urlPart) %
                                 Messages::get("param_path_not_valid"));
}

// Names come from remote texts (header records, catalogues, patch lists):
// one that leaves its directory is refused before anything is written.
std::string checkedRelativePath(const std::string& path, const std::string& urlPart) {
    const std::string folded = foldedRelativePath(path);
    if (folded.empty()) throw refusedPath(urlPart);
    return folded;
}

// Whether a present file may be summed to spare its download: a regular
// file only, since reading a FIFO or a device in its place never ends. A
// mirror copy does not follow a link either: a link planted in the copy is
// replaced by the file, so the copy never names a file outside it.
bool summable(const std::string& path, bool mirrorCopies) {
    struct stat status;
    const int found = mirrorCopies ? ::lstat(path.c_str(), &status) : ::stat(path.c_str(), &status);
    return found == 0 && S_ISREG(status.st_mode);
}

} // namespace

std::string foldedRelativePath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (parts.empty()) return "";
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string folded;
    for (const std::string& part : parts) folded += (folded.empty() ? "" : "/") + part;
    return folded;
}

FileFetcher::FileFetcher(const SourceUrl& source, const std::string& targetDir_,
                         DownloadProgressSinkMaker makeProgress_)
    : mainSourceUrl(source.url),
      targetDir(targetDir_),
      makeProgress(std::move(makeProgress_)),
      progress(made(makeProgress)) {
    // An empty directory would become "/": a network source's files would
    // be written into the root of the file system.
    if (targetDir.empty() && !isLocal())
        throw error(2, 1, 1, 2) << (messageFormat("err_param_invalid") % "target" % targetDir);
    ensureTrailingChar(targetDir, '/');
    baseUrls.push_back(urlDirName(mainSourceUrl));
    LogRecord(2, LOG_LINE) << "FileFetcher new object: " << "target_dir=" << targetDir << ", "
                           << "main_source_url=" << maskedUrl(baseUrls.front());
}

FileFetcher::FileFetcher(const FileFetcher& other)
    : baseUrls(other.baseUrls), mainSourceUrl(other.mainSourceUrl), targetDir(other.targetDir),
      subdirsOffset(other.subdirsOffset), user(other.user), password(other.password),
      makeProgress(other.makeProgress), progress(made(makeProgress)),
      mirrorCopies(other.mirrorCopies), copied(other.copied) {}

FileFetcher::~FileFetcher() = default;

void FileFetcher::setMirrorCopies(bool on) {
    mirrorCopies = on;
    if (on && !copied) copied = std::make_shared<std::map<std::string, std::string>>();
}

bool FileFetcher::isLocal() const { return !mainSourceUrl.empty() && mainSourceUrl[0] == '/'; }

void FileFetcher::addSubdirsOffset(const std::string& offset) {
    if (offset.empty()) return;
    subdirsOffset += offset;
    ensureTrailingChar(subdirsOffset, '/');
    LogRecord(3, LOG_LINE) << "FileFetcher: current subdirs offset is " << subdirsOffset;
}

void FileFetcher::setProgressValue(const ProgressValuePtr& value) { progress->observeValue(value); }

void FileFetcher::setQuietProgress(bool quiet) { progress->setQuiet(quiet); }

std::string FileFetcher::getFile(const std::string& path, const std::string& md5, const std::string& localName) {
    LogRecord(2, LOG_LINE) << "FileFetcher: get file (" << subdirsOffset << ")/" << path;
    kept = false;
    const std::string urlPart = subdirsOffset + path;
    // The system and libcurl end a name at a NUL byte: the file written and
    // the URL asked for would be others than those checked here, the file
    // of the name's first part written in place of its ".tmp".
    if (urlPart.find('\0') != std::string::npos || localName.find('\0') != std::string::npos)
        throw refusedPath(urlPart);
    std::string checkPath;
    std::string resultPath;
    std::string arrivedSum;  // of a download, computed as it arrived
    if (isLocal()) {
        resultPath = baseUrls.front() + checkedRelativePath(urlPart, urlPart);
        checkPath = resultPath;
    } else {
        resultPath = targetDir + checkedRelativePath(localNameOf(localName.empty() ? urlPart : localName), urlPart);
        if (mirrorCopies) checkInsideDirectory(targetDir, resultPath);
        if (mirrorCopies && copied) {
            const std::string source = foldedRelativePath(urlPart);
            const auto claim = copied->emplace(resultPath, source);
            if (!claim.second && claim.first->second != source)
                throw error(1, 1, 1, 2) << (messageFormat("err_copy3") % escapeControls(urlPart) % resultPath);
        }
        DownloadProgressScope scope(progress, urlPart);
        if (!md5.empty() && summable(resultPath, mirrorCopies)) {
            LogRecord(3, LOG_LINE) << "FileFetcher: calculate md5sum of " << resultPath;
            if (md5OfFile(resultPath) == md5) {
                scope.completed = true;
                kept = true;
                return resultPath;
            }
        }
        checkPath = download(urlPart, resultPath, md5, arrivedSum);
        if (kept) {
            scope.completed = true;
            return resultPath;
        }
    }
    if (!fileops::is_file(checkPath)) throw error(4, 2, 1, 1) << (messageFormat("err_misfile") % checkPath);
    if (!md5.empty()) {
        // A download was summed as it arrived; it is not read a second time.
        const std::string sum = arrivedSum.empty() ? md5OfFile(checkPath) : arrivedSum;
        if (sum != md5) {
            {
                // Closed before the error's text is looked up, which may log itself.
                LogRecord record(2, LOG_LINE);
                record << "MD5 mismatch: ";
                if (!sum.empty()) record << sum;
            }
            if (mirrorCopies) ::unlink(checkPath.c_str());
            throw error(4, 1, 1, 2) << (messageFormat("err_mk5check") % checkPath);
        }
    }
    if (checkPath == resultPath) return resultPath;
    if (fileops::exists(resultPath)) fileops::remove(resultPath);
    fileops::rename(checkPath, resultPath);
    if (mirrorCopies) {
        // The server's time, so that the next run asks only for a newer
        // file. An answer without one gives the time 0: the next run asks
        // for the file whole, since the time the copy was written says
        // nothing of the server's file (a faulty answer would stay for good).
        const time_t time = remoteTime >= 0 ? static_cast<time_t>(remoteTime) : 0;
        const struct timeval times[2] = {{time, 0}, {time, 0}};
        if (::utimes(resultPath.c_str(), times) != 0)
            LogRecord(2, LOG_LINE) << "FileFetcher: cannot set the time of " << resultPath << ": " << std::strerror(errno);
    }
    return resultPath;
}

// The bounds of the downloads of one getFile call, lifted again when it ends.
struct FileFetcher::BoundsScope {
    BoundsScope(FileFetcher& fetcher, std::int64_t maxBytes, long deadlineSeconds) : fetcher(fetcher) {
        fetcher.boundBytes = maxBytes;
        fetcher.boundSeconds = deadlineSeconds;
    }
    ~BoundsScope() {
        fetcher.boundBytes = 0;
        fetcher.boundSeconds = 0;
    }
    BoundsScope(const BoundsScope&) = delete;
    BoundsScope& operator=(const BoundsScope&) = delete;
    FileFetcher& fetcher;
};

std::string FileFetcher::getSizedFile(const std::string& path, std::int64_t size, const std::string& md5) {
    const BoundsScope bounds(*this, size > 0 ? size : 0, 0);
    return getFile(path, md5);
}

std::string FileFetcher::getCatalogueFile(const std::string& path, const std::string& localName) {
    const CatalogueBounds bounds = catalogueBounds();
    std::string local;
    {
        const BoundsScope scope(*this, bounds.maxBytes, bounds.deadlineSeconds);
        local = getFile(path, "", localName);
    }
    struct stat status;
    if (bounds.maxBytes > 0 && ::stat(local.c_str(), &status) == 0 && status.st_size > bounds.maxBytes)
        throw error(1, 1, 1, 2) << "The catalogue file " << local << " is larger than " << bounds.maxBytes
                                << " bytes and is not read.";
    return local;
}

std::string FileFetcher::download(const std::string& urlPart, const std::string& resultPath, const std::string& md5,
                                  std::string& sum) {
    const std::string checkPath = resultPath + ".tmp";
    remoteTime = -1;
    // The directories that the download is about to make, removed again
    // when it fails, so that a failed mirror copy leaves no trace (other
    // downloads keep them and need not look).
    std::string existing;
    if (mirrorCopies) {
        existing = fileops::dirname(checkPath);
        while (!existing.empty() && !fileops::is_directory(existing)) existing = fileops::dirname(existing);
    }
    auto removeMade = [&checkPath, &existing] {
        ::unlink(checkPath.c_str());
        for (std::string dir = fileops::dirname(checkPath); dir.size() > existing.size(); dir = fileops::dirname(dir))
            if (::rmdir(dir.c_str()) != 0) break;
    };
    std::unique_ptr<Downloader> downloader;
    // A mirror copy is asked for only when the server's file is newer than
    // the present copy, whose time the mirror set to the server's.
    std::time_t since = 0;
    struct stat present;
    if (mirrorCopies && md5.empty() && ::lstat(resultPath.c_str(), &present) == 0 && S_ISREG(present.st_mode))
        since = present.st_mtime;
    const auto fetch = [&](std::time_t ifModifiedSince) {
        downloader = createDownloader(checkPath, urlPart);
        downloader->maxBytes = boundBytes;
        downloader->deadlineSeconds = boundSeconds;
        progress->observeFile(downloader->byteProgress, downloader->retryProgress);
        for (const std::string& base : baseUrls) downloader->addBaseUrl(base);
        if (!user.empty()) {
            LogRecord(3, LOG_LINE) << "FileFetcher: set auth for downloader: user=" << user;
            downloader->setAuth(user, password);
        }
        if (mirrorCopies) {
            downloader->conditional = true;
            downloader->ifModifiedSince = ifModifiedSince;
            // A leftover (or a planted link) is removed, never written through.
            ::unlink(checkPath.c_str());
        }
        downloader->download();
    };
    try {
        fetch(since);
        // "Not modified since" holds as well for a copy changed after the
        // mirror wrote it, whose time is then later than the server's: the
        // copy is kept only when the server's time is the copy's own.
        if (mirrorCopies && downloader->notModified && downloader->remoteTime != since) {
            LogRecord(3, LOG_LINE) << "FileFetcher: the time of " << resultPath
                                   << " is not the server's; the file is fetched whole";
            fetch(0);
        }
    } catch (error& failure) {
        // A partial file is of no use to a later run.
        if (!mirrorCopies) {
            ::unlink(checkPath.c_str());
            throw;
        }
        removeMade();
        // The message names the file that did not fit.
        if (failure.getMessages().find(Messages::get("err_no_space2")) != std::string::npos)
            failure.insertLine(0, 0, 0, 0) << resultPath;
        throw;
    } catch (...) {
        if (mirrorCopies) removeMade();
        else ::unlink(checkPath.c_str());
        throw;
    }
    if (mirrorCopies && downloader->notModified) {
        ::unlink(checkPath.c_str());
        kept = true;
    }
    remoteTime = downloader->remoteTime;
    sum = downloader->md5();
    return checkPath;
}

void checkInsideDirectory(const std::string& root, const std::string& path) {
    fileops::create_directory(root);
    char* realRoot = ::realpath(root.c_str(), nullptr);
    if (realRoot == nullptr) throw error(4, 1, 1, 2) << (messageFormat("err_misfile") % root);
    std::string inside(realRoot);
    std::free(realRoot);
    ensureTrailingChar(inside, '/');
    std::string dir = fileops::dirname(path);
    while (!dir.empty() && !fileops::is_directory(dir)) dir = fileops::dirname(dir);
    char* realDir = ::realpath(dir.empty() ? "/" : dir.c_str(), nullptr);
    std::string real = realDir == nullptr ? std::string() : std::string(realDir);
    std::free(realDir);
    ensureTrailingChar(real, '/');
    if (real.compare(0, inside.size(), inside) != 0)
        throw error(1, 1, 1, 2) << (messageFormat("err_pkg_dwnld") % path % Messages::get("param_path_not_valid"));
}
