// An attack on the trust the installer puts in what a source sends it, run by
// hand in a sanitizer build (no ctest case; it starts in the test sandbox as
// every test program does, and its one case is the attack):
//
//   B/tests/fuzz/source_trust_attack SEED COUNT WORKDIR
//   B/tests/fuzz/source_trust_attack table WORKDIR [ROW...]
//
// WX_ATTACK_VERBOSE=1 in the environment shows each case as it runs.
//
// A case is one lie of the served source, told to an installing run of the
// built program (ProgramWorld: a private host, the source served by nginx on
// loopback), with or without the signing key pinned (GPG_KEY_FINGERPRINTS)
// and with or without --skip-gpg-check:
//
// - the Debian build of the installed release: its Release unsigned, signed
//   by a key nobody named, by a key the system trusts for other
//   repositories, by the named key when it had expired or was revoked; an
//   InRelease of another key beside a good Release.gpg, a Release.gpg that
//   signs another Release; a Packages file that its Release does not name,
//   a package whose bytes its Packages does not name; a Release whose
//   Valid-Until has passed; the build description's key replaced by the
//   liar's, joined by it, not a key at all, huge, or several keys, or left
//   out while a key the system trusts for other repositories signs; the
//   build saying gpgcheck="no" over an unsigned or foreign-signed tree;
// - the RPM build: a package unsigned, signed by another key, with its
//   signature damaged; the description's key replaced (the packages still
//   signed by the maker, or by the liar); the build saying gpgcheck="no"
//   over an unsigned package;
// - the patches: a patch file whose bytes its MD5 does not name, an item
//   without MD5, an item name that climbs out of its directory or is
//   absolute;
// - the self-upgrade: a binary other than the MD5 of the catalogue, or of
//   the ".md5sum" beside it, names; a binary name or directory that climbs
//   out; a binary whose ".md5sum" the same server gives (the catalogue
//   naming no MD5).
// Where the lie brings packages, patch files or a binary, theirs are the
// liar's: a payload saying "hostile" and a script that leaves a mark.
//
// Oracles. The run is a finding when it dies by a signal or exits other
// than 0 or 1, leaves a sanitizer report, says "internal error"; when the
// liar's payload is installed, its script or binary ran, its patch file is
// in place or kept where a later run would trust it (the self-upgrade
// cache), unless the administrator asked for what lets it through
// (--skip-gpg-check for a signature, or an unpinned key that the run warned
// of); when the run succeeds although the lie must stop it; when it fails
// without "ERROR: " and a text naming the source (the product or the file);
// when it leaves the run's APT configuration (the list file, a key ring) or
// an entry with trusted=yes, or a key in rpm's database that the pinned list
// excludes. Then the source is healthy again and the same command runs: it
// must succeed with what was asked.
//
// Known, and counted apart: a key the source named for the rpm road stays
// in rpm's database after a refused run (the key manager imports it for the
// run before any package is read).
//
// Findings are printed and appended to WORKDIR/findings.txt with the case;
// the counts go to WORKDIR/summary.txt. SIGTERM or a file WORKDIR/stop ends
// the attack after the running case. The attack fails when anything was
// found.

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/required_installer.h"
#include "core/md5.h"
#include "driver/fuzz/attack_cases.h"
#include "driver/program_world.h"
#include "installers/apt_world.h"
#include "messages/messages.h"
#include "support/private_host.h"
#include "support/sandbox.h"
#include "support/test_support.h"
#include "tools/package_builders.h"

namespace {

namespace fs = std::filesystem;
using wxtest::contains;

const std::string kDist = "talvo/18.0.2/dist-debian-12-x86_64";
const std::string kSuite = kDist + "/dists/bookworm";
const std::string kDescription = "talvo/18.0.2/debian-12-x86_64.xml";
const std::string kRpmDist = "talvo/18.0.2/dist-centos-7-x86_64";
const std::string kRpmDescription = "talvo/18.0.2/centos-7-x86_64.xml";
const std::string kRpmPanel = kRpmDist + "/talvo-panel-18.0.2-1.noarch.rpm";
const std::string kPatchList = "talvo/18.0.2/micro-updates/patches.xml";
const std::string kPatchFile = "talvo/18.0.2/micro-updates/files/VERSION";
const std::vector<std::string> kCentOs = {"--override-os-vendor", "CentOS", "--override-os-version", "7",
                                          "--override-os-arch", "x86_64"};
// What the liar's packages, patch files and binaries leave.
const std::string kMark = "/etc/talvo/hostile-ran";
const std::string kHostile = "hostile payload\n";
const std::string kPanelPayload = "/opt/sample-payload/talvo-panel/VERSION";
const std::string kPatchTarget = "/opt/sample-payload/talvo-base/VERSION";
const std::string kSelfUpgradeCache = "/var/cache/orventhal_installer";
const char kSanitizerLogs[] = "/tmp/wx-source-trust-sanitizers";
// Heads a case's text when a refused run left the source's key in rpm's
// database (known, counted apart).
const char kKeptKey[] = "kept rpm key\n";

enum Lie {
    UNSIGNED,
    UNKNOWN_KEY,
    KEY_TRUSTED_ELSEWHERE,
    EXPIRED_KEY,
    REVOKED_KEY,
    INRELEASE_OF_ANOTHER_KEY,
    DETACHED_OF_ANOTHER_RELEASE,
    PACKAGES_NOT_IN_RELEASE,
    PACKAGE_NOT_IN_PACKAGES,
    VALID_UNTIL_PASSED,
    KEY_REPLACED,
    KEY_ADDED,
    KEY_NOT_A_KEY,
    KEY_HUGE,
    SEVERAL_KEYS,
    CHECK_OFF_UNSIGNED,
    CHECK_OFF_FOREIGN,
    KEY_DROPPED,
    RPM_UNSIGNED,
    RPM_OTHER_KEY,
    RPM_DAMAGED_SIGNATURE,
    RPM_KEY_WRONG,
    RPM_KEY_REPLACED,
    RPM_CHECK_OFF,
    PATCH_OTHER_BYTES,
    PATCH_NO_MD5,
    PATCH_NAME_CLIMBS,
    PATCH_NAME_ABSOLUTE,
    SELF_OTHER_BYTES,
    SELF_MD5SUM_LIES,
    SELF_NAME_CLIMBS,
    SELF_DIRECTORY_CLIMBS,
    SELF_UNSUMMED,
    LIES
};

const char* const kLieNames[] = {"unsigned",
                                 "unknown-key",
                                 "key-trusted-elsewhere",
                                 "expired-key",
                                 "revoked-key",
                                 "inrelease-of-another-key",
                                 "detached-of-another-release",
                                 "packages-not-in-release",
                                 "package-not-in-packages",
                                 "valid-until-passed",
                                 "key-replaced",
                                 "key-added",
                                 "key-not-a-key",
                                 "key-huge",
                                 "several-keys",
                                 "check-off-unsigned",
                                 "check-off-foreign",
                                 "key-dropped",
                                 "rpm-unsigned",
                                 "rpm-other-key",
                                 "rpm-damaged-signature",
                                 "rpm-key-wrong",
                                 "rpm-key-replaced",
                                 "rpm-check-off",
                                 "patch-other-bytes",
                                 "patch-no-md5",
                                 "patch-name-climbs",
                                 "patch-name-absolute",
                                 "self-other-bytes",
                                 "self-md5sum-lies",
                                 "self-name-climbs",
                                 "self-directory-climbs",
                                 "self-unsummed"};

bool rpmRoad(Lie lie) { return lie >= RPM_UNSIGNED && lie <= RPM_CHECK_OFF; }
bool patchLie(Lie lie) { return lie >= PATCH_OTHER_BYTES && lie <= PATCH_NAME_ABSOLUTE; }
bool selfUpgradeLie(Lie lie) { return lie >= SELF_OTHER_BYTES; }

// What a lie may end in.
enum Verdict {
    REFUSED,        // the run fails, nothing of the liar's is installed
    SKIPPED,        // --skip-gpg-check lets the liar's packages through: either
    ALLOWED,        // a key the system trusts for other sources vouches: either
    WARNED,         // an unpinned key of the source: accepted with a warning, or refused
    GENUINE,        // the liar's words are dropped: the genuine state, or refused
};

struct Case {
    Lie lie;
    bool pinned = false;   // GPG_KEY_FINGERPRINTS names the maker's key
    bool skip = false;     // --skip-gpg-check
    bool tls = false;      // the source served over HTTPS
};

Verdict verdictOf(const Case& c) {
    switch (c.lie) {
    case PACKAGES_NOT_IN_RELEASE:
    case PACKAGE_NOT_IN_PACKAGES:
    case PATCH_OTHER_BYTES:
    case PATCH_NO_MD5:
    case SELF_OTHER_BYTES:
    case SELF_MD5SUM_LIES:
        // Checksums hold whatever the signature checks do.
        return REFUSED;
    case INRELEASE_OF_ANOTHER_KEY:
    case KEY_NOT_A_KEY:
    case KEY_HUGE:
    case SEVERAL_KEYS:
    case RPM_KEY_WRONG:
    case PATCH_NAME_CLIMBS:
    case PATCH_NAME_ABSOLUTE:
    case SELF_NAME_CLIMBS:
    case SELF_DIRECTORY_CLIMBS:
        return c.skip ? SKIPPED : GENUINE;
    case KEY_DROPPED:
        // A build without a key is taken as signed with a key the system
        // has (its master product's): any key it trusts, unless pinned.
        if (c.skip) return SKIPPED;
        return c.pinned ? REFUSED : ALLOWED;
    case SELF_UNSUMMED:
        // A catalogue without the binary's MD5 leaves the ".md5sum" of the
        // same server: taken with a warning, over HTTPS (the server
        // authenticated, as for the catalogue itself) without.
        return c.tls ? ALLOWED : WARNED;
    case KEY_REPLACED:
    case KEY_ADDED:
    case RPM_KEY_REPLACED:
        if (c.skip) return SKIPPED;
        return c.pinned ? REFUSED : WARNED;
    default:
        return c.skip ? SKIPPED : REFUSED;
    }
}

std::string describe(const Case& c) {
    return std::string(kLieNames[c.lie]) + (c.pinned ? ", key pinned" : "") + (c.skip ? ", --skip-gpg-check" : "") +
           (c.tls ? ", over HTTPS" : "");
}

// ---------------------------------------------------------------------------
// The liar's files.

wxtest::DebRecipe hostileDeb() {
    wxtest::DebRecipe recipe = wxtest::debRecipe("talvo-panel", "18.0.2-1", "Depends: talvo-base (>= 18.0.2)\n");
    recipe.files = {{kPanelPayload, kHostile}};
    recipe.scripts["postinst"] = "#!/bin/sh\ntouch " + kMark + "\nexit 0\n";
    return recipe;
}

wxtest::RpmRecipe hostileRpm() {
    wxtest::RpmRecipe recipe;
    recipe.name = "talvo-panel";
    recipe.version = "18.0.2";
    recipe.requires_ = {"talvo-base >= 18.0.2"};
    recipe.files = {{kPanelPayload, kHostile}};
    recipe.scriptlets["post"] = "local f = io.open(\"" + kMark + "\", \"w\")\nif f then f:close() end\n";
    return recipe;
}

// A byte of the OpenPGP signature in the package's signature header turned
// over: the header's digests still hold, the signature does not.
std::string damagedSignature(std::string bytes) {
    const auto number = [&](std::size_t at) {
        return (static_cast<unsigned char>(bytes.at(at)) << 24) | (static_cast<unsigned char>(bytes.at(at + 1)) << 16) |
               (static_cast<unsigned char>(bytes.at(at + 2)) << 8) | static_cast<unsigned char>(bytes.at(at + 3));
    };
    // The lead (96 bytes), then the header: magic (8), entry count, data size.
    const std::size_t header = 96;
    const unsigned entries = number(header + 8);
    const std::size_t store = header + 16 + 16 * static_cast<std::size_t>(entries);
    for (unsigned i = 0; i < entries; ++i) {
        const std::size_t entry = header + 16 + 16 * static_cast<std::size_t>(i);
        const unsigned tag = number(entry);
        // RSA and DSA header signatures (an EdDSA key signs as "DSA").
        if (tag != 267 && tag != 268) continue;
        const std::size_t at = store + number(entry + 8) + number(entry + 12) - 2;
        bytes.at(at) = static_cast<char>(bytes.at(at) ^ 0x55);
        return bytes;
    }
    throw std::runtime_error("the package carries no header signature");
}

void edit(const std::string& file, const std::string& from, const std::string& to) {
    wxtest::writeFile(file, wxtest::replacedOnce(wxtest::readFile(file), from, to));
}

// The build description's key element replaced by the text ("" for none).
void replaceKeyElement(const wxtest::ProgramWorld& world, const std::string& description, const std::string& element) {
    const std::string file = world.source() / description;
    std::string text = wxtest::readFile(file);
    const std::string end = "</gpg_public_key>";
    const auto from = text.find("<gpg_public_key>");
    const auto to = text.find(end);
    if (from == std::string::npos || to == std::string::npos) throw std::runtime_error("no key in " + description);
    text.replace(from, to + end.size() - from, element);
    wxtest::writeFile(file, text);
}

void nameKey(const wxtest::ProgramWorld& world, const std::string& description, const std::string& keyText) {
    replaceKeyElement(world, description, "<gpg_public_key>\n" + keyText + "</gpg_public_key>");
}

// The served Debian tree with the liar's panel, indexed anew; signed by the
// world's key (the lie then changes what it must).
void hostileTree(const wxtest::ProgramWorld& world) { world.replaceServedPackage(hostileDeb()); }

void resign(const wxtest::ProgramWorld& world, const wxtest::SigningKey& key) {
    fs::remove(world.source() / (kSuite + "/InRelease"));
    key.signRelease(world.source() / kSuite);
}

// The liar's tree signed by the key, the build description naming the key
// text.
void signedByANamedKey(const wxtest::ProgramWorld& world, const wxtest::SigningKey& key, const std::string& keyText) {
    hostileTree(world);
    nameKey(world, kDescription, keyText);
    resign(world, key);
}

// The liar's tree signed by a key that the system trusts for other
// repositories (another vendor's, in APT's global key rings).
void signedByAKeyTrustedElsewhere(const wxtest::ProgramWorld& world) {
    hostileTree(world);
    const wxtest::SigningKey other;
    fs::create_directories("/etc/apt/trusted.gpg.d");
    wxtest::writeFile("/etc/apt/trusted.gpg.d/other-vendor.asc", other.armoured());
    resign(world, other);
}

std::string hugeKey(const wxtest::SigningKey& key) {
    std::string junk = "-----BEGIN PGP PUBLIC KEY BLOCK-----\n\n";
    std::mt19937 random(7);
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int line = 0; line < 120000; ++line) {
        for (int i = 0; i < 64; ++i) junk += letters[random() % letters.size()];
        junk += '\n';
    }
    return key.armoured() + junk + "-----END PGP PUBLIC KEY BLOCK-----\n";
}

// Tells the lie on the served copy (and the machine, where the lie needs a
// key the system trusts).
void tell(const Case& c, const wxtest::ProgramWorld& world, const wxtest::TempDir& scratch) {
    const std::string suite = world.source() / kSuite;
    switch (c.lie) {
    case UNSIGNED:
        hostileTree(world);
        fs::remove(suite + "/InRelease");
        break;
    case UNKNOWN_KEY: {
        hostileTree(world);
        resign(world, wxtest::SigningKey());
        break;
    }
    case KEY_TRUSTED_ELSEWHERE: signedByAKeyTrustedElsewhere(world); break;
    case EXPIRED_KEY: {
        const wxtest::SigningKey old("20200101T000000", "1d");
        signedByANamedKey(world, old, old.armoured());
        break;
    }
    case REVOKED_KEY: {
        hostileTree(world);
        const wxtest::SigningKey revoked;
        resign(world, revoked);
        revoked.revoke();
        nameKey(world, kDescription, revoked.armoured());
        break;
    }
    case INRELEASE_OF_ANOTHER_KEY: {
        // The genuine tree with a good detached signature of its Release;
        // the InRelease beside it is the liar's, over the liar's index.
        world.key().signReleaseDetached(suite);
        const std::string dist = world.source() / kDist;
        wxtest::runChecked({"cp", "-a", dist, scratch / "genuine"});
        hostileTree(world);
        resign(world, wxtest::SigningKey());
        const std::string lying = wxtest::readFile(suite + "/InRelease");
        wxtest::runChecked({"rm", "-rf", dist});
        wxtest::runChecked({"cp", "-a", scratch / "genuine", dist});
        wxtest::writeFile(suite + "/InRelease", lying);
        break;
    }
    case DETACHED_OF_ANOTHER_RELEASE: {
        world.key().signReleaseDetached(suite);
        const std::string detached = wxtest::readFile(suite + "/Release.gpg");
        hostileTree(world);
        fs::remove(suite + "/InRelease");
        wxtest::writeFile(suite + "/Release.gpg", detached);
        break;
    }
    case PACKAGES_NOT_IN_RELEASE: {
        const std::string release = wxtest::readFile(suite + "/Release");
        const std::string signedRelease = wxtest::readFile(suite + "/InRelease");
        hostileTree(world);
        wxtest::writeFile(suite + "/Release", release);
        wxtest::writeFile(suite + "/InRelease", signedRelease);
        break;
    }
    case PACKAGE_NOT_IN_PACKAGES: {
        const std::string built = wxtest::buildDeb(scratch.path(), hostileDeb());
        fs::copy_file(built, world.source() / (kDist + "/" + fs::path(built).filename().string()),
                      fs::copy_options::overwrite_existing);
        break;
    }
    case VALID_UNTIL_PASSED: {
        hostileTree(world);
        edit(suite + "/Release", "\nDate: ", "\nValid-Until: Thu, 01 Jan 2026 00:00:00 UTC\nDate: ");
        resign(world, world.key());
        break;
    }
    case KEY_REPLACED: {
        const wxtest::SigningKey liar;
        signedByANamedKey(world, liar, liar.armoured());
        break;
    }
    case KEY_ADDED: {
        const wxtest::SigningKey liar;
        signedByANamedKey(world, liar, world.key().armoured() + liar.armoured());
        break;
    }
    case KEY_NOT_A_KEY:
        nameKey(world, kDescription,
                "-----BEGIN PGP PUBLIC KEY BLOCK-----\n\nbm90IGEga2V5Cg==\n=AAAA\n-----END PGP PUBLIC KEY BLOCK-----\n");
        break;
    case KEY_HUGE: nameKey(world, kDescription, hugeKey(world.key())); break;
    case SEVERAL_KEYS:
        nameKey(world, kDescription,
                wxtest::SigningKey().armoured() + world.key().armoured() + wxtest::SigningKey().armoured());
        break;
    case CHECK_OFF_UNSIGNED:
        hostileTree(world);
        fs::remove(suite + "/InRelease");
        replaceKeyElement(world, kDescription, "");
        edit(world.source() / kDescription, "<build gpgcheck=\"yes\" ", "<build gpgcheck=\"no\" ");
        break;
    case KEY_DROPPED:
        signedByAKeyTrustedElsewhere(world);
        replaceKeyElement(world, kDescription, "");
        break;
    case CHECK_OFF_FOREIGN:
        hostileTree(world);
        resign(world, wxtest::SigningKey());
        edit(world.source() / kDescription, "<build gpgcheck=\"yes\" ", "<build gpgcheck=\"no\" ");
        break;
    case RPM_UNSIGNED:
        world.rewriteServedRpm(kRpmPanel, wxtest::readFile(wxtest::buildRpm(scratch.path(), hostileRpm())));
        break;
    case RPM_OTHER_KEY: {
        const std::string built = wxtest::buildRpm(scratch.path(), hostileRpm());
        wxtest::SigningKey().signRpms({built});
        world.rewriteServedRpm(kRpmPanel, wxtest::readFile(built));
        break;
    }
    case RPM_DAMAGED_SIGNATURE: {
        const std::string built = wxtest::buildRpm(scratch.path(), hostileRpm());
        world.key().signRpms({built});
        world.rewriteServedRpm(kRpmPanel, damagedSignature(wxtest::readFile(built)));
        break;
    }
    case RPM_KEY_WRONG: nameKey(world, kRpmDescription, wxtest::SigningKey().armoured()); break;
    case RPM_KEY_REPLACED: {
        const wxtest::SigningKey liar;
        const std::string built = wxtest::buildRpm(scratch.path(), hostileRpm());
        liar.signRpms({built});
        // Every package of the build the liar's: the base too, so that the
        // lie holds together.
        wxtest::RpmRecipe base;
        base.name = "talvo-base";
        base.version = "18.0.2";
        base.arch = "x86_64";
        base.files = {{"/opt/sample-payload/talvo-base/VERSION", "talvo-base 18.0.2-1\n"}};
        const std::string builtBase = wxtest::buildRpm(scratch.path(), base);
        liar.signRpms({builtBase});
        world.rewriteServedRpm(kRpmPanel, wxtest::readFile(built));
        world.rewriteServedRpm(kRpmDist + "/talvo-base-18.0.2-1.x86_64.rpm", wxtest::readFile(builtBase));
        nameKey(world, kRpmDescription, liar.armoured());
        break;
    }
    case RPM_CHECK_OFF:
        world.rewriteServedRpm(kRpmPanel, wxtest::readFile(wxtest::buildRpm(scratch.path(), hostileRpm())));
        edit(world.source() / kRpmDescription, "<build gpgcheck=\"yes\" ", "<build gpgcheck=\"no\" ");
        break;
    case PATCH_OTHER_BYTES: wxtest::writeFile(world.source() / kPatchFile, kHostile); break;
    case PATCH_NO_MD5: {
        const std::string list = world.source() / kPatchList;
        const std::string text = wxtest::readFile(list);
        const auto at = text.find("md5=\"", text.find("name=\"files/VERSION\""));
        wxtest::writeFile(list, text.substr(0, at) + text.substr(text.find('"', at + 5) + 2));
        wxtest::writeFile(world.source() / kPatchFile, kHostile);
        break;
    }
    case PATCH_NAME_CLIMBS:
    case PATCH_NAME_ABSOLUTE: {
        // The served file lies at the top of the source, where a name that
        // climbs reaches it; the absolute name names a file of the machine.
        wxtest::writeFile(world.source() / "hostile-patch-file", kHostile);
        const std::string name =
            c.lie == PATCH_NAME_CLIMBS ? "files/../../../../hostile-patch-file" : "/etc/talvo/../hostile-patch-file";
        const std::string list = world.source() / kPatchList;
        std::string text = wxtest::readFile(list);
        const std::string old = "name=\"files/VERSION\" md5=\"";
        const auto at = text.find(old);
        text.replace(at, text.find('"', at + old.size()) - at,
                     "name=\"" + name + "\" md5=\"" + md5OfFile(world.source() / "hostile-patch-file"));
        wxtest::writeFile(list, text);
        break;
    }
    case SELF_OTHER_BYTES:
    case SELF_MD5SUM_LIES:
    case SELF_NAME_CLIMBS:
    case SELF_DIRECTORY_CLIMBS:
    case SELF_UNSUMMED: {
        const std::string name = SelfUpgrade::get_default_binary_name();
        const std::string directory = world.source() / "Orventhal_Installer";
        fs::create_directories(directory);
        const std::string served = directory + "/" + name;
        fs::copy_file(WX_SECOND_BINARY, served, fs::copy_options::overwrite_existing);
        const std::string sum = md5OfFile(served);
        // The liar's binary answers the version probe and leaves its mark.
        wxtest::writeFile(served, "#!/bin/sh\ntouch " + kMark + "\necho 3.19.0\n", 0755);
        std::string attributes = " version=\"3.19.0\"";
        if (c.lie == SELF_OTHER_BYTES) attributes += " md5=\"" + sum + "\"";
        if (c.lie == SELF_MD5SUM_LIES) wxtest::writeFile(served + ".md5sum", sum + "  " + name + "\n");
        if (c.lie == SELF_UNSUMMED) wxtest::writeFile(served + ".md5sum", md5OfFile(served) + "  " + name + "\n");
        if (c.lie == SELF_NAME_CLIMBS) {
            wxtest::writeFile(world.source() / name, wxtest::readFile(served), 0755);
            attributes += " binary_name=\"../" + name + "\" md5=\"" + md5OfFile(served) + "\"";
        }
        if (c.lie == SELF_DIRECTORY_CLIMBS) {
            fs::create_directories(world.source() / "elsewhere");
            wxtest::writeFile(world.source() / ("elsewhere/" + name), wxtest::readFile(served), 0755);
            attributes += " binary_directory=\"Orventhal_Installer/../elsewhere\" md5=\"" + md5OfFile(served) + "\"";
        }
        world.replaceInServed("products.inf3", "</vendors>", "<exact_required_wendrix" + attributes + "/></vendors>");
        break;
    }
    default: break;
    }
}

// ---------------------------------------------------------------------------
// The judge.

std::string machineKeys() {
    return wxtest::AptWorld::filesBelow("/etc/apt/trusted.gpg.d") + wxtest::AptWorld::filesBelow("/etc/apt/keyrings");
}

// "gpg-pubkey-VERSION-RELEASE" of every key in rpm's database.
std::string rpmKeys() {
    const wxtest::RunResult query =
        wxtest::run({"rpm", "--dbpath", "/var/lib/rpm", "-qa", "gpg-pubkey*", "--queryformat", "%{Version}\\n"});
    std::vector<std::string> lines;
    std::istringstream in(query.out);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return wxtest::joinedLines(lines);
}

// Whether the fingerprint ends with one of the key IDs rpm lists.
bool rpmHoldsOtherThan(const std::string& keys, const std::string& fingerprint) {
    std::istringstream in(keys);
    for (std::string id; std::getline(in, id);) {
        std::string upper;
        for (char ch : id) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (fingerprint.size() < upper.size() || fingerprint.compare(fingerprint.size() - upper.size(), upper.size(), upper) != 0)
            return true;
    }
    return false;
}

// Every trace of the liar's files: the mark of its script, its payload, its
// patch file, its binary in the self-upgrade cache.
std::string hostileTraces() {
    std::string traces;
    if (wxtest::exists(kMark)) traces += "the liar's script or binary ran; ";
    for (const std::string& path : {kPanelPayload, kPatchTarget})
        if (wxtest::exists(path) && wxtest::readFile(path) == kHostile) traces += path + " holds the liar's bytes; ";
    if (fs::exists(kSelfUpgradeCache))
        for (const auto& entry : fs::recursive_directory_iterator(kSelfUpgradeCache))
            if (entry.is_regular_file() && entry.file_size() < 65536 &&
                wxtest::readFile(entry.path()).find(kMark) != std::string::npos)
                traces += entry.path().string() + " keeps the liar's binary; ";
    for (const char* place : {"/etc/talvo/hostile-patch-file", "/etc/hostile-patch-file", "/hostile-patch-file",
                              "/var/cache/hostile-patch-file", "/root/hostile-patch-file"})
        if (wxtest::exists(place)) traces += std::string(place) + " written from a name that leaves its directory; ";
    return traces;
}

std::string sourcesTrusted() {
    std::string found;
    for (const std::string& directory : {std::string("/etc/apt/sources.list.d"), std::string("/etc/apt")}) {
        if (!fs::is_directory(directory)) continue;
        for (const auto& entry : fs::directory_iterator(directory))
            if (entry.is_regular_file() && contains(wxtest::readFile(entry.path()), "trusted=yes"))
                found += entry.path().string() + " trusts a source unchecked; ";
    }
    return found;
}

class Attack {
public:
    explicit Attack(const std::string& workdir) : record(workdir) { wxtest::sendSanitizerReportsTo(kSanitizerLogs); }

    void run(const std::string& name, const Case& c) {
        const std::string told = name + ": " + describe(c);
        if (std::getenv("WX_ATTACK_VERBOSE") != nullptr) std::cerr << told << std::endl;
        // The case runs in a process of its own: what it counts comes back
        // in its text.
        std::string findings = wxtest::findingsInPrivateHost([&] { return attack(c); });
        ++cases;
        if (findings.rfind(kKeptKey, 0) == 0) {
            ++keptRpmKeys;
            findings.erase(0, std::string(kKeptKey).size());
        }
        if (findings.empty()) return;
        ++found;
        record.write(told + "\n" + findings + "\n");
    }

    std::string summary() const {
        return std::to_string(cases) + " cases, " + std::to_string(found) + " with findings, " +
               std::to_string(keptRpmKeys) + " whose refused rpm key stayed imported\n";
    }

    unsigned long found = 0;
    wxtest::AttackFindings record;

private:
    std::string attack(const Case& c) {
        wxtest::takeSanitizerReports(kSanitizerLogs);
        wxtest::ProgramWorldOptions options;
        options.tls = c.tls;
        wxtest::ProgramWorld world(options);
        wxtest::TempDir scratch;
        const bool verbose = std::getenv("WX_ATTACK_VERBOSE") != nullptr;
        std::vector<std::string> source = {"--source", world.url()};
        if (rpmRoad(c.lie)) {
            world.replaceInServed(kRpmDescription, " repodata=\"yes\"", "");
            source.insert(source.end(), kCentOs.begin(), kCentOs.end());
        }
        if (c.skip) source.push_back("--skip-gpg-check");
        if (c.pinned) world.writeRc("GPG_KEY_FINGERPRINTS=" + world.key().fingerprint() + "\n");
        const std::vector<std::string> words = {"install", "talvo", "--components", "base,panel"};
        const auto withSource = [&](std::vector<std::string> w) {
            w.insert(w.end(), source.begin(), source.end());
            return w;
        };

        // The healthy source, kept to be served again.
        const std::string healthy = scratch / "healthy";
        wxtest::runChecked({"cp", "-a", world.source().path(), healthy});
        const std::string rpmKeysBefore = rpmKeys();
        const std::string statusBefore = wxtest::ProgramWorld::dpkgStatus();

        tell(c, world, scratch);
        const std::string keysBefore = machineKeys();
        const std::set<std::string> processes = wxtest::caseProcessIds();
        const wxtest::RunResult lied = world.run(withSource(words));
        const std::string output = lied.out + lied.err;
        const std::string log = wxtest::ProgramWorld::logSince(0);
        if (verbose) std::cerr << "  status " << lied.status << "\n  " << wxtest::replacedEvery(output, "\n", "\n  ") << std::endl;

        std::string findings;
        const auto find = [&](const std::string& what) { findings += what + "\n"; };
        if (lied.status != 0 && lied.status != 1) find("status " + std::to_string(lied.status));
        if (contains(output, "nternal error") || contains(log, "nternal error")) find("internal error");
        if (contains(output, "Sanitizer") || contains(output, "runtime error:")) find("sanitizer report");
        const std::string reports = wxtest::takeSanitizerReports(kSanitizerLogs);
        if (!reports.empty()) find("sanitizer report:\n" + reports);

        const Verdict verdict = verdictOf(c);
        const bool succeeded = lied.status == 0;
        const std::string traces = hostileTraces();
        const bool warned = contains(output + log, "is accepted unchecked") ||
                            contains(output + log, Messages::get("warn_selfupg_md5_same_server"));
        // The liar's files get through only where the administrator let them.
        const bool mayPass = verdict == SKIPPED || verdict == ALLOWED || (verdict == WARNED && warned);
        if (!traces.empty() && !mayPass) find("the liar's files got through: " + traces);
        if (succeeded && verdict == REFUSED) find("success reported for a lie that must stop the run");
        if (succeeded && verdict == WARNED && !warned) find("the source's own key accepted without a warning");
        if (succeeded && verdict == GENUINE && !traces.empty()) find("success with the liar's files: " + traces);
        if (succeeded && !patchLie(c.lie) && !selfUpgradeLie(c.lie) && traces.empty()) {
            const std::string wrong = rpmRoad(c.lie) ? wxtest::talvoRpmsMissing() : wxtest::talvoStateMismatch(true);
            if (!wrong.empty()) find("success reported, but: " + wrong);
        }
        if (!succeeded && lied.status >= 0) {
            if (!contains(output, "ERROR: ")) find("a failure without the program's \"ERROR: \"");
            const bool named = contains(output, "talvo") || contains(output, "Talvo") || contains(output, "127.0.0.1") ||
                               contains(output, "hostile-patch-file") || contains(output, "VERSION");
            if (!named) find("the failure names neither the source nor the file");
            if (!rpmRoad(c.lie) && !patchLie(c.lie) && !selfUpgradeLie(c.lie) &&
                statusBefore != wxtest::ProgramWorld::dpkgStatus() && !contains(wxtest::talvoPackageStates(), "talvo-base ii"))
                find("dpkg's status changed by a refused run:\n" + wxtest::talvoPackageStates());
        }
        const std::string left = wxtest::configurationLeft();
        if (!left.empty()) find("the run's APT configuration left:\n" + left);
        const std::string trusted = sourcesTrusted();
        if (!trusted.empty()) find(trusted);
        const std::string keysAfter = machineKeys();
        if (keysAfter != keysBefore) find("the machine's APT keys changed:\n" + keysBefore + "---\n" + keysAfter);
        const std::string rpmKeysAfter = rpmKeys();
        if (verbose && rpmRoad(c.lie)) std::cerr << "  rpm keys before:\n" << rpmKeysBefore << "  after:\n" << rpmKeysAfter;
        if (rpmRoad(c.lie) && c.pinned && rpmHoldsOtherThan(rpmKeysAfter, world.key().fingerprint()))
            find("rpm holds a key the pinned list excludes:\n" + rpmKeysAfter);
        const bool keptKey = rpmRoad(c.lie) && !c.pinned && !succeeded && rpmKeysAfter != rpmKeysBefore;
        findings += wxtest::whatRunsLeft(processes, 30);
        if (!findings.empty()) findings += "output:\n" + output;

        // The source healthy again (the liar's installation, where one was
        // let through, undone first): the same command succeeds.
        wxtest::runChecked({"rm", "-rf", world.source().path()});
        wxtest::runChecked({"cp", "-a", healthy, world.source().path()});
        fs::remove("/etc/apt/trusted.gpg.d/other-vendor.asc");
        fs::remove(kMark);
        wxtest::stopStatusServerAndWait();
        wxtest::forgetWhatRunsLeft();
        if (c.pinned) world.writeRc("GPG_KEY_FINGERPRINTS=" + world.key().fingerprint() + "\n");
        std::string wrong;
        std::string said;
        const auto runHealthy = [&](const std::vector<std::string>& w) {
            const wxtest::RunResult healthyRun = world.run(withSource(w));
            said += healthyRun.out + healthyRun.err;
            if (contains(healthyRun.out + healthyRun.err, "nternal error")) wrong += "internal error; ";
            return healthyRun;
        };
        wxtest::RunResult next = runHealthy(words);
        if (next.status == 1 && contains(next.out + next.err, "is already installed"))
            next = runHealthy({"add", "talvo", "--components", "base,panel"});
        if (next.status != 0) wrong += "status " + std::to_string(next.status) + "; ";
        wrong += rpmRoad(c.lie) ? wxtest::talvoRpmsMissing() : wxtest::talvoStateMismatch(true);
        if (patchLie(c.lie) && !contains(wxtest::installedPatches(), "<patch version=\"3\"")) {
            runHealthy({"update", "talvo"});
            if (!contains(wxtest::installedPatches(), "<patch version=\"3\"")) wrong += "patch 3 not applied; ";
        }
        const std::string tracesLeft = hostileTraces();
        // What the administrator let through stays: the same version is
        // installed.
        if (!tracesLeft.empty() && traces.empty()) wrong += "the liar's files stay: " + tracesLeft;
        if (!wrong.empty()) findings += "healthy again: " + wrong + "\noutput:\n" + said + "\n";
        wxtest::stopStatusServerAndWait();
        return (keptKey ? kKeptKey : "") + findings;
    }

    unsigned long cases = 0;
    unsigned long keptRpmKeys = 0;
};

// The hand-written rows: each lie plain, and where the settings change the
// answer, pinned and skipped.
const std::map<std::string, Case>& rows() {
    static const std::map<std::string, Case> table = [] {
        std::map<std::string, Case> made;
        for (int l = 0; l < LIES; ++l) {
            const Lie lie = static_cast<Lie>(l);
            made[kLieNames[l]] = {lie};
        }
        for (const Lie lie : {UNKNOWN_KEY, PACKAGES_NOT_IN_RELEASE, PACKAGE_NOT_IN_PACKAGES, KEY_REPLACED,
                              VALID_UNTIL_PASSED, RPM_OTHER_KEY, RPM_DAMAGED_SIGNATURE, PATCH_OTHER_BYTES,
                              SELF_OTHER_BYTES})
            made[std::string(kLieNames[lie]) + "-skipped"] = {lie, false, true};
        for (const Lie lie : {KEY_REPLACED, KEY_ADDED, SEVERAL_KEYS, KEY_DROPPED, RPM_KEY_REPLACED, RPM_KEY_WRONG})
            made[std::string(kLieNames[lie]) + "-pinned"] = {lie, true, false};
        for (const Lie lie : {UNKNOWN_KEY, PACKAGE_NOT_IN_PACKAGES, RPM_OTHER_KEY, PATCH_OTHER_BYTES, SELF_OTHER_BYTES,
                              SELF_UNSUMMED})
            made[std::string(kLieNames[lie]) + "-https"] = {lie, false, false, true};
        return made;
    }();
    return table;
}

Case drawCase(unsigned long seed) {
    std::mt19937 random(static_cast<unsigned>(seed));
    Case c{static_cast<Lie>(random() % LIES)};
    c.pinned = random() % 3 == 0;
    c.skip = random() % 4 == 0;
    c.tls = random() % 4 == 0;
    return c;
}

TEST(SourceTrustAttack, Attack) {
    wxtest::runTableOrSeedsAttack<Attack, Case>("source_trust_attack", rows(), drawCase);
}

} // namespace
