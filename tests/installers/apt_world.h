#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tools/package_builders.h"

class Build;

namespace wxtest {

// A private APT and dpkg world in the test's mount namespace: empty file
// systems over APT's configuration, state and cache, dpkg's database,
// debconf's cache and the sample packages' payload directory, so the fixed
// paths of the installer are real and the machine's stay untouched. The
// system's own release is a small local repository with Origin "Debian" and
// the running system's version, known through "debian.sources".
class AptWorld {
public:
    // `sections`: the components the system's release offers.
    // `version`: the release's version, the running system's when empty.
    explicit AptWorld(const std::vector<std::string>& sections = {"main", "contrib", "non-free"},
                      const std::string& version = "");
    ~AptWorld();
    AptWorld(const AptWorld&) = delete;
    AptWorld& operator=(const AptWorld&) = delete;

    // "name version" of every installed package, one a line, sorted; raises
    // when dpkg-query fails.
    static std::string installed();
    // Installs package files with dpkg itself.
    static void dpkgInstall(const std::vector<std::string>& files);
    // The files below a directory, one path a line, sorted ("" when none).
    static std::string filesBelow(const std::string& directory);

private:
    std::vector<std::string> mounted;
    TempDir systemRelease;
};

// A key made with gpg at test time in a key home of its own.
class SigningKey {
public:
    SigningKey();
    // A copy of the key home of another key (a shared fixture's), which
    // stays untouched: the same key, at the cost of a copy.
    explicit SigningKey(const std::string& homeToCopy);
    // A key made at a faked time (gpg's --faked-system-time, as
    // "20200101T000000") that expires `lifetime` later ("1d"); it signs at
    // that time too, so its signatures were good while it lived.
    SigningKey(const std::string& madeAt, const std::string& lifetime);
    // The key's home, for a fixture to copy.
    const std::string& homeDirectory() const { return home.path(); }
    const std::string& fingerprint() const { return print; }
    // The armoured public key.
    std::string armoured() const;
    // Writes "InRelease", a clear-signed copy of the "Release" beside it.
    void signRelease(const std::string& suiteDirectory) const;
    // Writes "Release.gpg", a detached signature of the "Release" beside it.
    void signReleaseDetached(const std::string& suiteDirectory) const;
    // Revokes the key with its own revocation certificate: armoured() then
    // gives the revoked key, and it signs no more.
    void revoke() const;
    // Signs the rpm package files in place (rpmsign).
    void signRpms(const std::vector<std::string>& files) const;

private:
    void readFingerprint();

    // gpg's global options of this key: the faked time, when there is one.
    std::vector<std::string> gpg() const;

    TempDir home;
    std::string print;
    std::string fakedTime;
};

// Writes an APT tree (suite "bookworm", component "main", amd64) over the
// .deb files that lie in `directory`, with apt-ftparchive; signed when a key
// is given.
void writeAptRepository(const std::string& directory, const std::string& origin, const SigningKey* key = nullptr);
// A new "Release" (apt-ftparchive) over the suite's index files, signed when
// a key is given.
void writeRelease(const std::string& suiteDirectory, const std::string& origin, const SigningKey* key = nullptr);

// A recipe of an "all" package with further control lines.
DebRecipe debRecipe(const std::string& name, const std::string& version, const std::string& extraFields = "");

// A product build of its own on a mirror directory: the recipes' packages in
// <mirror>/<productDir>/1.0/dist under an APT tree (signed with the key, whose
// armoured text the build then carries with gpgcheck on), and the build
// whose description names that tree ("1.0/dist bookworm main").
std::shared_ptr<Build> productBuild(const std::string& mirror, const std::string& productDir,
                                    const std::string& releaseId, const std::vector<DebRecipe>& recipes,
                                    const SigningKey* key = nullptr);

// A directory first on PATH whose programs record each run (their arguments,
// one line a run, in "<directory>/<program>.runs") and then run the real
// program, or exit with `failWith` when that is not 0 or when `runReal` is
// false (stand-ins for programs a test must not run, such as a browser).
// PATH is restored at scope end.
class RecordingPath {
public:
    RecordingPath(const std::vector<std::string>& programs, int failWith = 0, bool runReal = true);
    ~RecordingPath();
    RecordingPath(const RecordingPath&) = delete;
    RecordingPath& operator=(const RecordingPath&) = delete;
    // The recorded runs of the program.
    std::vector<std::string> runs(const std::string& program) const;

private:
    TempDir dir;
    std::string oldPath;
};

} // namespace wxtest
