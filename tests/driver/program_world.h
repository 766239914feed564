#pragma once

// The built program's world for installations: what `wendrix install`,
// `add`, `list` and `remove` need to run for real inside a test's private
// namespaces, and the means to judge what they did.
//
// Make it inside wxtest::inPrivateHost (nginx needs the private network):
//
//     const std::string result = wxtest::inPrivateHost({}, [] {
//         wxtest::ProgramWorld world;                  // or world(options)
//         const std::string statusBefore = world.dpkgStatus();
//         const wxtest::RunResult run =
//             world.run({"install", "talvo", "--components", "base", "--source", world.url()});
//         return std::to_string(run.status) + "\n" + wxtest::ProgramWorld::dpkgList();
//     });
//
// What it sets up, and takes down again at scope end:
// - private APT and dpkg state (wxtest::AptWorld: empty file systems over
//   "/etc/apt", "/var/lib/apt", "/var/cache/apt", "/var/lib/dpkg",
//   "/var/cache/debconf", "/var/log/apt" and the sample packages' payload
//   directory "/opt/sample-payload"), with the small local "Debian" release
//   repository of the running system's version;
// - a private "/var/lib/rpm" with an empty rpm database, for the rpm road
//   (`--override-os-vendor CentOS --override-os-version 7
//   --override-os-arch x86_64`);
// - a copy of the generated sample source, its builds signed with a key made
//   at test time: "InRelease" beside each "Release" of the Debian builds,
//   every package of the RPM builds signed (their headers files, yum
//   metadata and package elements follow), and each build description with
//   gpgcheck="yes" and the armoured key as its gpg_public_key text; served by
//   nginx on 127.0.0.1 (`url()`), whose access log `requests()` reads;
//   `trickle()` slows one file down;
// - the product's directory "/etc/talvo", where the settings are exported
//   for the package scripts (in the case's private /etc);
// - the rc file "~/.wendrixrc" (`writeRc()`, removed at the end);
// - what its runs keep beyond it is removed at the end (forgetWhatRunsLeft);
// - the status server that the program's runs start is stopped at the end.
//
// Installed state: `dpkgList()` (`dpkg-query -W`), `rpmList()` (`rpm -qa`),
// and the bytes of the dpkg status file and of the rpm database, to show that
// a run changed nothing.

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "installers/apt_world.h"
#include "support/installer_runs.h"
#include "support/nginx.h"
#include "support/sample_source.h"
#include "support/test_ca.h"
#include "support/test_support.h"

namespace wxtest {

struct ProgramWorldOptions {
    // Sign the builds of the served copy (gpgcheck on); unsigned copies
    // keep the generated files and gpgcheck off.
    bool signedSource = true;
    // The system's release sections and version (AptWorld's).
    std::vector<std::string> sections = {"main", "contrib", "non-free"};
    std::string debianVersion;
    // Serve over HTTPS, with a certificate of a test authority that the
    // case's system trusts alone (TestCa::trustOnlyThis, which stays with
    // the case's mount namespace).
    bool tls = false;
};

class ProgramWorld {
public:
    explicit ProgramWorld(const ProgramWorldOptions& options = {});
    ~ProgramWorld();
    ProgramWorld(const ProgramWorld&) = delete;
    ProgramWorld& operator=(const ProgramWorld&) = delete;

    // The source's URL, "http://127.0.0.1:PORT/" ("https://..." with tls).
    std::string url() const { return server->url() + "/"; }
    // The served copy (a test may change it before the run that reads it).
    const SampleSourceCopy& source() const { return copy; }
    const Nginx& nginx() const { return *server; }
    // nginx's access log, one entry a request; waits for at least `atLeast`.
    std::vector<NginxRequest> requests(std::size_t atLeast = 0) const { return server->requests(atLeast); }
    // Whether a request for the path (relative to the source, e.g.
    // "talvo/18.0.2/dist-debian-12-x86_64/talvo-base_18.0.2-1_amd64.deb")
    // shows in the access log. nginx logs a request when its answer is
    // sent, so a trickled file shows only once it is through.
    bool requested(const std::string& path) const;
    // Serves the file (a path relative to the source) at `rate` ("1k",
    // nginx's limit_rate) from now on, the rest at full speed; "" for
    // every file at full speed again.
    void trickle(const std::string& path, const std::string& rate = "1k");
    // nginx restarted in the middle of whatever it serves (Nginx::restart).
    void restartServer(double downSeconds) { server->restart(downSeconds); }
    // nginx answers 403 for the file (a path relative to the source) from
    // now on, as it does for a file its workers may not read.
    void refuse(const std::string& path);
    // Replaces the first occurrence of `from` in a file of the served copy
    // (a path relative to the source); raises when it is not there.
    void replaceInServed(const std::string& file, const std::string& from, const std::string& to) const;
    // The package of a served Debian build (a folder relative to the source)
    // made anew from the recipe, replacing the file of the same name; the
    // build's APT tree is indexed and signed again around it.
    void replaceServedPackage(const DebRecipe& recipe,
                              const std::string& build = "talvo/18.0.2/dist-debian-12-x86_64") const;
    // The package of a served RPM build (a folder relative to the source)
    // made anew from the recipe, replacing the file of the same name, and
    // signed; the build's headers file, description and yum metadata name
    // its new size and checksum, nothing else of it (so the program plans
    // with what the package said before).
    void replaceServedRpm(const RpmRecipe& recipe,
                          const std::string& build = "talvo/18.0.2/dist-centos-7-x86_64") const;
    // The served package file (a path relative to the source) replaced by
    // the bytes, which the build's headers file, description and yum
    // metadata then name (size and checksum): only rpm itself can tell
    // what is wrong with them.
    void rewriteServedRpm(const std::string& file, const std::string& bytes) const;
    // The key that signs the served Debian builds.
    const SigningKey& key() const { return signer; }

    // Writes "~/.wendrixrc" (mode 0600, as the program trusts it).
    void writeRc(const std::string& content);

    // The built program, run with the arguments.
    RunResult run(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                  const std::string& input = "") const;

    // "name version" of every package dpkg lists (AptWorld::installed()).
    static std::string dpkgList();
    // "name-version-release" of every installed rpm (`rpm -qa`), one a line, sorted.
    static std::string rpmList();
    // The bytes of "/var/lib/dpkg/status".
    static std::string dpkgStatus();
    // The bytes of every file of the rpm database, by name.
    static std::string rpmDatabase();

    // The program's log: its size, and what was written after `from` bytes.
    static std::string::size_type logSize();
    static std::string logSince(std::string::size_type from);

private:
    void serveWith(const std::string& serverExtra);
    NginxOptions serving(const std::string& serverExtra) const;

    // In this order: the state first, then what serves it.
    AptWorld apt;
    bool rpmMounted = false;
    SigningKey signer;
    SampleSourceCopy copy;
    std::unique_ptr<TestCa> ca;   // with tls only
    std::unique_ptr<Nginx> server;
    std::string rcPath;
};

// The files of a run's APT configuration still there (the list, the proxy
// file and the keyrings), one a line.
std::string configurationLeft();

// Stops the status server that runs of the program leave behind and waits
// until its lock slot is free; false when it is still held after seconds.
bool stopStatusServerAndWait(double seconds = 10);

// The text with the first occurrence of `from` replaced; raises when it is
// not there.
std::string replacedOnce(std::string text, const std::string& from, const std::string& to);

// Collects what differs from the expectation inside the private host; ""
// when everything held.
class Findings {
public:
    // A failed condition adds the text and, when given, the run's status and output.
    void expect(bool condition, const std::string& what, const RunResult* run = nullptr);
    const std::string& result() const { return text; }

private:
    std::string text;
};

// Removes what the program's runs keep on the machine beyond themselves,
// which later cases in the same sandbox would start from: the log
// directory and the log's link in /tmp, the program's APT cache, its state
// in root's home (settings, certificate, rc file, default download
// directory), a newer program in the self-upgrade cache (every later run
// would restart into it), the feedback choice in /var/orventhal (the
// directory is the sandbox's own mount and stays) and the status segment.
void forgetWhatRunsLeft();

// "name state version" of each talvo package dpkg knows ("talvo-base ii
// 18.0.2-1"), one a line.
std::string talvoPackageStates();

// What differs, on the APT road, from talvo-base 18.0.2-1 installed and
// talvo-panel 18.0.2-1 installed (`panel`) or not there (removed, its
// configuration left at most; held or not), with no talvo package half installed or
// configured, and, when `patched`, patch 3 recorded: the differences
// ("talvo-panel still there; ") followed by "dpkg:" and
// talvoPackageStates(); "" when it holds.
std::string talvoStateMismatch(bool panel, bool patched = false);

// "talvo-base-18.0.2-1 not installed; " and the same for talvo-panel where
// the rpm database lacks them, then "rpm:" and its list; "" when both are there.
std::string talvoRpmsMissing();
// The installed-patches database's text, "" when there is none.
std::string installedPatches();

// The pids of the case's processes now (processesOfTheCase).
std::set<std::string> caseProcessIds();
// The case's processes that are not among `before`, "pid command" a line;
// nginx's, which a change of what it serves renews, aside.
std::string caseProcessesBesides(const std::set<std::string>& before);
// What the program's runs left after their end, one finding a line ("" for
// none): processes of the case not among `before` still running `seconds`
// later (killed then), a lock slot of the installer or the status server
// still held, a status server that does not stop (it is stopped).
std::string whatRunsLeft(const std::set<std::string>& before, double seconds);

// The lines, each ended by a line feed: a list shown in a finding.
std::string joinedLines(const std::vector<std::string>& lines);

// A line of the components listing: "  base              [up2date] - Talvo core services".
std::string componentLine(const std::string& name, const std::string& mode, const std::string& description);

} // namespace wxtest
