#include "updates/mu_installed_db.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <iterator>
#include <map>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <tinyxml.h>

#include "core/tinybind.h"
#include "core/error.h"
#include "core/fileops.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/replace_file.h"
#include "core/run_records.h"
#include "core/util.h"
#include "core/xml_text.h"
#include "updates/mu_patch.h"
#include "updates/updates_records.h"

const char* const MUInstalledDB::kSummaryPath = "/var/orventhal/installed-patches";

namespace {

MUInstalledDB::FileStamp stampOf(const std::string& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return MUInstalledDB::FileStamp();
    return MUInstalledDB::FileStamp{true, status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec,
                                    status.st_mtim.tv_nsec};
}

// A product's key as the file keeps it (written with keepXmlCharacters):
// the same texts before a save and after the next run read the file.
std::pair<std::string, std::string> keyOf(const std::string& productId, const std::string& productVersion) {
    return {xmlCharacters(productId), xmlCharacters(productVersion)};
}

MUInstalledDB::Time now() { return boost::posix_time::second_clock::local_time(); }

std::string timeText(const MUInstalledDB::Time& time) { return boost::posix_time::to_iso_string(time); }

// Whether `text` names a higher version of a product than `than`. A text that
// is no version (a file edited by hand may hold an empty one) is below every
// version: raising here would stop every later save, and the patches applied
// since would never be recorded.
bool isHigherProductVersion(const std::string& text, const std::string& than) {
    std::optional<Version> version, other;
    try {
        version.emplace(text);
    } catch (const error&) {
        return false;
    }
    try {
        other.emplace(than);
    } catch (const error&) {
        return true;
    }
    return version->compare(*other) > 0;
}

} // namespace

MUInstalledDB& MUInstalledDB::instance() {
    std::unique_ptr<MUInstalledDB>& db = RunRecords::current<InstalledPatchesRecord>().db;
    // Another run of the process (a web job, a wizard's selection of
    // releases) saved the file since this run read or saved it: what this run
    // holds is old. A run's own changes are saved before another run starts.
    if (db && !db->isDirty() && db->seen != stampOf(dbPath())) {
        LogRecord(3, LOG_LINE) << "DEBUG: MUInstalledDB: the file changed, it is read again";
        db.reset();
    }
    if (!db) db.reset(new MUInstalledDB());
    return *db;
}

MUInstalledDB::MUInstalledDB() {
    const std::string path = dbPath();
    seen = stampOf(path);
    struct stat entry;
    if (!fileops::exists(path)) {
        // Nothing there: no patch is recorded yet. A link that leads nowhere
        // (to a file gone, or round in a loop) is a database that cannot be
        // read: taken as none, every patch would be applied again and the
        // link replaced.
        if (::lstat(path.c_str(), &entry) != 0) return;
        const int reason = ::stat(path.c_str(), &entry) != 0 ? errno : ENOENT;
        damaged = std::string("it is a symbolic link that leads to no file: ") + std::strerror(reason);
        LogRecord(0, LOG_LINE) << messageFormat("warn_patch_db_damaged") % path % damaged;
        return;
    }
    try {
        load_db_from_file(path);
        return;
    } catch (const tinybind::err& failure) {
        damaged = tinybind::describe(failure);
    } catch (const error& failure) {
        damaged = failure.getMessages();
    }
    // What a half-read file gave is no record of what is installed.
    records.clear();
    index.clear();
    // One line: each line of the reason after the one before.
    damaged = trim(damaged);
    for (std::string::size_type at = damaged.find('\n'); at != std::string::npos; at = damaged.find('\n', at))
        damaged.replace(at, 1, "; ");
    damaged = escapeControls(damaged);
    LogRecord(0, LOG_LINE) << messageFormat("warn_patch_db_damaged") % path % damaged;
}

std::string MUInstalledDB::dbPath() { return get_home_dir() + "/" + ".wendrix/microupdates.xml"; }

MUInstalledDB::Time MUInstalledDB::parseTime(const std::string& text) {
    try {
        return boost::posix_time::from_iso_string(text);
    } catch (...) {
        return Time(boost::posix_time::not_a_date_time);
    }
}

MUInstalledDB::Products::iterator MUInstalledDB::findProduct(const std::string& productId,
                                                             const std::string& productVersion) {
    const auto found = index.find(keyOf(productId, productVersion));
    return found == index.end() ? records.end() : found->second;
}

const MUInstalledDB::ProductRecord* MUInstalledDB::find(const std::string& productId,
                                                        const std::string& productVersion) const {
    const auto found = index.find(keyOf(productId, productVersion));
    return found == index.end() ? nullptr : &*found->second;
}

MUInstalledDB::ProductRecord& MUInstalledDB::prod(const std::string& productId, const std::string& productVersion,
                                                  Time installedAt) {
    Products::iterator found = findProduct(productId, productVersion);
    if (found != records.end()) return *found;
    LogRecord(3, LOG_LINE) << "DEBUG: MUInstalledDB::prod new entry";
    if (installedAt.is_neg_infinity()) installedAt = now();
    const Key key = keyOf(productId, productVersion);
    records.push_back(ProductRecord{key.first, key.second, installedAt, {}});
    index.emplace(key, std::prev(records.end()));
    return records.back();
}

void MUInstalledDB::setProductInstalled(const std::string& productId, const std::string& productVersion) {
    if (findProduct(productId, productVersion) != records.end()) return;
    prod(productId, productVersion, Time(boost::posix_time::neg_infin));
    dirty = true;
}

void MUInstalledDB::setInstalled(const MUPatch& patch) {
    LogRecord(3, LOG_LINE) << "DEBUG: MUInstalledDB::setInstalled: append " << patch.name();
    ProductRecord& record = prod(patch.productId, patch.productVersion, Time(boost::posix_time::neg_infin));
    record.patches.emplace_back(patch.version, patch.timestamp, now());
    keepLastPatches();
    dirty = true;
}

void MUInstalledDB::keepLastPatches() {
    for (ProductRecord& record : records)
        if (record.patches.size() > 1) {
            std::vector<PatchRecord> last{record.patches.back()};
            record.patches.swap(last);
        }
}

const MUInstalledDB::PatchRecord* MUInstalledDB::getInstalledPatch(const std::string& productId,
                                                                    const std::string& productVersion) const {
    const ProductRecord* record = find(productId, productVersion);
    if (record == nullptr || record->patches.empty()) return nullptr;
    return &record->patches.back();
}

MUInstalledDB::Time MUInstalledDB::getProductInstalledAt(const std::string& productId,
                                                         const std::string& productVersion) const {
    const ProductRecord* record = find(productId, productVersion);
    return record == nullptr ? Time(boost::posix_time::not_a_date_time) : record->installedAt;
}

// Whether a patch of the same product version is recorded whose version
// compares to the patch's as `accepted` wants.
bool MUInstalledDB::hasPatch(const std::weak_ptr<MUPatch>& weak, bool (*accepted)(int comparison)) const {
    const std::shared_ptr<MUPatch> patch = weak.lock();
    if (!patch) return false;
    const ProductRecord* record = find(patch->productId, patch->productVersion);
    if (record == nullptr) return false;
    for (const PatchRecord& installed : record->patches)
        if (accepted(installed.version.compare(patch->version))) return true;
    return false;
}

bool MUInstalledDB::isInstalledOrSuperseded(const std::weak_ptr<MUPatch>& patch) const {
    return hasPatch(patch, [](int comparison) { return comparison >= 0; });
}

bool MUInstalledDB::isInstalled(const std::weak_ptr<MUPatch>& patch) const {
    return hasPatch(patch, [](int comparison) { return comparison == 0; });
}

void MUInstalledDB::load_db_from_file(const std::string& path) {
    tinybind::Document document(path);
    TiXmlElement* root = document.RootElement();
    if (root == nullptr) throw tinybind::err(1, document.ErrorDesc());
    if (root->ValueStr() != "patches") throw tinybind::err(1, "Root element name not match");
    try {
        for (tinybind::ChildIterator product(tinybind::Element(root), "product"); product; ++product) {
            const Time installedAt = parseTime(tinybind::attributeOrEmpty(*product, "installed-at"));
            ProductRecord& record = prod(tinybind::attributeOrEmpty(*product, "id"),
                                         tinybind::attributeOrEmpty(*product, "version"), installedAt);
            for (tinybind::ChildIterator patch(*product, "patch"); patch; ++patch) {
                const Time patchedAt = parseTime(tinybind::attributeOrEmpty(*patch, "installed-at"));
                const Version version(tinybind::attributeOrEmpty(*patch, "version"));
                record.patches.emplace_back(version, tinybind::attributeOrEmpty(*patch, "timestamp"), patchedAt);
            }
        }
    } catch (error& failure) {
        failure.addLine(0, 0, 0, 0) << "Can't load installed patches DB from XML file.";
        throw;
    }
}

void MUInstalledDB::writeSummary(const std::string& text) {
    try {
        const std::string path = kSummaryPath;
        prepareTrustedDirectory(fileops::dirname(path));
        replaceFile(path, text, 0644);
    } catch (const error& failure) {
        LogRecord(2, LOG_LINE) << "Unable to save installed patches summary: " << errorMessages(failure);
    } catch (const std::exception& failure) {
        LogRecord(2, LOG_LINE) << "Unable to save installed patches summary: " << failure.what();
    }
}

bool MUInstalledDB::save_db_to_file(const std::string& path) {
    LogRecord(3, LOG_LINE) << "DEBUG: MUInstalledDB::save_db_to_file entry";
    if (records.empty()) return true;
    const std::string directory = fileops::dirname(path);
    if (fileops::exists(directory) && !fileops::is_directory(directory)) {
        LogRecord(0, LOG_LINE) << "ERROR: path " << directory << " exists, but it is not directory";
        return false;
    }
    if (!fileops::exists(directory)) fileops::create_directory(directory);

    // The highest version of each product id; the records of lower versions are not kept.
    std::map<std::string, std::string> highest;
    for (const ProductRecord& record : records) {
        std::map<std::string, std::string>::iterator known = highest.find(record.productId);
        if (known == highest.end())
            highest.emplace(record.productId, record.productVersion);
        else if (isHigherProductVersion(record.productVersion, known->second))
            known->second = record.productVersion;
    }

    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "yes"));
    TiXmlElement* root = new TiXmlElement("patches");
    document.LinkEndChild(root);
    std::string summary;
    for (const ProductRecord& record : records) {
        // Only lower versions go: two texts of one version (a catalogue's
        // "18.0.2", a patch list's "18.0.02") both stay, or the one that holds
        // the applied patches could be dropped for the other.
        if (isHigherProductVersion(highest[record.productId], record.productVersion)) continue;
        TiXmlElement* product = new TiXmlElement("product");
        product->SetAttribute("id", record.productId);
        product->SetAttribute("version", record.productVersion);
        product->SetAttribute("installed-at", timeText(record.installedAt));
        for (const PatchRecord& patchRecord : record.patches) {
            TiXmlElement* patch = new TiXmlElement("patch");
            // The whole version, its release too: read back without it, the
            // record would compare below the very patch it records, and that
            // patch would be applied again by every later run.
            patch->SetAttribute("version", patchRecord.version.toString());
            patch->SetAttribute("timestamp", patchRecord.timestamp);
            patch->SetAttribute("installed-at", timeText(patchRecord.installedAt));
            product->LinkEndChild(patch);
            if (!summary.empty()) summary += ' ';
            summary += record.productId + "-" + record.productVersion + "-" + patchRecord.version.getVersionString();
        }
        root->LinkEndChild(product);
    }
    writeSummary(summary);

    // Texts from a list in another encoding than UTF-8 hold bytes that are no
    // UTF-8: written as they are into this UTF-8 file, they would make it
    // unreadable for the next run, which would then apply no patch at all.
    keepXmlCharacters(*root);
    TiXmlPrinter printer;
    document.Accept(&printer);
    // Written beside the database and renamed over it: the previous file
    // stays as it was unless the whole new one is there.
    const ReplaceFailure failure = tryReplaceFile(path, printer.Str(), 0600, "mudb");
    const char* reason = std::strerror(failure.errorNumber);
    switch (failure.step) {
    case ReplaceFailure::NONE: return true;
    case ReplaceFailure::CREATE:
        LogRecord(3, LOG_LINE) << "DEBUG: mkstemp with template '" << directory + "/mudbXXXXXX" << "' failed.";
        throw error(4, 2, 2, 2) << "Can't generate unique file name with mkstemp: " << reason;
    case ReplaceFailure::WRITE:
        throw error(4, 2, 2, 2) << "Can't store installed patches DB to XML file " << failure.temporary;
    case ReplaceFailure::CLOSE: throw error(4, 2, 2, 2) << "Can't close descriptor of tmp file: " << reason;
    case ReplaceFailure::RENAME: throw error(4, 2, 2, 2) << "Can't overwrite " << path << ": " << reason;
    }
    throw WX_INTERNAL_ERROR("mu_installed_db.cpp");
}

void MUInstalledDB::flush() {
    LogRecord(3, LOG_LINE) << "DEBUG: MUInstalledDB::flush entry";
    if (!dirty) return;
    if (!damaged.empty()) {
        LogRecord(2, LOG_LINE) << "The damaged installed-patches database " << dbPath() << " is left as it is";
        return;
    }
    const std::string path = dbPath();
    if (!save_db_to_file(path)) return;
    dirty = false;
    seen = stampOf(path);
}
