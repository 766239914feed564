#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

#include <boost/date_time/posix_time/ptime.hpp>

#include "packages/version.h"

struct MUPatch;

// Which product versions the installer saw installed, since when, and which
// patch was applied to each last. Kept in ".wendrix/microupdates.xml" in the
// home directory; every save also rewrites the one-line summary
// "/var/orventhal/installed-patches" for other programs. One instance per
// run (updates/updates_records.h); changes reach the file only through
// flush().
class MUInstalledDB {
public:
    typedef boost::posix_time::ptime Time;

    struct PatchRecord {
        PatchRecord(const Version& version, const std::string& timestamp, Time installedAt)
            : version(version), timestamp(timestamp), installedAt(installedAt) {}
        Version version;
        std::string timestamp;
        Time installedAt;
    };

    struct ProductRecord {
        std::string productId;
        std::string productVersion;
        Time installedAt;
        std::vector<PatchRecord> patches;
    };
    typedef std::list<ProductRecord> Products;

    // The run's database, loaded from dbPath() on the run's first call, and
    // again when another run saved the file since. A failed load raises and
    // the next call tries again.
    static MUInstalledDB& instance();

    // Empty; loads dbPath() when that file exists. A file that cannot be
    // read makes the database damaged (damage()), which is said on the
    // console once, naming the file and what is wrong with it.
    MUInstalledDB();
    // Empty, without looking at any file.
    struct Empty {};
    explicit MUInstalledDB(Empty) {}

    static std::string dbPath();
    static const char* const kSummaryPath;   // "/var/orventhal/installed-patches"

    // Adds the records of the file to those held. Errors of reading and
    // parsing are tinybind::err; an `error` (a bad patch version) gets the
    // line "Can't load installed patches DB from XML file.".
    void load_db_from_file(const std::string& path);
    // Writes the summary, then the database file (mode 0600) in one step.
    // Nothing without product records; a directory path taken by a file is
    // reported on the console and nothing is written (answers false then).
    bool save_db_to_file(const std::string& path);
    // Saves to dbPath() when something changed; never over a damaged file.
    void flush();

    // What is wrong with the database file, "" when it was read (or there
    // is none). A damaged file is kept for the administrator: nothing is
    // saved over it, and no patch is applied or recorded while it is so.
    const std::string& damage() const { return damaged; }

    Products::iterator findProduct(const std::string& productId, const std::string& productVersion);
    // The record of the key, appended when missing; neg_infin stands for now.
    ProductRecord& prod(const std::string& productId, const std::string& productVersion, Time installedAt);

    void setProductInstalled(const std::string& productId, const std::string& productVersion);
    void setInstalled(const MUPatch& patch);

    // The last patch of the product version, null when none; valid until the
    // next change.
    const PatchRecord* getInstalledPatch(const std::string& productId, const std::string& productVersion) const;
    // not_a_date_time without a record.
    Time getProductInstalledAt(const std::string& productId, const std::string& productVersion) const;
    bool isInstalledOrSuperseded(const std::weak_ptr<MUPatch>& patch) const;
    bool isInstalled(const std::weak_ptr<MUPatch>& patch) const;

    bool isDirty() const { return dirty; }
    const Products& products() const { return records; }

    // The ISO basic form; not_a_date_time for anything it cannot read.
    static Time parseTime(const std::string& text);

    // Which file a path named when it was looked at: absent, or its device,
    // inode, size and modification time.
    struct FileStamp {
        bool present = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        time_t seconds = 0;
        long nanoseconds = 0;
        bool operator!=(const FileStamp& other) const {
            return present != other.present || device != other.device || inode != other.inode ||
                   size != other.size || seconds != other.seconds || nanoseconds != other.nanoseconds;
        }
    };

private:
    const ProductRecord* find(const std::string& productId, const std::string& productVersion) const;
    bool hasPatch(const std::weak_ptr<MUPatch>& patch, bool (*accepted)(int comparison)) const;
    void keepLastPatches();
    static void writeSummary(const std::string& text);

    typedef std::pair<std::string, std::string> Key;   // product id, product version

    Products records;
    // Each record by its key: a file of many products is read in linear time.
    std::map<Key, Products::iterator> index;
    bool dirty = false;
    std::string damaged;
    // The database file as this object last read or saved it.
    FileStamp seen;
};
