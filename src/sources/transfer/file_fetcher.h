#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sources/transfer/source_url.h"
#include "sources/transfer/progress_value.h"

class DownloadProgressRenderer;

// The one way to obtain a file of an installation source. From a network
// source the file is downloaded under its local name + ".tmp", checked and
// renamed; a present file with the expected MD5 sum is used as it is. From a
// local source (a location beginning with '/') the file is used in place.
class FileFetcher {
public:
    FileFetcher(const SourceUrl& source, const std::string& targetDir);
    // A copy has a renderer of its own and shares no progress state.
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

    // The renderer also shows this counter (the patches of a micro-update run).
    void setProgressValue(const ProgressValuePtr& value);
    // Progress as plain log lines of level 1 instead of the console display.
    void setQuietProgress(bool quiet);

    bool isLocal() const;

    std::vector<std::string> baseUrls;
    std::string mainSourceUrl;
    std::string targetDir;
    std::string subdirsOffset;
    std::string user;
    std::string password;

private:
    std::shared_ptr<DownloadProgressRenderer> renderer;
};

// The relative path with "." and ".." folded away, or the empty text when it
// climbs out of the directory it is relative to (or names that directory).
std::string foldedRelativePath(const std::string& path);
