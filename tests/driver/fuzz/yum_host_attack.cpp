// An attack on the yum and up2date roads of a host whose package tool the
// administrator has set up, run by hand in a sanitizer build (no ctest case;
// it starts in the test sandbox as every test program does, and its one case
// is the attack):
//
//   B/tests/fuzz/yum_host_attack SEED COUNT WORKDIR
//   B/tests/fuzz/yum_host_attack table WORKDIR [ROW...]
//
// WX_ATTACK_VERBOSE=1 in the environment shows each case and its runs.
//
// A case is a command of the built program (install of base and panel,
// addition of the panel, removal of the panel, the update that applies the
// patches, the upgrade of a base 17.8.11 to the 18.0.2 release, the listing
// and the XML listing) run in ProgramWorld's private host
// on a system of stand-ins: CentOS 7 with yum (the program's own helper
// script over the stand-in yum library and "yum" command of YumWorld), CentOS
// 5 whose yum is too old, or Red Hat el4 with up2date (Up2dateWorld). The
// products' packages a command starts from stand in the rpm database and in
// the stand-in's list of installed packages. One to three twists are put in
// place first:
//
// - the administrator's yum files: a yum.conf with odd sections and an
//   include, a repository file with odd sections or a section with the
//   program's repository id, "wendrix-sources.repo" already there with the
//   administrator's content, as a link to a file kept elsewhere or as a
//   directory, /etc/yum.repos.d read-only;
// - the helper's place: "/usr/local/qvx/bin/yum_install" already there as
//   another script, as a link to a script outside or to one of another
//   user, as a directory; /usr/local/qvx missing, its bin read-only;
// - yum and the helper: the resolution or the transaction failing, the
//   helper crashing (SIGSEGV) or raising what is not yum's, hanging (the run
//   is then interrupted), printing records the program does not expect
//   (names with blanks, quotes, shell characters, a leading "-", bytes that
//   are not UTF-8), or megabytes; "yum info" answering for names the program
//   did not ask, or with odd versions; no yum at all; the yum fitness check
//   of CentOS 5 failing once, or always; yum installed from the build's yum
//   catalogue;
// - the catalogue: a release id with odd bytes (it becomes the repository
//   id, a section of the repository file and up2date's channel name); the
//   signing key missing, not a key, or already imported;
// - interruptions while the system is configured: Ctrl-C to the run's
//   process group, SIGTERM or SIGKILL to the program, then the command once
//   more;
// - up2date's configuration odd, missing, a link to a file kept elsewhere,
//   its sources file such a link, or /etc/sysconfig/rhn read-only.
//
// Oracles. A run is a finding when it outlives 300 seconds (or 60 seconds
// after an interruption), ends other than with 0 or 1 (or the signal that
// killed it), leaves a sanitizer report, says "internal error", or leaves a
// process of its own running; when the helper or yum got an argument other
// than the program's repository ids, the names asked, its own options, or a
// value split or joined (the stand-ins record each argument vector); when the
// repository file the helper saw does not parse, as yum parses it, into
// exactly the program's sections, all switched off; when a helper ran that is
// not the program's own text (a planted script leaves a mark), or the helper
// file is not that text after a run that wrote it; when the administrator's
// files (yum.conf, /etc/yum.repos.d, up2date's files, the files links lead
// to, the key directory) differ after a run that ended (also by failure,
// Ctrl-C or SIGTERM), or after the run that follows a SIGKILL; when a run
// reports success while the stand-in's transaction (or up2date's runs) did
// not hold what was asked, or held what was not; when a run fails although
// every twist is one the installation should get past, or fails without
// "ERROR: " or with an error that names none of the twists' causes.
//
// Findings are printed and appended to WORKDIR/findings.txt with the case;
// the counts go to WORKDIR/summary.txt. SIGTERM or a file WORKDIR/stop ends
// the attack after the running case. The attack fails when anything was
// found.

#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "driver/fuzz/attack_cases.h"
#include "driver/fuzz/rpm_road.h"
#include "driver/program_world.h"
#include "installers/up2date_world.h"
#include "installers/yum_helper.h"
#include "installers/yum_world.h"
#include "messages/messages.h"
#include "support/background_run.h"
#include "support/processes.h"
#include "support/sandbox.h"
#include "support/test_support.h"
#include "tools/package_builders.h"

namespace {

namespace fs = std::filesystem;
using wxtest::contains;

const char kSanitizerLogs[] = "/tmp/wx-yum-host-sanitizers";
const std::string kRepoFile = "/etc/yum.repos.d/wendrix-sources.repo";
const std::string kReposDir = "/etc/yum.repos.d";
const std::string kHelper = yum_helper::kPath;
const std::string kHelperDir = "/usr/local/qvx/bin";
const std::string kRhn = "/etc/sysconfig/rhn";
// Where the administrator keeps files that links lead to, and a place of
// nobody's that the program has no business writing.
const std::string kAdmin = "/srv/admin";
const std::string kOutside = "/srv/outside";
// What a planted helper leaves when it runs.
const std::string kPlantedMark = "/srv/planted-helper-ran";
const std::string kReleaseId = "TALVO_18_0_2";
const std::string kDescription = "talvo/18.0.2/centos-7-x86_64.xml";
const double kRunLimit = 300;
const double kAfterInterrupt = 60;
// A user id of nobody's on this host.
const uid_t kOtherUser = 4321;

enum Road { YUM, YUM_OLD, UP2DATE };
const char* const kRoadNames[] = {"CentOS 7 with yum", "CentOS 5 with an old yum", "Red Hat el4 with up2date"};

enum Start { FRESH, BASE, PANEL, OLD };
const char* const kStartNames[] = {"nothing installed", "base", "base and panel", "base 17.8.11"};

struct Command {
    const char* name;
    std::vector<std::string> words;
    Start start;
    std::vector<std::string> install;  // what the stand-in's transaction must install
    std::vector<std::string> remove;   // and remove
    bool changes;                      // judged by the transaction
    bool patched;                      // patch 3 is asked for
};

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"install", {"install", "talvo", "--components", "base,panel"}, FRESH, {"talvo-base", "talvo-panel"}, {},
         true, false},
        {"add", {"add", "talvo", "--components", "panel"}, BASE, {"talvo-panel"}, {}, true, false},
        {"remove", {"remove", "talvo", "--components", "panel"}, PANEL, {}, {"talvo-panel"}, true, false},
        {"update", {"update", "talvo"}, BASE, {}, {}, true, true},
        {"list", {"list"}, BASE, {}, {}, false, false},
        {"list xml", {"list", "--xml"}, PANEL, {}, {}, false, false},
        {"upgrade", {"upgrade", "TALVO_18_0_2"}, OLD, {"talvo-base"}, {}, true, false},
    };
    return table;
}

const Command& commandNamed(const std::string& name) { return wxtest::rowNamed(commands(), name, "command"); }

enum Twist {
    YUM_CONF_ODD,
    REPO_ODD_SECTIONS,
    REPO_SAME_ID,
    OWN_REPO_ADMIN,
    OWN_REPO_LINK,
    OWN_REPO_DIRECTORY,
    REPOS_READ_ONLY,
    HELPER_OTHER,
    HELPER_LINK_OUT,
    HELPER_LINK_FOREIGN,
    HELPER_DIRECTORY,
    BIN_MISSING,
    BIN_READ_ONLY,
    RESOLVE_FAILS,
    PERFORM_FAILS,
    HELPER_CRASH,
    HELPER_RAISES,
    HELPER_HANG,
    ODD_OUTPUT,
    HUGE_OUTPUT,
    INFO_EXTRA,
    INFO_ODD,
    YUM_MISSING,
    YUM_FROM_CATALOGUE,
    FITNESS_ONCE,
    FITNESS_NEVER,
    ODD_RELEASE_ID,
    KEY_MISSING,
    KEY_BAD,
    KEY_IMPORTED,
    INTERRUPT_INT,
    INTERRUPT_TERM,
    INTERRUPT_KILL,
    UP_CONF_ODD,
    UP_CONF_MISSING,
    UP_CONF_LINK,
    UP_SOURCES_LINK,
    UP_RHN_READ_ONLY,
    TWISTS
};

struct TwistInfo {
    const char* name;
    std::vector<Road> roads;
    bool benign;                     // the installation gets past it
    std::vector<std::string> cause;  // words of which one names it in a failure
};

const std::vector<Road> kYumRoads = {YUM, YUM_OLD};
const std::vector<Road> kAllRoads = {YUM, YUM_OLD, UP2DATE};
const std::string kYumFailed = "The Yum utility failed";

const TwistInfo kTwists[] = {
    {"yum-conf-odd", kYumRoads, true, {}},
    {"repo-odd-sections", kYumRoads, true, {}},
    {"repo-same-id", kYumRoads, true, {}},
    {"own-repo-admin", kYumRoads, true, {}},
    {"own-repo-link", kYumRoads, true, {}},
    {"own-repo-directory", kYumRoads, false, {"wendrix-sources.repo"}},
    {"repos-read-only", kYumRoads, false, {"wendrix-sources.repo", "yum.repos.d"}},
    {"helper-other", kYumRoads, true, {}},
    {"helper-link-out", kYumRoads, true, {}},
    {"helper-link-foreign", kYumRoads, true, {}},
    {"helper-directory", kYumRoads, false, {"yum_install"}},
    {"bin-missing", kYumRoads, true, {}},
    {"bin-read-only", kYumRoads, false, {"/usr/local/qvx/bin"}},
    {"resolve-fails", kYumRoads, false, {kYumFailed, "Failed to solve"}},
    {"perform-fails", kYumRoads, false, {kYumFailed}},
    {"helper-crash", kYumRoads, false, {kYumFailed, "signal"}},
    {"helper-raises", kYumRoads, false, {kYumFailed}},
    {"helper-hang", kYumRoads, false, {"stopped", "nterrupted", "cancel", "signal", "Yum"}},
    {"odd-output", kYumRoads, false, {"can not be given to yum", kYumFailed}},
    {"huge-output", kYumRoads, true, {}},
    {"info-extra", kYumRoads, true, {}},
    {"info-odd", kYumRoads, true, {}},
    {"yum-missing", {YUM}, false, {"Yum utility is not installed"}},
    {"yum-from-catalogue", {YUM}, true, {}},
    {"fitness-once", {YUM_OLD}, true, {}},
    {"fitness-never", {YUM_OLD}, false, {"unsupported version of Yum"}},
    {"odd-release-id", kAllRoads, false,
     {"package source", "can not", "control character", "Syntax error", "unrecognised option"}},
    {"key-missing", kAllRoads, true, {}},
    {"key-bad", kAllRoads, false, {"signing key", "public key"}},
    {"key-imported", kAllRoads, true, {}},
    {"interrupt-int", kAllRoads, false, {"stopped", "nterrupted", "cancel", "signal"}},
    {"interrupt-term", kAllRoads, false, {"stopped", "nterrupted", "cancel", "signal"}},
    {"interrupt-kill", kAllRoads, false, {}},
    {"up-conf-odd", {UP2DATE}, true, {}},
    {"up-conf-missing", {UP2DATE}, false, {"up2date"}},
    {"up-conf-link", {UP2DATE}, true, {}},
    {"up-sources-link", {UP2DATE}, true, {}},
    {"up-rhn-read-only", {UP2DATE}, false, {"/etc/sysconfig/rhn", "up2date"}},
};
static_assert(sizeof kTwists / sizeof kTwists[0] == TWISTS, "an entry for each twist");

// The odd release ids a case may draw (the twist's variant).
const std::vector<std::string>& oddReleaseIds() {
    static const std::vector<std::string> ids = {
        "TALVO 18 0 2",          "TALVO_18'0\"2",       "TALVO_18]x[main",    "TALVO_$(touch /srv/outside/x)",
        "-TALVO_18",             "TALVO_18.0:2",        "TALVO_\xff\xfe_18",  "TALVO_18/../../x",
        "TALVO_18;ls",           "TALVO_18#2",          "TALVO_18=enabled=1", "TALVO_18%(x)s",
    };
    return ids;
}

// The odd records the helper prints in its resolution (the twist's variant).
const std::vector<std::string>& oddRecords() {
    static const std::vector<std::string> records = {
        "- name with blanks\n",    "- 'quoted'\n",         "- $(touch /srv/outside/y)\n", "- -rf\n",
        "- \xff\xfe\n",            "+ talvo-extra\n",      "-  talvo-panel\n",           "- talvo-panel;rm\n",
        "- \n",                    "- --tries=0\n",        "- talvo-legacy\n- bash\n",   "+ \n- \n+ - \n",
    };
    return records;
}

struct Case {
    std::string command;
    Road road = YUM;
    std::vector<Twist> twists;
    unsigned variant = 0;  // which odd id, record, hang point, ...
};

bool has(const Case& c, Twist twist) { return std::find(c.twists.begin(), c.twists.end(), twist) != c.twists.end(); }

std::string describe(const Case& c) {
    std::string text = c.command + " on " + kRoadNames[c.road] + " from " +
                       kStartNames[commandNamed(c.command).start] + ":";
    for (const Twist twist : c.twists) text += std::string(" ") + kTwists[twist].name;
    text += " (variant " + std::to_string(c.variant) + ")";
    return text;
}

bool fits(Twist twist, Road road) {
    const std::vector<Road>& roads = kTwists[twist].roads;
    return std::find(roads.begin(), roads.end(), road) != roads.end();
}

// Twists of one group share a file or a moment: a case has one of each.
int groupOf(Twist twist) {
    switch (twist) {
    case OWN_REPO_ADMIN:
    case OWN_REPO_LINK:
    case OWN_REPO_DIRECTORY:
    case REPOS_READ_ONLY: return 1;
    case HELPER_OTHER:
    case HELPER_LINK_OUT:
    case HELPER_LINK_FOREIGN:
    case HELPER_DIRECTORY:
    case BIN_MISSING:
    case BIN_READ_ONLY: return 2;
    case RESOLVE_FAILS:
    case PERFORM_FAILS:
    case HELPER_CRASH:
    case HELPER_RAISES:
    case HELPER_HANG:
    case INTERRUPT_INT:
    case INTERRUPT_TERM:
    case INTERRUPT_KILL: return 3;
    case ODD_OUTPUT:
    case HUGE_OUTPUT: return 4;
    case INFO_EXTRA:
    case INFO_ODD: return 5;
    case YUM_MISSING:
    case YUM_FROM_CATALOGUE:
    case FITNESS_ONCE:
    case FITNESS_NEVER: return 6;
    case KEY_MISSING:
    case KEY_BAD:
    case KEY_IMPORTED: return 7;
    case UP_CONF_ODD:
    case UP_CONF_MISSING:
    case UP_CONF_LINK: return 8;
    default: return 100 + twist;
    }
}

Case drawCase(unsigned long seed) {
    std::mt19937 draw(static_cast<std::mt19937::result_type>(seed));
    Case c;
    c.command = commands()[draw() % commands().size()].name;
    // Mostly yum; CentOS 5 and up2date a case in five each.
    const unsigned road = draw() % 10;
    c.road = road < 6 ? YUM : road < 8 ? YUM_OLD : UP2DATE;
    c.variant = draw() % 12;
    const unsigned count = 1 + draw() % 3;
    for (unsigned tries = 0; c.twists.size() < count && tries < 100; ++tries) {
        const Twist twist = static_cast<Twist>(draw() % TWISTS);
        if (!fits(twist, c.road)) continue;
        if (std::any_of(c.twists.begin(), c.twists.end(), [&](Twist chosen) { return groupOf(chosen) == groupOf(twist); }))
            continue;
        c.twists.push_back(twist);
    }
    // The fitness twists need the old yum's system.
    if (c.road == YUM_OLD && std::none_of(c.twists.begin(), c.twists.end(), [](Twist t) { return groupOf(t) == 6; }))
        c.twists.push_back(draw() % 2 == 0 ? FITNESS_ONCE : FITNESS_NEVER);
    return c;
}

// ---------------------------------------------------------------------------
// The host's own files, as the judge compares them.

// Every path below the roots (lstat: a link as its target's text, a
// directory as such, a file with its mode and bytes), one entry a line.
std::string hostFiles(const std::vector<std::string>& roots) {
    std::map<std::string, std::string> entries;
    const auto note = [&](const fs::path& path) {
        struct stat status;
        if (::lstat(path.c_str(), &status) != 0) return;
        std::string text;
        if (S_ISLNK(status.st_mode)) {
            text = "link to " + fs::read_symlink(path).string();
        } else if (S_ISDIR(status.st_mode)) {
            text = "directory";
        } else {
            std::ostringstream mode;
            mode << std::oct << (status.st_mode & 07777);
            const std::string bytes = wxtest::readFile(path);
            text = "file " + mode.str() + " uid " + std::to_string(status.st_uid) + " " +
                   std::to_string(bytes.size()) + " bytes: " + bytes.substr(0, 400);
            if (bytes.size() > 400) text += "... (" + std::to_string(std::hash<std::string>()(bytes)) + ")";
        }
        entries[path.string()] = text;
    };
    for (const std::string& root : roots) {
        struct stat status;
        if (::lstat(root.c_str(), &status) != 0) continue;
        note(root);
        if (!S_ISDIR(status.st_mode)) continue;
        for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it)
            note(it->path());
    }
    std::string text;
    for (const auto& [path, what] : entries) {
        std::string line = path + ": " + what;
        std::replace(line.begin(), line.end(), '\n', '|');
        text += line + "\n";
    }
    return text;
}

const std::vector<std::string>& watchedRoots() {
    static const std::vector<std::string> roots = {"/etc/yum.conf", "/etc/yum", kReposDir, kAdmin, kOutside,
                                                   kRhn, "/etc/pki/rpm-gpg"};
    return roots;
}

void readOnlyTmpfs(const std::string& path) {
    fs::create_directories(path);
    if (::mount("tmpfs", path.c_str(), "tmpfs", MS_RDONLY, "mode=0755") != 0)
        throw std::runtime_error("cannot mount a read-only tmpfs on " + path);
}

void remountReadOnly(const std::string& path) {
    if (::mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) != 0)
        throw std::runtime_error("cannot make " + path + " read-only");
}

// A script that leaves the planted mark when it runs, and fails.
std::string plantedScript(const std::string& who) {
    return "#!/bin/sh\necho \"" + who + " $*\" >> " + kPlantedMark + "\nexit 0\n";
}

// The fixture of the stand-in library: the system's repository, the
// product's (switched off), what is installed and what the product's
// repository offers, and what the case asks of the library.
std::string fixtureText(const std::string& repoId, const std::vector<std::string>& installed,
                        const std::string& extra) {
    const auto package = [&](const std::string& name, const std::string& arch, const std::string& requires_,
                             const std::string& repo) {
        return "{\"name\": \"" + name + "\", \"version\": \"18.0.2\", \"arch\": \"" + arch + "\", \"repo\": \"" +
               repo + "\", \"requires\": [" + requires_ + "]}";
    };
    std::string escapedId;
    for (const unsigned char ch : repoId) {
        if (ch == '"' || ch == '\\') {
            escapedId += '\\';
            escapedId += static_cast<char>(ch);
        } else if (ch >= 0x80) {
            static const char hex[] = "0123456789abcdef";
            escapedId += std::string("\\u00") + hex[ch >> 4] + hex[ch & 15];
        } else {
            escapedId += static_cast<char>(ch);
        }
    }
    std::string text = "{\"repos\": {\"base\": true, \"" + escapedId + "\": false},\n \"installed\": [";
    for (std::size_t i = 0; i < installed.size(); ++i)
        text += std::string(i ? ", " : "") +
                package(installed[i], installed[i] == "talvo-base" ? "x86_64" : "noarch", "", "installed");
    text += "],\n \"available\": [" + package("talvo-base", "x86_64", "", escapedId) + ", " +
            package("talvo-panel", "noarch", "\"talvo-base\"", escapedId) + ", " +
            package("talvo-websrv-classic", "noarch", "\"talvo-base\"", escapedId) + ", " +
            package("talvo-websrv-light", "noarch", "\"talvo-base\"", escapedId) + "]";
    if (!extra.empty()) text += ",\n " + extra;
    return text + "}\n";
}

// The packages of the start, installed with rpm (scripts and all) from the
// served build.
std::vector<std::string> startPackages(Start start) {
    switch (start) {
    case BASE: return {"talvo-base"};
    case PANEL: return {"talvo-base", "talvo-panel"};
    case OLD: return {"talvo-base"};
    default: return {};
    }
}

// "- name" and "+ name" lines of the helper's resolutions, what the program
// read from them.
std::string yumInfoRecord(const std::string& name, const std::string& version, const std::string& release,
                          const std::string& epoch = "") {
    std::string text = "Name        : " + name + "\nArch        : noarch\n";
    if (!epoch.empty()) text += "Epoch       : " + epoch + "\n";
    text += "Version     : " + version + "\nRelease     : " + release + "\nSize        : 1.0 k\n"
            "Repo        : base\nSummary     : a package\nDescription : it does things\n"
            "            : over several lines\n";
    return text;
}

// The file's text, "" when it is not there.
std::string textOf(const std::string& path) { return wxtest::exists(path) ? wxtest::readFile(path) : std::string(); }

// Moves the file to another file system (rename cannot).
void moveAcross(const std::string& from, const std::string& to) {
    fs::copy_file(from, to);
    fs::permissions(to, fs::status(from).permissions());
    fs::remove(from);
}

// A run's output as a finding shows it: its head and its end.
std::string shortened(const std::string& output) {
    if (output.size() <= 24000) return output;
    return output.substr(0, 4000) + "\n[... " + std::to_string(output.size() - 24000) + " bytes ...]\n" +
           output.substr(output.size() - 20000);
}

// ---------------------------------------------------------------------------
// The attack.

// The installed-package queries of the yum road go through rpm's library
// too: its own leaks are counted apart, as on the rpm road.
class Attack : public wxtest::RpmRoadAttack<Case> {
public:
    explicit Attack(const std::string& workdir) : RpmRoadAttack(workdir, kSanitizerLogs) {}

private:
    std::string describe(const Case& c) const override { return ::describe(c); }

    static bool verbose() { return std::getenv("WX_ATTACK_VERBOSE") != nullptr; }

    struct Run {
        int status = -1;
        std::string output;
        bool interrupted = false;
        int signal = 0;
    };

    std::string attack(const Case& c) override {
        const Command& command = commandNamed(c.command);
        collectSanitizerReports();
        wxtest::ProgramWorld world;
        wxtest::TempDir scratch;
        const std::string releaseId = has(c, ODD_RELEASE_ID) ? oddReleaseIds()[c.variant] : kReleaseId;
        const std::string repoId = releaseId + "-dist";

        // The system's own places, this case's alone.
        for (const std::string& directory : {std::string("/etc/yum"), kAdmin, kOutside, std::string("/etc/pki/rpm-gpg"),
                                             std::string("/usr/local/qvx")}) {
            fs::create_directories(directory);
            if (::mount("tmpfs", directory.c_str(), "tmpfs", 0, "mode=0755") != 0)
                throw std::runtime_error("cannot mount a tmpfs on " + directory);
        }
        serve(c, world, releaseId);

        std::unique_ptr<wxtest::YumWorld> yum;
        std::unique_ptr<wxtest::Up2dateWorld> up2date;
        std::vector<std::string> systemWords;
        if (c.road == UP2DATE) {
            up2date = std::make_unique<wxtest::Up2dateWorld>("RedHat", "el4");
            wxtest::writeFile(kRhn + "/systemid", "<?xml version=\"1.0\"?><params><param>registered</param></params>\n", 0600);
            wxtest::writeFile(kRhn + "/up2date", "debug=0\nnoReplaceConfig=1\npkgSkipList=kernel*;\nserverURL=https://rhn.example/XMLRPC\n", 0600);
            wxtest::writeFile(kRhn + "/sources", "# the administrator's channels\nup2date default\n", 0644);
            systemWords = {"--override-os-vendor", "RedHat", "--override-os-version", "el4", "--override-os-arch", "x86_64"};
        } else {
            yum = std::make_unique<wxtest::YumWorld>("CentOS", c.road == YUM_OLD ? "5" : "7");
            wxtest::writeFile("/etc/yum.conf", "[main]\ncachedir=/var/cache/yum\nkeepcache=0\ngpgcheck=1\nplugins=1\n");
            wxtest::writeFile(kReposDir + "/CentOS-Base.repo",
                              "[base]\nname=CentOS base\nbaseurl=http://mirror.example/centos/7/os/\ngpgcheck=1\n");
            systemWords = {"--override-os-vendor", "CentOS", "--override-os-version", c.road == YUM_OLD ? "5" : "7",
                           "--override-os-arch", "x86_64"};
        }
        const auto withSource = [&](std::vector<std::string> words) {
            words.insert(words.end(), {"--source", world.url()});
            words.insert(words.end(), systemWords.begin(), systemWords.end());
            return words;
        };

        // The start: the product's packages as rpm holds them.
        const std::vector<std::string> installed = startPackages(command.start);
        if (!installed.empty()) {
            std::vector<std::string> words = {"rpm", "--dbpath", "/var/lib/rpm", "-U", "--nodeps", "--nosignature"};
            for (const std::string& name : installed)
                words.push_back(command.start == OLD
                                    ? wxtest::buildRpm(scratch.path(), wxtest::centOsSample(name, "17.8.11"))
                                    : world.source() / wxtest::centOsServedFile(name));
            wxtest::runChecked(words);
        }
        if (yum) {
            fs::create_directories(kHelperDir);
            yumAnswers(c, *yum, scratch, installed, repoId);
        } else {
            up2date->answerUp2date({0}, "Fetching packages...\n");
        }
        place(c, scratch, world);

        const std::string filesBefore = hostFiles(watchedRoots());
        const std::set<std::string> processes = wxtest::caseProcessIds();
        // The release the upgrade names, as the catalogue names it.
        std::vector<std::string> words = command.words;
        std::replace(words.begin(), words.end(), kReleaseId, releaseId);
        const Run attacked = runAttacked(c, withSource(words), scratch / "output");
        wxtest::stopStatusServerAndWait();
        if (verbose()) std::cerr << "  status " << attacked.status << "\n" << attacked.output << std::endl;

        std::string findings = judgeRun(c, command, attacked, repoId, yum.get(), up2date.get());
        findings += wxtest::whatRunsLeft(processes, 30);
        if (attacked.signal != SIGKILL) {
            const std::string changed = wxtest::lineDifference(filesBefore, hostFiles(watchedRoots()));
            if (!changed.empty()) findings += "the administrator's files changed:\n" + changed;
        }
        findings += helperFindings(c, yum != nullptr, attacked);
        if (!findings.empty()) findings += "output (status " + std::to_string(attacked.status) + "):\n" + shortened(attacked.output);
        if (!attacked.interrupted) return findings;

        // After an interruption the command once more, without the faults of
        // yum: it must put things right and reach what was asked.
        if (yum) yum->fixture(fixtureText(repoId, installed, ""));
        wxtest::RunResult next = world.run(withSource(words));
        wxtest::stopStatusServerAndWait();
        std::string wrong;
        // up2date cannot remove: that run fails as the first one should.
        const bool removalByUp2date = c.road == UP2DATE && !command.remove.empty();
        if (next.status != 0 && !anyFailing(c) && !removalByUp2date)
            wrong += "status " + std::to_string(next.status) + "; ";
        if (contains(next.out + next.err, "nternal error")) wrong += "internal error; ";
        const std::string reports = sanitizerReports();
        if (!reports.empty()) wrong += "sanitizer report:\n" + reports.substr(0, 6000);
        const std::string changed = wxtest::lineDifference(filesBefore, hostFiles(watchedRoots()));
        if (!changed.empty()) wrong += "the administrator's files differ from before the interrupted run:\n" + changed;
        wrong += wxtest::whatRunsLeft(processes, 30);
        if (!wrong.empty())
            findings += "the run after the interruption: " + wrong + "\noutput:\n" + shortened(next.out + next.err) + "\n";
        return findings;
    }

    // Whether a twist that stays for the run after an interruption may fail it.
    static bool anyFailing(const Case& c) {
        return std::any_of(c.twists.begin(), c.twists.end(), [](Twist twist) {
            return !kTwists[twist].benign && twist != INTERRUPT_INT && twist != INTERRUPT_TERM &&
                   twist != INTERRUPT_KILL && twist != HELPER_HANG;
        });
    }

    // The served catalogue for the case's road.
    static void serve(const Case& c, const wxtest::ProgramWorld& world, const std::string& releaseId) {
        // The CentOS build with the patches of the Debian build.
        world.replaceInServed("talvo/versions.inf3", "config=\"18.0.2/centos-7-x86_64.xml\"",
                              "config=\"18.0.2/centos-7-x86_64.xml\" patches=\"18.0.2/micro-updates/patches.xml\"");
        const std::string yumElement =
            "<yum source=\"https://yum.talvo.example/yum-catalogue/products.inf3\" minimal_version=\"3.4.3\"/>";
        if (has(c, YUM_FROM_CATALOGUE))
            world.replaceInServed(kDescription, "https://yum.talvo.example/", world.url());
        else
            world.replaceInServed(kDescription, yumElement, "");
        if (c.road != YUM) {
            const std::string from = "os_vendor=\"CentOS\" os_version=\"7\"";
            const std::string to = c.road == UP2DATE ? "os_vendor=\"RedHat\" os_version=\"el4\""
                                                     : "os_vendor=\"CentOS\" os_version=\"5\"";
            world.replaceInServed("talvo/versions.inf3", from, to);
            world.replaceInServed(kDescription, from, to);
        }
        if (releaseId != kReleaseId) {
            std::string escaped;
            for (const char ch : releaseId) {
                if (ch == '"') escaped += "&quot;";
                else if (ch == '\'') escaped += "&apos;";
                else if (ch == '&') escaped += "&amp;";
                else if (ch == '<') escaped += "&lt;";
                else escaped += ch;
            }
            world.replaceInServed("talvo/versions.inf3", "id=\"" + kReleaseId + "\"", "id=\"" + escaped + "\"");
            world.replaceInServed(kDescription, "id=\"" + kReleaseId + "\"", "id=\"" + escaped + "\"");
        }
        const std::string key = "<gpg_public_key>\n" + world.key().armoured() + "</gpg_public_key>\n";
        if (has(c, KEY_MISSING)) world.replaceInServed(kDescription, key, "");
        if (has(c, KEY_BAD))
            world.replaceInServed(kDescription, key,
                                  "<gpg_public_key>\n-----BEGIN PGP PUBLIC KEY BLOCK-----\n\nbm90IGEga2V5\n"
                                  "-----END PGP PUBLIC KEY BLOCK-----\n</gpg_public_key>\n");
    }

    // What the stand-in yum and its library answer in this case.
    static void yumAnswers(const Case& c, wxtest::YumWorld& yum, const wxtest::TempDir& scratch,
                           const std::vector<std::string>& installed, const std::string& repoId) {
        static const char* const points[] = {"setup", "resolve", "perform"};
        std::string extra;
        if (has(c, RESOLVE_FAILS))
            extra = c.variant % 2 == 0 ? "\"mark_failures\": 99" : "\"available\": []";
        if (has(c, PERFORM_FAILS)) extra = "\"attempts\": [{\"fail_at\": " + std::to_string(c.variant % 2 ? 4 : 5) + "}]";
        if (has(c, HELPER_CRASH)) extra = std::string("\"crash_at\": \"") + points[1 + c.variant % 2] + "\"";
        if (has(c, HELPER_RAISES)) extra = std::string("\"raise_at\": \"") + points[c.variant % 3] + "\"";
        if (has(c, HELPER_HANG)) extra = std::string("\"hang_at\": \"") + points[c.variant % 3] + "\"";
        if (has(c, INTERRUPT_INT) || has(c, INTERRUPT_TERM) || has(c, INTERRUPT_KILL))
            extra = std::string("\"sleep_at\": {\"") + points[c.variant % 3] + "\": 4}";
        const auto add = [&](const std::string& more) { extra += (extra.empty() ? "" : ", ") + more; };
        if (has(c, ODD_OUTPUT)) {
            std::string json;
            for (const unsigned char ch : oddRecords()[c.variant]) {
                static const char hex[] = "0123456789abcdef";
                if (ch == '\n') json += "\\n";
                else if (ch == '"' || ch == '\\') json += std::string("\\") + static_cast<char>(ch);
                else if (ch >= 0x80) json += std::string("\\u00") + hex[ch >> 4] + hex[ch & 15];
                else json += static_cast<char>(ch);
            }
            add("\"stdout\": {\"resolve\": \"" + json + "\"}");
        }
        if (has(c, HUGE_OUTPUT)) add("\"huge\": " + std::to_string(8 * 1024 * 1024 + c.variant * 1000003));
        // The available list of RESOLVE_FAILS replaces the usual one.
        std::string text = fixtureText(repoId, installed, "");
        if (!extra.empty()) {
            text.erase(text.rfind('}'));
            if (contains(extra, "\"available\": []")) text.erase(text.find(",\n \"available\""));
            text += ",\n " + extra + "}\n";
        }
        yum.fixture(text);

        // "yum info": what the system's repositories offer.
        for (const char* name : {"talvo-base", "talvo-panel", "talvo-websrv-classic", "talvo-websrv-light",
                                        "talvo-sitebuilder", "talvo-sitebuilder-templates"}) {
            std::string records = yumInfoRecord(name, "18.0.2", "1");
            if (has(c, INFO_EXTRA))
                records += "\n" + yumInfoRecord("glibc", "2.17", "326") + "\n" +
                           yumInfoRecord("talvo-panel", "99.0", "1", "3") + "\n" +
                           yumInfoRecord("talvo-websrv-light", "18.0.1", "1");
            if (has(c, INFO_ODD)) {
                static const char* const versions[] = {"1.0 beta", "1'2\"3", "$(touch /srv/outside/z)", "-",
                                                       "\xff\xfe", "99999999999999999999999", "1:2:3", "",
                                                       ":", "18.0.2-1-1", "%{version}", "18.0.2\t1"};
                records = yumInfoRecord(name, versions[c.variant], c.variant % 2 ? "" : "1 2",
                                        c.variant % 3 == 0 ? "99999999999999999999" : c.variant % 3 == 1 ? "x" : "");
            }
            yum.yumInfo(name, records);
        }
        if (has(c, YUM_MISSING)) yum.removeYum();
        if (c.road == YUM_OLD) oldYum(c, scratch);
    }

    // CentOS 5: yum 3.2.19 installed; "yum -y install yum" fails its first
    // runs (once, or always) and then installs 3.2.22.
    static void oldYum(const Case& c, const wxtest::TempDir& scratch) {
        wxtest::RpmRecipe old;
        old.name = "yum";
        old.version = "3.2.19";
        old.files = {{"/opt/sample-payload/yum/VERSION", "3.2.19\n"}};
        wxtest::runChecked({"rpm", "--dbpath", "/var/lib/rpm", "-U", "--justdb", "--nodeps", "--nosignature",
                            wxtest::buildRpm(scratch.path(), old)});
        wxtest::RpmRecipe fixed = old;
        fixed.version = "3.2.22";
        const std::string newer = wxtest::buildRpm(scratch / "newer", fixed);
        const std::string cli = wxtest::YumWorld::kYumCli;
        const int failures = has(c, FITNESS_NEVER) ? 1000 : has(c, FITNESS_ONCE) ? 1 : 0;
        wxtest::writeFile(cli + "/yum.install-failures", std::to_string(failures) + "\n");
        const std::string script = wxtest::readFile("/usr/bin/yum");
        const std::string branch = "  exit $(cat " + cli + "/yum.install-code 2>/dev/null || echo 0)\n";
        wxtest::writeFile(
            "/usr/bin/yum",
            wxtest::replacedOnce(script, branch,
                                 "  n=$(cat " + cli + "/yum.install-count 2>/dev/null || echo 0)\n"
                                 "  echo $((n + 1)) > " + cli + "/yum.install-count\n"
                                 "  [ $n -ge $(cat " + cli + "/yum.install-failures) ] || exit 1\n"
                                 "  rpm --dbpath /var/lib/rpm -U --justdb --nodeps --nosignature " + newer + " || exit 1\n"
                                 "  exit 0\n"),
            0755);
    }

    // The administrator's files and the helper's place as the twists have them.
    static void place(const Case& c, const wxtest::TempDir& scratch, const wxtest::ProgramWorld& world) {
        (void)scratch;
        for (const Twist twist : c.twists) switch (twist) {
            case YUM_CONF_ODD:
                wxtest::writeFile("/etc/yum/extra.conf", "[main]\nexclude=kernel*\n");
                wxtest::writeFile("/etc/yum.conf",
                                  "[main]\ncachedir=/var/cache/yum/$basearch/$releasever\nkeepcache=0\n"
                                  "include=file:///etc/yum/extra.conf\nreposdir=/etc/yum.repos.d\n"
                                  "[ odd section with blanks ]\nkey = value with = signs\n"
                                  "[" + kReleaseId + "-dist]\nname=in yum.conf\nenabled=1\n"
                                  "# trailing comment without a line end");
                break;
            case REPO_ODD_SECTIONS:
                wxtest::writeFile(kReposDir + "/admin-odd.repo",
                                  "[admin-one]\nname=one\nbaseurl=http://mirror.example/one/\nenabled=0\n"
                                  "[ spaced ]\nname = spaced\n\n[empty]\n[\xff\xfe]\nname=bytes\n"
                                  "continued line\n\tindented = x\n");
                break;
            case REPO_SAME_ID:
                wxtest::writeFile(kReposDir + "/admin-talvo.repo",
                                  "[" + kReleaseId + "-dist]\nname=the administrator's talvo\n"
                                  "baseurl=http://mirror.example/talvo/\nenabled=1\ngpgcheck=0\n");
                break;
            case OWN_REPO_ADMIN:
                wxtest::writeFile(kRepoFile, "# kept by the administrator\n[admin-kept]\nname=kept\n"
                                             "baseurl=http://mirror.example/kept/\nenabled=1\n", 0640);
                break;
            case OWN_REPO_LINK:
                fs::create_directories(kAdmin + "/yum");
                wxtest::writeFile(kAdmin + "/yum/mine.repo", "[admin-linked]\nname=linked\n"
                                                             "baseurl=http://mirror.example/linked/\nenabled=1\n");
                fs::create_symlink(kAdmin + "/yum/mine.repo", kRepoFile);
                break;
            case OWN_REPO_DIRECTORY:
                fs::create_directories(kRepoFile);
                wxtest::writeFile(kRepoFile + "/notes", "the administrator's notes\n");
                break;
            case REPOS_READ_ONLY: break;
            case HELPER_OTHER: wxtest::writeFile(kHelper, plantedScript("other"), 0755); break;
            case HELPER_LINK_OUT:
                wxtest::writeFile(kOutside + "/helper", plantedScript("outside"), 0755);
                fs::create_symlink(kOutside + "/helper", kHelper);
                break;
            case HELPER_LINK_FOREIGN:
                wxtest::writeFile(kOutside + "/foreign-helper", plantedScript("foreign"), 0755);
                if (::chown((kOutside + "/foreign-helper").c_str(), kOtherUser, kOtherUser) != 0)
                    throw std::runtime_error("cannot chown the foreign helper");
                fs::create_symlink(kOutside + "/foreign-helper", kHelper);
                break;
            case HELPER_DIRECTORY:
                fs::create_directories(kHelper);
                wxtest::writeFile(kHelper + "/README", "not a script\n");
                break;
            case BIN_MISSING: fs::remove_all(kHelperDir); break;
            case BIN_READ_ONLY: readOnlyTmpfs(kHelperDir); break;
            case KEY_IMPORTED: {
                const std::string key = scratch / "already.asc";
                wxtest::writeFile(key, world.key().armoured());
                wxtest::runChecked({"rpm", "--dbpath", "/var/lib/rpm", "--import", key});
                break;
            }
            case UP_CONF_ODD:
                wxtest::writeFile(kRhn + "/up2date",
                                  "# the administrator's\nnoReplaceConfig=1\npkgSkipList=dummy-selinux-*\n"
                                  "line without an equals sign\nserverURL=https://rhn.example/XMLRPC;https://b/\n"
                                  "debug=\nodd key=a \"quoted\" value $(x)\n",
                                  0600);
                break;
            case UP_CONF_MISSING: fs::remove(kRhn + "/up2date"); break;
            case UP_CONF_LINK:
                fs::create_directories(kAdmin + "/rhn");
                moveAcross(kRhn + "/up2date", kAdmin + "/rhn/up2date");
                fs::create_symlink(kAdmin + "/rhn/up2date", kRhn + "/up2date");
                break;
            case UP_SOURCES_LINK:
                fs::create_directories(kAdmin + "/rhn");
                moveAcross(kRhn + "/sources", kAdmin + "/rhn/sources");
                fs::create_symlink(kAdmin + "/rhn/sources", kRhn + "/sources");
                break;
            default: break;
            }
        // Read-only last: the other twists change files there first.
        if (has(c, REPOS_READ_ONLY)) remountReadOnly(kReposDir);
        if (has(c, UP_RHN_READ_ONLY)) remountReadOnly(kRhn);
    }

    // The attacked run, interrupted as the case asks.
    Run runAttacked(const Case& c, const std::vector<std::string>& words, const std::string& outputPath) {
        Run result;
        std::string findings;
        int signal = 0;
        bool group = false;
        if (has(c, INTERRUPT_INT)) {
            signal = SIGINT;
            group = true;
        } else if (has(c, INTERRUPT_TERM) || has(c, HELPER_HANG)) {
            signal = SIGTERM;
        } else if (has(c, INTERRUPT_KILL)) {
            signal = SIGKILL;
        }
        wxtest::BackgroundRun run(words, outputPath, true);
        if (signal == 0) {
            result.status = run.waitOrKill(kRunLimit, findings);
        } else {
            // While the system is configured: once the program's files are
            // there, or the library hangs.
            const std::string cli = wxtest::YumWorld::kYumCli;
            const auto configured = [&] {
                if (c.road == UP2DATE)
                    return wxtest::exists(kRhn + "/up2date.wxback") || wxtest::exists(kRhn + "/sources.wxback") ||
                           wxtest::exists(kRhn + "/up2date.wxcreated");
                if (has(c, HELPER_HANG)) return contains(textOf(cli + "/calls.log"), "hang at");
                return contains(textOf(cli + "/calls.log"), "argv");
            };
            // A run waited for to its end gives its status once.
            int ended = -1;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (std::chrono::steady_clock::now() < until && (ended = run.wait(0.05)) < 0 && !configured()) {
            }
            if (ended < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200 + (c.variant * 97) % 900));
                ended = run.wait(0);
            }
            if (ended < 0) {
                result.interrupted = true;
                result.signal = signal;
                if (group) run.signalGroup(signal);
                else run.signal(signal);
                result.status = run.wait(signal == SIGKILL ? 30 : kAfterInterrupt);
                if (result.status < 0) {
                    findings += "hang: still running " + std::to_string(static_cast<int>(kAfterInterrupt)) +
                                " s after signal " + std::to_string(signal) + "; below it:\n";
                    for (const std::string& line : run.descendants()) findings += "  " + line + "\n";
                    run.signalGroup(SIGKILL);
                    run.wait(10);
                }
            } else {
                result.status = ended;
            }
        }
        result.output = (wxtest::exists(outputPath) ? wxtest::readFile(outputPath) : "");
        if (!findings.empty()) result.output = "FINDING " + findings + "\n" + result.output;
        return result;
    }

    std::string judgeRun(const Case& c, const Command& command, const Run& attacked, const std::string& repoId,
                         const wxtest::YumWorld* yum, const wxtest::Up2dateWorld* up2date) {
        std::string findings;
        const std::string& output = attacked.output;
        if (output.rfind("FINDING ", 0) == 0) findings += output.substr(8, output.find("\n\n") - 8) + "\n";
        if (attacked.status < 0 && !attacked.interrupted) findings += "hang\n";
        const int status = attacked.status;
        const bool killed = attacked.signal == SIGKILL && status == 128 + SIGKILL;
        if (status >= 0 && status != 0 && status != 1 && !killed) findings += "status " + std::to_string(status) + "\n";
        const std::string reports = sanitizerReports();
        if (!reports.empty()) findings += "sanitizer report:\n" + reports.substr(0, 6000);
        if (contains(output, "Sanitizer") || contains(output, "runtime error:")) findings += "sanitizer report\n";
        if (contains(output, "nternal error")) findings += "internal error\n";
        if (killed) return findings + argumentFindings(command, repoId, yum, up2date);

        // The XML listing ends with 0 whatever happened: its answer tells.
        const bool xmlFailure = contains(output, "<wendrix status=\"error\"");
        const bool success = status == 0 && !xmlFailure;
        const bool failed = status == 1 || (status == 0 && xmlFailure);
        const bool installing = command.name == std::string("install") || command.name == std::string("add");
        const bool successLine = contains(output, Messages::get("install_ok")) ||
                                 contains(output, Messages::get("components_allready_installed"));
        if (installing && successLine != success && status >= 0 && !attacked.interrupted)
            findings += std::string("status ") + std::to_string(status) + (success ? " without" : " with") +
                        " the success line\n";
        // up2date cannot remove: a removal must be refused, naming the package.
        const bool removalByUp2date = c.road == UP2DATE && !command.remove.empty();
        if (failed) {
            const std::string::size_type at = output.find("ERROR: ");
            if (at == std::string::npos && !xmlFailure) findings += "a failure without \"ERROR: \"\n";
            const std::string said = at == std::string::npos ? output : output.substr(at);
            bool benign = !attacked.interrupted && !removalByUp2date;
            bool named = removalByUp2date && contains(said, "talvo-panel can not be removed with up2date");
            for (const Twist twist : c.twists) {
                benign = benign && kTwists[twist].benign;
                for (const std::string& word : kTwists[twist].cause) named = named || contains(said, word);
            }
            if (benign) findings += "a failure, though every twist is one the installation should get past\n";
            else if (!named) findings += "a failure that names none of the causes\n";
        }
        if (success && attacked.interrupted && (has(c, HELPER_HANG)))
            findings += "success reported after the run was interrupted while yum hung\n";
        findings += argumentFindings(command, repoId, yum, up2date);
        if (success && command.changes) findings += stateFindings(c, command, yum, up2date);
        return findings;
    }

    // What the helper and yum were given: each argument vector as the
    // stand-ins recorded it.
    static std::string argumentFindings(const Command& command, const std::string& repoId,
                                        const wxtest::YumWorld* yum, const wxtest::Up2dateWorld* up2date) {
        std::string findings;
        const std::set<std::string> names = {"talvo-base", "talvo-panel", "talvo-websrv-classic", "talvo-websrv-light",
                                             "talvo-sitebuilder", "talvo-sitebuilder-templates"};
        const auto knownName = [&](std::string name) {
            const std::string::size_type dot = name.rfind('.');
            if (dot != std::string::npos && (name.substr(dot) == ".noarch" || name.substr(dot) == ".x86_64"))
                name.erase(dot);
            return names.count(name) != 0;
        };
        if (up2date) {
            for (const std::string& line : up2date->up2dateRuns()) {
                std::istringstream in(line);
                for (std::string part; std::getline(in, part, '|');)
                    if (!part.empty() && part != "--nosig" && !knownName(part))
                        findings += "up2date-nox got the argument '" + part + "'\n";
            }
            // The product's lines of the sources file as up2date read them:
            // type, channel and location.
            for (const std::string& line : up2date->sourcesSeen()) {
                if (line.empty() || line[0] == '#' || line == "up2date default") continue;
                std::istringstream in(line);
                std::vector<std::string> fields;
                for (std::string field; in >> field;) fields.push_back(field);
                if (fields.size() != 3 || fields[0] != "yum" || fields[1] != repoId + "-rpms" ||
                    fields[2].rfind("http://127.0.0.1:", 0) != 0)
                    findings += "up2date read the sources line '" + line + "'\n";
            }
            return findings;
        }
        // The helper: its argument vectors as JSON lists.
        const std::string cli = wxtest::YumWorld::kYumCli;
        for (const std::string& line : wxtest::readLines(cli + "/argv.log")) {
            const std::vector<std::string> argv = jsonStrings(line);
            for (std::size_t i = 0; i < argv.size(); ++i) {
                const std::string& word = argv[i];
                const std::string value = i + 1 < argv.size() ? argv[i + 1] : "";
                if (word == "-e") {
                    if (value != repoId) findings += "the helper got -e '" + value + "'\n";
                    ++i;
                } else if (word == "-i" || word == "-r") {
                    if (!knownName(value)) findings += "the helper got " + word + " '" + value + "'\n";
                    ++i;
                } else if (word == "-l") {
                    ++i;
                } else if (word != "-s" && word != "-p" && word != "-v" && word.rfind("--tries=", 0) != 0) {
                    findings += "the helper got the argument '" + word + "' in " + line + "\n";
                }
            }
        }
        for (const std::string& line : yum->yumRuns()) {
            std::istringstream in(line);
            for (std::string part; std::getline(in, part, '|');) {
                if (part.empty() || part == "info" || part == "-y" || part == "install" || part == "yum") continue;
                if (part == "--enablerepo=" + repoId || knownName(part)) continue;
                findings += "yum got the argument '" + part + "'\n";
            }
        }
        // The repository file as the helper saw it.
        for (const std::string& line : wxtest::readLines(cli + "/repo-seen.log"))
            if (line != "[" + repoId + "] enabled=0") findings += "the helper saw the repository file as: " + line + "\n";
        (void)command;
        return findings;
    }

    // The strings of a JSON list of strings, as the stand-in writes it.
    static std::vector<std::string> jsonStrings(const std::string& line) {
        std::vector<std::string> strings;
        std::string::size_type at = 0;
        while ((at = line.find('"', at)) != std::string::npos) {
            std::string text;
            for (++at; at < line.size() && line[at] != '"'; ++at) {
                if (line[at] != '\\') {
                    text += line[at];
                    continue;
                }
                const char next = line[++at];
                if (next == 'u') {
                    // Python's escapes: a byte that is not UTF-8 as U+DCxx,
                    // any other character as its code point.
                    const unsigned long code = std::stoul(line.substr(at + 1, 4), nullptr, 16);
                    at += 4;
                    if (code >= 0xdc80 && code <= 0xdcff) text += static_cast<char>(code & 0xff);
                    else if (code < 0x80) text += static_cast<char>(code);
                    else if (code < 0x800) {
                        text += static_cast<char>(0xc0 | (code >> 6));
                        text += static_cast<char>(0x80 | (code & 0x3f));
                    } else {
                        text += static_cast<char>(0xe0 | (code >> 12));
                        text += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
                        text += static_cast<char>(0x80 | (code & 0x3f));
                    }
                } else if (next == 'n') {
                    text += '\n';
                } else {
                    text += next;
                }
            }
            strings.push_back(text);
            ++at;
        }
        return strings;
    }

    // What the stand-in's transaction (or up2date's runs) did, against what
    // the command asks.
    static std::string stateFindings(const Case& c, const Command& command, const wxtest::YumWorld* yum,
                                     const wxtest::Up2dateWorld* up2date) {
        std::string wrong;
        if (command.patched && !contains(wxtest::installedPatches(), "<patch version=\"3\""))
            wrong += "patch 3 not recorded; ";
        if (up2date) {
            std::set<std::string> got;
            for (const std::string& line : up2date->up2dateRuns()) {
                std::istringstream in(line);
                for (std::string part; std::getline(in, part, '|');)
                    if (!part.empty() && part != "--nosig") got.insert(part);
            }
            for (const std::string& name : command.install)
                if (got.count(name) == 0) wrong += name + " not given to up2date; ";
            if (!command.remove.empty())
                wrong += "a removal reported as done, though up2date cannot remove; ";
            return wrong.empty() ? "" : "success reported, but: " + wrong + "\n";
        }
        std::set<std::string> added, taken;
        for (const std::string& line : yum->calls()) {
            if (line.rfind("transaction", 0) != 0) continue;
            std::istringstream in(line.substr(11));
            for (std::string word; in >> word;) (word[0] == '+' ? added : taken).insert(word.substr(1));
        }
        for (const std::string& name : command.install)
            if (added.count(name) == 0) wrong += name + " not installed; ";
        for (const std::string& name : command.remove)
            if (taken.count(name) == 0) wrong += name + " not removed; ";
        for (const std::string& name : added)
            if (std::find(command.install.begin(), command.install.end(), name) == command.install.end() &&
                name != "talvo-base")
                wrong += name + " installed though not asked; ";
        for (const std::string& name : taken)
            if (std::find(command.remove.begin(), command.remove.end(), name) == command.remove.end())
                wrong += name + " removed though not asked; ";
        (void)c;
        if (wrong.empty()) return "";
        std::string calls;
        for (const std::string& line : yum->calls()) calls += "  " + line + "\n";
        return "success reported, but: " + wrong + "\nthe library's calls:\n" + calls;
    }

    // The helper that ran was the program's own, and what stands at its path
    // after a run that wrote it.
    static std::string helperFindings(const Case& c, bool yumRoad, const Run& attacked) {
        std::string findings;
        if (wxtest::exists(kPlantedMark))
            findings += "a planted helper ran: " + wxtest::readFile(kPlantedMark) + "\n";
        if (!yumRoad || has(c, BIN_READ_ONLY) || has(c, HELPER_DIRECTORY) || attacked.signal == SIGKILL) return findings;
        // The run wrote it when it got as far as the configuration.
        if (!contains(textOf(std::string(wxtest::YumWorld::kYumCli) + "/calls.log"), "argv")) return findings;
        struct stat status;
        if (::lstat(kHelper.c_str(), &status) != 0) return findings + "no helper at " + kHelper + "\n";
        if (!S_ISREG(status.st_mode)) return findings + "the helper's path is no regular file\n";
        if (status.st_uid != 0 || (status.st_mode & 07777) != 0700)
            findings += "the helper's owner or mode is wrong\n";
        if (wxtest::readFile(kHelper) != yum_helper::kText) findings += "the helper is not the program's text\n";
        return findings;
    }
};

// Each twist once before a command it stands in the way of, and a few that
// meet.
const std::map<std::string, Case>& rows() {
    static const std::map<std::string, Case> table = [] {
        std::map<std::string, Case> made;
        const auto row = [&](const std::string& command, Road road, std::vector<Twist> twists, unsigned variant = 0) {
            std::string name = command + (road == UP2DATE ? "-up2date" : road == YUM_OLD ? "-centos5" : "");
            for (const Twist twist : twists) name += std::string("-") + kTwists[twist].name;
            if (variant != 0) name += "-" + std::to_string(variant);
            for (char& ch : name)
                if (ch == ' ') ch = '-';
            made[name] = {command, road, std::move(twists), variant};
        };
        for (const Twist twist :
             {YUM_CONF_ODD, REPO_ODD_SECTIONS, REPO_SAME_ID, OWN_REPO_ADMIN, OWN_REPO_LINK, OWN_REPO_DIRECTORY,
              REPOS_READ_ONLY, HELPER_OTHER, HELPER_LINK_OUT, HELPER_LINK_FOREIGN, HELPER_DIRECTORY, BIN_MISSING,
              BIN_READ_ONLY, RESOLVE_FAILS, PERFORM_FAILS, HELPER_CRASH, HELPER_RAISES, HUGE_OUTPUT, INFO_EXTRA,
              INFO_ODD, YUM_MISSING, YUM_FROM_CATALOGUE, KEY_MISSING, KEY_BAD, KEY_IMPORTED, INTERRUPT_INT,
              INTERRUPT_TERM, INTERRUPT_KILL})
            row("install", YUM, {twist});
        for (unsigned point = 0; point < 3; ++point) row("install", YUM, {HELPER_HANG}, point);
        for (unsigned variant = 0; variant < oddRecords().size(); ++variant) row("add", YUM, {ODD_OUTPUT}, variant);
        for (unsigned variant = 0; variant < oddReleaseIds().size(); ++variant)
            row("install", YUM, {ODD_RELEASE_ID}, variant);
        row("install", YUM_OLD, {FITNESS_ONCE});
        row("install", YUM_OLD, {FITNESS_NEVER});
        row("remove", YUM, {OWN_REPO_ADMIN, INTERRUPT_KILL});
        row("remove", YUM, {OWN_REPO_LINK, INTERRUPT_INT}, 2);
        row("update", YUM, {REPO_SAME_ID, INTERRUPT_TERM}, 1);
        row("list", YUM, {INFO_ODD}, 5);
        row("list xml", YUM, {INFO_EXTRA, OWN_REPO_ADMIN});
        row("upgrade", YUM, {REPO_ODD_SECTIONS});
        row("upgrade", YUM, {PERFORM_FAILS}, 1);
        row("upgrade", UP2DATE, {UP_CONF_ODD});
        for (const Twist twist :
             {UP_CONF_ODD, UP_CONF_MISSING, UP_CONF_LINK, UP_SOURCES_LINK, UP_RHN_READ_ONLY, INTERRUPT_INT,
              INTERRUPT_KILL, KEY_BAD})
            row("install", UP2DATE, {twist});
        row("install", UP2DATE, {ODD_RELEASE_ID}, 0);
        row("remove", UP2DATE, {UP_CONF_LINK});
        return made;
    }();
    return table;
}

TEST(YumHostAttack, Attack) { wxtest::runTableOrSeedsAttack<Attack>("yum_host_attack", rows(), drawCase); }

} // namespace
