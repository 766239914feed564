#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "packages/source.h"
#include "sources/source_packages.h"
#include "transfer/file_fetcher.h"

class Build;

// The packages of one part of a product build on the product mirror: its
// distribution ('b'), updates ('u') or thirdparty packages ('t'). The part's
// packages come from its gzip-compressed headers file of package-cache
// records; each package file is downloaded on demand, checked by MD5.
class SourceTalvo : private SourcePackages, public Source {
public:
    // `build` must be present with its description loaded. Raises an
    // internal error for another kind or a part without a directory.
    SourceTalvo(Repository* repository, const FileFetcher& fetcher, const std::shared_ptr<Build>& build, char kind);
    ~SourceTalvo() override;

    // Fetches the package file (rpm packages of a non-zero size only) and
    // points the package's file name at the local copy.
    void downloadPackage(Package* package) override;
    bool needsDownload() const override { return true; }
    // "TalvoSource_" KIND "_" NAME
    void printName(std::ostream& out) const override;
    std::string signingKey() const override { return gpgKey; }

    void setGpgCheck(bool check, const std::string& key);

    FileFetcher fetcher;               // narrowed to the part's directory
    std::weak_ptr<Build> build;
    std::string headersFile;           // relative to the fetcher; may be empty
    char kind;
    std::string name;                  // the release id of the build
    bool gpgCheck = false;
    std::string gpgKey;

protected:
    // The packages are known only in full.
    void doGetBrief() override {}
    // Reads the headers file into the repository.
    void doGetFull() override;
};

// The distribution part of a build.
class SourceDistTalvo : public SourceTalvo {
public:
    SourceDistTalvo(Repository* repository, const FileFetcher& fetcher, const std::shared_ptr<Build>& build)
        : SourceTalvo(repository, fetcher, build, 'b') {}
};
