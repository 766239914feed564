/*
 * Builds throwaway APT, dpkg, gpg and PATH surroundings for tests by running the real command line
 * tools. One path makes packages, indexes them, writes a Release over the indexes and then signs
 * it; each step reads the files the one before left, so the order matters. AptWorld uses the first
 * part of that path for the system's own release, and productBuild uses all of it for a product's
 * repository. The objects undo their changes to mounts and PATH in their destructors, so they must
 * live as long as the code under test runs.
 */
#include "installers/apt_world.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <sys/mount.h>

#include "catalogue/build.h"
#include "catalogue/build_inf_file.h"
#include "support/shared_fixture.h"

namespace fs = std::filesystem;

namespace wxtest {

namespace {

// An empty tmpfs goes over each of these. No entry lies inside another, so no mount hides an
// earlier one.
const char* const kEmptyPlaces[] = {"/etc/apt", "/var/lib/apt", "/var/cache/apt", "/var/lib/dpkg",
                                    "/var/cache/debconf", "/opt/sample-payload", "/var/log/apt"};

std::string debianVersion() {
    std::string version = readFile("/etc/debian_version");
    // Cuts trailing blanks and line ends: "12.5\n" becomes "12.5". For a text of blanks alone
    // find_last_not_of gives npos, npos + 1 wraps to 0, and the whole text goes.
    version.erase(version.find_last_not_of(" \n") + 1);
    return version;
}

// Hashes the index files that lie below the suite directory at this moment, so the Packages files
// must be written first. An empty version leaves the Version field out.
void releaseFile(const std::string& suiteDirectory, const std::string& origin, const std::string& version,
                 const std::vector<std::string>& sections) {
    std::string components;
    // Joins with single blanks and none in front: {"main", "contrib"} gives "main contrib".
    for (const std::string& s : sections) components += (components.empty() ? "" : " ") + s;
    const std::string prefix = "APT::FTPArchive::Release::";
    std::vector<std::string> argv = {"apt-ftparchive",
                                     "-o", prefix + "Origin=" + origin,
                                     "-o", prefix + "Label=" + origin,
                                     "-o", prefix + "Suite=stable",
                                     "-o", prefix + "Codename=bookworm",
                                     "-o", prefix + "Architectures=amd64",
                                     "-o", prefix + "Components=" + components};
    if (!version.empty()) argv.insert(argv.end(), {"-o", prefix + "Version=" + version});
    argv.insert(argv.end(), {"release", suiteDirectory});
    // Written beside the tree first: apt-ftparchive would hash a half-written Release into itself.
    const std::string release = runChecked(argv).out;
    writeFile(suiteDirectory + "/Release", release);
}

// The system's own release: no packages, the sections it offers. The same
// for every world of the sections and version: made once per build tree.
std::string systemReleaseFixture(const std::vector<std::string>& sections, const std::string& version) {
    // Each variant its own name: a newer fixture replaces only its own variant's older one.
    std::string name = "system-release-" + version;
    for (const std::string& section : sections) name += "-" + section;
    // The name keeps only letters, digits, dots and hyphens: version "trixie/sid" with section
    // "main" gives "system-release-trixie_sid-main".
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') c = '_';
    // The digests of the two sources that shape the tree are part of the inputs, so an edit to
    // either changes them even when the name stays the same.
    const std::string inputs =
        name + "\n" + sourceDigests({"/tests/installers/apt_world.cpp", "/tests/tools/package_builders.cpp"});
    return sharedFixture(name, inputs, [&](const std::string& root) {
        const std::string suite = root + "/dists/bookworm";
        // One small package a section: APT lists no section whose index is empty.
        for (const std::string& section : sections) {
            fs::create_directories(suite + "/" + section + "/binary-amd64");
            fs::create_directories(root + "/pool/" + section);
            DebRecipe recipe;
            recipe.name = "wx-system-" + section;
            buildDeb(root + "/pool/" + section, recipe);
            // dpkg-scanpackages runs inside the root, so the Filename fields read "pool/main/..."
            // relative to it. APT resolves them against the repository's URI, so the tree still
            // works after it is copied elsewhere. /dev/null stands for an empty override file.
            writeFile(suite + "/" + section + "/binary-amd64/Packages",
                      runChecked({"env", "-C", root, "dpkg-scanpackages", "--multiversion", "pool/" + section,
                                  "/dev/null"})
                          .out);
        }
        // Comes after the loop because the Release lists the hashes of all sections' Packages
        // files.
        releaseFile(suite, "Debian", version, sections);
    });
}

} // namespace

AptWorld::AptWorld(const std::vector<std::string>& sections, const std::string& version) {
    for (const char* place : kEmptyPlaces) {
        fs::create_directories(place);
        // Mounting needs the matching privilege in the current mount namespace; a refusal ends the
        // construction with an exception, before anything is written to the place.
        if (::mount("tmpfs", place, "tmpfs", 0, "mode=0755") != 0)
            throw std::runtime_error(std::string("cannot mount an empty file system over ") + place);
        // Recorded only once the mount stands, so the destructor detaches nothing that was not
        // mounted here.
        mounted.push_back(place);
    }
    // The fresh file systems hide the directories APT and dpkg expect, so they are made again.
    // This must follow the mounts, or they would be created in the machine's own directories.
    for (const char* dir : {"/etc/apt/apt.conf.d", "/etc/apt/sources.list.d", "/etc/apt/preferences.d",
                            "/etc/apt/trusted.gpg.d", "/etc/apt/keyrings", "/etc/apt/auth.conf.d",
                            "/var/lib/apt/lists/partial", "/var/cache/apt/archives/partial", "/var/lib/dpkg/info",
                            "/var/lib/dpkg/updates", "/var/lib/dpkg/triggers", "/var/lib/dpkg/alternatives"})
        fs::create_directories(dir);
    // APT downloads as the user _apt, which has to be able to write to the partial directories.
    for (const char* partial : {"/var/lib/apt/lists/partial", "/var/cache/apt/archives/partial"})
        runChecked({"chown", "_apt:root", partial});
    // An empty status file is a valid dpkg database with no package installed.
    for (const char* file : {"/var/lib/dpkg/status", "/var/lib/dpkg/available"}) writeFile(file, "");

    // Works on a copy, so the fixture shared between tests is not the tree that APT is pointed at.
    copyTree(systemReleaseFixture(sections, version.empty() ? debianVersion() : version), systemRelease.path());
    std::string components;
    for (const std::string& s : sections) components += " " + s;
    // "Trusted: yes" is needed because this release carries no signature. Each component brings
    // its own leading blank, which gives "Components: main contrib".
    writeFile("/etc/apt/sources.list.d/debian.sources", "Types: deb\nURIs: file:" + systemRelease.path() +
                                                            "\nSuites: bookworm\nComponents:" + components +
                                                            "\nTrusted: yes\n");
}

AptWorld::~AptWorld() {
    // Goes backwards through the mounts. MNT_DETACH takes a mount out of the tree even while a
    // process still holds files in it, and the result is ignored because a destructor should not
    // throw.
    for (auto it = mounted.rbegin(); it != mounted.rend(); ++it) ::umount2(it->c_str(), MNT_DETACH);
}

std::string AptWorld::installed() {
    // The doubled backslash hands dpkg-query a literal \n, which it turns into the line end
    // itself.
    const RunResult r = runChecked({"dpkg-query", "-W", "-f", "${Package} ${Version}\\n"});
    std::istringstream in(r.out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// All files go to a single dpkg run, so packages that depend on each other can be given together.
void AptWorld::dpkgInstall(const std::vector<std::string>& files) {
    std::vector<std::string> argv = {"dpkg", "-i"};
    argv.insert(argv.end(), files.begin(), files.end());
    runChecked(argv, "", {"DEBIAN_FRONTEND=noninteractive"});
}

std::string AptWorld::filesBelow(const std::string& directory) {
    std::vector<std::string> paths;
    // A missing directory gives "" instead of an exception. Subdirectories are listed as well as
    // files, each with its full path, and links to directories are not followed.
    if (fs::exists(directory))
        for (const auto& entry : fs::recursive_directory_iterator(directory)) paths.push_back(entry.path().string());
    // Directory iteration has no defined order; sorting makes two listings comparable as plain
    // text.
    std::sort(paths.begin(), paths.end());
    std::string text;
    for (const std::string& path : paths) text += path + "\n";
    return text;
}

SigningKey::SigningKey() {
    // gpg complains about a key home that others can access, so the mode becomes 0700 before its
    // first run.
    fs::permissions(home.path(), fs::perms::owner_all);
    const std::vector<std::string> env = {"GNUPGHOME=" + home.path()};
    // Loopback mode takes the passphrase from the command line, so no pinentry prompt can stall
    // the test. "never" gives the key no expiry date.
    runChecked({"gpg", "--batch", "--quiet", "--pinentry-mode", "loopback", "--passphrase", "", "--quick-gen-key",
                "Sample Signer <signer@sample.test>", "ed25519", "sign", "never"},
               "", env);
    readFingerprint();
}

SigningKey::SigningKey(const std::string& homeToCopy) {
    copyTree(homeToCopy, home.path());
    // Set after the copy, which may have brought the modes of the source with it.
    fs::permissions(home.path(), fs::perms::owner_all);
    readFingerprint();
}

// fakedTime is set in the initialiser list because gpg() reads it in the body. With
// "20200101T000000" and "1d" the key expires on 2 January 2020.
SigningKey::SigningKey(const std::string& madeAt, const std::string& lifetime) : fakedTime(madeAt) {
    fs::permissions(home.path(), fs::perms::owner_all);
    std::vector<std::string> argv = gpg();
    argv.insert(argv.end(), {"--quiet", "--pinentry-mode", "loopback", "--passphrase", "", "--quick-gen-key",
                             "Sample Signer <signer@sample.test>", "ed25519", "sign", lifetime});
    runChecked(argv, "", {"GNUPGHOME=" + home.path()});
    readFingerprint();
}

// Callers append their own options and command to this start. With a faked time it is "gpg --batch
// --faked-system-time 20200101T000000", otherwise just the first two words.
std::vector<std::string> SigningKey::gpg() const {
    std::vector<std::string> argv = {"gpg", "--batch"};
    if (!fakedTime.empty()) argv.insert(argv.end(), {"--faked-system-time", fakedTime});
    return argv;
}

void SigningKey::readFingerprint() {
    const std::vector<std::string> env = {"GNUPGHOME=" + home.path()};
    const std::string listing = runChecked({"gpg", "--batch", "--with-colons", "--list-keys"}, "", env).out;
    std::istringstream in(listing);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("fpr:", 0) != 0) continue;
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, ':');) fields.push_back(field);
        // In a colon listing "fpr" is field 0 and eight empty fields follow, so the fingerprint is
        // field 9. at() throws when a line is shorter. The loop stops at the first such line,
        // which belongs to the primary key and not to a subkey.
        print = fields.at(9);
        break;
    }
    if (print.empty()) throw std::runtime_error("gpg made no key");
}

std::string SigningKey::armoured() const {
    return runChecked({"gpg", "--batch", "--armor", "--export", print}, "", {"GNUPGHOME=" + home.path()}).out;
}

// The Release must already exist. --yes lets gpg replace an earlier InRelease without asking, and
// -u picks the key by its fingerprint.
void SigningKey::signRelease(const std::string& suiteDirectory) const {
    std::vector<std::string> argv = gpg();
    argv.insert(argv.end(), {"--yes", "--pinentry-mode", "loopback", "--passphrase", "", "-u", print, "--clearsign",
                             "-o", suiteDirectory + "/InRelease", suiteDirectory + "/Release"});
    runChecked(argv, "", {"GNUPGHOME=" + home.path()});
}

// Works like signRelease, but the signature goes into a file of its own and does not repeat the
// signed text.
void SigningKey::signReleaseDetached(const std::string& suiteDirectory) const {
    std::vector<std::string> argv = gpg();
    argv.insert(argv.end(), {"--yes", "--pinentry-mode", "loopback", "--passphrase", "", "-u", print,
                             "--detach-sign", "--armor", "-o", suiteDirectory + "/Release.gpg",
                             suiteDirectory + "/Release"});
    runChecked(argv, "", {"GNUPGHOME=" + home.path()});
}

void SigningKey::revoke() const {
    // gpg made the certificate with the key; its armour begins with a ':'
    // that keeps it from being imported by mistake.
    std::string certificate = readFile(home / ("openpgp-revocs.d/" + print + ".rev"));
    // The match starts at the guarding colon, so erasing one character at that position leaves a
    // normal "-----BEGIN" line.
    const std::string::size_type at = certificate.find(":-----BEGIN");
    if (at == std::string::npos) throw std::runtime_error("no revocation certificate for " + print);
    certificate.erase(at, 1);
    std::vector<std::string> argv = gpg();
    argv.insert(argv.end(), {"--quiet", "--import"});
    // The certificate reaches gpg through standard input. The import changes the key inside this
    // object's home only, which is why the method can be const.
    runChecked(argv, certificate, {"GNUPGHOME=" + home.path()});
}

// The defines tell rpm which gpg program to call and which key to use; the key itself is found
// through GNUPGHOME.
void SigningKey::signRpms(const std::vector<std::string>& files) const {
    std::vector<std::string> argv = {"rpmsign", "--define", "__gpg /usr/bin/gpg", "--define", "_gpg_name " + print,
                                     "--addsign"};
    argv.insert(argv.end(), files.begin(), files.end());
    runChecked(argv, "", {"GNUPGHOME=" + home.path()});
}

void writeAptRepository(const std::string& directory, const std::string& origin, const SigningKey* key) {
    const std::string binary = directory + "/dists/bookworm/main/binary-amd64";
    fs::create_directories(binary);
    // Scans "." from inside the directory, so the Filename fields are relative to it, the same
    // place a source's URI names.
    const std::string packages =
        runChecked({"env", "-C", directory, "dpkg-scanpackages", "--multiversion", ".", "/dev/null"}).out;
    writeFile(binary + "/Packages", packages);
    writeRelease(directory + "/dists/bookworm", origin, key);
}

void writeRelease(const std::string& suiteDirectory, const std::string& origin, const SigningKey* key) {
    // An old Release would otherwise be hashed into the new one, and an old InRelease would
    // outlive the text it signed when no key is given. Removing a file that does not exist is no
    // error.
    fs::remove(suiteDirectory + "/Release");
    fs::remove(suiteDirectory + "/InRelease");
    releaseFile(suiteDirectory, origin, "", {"main"});
    if (key != nullptr) key->signRelease(suiteDirectory);
}

DebRecipe debRecipe(const std::string& name, const std::string& version, const std::string& extraFields) {
    DebRecipe recipe;
    recipe.name = name;
    recipe.version = version;
    recipe.extraFields = extraFields;
    return recipe;
}

// The packages must be in place before the repository is written, as its index is made by scanning
// them.
std::shared_ptr<Build> productBuild(const std::string& mirror, const std::string& productDir,
                                    const std::string& releaseId, const std::vector<DebRecipe>& recipes,
                                    const SigningKey* key) {
    const std::string directory = mirror + "/" + productDir + "/1.0/dist";
    fs::create_directories(directory);
    for (const DebRecipe& recipe : recipes) buildDeb(directory, recipe);
    writeAptRepository(directory, "Product " + productDir, key);
    auto build = std::make_shared<Build>(nullptr, "Linux", "Debian", "12", "x86_64", "bookworm", "",
                                         productDir + "/1.0/debian-12-x86_64.xml", "");
    build->base_dir = productDir;
    build->description = std::make_shared<BuildInfFile>();
    BuildInfFile& description = *build->description;
    description.release_id = releaseId;
    description.build_dir = "dist";
    // The first word is relative to base_dir: for productDir "p" the two together give
    // "p/1.0/dist", the directory filled above.
    description.build.apt_source = "1.0/dist bookworm main";
    description.build.os_release_name = "bookworm";
    // Without a key the tree stays unsigned, and the build keeps the check settings it was
    // constructed with.
    if (key != nullptr) {
        build->gpgcheck = true;
        build->gpg_public_key = key->armoured();
    }
    return build;
}

RecordingPath::RecordingPath(const std::vector<std::string>& programs, int failWith, bool runReal) {
    const char* path = std::getenv("PATH");
    oldPath = path == nullptr ? "/usr/bin:/bin" : path;
    for (const std::string& program : programs) {
        const std::string runs = dir / (program + ".runs");
        // Created empty at once, so runs() finds a file and returns no lines for a program that
        // was never started.
        writeFile(runs, "");
        // "$*" joins the arguments with blanks, so a call with "install" and "wx" adds the line
        // "install wx".
        std::string script = "#!/bin/sh\necho \"$*\" >> '" + runs + "'\n";
        // failWith 3 gives "exit 3", and 0 without runReal gives "exit 0". Otherwise exec uses the
        // absolute path, because a lookup through PATH would find this script again, and "$@"
        // keeps arguments with blanks whole.
        script += failWith != 0 || !runReal ? "exit " + std::to_string(failWith) + "\n" : "exec /usr/bin/" + program + " \"$@\"\n";
        writeFile(dir / program, script, 0755);
    }
    ::setenv("PATH", (dir.path() + ":" + oldPath).c_str(), 1);
}

RecordingPath::~RecordingPath() { ::setenv("PATH", oldPath.c_str(), 1); }

// A run without arguments leaves an empty line, which is kept, so it still counts as a run.
std::vector<std::string> RecordingPath::runs(const std::string& program) const {
    std::vector<std::string> lines;
    std::istringstream in(readFile(dir / (program + ".runs")));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

} // namespace wxtest
