#pragma once

#include <string>
#include <vector>

#include <rpm/rpmtypes.h>

#include "core/error.h"
#include "core/rpm_header.h"
#include "packages/package.h"

// The signature check of the packages that the product sources deliver: such
// a package is installed only when its signature verifies with a key the
// installer trusts (on the APT road: when its repository's signature does).
// Packages run their scripts as root, and the mirror they come from is not
// authenticated, so the build description's own gpgcheck attribute can ask
// for the check but never waive it; only the administrator can
// (--skip-gpg-check, SKIP_GPG_CHECK).

// The keys whose signatures the run accepts, held in an rpm key ring of its
// own (rpm's database may hold other keys that vouch for nothing here).
class TrustedRpmKeys {
public:
    TrustedRpmKeys();
    ~TrustedRpmKeys();
    TrustedRpmKeys(const TrustedRpmKeys&) = delete;
    TrustedRpmKeys& operator=(const TrustedRpmKeys&) = delete;

    // Adds every public key of an armoured key text, with its subkeys.
    // Raises (1, 1, 1, 3) when the text holds no key rpm can read.
    void addArmoured(const std::string& sourceName, const std::string& keyText);
    // Adds the keys installed in the rpm database below `root` ("" for "/")
    // whose primary fingerprint is one of `fingerprints` (hexadecimal, blanks
    // and letter case ignored).
    void addInstalled(const std::string& root, const std::vector<std::string>& fingerprints);
    // The number of different primary keys added.
    std::size_t size() const { return count; }

    rpmKeyring get() const { return keyring; }

private:
    // False when rpm can't read the key.
    bool add(const unsigned char* packet, std::size_t length);

    rpmKeyring keyring;
    std::size_t count = 0;
};

// Why the header read with result `rc` does not pass, as a message line, or
// "" when it carries a signature that verified.
std::string signatureProblem(int rc, Header header);

// Reads the header of the package file with the keys of the transaction
// set. A file rpm can not read raises err_pkgopen or err_pkgread_rpmts; with
// `signatureRequired`, a header whose signature did not verify raises
// err_pkg_signature naming the package as `shown`.
void readPackageHeader(rpmts transactions, const std::string& file, const std::string& shown, bool signatureRequired,
                       RpmHeader& header);

// Raises err_pkg_signature for the package (named as `shown`) unless the
// header signature of its file verifies with one of the keys. A file rpm can
// not read raises err_pkgopen or err_pkgread_rpmts.
void verifyPackageSignature(const TrustedRpmKeys& keys, const std::string& shown, const std::string& file);

// The refusal of a package whose signature did not pass: the package, the
// reason and the way out (--skip-gpg-check). Class repository (1, 1, 1, 2).
error signatureRefusal(const std::string& shown, const std::string& problem);
