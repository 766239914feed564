/*
 * Carries out a Debian installation by running apt-get, dpkg and their helper tools. Resolving
 * runs apt-get as a simulation and folds the lines of its plan into the install list, as packages
 * to add or to remove. Installing turns the list back into command words, makes sure that dpkg is
 * free and has no interrupted work, runs apt-get once and then asks dpkg whether the result is
 * what was asked. Resolving comes first, because it records which packages are new dependencies
 * and whether the foreign architecture is needed, and installing reads both. Unless the user
 * cancelled, a failing apt-get run is written to the summary before its error travels on.
 */
#include "installers/install_deb.h"

#include <utility>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include <boost/filesystem.hpp>

#include <fcntl.h>
#include <unistd.h>

#include "core/control_characters.h"
#include "core/error.h"
#include "core/fileops.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/progress.h"
#include "core/system_cmd.h"
#include "core/util.h"
#include "installers/apt_plan.h"
#include "installers/debian_apt_configurator.h"
#include "installers/package_signature.h"
#include "installers/private_file.h"
#include "messages/messages.h"
#include "packages/deb_package.h"
#include "packages/dependency.h"
#include "packages/interned.h"
#include "packages/package_stage.h"
#include "packages/repository.h"
#include "packages/system/system_query.h"

// Serves the constructor's check that apt-get exists; the commands themselves name the tool by its
// bare word.
const char* const InstallDeb::kAptGet = "/usr/bin/apt-get";

namespace {

// installPackages compares these with the whole package name, so a longer name that merely begins
// with one of them does not count. One match is enough, since setJavaDebconfAnswers gives all its
// answers in one go.
const char* const kJavaPackages[] = {"j2re1.4", "j2sdk1.4", "sun-java6-jdk", "sun-java6-jre"};

// Acquire::Retries counts retries; the installer's 0 means "no limit".
const int kUnlimitedRetries = 1000;

// Returns the word unchanged, so that it can be wrapped around a value where the command line is
// built. A word that fails the check raises an error instead of being quoted or shortened, and the
// message shows it with its control characters escaped.
std::string checkedWord(const std::string& word, const char* what) {
    if (!isSafePackageName(word))
        throw error(6, 1, 1, 3) << "The " << what << " '" << escapeControls(word) << "' can not be handed to apt-get.";
    return word;
}

// A remover has type 'd' and carries the name to take away as its first obsolete, which is why
// that name is compared and not the package's own. A remover without an obsolete matches nothing.
bool isRemoverOf(const Package* package, const std::string& name) {
    if (package->getType() != 'd') return false;
    const DependencyPtr first = package->getObsolete(0);
    return first && first->getName() == name;
}

// A file that cannot be opened gives an empty string and no error, so a listing made for an error
// report goes on with the next file.
std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A directory only root can enter, removed with what it holds.
class PrivateDirectory {
public:
    // mkdtemp replaces the X characters in place, hence the writable array instead of a string
    // literal, and creates the directory with access for its owner alone.
    PrivateDirectory() {
        char pattern[] = "/tmp/wendrix-debconf.XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            throw error(4, 1, 1, 2) << messageFormat("err_filewrite1") % "/tmp/wendrix-debconf.XXXXXX" %
                                           std::strerror(errno);
        path = pattern;
    }
    // rmdir takes away an empty directory and nothing else, so the contents have to go first. In
    // setJavaDebconfAnswers the file is declared after the directory and is therefore destroyed
    // before it.
    ~PrivateDirectory() {
        if (!keep) ::rmdir(path.c_str());
    }
    // With two copies, the first one destroyed would remove the directory while the other still
    // uses it.
    PrivateDirectory(const PrivateDirectory&) = delete;
    PrivateDirectory& operator=(const PrivateDirectory&) = delete;
    std::string path;
    // Set together with keep() of the file inside, when that file is to outlive the call.
    bool keep = false;
};

// A package as dpkg's database holds it: the three words of its status
// (wanted, flag, state) and its name.
struct DpkgStatus {
    std::string want, flag, state, name;
};

// Without package names dpkg-query lists what its database holds. A line "install ok installed
// bash" becomes want "install", flag "ok", state "installed" and name "bash". Words are read
// across line ends, so each record has to keep exactly four of them; a fifth in the format would
// shift all records after it. The name has no architecture, so a package held for two
// architectures appears twice.
std::vector<DpkgStatus> dpkgStatuses() {
    std::ostringstream output;
    AptTool({"dpkg-query", "--show", "--showformat=${Status} ${Package}\n"}).run(false, &output);
    std::vector<DpkgStatus> all;
    std::istringstream lines(output.str());
    for (DpkgStatus one; lines >> one.want >> one.flag >> one.state >> one.name;) all.push_back(one);
    return all;
}

// A state dpkg leaves a package in between its steps, when it is stopped.
bool isBetweenSteps(const std::string& state) {
    // "installed", "config-files" and "not-installed" are states at rest and give false. Both the
    // search for unfinished packages and the completion of removals rely on this one test.
    return state == "unpacked" || state == "half-configured" || state == "half-installed";
}

// dpkg's own reports in apt-get's output: each line of dpkg's ("dpkg:
// error processing archive ...") with the indented lines that follow it
// (" trying to overwrite '...', which is also in package ..."). apt-get
// passes what dpkg says through its standard output, so its error output
// holds only "Sub-process /usr/bin/dpkg returned an error code".
std::string dpkgErrorLines(const std::string& output) {
    std::string said;
    bool inReport = false;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // A search backwards from position 0 is a test for the beginning of the line. With "dpkg:
        // error processing archive a.deb", " trying to overwrite '/usr/bin/a'" and "Errors were
        // encountered while processing:", the first line opens a report, the second continues it
        // by its leading space and the third closes it. An empty line closes it too.
        if (line.rfind("dpkg: ", 0) == 0)
            inReport = true;
        else if (line.empty() || line[0] != ' ')
            inReport = false;
        if (inReport) said += line + "\n";
    }
    return said;
}

} // namespace

std::string aptSourcesListing(const std::string& etcApt) {
    std::string text;
    const std::string main = etcApt + "/sources.list";
    if (fileops::is_file(main)) text += main + ":\n" + readWhole(main) + "\n";
    std::vector<std::string> parts;
    // With an error code the iterator does not throw: a missing directory sets it and the loop
    // does not start. This matters because the listing is made while another failure is being
    // reported, which an exception from here would replace.
    boost::system::error_code failure;
    for (boost::filesystem::directory_iterator it(etcApt + "/sources.list.d", failure), end; !failure && it != end;
         it.increment(failure)) {
        const std::string path = it->path().string();
        if (endsWith(path, ".list") || endsWith(path, ".sources")) parts.push_back(path);
    }
    // A directory is read in no particular order; sorting gives the same listing for the same
    // files.
    std::sort(parts.begin(), parts.end());
    for (const std::string& path : parts) text += path + ":\n" + readWhole(path) + "\n";
    return text;
}

// The cast gives null for a null configurator as well as for one of another kind, so a single test
// covers both. The other methods use aptConfigurator without testing it again and rely on this
// constructor having thrown.
InstallDeb::InstallDeb(Repository* repository, InstallRequest request, SystemSpecificConfigurator* configurator)
    : Installer(repository, std::move(request), configurator),
      aptConfigurator(dynamic_cast<DebianAPTConfigurator*>(configurator)) {
    if (aptConfigurator == nullptr) throw error(3, 1, 1, 3) << Messages::get("err_deb_initobj");
    if (!fileops::exists(kAptGet)) throw error(4, 1, 1, 2) << Messages::get("err_no_apt");
}

InstallDeb::~InstallDeb() = default;

// The simulation and the real run both start from this command. An option added to one of them
// alone could make apt-get install something other than what it planned. The "*" is appended to
// the release name after the check, so that checkedWord judges the bare name: a release "abc" is
// passed as "abc*".
AptTool InstallDeb::aptGetCommand() const {
    // A retryCount of 3 gives "Acquire::Retries=3", while 0 gives "Acquire::Retries=1000".
    const int retries = request.choices.retryCount == 0 ? kUnlimitedRetries : request.choices.retryCount;
    AptTool command({"apt-get"});
    command.args(aptConfigurator->stateOptions());
    // The run must not stop for a question. --assume-yes answers apt-get's own; for a changed
    // configuration file --force-confdef takes dpkg's default where there is one and
    // --force-confold otherwise keeps the installed file. An option on the command line outweighs
    // the same one in apt's configuration files, so unauthenticated packages stay refused even
    // where those allow them.
    command.args({"--assume-yes", "--show-upgraded", "--purge", "--no-reinstall", "-o", "APT::Get::List-Cleanup=true",
                  "-o", "Dpkg::options::=--force-confdef", "-o", "Dpkg::options::=--force-confold", "-o",
                  "APT::Get::AllowUnauthenticated=false", "-o", "Acquire::Retries=" + std::to_string(retries)});
    // The release name of the base component's build.
    command.args({"-t", checkedWord(request.targetRelease, "release name") + "*"});
    return command;
}

// A plain package foo, a build package bar of version 4.1-2 and a remover of baz give "foo",
// "bar=4.1-2" and "baz-". Some packages give no word, so the result can be shorter than the list
// or empty, and a word's position says nothing about its package's position in the list.
std::vector<std::string> InstallDeb::packageArguments(const cpkgs_t& list, bool skipBuildPackages) const {
    std::vector<std::string> words;
    for (const Package* package : list) {
        if (request.isExtension(package)) continue;
        if (package->getType() == 'd') {
            const DependencyPtr target = package->getObsolete(0);
            // The trailing "-" makes "apt-get install" remove the package, which lets one run do
            // both. It is added after the check, as the bare name is what has to be a safe word.
            if (target) words.push_back(checkedWord(target->getName(), "package name") + "-");
            continue;
        }
        const std::string name = checkedWord(package->getName(), "package name");
        // A build package is tied to its exact version, so that apt-get does not choose another
        // one. Without a version it falls through to the plain name below.
        if (package->getType() == 'b') {
            if (skipBuildPackages) continue;
            const std::string version = package->hasVersion() ? package->getVersion().toString() : std::string();
            if (!version.empty()) {
                words.push_back(name + "=" + checkedWord(version, "package version"));
                continue;
            }
        }
        words.push_back(name);
    }
    return words;
}

void InstallDeb::applyPlanLine(const std::string& line) {
    // "Inst name:i386 (1.0 Debian:12/stable [i386])": the plan installs a
    // package of the foreign architecture, which dpkg must know by then.
    const std::string& foreign = aptConfigurator->foreignArchitecture();
    // For the foreign architecture i386, "Inst libfoo:i386 (1.0 Debian:12/stable [i386])" matches.
    // The test comes before the early returns below, because a package that is in the list already
    // can need the architecture as well. The flag is raised here but never lowered.
    if (!foreign.empty() && (line.rfind("Inst ", 0) == 0 || line.rfind("Conf ", 0) == 0) &&
        (line.find(":" + foreign + " ") != std::string::npos || line.find("[" + foreign + "])") != std::string::npos))
        needsForeignArchitecture = true;
    const std::optional<AptPlanStep> step = parseAptPlanLine(line);
    if (!step) return;
    LogRecord(3, LOG_LINE) << "DEBUG: resolve with apt: " << step->action << " " << step->name;
    if (step->action == "Inst" || step->action == "Conf") {
        // A simulation usually names a package twice, first with "Inst" and then with "Conf"; the
        // second line finds the name listed and adds nothing. A package of the selection is found
        // in the same way and keeps its own object.
        const bool listed = std::any_of(installList.begin(), installList.end(), [&](const Package* p) {
            return step->name == p->getName();
        });
        if (listed) return;
        // planned owns the new object, while the install list and newDependencies hold plain
        // pointers to it. Those stay valid when planned grows, because the vector moves its smart
        // pointers and not the packages, but they end with this installer.
        planned.push_back(std::make_unique<DebPackage>(step->name, new DebVersion(step->version)));
        Package* package = planned.back().get();
        package->setType('u');
        LogRecord(2, LOG_LINE) << "  add to install list " << *package;
        installList.push_back(package);
        // Only the selection's dependencies bring it in: once installed it
        // is APT's to remove again when nothing needs it any more. A package
        // that is there already keeps the mark it has.
        if (repository->findInstalled(internString(step->name)) == nullptr)
            newDependencies.push_back(package);
    } else if (step->action == "Remv" || step->action == "Purg") {
        // The planned name is compared with what each remover takes away. Without this, a removal
        // that the selection asked for itself would be listed twice.
        const bool listed = std::any_of(installList.begin(), installList.end(),
                                        [&](const Package* p) { return isRemoverOf(p, step->name); });
        if (listed) return;
        // The remover is the repository's object, so it does not go into planned.
        const Package* remover = repository->addRemoverFor(step->name);
        LogRecord(2, LOG_LINE) << "  add to remove list " << *remover;
        installList.push_back(remover);
    } else {
        LogRecord(2, LOG_LINE) << "Warning: unhandled apt-get --just-print action: " << step->action;
    }
}

// Fills the member list and returns a reference to it, so later changes to the list are seen by
// the caller. It works once for each object: a list that is already filled raises the internal
// error. An empty selection returns before any tool is started.
cpkgs_t& InstallDeb::resolvePackages() {
    repository.operator->();  // raises the null-pointer error without a repository
    bootstrapperPackages.insert(bootstrapperPackages.end(), request.bootstrapperPackages.begin(),
                                request.bootstrapperPackages.end());
    // The line number is the one the support staff know this error by.
    if (!installList.empty()) throw internalError("InstallDeb", 83);
    installList = requestedList();
    if (installList.empty()) return installList;
    const std::string& foreign = aptConfigurator->foreignArchitecture();
    // First answer, from the architectures of the requested packages; applyPlanLine can still turn
    // it to true for a dependency that the plan brings in.
    needsForeignArchitecture =
        !foreign.empty() && std::any_of(installList.begin(), installList.end(), [&](const Package* package) {
            return package->getArch() != nullptr && foreign == package->getArch();
        });
    // Has to come before apt-get runs, so that the user reads the signature as the reason and not
    // a complaint about a package that cannot be found.
    refuseUntrustedPackages();

    const std::string title = Messages::get("checking_deps");
    Progress().step("checking_deps", title);
    LogRecord(0, LOG_LINE) << title;

    // A request that cannot become a command line (a word apt-get would
    // misread, an empty target release) is refused with its own message:
    // the report below is of apt-get's answer, and apt-get has said nothing.
    AptTool command = aptGetCommand();
    command.arg("--just-print").arg("install").args(packageArguments(installList, false));
    const std::string commandText = command.text();
    std::string collected;
    std::ostringstream errors;
    try {
        std::ostringstream output;
        const int code = command.run(false, &output, &errors);
        // collected keeps each piece as apt-get printed it for the failure report, while the log
        // and the parser get it trimmed.
        for (const std::string& piece : linePieces(output.str())) {
            collected += piece;
            const std::string line = trim(piece);
            LogRecord(3, LOG_LINE) << "DEBUG: output: " << line;
            applyPlanLine(line);
        }
        // The status is judged after the plan lines were applied, so the list may be partly
        // completed by then. That does no harm to the caller, because the failure report below
        // always ends in an exception and the list is not returned.
        if (code != 0)
            throw error(0, 0, 0, 0) << boost::format("Command (%s) exited with non-zero status (%s).") % "apt-get" % code;
    } catch (const error& failure) {
        // A cancelled run is no failure of apt-get: the exception goes on as it is, without the
        // report.
        if (cancelReported()) throw;
        reportResolutionFailure(failure, commandText, collected, errors.str());
    }
    return installList;
}

void InstallDeb::refuseUntrustedPackages() const {
    for (const Package* package : installList) {
        // Neither type is fetched from a repository: 's' is in the system already and 'd' is a
        // removal. A refused repository therefore does not matter for them.
        if (package->getType() == 's' || package->getType() == 'd') continue;
        const auto refused = request.refusedPackages.find(package->getName());
        if (refused == request.refusedPackages.end()) continue;
        std::ostringstream shown;
        shown << *package;
        // apt-get's own lines name the repository and what it found wrong.
        throw signatureRefusal(shown.str(), Messages::get("err_pkg_signature_repo"))
            << "\n" << (messageFormat("err_tool_reported") % "apt-get").str() << "\n" << refused->second;
    }
}

// Collects the evidence before it throws: the command and its output, the sources list and dpkg's
// package list go to the summary, the shorter explanation into the error. The original failure
// appears in the summary alone; the caller gets a new error.
void InstallDeb::reportResolutionFailure(const error& failure, const std::string& command, const std::string& output,
                                         const std::string& errorOutput) {
    writeSummary("Apt failed to resolve packages:\nError: " + failure.getMessages() + "\nCommand line: " + command +
                 "\nOutput:\n" + output + "\nError output:\n" + errorOutput + "\n");
    LogRecord(0, LOG_RAW) << "---X--- `apt-get` output ---------------------\n"
                          << LogLines(output) << "\n"
                          << "---------------------- `apt-get` output ---X---\n";
    const std::string collecting = Messages::get("process_collecting_error_details");
    LogRecord(0, LOG_LINE) << collecting;
    writeSummary(collecting + "\n");
    LogRecord(1, LOG_LINE) << "Sources list:";
    writeSummary("Sources list:\n" + aptSourcesListing() + "\n");
    LogRecord(1, LOG_LINE) << "Installed in system packages:";
    std::ostringstream listing;
    // A failing "dpkg -l" becomes part of the listing, so that the error about apt-get is still
    // the one raised. A cancellation does pass through.
    try {
        AptTool({"dpkg", "-l"}).run(false, &listing);
    } catch (const error& dpkgFailure) {
        if (cancelReported()) throw;
        listing << dpkgFailure.getMessages();
    }
    writeSummary("Installed in system packages:\n" + listing.str() + "\n");
    // Either extra part can be empty, so each brings its own line break with it when it is added
    // below; an empty one leaves no blank line behind.
    const std::string reported = toolErrorReport("apt-get", errorOutput);
    // A product repository apt could not read is the likely cause of what
    // the plan misses.
    const std::string unread = aptConfigurator->unreadIndexReport();
    throw error(5, 1, 1, 3) << Messages::get("err_installation_stopped") << "\n\n"
                            << Messages::get("err_installation_stopped_apt_error") << "\n"
                            << output << (reported.empty() ? std::string() : "\n" + reported)
                            << (unread.empty() ? std::string() : "\n" + unread);
}

// Changes nothing and collects two independent signs. A package counts once even if both its flag
// and its state speak against it, as with "install reinstreq half-installed foo". A package that
// needs reinstallation counts in whatever state it is.
InstallDeb::UnfinishedDpkg InstallDeb::unfinishedDpkg() {
    UnfinishedDpkg left;
    for (const DpkgStatus& package : dpkgStatuses())
        if (package.flag == "reinstreq" || isBetweenSteps(package.state)) left.packages.push_back(package.name);
    // dpkg's journal of an interrupted run, which apt-get refuses to work beside.
    const std::string journal = "/var/lib/dpkg/updates";
    // The order matters: is_empty throws for a path that does not exist, so it is asked after
    // is_directory. A missing directory means that no journal is left.
    left.journalLeft = fileops::is_directory(journal) && !boost::filesystem::is_empty(journal);
    return left;
}

// Takes a snapshot and holds nothing afterwards. By the rules of these locks, closing a descriptor
// gives up the locks this process has on the same file, so the method must not be called while the
// installer itself holds one of them.
void InstallDeb::refuseWhileDpkgIsLocked() {
    // The locks apt-get and dpkg take, in their order.
    for (const char* path : {"/var/lib/dpkg/lock-frontend", "/var/lib/dpkg/lock"}) {
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        // A lock file that cannot be opened, for example because it does not exist, is passed
        // over.
        if (fd < 0) continue;
        // F_GETLK places no lock; it asks whether a write lock would be possible. If so, l_type
        // comes back as F_UNLCK, otherwise the structure describes the lock in the way. The zeroed
        // start and length stand for the whole file, so a lock on any part of it is found.
        struct flock probe = {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        const int asked = ::fcntl(fd, F_GETLK, &probe);
        ::close(fd);
        if (asked != 0 || probe.l_type == F_UNLCK) continue;
        std::string holder = "another process";
        // The kernel does not name a process for every lock: one that belongs to an open file
        // description gives -1. The message then stays with "another process".
        if (probe.l_pid > 0) {
            std::string name;
            // The process may end between the two questions. The file then cannot be read, the
            // name stays empty and the message shows the number alone; otherwise it reads like
            // "process 4711 (apt-get)".
            std::ifstream comm("/proc/" + std::to_string(probe.l_pid) + "/comm");
            std::getline(comm, name);
            holder = "process " + std::to_string(probe.l_pid) + (name.empty() ? "" : " (" + escapeControls(name) + ")");
        }
        throw error(6, 2, 1, 1) << "Another package tool is at work: " << holder << " holds the lock " << path
                                << " of dpkg's database. Nothing was changed; run the installation again once it "
                                << "has finished.";
    }
}

// Returns at once when nothing is unfinished, so dpkg is started for a real leftover and not
// before each installation. The order is fixed: look, make sure that nobody is still at work,
// configure, and then finish the removals that configuring passes over.
void InstallDeb::finishInterruptedDpkg() {
    const UnfinishedDpkg left = unfinishedDpkg();
    if (left.empty()) return;
    // The work may be another dpkg's, still going.
    refuseWhileDpkgIsLocked();
    std::string unfinished;
    for (const std::string& name : left.packages) unfinished += (unfinished.empty() ? "" : ", ") + name;

    LogRecord(0, LOG_LINE) << "An interrupted run of dpkg left packages unfinished ("
                           << (unfinished.empty() ? std::string("its journal") : unfinished)
                           << "); running 'dpkg --configure -a' to finish them.";
    // Both output channels go into the same stream, so the error quotes dpkg's messages together
    // with the progress lines around them.
    std::ostringstream output;
    const AptTool configure({"dpkg", "--configure", "-a"});
    const int code = configure.run(true, &output, &output);
    if (code != 0)
        throw error(6, 1, 3, 3) << "An interrupted run of dpkg left packages unfinished, and '" << configure.text()
                                << "' failed (exit status " << code << "):\n"
                                << output.str() << "Please run 'dpkg --configure -a', correct what it reports "
                                << "and start the installation again.";
    // Comes after a successful configure run and queries dpkg again, because that run may have
    // changed the states read above.
    finishInterruptedRemovals();
}

void InstallDeb::finishInterruptedRemovals() {
    // "dpkg --configure -a" passes over a package that dpkg was removing
    // when it was stopped (wanted deinstall or purge, half configured after
    // its prerm, or half installed): it stays so, and reads as not
    // installed, so that a later removal of its component finds nothing to
    // do. The removal is what dpkg was asked for; it is finished.
    std::vector<std::string> removals;
    std::vector<std::string> purges;
    for (const DpkgStatus& package : dpkgStatuses()) {
        // "deinstall ok half-configured foo" goes to the removals, "purge ok half-installed bar"
        // to the purges and "install ok unpacked baz" to neither. A package flagged "reinstreq" is
        // left out, since dpkg refuses to remove it without being forced.
        if (package.flag != "ok" || !isBetweenSteps(package.state)) continue;
        if (package.want == "deinstall") removals.push_back(package.name);
        if (package.want == "purge") purges.push_back(package.name);
    }
    // Two commands are needed because --remove keeps configuration files and --purge deletes them.
    // A failing --remove throws, so the purges are not started after it.
    for (const auto& [action, names] : {std::make_pair("--remove", removals), std::make_pair("--purge", purges)}) {
        if (names.empty()) continue;
        AptTool command({"dpkg", action});
        command.args(names);
        LogRecord(0, LOG_LINE) << "dpkg was stopped while it removed packages; running '" << command.text()
                               << "' to finish that.";
        std::ostringstream output;
        const int code = command.run(true, &output, &output);
        if (code != 0)
            throw error(6, 1, 3, 3) << "An interrupted run of dpkg left packages half removed, and '"
                                    << command.text() << "' failed (exit status " << code << "):\n"
                                    << output.str() << "Please run it, correct what it reports "
                                    << "and start the installation again.";
    }
}

// Runs in a fixed order: command words, debconf answers, lock check, repair of interrupted work,
// foreign architecture, apt-get, comparison with dpkg, automatic marks. Each step expects the ones
// before it to have succeeded, and an error in any of them ends the method.
void InstallDeb::installPackages(cpkgs_t& list, bool skipBuildPackages) {
    {
        LogRecord record(3, LOG_LINE);
        record << "DEBUG:  installing packages: ";
        if (list.empty()) record << "(empty)";
        for (const Package* package : list) record << *package << " ";
    }
    if (list.empty()) return;
    // The words are made before anything is changed, so a name that cannot be handed on stops the
    // installation early. A list of nothing but extension packages gives no words, and apt-get is
    // not started for it.
    const std::vector<std::string> arguments = packageArguments(list, skipBuildPackages);
    if (arguments.empty()) return;

    std::string commandText;
    // Stays -1 in the summary when apt-get did not get as far as an exit status.
    int status = -1;
    std::ostringstream output;
    std::ostringstream errors;
    try {
        for (const Package* package : list) {
            const auto& names = kJavaPackages;
            if (std::find_if(std::begin(names), std::end(names), [&](const char* java) {
                    return std::strcmp(java, package->getName()) == 0;
                }) != std::end(names)) {
                setJavaDebconfAnswers();
                break;
            }
        }
        if (aptConfigurator->cdromSourceSeen)
            LogRecord(0, LOG_LINE) << "\n\n" << LogLines(Messages::get("warn_apt_cdrom_in_source")) << "\n";
        // Asked before the repair and before apt-get, so that a busy dpkg is reported while
        // nothing has been changed.
        refuseWhileDpkgIsLocked();
        finishInterruptedDpkg();
        // Must come before apt-get starts, because the run may unpack packages of that
        // architecture.
        if (needsForeignArchitecture) aptConfigurator->registerForeignArchitecture();
        AptTool command = aptGetCommand();
        command.arg("install").args(arguments);
        commandText = command.text();
        try {
            if (stageListener) stageListener->set_started();
            status = command.run(true, &output, &errors);
        } catch (error& failure) {
            // The added line says that apt-get could not be carried out. The bare throw passes on
            // the same object, so the outer handler writes the summary with that line included.
            if (cancelReported()) throw;
            failure.addLine(4, 1, 2, 2) << Messages::get("err_deb_inst_exec");
            throw;
        }
        if (status != 0) {
            const std::string reported = toolErrorReport("apt-get", errors.str());
            const std::string dpkgReported = toolErrorReport("dpkg", dpkgErrorLines(output.str()));
            throw error(6, 1, 3, 3) << Messages::get("err_debinstall") +
                                           (reported.empty() ? std::string() : "\n" + reported) +
                                           (dpkgReported.empty() ? std::string() : "\n" + dpkgReported);
        }
        // Reached after exit status 0, which alone does not prove that dpkg holds each package as
        // asked.
        const std::string notAsAsked = packagesNotAsAsked(arguments);
        if (!notAsAsked.empty())
            throw error(6, 1, 3, 3) << Messages::get("err_debinstall") + "\n" +
                                           "apt-get ended without an error, but dpkg does not hold these packages "
                                           "as asked:\n" + notAsAsked;
        {
            LogRecord record(3, LOG_LINE);
            record << "DEBUG:  installed packages: ";
            for (const std::string& word : arguments) record << word << " ";
        }
        // Comes last, so that packages are marked after dpkg confirmed them.
        markDependenciesAutomatic(list);
    } catch (const error& failure) {
        // Handles the failures of all steps since the debconf answers, not just apt-get's. If one
        // of the earlier steps failed, the command line in the summary is empty and the return
        // code is -1.
        if (cancelReported()) throw;
        writeSummary("Apt failed to install packages:\nError: " + failure.getMessages() + "\nCommand line: " +
                     commandText + "\nReturn code: " + std::to_string(status) + "\nOutput:\n" + output.str() +
                     "\nError output:\n" + errors.str() + "\n");
        throw;
    }
}

std::string InstallDeb::packagesNotAsAsked(const std::vector<std::string>& arguments) {
    // The name of each argument, and whether it asks for a removal ("name-").
    std::vector<std::pair<std::string, bool>> asked;
    AptTool query({"dpkg-query", "--show", "--showformat=${db:Status-Status} ${Package}\n"});
    for (const std::string& word : arguments) {
        // Undoes what packageArguments built: "foo" becomes (foo, false), "bar=4.1-2" becomes
        // (bar, false) and "baz-" becomes (baz, true). The version is cut off, as the comparison
        // is about dpkg's state. A suffix such as ":i386" goes too, because the answer is printed
        // without the architecture.
        const bool removal = !word.empty() && word.back() == '-';
        std::string name = removal ? word.substr(0, word.size() - 1) : word.substr(0, word.find('='));
        name = name.substr(0, name.find(':'));
        asked.emplace_back(name, removal);
        query.arg(name);
    }
    // A name dpkg never heard of (purged) is left out of its answer, with a
    // non-zero exit status: it counts as not installed. A name known for
    // more than one architecture has a line each; one installed will do.
    std::ostringstream answer;
    query.run(false, &answer);
    std::map<std::string, std::vector<std::string>> states;
    std::istringstream lines(answer.str());
    for (std::string state, name; lines >> state >> name;) states[name].push_back(state);
    std::string wrong;
    for (const auto& entry : asked) {
        // The lookup creates an empty entry for a name that dpkg did not answer for, and that is
        // then read as "not-installed": right for a removal, wrong for an installation.
        std::vector<std::string> found = states[entry.first];
        if (found.empty()) found.push_back("not-installed");
        const auto isGone = [](const std::string& state) { return state == "not-installed" || state == "config-files"; };
        const bool installed = std::find(found.begin(), found.end(), "installed") != found.end();
        // An installation is content with one installed architecture, a removal needs all of them
        // gone. With the states "installed" and "config-files" for foo, "foo" passes, while "foo-"
        // is reported as "foo: installed, config-files". Configuration files left behind do not
        // count against a removal.
        const bool gone = std::all_of(found.begin(), found.end(), isGone);
        if (entry.second ? gone : installed) continue;
        std::string shown;
        for (const std::string& state : found) shown += (shown.empty() ? "" : ", ") + state;
        wrong += entry.first + ": " + shown + "\n";
    }
    return wrong;
}

void InstallDeb::markDependenciesAutomatic(const cpkgs_t& installed) {
    std::vector<std::string> names;
    // Compares addresses, not names: the list holds the very objects that applyPlanLine created.
    // New dependencies that are not part of this call's list stay unmarked.
    for (const Package* package : newDependencies)
        if (std::find(installed.begin(), installed.end(), package) != installed.end())
            names.push_back(checkedWord(package->getName(), "package name"));
    if (names.empty()) return;
    AptTool mark({"apt-mark"});
    mark.args(aptConfigurator->stateOptions()).arg("auto").args(names);
    std::ostringstream output;
    // An exception from the run leaves -1 here and puts its text into output, so it ends in the
    // same warning as a non-zero exit status.
    int code = -1;
    try {
        code = mark.run(false, &output, &output);
    } catch (const error& failure) {
        if (cancelReported()) throw;
        output << failure.getMessages();
    }
    // The packages are installed: a mark that did not take is worth a
    // warning, not a failed installation.
    if (code != 0)
        LogRecord(0, LOG_LINE) << messageFormat("warn_apt_mark_auto") % mark.text() % output.str();
}

void InstallDeb::setJavaDebconfAnswers() {
    LogRecord(1, LOG_LINE) << "Need to install java, set default selections for j2re1.4 and j2sdk1.4";
    // Declared before the file, so that it is destroyed after it and is empty when its turn comes.
    PrivateDirectory directory;
    TemporaryFile answers(directory.path + "/answers.XXXXXX",
                          "j2re1.4 j2re1.4/license boolean true\n"
                          "j2sdk1.4 j2sdk1.4/license boolean true\n"
                          "sun-java5-jre shared/accepted-sun-dlj-v1-1 boolean true\n"
                          "\n");
    int code = 0;
    try {
        code = AptTool({"debconf-set-selections", answers.path()}).run(false);
    } catch (error& failure) {
        // A cancellation leaves both keep marks unset, so the directory is cleaned up. On a
        // failure the answers file and its directory stay for whoever looks into it.
        if (cancelReported()) throw;
        answers.keep();
        directory.keep = true;
        failure.addLine(4, 1, 1, 2) << Messages::get("err_debconf_exec");
        throw;
    }
    // The tool did run but refused the answers, hence another message than for a tool that could
    // not be run. The files stay here as well.
    if (code != 0) {
        answers.keep();
        directory.keep = true;
        throw error(4, 1, 1, 3) << Messages::get("err_deb_options");
    }
}
