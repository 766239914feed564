/*
 * Decides whether the signature of an rpm file verifies with a key from a key ring of its own. The
 * ring is filled first, from armoured text or from the pinned keys of an rpm database, and both
 * ways end in TrustedRpmKeys::add. verifyPackageSignature then hands the ring to a transaction set
 * and reads the package header through it, so rpm does the cryptographic work. The result code and
 * the signature text together give a problem line, and one that is not empty is raised as an
 * error.
 */
#include "installers/package_signature.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>

#include <rpm/header.h>
#include <rpm/rpmbase64.h>
#include <rpm/rpmdb.h>
#include <rpm/rpmkeyring.h>
#include <rpm/rpmlib.h>
#include <rpm/rpmpgp.h>
#include <rpm/rpmts.h>

#include "core/log.h"
#include "core/message_format.h"
#include "core/rpm_header.h"
#include "messages/messages.h"
#include "packages/rpm_package.h"

namespace {

// Memory the rpm library hands over with malloc.
struct FreeWithFree {
    void operator()(void* memory) const { std::free(memory); }
};
typedef std::unique_ptr<unsigned char, FreeWithFree> MallocBytes;

// Brings a fingerprint to the form hexText writes, so that plain string comparison works: "ab 12"
// becomes "AB12". The casts matter because the ctype functions are undefined for negative char
// values.
std::string normalFingerprint(const std::string& text) {
    std::string out;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Writes two digits per byte, the high half first: 0x3F splits into 3 and 15 and gives "3F". Upper
// case is needed to match normalFingerprint.
std::string hexText(const unsigned char* bytes, std::size_t length) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

// "RSA/SHA256, <date>, Key ID <id>" of the header's signature; "" when it
// carries none.
std::string signatureText(Header header) {
    // The nested conditions take the first signature tag that is present, the two header
    // signatures before SIGGPG and SIGPGP. Without any of them the format yields empty text.
    static const char* const format =
        "%|RSAHEADER?{%{RSAHEADER:pgpsig}}:{%|DSAHEADER?{%{DSAHEADER:pgpsig}}:{"
        "%|SIGGPG?{%{SIGGPG:pgpsig}}:{%|SIGPGP?{%{SIGPGP:pgpsig}}:{}|}|}|}|";
    errmsg_t failure = nullptr;
    char* text = headerFormat(header, format, &failure);
    if (text == nullptr) return std::string();
    std::string result = text;
    std::free(text);
    // rpm prints "(none)" for a tag without a value; clearing it lets signatureProblem treat the
    // header as unsigned.
    if (result == "(none)") result.clear();
    return result;
}

} // namespace

TrustedRpmKeys::TrustedRpmKeys() : keyring(rpmKeyringNew()) {}

TrustedRpmKeys::~TrustedRpmKeys() { rpmKeyringFree(keyring); }

// Expects exactly one binary certificate. A key that the ring already holds still returns true but
// leaves the count alone, so adding it twice is harmless.
bool TrustedRpmKeys::add(const unsigned char* packet, std::size_t length) {
    rpmPubkey key = rpmPubkeyNew(packet, length);
    if (key == nullptr) return false;
    // 1: the ring holds the key already.
    if (rpmKeyringAddKey(keyring, key) == 0) ++count;
    // A key may sign with one of its subkeys.
    int subkeyCount = 0;
    // The array and its elements belong to the caller, while the ring keeps references of its own,
    // so the frees below do not take keys out of it. Subkeys are not counted.
    rpmPubkey* subkeys = rpmGetSubkeys(key, &subkeyCount);
    for (int i = 0; i < subkeyCount; ++i) {
        rpmKeyringAddKey(keyring, subkeys[i]);
        rpmPubkeyFree(subkeys[i]);
    }
    std::free(subkeys);
    rpmPubkeyFree(key);
    return true;
}

void TrustedRpmKeys::addArmoured(const std::string& sourceName, const std::string& keyText) {
    uint8_t* packets = nullptr;
    std::size_t length = 0;
    const pgpArmor armor = pgpParsePkts(keyText.c_str(), &packets, &length);
    // Frees the decoded packets on every way out, the throw below included.
    const MallocBytes owned(packets);
    bool readable = false;
    if (armor == PGPARMOR_PUBKEY) {
        // One armour may hold several certificates.
        std::size_t offset = 0;
        // Walks from one certificate to the next: lengths of 500 and 700 give the offsets 0 and
        // 500, and the loop ends at 1200. A zero length must end it too, or the offset would stand
        // still. Keys added before a break stay in the ring.
        while (offset < length) {
            std::size_t certificate = 0;
            if (pgpPubKeyCertLen(packets + offset, length - offset, &certificate) != 0 || certificate == 0) break;
            // The call stands left of || so that it runs for each certificate; the other way
            // round, the first success would skip the rest.
            readable = add(packets + offset, certificate) || readable;
            offset += certificate;
        }
    }
    if (!readable)
        throw error(1, 1, 1, 3) << "The signing key of the package source " << sourceName
                                << " holds no public key that rpm can read.";
}

void TrustedRpmKeys::addInstalled(const std::string& root, const std::vector<std::string>& fingerprints) {
    if (fingerprints.empty()) return;
    std::vector<std::string> pinned;
    for (const std::string& fingerprint : fingerprints) pinned.push_back(normalFingerprint(fingerprint));
    // Reads the rpm configuration first: the database path comes from it.
    RPMPackage::databasePathOverride();
    RpmTransactionSet transactions;
    if (rpmtsSetRootDir(transactions.get(), root.empty() ? nullptr : root.c_str()) != 0) return;
    // rpm keeps an imported key as a database entry named gpg-pubkey, with the key itself in
    // base64 in its PUBKEYS tag. Entries that lack the tag or do not decode are passed over.
    rpmdbMatchIterator iterator = rpmtsInitIterator(transactions.get(), RPMDBI_NAME, "gpg-pubkey", 0);
    while (Header header = rpmdbNextIterator(iterator)) {
        const std::optional<std::vector<std::string>> keys = getStringArrayTag(header, RPMTAG_PUBKEYS);
        if (!keys) continue;
        for (const std::string& key : *keys) {
            void* decoded = nullptr;
            std::size_t length = 0;
            if (rpmBase64Decode(key.c_str(), &decoded, &length) != 0) continue;
            const MallocBytes packet(static_cast<unsigned char*>(decoded));
            uint8_t* fingerprint = nullptr;
            std::size_t fingerprintLength = 0;
            if (pgpPubkeyFingerprint(packet.get(), length, &fingerprint, &fingerprintLength) != 0) continue;
            const MallocBytes ownedFingerprint(fingerprint);
            const std::string text = hexText(fingerprint, fingerprintLength);
            // The whole fingerprint must match, so pinning a shortened key ID selects nothing.
            if (std::find(pinned.begin(), pinned.end(), text) == pinned.end()) continue;
            LogRecord(3, LOG_LINE) << "DEBUG: the installed key " << text << " is trusted";
            add(packet.get(), length);
        }
    }
    rpmdbFreeIterator(iterator);
}

// The order of the tests matters. A missing or untrusted key is reported first, because the
// signature text can then name the key; any other failure counts as a bad signature. An unsigned
// header can be read with RPMRC_OK, so only the empty text gives it away.
std::string signatureProblem(int rc, Header header) {
    const std::string signature = header != nullptr ? signatureText(header) : std::string();
    if (rc == RPMRC_NOKEY || rc == RPMRC_NOTTRUSTED)
        return (messageFormat("err_pkg_signature_key") % signature).str();
    if (rc != RPMRC_OK) return Messages::get("err_pkg_signature_bad");
    if (signature.empty()) return Messages::get("err_pkg_signature_none");
    return std::string();
}

// Only builds the error; throwing it is up to the caller.
error signatureRefusal(const std::string& shown, const std::string& problem) {
    return error(1, 1, 1, 2) << messageFormat("err_pkg_signature") % shown % problem;
}

void readPackageHeader(rpmts transactions, const std::string& file, const std::string& shown, bool signatureRequired,
                       RpmHeader& header) {
    RpmFile input(file, "r.ufdio");
    if (!input.isOpen()) throw error(4, 1, 2, 2) << messageFormat("err_pkgopen") % file;
    const rpmRC rc = rpmReadPackageFile(transactions, input.get(), file.c_str(), header.out());
    // A signature that fails leaves no header: the file may as well be damaged.
    const bool readable = rc == RPMRC_OK || rc == RPMRC_NOTTRUSTED || rc == RPMRC_NOKEY;
    // RPMRC_FAIL goes on only when a signature is required, and then ends as a bad signature
    // below. Without that requirement the same code means an unreadable file.
    if (!readable && !(signatureRequired && rc == RPMRC_FAIL))
        throw error(4, 1, 1, 2) << messageFormat("err_pkgread_rpmts") % file;
    // Here an unknown or untrusted key is accepted, and the caller gets the header that was read.
    if (!signatureRequired) return;
    const std::string problem = signatureProblem(rc, header.get());
    if (problem.empty()) return;
    LogRecord(1, LOG_LINE) << "The signature of " << file << " does not pass: " << problem;
    throw signatureRefusal(shown, problem);
}

void verifyPackageSignature(const TrustedRpmKeys& keys, const std::string& shown, const std::string& file) {
    // Reads the rpm configuration first: the set takes its verification
    // level from it.
    RPMPackage::databasePathOverride();
    RpmTransactionSet transactions;
    // Replaces the ring the set would otherwise load from rpm's database, so a key that is merely
    // installed there does not count.
    rpmtsSetKeyring(transactions.get(), keys.get());
    RpmHeader header;
    readPackageHeader(transactions.get(), file, shown, true, header);
}
