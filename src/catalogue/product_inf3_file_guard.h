#pragma once

#include <memory>
#include <string>
#include <vector>

#include "transfer/file_fetcher.h"

// Notices that the source published a new build description while the run
// was working: the guard fetches the file, remembers its MD5 digest and, at
// the end of the run, fetches it again and compares.
//
// The second fetch belongs in checkGuards(), which the drivers call once the
// run's work is done: it may raise there. A guard that was never checked
// does the comparison in its destructor, which logs a failed fetch instead
// of raising; neither happens while an exception unwinds or after a
// cancellation was reported.
class ProductInf3FileGuard {
public:
    // Fetches `path` (relative to the source) with a copy of the fetcher;
    // the fetcher's errors leave unchanged, an unreadable local copy raises
    // err_md5_pre (4, 1, 1, 2).
    ProductInf3FileGuard(const FileFetcher& fetcher, const std::string& path);
    ~ProductInf3FileGuard();
    ProductInf3FileGuard(const ProductInf3FileGuard&) = delete;
    ProductInf3FileGuard& operator=(const ProductInf3FileGuard&) = delete;

    // The second fetch and comparison; raises the fetcher's errors. Marks the
    // guard done, so that its destructor does nothing more.
    void check();

    const std::string& getLocalPath() const { return localPath; }
    const std::string& getDigest() const { return digest; }

    // Whether a guard of the current run found its file changed; once set,
    // it stays set for the rest of the run.
    static bool newBuildDetected();

private:
    FileFetcher fetcher;
    std::string path;
    std::string localPath;
    std::string digest;
    bool checked = false;
};

typedef std::vector<std::shared_ptr<ProductInf3FileGuard>> guard_list_t;

// The end-of-run check of every guard of the list, in order; stops at the
// first that raises (the rest are checked by their destructors).
void checkGuards(guard_list_t& guards);
