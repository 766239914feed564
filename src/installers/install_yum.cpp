/*
 * Drives yum through a helper program: resolving and installing both turn a package list into two
 * sets of names, build an argument vector from them and judge the helper by how it ended.
 * resolvePackages goes first, because it fills the install list and adds a remover for what yum
 * would take away besides. installPackages then splits the list it is given afresh and lets yum
 * carry it out in one run. A failed helper run leaves a block with the command line and the output
 * in the execution summary.
 */
#include "installers/install_yum.h"

#include <utility>
#include <algorithm>
#include <sstream>
#include <vector>

#include <sys/wait.h>

#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/progress.h"
#include "installers/yum_configurator.h"
#include "installers/yum_helper.h"
#include "messages/messages.h"
#include "packages/dependency.h"
#include "packages/package_stage.h"
#include "packages/repository.h"
#include "packages/system/system_query.h"

namespace {

// Returns the name unchanged, so the check can wrap a name right where splitPackages stores it. A
// refused name stops the run before the helper starts; its control characters are escaped because
// the text ends up in messages.
std::string checkedName(const std::string& name) {
    if (!isSafePackageName(name))
        throw error(6, 1, 1, 3) << "The package name '" << escapeControls(name) << "' can not be given to yum.";
    return name;
}

// The names yum removes, from the result the helper prints last: its "+ "
// lines (or one empty line), then its "- " lines (or one empty line). yum's
// own messages before the result may begin with "- " too: only the "- "
// lines at the very end count.
std::vector<std::string> removalsOfResult(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::vector<std::string> removals;
    // Walks from the last line upwards and stops at the first line without "- "; inserting at the
    // front restores the printed order. For "- note", "+ a", "- b", "- c" it takes c, then b,
    // stops at "+ a" and returns b, c. An empty last line gives no removals.
    for (auto line = lines.rbegin(); line != lines.rend() && line->compare(0, 2, "- ") == 0; ++line)
        removals.insert(removals.begin(), line->substr(2));
    return removals;
}

} // namespace

InstallYum::InstallYum(Repository* repository, InstallRequest request, SystemSpecificConfigurator* configurator)
    : Installer(repository, std::move(request), configurator) {
    // With this set, Installer::installPkgsStage runs the actions and passes false as the skip
    // flag even for a system-only stage. New extensions are still left out then, as that step asks
    // for systemOnly itself.
    ignoresSystemOnly = true;
}

const YumConfigurator& InstallYum::yumConfigurator() const {
    // The base class accepts a null configurator, this back end does not. The constructor lets it
    // pass; the error comes when helperCommand first asks for the repositories.
    if (configurator == nullptr)
        throw error(3, 1, 0, 3) << "Try of use NULL pointer: " << "../common/checked_pointer.h:20";
    const YumConfigurator* yum = dynamic_cast<const YumConfigurator*>(configurator);
    // The line number is the one the support staff know this error by.
    if (yum == nullptr) throw internalError("InstallYum", 138);
    return *yum;
}

void InstallYum::splitPackages(const cpkgs_t& list, std::set<std::string>& install,
                               std::set<std::string>& remove) const {
    for (const Package* package : list) {
        if (request.isExtension(package)) continue;
        if (package->getType() == 'd') {
            const DependencyPtr removed = package->getObsolete(0);
            if (removed) remove.insert(checkedName(removed->getName()));
            continue;
        }
        // Name and architecture are checked separately and then joined: "foo" with "x86_64"
        // becomes "foo.x86_64", without an architecture it stays "foo". The sets drop duplicates,
        // so a package listed twice is asked for once.
        std::string name = checkedName(package->getName());
        const std::string arch = package->getArch();
        if (!arch.empty()) name += "." + checkedName(arch);
        install.insert(name);
    }
}

std::vector<std::string> InstallYum::helperCommand(const std::string& mode, const std::set<std::string>& install,
                                                   const std::set<std::string>& remove) const {
    const YumConfigurator& yum = yumConfigurator();
    std::vector<std::string> argv = {yum_helper::kPath};
    // For repositories r1 and r2, mode "-p", installing a, removing b and 3 tries, the vector is:
    // helper path, -e r1 -e r2 -p -l LOGFILE -i a -r b --tries=3. Names follow in sorted order,
    // since they come from sets.
    for (const std::string& id : yum.getRepositoryIds()) argv.insert(argv.end(), {"-e", id});
    argv.insert(argv.end(), {mode, "-l", Log::getFileName()});
    if (request.choices.debug) argv.push_back("-v");
    for (const std::string& name : install) argv.insert(argv.end(), {"-i", name});
    for (const std::string& name : remove) argv.insert(argv.end(), {"-r", name});
    // 0 reaches the helper as it is: the helper makes one attempt at least.
    argv.push_back("--tries=" + std::to_string(request.choices.retryCount));
    return argv;
}

void InstallYum::writeFailure(const char* what, const std::string& message, const std::string& command,
                              const std::string& input, bool withInput, const std::string& output) const {
    std::ostringstream block;
    block << "Yum failed to " << what << " packages:\n"
          << "Error: " << message << "\n"
          << "Command line: " << command << "\n";
    if (withInput) block << "Input:\n" << input << "\n";
    block << "Output:\n" << output << "\n";
    writeSummary(block.str());
}

cpkgs_t& InstallYum::resolvePackages() {
    (void)*repository;
    // The bootstrapper's packages go into both lists, as requestedList puts them at the head of
    // the install list too. That lets bootstrapperGoesFirst find them there and leave everything
    // to one yum run when there are no prep actions.
    bootstrapperPackages.insert(bootstrapperPackages.end(), request.bootstrapperPackages.begin(),
                                request.bootstrapperPackages.end());
    const cpkgs_t requested = requestedList();
    installList.insert(installList.end(), requested.begin(), requested.end());

    std::set<std::string> install, remove;
    splitPackages(installList, install, remove);
    const std::vector<std::string> argv = helperCommand("-s", install, remove);
    const std::string command = yum_helper::commandText(argv);
    std::string output, errors;
    // A termination signal stops the resolution too: it changes nothing, and
    // a yum that hangs would otherwise keep the run from ever ending.
    const int status = yum_helper::run(argv, output, errors, true, true);
    // Stands before the status tests so that a helper stopped by a cancellation is not reported as
    // a failure of yum.
    checkCancel();
    // Exit status 2 is let through here because it has a message of its own below; a helper killed
    // by a signal or ending with another non-zero status is a general yum failure.
    if (WIFSIGNALED(status) || !WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 2)) {
        error failure = error(6, 1, 3, 3) << Messages::get("err_pkginst_yum");
        writeFailure("resolve", failure.getMessages(), command, "", true, output + errors);
        throw failure;
    }
    if (WEXITSTATUS(status) == 2) {
        error failure = error(6, 1, 1, 2) << Messages::get("err_yum_no_repos");
        writeFailure("resolve", failure.getMessages(), command, "", true, output + errors);
        throw failure;
    }

    // Holds just the names yum adds to the removals: if the list already removes a and yum reports
    // a and b, the insert succeeds for b alone. Without this, a would get a second remover.
    std::vector<std::string> added;
    for (const std::string& name : removalsOfResult(output))
        if (remove.insert(name).second) added.push_back(name);
    for (const std::string& name : remove) {
        // Removals the list held before are there already.
        if (std::find(added.begin(), added.end(), name) == added.end()) continue;
        // Putting the remover on the install list makes yum's own removals visible to
        // checkPackageSet and to the later perform run.
        Package* remover = repository->addRemoverFor(name);
        LogRecord(2, LOG_LINE) << "  add to remove list " << *remover;
        installList.push_back(remover);
    }
    return installList;
}

void InstallYum::installPackages(cpkgs_t& list, bool) {
    // Declared outside the try block so that the handler can still report them; both are empty
    // when the failure came before the helper was started.
    std::string command;
    std::string output;
    try {
        std::set<std::string> install, remove;
        splitPackages(list, install, remove);
        // A list of extension packages alone ends here, without telling the listener that the
        // package tool started.
        if (install.empty() && remove.empty()) return;
        const std::vector<std::string> argv = helperCommand("-p", install, remove);
        command = yum_helper::commandText(argv);
        if (stageListener) stageListener->set_started();
        std::string errors;
        const int status = yum_helper::run(argv, output, errors, true, true);
        checkCancel();
        if (WIFSIGNALED(status)) {
            LogRecord(1, LOG_LINE) << Messages::get("err_exec_signal") << " (" << WTERMSIG(status) << ")";
            throw error(4, 2, 0, 2) << messageFormat("err_exec_signal");
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            throw error(6, 1, 3, 3) << Messages::get("err_pkginst_yum");
    } catch (error& failure) {
        // A cancellation passes on as it is: it gets neither the yum message nor a failure block
        // in the summary.
        if (cancelReported()) throw;
        failure.addLine(4, 1, 1, 2) << Messages::get("err_pkginst_yum_exec");
        writeFailure("install", failure.getMessages(), command, "", false, output);
        throw;
    }
}
