#include "rpm_keys.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "installers/gpg_key_manager.h"
#include "support/shared_fixture.h"

namespace wxtest {

RpmSigningKey::RpmSigningKey(const std::string& owner) : owner(owner) {
    // An RSA key takes a while to make: one per owner and build tree, each
    // key object signing with a copy of its home.
    const std::string inputs = owner + "\n" + sourceDigests({"/tests/installers/rpm_keys.cpp"});
    const std::string made = sharedFixture("rpm-key-" + textDigest(owner), inputs, [&](const std::string& dir) {
        // Made in a home of a short path (the agent's sockets may lie in it)
        // and copied into the fixture once the agent is gone.
        const TempDir maker;
        std::filesystem::permissions(maker.path(), std::filesystem::perms::owner_all);
        const std::vector<std::string> env = {"GNUPGHOME=" + maker.path()};
        runChecked({"gpg", "--batch", "--quiet", "--pinentry-mode", "loopback", "--passphrase", "", "--quick-gen-key",
                    owner, "rsa2048", "sign", "never"},
                   "", env);
        runChecked({"gpgconf", "--kill", "gpg-agent"}, "", env);
        copyTree(maker.path(), dir);
    });
    copyTree(made, home.path());
    std::filesystem::permissions(home.path(), std::filesystem::perms::owner_all);
    const std::vector<std::string> prints = publicKeyFingerprints(armoured());
    if (prints.size() != 1) throw std::runtime_error("gpg made no key for " + owner);
    print = prints.front();
}

std::string RpmSigningKey::armoured() const {
    return runChecked({"gpg", "--batch", "--armor", "--export", owner}, "", {"GNUPGHOME=" + home.path()}).out;
}

void RpmSigningKey::sign(const std::vector<std::string>& files) const {
    std::vector<std::string> argv = {"rpmsign", "--define", "__gpg /usr/bin/gpg", "--define", "_gpg_name " + print,
                                     "--addsign"};
    argv.insert(argv.end(), files.begin(), files.end());
    runChecked(argv, "", {"GNUPGHOME=" + home.path()});
}

std::vector<std::string> installedRpmKeys(const std::string& root) {
    const RunResult listing = run({"rpm", "--root", root, "--dbpath", "/var/lib/rpm", "-qa", "gpg-pubkey*", "--qf",
                                   "%{NAME}-%{VERSION}-%{RELEASE} %{SUMMARY}\\n"});
    std::vector<std::string> lines;
    std::istringstream in(listing.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace wxtest
