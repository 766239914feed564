/*
 * Checks the signing keys of package sources with gpg and passes them on, to APT as key files or
 * to rpm as database entries. Control runs from importProductKeys through the virtual importKey;
 * both managers there call checkRepositoryKey before they change anything, and it reads the
 * fingerprints through publicKeyFingerprints. A refused key therefore raises while the system's
 * keys are still as they were before that call. The rpm side keeps state between calls: it erases
 * the maker's old keys before its first import, so one manager has to serve all sources of a run,
 * or a second one would erase what the first imported.
 */
#include "installers/gpg_key_manager.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>

#include "core/error.h"
#include "core/fileops.h"
#include "core/log.h"
#include "core/opsys.h"
#include "core/replace_file.h"
#include "installers/apt_tool.h"
#include "installers/private_file.h"
#include "packages/system/system_query.h"
#include "packages/package.h"
#include "sources/source_talvo.h"

namespace {

// Brings a fingerprint to the one form compared here: "ab12 cd34" becomes "AB12CD34". The casts
// matter because the character functions are undefined for negative values, which a plain char may
// hold.
std::string normalFingerprint(const std::string& text) {
    std::string out;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// A key home of its own for one gpg run, removed afterwards.
class ThrowAwayKeyHome {
public:
    // If mkdtemp fails, the constructor throws and the destructor does not run, so nothing is
    // removed through an unset path.
    ThrowAwayKeyHome() {
        char pattern[] = "/tmp/wendrix-gpg.XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            throw error(4, 1, 1, 2) << "Can not create a temporary directory for gpg: " << std::strerror(errno);
        path = pattern;
    }
    // An exception that left a destructor would end the program, hence the catch.
    ~ThrowAwayKeyHome() {
        try {
            fileops::remove_all(path);
        } catch (...) {
            // gpg's leftovers in /tmp are harmless.
        }
    }
    // A copy would remove the same directory again, possibly while the other object still needs
    // it.
    ThrowAwayKeyHome(const ThrowAwayKeyHome&) = delete;
    ThrowAwayKeyHome& operator=(const ThrowAwayKeyHome&) = delete;
    std::string path;
};

} // namespace

GpgKeyManager::~GpgKeyManager() = default;

std::unique_ptr<GpgKeyManager> GpgKeyManager::create(const std::vector<std::string>& pinned) {
    const Opsys system;
    if (system.isDebianFamily()) return std::make_unique<AptGpgKeyManager>(pinned);
    if (system.isRedHatFamily()) return std::make_unique<YumGpgKeyManager>(pinned);
    // Raising here spares callers a test for a null manager.
    throw error(1, 1, 1, 3) << "GpgKeyManager is not implemented for current OS";
}

std::vector<const SourceTalvo*> importProductKeys(GpgKeyManager& keys, const std::vector<const SourceTalvo*>& sources) {
    std::vector<const SourceTalvo*> imported;
    std::set<std::string> names;
    for (const SourceTalvo* source : sources) {
        if (source->gpgKey.empty()) {
            LogRecord(3, LOG_LINE) << "DEBUG: gpg public key for source " << source->name
                                   << " is empty but gpgcheck is enabled: assume the key is installed in master product";
            continue;
        }
        // The name is recorded after the test for an empty key, so a source without a key does not
        // block a later one of its name. For three sources named "a", the first without a key, the
        // second is imported and the third skipped.
        if (!names.insert(source->name).second) continue;
        keys.importKey(source->name, source->gpgKey);
        imported.push_back(source);
    }
    return imported;
}

const std::vector<std::string>& makerKeyOwners() {
    // Built on the first call and kept, so the returned reference outlives the call.
    static const std::vector<std::string> owners = {
        "Talvo Release Signing <release-signing@talvo.example>",
        "Talvo Package Builder <package-builder@talvo.example>",
    };
    return owners;
}

std::vector<std::string> publicKeyFingerprints(const std::string& keyText) {
    TemporaryFile keyFile("/tmp/gpg.public.key.XXXXXX", keyText + "\n");
    // The key file and this home both live until the function returns, so they exist for the whole
    // gpg run.
    ThrowAwayKeyHome home;
    AptTool gpg({"gpg", "--batch", "--no-tty", "--quiet", "--with-colons", "--show-keys", "--", keyFile.path()});
    gpg.env("GNUPGHOME", home.path);
    // Errors get a stream of their own so that gpg's messages can't mix with the colon records
    // parsed below.
    std::ostringstream output, errors;
    const int code = gpg.run(false, &output, &errors);
    LogRecord(3, LOG_LINE) << "DEBUG: gpg --show-keys exited with " << code << ": " << escapeControls(errors.str());
    std::vector<std::string> fingerprints;
    // An unreadable text gives an empty list rather than an exception; checkRepositoryKey turns
    // that into a refusal.
    if (code != 0) return fingerprints;
    std::istringstream lines(output.str());
    // Set between a "pub" record and its fingerprint, so subkeys are left out: for pub, fpr A,
    // sub, fpr B the result is A alone.
    bool afterPrimary = false;
    for (std::string line; std::getline(lines, line);) {
        const std::string kind = line.substr(0, line.find(':'));
        if (kind == "pub") {
            afterPrimary = true;
        } else if (kind == "fpr" && afterPrimary) {
            // fpr:::::::::FINGERPRINT:
            std::vector<std::string> fields;
            std::istringstream split(line);
            for (std::string field; std::getline(split, field, ':');) fields.push_back(field);
            // Nine colons stand before the fingerprint, which makes it field 9 counted from 0; the
            // size test keeps a shorter record from being read past its end.
            if (fields.size() > 9 && !fields[9].empty()) fingerprints.push_back(normalFingerprint(fields[9]));
            afterPrimary = false;
        } else if (kind != "fpr") {
            afterPrimary = false;
        }
    }
    return fingerprints;
}

std::vector<std::string> checkRepositoryKey(const std::string& sourceName, const std::string& keyText,
                                            const std::vector<std::string>& pinned) {
    const std::vector<std::string> fingerprints = publicKeyFingerprints(keyText);
    if (fingerprints.empty())
        throw error(1, 1, 1, 3) << "The signing key of the package source " << sourceName
                                << " holds no public key (fingerprint: none).";
    if (pinned.empty()) {
        for (const std::string& fingerprint : fingerprints)
            LogRecord(0, LOG_LINE) << "Warning: the signing key of the package source " << sourceName
                                   << " (fingerprint " << fingerprint
                                   << ") is accepted unchecked; pin it with GPG_KEY_FINGERPRINTS.";
        // Returning here keeps the comparison below from refusing every key when nothing is
        // pinned.
        return fingerprints;
    }
    std::vector<std::string> trusted;
    for (const std::string& entry : pinned) trusted.push_back(normalFingerprint(entry));
    // One unknown fingerprint refuses the whole text, because the whole text is what gets
    // imported: keys A and B with only A pinned raise for B.
    for (const std::string& fingerprint : fingerprints)
        if (std::find(trusted.begin(), trusted.end(), fingerprint) == trusted.end())
            throw error(1, 1, 1, 3) << "The signing key of the package source " << sourceName << " (fingerprint "
                                    << fingerprint << ") is not one of the trusted keys.";
    return fingerprints;
}

std::string aptPinnedKeys(const std::vector<std::string>& pinned) {
    std::string keys;
    for (const std::string& entry : pinned) {
        const std::string fingerprint = normalFingerprint(entry);
        const bool hexadecimal =
            !fingerprint.empty() && std::all_of(fingerprint.begin(), fingerprint.end(),
                                                [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
        if (!hexadecimal)
            throw error(2, 1, 1, 1) << "The fingerprint '" << escapeControls(entry)
                                    << "' of GPG_KEY_FINGERPRINTS is not a hexadecimal fingerprint.";
        // The comma goes before each entry but the first: "ab cd" and "12ef" give "ABCD,12EF". An
        // empty list gives "".
        keys += (keys.empty() ? "" : ",") + fingerprint;
    }
    return keys;
}

AptGpgKeyManager::AptGpgKeyManager(std::vector<std::string> pinnedFingerprints, std::string keyringDirectory)
    : pinned(std::move(pinnedFingerprints)), directory(std::move(keyringDirectory)) {}

std::string AptGpgKeyManager::keyringPath(const std::string& sourceName) const {
    return directory + "/wendrix-" + sourceName + ".asc";
}

std::string AptGpgKeyManager::importKey(const std::string& sourceName, const std::string& keyText) {
    // The name becomes part of a file path, so it is tested before keyringPath uses it.
    if (!isSafePackageName(sourceName))
        throw error(1, 1, 1, 3) << "The package source name '" << escapeControls(sourceName)
                                << "' can not name a key file.";
    // The result has at least one element, since an empty list raises; front() below relies on
    // that.
    const std::vector<std::string> fingerprints = checkRepositoryKey(sourceName, keyText, pinned);
    fileops::create_directory(directory);
    const std::string path = keyringPath(sourceName);
    // Reached after the check has passed, so a refused key leaves the source's present key file
    // alone.
    replaceFile(path, keyText + "\n", 0644);
    LogRecord(1, LOG_LINE) << "Installed the signing key " << fingerprints.front() << " of the source " << sourceName
                           << " as " << path;
    return path;
}

YumGpgKeyManager::YumGpgKeyManager(std::vector<std::string> pinnedFingerprints, std::vector<std::string> rpm)
    : pinned(std::move(pinnedFingerprints)), rpm(std::move(rpm)) {}

std::string YumGpgKeyManager::importKey(const std::string& sourceName, const std::string& keyText) {
    const std::vector<std::string> fingerprints = checkRepositoryKey(sourceName, keyText, pinned);
    // The removal stands after the check, so a refused key does not cost the system its old ones,
    // and before the import, since it picks keys by owner and would erase the new one too.
    if (!makerKeysRemoved) {
        removeInstalledTalvoKeys();
        makerKeysRemoved = true;
    }
    // Has to live until rpm has run, as rpm opens it by path.
    const TemporaryFile keyFile("/tmp/gpg.public.key.XXXXXXXX", keyText + "\n",
                                "Can not create temporary file to store gpg public key: ");
    AptTool import(rpm);
    import.args({"--import", keyFile.path()});
    std::ostringstream output;
    // rpm 4.18 exits 0 when its database refused to store the key (another
    // process holding it locked): what counts is what the database holds.
    if (import.run(true, &output, &output) != 0 || !holdsOneOf(fingerprints))
        throw error(1, 1, 1, 2) << "Unable to import the signing key of the package source " << sourceName
                                << ": " << import.text() << "\n" << output.str();
    LogRecord(1, LOG_LINE) << "Imported the signing key of the package source " << sourceName << " into rpm";
    return std::string();
}

bool YumGpgKeyManager::holdsOneOf(const std::vector<std::string>& fingerprints) const {
    // rpm names a key "gpg-pubkey" with the end of its fingerprint, its key
    // ID, for version.
    AptTool query(rpm);
    // The doubled backslash hands rpm a literal \n, which it expands to put each key on its own
    // line.
    query.args({"-qa", "gpg-pubkey*", "--queryformat", "%{Version}\\n"});
    std::ostringstream output, errors;
    if (query.run(true, &output, &errors) != 0) {
        LogRecord(1, LOG_LINE) << query.text() << " failed:\n" << LogLines(errors.str());
        return false;
    }
    std::istringstream versions(output.str());
    for (std::string version; std::getline(versions, version);) {
        version = normalFingerprint(version);
        // An empty version would count as the ending of any fingerprint and report a key that is
        // not there.
        if (version.empty()) continue;
        // Compares endings: version "89abcdef", upper-cased above, matches a fingerprint that ends
        // in 89ABCDEF. The size test keeps the start position from wrapping below zero.
        for (const std::string& fingerprint : fingerprints)
            if (fingerprint.size() >= version.size() &&
                fingerprint.compare(fingerprint.size() - version.size(), version.size(), version) == 0)
                return true;
    }
    return false;
}

void YumGpgKeyManager::removeInstalledTalvoKeys() {
    std::vector<std::string> summaries;
    // rpm 4.18 sums a key up as "OWNER public key", older ones as "gpg(OWNER)".
    for (const std::string& owner : makerKeyOwners()) {
        summaries.push_back("gpg(" + owner + ")");
        summaries.push_back(owner + " public key");
    }

    AptTool query(rpm);
    query.args({"-qa", "gpg-pubkey*", "--queryformat", "%{Name}-%{Version}-%{Release} %{Summary}\\n"});
    std::vector<std::string> names;
    std::ostringstream output, errors;
    try {
        // Caught below, so a failed query is logged like an exception from run() and the import
        // goes on.
        if (query.run(true, &output, &errors) != 0) throw error(4, 1, 1, 2) << "the key query failed";
        std::istringstream lines(output.str());
        for (std::string line; std::getline(lines, line);) {
            // Splits at the first blank, since the summary holds blanks itself:
            // "gpg-pubkey-1a2b-3c4d gpg(NAME <ADDRESS>)" gives the package name and then the whole
            // summary.
            const std::size_t blank = line.find(' ');
            if (blank == std::string::npos) {
                LogRecord(3, LOG_LINE) << "Unable to find whitespace delimeter in line: " << line;
                continue;
            }
            // The whole summary must be equal, so a key that merely mentions an owner's name
            // stays.
            if (std::find(summaries.begin(), summaries.end(), line.substr(blank + 1)) != summaries.end())
                names.push_back(line.substr(0, blank));
        }
    } catch (...) {
        LogRecord(2, LOG_LINE) << "removeInstalledTalvoKeys: " << query.text() << "\n" << LogLines(errors.str());
        // Drops names gathered before the failure, so nothing is erased on a partial answer.
        names.clear();
    }
    if (names.empty()) return;

    AptTool removal(rpm);
    // Without --allmatches rpm refuses a name that matches several installed packages.
    removal.args({"-e", "--allmatches"}).args(names);
    std::ostringstream removalErrors;
    try {
        removal.run(true, &removalErrors, &removalErrors);
    } catch (...) {
        LogRecord(2, LOG_LINE) << "removeInstalledTalvoKeys: " << removal.text() << "\n" << LogLines(removalErrors.str());
    }
}
