#include "installers/gpg_key_manager.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "core/error.h"
#include "core/fileops.h"
#include "core/log.h"
#include "installers/apt_tool.h"
#include "installers/private_file.h"
#include "packages/system/system_query.h"

namespace {

std::string normalFingerprint(const std::string& text) {
    std::string out;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// A key home of its own for one gpg run, removed afterwards.
class ThrowAwayKeyHome {
public:
    ThrowAwayKeyHome() {
        char pattern[] = "/tmp/wendrix-gpg.XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            throw error(4, 1, 1, 2) << "Can not create a temporary directory for gpg: " << std::strerror(errno);
        path = pattern;
    }
    ~ThrowAwayKeyHome() {
        try {
            fileops::remove_all(path);
        } catch (...) {
            // gpg's leftovers in /tmp are harmless.
        }
    }
    ThrowAwayKeyHome(const ThrowAwayKeyHome&) = delete;
    ThrowAwayKeyHome& operator=(const ThrowAwayKeyHome&) = delete;
    std::string path;
};

} // namespace

GpgKeyManager::~GpgKeyManager() = default;

std::vector<std::string> publicKeyFingerprints(const std::string& keyText) {
    TemporaryFile keyFile("/tmp/gpg.public.key.XXXXXX", keyText + "\n");
    ThrowAwayKeyHome home;
    AptTool gpg({"gpg", "--batch", "--no-tty", "--quiet", "--with-colons", "--show-keys", "--", keyFile.path()});
    gpg.env("GNUPGHOME", home.path);
    std::ostringstream output, errors;
    const int code = gpg.run(false, &output, &errors);
    LogRecord(3, LOG_LINE) << "DEBUG: gpg --show-keys exited with " << code << ": " << escapeControls(errors.str());
    std::vector<std::string> fingerprints;
    if (code != 0) return fingerprints;
    std::istringstream lines(output.str());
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
    if (pinned.empty()) return fingerprints;
    std::vector<std::string> trusted;
    for (const std::string& entry : pinned) trusted.push_back(normalFingerprint(entry));
    for (const std::string& fingerprint : fingerprints)
        if (std::find(trusted.begin(), trusted.end(), fingerprint) == trusted.end())
            throw error(1, 1, 1, 3) << "The signing key of the package source " << sourceName << " (fingerprint "
                                    << fingerprint << ") is not one of the trusted keys.";
    return fingerprints;
}

AptGpgKeyManager::AptGpgKeyManager(std::vector<std::string> pinnedFingerprints, std::string keyringDirectory)
    : pinned(std::move(pinnedFingerprints)), directory(std::move(keyringDirectory)) {}

std::string AptGpgKeyManager::keyringPath(const std::string& sourceName) const {
    return directory + "/wendrix-" + sourceName + ".asc";
}

std::string AptGpgKeyManager::importKey(const std::string& sourceName, const std::string& keyText) {
    if (!isSafePackageName(sourceName))
        throw error(1, 1, 1, 3) << "The package source name '" << escapeControls(sourceName)
                                << "' can not name a key file.";
    const std::vector<std::string> fingerprints = checkRepositoryKey(sourceName, keyText, pinned);
    fileops::create_directory(directory);
    const std::string path = keyringPath(sourceName);
    writeFileReplacing(path, keyText + "\n", 0644);
    LogRecord(1, LOG_LINE) << "Installed the signing key " << fingerprints.front() << " of the source " << sourceName
                           << " as " << path;
    return path;
}
