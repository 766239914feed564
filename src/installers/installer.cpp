/*
 * Runs the package stage on the list a back end has resolved, and holds the steps that stage is
 * made of. installPkgsStage sets the order: files are fetched and signatures checked before any
 * package goes in, then come the preparation, the removal of extensions, the packages, the closing
 * actions and the new extensions. Steps report failure by throwing, and a failure of the main
 * package step also starts the rollback actions. rpm transactions run in a separate helper process
 * whose output is polled. importSourceKeys fills the set of trusted keys that
 * checkPackageSignatures verifies against.
 */
#include "installers/installer.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sstream>
#include <utility>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/child_process.h"
#include "core/spawn.h"
#include "core/system_cmd.h"
#include "core/unique_fd.h"
#include "core/message_format.h"
#include "installers/gpg_key_manager.h"
#include "installers/hold_list.h"
#include "installers/rpm_group.h"
#include "installers/package_signature.h"
#include "installers/rpm_transaction.h"
#include "installers/system_configurator.h"
#include "packages/rpm_package.h"
#include "packages/source.h"
#include "packages/system/system_query.h"

#include "core/error.h"
#include "core/log.h"
#include "core/progress.h"
#include "messages/messages.h"
#include "packages/repository.h"

namespace {

const char kGroupStateHeading[] = "What rpm's database holds of these packages now:\n";

} // namespace

Installer::Installer(Repository* repository, InstallRequest request, SystemSpecificConfigurator* configurator)
    : repository(repository),
      request(std::move(request)),
      configurator(configurator),
      extensionSteps(ExtensionInstaller::factory()) {}

// Defined here and not in the header, because the header only forward-declares the key classes
// held by unique_ptr, and deleting them needs their full definitions.
Installer::~Installer() = default;

void Installer::writeSummary(const std::string& text) const {
    if (summary) summary(text);
}

void Installer::checkPackageSet(const std::vector<std::string>& holdPatterns) {
    // Without a configurator nobody can allow a downgrade, so it counts as not allowed.
    const bool downgradeAllowed = configurator != nullptr && configurator->allowsDowngrades();
    checkHoldList(installList, repository.operator->(), holdPatterns, downgradeAllowed);
}

void Installer::installPkgsStage(bool systemOnly) {
    // The signature check reads the package files, so the download must come first. Both stand
    // before installPrep, which may already install the bootstrapper's packages.
    downloadPackages();
    checkSignatures();

    const std::string& title = Messages::get(stageTitleKey());
    Progress progress;
    progress.stage(4, 1);
    progress.step("install_start", title);
    LogRecord(0, LOG_LINE) << title;

    // With systemOnly set, a back end normally skips the actions and the new extensions and passes
    // true as the skip flag below. One that sets ignoresSystemOnly runs the actions and passes
    // false, but still installs no extensions.
    const bool withActions = !systemOnly || ignoresSystemOnly;
    if (withActions) installPrep();

    const std::unique_ptr<ExtensionSteps> extensions = extensionSteps(repository.get());
    extensions->removePackages(installList);

    try {
        installPackages(installList, systemOnly && !ignoresSystemOnly);
    } catch (error& failure) {
        // Only this call is covered by the rollback: an error from the download, the preparation
        // or the closing actions leaves the method without packagesFailed being called.
        rollBackPackageStep(failure);
        // The preparation's packages are not taken back: the summary says
        // they stay, so that nobody takes them for a finished installation.
        if (bootstrapperInstalledFirst) {
            std::ostringstream names;
            for (const Package* package : bootstrapperPackages) names << " " << *package;
            writeSummary("The installation failed after its preparation; these packages of the preparation stay "
                         "installed:" + names.str() + "\n");
        }
        throw;
    }

    if (withActions) {
        installPost();
        if (!systemOnly) extensions->installPackages(installList);
    }
    LogRecord(1, LOG_LINE) << "Install command successfully completed";
}

// Changes the caught failure in place and lets the caller rethrow it. An error thrown by the
// rollback actions is absorbed here, so it can't hide why the packages failed.
void Installer::rollBackPackageStep(error& failure) {
    LogRecord(3, LOG_LINE) << "DEBUG: Bootstrapper::performPkgsFailureActions";
    if (stageActions == nullptr) return;
    try {
        stageActions->packagesFailed();
    } catch (const error& rollback) {
        // Printed after the package step's own lines (which print from the
        // back): the cause comes first.
        failure.lines.insert(failure.lines.begin(), rollback.lines.begin(), rollback.lines.end());
        failure.flags.insert(rollback.flags.begin(), rollback.flags.end());
    }
}

// A list of removers, with or without installed packages ('s'), gives the removal title. One
// package to install, a bootstrapper package or a list without removers gives the other.
const char* Installer::stageTitleKey() const {
    const bool removes = std::any_of(installList.begin(), installList.end(),
                                     [](const Package* package) { return package->getType() == 'd'; });
    return removes && !installsPackages() && bootstrapperPackages.empty() ? "removing_pkgs" : "installling_pkgs";
}

bool Installer::installsPackages() const {
    return std::any_of(installList.begin(), installList.end(),
                       [](const Package* package) { return package->getType() != 'd' && package->getType() != 's'; });
}

void Installer::installPrep() {
    if (bootstrapperGoesFirst()) {
        installPackages(bootstrapperPackages, false);
        // Set after the run has returned, so the summary text in installPkgsStage names these
        // packages as staying only when they really went in.
        bootstrapperInstalledFirst = true;
    }
    LogRecord(3, LOG_LINE) << "installPrep: Perform PREP actions";
    if (stageActions != nullptr && !stageActions->prepare())
        throw error(4, 0, 2, 2) << Messages::get("err_prep_actions_failed");
}

// Decides between one and two package runs. With no prep actions, bootstrapper package A and
// install list A, B give false; bootstrapper packages A and C with the same list give true, since
// C would otherwise not be installed.
bool Installer::bootstrapperGoesFirst() const {
    if (bootstrapperPackages.empty()) return false;
    if (stageActions != nullptr && stageActions->hasPreparation()) return true;
    // Without "prep" actions nothing needs them before the rest: when the
    // install list brings them too, one run of the package tool installs all.
    return !std::all_of(bootstrapperPackages.begin(), bootstrapperPackages.end(), [this](const Package* package) {
        // Compares pointers, so the same Package object must stand in both lists; an equal name
        // and version in another object does not count.
        return std::find(installList.begin(), installList.end(), package) != installList.end();
    });
}

// Runs before the new extensions are installed, so a failed action here keeps them from being
// installed, while the packages stay.
void Installer::installPost() {
    LogRecord(3, LOG_LINE) << "installPost: Perform POST actions";
    if (stageActions != nullptr && !stageActions->finish())
        throw error(4, 0, 2, 2) << Messages::get("err_post_actions_failed");
}

void Installer::downloadPackages() {
    repository->downloadPackages(installList);
}

void Installer::installWithRpmTransaction(const cpkgs_t& group) {
    RpmTransactionPlan plan;
    // Paths are made absolute because the plan is carried out by another process. An empty root
    // stays empty and means "/".
    plan.root = rpmRoot.empty() ? std::string() : absolutePath(rpmRoot);
    plan.dbpath = RPMPackage::databasePathOverride();
    std::vector<std::string> installed;
    for (const Package* package : group) {
        std::ostringstream line;
        line << "package " << *package << "\n";
        writeSummary(line.str());
        if (package->getType() != 'd') {
            // The plan carries the signature rule for each file, taken from the same
            // signatureRequired that checkPackageSignatures asks.
            plan.installs.push_back({absolutePath(package->getFileName()), signatureRequired(package)});
            std::ostringstream shown;
            shown << *package;
            installed.push_back(shown.str());
            continue;
        }
        // Removers add no file of their own, just the names of the installed packages they take
        // away.
        if (isRemover(package)) addErasures(package, plan.erasures);
    }
    // What the transaction does, named: what it installs, what it removes.
    const std::string& title = Messages::get(installed.empty() ? "removing_pkglist" : "installing_pkglist");
    Progress().step("installing_pkglist", title);
    // Logs one record for what goes in and one for what goes away, a name per line; an empty list
    // gets no heading.
    for (const auto& list : {std::make_pair("installing_pkglist", &installed),
                             std::make_pair("removing_pkglist", &plan.erasures)}) {
        if (list.second->empty()) continue;
        LogRecord record(0, LOG_LINE);
        record << Messages::get(list.first);
        for (const std::string& name : *list.second) record << "\n  " << name;
    }
    std::string output;
    try {
        // The output is kept for the error report below and also goes to the summary while the
        // helper runs.
        runRpmTransaction(plan, &output, true);
    } catch (error& failure) {
        // What the transaction was to do, what rpm said, and what of it rpm
        // carried out: an erasure may be done while an installation failed.
        if (!cancelReported()) {
            const std::string reported = toolErrorReport("rpm", output);
            failure.addLine(6, 1, 3, 3) << groupCommand(group).title + "\n" + kGroupStateHeading + groupState(group) +
                                               (reported.empty() ? std::string() : "\n" + reported);
        }
        throw;
    }
    LogRecord(1, LOG_LINE) << "Installation with rpm transaction OK";
}

void Installer::addErasures(const Package* remover, std::vector<std::string>& names) const {
    // The obsoleted packages are narrowed to installed ones ('s'). The names vector is shared by
    // the removers of a group, so the search keeps a package that two of them obsolete from being
    // listed twice.
    for (const Package* replaced : repository->findObsoletedBy(remover)) {
        if (replaced->getType() != 's') continue;
        const std::string name = replaced->getName();
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
}

void Installer::runRpmTransaction(const RpmTransactionPlan& plan, std::string* output, bool alsoToSummary) {
    // Without an output string the text goes to the summary; with one it goes into the string, and
    // to the summary as well only if alsoToSummary is set.
    auto copy = [&](const std::string& text) {
        if (output != nullptr) *output += text;
        if (output == nullptr || alsoToSummary) writeSummary(text);
    };
    // Close-on-exec keeps both pipe ends from leaking into programs started meanwhile; the helper
    // gets the writing end through the redirections below.
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw error(4, 1, 1, 2) << messageFormat("err_rpmtrans_pipe") % std::strerror(errno);
    UniqueFd reader(ends[0]);
    UniqueFd writer(ends[1]);

    // The helper is the installer's own executable started again with the
    // mode word (its main recognises it), whatever the file is called.
    const std::string program = "/proc/self/exe";
    std::vector<std::string> argv{program};
    const std::vector<std::string> arguments = plan.arguments();
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    spawn::Command command(program, argv);
    // Standard output and error share one pipe, so their lines stay in the order written. Reading
    // from /dev/null gives end of file at once, so the helper can't wait for somebody to type.
    command.redirect(1, writer.get()).redirect(2, writer.get()).openFile(0, "/dev/null", O_RDONLY);
    hideFromScripts(command);
    spawn::Process child;
    try {
        child = spawn::Process(command);
    } catch (const error& failure) {
        // Nothing ran: the reason belongs in the report like a failed
        // transaction's output.
        copy("ERROR: " + failure.getMessages());
        LogRecord(1, LOG_LINE) << "The rpm transaction could not start: " << errorMessages(failure);
        throw error(6, 1, 3, 3) << Messages::get("err_rpmtrans_failed");
    }
    // From here on the writing end is open on the helper's side alone, so the reader can see end
    // of file once that side has closed it.
    writer.close();
    // A blocking read would hold the loop while the helper is silent, and neither its end nor a
    // cancellation would be noticed.
    const int flags = ::fcntl(reader.get(), F_GETFL);
    if (flags < 0 || ::fcntl(reader.get(), F_SETFL, flags | O_NONBLOCK) != 0)
        throw error(4, 1, 1, 2) << messageFormat("err_rpmtrans_noblock") % std::strerror(errno);

    bool ended = false;
    int status = 0;
    for (;;) {
        // Asks for the helper's end before reading: once ended is true, what the helper wrote is
        // already in the pipe, and further passes drain it. After that the process is reaped and
        // its number may be reused, so neither waitpid nor kill may use it again.
        if (!ended) {
            const pid_t done = ::waitpid(child.pid(), &status, WNOHANG);
            ended = done > 0;
        }
        if (!ended && cancelRequested()) ::kill(child.pid(), SIGTERM);
        char buffer[4096];
        const ssize_t got = ::read(reader.get(), buffer, sizeof buffer);
        // EAGAIN means an empty pipe and EINTR an interrupted call; both just lead to another
        // pass.
        if (got < 0 && errno != EINTR && errno != EAGAIN)
            throw error(4, 1, 3, 2) << Messages::get("err_rpmtrans_read");
        if (got > 0) copy(std::string(buffer, static_cast<std::size_t>(got)));
        // Leaves when the helper has ended and nothing is left to read. An empty pipe is enough,
        // so a process the helper left behind with the pipe still open does not keep the loop
        // going.
        if (got <= 0 && ended) break;
        ::usleep(500000);
    }
    reader.close();
    // Death by a signal is told apart from a non-zero exit, because it has a message of its own.
    if (WIFSIGNALED(status)) throw error(4, 1, 2, 2) << Messages::get("err_rpmtrans_sig");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw error(6, 1, 3, 3) << Messages::get("err_rpmtrans_failed");
}

void Installer::checkSignatures() {
    // The bootstrapper's packages are checked along with the list, since installPrep may install
    // them in a run of their own.
    cpkgs_t packages = bootstrapperPackages;
    packages.insert(packages.end(), installList.begin(), installList.end());
    checkPackageSignatures(packages);
}

void Installer::importSourceKeys(const cpkgs_t& packages) {
    if (request.choices.skipGpgCheck) return;
    // Made before the loop, so the set exists even when no package brings a key;
    // checkPackageSignatures dereferences it. With checks turned off it stays null, which holds
    // because signatureRequired is then false for every package.
    if (!trustedKeys) {
        trustedKeys = std::make_unique<TrustedRpmKeys>();
        trustedKeys->addInstalled(rpmRoot.empty() ? std::string() : absolutePath(rpmRoot),
                                  request.choices.gpgKeyFingerprints);
    }
    for (const Package* package : packages) {
        const Source* source = package->getSource();
        if (source == nullptr || source->getOrigin().kind != SourceOrigin::PRODUCT) continue;
        const std::string key = source->signingKey();
        // The insert succeeds once per source, so ten packages from one source import its key
        // once. A source without a key is not recorded.
        if (key.empty() || !keySources.insert(source).second) continue;
        if (!keyManager) {
            // Keys must go into the database of the system being installed: with root "/mnt/sys"
            // and no other database path the command is /bin/rpm --root /mnt/sys.
            std::vector<std::string> rpm{"/bin/rpm"};
            if (!rpmRoot.empty()) rpm.insert(rpm.end(), {"--root", absolutePath(rpmRoot)});
            const std::string& dbpath = RPMPackage::databasePathOverride();
            if (!dbpath.empty()) rpm.insert(rpm.end(), {"--dbpath", dbpath});
            keyManager = std::make_unique<YumGpgKeyManager>(request.choices.gpgKeyFingerprints, rpm);
        }
        std::ostringstream name;
        source->printName(name);
        // The manager refuses a key outside GPG_KEY_FINGERPRINTS, and warns
        // about each key it takes unchecked when that list is empty.
        keyManager->importKey(name.str(), key);
        // Comes after the import, so a key the manager refuses by throwing does not become
        // trusted.
        trustedKeys->addArmoured(name.str(), key);
    }
}

cpkgs_t Installer::requestedList() const {
    cpkgs_t list = request.bootstrapperPackages;
    list.insert(list.end(), request.packages.begin(), request.packages.end());
    return list;
}

bool Installer::signatureRequired(const Package* package) const {
    // A package without a source has no known origin and needs no signature; the null tests also
    // guard the dereference in the next statement.
    if (request.choices.skipGpgCheck || package == nullptr || package->getSource() == nullptr) return false;
    return package->getSource()->getOrigin().kind == SourceOrigin::PRODUCT;
}

void Installer::checkPackageSignatures(const cpkgs_t& packages) {
    importSourceKeys(packages);
    for (const Package* package : packages) {
        // Installed packages and removers bring no file to verify. The signatureRequired test also
        // keeps trustedKeys from being used when checks are off.
        if (package->getType() == 's' || package->getType() == 'd' || !signatureRequired(package)) continue;
        std::ostringstream shown;
        shown << *package;
        verifyPackageSignature(*trustedKeys, shown.str(), package->getFileName());
    }
}
