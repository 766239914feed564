/*
 * Installs by running up2date-nox in up to two passes: ordinary package names first, then those
 * starting with qvx-updates or qvx-hotfix. The requested list is taken without running the package
 * resolver, and resolvePackages has to fill it before installPkgsStage uses it. Both commands are
 * built and checked before either runs; a failure is normally written to the summary with the last
 * command, its status and its output, then rethrown.
 */
#include "installers/install_up2date.h"

#include <utility>
#include <sstream>

#include "core/child_process.h"
#include "core/error.h"
#include "core/log.h"
#include "core/progress.h"
#include "core/util.h"
#include "messages/messages.h"
#include "packages/dependency.h"
#include "packages/package_stage.h"
#include "packages/system/system_query.h"

namespace {

const char* const kProgram = "up2date-nox";

// The counts 11 and 10 are the lengths of the two prefixes and must change with them.
// "qvx-updates-5" matches; a name shorter than the prefix does not.
bool isUpdateName(const std::string& name) {
    return name.compare(0, 11, "qvx-updates") == 0 || name.compare(0, 10, "qvx-hotfix") == 0;
}

std::vector<std::string> namesOf(const cpkgs_t& list, int mode) {
    std::vector<std::string> names;
    for (const Package* package : list) {
        const std::string& name = package->getName();
        // Mode 2 keeps the update names and mode 1 the rest, so no name is in both: of "foo" and
        // "qvx-updates-5", mode 1 gives "foo" and mode 2 the other.
        if (isUpdateName(name) == (mode == 2)) names.push_back(name);
    }
    return names;
}

} // namespace

InstallUp2date::InstallUp2date(Repository* repository, InstallRequest request,
                               SystemSpecificConfigurator* configurator)
    : Installer(repository, std::move(request), configurator) {}

cpkgs_t& InstallUp2date::resolvePackages() {
    // Both must be there, as for every back end that resolves.
    (void)*repository;
    bootstrapperPackages = request.bootstrapperPackages;
    // The line number is the one the support staff know this error by.
    if (!installList.empty()) throw internalError("InstallUp2date", 30);
    installList = requestedList();
    return installList;
}

// If installPackages throws, installPost is not reached.
void InstallUp2date::installPkgsStage(bool systemOnly) {
    Progress progress;
    progress.stage(4, 1);
    progress.step("install", Messages::get(stageTitleKey()));
    installPrep();
    installPackages(installList, systemOnly);
    installPost();
}

// Empty exactly when the list has no name for that mode, which is how installPackages decides to
// skip a pass.
std::string InstallUp2date::packageNames(const cpkgs_t& list, int mode) {
    std::string text;
    for (const std::string& name : namesOf(list, mode)) text += name + " ";
    return text;
}

std::vector<std::string> InstallUp2date::command(const cpkgs_t& list, int mode) const {
    // up2date installs and updates, it does not remove: the remover's name
    // is the installer's own, which no channel has.
    for (const Package* package : list) {
        // The whole list is searched whatever the mode, so a single 'd' entry refuses both
        // commands.
        if (package->getType() != 'd') continue;
        // The first obsoletes entry names what is to be removed; without one the message falls
        // back on the package's own name.
        const DependencyPtr removed = package->getObsolete(0);
        throw error(6, 1, 1, 2) << "The package " << escapeControls(removed ? removed->getName() : package->getName())
                                << " can not be removed with up2date.";
    }
    std::vector<std::string> argv{kProgram};
    if (skipsSignatureCheck()) argv.push_back("--nosig");
    for (const std::string& name : namesOf(list, mode)) {
        if (!isSafePackageName(name))
            throw error(6, 1, 1, 3) << "The package name '" << escapeControls(name)
                                    << "' can not be given to up2date.";
        argv.push_back(name);
    }
    return argv;
}

void InstallUp2date::installPackages(cpkgs_t& list, bool) {
    int status = 0;
    if (stageListener) stageListener->set_started();
    std::ostringstream output;
    // The empty list gives just the program and its options, so the failure block has a command
    // line even when building the real ones throws.
    std::string lastCommand = shellCommand(command({}, 1));
    // An error of the command building or of a run itself gets this line.
    const auto run = [&](const std::vector<std::string>& argv) {
        try {
            lastCommand = shellCommand(argv);
            // Drops the first pass's output, so a failure in the second shows only its own.
            output.str("");
            // No shell in between: a cancellation's signal reaches up2date.
            status = executeProgram(argv, true, false, &output);
        } catch (error& e) {
            e.addLine(4, 1, 1, 2) << Messages::get("err_pkginst_up2date_exec");
            throw;
        }
    };
    try {
        std::vector<std::string> first, second;
        try {
            // Both commands are made first, so a refused name stops before any run.
            first = command(list, 1);
            second = command(list, 2);
        } catch (error& e) {
            e.addLine(4, 1, 1, 2) << Messages::get("err_pkginst_up2date_exec");
            throw;
        }
        // The names are tested rather than `first`, which holds at least the program name. When
        // the pass is skipped, status is still 0 and the check below lets the second go on.
        if (!packageNames(list, 1).empty()) run(first);
        if (status != 0) throw error(6, 1, 3, 3) << Messages::get("err_pkginst_up2date");
        if (!packageNames(list, 2).empty()) {
            run(second);
            if (status != 0) throw error(6, 1, 3, 3) << Messages::get("err_pkginst_up2date");
        }
    } catch (const error& e) {
        // When cancelReported() is true the error goes up without a failure block.
        if (cancelReported()) throw;
        std::ostringstream block;
        block << "Up2data failed to install packages:\n"
              << "Error: " << e.getMessages() << "\n"
              << "Command line: " << lastCommand << "\n"
              << "Return code: " << status << "\n"
              << "Output:\n"
              << output.str() << "\n";
        writeSummary(block.str());
        throw;
    }
}
