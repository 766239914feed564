#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/source_url.h"
#include "transfer/download_progress.h"
#include "transfer/progress_value.h"

// The one way to obtain a file of an installation source. From a network
// source the file is downloaded under its local name + ".tmp", checked and
// renamed; a present file with the expected MD5 sum is used as it is. From a
// local source (a location beginning with '/') the file is used in place.
class FileFetcher {
public:
    // `makeProgress` makes what shows the downloads (the console renderer),
    // once for this fetcher and once for each copy; an empty one shows
    // nothing (tests, tools).
    FileFetcher(const SourceUrl& source, const std::string& targetDir, DownloadProgressSinkMaker makeProgress);
    // A copy has a display of its own and shares no progress state.
    FileFetcher(const FileFetcher& other);
    FileFetcher& operator=(const FileFetcher&) = delete;
    ~FileFetcher();

    // Narrows the fetcher to a subdirectory of its source; offsets accumulate.
    void addSubdirsOffset(const std::string& offset);

    // The path of the local file for `path` (relative to the source and the
    // offset). `md5` is 32 lower-case hex digits or empty for no check;
    // `localName` replaces the local name derived from the path. Raises
    // `error` or `http_error`.
    std::string getFile(const std::string& path, const std::string& md5 = "", const std::string& localName = "");

    // getFile for a catalogue file (product list, build description, patch
    // list): its download is bounded in size and time (catalogueBounds), and
    // a file over the size bound, local or downloaded, is refused with an
    // error naming it before anyone parses it.
    std::string getCatalogueFile(const std::string& path, const std::string& localName = "");

    // getFile for a file whose size in bytes its source's list declares: a
    // download that grows past it fails at once with the download error (a
    // size of 0 or less bounds nothing). `md5` as for getFile.
    std::string getSizedFile(const std::string& path, std::int64_t size, const std::string& md5 = "");

    // The display also shows this counter (the patches of a micro-update run).
    void setProgressValue(const ProgressValuePtr& value);
    // Progress as plain log lines of level 1 instead of the console display.
    void setQuietProgress(bool quiet);

    bool isLocal() const;

    // Mirror copies (network sources only): a file fetched without an MD5 sum
    // is asked for with If-Modified-Since the time of the present copy, and a
    // written copy takes the server's Last-Modified as its time (the time 0,
    // which asks unconditionally, when the answer gave none), so an
    // unchanged file is neither sent nor rewritten; a local path whose
    // deepest existing directory lies (through links) outside the target
    // directory is refused; a failed download leaves no ".tmp" behind.
    // Copies of the fetcher keep the setting. Two files of the source whose
    // local names are one (a ':' of one where the other has '_') are refused:
    // the second would take the first one's place in the copy.
    void setMirrorCopies(bool on);
    // Whether the last getFile left the local copy as it was (present with
    // its sum, or not modified on the server).
    bool lastKept() const { return kept; }

    std::vector<std::string> baseUrls;
    std::string mainSourceUrl;
    std::string targetDir;
    std::string subdirsOffset;
    std::string user;
    std::string password;

private:
    // Downloads into the ".tmp" beside `resultPath` and gives that path;
    // `sum` receives the MD5 sum computed while the bytes arrived (empty
    // when there is none).
    std::string download(const std::string& urlPart, const std::string& resultPath, const std::string& md5,
                         std::string& sum);

    struct BoundsScope;

    DownloadProgressSinkMaker makeProgress;
    std::shared_ptr<DownloadProgressSink> progress;
    bool mirrorCopies = false;
    bool kept = false;
    // Bounds of the download under way (getCatalogueFile); 0: none.
    std::int64_t boundBytes = 0;
    long boundSeconds = 0;
    long long remoteTime = -1;   // of the last download, -1 when unknown
    // Mirror copies: each local path fetched so far, with the path of the
    // source it holds; shared by the fetcher's copies.
    std::shared_ptr<std::map<std::string, std::string>> copied;
};

// The relative path with "." and ".." folded away, or the empty text when it
// climbs out of the directory it is relative to (or names that directory).
std::string foldedRelativePath(const std::string& path);

// Raises `error` (1, 1, 1, 2) naming `path` when the real path of its deepest
// existing directory does not lie inside the real path of `root` (which is
// created when missing).
void checkInsideDirectory(const std::string& root, const std::string& path);
