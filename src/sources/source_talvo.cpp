#include "sources/source_talvo.h"

#include <memory>

#include "catalogue/build.h"
#include "config/secret_mask.h"
#include "core/error.h"
#include "core/log.h"
#include "core/gzip_file.h"
#include "messages/messages.h"
#include "packages/package.h"
#include "packages/package_records.h"
#include "packages/rpm_package.h"

SourceTalvo::SourceTalvo(Repository* repository_, const FileFetcher& fetcher_, const std::shared_ptr<Build>& build_,
                         char kind_)
    : Source(repository_, SourceOrigin{SourceOrigin::PRODUCT, {}}), fetcher(fetcher_), build(build_), kind(kind_) {
    const BuildInfFile& description = *build_->description;
    std::string dir;
    switch (kind) {
    case 'b':
        dir = description.build_dir;
        headersFile = description.headers_file;
        break;
    case 'u':
        dir = description.updates_dir;
        headersFile = description.updates_headers_file;
        break;
    case 't':
        dir = description.thirdparty_dir;
        headersFile = description.thirdparty_headers_file;
        break;
    default:
        throw WX_INTERNAL_ERROR("source_talvo.cpp");
    }
    if (dir.empty()) throw WX_INTERNAL_ERROR("source_talvo.cpp");

    // The part's directory lies beside the build description.
    const std::string& config = build_->config;
    const std::string::size_type slash = config.rfind('/');
    fetcher.addSubdirsOffset((slash == std::string::npos ? std::string() : config.substr(0, slash)) + "/" + dir);
    name = description.release_id;
    LogRecord(2, LOG_LINE) << "Use package source " << maskedUrl(fetcher.baseUrls.empty() ? std::string() : fetcher.baseUrls[0])
                           << fetcher.subdirsOffset;
}

SourceTalvo::~SourceTalvo() = default;

void SourceTalvo::printName(std::ostream& out) const {
    out << "TalvoSource_" << kind << "_" << name;
}

void SourceTalvo::setGpgCheck(bool check, const std::string& key) {
    gpgCheck = check;
    gpgKey = key;
}

void SourceTalvo::doGetFull() {
    LogRecord(2, LOG_LINE) << "Get full packages info from headers.";
    if (headersFile.empty()) return;
    const std::string local = fetcher.getFile(headersFile);

    // Decompressed in process, in chunks, within the reader's limits. A
    // file that is no gzip, is cut short or too large is the file's fault
    // (naming it), as gunzip's failure was; so is one with more or larger
    // records than any source serves. A bad record is the source's (class
    // repository).
    GzipFile compressed(local);
    PackageRecords records(compressed, local, packageGeneration());
    try {
        while (std::unique_ptr<Package> read = records.next()) {
            Package* package = keepPackage(std::move(read));
            package->setType(kind);
            addPackage(package);
        }
    } catch (const error& e) {
        if (compressed.failed() || records.refused()) throw;
        LogRecord(0, LOG_LINE) << "Error: Unable to process " << local << ": " << errorMessages(e);
        throw error(1, 1, 1, 3) << Messages::get("err_prodpkg_read");
    }
}

void SourceTalvo::downloadPackage(Package* package) {
    if (!dynamic_cast<RPMPackage*>(package)) return;
    if (package->getSize() == 0) {
        LogRecord(3, LOG_LINE) << "Warning: SourceTalvo::downloadPackage: getFileSize is 0 for " << package->getName()
                               << ", skip from downloading!";
        return;
    }
    LogRecord(3, LOG_LINE) << "Download";
    // A server that sends more than the headers declare is stopped there,
    // not once the disk is full and the sum has failed.
    package->setFileName(
        fetcher.getSizedFile(package->getFileName(), package->getSize(), package->getMd5().toString()));
}
