/*
 * Fills a package object from the header of an rpm file on disk. readInfo makes sure the
 * process-wide rpm configuration is read, lets the rpm library load the header, then copies the
 * identity tags into the package and turns the dependency and file tags into requires, provides,
 * conflicts and obsoletes. The configuration is read by whichever caller needs it first and shared
 * by all threads; a database path inside the home directory is replaced at that moment. Header
 * access goes through a small reader that turns missing or short tag lists into exceptions.
 */
#include "packages/rpm_package.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <rpm/header.h>
#include <rpm/rpmlib.h>
#include <rpm/rpmlog.h>
#include <rpm/rpmmacro.h>
#include <rpm/rpmtag.h>

#include "core/error.h"
#include "core/fileops.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/rpm_header.h"
#include "messages/messages.h"
#include "packages/file_dependency.h"

namespace {

// Dependency sense bits of the rpm header.
constexpr int32_t kSenseLess = 2;
constexpr int32_t kSenseGreater = 4;
constexpr int32_t kSenseEqual = 8;

std::mutex configMutex;
// Set once the configuration is read; read without the lock on every
// package made, which the record reader does by the ten thousand.
std::atomic<bool> configRead{false};
// Empty while the configured path is in use. It is written under configMutex before configRead
// becomes true and not changed after that, so later readers need no lock.
std::string dbPathOverride;

// True for the directory itself and for what lies under it. The added slash keeps siblings out:
// "/home/u/rpm" lies below "/home/u", "/home/u2" does not. An empty directory is refused first,
// since the prefix would then be "/" and match every absolute path. The directory is expected
// without a trailing slash.
bool liesBelow(const std::string& path, const std::string& directory) {
    if (directory.empty() || directory == "/") return false;
    return path == directory || path.compare(0, directory.size() + 1, directory + "/") == 0;
}

// rpmExpand takes a list of strings ended by a null pointer and returns memory from malloc, hence
// the deleter that calls free.
std::string expandMacro(const char* text) {
    std::unique_ptr<char, decltype(&std::free)> expanded(rpmExpand(text, nullptr), &std::free);
    return expanded ? std::string(expanded.get()) : std::string();
}

// Other bits of the flags are ignored: 12 is 4 + 8 and gives ">=", 10 is 2 + 8 and gives "<=", 0
// gives an empty text.
std::string flagsText(int32_t flags) {
    std::string text;
    if (flags & kSenseLess) text += '<';
    if (flags & kSenseGreater) text += '>';
    if (flags & kSenseEqual) text += '=';
    return text;
}

// "name flags version", or the name alone when the version is empty.
std::string dependencyText(const std::string& name, int32_t flags, const std::string& version) {
    if (version.empty()) return name;
    return name + " " + flagsText(flags) + " " + version;
}

// Reads the header of one package file; every failure is the same read error.
class HeaderReader {
public:
    // Keeps a reference to the error and does not own the header, so both must outlive the reader.
    HeaderReader(Header header_, const error& readError_) : header(header_), readError(readError_) {}

    std::string string(rpmTagVal tag) const {
        std::optional<std::string> value = getStringTag(header, tag);
        if (!value) throw readError;
        return *value;
    }

    // Each dependency text of one kind: no names gives none; names without
    // versions or flags, or lists of different lengths, are a damaged header.
    std::vector<std::string> dependencies(rpmTagVal nameTag, rpmTagVal versionTag, rpmTagVal flagsTag) const {
        std::vector<std::string> texts;
        const std::optional<std::vector<std::string>> names = getStringArrayTag(header, nameTag);
        if (!names) return texts;
        const std::optional<std::vector<std::string>> versions = getStringArrayTag(header, versionTag);
        const std::optional<std::vector<int32_t>> flags = getInt32ArrayTag(header, flagsTag);
        if (!versions || !flags) throw readError;
        // Only shorter lists are refused, because the loop indexes all three by the position of
        // the name; surplus entries would go unread.
        if (versions->size() < names->size() || flags->size() < names->size()) throw readError;
        // Names {"a", "b"} with flags {0, 12} and versions {"", "1.2"} give "a" and "b >= 1.2".
        for (size_t i = 0; i < names->size(); ++i) texts.push_back(dependencyText((*names)[i], (*flags)[i], (*versions)[i]));
        return texts;
    }

    void addFiles(Package& package) const {
        const std::optional<std::vector<std::string>> baseNames = getStringArrayTag(header, RPMTAG_BASENAMES);
        // A package without files carries no base names, which is no error; once they are there,
        // the other file tags must be too.
        if (!baseNames) return;
        const auto dirNames = getStringArrayTag(header, RPMTAG_DIRNAMES);
        const auto modes = getInt16ArrayTag(header, RPMTAG_FILEMODES);
        const auto digests = getStringArrayTag(header, RPMTAG_FILEMD5S);
        const auto linkTargets = getStringArrayTag(header, RPMTAG_FILELINKTOS);
        const auto dirIndexes = getInt32ArrayTag(header, RPMTAG_DIRINDEXES);
        if (!dirNames || !modes || !digests || !linkTargets || !dirIndexes) throw readError;
        // The directory indexes set the number of files; every list read in the loop is checked
        // against it first.
        const size_t count = dirIndexes->size();
        if (digests->size() != count) throw WX_INTERNAL_ERROR("rpm_package.cpp");
        // The other lists index the same files; a shorter one, or a directory
        // index out of range, would make us read past the header's data.
        if (baseNames->size() < count || modes->size() < count || linkTargets->size() < count) throw readError;
        for (size_t i = 0; i < count; ++i) {
            const int32_t dir = (*dirIndexes)[i];
            if (dir < 0 || static_cast<size_t>(dir) >= dirNames->size()) throw readError;
            const uint32_t mode = (*modes)[i];
            // Directory names in the header end with a slash, so "/usr/bin/" and "tool" join to
            // "/usr/bin/tool" without a separator.
            const std::string path = (*dirNames)[static_cast<size_t>(dir)] + (*baseNames)[i];
            // A symbolic link is described by its target, any other file by its digest.
            const std::string& fileText = S_ISLNK(mode) ? (*linkTargets)[i] : (*digests)[i];
            package.addProvide(DependencyPtr(new DependencyFile(path, mode, fileText, &package)));
        }
    }

private:
    Header header;
    const error& readError;
};

} // namespace

RPMPackage::RPMPackage(std::string_view name, std::string_view versionText) : Package(name, versionText) {}

// The package lets go of a shared version as it takes it (VersionDrop).
RPMPackage::RPMPackage(std::string_view name, std::unique_ptr<const Version, VersionDrop> version)
    : Package(name, const_cast<Version*>(version.release())) {}

RPMPackage::~RPMPackage() = default;

// Reads the configuration once per process. The first test avoids the lock; the second, under the
// lock, catches a thread that finished the work while this one waited. After a failure the flag
// stays false, so the next call tries again.
void RPMPackage::initRpmConfig() {
    if (configRead.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> guard(configMutex);
    if (configRead.load(std::memory_order_relaxed)) return;
    if (rpmReadConfigFiles(nullptr, nullptr) != 0) {
        LogRecord(1, LOG_LINE) << "rpmReadConfigFiles() failed.";
        throw error(4, 1, 1, 2) << Messages::get("err_rpm_read_config");
    }
    const std::string configured = expandMacro("%{_dbpath}");
    if (liesBelow(configured, get_home_dir())) {
        dbPathOverride = "/var/lib/rpm";
        rpmPushMacro(nullptr, "_dbpath", nullptr, dbPathOverride.c_str(), RMIL_CMDLINE);
        LogRecord(3, LOG_LINE) << "rpm database path " << configured << " lies in the home directory, using "
                               << dbPathOverride;
    }
    // Set last: the release store pairs with the acquire load above, so a thread that sees true
    // also sees the finished dbPathOverride.
    configRead.store(true, std::memory_order_release);
}

const std::string& RPMPackage::databasePathOverride() {
    initRpmConfig();
    return dbPathOverride;
}

void RPMPackage::readInfo() {
    LogRecord(3, LOG_LINE) << "RPMPackage::readInfo(): this=" << static_cast<const void*>(this);
    if (!hasFileName()) throw WX_INTERNAL_ERROR("rpm_package.cpp");
    const std::string file = getFileName();
    // Built once up front with the file name, so that every refusal below, including those of the
    // header reader, reports the same message.
    const error readError = error(4, 1, 1, 2) << (messageFormat("err_pkgread") % file);

    // Must come before the transaction set is made, so that the rpm library already works with the
    // configuration and any replaced database path.
    initRpmConfig();
    RpmTransactionSet transactions;
    RpmHeader header;
    {
        RpmFile input(file, "r.ufdio");
        if (!input.isOpen()) throw readError;
        const rpmRC rc = rpmReadPackageFile(transactions.get(), input.get(), file.c_str(), header.out());
        // A signature we hold no key for is no reason to refuse the package.
        if (rc != RPMRC_OK && rc != RPMRC_NOKEY) {
            rpmlog(RPMLOG_ERR, "%s cannot be read (%d), %s\n", file.c_str(), static_cast<int>(rc), input.errorText().c_str());
            throw readError;
        }
    }
    if (header.get() == nullptr) throw readError;

    const HeaderReader tags(header.get(), readError);
    const std::string name = tags.string(RPMTAG_NAME);
    // The identity is gathered in locals first: a missing name, version, release, arch, build time
    // or summary throws before the package is touched. A failure in the dependency or file lists
    // further down comes after the identity has been set.
    std::unique_ptr<Version> version(new Version(tags.string(RPMTAG_VERSION)));
    version->setRelease(tags.string(RPMTAG_RELEASE));
    const std::string arch = tags.string(RPMTAG_ARCH);
    const std::optional<std::vector<int32_t>> buildTime = getInt32ArrayTag(header.get(), RPMTAG_BUILDTIME);
    // A build time is mandatory, and zero counts as missing; the epoch below is optional, and
    // without one setEpoch is not called.
    if (!buildTime || buildTime->empty() || buildTime->front() == 0) throw readError;
    const std::optional<std::vector<int32_t>> epoch = getInt32ArrayTag(header.get(), RPMTAG_EPOCH);
    if (epoch && !epoch->empty()) version->setEpoch(static_cast<uint32_t>(epoch->front()));
    // The value is dropped; the call is there because it throws when the summary is missing.
    tags.string(RPMTAG_SUMMARY);

    setName(name);
    // release() ends the local ownership, so the version must not be used through the local
    // pointer from here on.
    replaceVersion(version.release());
    setArch(arch);
    setBuildTime(buildTime->front());

    for (const std::string& text : tags.dependencies(RPMTAG_REQUIRENAME, RPMTAG_REQUIREVERSION, RPMTAG_REQUIREFLAGS))
        addRequire(std::string_view(text));
    for (const std::string& text : tags.dependencies(RPMTAG_PROVIDENAME, RPMTAG_PROVIDEVERSION, RPMTAG_PROVIDEFLAGS))
        addProvide(std::string_view(text));
    // Adds the files as further provides, after the named ones.
    tags.addFiles(*this);
    for (const std::string& text : tags.dependencies(RPMTAG_CONFLICTNAME, RPMTAG_CONFLICTVERSION, RPMTAG_CONFLICTFLAGS))
        addConflict(std::string_view(text));
    // An obsoleted name is never a file, whatever it looks like.
    for (const std::string& text : tags.dependencies(RPMTAG_OBSOLETENAME, RPMTAG_OBSOLETEVERSION, RPMTAG_OBSOLETEFLAGS))
        if (!text.empty()) addObsolete(DependencyPtr(new DependencyLogical(text, this)));

    readFileStats();
}
