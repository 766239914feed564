#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "packages/source.h"
#include "sources/source_packages.h"
#include "transfer/file_fetcher.h"

class Package;
class TiXmlElement;

// An additional yum repository: "repodata/repomd.xml" and the primary
// (package list) and filelists (file lists) metadata it names. Packages are
// available ones (type 'u'), downloaded on demand through the source's own
// fetcher, which carries the repository's user and password.
class SourceRepodata : private SourcePackages, public Source {
public:
    // Fetches and reads "repodata/repomd.xml" at once: a source exists only
    // for a repository whose index could be read. Its downloads show on the
    // displays `makeProgress` makes (see FileFetcher).
    SourceRepodata(Repository* repository, const std::string& url, const std::string& user,
                   const std::string& password, const std::string& targetDir,
                   const DownloadProgressSinkMaker& makeProgress);
    ~SourceRepodata() override;

    void downloadPackage(Package* package) override;
    bool needsDownload() const override { return true; }

    // The dependency text of one "rpm:entry" element: "foo", "foo = 2.0-3",
    // "foo >= 1:2.0-3".
    std::string entryToDependency(const TiXmlElement& entry) const;

protected:
    // The primary file: the packages with versions, dependencies, sizes, times.
    void doGetBrief() override;
    // The filelists file: the files of the packages the brief step read.
    void doGetFull() override;

private:
    std::string repositoryName() const;

    FileFetcher fetcher;
    // What repomd.xml gives for a metadata file.
    struct MetadataEntry {
        std::string href;
        std::string checksum;    // "type:digest", "" when it gives none
        std::int64_t size = 0;   // in bytes, 0 when it gives none
    };
    MetadataEntry primary;
    MetadataEntry filelists;
    // The file fetched for the entry, its download ending at the declared
    // size, refused (the metadata error naming it) when its digest differs
    // from what the index gives.
    std::string checkedMetadataFile(const MetadataEntry& entry);
    // Where a checksum comes from, for the error of a file that fails it.
    struct DigestOrigin {
        const char* file;   // "metadata file"
        const char* list;   // "the repodata index"
    };
    // Raises the error naming `local` (fetched for `href`) unless its digest
    // is the "type:digest" `checksum`.
    void checkDigest(const std::string& local, const std::string& href, const std::string& checksum,
                     const DigestOrigin& origin) const;
    // By pkgid; the repository owns the packages.
    std::map<std::string, Package*> packagesById;
    // The pkgids whose package the repository refused: their file lists are skipped.
    std::set<std::string> refusedIds;
    // What the primary file gives for each package's file: "type:digest".
    std::map<const Package*, std::string> packageChecksums;
};
