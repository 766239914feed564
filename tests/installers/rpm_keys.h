#pragma once

#include <string>
#include <vector>

#include "tools/basics.h"

namespace wxtest {

// An RSA signing key made with gpg, in a key home of its own (mode 0700),
// for the given owner ("Name <address>"). The key of an owner is made once
// per build tree (a shared fixture) and each object signs with a copy of
// its home: two objects of one owner hold the same key.
class RpmSigningKey {
public:
    explicit RpmSigningKey(const std::string& owner);
    RpmSigningKey(const RpmSigningKey&) = delete;
    RpmSigningKey& operator=(const RpmSigningKey&) = delete;

    const std::string& fingerprint() const { return print; }
    // The armoured public key.
    std::string armoured() const;
    // Signs the package files in place with rpmsign.
    void sign(const std::vector<std::string>& files) const;

private:
    TempDir home;
    std::string owner;
    std::string print;
};

// The keys rpm lists as installed below the root, as "gpg-pubkey-V-R SUMMARY" lines, sorted.
std::vector<std::string> installedRpmKeys(const std::string& root);

} // namespace wxtest
