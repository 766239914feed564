#pragma once

#include <memory>
#include <string>
#include <vector>

// Hands the public signing key of one product repository to the system's
// package manager. The key text never reaches a command line: it is checked
// from a private temporary file first.
class GpgKeyManager {
public:
    GpgKeyManager() = default;
    virtual ~GpgKeyManager();
    GpgKeyManager(const GpgKeyManager&) = delete;
    GpgKeyManager& operator=(const GpgKeyManager&) = delete;

    // Installs the armoured key text of the named source. Gives the file the
    // package manager reads it from, or "" when it keeps it elsewhere.
    virtual std::string importKey(const std::string& sourceName, const std::string& keyText) = 0;

    // The manager of the running system's package manager, which takes only
    // keys with the pinned fingerprints (none: any key). Raises (1, 1, 1, 3)
    // "GpgKeyManager is not implemented for current OS" on any other system.
    static std::unique_ptr<GpgKeyManager> create(const std::vector<std::string>& pinnedFingerprints);
};

class SourceTalvo;

// Hands the signing key each product source names to the manager, once per
// source name (a build's parts share its name and key), in list order, and
// gives the sources whose key was imported. A key the manager refuses stops
// the import: every package of the product sources must verify, so a
// source's key can't be left out. A source without a key is logged.
std::vector<const SourceTalvo*> importProductKeys(GpgKeyManager& keys, const std::vector<const SourceTalvo*>& sources);

// The owners ("Name <address>") of the keys the product's packages are
// signed with; rpm names an imported key "gpg(OWNER)" in its summary.
const std::vector<std::string>& makerKeyOwners();

// The fingerprints (upper-case hexadecimal) of the primary public keys in an
// armoured key text, as "gpg --show-keys" reads it in a throw-away key home:
// nothing is imported anywhere. Empty when the text holds no public key.
std::vector<std::string> publicKeyFingerprints(const std::string& keyText);

// The check every key passes before a package manager gets it: the text must
// hold a public key, and when `pinned` is not empty every key's fingerprint
// must be in it (compared without blanks, in any letter case). Gives the
// fingerprints; otherwise raises (1, 1, 1, 3) naming the source and the
// fingerprint. With no pinned list a warning names each fingerprint.
std::vector<std::string> checkRepositoryKey(const std::string& sourceName, const std::string& keyText,
                                            const std::vector<std::string>& pinned);

// The pinned fingerprints as APT's "signed-by" option names keys of its own
// key rings: without blanks, upper case, separated by commas. An entry that
// is not a hexadecimal fingerprint raises (2, 1, 1, 1): it would end the
// option.
std::string aptPinnedKeys(const std::vector<std::string>& pinned);

// APT's keys live one file per source, which only that source's line names
// ("signed-by"): a key never becomes trusted for every repository, and
// nothing is added to APT's global key rings.
class AptGpgKeyManager : public GpgKeyManager {
public:
    explicit AptGpgKeyManager(std::vector<std::string> pinnedFingerprints = {},
                              std::string keyringDirectory = "/etc/apt/keyrings");

    // Writes "<directory>/wendrix-<source>.asc" (0644) once the key passed
    // the check. A source name that is not a plain name is refused.
    std::string importKey(const std::string& sourceName, const std::string& keyText) override;

    // Where the key of the source goes.
    std::string keyringPath(const std::string& sourceName) const;

private:
    std::vector<std::string> pinned;
    std::string directory;
};

// rpm's keys live in its database as "gpg-pubkey" packages. The maker's keys
// installed before are taken away once per manager, before its first import:
// a rotated key replaces the old one, while every key this manager imports
// stays (a release and an add-on may be signed with different keys).
class YumGpgKeyManager : public GpgKeyManager {
public:
    // `rpm`: the rpm program and its global arguments (root, database).
    explicit YumGpgKeyManager(std::vector<std::string> pinnedFingerprints = {},
                              std::vector<std::string> rpm = {"/bin/rpm"});

    // Imports the key from a private temporary file once it passed the
    // check; gives "". An import that rpm refused, or that left the key out
    // of its database, raises with rpm's output.
    std::string importKey(const std::string& sourceName, const std::string& keyText) override;

    // Erases every installed key whose owner is one of the maker's, in one
    // rpm command. Never raises: failures are logged.
    void removeInstalledTalvoKeys();

private:
    // Whether rpm's database holds a key of one of these fingerprints.
    bool holdsOneOf(const std::vector<std::string>& fingerprints) const;

    std::vector<std::string> pinned;
    std::vector<std::string> rpm;
    bool makerKeysRemoved = false;
};
