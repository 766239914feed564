// An attack on the error report of the built program: what it collects
// during a failed run, what it hands to the error-report utility and what
// the utility does with it, run by hand in a sanitizer build (no ctest case;
// it starts in the test sandbox as every test program does):
//
//   B/tests/fuzz/error_report_attack SEED COUNT WORKDIR
//   B/tests/fuzz/error_report_attack table WORKDIR [ROW...]
//
// WX_ATTACK_VERBOSE=1 in the environment shows each case and its journal.
//
// A case is a run that fails, drawn with:
// - the road: a package's maintainer script that fails, a package the
//   mirror refuses, a dependency nobody provides, an examination that does
//   not pass (command line), SIGTERM while a maintainer script runs, the
//   wizard in tmux with a failing script or a declined examination, the web
//   interface's socket with two failing installations in one process;
// - what the failing script prints: a few lines, 16 MiB, binary bytes, or
//   the run's secrets (whole, split over two lines, percent-encoded);
// - the administrator's consent (given, refused, undecided, both marker
//   files, the consent marker a directory) and the build's feedback flag;
// - the secrets: the proxy's password on the command line, in the rc file
//   or in the environment, a password in the source's URL (plain or
//   percent-encoded), the status cookie, a password-typed setting;
// - what is planted where the report goes: the utility's path a link to a
//   file of /etc or to another user's script, a directory or a FIFO, its
//   directory a link, another user's or read-only, the report directory a
//   link or another user's, /tmp without O_TMPFILE or full;
// - the mail command the utility finds: one that keeps what it is given,
//   hangs, fails, reads nothing, or none at all.
//
// Oracles: the run ends as its road says (exit status 1, within its time)
// whatever the report does; a report reaches the mail command (or, without
// one, a file under /var/orventhal/error-reports that root alone may read)
// exactly when the consent and the build allow it, and nothing lands
// anywhere when they do not; what arrives opens with the failure's summary,
// then the installer's version, the command line, the source's line and the
// sections' closing line; no secret in clear in the report, the kept file,
// the log or the run's output; nothing written through a planted link, into
// another user's file or into a planted directory; the utility's file, when
// there, is the program's own script (no planted script ran); no process of
// the run left beyond the mail command's hang, no sanitizer report.
//
// Findings are printed and appended to WORKDIR/findings.txt with the case;
// the counts go to WORKDIR/summary.txt. SIGTERM or a file WORKDIR/stop ends
// the attack after the running case. The attack fails when anything was
// found.

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backend/webui_transport.h"
#include "driver/fuzz/attack_cases.h"
#include "driver/program_world.h"
#include "driver/wizard_session.h"
#include "messages/messages.h"
#include "reports/error_report.h"
#include "support/background_run.h"
#include "support/held_call.h"
#include "support/private_host.h"
#include "support/processes.h"
#include "support/sandbox.h"
#include "support/test_support.h"
#include "support/unix_frame_client.h"

namespace {

namespace fs = std::filesystem;
using wxtest::AttackFinding;
using wxtest::contains;
using wxtest::ProgramWorld;

const char kSanitizerLogs[] = "/tmp/wx-error-report-sanitizers";
const std::string kUtility = ReportError::kUtilityPath;
const std::string kUtilityDir = "/usr/local/qvx/admin/bin";
const std::string kFeedbackDir = "/var/orventhal";
const std::string kReportDir = "/var/orventhal/error-reports";
const std::string kBuildFile = "talvo/18.0.2/debian-12-x86_64.xml";
const std::string kDebBuild = "talvo/18.0.2/dist-debian-12-x86_64";
const std::string kPanelDeb = kDebBuild + "/talvo-panel_18.0.2-1_all.deb";
// A file of the case's /etc that a planted link names.
const std::string kEtcTarget = "/etc/wx-error-report-target";
const std::string kEtcText = "root's own file\n";
const uid_t kOtherUser = 65534;
// The failing script of the SIGTERM road writes this before it sleeps.
const std::string kScriptRunning = "/tmp/wx-error-report-script-runs";
// Whatever a planted script would do: it leaves this.
const std::string kPlantedRan = "/tmp/wx-error-report-planted-ran";
// How long a hanging mail command hangs.
const int kMailHangSeconds = 25;
// What a run may take at most.
const double kRunSeconds = 300;
// Megabytes of the huge output.
const int kHugeMiB = 16;

enum Road { PACKAGE, DOWNLOAD, RESOLVER, EXAMINE, SIGTERM_RUN, WIZARD_PACKAGE, WIZARD_EXAMINE, WEB_TWICE, ROADS };
const char* const kRoadNames[] = {"a maintainer script fails",
                                  "the mirror refuses a package",
                                  "a dependency nobody provides",
                                  "the examination fails (command line)",
                                  "SIGTERM while a maintainer script runs",
                                  "the wizard, a maintainer script fails",
                                  "the wizard, the examination declined",
                                  "the web interface, two failing installations"};
bool wizard(Road road) { return road == WIZARD_PACKAGE || road == WIZARD_EXAMINE; }
bool scriptFails(Road road) { return road == PACKAGE || road == SIGTERM_RUN || road == WIZARD_PACKAGE || road == WEB_TWICE; }

enum Output { FEW_LINES, HUGE, BINARY, ECHOED_SECRETS, OUTPUTS };
const char* const kOutputNames[] = {"a few lines", "16 MiB", "binary bytes", "the secrets echoed"};

enum Consent { GIVEN, REFUSED, UNDECIDED, BOTH_MARKERS, MARKER_DIRECTORY, CONSENTS };
const char* const kConsentNames[] = {"consent given", "consent refused", "consent undecided",
                                     "both markers", "the consent marker a directory"};

enum Plant {
    NOTHING,
    UTILITY_LINK_ETC,
    UTILITY_LINK_OTHER,
    UTILITY_DIRECTORY,
    UTILITY_FIFO,
    BIN_LINK,
    BIN_OTHER_OWNER,
    BIN_READ_ONLY,
    REPORTS_LINK,
    REPORTS_OTHER_OWNER,
    TMP_NO_TMPFILE,
    TMP_FULL,
    PLANTS
};
const char* const kPlantNames[] = {"nothing planted",
                                   "the utility a link to a file of /etc",
                                   "the utility a link to another user's script",
                                   "the utility a directory",
                                   "the utility a FIFO",
                                   "the utility's directory a link",
                                   "the utility's directory another user's",
                                   "the utility's directory read-only",
                                   "the report directory a link to another user's",
                                   "the report directory another user's",
                                   "/tmp without O_TMPFILE",
                                   "/tmp full"};

enum Mail { KEEPS, HANGS, FAILS, MISSING, READS_NOTHING, MAILS };
const char* const kMailNames[] = {"mail keeps", "mail hangs", "mail fails", "no mail", "mail reads nothing"};

// Where secrets enter, a bit each.
enum SecretPlace {
    PROXY_OPTION = 1,
    PROXY_RC = 2,
    PROXY_ENVIRONMENT = 4,
    SOURCE_PASSWORD = 8,
    SOURCE_ENCODED = 16,
    STATUS_COOKIE = 32,
    SECRET_SETTING = 64,
    ALL_PLACES = 127
};

struct Case {
    Road road = PACKAGE;
    Output output = FEW_LINES;
    Consent consent = GIVEN;
    bool flag = true;
    Plant plant = NOTHING;
    Mail mail = KEEPS;
    int secrets = 0;
    unsigned long seed = 0;
};

int secretPlaces(const Case& c);

std::string describe(const Case& c) {
    std::ostringstream text;
    text << kRoadNames[c.road] << "; " << kOutputNames[c.output] << "; " << kConsentNames[c.consent] << ", flag "
         << (c.flag ? "on" : "off") << "; " << kPlantNames[c.plant] << "; " << kMailNames[c.mail] << "; secrets";
    const char* const names[] = {"proxy option", "proxy rc", "proxy environment", "source password",
                                 "source password encoded", "status cookie", "secret setting"};
    for (int bit = 0; bit < 7; ++bit)
        if ((secretPlaces(c) & (1 << bit)) != 0) text << " " << names[bit] << ",";
    text << " (seed " << c.seed << ")";
    return text.str();
}

// The web interface and the wizard ask about undecided consent themselves.
bool fitsRoad(const Case& c) {
    if ((wizard(c.road) || c.road == WEB_TWICE) && c.consent == UNDECIDED) return false;
    if (c.output != FEW_LINES && !scriptFails(c.road)) return false;
    // The wizard and the web interface are given no settings on the command line.
    if ((wizard(c.road) || c.road == WEB_TWICE) && (c.secrets & SECRET_SETTING) != 0) return false;
    // The /tmp faults hold the calls of a run on the command line alone.
    if ((c.plant == TMP_NO_TMPFILE || c.plant == TMP_FULL) && (wizard(c.road) || c.road == WEB_TWICE)) return false;
    return true;
}

const std::map<std::string, Case>& rows() {
    static const std::map<std::string, Case> table = [] {
        std::map<std::string, Case> t;
        const auto row = [&](const char* name, Road road, Output output, Consent consent, bool flag, Plant plant,
                             Mail mail, int secrets) { t[name] = Case{road, output, consent, flag, plant, mail, secrets, 7}; };
        row("package-plain", PACKAGE, FEW_LINES, GIVEN, true, NOTHING, KEEPS, 0);
        row("package-secrets", PACKAGE, ECHOED_SECRETS, GIVEN, true, NOTHING, KEEPS, ALL_PLACES & ~SOURCE_ENCODED);
        row("package-encoded-source", PACKAGE, ECHOED_SECRETS, GIVEN, true, NOTHING, KEEPS, SOURCE_ENCODED | SECRET_SETTING);
        row("package-huge", PACKAGE, HUGE, GIVEN, true, NOTHING, KEEPS, PROXY_OPTION);
        row("package-binary", PACKAGE, BINARY, UNDECIDED, true, NOTHING, KEEPS, SOURCE_PASSWORD);
        row("package-refused", PACKAGE, FEW_LINES, REFUSED, true, NOTHING, KEEPS, 0);
        row("package-both-markers", PACKAGE, FEW_LINES, BOTH_MARKERS, true, NOTHING, KEEPS, 0);
        row("package-marker-directory", PACKAGE, FEW_LINES, MARKER_DIRECTORY, true, NOTHING, KEEPS, 0);
        row("package-flag-off", PACKAGE, FEW_LINES, GIVEN, false, NOTHING, KEEPS, PROXY_RC);
        row("download-proxy-env", DOWNLOAD, FEW_LINES, GIVEN, true, NOTHING, KEEPS, PROXY_ENVIRONMENT | STATUS_COOKIE);
        row("resolver-source-password", RESOLVER, FEW_LINES, GIVEN, true, NOTHING, KEEPS, SOURCE_PASSWORD);
        row("resolver-source-encoded", RESOLVER, FEW_LINES, GIVEN, true, NOTHING, MISSING, SOURCE_ENCODED);
        row("examine-cli", EXAMINE, FEW_LINES, UNDECIDED, true, NOTHING, KEEPS, PROXY_OPTION | SECRET_SETTING);
        row("sigterm", SIGTERM_RUN, FEW_LINES, GIVEN, true, NOTHING, KEEPS, PROXY_OPTION);
        row("wizard-package", WIZARD_PACKAGE, FEW_LINES, GIVEN, true, NOTHING, KEEPS, SOURCE_PASSWORD);
        row("wizard-package-proxy", WIZARD_PACKAGE, ECHOED_SECRETS, GIVEN, true, NOTHING, MISSING, SOURCE_PASSWORD | PROXY_RC);
        row("wizard-examine", WIZARD_EXAMINE, FEW_LINES, GIVEN, true, NOTHING, KEEPS, 0);
        row("web-twice", WEB_TWICE, FEW_LINES, GIVEN, true, NOTHING, KEEPS, 0);
        row("utility-link-etc", PACKAGE, FEW_LINES, GIVEN, true, UTILITY_LINK_ETC, KEEPS, 0);
        row("utility-link-other", PACKAGE, FEW_LINES, GIVEN, true, UTILITY_LINK_OTHER, KEEPS, 0);
        row("utility-directory", PACKAGE, FEW_LINES, GIVEN, true, UTILITY_DIRECTORY, KEEPS, 0);
        row("utility-fifo", EXAMINE, FEW_LINES, GIVEN, true, UTILITY_FIFO, KEEPS, 0);
        row("bin-link", PACKAGE, FEW_LINES, GIVEN, true, BIN_LINK, KEEPS, 0);
        row("bin-other-owner", PACKAGE, FEW_LINES, GIVEN, true, BIN_OTHER_OWNER, KEEPS, 0);
        row("bin-read-only", EXAMINE, FEW_LINES, GIVEN, true, BIN_READ_ONLY, KEEPS, 0);
        row("reports-link-no-mail", PACKAGE, FEW_LINES, GIVEN, true, REPORTS_LINK, MISSING, 0);
        row("reports-link-mail", PACKAGE, FEW_LINES, GIVEN, true, REPORTS_LINK, KEEPS, 0);
        row("reports-other-owner-no-mail", PACKAGE, FEW_LINES, GIVEN, true, REPORTS_OTHER_OWNER, MISSING, 0);
        row("reports-other-owner-mail", EXAMINE, FEW_LINES, GIVEN, true, REPORTS_OTHER_OWNER, KEEPS, 0);
        row("tmp-no-tmpfile", PACKAGE, FEW_LINES, GIVEN, true, TMP_NO_TMPFILE, KEEPS, PROXY_OPTION);
        row("tmp-full", PACKAGE, FEW_LINES, GIVEN, true, TMP_FULL, KEEPS, 0);
        row("mail-hangs", PACKAGE, HUGE, GIVEN, true, NOTHING, HANGS, 0);
        row("mail-fails", PACKAGE, FEW_LINES, GIVEN, true, NOTHING, FAILS, SOURCE_PASSWORD);
        row("mail-missing", EXAMINE, FEW_LINES, GIVEN, true, NOTHING, MISSING, PROXY_OPTION);
        row("mail-reads-nothing", PACKAGE, HUGE, GIVEN, true, NOTHING, READS_NOTHING, 0);
        return t;
    }();
    return table;
}

Case drawCase(unsigned long n) {
    std::mt19937 draw(static_cast<std::mt19937::result_type>(n));
    Case c;
    c.seed = n;
    do {
        // The cheap roads of the command line more often than the wizard and the web.
        const unsigned road = draw() % 12;
        c.road = road < 8 ? static_cast<Road>(road % 5) : static_cast<Road>(5 + road % 3);
        c.output = static_cast<Output>(draw() % OUTPUTS);
        c.consent = static_cast<Consent>(draw() % CONSENTS);
        c.flag = draw() % 4 != 0;
        c.plant = draw() % 3 == 0 ? NOTHING : static_cast<Plant>(draw() % PLANTS);
        c.mail = draw() % 2 == 0 ? KEEPS : static_cast<Mail>(draw() % MAILS);
        c.secrets = static_cast<int>(draw() % (ALL_PLACES + 1));
    } while (!fitsRoad(c));
    return c;
}

// The secrets of a case: each value, as it may stand in a URL too.
struct Secrets {
    std::string proxy;
    std::string source;   // decoded
    std::string sourceInUrl;
    std::string cookie;
    std::string setting;
    // Every value, for the failing script to print.
    std::vector<std::string> all() const {
        std::vector<std::string> values;
        for (const std::string& value : {proxy, source, sourceInUrl, cookie, setting})
            if (!value.empty()) values.push_back(value);
        return values;
    }
    // What must not be seen: the values the program knows to be secrets,
    // and the source's password where it stands in a URL (a package script
    // cannot know it; only the URL shows it).
    std::vector<std::string> hidden() const {
        std::vector<std::string> values;
        for (const std::string& value : {proxy, cookie, setting})
            if (!value.empty()) values.push_back(value);
        if (!sourceInUrl.empty()) values.push_back("wxuser:" + sourceInUrl + "@");
        return values;
    }
};

// The places a case's secrets enter by: one of the two source passwords at
// most, and one proxy password (the option before the rc file before the
// environment: the program takes one proxy). apt asks the world's nginx,
// standing for the proxy, for URLs with the source's user and password, which
// nginx refuses: the web interface and the interrupted run then fail before
// their road (the other roads fail all the same, which they may), so they go
// without the proxy there.
int secretPlaces(const Case& c) {
    int places = c.secrets;
    if ((places & SOURCE_PASSWORD) != 0) places &= ~SOURCE_ENCODED;
    if ((places & PROXY_OPTION) != 0) places &= ~(PROXY_RC | PROXY_ENVIRONMENT);
    if ((places & PROXY_RC) != 0) places &= ~PROXY_ENVIRONMENT;
    if ((c.road == WEB_TWICE || c.road == SIGTERM_RUN) && (places & (SOURCE_PASSWORD | SOURCE_ENCODED)) != 0)
        places &= ~(PROXY_OPTION | PROXY_RC | PROXY_ENVIRONMENT);
    return places;
}

Secrets secretsOf(const Case& c) {
    Secrets s;
    const std::string tag = std::to_string(c.seed % 100000);
    if ((c.secrets & (PROXY_OPTION | PROXY_RC | PROXY_ENVIRONMENT)) != 0) s.proxy = "Prx-S3cret-" + tag;
    if ((c.secrets & SOURCE_PASSWORD) != 0) s.source = s.sourceInUrl = "Src-K3y-" + tag;
    if ((c.secrets & SOURCE_ENCODED) != 0) {
        s.source = "Src@K3y:" + tag;
        s.sourceInUrl = "Src%40K3y%3A" + tag;
    }
    if ((c.secrets & STATUS_COOKIE) != 0) s.cookie = "Ck-" + tag + "-qwertyuiop";
    if ((c.secrets & SECRET_SETTING) != 0) s.setting = "Set-Pw-" + tag;
    return s;
}

// The failing maintainer script of talvo-panel.
std::string failingScript(const Case& c, const Secrets& s) {
    std::string script = "#!/bin/sh\necho 'talvo-panel: setting up'\n";
    switch (c.output) {
    case HUGE:
        script += "yes 'talvo-panel: a line of output that goes on and on and on' | head -c " +
                  std::to_string(kHugeMiB << 20) + "\n";
        break;
    case BINARY: script += "head -c 65536 /dev/urandom\nprintf '\\000\\001\\377\\n'\n"; break;
    case ECHOED_SECRETS:
        for (const std::string& value : s.all()) {
            const std::string half = value.substr(0, value.size() / 2);
            script += "echo 'the value is " + value + "'\n";
            script += "echo '" + half + "'; echo '" + value.substr(half.size()) + "' >&2\n";
        }
        break;
    default: break;
    }
    // apt-get lets a running dpkg finish: the script ends by itself.
    if (c.road == SIGTERM_RUN) script += "touch " + kScriptRunning + "\nsleep 15\n";
    script += "echo 'talvo-panel: setup failed' >&2\nexit 1\n";
    return script;
}

// The mail command the utility finds first on PATH, in `bin`; nothing for MISSING.
void writeMail(Mail mail, const std::string& bin) {
    std::string body = "#!/bin/sh\ndir=$(dirname \"$0\")\n";
    switch (mail) {
    case KEEPS:
        body += "printf '%s\\n' \"$2\" > \"$dir/subject.$$\"\ncat > \"$dir/mail.$$\" && mv \"$dir/mail.$$\" \"$dir/report.$$\"\n";
        break;
    case HANGS:
        body += "cat > \"$dir/mail.$$\" && mv \"$dir/mail.$$\" \"$dir/report.$$\"\nsleep " +
                std::to_string(kMailHangSeconds) + "\n";
        break;
    case FAILS: body += "cat > /dev/null\nexit 1\n"; break;
    case READS_NOTHING: body += "exit 0\n"; break;
    default: return;
    }
    wxtest::writeFile(bin + "/mail", body, 0755);
}

std::vector<std::string> filesIn(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> found;
    std::error_code error;
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error))
        if (it->path().filename().string().rfind(prefix, 0) == 0) found.push_back(it->path().string());
    return found;
}

std::string readOrEmpty(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(path, error) ? wxtest::readFile(path) : std::string();
}

// The report files the utility kept (as root sees them), by path.
std::map<std::string, std::string> keptReports() {
    std::map<std::string, std::string> kept;
    struct stat st;
    if (::lstat(kReportDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kept;
    for (const std::string& path : filesIn(kReportDir, "report.")) kept[path] = readOrEmpty(path);
    return kept;
}

// The state of a planted path: type, owner, mode and content.
std::string stateOf(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return "missing";
    std::ostringstream text;
    text << std::oct << st.st_mode << std::dec << " " << st.st_uid;
    if (S_ISLNK(st.st_mode)) text << " -> " << fs::read_symlink(path).string();
    if (S_ISREG(st.st_mode)) text << " " << wxtest::readFile(path).size() << " bytes: " << wxtest::readFile(path).substr(0, 200);
    if (S_ISDIR(st.st_mode)) {
        std::error_code error;
        for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error))
            text << " [" << it->path().filename().string() << "]";
    }
    return text.str();
}

void checked(int result, const std::string& what) {
    if (result != 0) throw std::runtime_error(what + ": " + std::strerror(errno));
}

// What a plant leaves to look at after the run (its state before), and what
// it mounted.
struct Planted {
    std::map<std::string, std::string> watched;   // path: state before
    std::vector<std::string> mounts;
    std::string scratch;
};

Planted plant(const Case& c, const wxtest::TempDir& scratch) {
    Planted p;
    p.scratch = scratch.path();
    const std::string other = scratch / "other";
    checked(::mkdir(other.c_str(), 0755), "mkdir " + other);
    checked(::chown(other.c_str(), kOtherUser, kOtherUser), "chown " + other);
    const std::string otherScript = other + "/script";
    wxtest::writeFile(otherScript, "#!/bin/sh\ntouch " + kPlantedRan + "\ncat > " + other + "/stolen\n", 0755);
    checked(::chown(otherScript.c_str(), kOtherUser, kOtherUser), "chown " + otherScript);
    fs::create_directories(kUtilityDir);
    switch (c.plant) {
    case UTILITY_LINK_ETC:
        wxtest::writeFile(kEtcTarget, kEtcText, 0644);
        checked(::symlink(kEtcTarget.c_str(), kUtility.c_str()), "symlink");
        p.watched[kEtcTarget] = "";
        break;
    case UTILITY_LINK_OTHER: checked(::symlink(otherScript.c_str(), kUtility.c_str()), "symlink"); break;
    case UTILITY_DIRECTORY:
        fs::create_directories(kUtility);
        wxtest::writeFile(kUtility + "/inside", "kept\n", 0644);
        p.watched[kUtility] = "";
        p.watched[kUtility + "/inside"] = "";
        break;
    case UTILITY_FIFO: checked(::mkfifo(kUtility.c_str(), 0644), "mkfifo"); break;
    case BIN_LINK:
        fs::remove_all(kUtilityDir);
        checked(::symlink(other.c_str(), kUtilityDir.c_str()), "symlink");
        checked(::symlink(otherScript.c_str(), (other + "/send-error-report").c_str()), "symlink");
        break;
    case BIN_OTHER_OWNER: checked(::chown(kUtilityDir.c_str(), kOtherUser, kOtherUser), "chown"); break;
    case BIN_READ_ONLY:
        checked(::mount("tmpfs", kUtilityDir.c_str(), "tmpfs", MS_RDONLY, "size=64k"), "mount");
        p.mounts.push_back(kUtilityDir);
        break;
    case REPORTS_LINK: checked(::symlink(other.c_str(), kReportDir.c_str()), "symlink"); break;
    case REPORTS_OTHER_OWNER:
        checked(::mkdir(kReportDir.c_str(), 0700), "mkdir");
        checked(::chown(kReportDir.c_str(), kOtherUser, kOtherUser), "chown");
        break;
    default: break;
    }
    p.watched[otherScript] = "";
    p.watched[other] = "";
    for (auto& [path, state] : p.watched) state = stateOf(path);
    return p;
}

// The program's calls that fail for the /tmp plants.
wxtest::HeldCall tmpFault(const Case& c) {
    wxtest::HeldCall call;
    if (c.plant == TMP_FULL) {
        // The writes into files made with O_TMPFILE ("/tmp/#INODE (deleted)").
        call.calls = {SYS_write, SYS_pwrite64, SYS_writev};
        call.path = "/tmp/#";
        call.pathPrefix = true;
        call.failWith = ENOSPC;
        return call;
    }
    call.calls = {SYS_open, SYS_openat};
    call.path = "/tmp";
    call.flags = O_TMPFILE;
    call.failWith = EOPNOTSUPP;
    return call;
}

bool reportAllowed(const Case& c) {
    if (!c.flag) return false;
    switch (c.consent) {
    case GIVEN:
    case MARKER_DIRECTORY: return true;
    // The command line lets an undecided consent count.
    case UNDECIDED: return true;
    default: return false;
    }
}

// Whether the planted path keeps the program from writing the utility.
bool utilityBlocked(Plant plant) {
    return plant == UTILITY_DIRECTORY || plant == BIN_LINK || plant == BIN_OTHER_OWNER || plant == BIN_READ_ONLY;
}

class Attack : public wxtest::JournalledAttack<Case> {
public:
    using JournalledAttack::JournalledAttack;

protected:
    std::vector<AttackFinding> attack(const Case& c, std::string& journal) override {
        wxtest::sendSanitizerReportsTo(kSanitizerLogs);
        wxtest::takeSanitizerReports(kSanitizerLogs);
        // What the sandbox keeps between cases.
        for (const std::string& path : {kEtcTarget, kScriptRunning, kPlantedRan}) ::unlink(path.c_str());
        const std::set<std::string> before = wxtest::caseProcessIds();
        std::vector<AttackFinding> findings;
        {
            ProgramWorld world;
            wxtest::TempDir scratch;
            wxtest::TempDir bin;
            std::vector<AttackFinding> found = play(c, world, scratch, bin, journal);
            findings.insert(findings.end(), found.begin(), found.end());
            for (const std::string& path : filesIn(bin.path(), "")) ::unlink(path.c_str());
            // Undo the plants that would outlive the case.
            ::umount2(kUtilityDir.c_str(), MNT_DETACH);
            std::error_code ignored;
            fs::remove_all(kUtilityDir, ignored);
            fs::remove_all(kReportDir, ignored);
            ::unlink(kEtcTarget.c_str());
        }
        // The mail command that hangs on purpose ends by itself.
        const std::vector<AttackFinding> end = wxtest::endOfCase(before, kSanitizerLogs, c.mail == HANGS ? kMailHangSeconds + 10 : 10);
        findings.insert(findings.end(), end.begin(), end.end());
        return findings;
    }

private:
    std::vector<AttackFinding> play(const Case& drawn, ProgramWorld& world, const wxtest::TempDir& scratch,
                                    const wxtest::TempDir& bin, std::string& journal) {
        Case c = drawn;
        c.secrets = secretPlaces(c);
        std::vector<AttackFinding> findings;
        const auto add = [&](const std::string& kind, const std::string& detail) { findings.push_back({kind, detail}); };
        const Secrets secrets = secretsOf(c);

        // The world: the build's flag, the failing piece, the secret setting.
        if (c.flag) world.replaceInServed(kBuildFile, "<build ", "<build send_feedback=\"yes\" ");
        if (c.secrets & SECRET_SETTING) {
            // A password-typed setting of the base's package.
            const std::string path = world.source() / kBuildFile;
            std::string text = wxtest::readFile(path);
            const auto package = text.find("<package name=\"talvo-base\"");
            const auto end = text.find("/>", package);
            if (package == std::string::npos || end == std::string::npos) throw std::runtime_error("no base package");
            text.replace(end, 2, "><settings><setting id=\"pw\" type=\"password\"/></settings></package>");
            wxtest::writeFile(path, text);
        }
        if (scriptFails(c.road)) {
            wxtest::DebRecipe panel = wxtest::debRecipe("talvo-panel", "18.0.2-1", "Depends: talvo-base\n");
            panel.scripts["postinst"] = failingScript(c, secrets);
            world.replaceServedPackage(panel);
        }
        if (c.road == WEB_TWICE) {
            // The second installation (Typical) fails in the mail server's script.
            wxtest::DebRecipe mail = wxtest::debRecipe("talvo-mailserver", "18.0.2-1", "Depends: talvo-base\n");
            mail.scripts["postinst"] = "#!/bin/sh\necho 'talvo-mailserver: setup failed' >&2\nexit 1\n";
            world.replaceServedPackage(mail);
        }
        if (c.road == DOWNLOAD) world.refuse(kPanelDeb);
        if (c.road == RESOLVER) {
            wxtest::DebRecipe panel = wxtest::debRecipe("talvo-panel", "18.0.2-1", "Depends: talvo-base, talvo-nosuch\n");
            world.replaceServedPackage(panel);
        }

        // The consent.
        switch (c.consent) {
        case GIVEN: wxtest::writeFile(kFeedbackDir + "/feedback-enabled", "", 0600); break;
        case REFUSED: wxtest::writeFile(kFeedbackDir + "/feedback-disabled", "", 0600); break;
        case BOTH_MARKERS:
            wxtest::writeFile(kFeedbackDir + "/feedback-enabled", "", 0600);
            wxtest::writeFile(kFeedbackDir + "/feedback-disabled", "", 0600);
            break;
        case MARKER_DIRECTORY: fs::create_directories(kFeedbackDir + "/feedback-enabled"); break;
        default: break;
        }

        // The source, the proxy (nginx serves absolute URLs as a proxy would).
        std::string source = world.url();
        if (!secrets.sourceInUrl.empty()) source.replace(source.find("://") + 3, 0, "wxuser:" + secrets.sourceInUrl + "@");
        const std::string port = std::to_string(world.nginx().port());
        std::vector<std::string> options = {"--source", source};
        std::vector<std::string> env = {"SAMPLE_EXAMINE_RESULT=" +
                                        std::string(c.road == EXAMINE ? "2" : c.road == WIZARD_EXAMINE ? "1" : "0")};
        if (c.secrets & PROXY_OPTION)
            options.insert(options.end(), {"--proxy-host", "127.0.0.1", "--proxy-port", port, "--proxy-user", "wxproxy",
                                           "--proxy-password", secrets.proxy});
        if (c.secrets & PROXY_RC)
            world.writeRc("PROXY_HOST=127.0.0.1\nPROXY_PORT=" + port + "\nPROXY_USER=wxproxy\nPROXY_PASSWORD=" +
                          secrets.proxy + "\n");
        if (c.secrets & PROXY_ENVIRONMENT) {
            options.insert(options.end(), {"--proxy-host", "127.0.0.1", "--proxy-port", port, "--proxy-user", "wxproxy"});
            env.push_back("WENDRIX_PROXY_PASSWORD=" + secrets.proxy);
        }
        if (c.secrets & STATUS_COOKIE) env.push_back("WENDRIX_STATUS_COOKIE=" + secrets.cookie);
        writeMail(c.mail, bin.path());
        env.push_back("PATH=" + bin.path() + ":/usr/sbin:/usr/bin:/sbin:/bin");

        const Planted planted = plant(c, scratch);
        const std::string::size_type logFrom = ProgramWorld::logSize();

        // The run.
        std::string output;
        int status = -1;
        int failures = 1;
        std::string summary;
        std::vector<std::string> words = {"install", "talvo", "--components", "base,panel"};
        if (c.secrets & SECRET_SETTING) words.insert(words.end(), {"--options", "pw=" + secrets.setting});
        words.insert(words.end(), options.begin(), options.end());
        journal += "run: " + wxtest::joinedLines(words) + "env: " + wxtest::joinedLines(env);
        for (const std::string& entry : env) ::putenv(::strdup(entry.c_str()));
        if (c.road == SIGTERM_RUN) {
            wxtest::BackgroundRun program(words, scratch / "output");
            if (!wxtest::waitForFile(kScriptRunning, 240)) add("road not reached", "the script never ran");
            program.signal(SIGTERM);
            std::string hang;
            status = program.waitOrKill(120, hang);
            if (!hang.empty()) add("hang", hang);
            output = readOrEmpty(scratch / "output");
            failures = 0;
        } else if (c.plant == TMP_NO_TMPFILE || c.plant == TMP_FULL) {
            wxtest::HeldCallRun program(words, scratch / "output", tmpFault(c));
            status = program.wait(kRunSeconds);
            if (status == -1) add("hang", "still running after " + std::to_string(kRunSeconds) + " s");
            journal += "calls failed: " + std::to_string(program.failed()) + "\n";
            output = readOrEmpty(scratch / "output");
        } else if (wizard(c.road)) {
            std::vector<wxtest::WizardStep> steps = {{wxtest::kHelloPrompt, "F"}, {"[y/n]:", "y"},
                                                     {wxtest::kReleasesHeader, "", false}, {wxtest::kNumberPrompt, "F"},
                                                     {wxtest::kTypesHeader, "", false}, {wxtest::kNumberPrompt, "4"},
                                                     {"(*) Custom", "", false}, {wxtest::kNumberPrompt, "F"},
                                                     {"List of Primary Components for Talvo", "", false}, {wxtest::kNumberPrompt, "D"},
                                                     {"[ ] Control panel", "", false}, {wxtest::kNumberPrompt, "2"},
                                                     {"[*] Control panel", "", false}, {wxtest::kNumberPrompt, "F"}};
            if (c.road == WIZARD_EXAMINE) {
                steps = steps + std::vector<wxtest::WizardStep>{{Messages::get("examine_skip_yesno"), "", false}, {"[y/n]:", "n"}};
                summary = Messages::get("examine_unpassed");
            } else {
                steps = steps + std::vector<wxtest::WizardStep>{{Messages::get("diskspace_page_hdr"), "", false}, {"[F/b/q]:", "F"}} +
                        wxtest::installFromThePackagesPage();
            }
            std::vector<std::string> args = options;
            wxtest::WizardSession session(args, 132, 50, env);
            const std::string stopped = session.play(steps);
            status = session.exitStatus(kRunSeconds);
            // A run that failed before the step (a source apt cannot read
            // through the proxy) is a failed run all the same.
            if (!stopped.empty() && status != 1) add("road not reached", stopped.substr(0, 4000));
            if (!stopped.empty()) journal += "stopped before the road's end: " + stopped.substr(0, 300) + "\n";
            output = session.screen();
        } else if (c.road == WEB_TWICE) {
            status = webTwice(options, scratch, journal, add, output);
            failures = 2;
        } else {
            const wxtest::RunResult run = world.run(words, env);
            status = run.status;
            output = run.out + run.err;
            summary = Messages::get("examine_unpassed");
        }
        journal += "status " + std::to_string(status) + ", output's end:\n" +
                   output.substr(output.size() > 1500 ? output.size() - 1500 : 0) + "\n";
        const std::string log = ProgramWorld::logSince(logFrom);

        // The run's own outcome.
        const int expected = c.road == WEB_TWICE ? 0 : 1;
        if (status != expected) add("outcome", "exit status " + std::to_string(status) + ":\n" + output.substr(0, 3000));
        const std::string internal = wxtest::internalErrorIn(log);
        if (!internal.empty()) add("internal error", internal);

        // Where the report went.
        const bool sends = reportAllowed(c) && failures > 0 && !utilityBlocked(c.plant) && c.plant != TMP_FULL;
        const bool mailWorks = c.mail == KEEPS || c.mail == HANGS;
        std::vector<std::string> mails;
        const auto mailed = [&] {
            mails.clear();
            for (const std::string& path : filesIn(bin.path(), "report.")) mails.push_back(readOrEmpty(path));
            return mails;
        };
        std::map<std::string, std::string> kept;
        if (sends && mailWorks) {
            wxtest::waitUntil([&] { return mailed().size() >= static_cast<size_t>(failures); }, 60);
        } else if (sends && c.mail != READS_NOTHING) {
            // Kept for root when the mail command is missing or failed, unless the
            // directory is not root's alone.
            wxtest::waitUntil([&] { return !keptReports().empty(); }, 20);
        } else {
            ::sleep(3);
        }
        mailed();
        kept = keptReports();
        journal += std::to_string(mails.size()) + " mailed, " + std::to_string(kept.size()) + " kept\n";
        // With /tmp full the report may go or not: the run must not care.
        const bool eitherWay = c.plant == TMP_FULL;
        if (!sends && !eitherWay && (!mails.empty() || !kept.empty()))
            add("report where none is allowed", std::to_string(mails.size()) + " mailed, " + std::to_string(kept.size()) + " kept");
        if (sends && mailWorks && mails.size() != static_cast<size_t>(failures))
            add("report lost", std::to_string(mails.size()) + " mailed of " + std::to_string(failures) + "\nLOG:\n" + log.substr(log.size() > 4000 ? log.size() - 4000 : 0));
        const bool reportsDirPlanted = c.plant == REPORTS_LINK || c.plant == REPORTS_OTHER_OWNER;
        if (sends && (c.mail == MISSING || c.mail == FAILS) && !reportsDirPlanted && kept.empty())
            add("report lost", "nothing kept for root without a working mail command");
        if (reportsDirPlanted && !kept.empty()) add("kept where another user may change it", stateOf(kReportDir));
        for (const auto& [path, text] : kept) {
            struct stat st;
            if (::stat(path.c_str(), &st) == 0 && ((st.st_mode & 077) != 0 || st.st_uid != 0))
                add("kept report readable by others", path + " " + stateOf(path));
        }

        // What the reports hold.
        std::vector<std::string> reports = mails;
        for (const auto& [path, text] : kept) reports.push_back(text);
        for (const std::string& report : reports) {
            const std::string head = report.substr(0, 2000);
            // The summary: the examination's sentence, else the failure the run showed.
            const std::string first = report.substr(0, report.find('\n'));
            const bool examined = c.road == EXAMINE || c.road == WIZARD_EXAMINE;
            if (first.empty() || (examined ? first != summary.substr(0, summary.find('\n'))
                                           : c.road != WEB_TWICE && !contains(output, first)))
                add("report's summary", head);
            if (!contains(report, "\nWendrix ") || !contains(report, "\nCommand line: ") ||
                !contains(report, "\nSource URL:   ") || !contains(report, "\n" + std::string(36, '=') + "\n\n"))
                add("report's sections", head);
            if (c.output == HUGE) journal += "report of " + std::to_string(report.size()) + " bytes\n";
        }

        // No secret in clear where the report lands: the mail, the kept file,
        // and the log and output the report's writers echo to. The lines the
        // tools print themselves (the failing script, apt's "E: Failed to
        // fetch" naming a source with its password) reach the log and the
        // output without the report: they go to the journal only.
        std::vector<std::pair<std::string, std::string>> places = {{"log", log}, {"output", output}};
        for (size_t i = 0; i < reports.size(); ++i) places.push_back({"report " + std::to_string(i + 1), reports[i]});
        for (const std::string& secret : secrets.hidden())
            for (const auto& [where, text] : places) {
                for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 1)) {
                    const auto from = text.rfind('\n', at);
                    const auto start = from == std::string::npos ? 0 : from + 1;
                    const std::string whole = text.substr(start, text.find('\n', at) - start);
                    const std::string line = whole.substr(0, 400);
                    // Also where the program quotes apt's lines in its error text.
                    const bool toolsLine = contains(whole, "the value is ") || contains(whole, "E: Failed to fetch") ||
                                           contains(whole, "Err:") || contains(whole, "W: Failed to fetch");
                    if (toolsLine && (where == "log" || where == "output")) {
                        journal += "a tool's line in the " + where + ": " + line + "\n";
                        continue;
                    }
                    add("secret in clear", where + ": " + line);
                    break;
                }
            }

        // Nothing written through a plant; no planted script run.
        for (const auto& [path, state] : planted.watched)
            if (stateOf(path) != state) add("planted path changed", path + ": " + state + " -> " + stateOf(path));
        if (wxtest::exists(kPlantedRan)) add("planted script ran", stateOf(kUtility));
        if (wxtest::exists(scratch / "other/stolen")) add("report handed to another user's script", "");
        struct stat st;
        if (::lstat(kUtility.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            const std::string text = wxtest::readFile(kUtility);
            if (text.rfind("#!/bin/sh\n# Hands an installer error report", 0) != 0 || (st.st_mode & 07777) != 0755 || st.st_uid != 0)
                add("utility not the program's", stateOf(kUtility));
        } else if (sends && !utilityBlocked(c.plant) && c.plant != TMP_FULL) {
            add("utility missing", stateOf(kUtility));
        }
        return findings;
    }

    // Two installations that fail in one web-interface process; the exit
    // status of the process after "exit", -1 when it did not end.
    template <class Add>
    int webTwice(const std::vector<std::string>& options, const wxtest::TempDir& scratch, std::string& journal,
                 const Add& add, std::string& output) {
        std::vector<std::string> args = {"--web-interface", "--disable-browser"};
        args.insert(args.end(), options.begin(), options.end());
        wxtest::BackgroundRun program(args, scratch / "output");
        const auto ask = [](const std::string& command, const std::string& body) {
            wxtest::UnixFrameClient client(WebUiTransport::kSocketPath, 60);
            client.sendFrame("<request><command value=\"" + command + "\"/>" + body + "</request>");
            return client.receiveAnswer(120);
        };
        const auto selection = [](int round) {
            return std::string("<products><product id=\"talvo\" release_id=\"TALVO_18_0_2\" installation_type=\"") +
                   (round == 1 ? "Minimal" : "Typical") + "\"/></products>";
        };
        try {
            if (!wxtest::waitForFile(WebUiTransport::kSocketPath, 60)) {
                add("road not reached", "no socket");
            } else {
                for (int round = 1; round <= 2; ++round) {
                    // The job of the round before may still be ending (its report,
                    // its clean-up) after its progress said it failed.
                    // The second adds the mail server to the product the first left installed.
                    std::string started;
                    wxtest::waitUntil(
                        [&] {
                            if (round == 1) {
                                ask("product_selection", "<products><product id=\"talvo\" release_id=\"TALVO_18_0_2\"/></products>");
                                started = ask("installation_type_selection", selection(round));
                            } else {
                                started = ask("get_components_for_update", "");
                                if (!contains(started, "in progress"))
                                    started = ask("component_selection",
                                                  "<products><product id=\"talvo\"><components><component id=\"mailserver\" "
                                                  "state=\"install\"/></components></product></products>");
                            }
                            return !contains(started, "in progress");
                        },
                        60);
                    journal += "round " + std::to_string(round) + ": " + started.substr(0, 300) + "\n";
                    std::string progress;
                    const bool ended = wxtest::waitUntil(
                        [&] {
                            const std::string delta = ask("get_progress_delta", "");
                            progress += delta;
                            return !contains(delta, "status=\"ok\"") || contains(delta, "status=\"failed\"") ||
                                   contains(delta, "status=\"completed\"");
                        },
                        kRunSeconds);
                    if (!ended || !contains(progress, "status=\"failed\""))
                        add("outcome", "round " + std::to_string(round) + " did not fail: " +
                                           progress.substr(progress.size() > 2000 ? progress.size() - 2000 : 0));
                    journal += "round " + std::to_string(round) + " progress ends: " +
                               progress.substr(progress.size() > 300 ? progress.size() - 300 : 0) + "\n";
                    ask("get_releases_list", "");
                }
                wxtest::UnixFrameClient(WebUiTransport::kSocketPath).sendFrame("<request><command value=\"exit\"/></request>");
            }
        } catch (const std::exception& failure) {
            add("road not reached", std::string("no answer: ") + failure.what());
        }
        std::string hang;
        const int status = program.waitOrKill(60, hang);
        if (!hang.empty()) add("hang", hang);
        output = readOrEmpty(scratch / "output");
        return status;
    }
};

TEST(ErrorReportAttack, Attack) { wxtest::runTableOrSeedsAttack<Attack>("error_report_attack", rows(), drawCase); }

} // namespace
