#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "core/byte_source.h"
#include "packages/package.h"
#include "packages/package_pool.h"

// The package-cache records of a whole input (a cache file, a query's
// output, a decompressed headers file), read one after the other in one
// pass over a buffer: white space between records is skipped, and each
// record is read as Package::createFromCache reads it, with the same errors
// and the lines counted from the start of the input.
//
// An input beyond the limits is refused with an error naming it: too many
// records, or one record too long, would otherwise take memory without end.
// The limits are far above what a system or a package source holds.
class PackageRecords {
public:
    struct Limits {
        size_t records = size_t(1) << 22;       // package descriptions in one input
        size_t recordBytes = size_t(64) << 20;  // bytes of one description
    };

    // `name` names the input in the errors about its limits.
    PackageRecords(ByteSource& source, const std::string& name);
    PackageRecords(ByteSource& source, const std::string& name, const Limits& limits);
    // The logical dependencies of the packages read are made in the
    // generation (PackagePool::Generation::makeLogical), which is to keep
    // the packages; it must outlive the reader.
    PackageRecords(ByteSource& source, const std::string& name, PackagePool::Generation& generation);
    PackageRecords(ByteSource& source, const std::string& name, PackagePool::Generation& generation,
                   const Limits& limits);
    ~PackageRecords();
    PackageRecords(const PackageRecords&) = delete;
    PackageRecords& operator=(const PackageRecords&) = delete;

    // The next record's package (type 'n', no source), or null when only
    // white space is left. Raises the errors of Package::createFromCache and
    // of the limits (codes 1, 1, 1, 3).
    std::unique_ptr<Package> next();
    // Lines read so far.
    int lineCount() const;
    // Whether the input was refused for a limit (the error came from that).
    bool refused() const;

    struct Reader;

private:
    std::unique_ptr<Reader> reader;
};
