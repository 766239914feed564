/*
 * Prepares the machine for one driver test case and reads back what a run did to it. A world
 * serves its own copy of the sample source through nginx, mounts an empty RPM database over the
 * system's, and clears the runs' traces away when it ends. Methods that swap a served package also
 * bring the repository metadata in line with the new bytes. The free functions further down report
 * on packages, processes and locks as text, where an empty string mostly means nothing to complain
 * about. The paths are fixed ones of the machine, so two worlds must not live at the same time.
 */
#include "program_world.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include <pwd.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/shm.h>
#include <unistd.h>

#include "core/lock.h"
#include "core/md5.h"
#include "core/progress.h"
#include "installers/debian_apt_configurator.h"
#include "reports/status_server.h"
#include "updates/mu_installed_db.h"
#include "support/processes.h"
#include "support/shared_fixture.h"
#include "tools/package_builders.h"
#include "tools/sample_generator.h"

namespace fs = std::filesystem;

namespace wxtest {

namespace {

const char kRpmDatabase[] = "/var/lib/rpm";
const char kProductDirectory[] = "/etc/talvo";
const char kLog[] = "/var/log/talvo/install/wendrix3.log";

// Empty lines are dropped and each kept line ends in a newline: "b\n\na" gives "a\nb\n".
std::string sortedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    std::string sorted;
    for (const std::string& line : lines) sorted += line + "\n";
    return sorted;
}

// The build descriptions of the copy whose build directory is an APT tree.
std::vector<fs::path> debianDescriptions(const std::string& root) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const fs::path& path = entry.path();
        if (path.extension() != ".xml" || path.filename().string().rfind("debian-", 0) != 0) continue;
        // A description and its build directory are siblings joined by name: debian-x.xml belongs
        // to dist-debian-x. The other helpers here rebuild the same path from the stem.
        const fs::path directory = path.parent_path() / ("dist-" + path.stem().string());
        if (fs::exists(directory / "dists/bookworm/Release")) found.push_back(path);
    }
    // Directory iteration has no defined order; sorting makes the builds be handled in the same
    // order each time.
    std::sort(found.begin(), found.end());
    return found;
}

// The build descriptions of the copy whose build directory holds rpm files.
std::vector<fs::path> rpmDescriptions(const std::string& root) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const fs::path& path = entry.path();
        // repomd.xml is the index of yum metadata, not a build description.
        if (path.extension() != ".xml" || path.filename() == "repomd.xml") continue;
        const fs::path directory = path.parent_path() / ("dist-" + path.stem().string());
        if (!fs::is_directory(directory)) continue;
        for (const auto& file : fs::directory_iterator(directory)) {
            if (file.path().extension() != ".rpm") continue;
            found.push_back(path);
            // One rpm file is enough. Without the break the description would be listed once per
            // package, and its build signed as often.
            break;
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Replaces the first `from` after `anchor` in the text; raises when either is
// missing.
void replaceAfter(std::string& text, const std::string& anchor, const std::string& from, const std::string& to) {
    const std::string::size_type start = text.find(anchor);
    // The search starts at the anchor's first character, not behind it. Callers rely on this: in
    // "F:name\ns:10\n" the pattern "\ns:10\n" begins with the newline that ends the anchor. A
    // missing anchor passes npos on, so both failures meet in one check.
    const std::string::size_type at = start == std::string::npos ? start : text.find(from, start);
    if (at == std::string::npos) throw std::runtime_error("no \"" + from + "\" after \"" + anchor + "\"");
    text.replace(at, from.size(), to);
}

// The size is kept as decimal text because it is searched for and replaced as text in the
// metadata.
struct PackageFacts {
    std::string size;
    std::string md5;
};

PackageFacts factsOf(const std::string& file) {
    return {std::to_string(fs::file_size(file)), md5OfFile(file)};
}

// Root's home, where the program looks for its rc file.
std::string homeDirectory() {
    // The password database is asked by effective user id, so a changed HOME variable makes no
    // difference here.
    const struct passwd* entry = ::getpwuid(::geteuid());
    if (entry == nullptr || entry->pw_dir == nullptr) throw std::runtime_error("no home directory");
    return entry->pw_dir;
}

// Names the key in the build description and turns its gpgcheck on.
void nameKeyIn(const std::string& description, const SigningKey& signer) {
    std::string text = readFile(description);
    const auto build = text.find("<build ");
    const auto end = text.rfind("</build>");
    if (build == std::string::npos || end == std::string::npos)
        throw std::runtime_error("not a build description: " + description);
    // The key as gpg armours it, line breaks and all.
    text.replace(end, 8, "<gpg_public_key>\n" + signer.armoured() + "</gpg_public_key>\n</build>");
    // The closing tag was edited first so that the offset of the opening one still holds here. The
    // lengths 8 and 7 are those of "</build>" and "<build ".
    text.replace(build, 7, "<build gpgcheck=\"yes\" ");
    writeFile(description, text);
}

// Signs the Release of every Debian build below the root.
void signDebianBuilds(const std::string& root, const SigningKey& signer) {
    for (const fs::path& description : debianDescriptions(root)) {
        writeRelease(description.parent_path() / ("dist-" + description.stem().string()) / "dists/bookworm",
                     "Talvo sample", &signer);
        nameKeyIn(description, signer);
    }
}

// The headers file and the description of an RPM build made to name the
// files' sizes and checksums as they are now (they were `before`), and its
// yum metadata written again.
void followRpmFiles(const fs::path& directory, const fs::path& description, const std::vector<std::string>& files,
                    const std::vector<PackageFacts>& before) {
    std::string headers = runChecked({"gunzip", "--stdout", directory / "headers.gz"}).out;
    std::string text = readFile(description);
    // `files` and `before` run in parallel: before[i] must hold the facts of files[i] as the
    // metadata still names them, since they are the strings searched for. A file of 1000 bytes
    // that has grown to 1500 turns its "s:1000" into "s:1500".
    for (std::size_t i = 0; i < files.size(); ++i) {
        const PackageFacts after = factsOf(files[i]);
        const std::string name = fs::path(files[i]).filename();
        // Two packages may share a size: each change stays in the file's
        // own record and element.
        replaceAfter(headers, "F:" + name + "\n", "\ns:" + before[i].size + "\n", "\ns:" + after.size + "\n");
        replaceAfter(headers, "F:" + name + "\n", "\nM:" + before[i].md5 + "\n", "\nM:" + after.md5 + "\n");
        replaceAfter(text, "file=\"" + name + "\"", "md5=\"" + before[i].md5 + "\"", "md5=\"" + after.md5 + "\"");
        replaceAfter(text, "file=\"" + name + "\"", "size=\"" + before[i].size + "\"", "size=\"" + after.size + "\"");
    }
    // With -n gzip stores neither name nor time, so equal headers give equal bytes.
    writeFile(directory / "headers.gz", runChecked({"gzip", "-n", "-c"}, headers).out);
    writeFile(description, text);
    // The yum metadata holds checksums of the rpm files, so it can only be written once their
    // bytes are final.
    runChecked({"createrepo_c", "--quiet", "--no-database", directory});
}

// Works build by build in a fixed order: note the facts, sign, name the key, then let the metadata
// follow.
void signRpmBuilds(const std::string& root, const SigningKey& signer) {
    for (const fs::path& description : rpmDescriptions(root)) {
        const fs::path directory = description.parent_path() / ("dist-" + description.stem().string());
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(directory))
            if (entry.path().extension() == ".rpm") files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        // Taken before signing, which changes the files: the old sizes and checksums are needed to
        // find the places to update.
        std::vector<PackageFacts> before;
        for (const std::string& file : files) before.push_back(factsOf(file));
        signer.signRpms(files);
        // This and the next call both read the description from disk and write it back, so they
        // have to run one after the other.
        nameKeyIn(description, signer);
        followRpmFiles(directory, description, files, before);
    }
}

// The generated sample source with every build signed (see the header), and
// the home of the key that signed it: made once per build tree, since the
// signing takes longer than most cases, and copied by each world. It is made
// again whenever the generated source or the code that signs it changes.
struct SignedSample {
    std::string keyHome;
    std::string source;
};

const SignedSample& signedSample() {
    // Worked out on the first call and kept for the rest of the process. If the making throws,
    // nothing is kept and the next call tries again.
    static const SignedSample sample = [] {
        const std::string inputs = "sample " + treeDigest(sampleSourceDirectory()) + "\n" +
                                   sourceDigests({"/tests/driver/program_world.cpp", "/tests/installers/apt_world.cpp"});
        const std::string directory = sharedFixture("signed-sample", inputs, [](const std::string& scratch) {
            const SigningKey signer;
            copyTree(sampleSourceDirectory(), scratch + "/source");
            signDebianBuilds(scratch + "/source", signer);
            signRpmBuilds(scratch + "/source", signer);
            // The agent that signed goes with the scratch home's name; each
            // copy of the home starts its own when it signs.
            runChecked({"gpgconf", "--kill", "gpg-agent"}, "", {"GNUPGHOME=" + signer.homeDirectory()});
            // The key has to travel with the source: a world signs its replaced packages from this
            // home, and the build descriptions already name its public key.
            copyTree(signer.homeDirectory(), scratch + "/gnupg");
        });
        return SignedSample{directory + "/gnupg", directory + "/source"};
    }();
    return sample;
}

// The catalogue's links to files of the source (the product icons) name the
// generated tree; the copy's name the copy as served.
void linkFilesOfTheServedCopy(const std::string& root, const std::string& url) {
    const std::string generated = sampleSourceUrl(sampleSourceDirectory());
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".inf3") continue;
        const std::string text = readFile(entry.path());
        const std::string linked = replacedEvery(text, generated, url);
        // Files without such a link are not written at all.
        if (linked != text) writeFile(entry.path(), linked);
    }
}

} // namespace

// The signed sample is needed even when options.signedSource is false, because the signer takes
// its key from there; the option only picks which source is copied.
ProgramWorld::ProgramWorld(const ProgramWorldOptions& options)
    : apt(options.sections, options.debianVersion),
      signer(signedSample().keyHome),
      copy(options.signedSource ? signedSample().source : sampleSourceDirectory()),
      rcPath(homeDirectory() + "/.wendrixrc") {
    fs::create_directories(kRpmDatabase);
    // The tmpfs hides the machine's own database instead of emptying it; unmounting brings it
    // back.
    if (::mount("tmpfs", kRpmDatabase, "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755") != 0)
        throw std::runtime_error("cannot mount an empty /var/lib/rpm");
    rpmMounted = true;
    // Comes after the mount, so that what it writes below /var/lib/rpm lands in the tmpfs.
    initRpmRoot("/");
    // The product's own directory, which its packages would have made: the
    // settings are exported into a file there for the package scripts.
    fs::create_directories(kProductDirectory);
    // Has to be settled before the server starts, as serving() turns TLS on by whether `ca` is
    // set.
    if (options.tls) {
        ca = std::make_unique<TestCa>();
        ca->trustOnlyThis();
    }
    server = std::make_unique<Nginx>(serving(""));
    linkFilesOfTheServedCopy(copy.path(), url());
}

void forgetWhatRunsLeft() {
    const std::string home = homeDirectory();
    // Errors are dropped on purpose in this cleanup: a path that is not there needs no removing,
    // and the destructor calls this function too.
    std::error_code ignored;
    for (const std::string& kept :
         {std::string("/var/log/talvo"), std::string("/tmp/wendrix3.log"), std::string("/var/cache/wendrix/apt"),
          home + "/.wendrix", home + "/.wendrixrc", home + "/orventhal", std::string("/var/cache/orventhal_installer")})
        fs::remove_all(kept, ignored);
    // The entries are collected first and removed afterwards, so the directory does not change
    // under the iterator. The directory itself stays. If it cannot be opened, `listing` is set and
    // the loop does not run.
    std::vector<fs::path> state;
    std::error_code listing;
    for (fs::directory_iterator entry("/var/orventhal", listing), end; !listing && entry != end;
         entry.increment(listing))
        state.push_back(entry->path());
    for (const fs::path& each : state) fs::remove_all(each, ignored);
    // Size 0 without IPC_CREAT only looks for an existing segment and gives -1 when there is none.
    // After IPC_RMID the segment goes away once the last process has detached from it.
    const int segment = ::shmget(STATUS_SEGMENT_KEY, 0, 0);
    if (segment >= 0) ::shmctl(segment, IPC_RMID, nullptr);
}

ProgramWorld::~ProgramWorld() {
    // The status server is stopped before its traces are removed, so that it does not write new
    // ones during the cleanup.
    stopStatusServerAndWait();
    server.reset();
    // The rc file goes with the rest; logSince(0) of a later world reads its
    // own runs alone, and its runs download their packages again.
    forgetWhatRunsLeft();
    // MNT_DETACH takes the mount out of the tree even when something still has a file open in it.
    if (rpmMounted) ::umount2(kRpmDatabase, MNT_DETACH);
}

bool ProgramWorld::requested(const std::string& path) const {
    // The path is given without its leading slash and must match whole: "a/b" is found in "GET
    // /a/b HTTP/1.1" but not in "GET /a/b.gz HTTP/1.1".
    for (const NginxRequest& request : server->requests())
        if (request.request.find(" /" + path + " ") != std::string::npos) return true;
    return false;
}

// Slows down exactly this one path; an empty path goes back to plain serving.
void ProgramWorld::trickle(const std::string& path, const std::string& rate) {
    serveWith(path.empty() ? std::string() : "location = /" + path + " { limit_rate " + rate + "; }");
}

void ProgramWorld::refuse(const std::string& path) { serveWith("location = /" + path + " { return 403; }"); }

// The extra directives replace the earlier ones instead of adding to them, so a trickle() after a
// refuse() lifts the refusal.
void ProgramWorld::serveWith(const std::string& serverExtra) { server->reconfigure(serving(serverExtra)); }

NginxOptions ProgramWorld::serving(const std::string& serverExtra) const {
    NginxOptions options;
    options.root = copy.path();
    options.serverExtra = serverExtra;
    // Added on each call, so that TLS outlasts every reconfiguration.
    if (ca) {
        options.listenExtra = "ssl";
        options.serverExtra += ca->nginxDirectives();
    }
    return options;
}

void ProgramWorld::replaceInServed(const std::string& file, const std::string& from, const std::string& to) const {
    const std::string path = copy / file;
    // Raises when `from` is not in the file, so a case cannot go on with a source it failed to
    // change. No checksum or index elsewhere follows the edit.
    writeFile(path, replacedOnce(readFile(path), from, to));
}

void ProgramWorld::replaceServedPackage(const DebRecipe& recipe, const std::string& build) const {
    const std::string dist = copy / build;
    buildDeb(dist, recipe);
    // Only the plain index is written again: a stale compressed one would win.
    fs::remove(dist + "/dists/bookworm/main/binary-amd64/Packages.gz");
    // Runs after the package is built, so that the repository is described with the new file in
    // it.
    writeAptRepository(dist, "Talvo sample", &signer);
}

void ProgramWorld::replaceServedRpm(const RpmRecipe& recipe, const std::string& build) const {
    const fs::path directory = copy / build;
    // Dropping the 5 characters of "dist-" leads back to the description: dist-abc belongs to
    // abc.xml beside it.
    const fs::path description = directory.parent_path() / (directory.filename().string().substr(5) + ".xml");
    const TempDir scratch;
    // Built aside because the file name comes from the recipe. It must equal that of a served
    // package, whose record in the metadata is then updated; a new name has no record to change.
    const std::string built = buildRpm(scratch.path(), recipe);
    const std::string served = directory / fs::path(built).filename();
    if (!fs::exists(served)) throw std::runtime_error("the build serves no " + served);
    const PackageFacts before = factsOf(served);
    fs::copy_file(built, served, fs::copy_options::overwrite_existing);
    // Signing changes the file again, so the metadata may follow only after it.
    signer.signRpms({served});
    followRpmFiles(directory, description, {served}, {before});
}

void ProgramWorld::rewriteServedRpm(const std::string& file, const std::string& bytes) const {
    const fs::path served = copy / file;
    const fs::path directory = served.parent_path();
    const fs::path description = directory.parent_path() / (directory.filename().string().substr(5) + ".xml");
    // Raises when the file does not exist, so this can change a served package but not add one.
    // Nothing is signed here: the metadata will agree with the given bytes, whatever signature
    // they carry or lack.
    const PackageFacts before = factsOf(served);
    writeFile(served, bytes);
    followRpmFiles(directory, description, {served}, {before});
}

// Only the first occurrence is changed, and a missing one raises instead of returning the text as
// it was.
std::string replacedOnce(std::string text, const std::string& from, const std::string& to) {
    const std::string::size_type at = text.find(from);
    if (at == std::string::npos) throw std::runtime_error("no \"" + from + "\" in the text");
    return text.replace(at, from.size(), to);
}

void ProgramWorld::writeRc(const std::string& content) { writeFile(rcPath, content, 0600); }

RunResult ProgramWorld::run(const std::vector<std::string>& args, const std::vector<std::string>& env,
                            const std::string& input) const {
    return runWendrix(args, env, input);
}

std::string ProgramWorld::dpkgList() { return AptWorld::installed(); }

// Sorted so that lists taken at different times can be compared as text.
std::string ProgramWorld::rpmList() { return sortedLines(runChecked({"rpm", "--dbpath", kRpmDatabase, "-qa"}).out); }

std::string ProgramWorld::dpkgStatus() { return readFile("/var/lib/dpkg/status"); }

std::string ProgramWorld::rpmDatabase() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(kRpmDatabase))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::string bytes;
    for (const fs::path& file : files) {
        const std::string content = readFile(file);
        // Path and size go before each content, so two results are equal only when the same files
        // hold the same bytes.
        bytes += file.string() + " " + std::to_string(content.size()) + "\n" + content;
    }
    return bytes;
}

// Taken before a run and handed to logSince() afterwards, it marks where that run's log begins. A
// log that does not exist yet counts as 0.
std::string::size_type ProgramWorld::logSize() { return exists(kLog) ? readFile(kLog).size() : 0; }

std::string ProgramWorld::logSince(std::string::size_type from) {
    const std::string log = exists(kLog) ? readFile(kLog) : std::string();
    // With a log of 100 bytes, 60 gives the last 40 and 100 gives nothing. The check also keeps
    // substr from throwing on an offset past the end.
    return from < log.size() ? log.substr(from) : std::string();
}

std::string talvoPackageStates() {
    // The status abbreviation is three characters wide and ends in a blank when there is no error,
    // which is why no separator follows it: "talvo-base ii 18.0.2-1".
    const RunResult query = runChecked({"dpkg-query", "-W", "-f", "${Package} ${db:Status-Abbrev}${Version}\\n"});
    std::istringstream in(query.out);
    std::string text;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("talvo-", 0) == 0) text += line + "\n";
    return text;
}

std::string whatRunsLeft(const std::set<std::string>& before, double seconds) {
    std::string findings;
    // Processes get `seconds` to end by themselves before they count as left over.
    if (!waitUntil([&] { return caseProcessesBesides(before).empty(); }, seconds)) {
        const std::string left = caseProcessesBesides(before);
        std::ostringstream said;
        said << "left running " << seconds << " s after the run's end:\n" << left;
        findings += said.str();
        std::istringstream lines(left);
        // Each line starts with the process id, and stoi stops at the first character after it.
        // The processes are killed so that they do not disturb the next case.
        for (std::string line; std::getline(lines, line);) ::kill(std::stoi(line), SIGKILL);
    }
    // Looked at before the status server is stopped below; stopping it first would free its slot
    // and hide the finding. A result of 0 from the test means that nobody holds the slot.
    for (const int slot : {Lock::SLOT_INSTALLER, Lock::SLOT_STATUS_SERVER})
        if (const pid_t holder = Lock::test(slot))
            findings += "lock slot " + std::to_string(slot) + " held by " + std::to_string(holder) + "\n";
    if (!stopStatusServerAndWait()) findings += "a status server does not stop\n";
    return findings;
}

std::string talvoStateMismatch(bool panel, bool patched) {
    std::string wrong;
    // A package the administrator holds is as installed as any other.
    const std::string states = replacedEvery(talvoPackageStates(), " hi ", " ii ");
    if (!contains(states, "talvo-base ii 18.0.2-1\n")) wrong += "talvo-base 18.0.2-1 not installed; ";
    const bool panelThere = contains(states, "talvo-panel ii 18.0.2-1\n");
    // A package that is removed with its configuration kept (rc), or merely known to dpkg (un),
    // counts as gone. The blank after the name keeps longer names that start the same from
    // matching.
    const bool panelKnown = contains(states, "talvo-panel ") && !contains(states, "talvo-panel rc ") &&
                            !contains(states, "talvo-panel un ");
    if (panel && !panelThere) wrong += "talvo-panel 18.0.2-1 not installed; ";
    if (!panel && panelKnown) wrong += "talvo-panel still there; ";
    std::istringstream lines(states);
    for (std::string name, state, version; lines >> name >> state >> version;)
        if (state != "ii" && state != "rc" && state != "un") wrong += name + " is " + state + "; ";
    if (patched && !contains(installedPatches(), "<patch version=\"3\"")) wrong += "patch 3 not recorded; ";
    // The full list is added only to a finding, so an empty result still means that everything
    // matches.
    if (!wrong.empty()) wrong += "dpkg:\n" + states;
    return wrong;
}

std::string talvoRpmsMissing() {
    const std::string rpms = ProgramWorld::rpmList();
    std::string missing;
    // rpm puts the architecture after the release, so each name is looked for as a part of a line.
    for (const char* package : {"talvo-base-18.0.2-1", "talvo-panel-18.0.2-1"})
        if (rpms.find(package) == std::string::npos) missing += std::string(package) + " not installed; ";
    return missing.empty() ? missing : missing + "rpm:\n" + rpms;
}

// A missing database reads as empty text, which makes a check for a patch fail instead of raise.
std::string installedPatches() { return exists(MUInstalledDB::dbPath()) ? readFile(MUInstalledDB::dbPath()) : ""; }

// Taken before a run, this set is the `before` of whatRunsLeft(). The ids stay text, cut off at
// the first blank of each process line.
std::set<std::string> caseProcessIds() {
    std::set<std::string> ids;
    for (const std::string& line : processesOfTheCase()) ids.insert(line.substr(0, line.find(' ')));
    return ids;
}

std::string caseProcessesBesides(const std::set<std::string>& before) {
    std::string text;
    for (const std::string& line : processesOfTheCase())
        if (before.count(line.substr(0, line.find(' '))) == 0 && line.find("nginx") == std::string::npos)
            text += line + "\n";
    return text;
}

void Findings::expect(bool condition, const std::string& what, const RunResult* run) {
    // Failures are gathered instead of thrown, so one case can report several of them, each with
    // the output of its run when one is given.
    if (condition) return;
    text += what + "\n";
    if (run != nullptr) text += "  status " + std::to_string(run->status) + "\n" + run->out + run->err + "\n";
}

std::string joinedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::string componentLine(const std::string& name, const std::string& mode, const std::string& description) {
    std::string line = "  " + name;
    // Pads to column 20, so "abc" is followed by 15 blanks. It also cuts: with the two leading
    // blanks, 18 characters of a name fit.
    line.resize(20, ' ');
    return line + "[" + mode + "] - " + description + "\n";
}

std::string configurationLeft() {
    std::string left;
    for (const char* path : {DebianAPTConfigurator::kListFile, DebianAPTConfigurator::kProxyFile})
        if (exists(path)) left += std::string(path) + "\n";
    return left + AptWorld::filesBelow(DebianAPTConfigurator::kKeyringDirectory);
}

bool stopStatusServerAndWait(double seconds) {
    stopStatusServer();
    // The freed lock slot is what shows that the server has gone. False means it was still held
    // when the time ran out.
    return waitUntil([] { return Lock::test(Lock::SLOT_STATUS_SERVER) == 0; }, seconds);
}

} // namespace wxtest
