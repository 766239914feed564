/*
 * Gathers checking scripts into a list for before and a list for after the installation, then runs
 * a list one script at a time. The constructor walks the component manager, and addExamination
 * picks the list by scope and kind of operation. The public do... methods go through runList and
 * runExaminations to runOne, which fetches the script, copies it into a temporary directory, runs
 * the copy and appends a result if it did not pass. An empty result list therefore means success,
 * and both pre-installation methods share one. The two text functions turn results into a report.
 */
#include "components/components_examine.h"

#include <algorithm>
#include <memory>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "catalogue/build.h"
#include "catalogue/release.h"
#include "components/component_manager.h"
#include "core/child_process.h"
#include "core/error.h"
#include "core/fileops.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/progress.h"
#include "core/unique_fd.h"
#include "core/util.h"
#include "messages/messages.h"
#include "packages/system/system_query.h"
#include "packages/system/work_dir.h"
#include "transfer/file_fetcher.h"

namespace {

// The kind of operation of a build's own examinations, from its release's
// update mode (1 install, 2 update, 4 up2date).
int32_t kindOfUpdateMode(int mode) {
    // Update modes are powers of two while kinds count upwards, so mode 4 becomes kind 3. Any
    // other mode becomes kind 4, which matches no scope in addExamination, so the build's own
    // scripts are then left out.
    switch (mode) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 4:
        return 3;
    default:
        return 4;
    }
}

// A path of the source that folds to a place outside it is refused before
// anything is asked of the source.
void checkInsideSource(const std::string& path) {
    if (foldedRelativePath(path).empty())
        throw error(1, 1, 1, 3) << (messageFormat("err_pkg_dwnld") % path % Messages::get("param_path_not_valid"));
}

// A directory of the installer's own for one examination's files, removed
// with them when the examination is over.
class ExamineDirectory {
public:
    ExamineDirectory() {
        int failure = 0;
        const std::string& work = privateWorkDirectory(&failure);
        // With no work directory the /tmp name only fills the error message: the test below stops
        // before mkdtemp, and the reason comes from `failure` instead of errno. Otherwise mkdtemp
        // replaces the X's in place, so `pattern` then holds the real name.
        std::string pattern = (work.empty() ? std::string("/tmp") : work) + "/examine.XXXXXX";
        if (work.empty() || ::mkdtemp(&pattern[0]) == nullptr)
            throw error(4, 1, 1, 2) << messageFormat("err_filewrite1") % pattern %
                                           std::strerror(work.empty() ? failure : errno);
        path = pattern;
    }
    // An exception leaving a destructor would end the program, and this one also runs while a
    // failed examination unwinds. A directory that can't be removed is therefore only logged.
    ~ExamineDirectory() {
        try {
            fileops::remove_all(path);
        } catch (const std::exception& failure) {
            LogRecord(1, LOG_LINE) << "Can't remove " << path << ": " << failure.what();
        }
    }
    // Two objects with one path would each remove the directory, the first while the other still
    // uses it.
    ExamineDirectory(const ExamineDirectory&) = delete;
    ExamineDirectory& operator=(const ExamineDirectory&) = delete;

    // A copy of a fetched file, executable by root alone. The fetched file
    // may be the source's own (a local source): it is only read, and never
    // through a symbolic link, so a link to a program of the system neither
    // runs nor has its mode changed.
    std::string copyIn(const std::string& fetched) const {
        // O_NONBLOCK keeps the open from waiting for a writer if the path is a FIFO. O_NOFOLLOW
        // makes a symbolic link as the last part of the path fail with ELOOP, which is reported
        // below as not a regular file instead of as a read error. The type is checked on the open
        // descriptor, so it is that of the very file being read.
        UniqueFd in(::open(fetched.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st;
        if (!in.valid() && errno != ELOOP)
            throw error(4, 2, 1, 2) << messageFormat("err_fileread1") % fetched % std::strerror(errno);
        if (!in.valid() || ::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode))
            throw error(1, 1, 1, 3) << messageFormat("err_examine_not_regular") % fetched;
        const std::string copy = path + "/" + fileops::basename(fetched);
        // O_EXCL means an existing file is never overwritten: a second file with the same base
        // name in this directory raises an error.
        UniqueFd out(::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700));
        if (!out.valid()) throw error(4, 1, 1, 2) << messageFormat("err_filewrite1") % copy % std::strerror(errno);
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw error(4, 2, 1, 2) << messageFormat("err_fileread2") % fetched % std::strerror(errno);
            if (n == 0) break;
            // write may take less than it was given. If 65536 bytes were read and the first call
            // takes 4096, the next starts at buffer + 4096 with 61440 left.
            for (ssize_t written = 0; written < n;) {
                const ssize_t w = ::write(out.get(), buffer + written, static_cast<size_t>(n - written));
                if (w < 0 && errno == EINTR) continue;
                if (w < 0) throw error(4, 1, 1, 2) << messageFormat("err_filewrite2") % copy % std::strerror(errno);
                written += w;
            }
        }
        // The umask may have narrowed the mode the file was made with.
        if (::fchmod(out.get(), 0700) != 0 || out.close() != 0)
            throw error(4, 1, 1, 2) << messageFormat("err_filewrite2") % copy % std::strerror(errno);
        // The copy must be closed by now, because Linux refuses to execute a file that is still
        // open for writing (ETXTBSY).
        return copy;
    }

    std::string path;
};

} // namespace

std::string ExamineResultFormatter::format(const std::string& line) {
    static const char* const kBlanks = " \f\n\r\t\v";
    const size_t first = line.find_first_not_of(kBlanks);
    if (first == std::string::npos) return "  ";
    const size_t last = line.find_last_not_of(kBlanks);
    // For "\tabc " first is 1 and last is 3, so three characters are kept and the result is "
    // abc".
    return "  " + line.substr(first, last - first + 1);
}

ComponentsExamine::Examination::Examination(const ExamineEntry& entry, const std::string& owner)
    : scope(entry.scope), name(entry.name), script(entry.script), launcher(entry.launcher), options(entry.options),
      context(entry.context), owner(owner) {}

// No separator is added, so the context has to bring its own: "a/" and "check.sh" give
// "a/check.sh".
std::string ComponentsExamine::Examination::getScriptPath() const { return context + script; }

// Without this case an examination without a launcher would give the bare context as its launcher
// path.
std::string ComponentsExamine::Examination::getLauncherPath() const {
    return launcher.empty() ? std::string() : context + launcher;
}

// Since joined paths are compared, context "a/" with script "b.sh" equals context "a" with script
// "/b.sh".
bool ComponentsExamine::Examination::operator==(const Examination& other) const {
    return scope == other.scope && name == other.name && options == other.options &&
           getScriptPath() == other.getScriptPath() && getLauncherPath() == other.getLauncherPath();
}

namespace {

// Collects the examinations of each component to be installed and, with the
// first of them, those of its build.
class GetComponentForExamine : public ComponentManager::Visitor {
public:
    explicit GetComponentForExamine(ComponentsExamine* examiner) : examiner(examiner) {}

    void visit(WxComponent* component) override {
        // A skipped component does not mark its build as handled, so a later component of the same
        // build that is to be installed still brings in the build's scripts.
        if (!component->isToBeInstalled()) return;
        const Build* build = component->build.get();
        if (handledBuilds.insert(build).second) {
            const Release& release = *checked_pointer<Release>(build->parent.get());
            const int32_t kind = kindOfUpdateMode(release.getUpdateMode());
            for (const ExamineEntry& entry : build->examine) examiner->addExamination(entry, kind, release.name);
        }
        // The install mode is handed over as a plain number, so its values must agree with the
        // kinds that addExamination compares.
        for (const ExamineEntry& entry : component->examine)
            examiner->addExamination(entry, component->getInstallMode(), component->getName());
    }

private:
    ComponentsExamine* examiner;
    std::set<const Build*> handledBuilds;
};

} // namespace

// Converting the limit to milliseconds binds it to a reference, which needs this definition before
// C++17.
constexpr std::chrono::seconds ComponentsExamine::kDefaultTimeLimit;

ComponentsExamine::ComponentsExamine(const ComponentManager* manager, FileFetcher* fetcher) : fetcher(fetcher) {
    // The lists are already built when the constructor body runs, so the collector may add to them
    // through `this`. The manager is not kept: a selection changed later has no effect on the
    // lists.
    GetComponentForExamine collector(this);
    checked_pointer<const ComponentManager>(manager)->visit(collector);
}

void ComponentsExamine::addExamination(const ExamineEntry& entry, int32_t kind, const std::string& owner) {
    const std::string& scope = entry.scope;
    examinations_t* list = nullptr;
    // Kind 1 matches the install and any scopes, kind 2 the upgrade and any scopes, kind 3 only
    // the any scopes, and kind 4 none. An entry with an unknown scope is dropped without a
    // message.
    if ((scope == "pre_upgrade" && kind == 2) || (scope == "pre_install" && kind == 1) ||
        (scope == "pre_any" && kind != 4))
        list = &preExaminations;
    else if ((scope == "post_upgrade" && kind == 2) || (scope == "post_install" && kind == 1) ||
             (scope == "post_any" && kind != 4))
        list = &postExaminations;
    if (list == nullptr) return;

    Examination examination(entry, owner);
    // The first of two equal entries stays, with its owner and its place in the running order.
    if (std::find(list->begin(), list->end(), examination) != list->end()) return;
    list->push_back(examination);
    LogRecord(2, LOG_LINE) << "Examination added: " << examination.name << ", context=" << owner
                           << ", script=" << examination.getScriptPath()
                           << ", launcher=" << examination.getLauncherPath() << ", options=" << examination.options;
}

bool ComponentsExamine::doPreExamine() {
    // With nothing to run the answer is true and preResults is not looked at; runList leaves it as
    // it was.
    if (!runList("doPreExamine", "examine_presetup", preExaminations, preResults)) return true;
    return preResults.empty();
}

// Runs the same list as doPreExamine and refills preResults, so calling both runs each script
// twice. Warnings stay in preResults for the caller to show even when the answer is true.
bool ComponentsExamine::doPreExamineAndCheckForCriticalIssues() {
    if (!runList("doPreExamineAndCheckForCriticalIssues", "examine_presetup", preExaminations, preResults))
        return true;
    return std::none_of(preResults.begin(), preResults.end(), [](const Result& result) { return result.critical; });
}

bool ComponentsExamine::doPostExamine() {
    if (!runList("doPostExamine", "examine_postsetup", postExaminations, postResults)) return true;
    return postResults.empty();
}

// False, with nothing run, for an empty list.
bool ComponentsExamine::runList(const char* operation, const char* stepId, const examinations_t& list,
                                results_t& results) {
    if (list.empty()) {
        LogRecord(1, LOG_LINE) << "ComponentsExamine::" << operation << ": no components for examination";
        return false;
    }
    const std::string title = Messages::get("examine_perform");
    Progress().step(stepId, title);
    LogRecord(0, LOG_LINE) << title;
    runExaminations(list, results);
    return true;
}

void ComponentsExamine::runExaminations(const examinations_t& list, results_t& results) {
    // Results of an earlier run must not count against this one.
    results.clear();
    for (const Examination& examination : list) {
        // This stands outside the try block of runOne, so an error raised here ends the whole run
        // instead of becoming a result.
        checkCancel();
        runOne(examination, results);
    }
}

void ComponentsExamine::runOne(const Examination& examination, results_t& results) {
    // A cancellation raised while this script runs is the run's end, not a
    // finding of the script.
    const bool cancelledBefore = cancelReported();
    // Stays empty until the fetch succeeds; the handler below uses that to choose the name it
    // shows.
    std::string scriptFile;
    // Tells the handler whether the failure came before the script was running, which makes the
    // result critical, or after.
    bool started = false;
    try {
        checkInsideSource(examination.getScriptPath());
        scriptFile = fetcher->getFile(examination.getScriptPath());
        // The scripts run from copies of the installer's own: the source's
        // files keep their modes and labels.
        const ExamineDirectory directory;
        // The copies live as long as `directory`, that is to the end of the try block, so they are
        // still there while the child runs.
        const std::string scriptCopy = directory.copyIn(scriptFile);
        std::string program = scriptCopy;
        std::string arguments = examination.options;
        // With a launcher the script becomes its first argument: the command is the quoted
        // launcher copy, the quoted script copy, then the options. The options are appended as
        // written, without quoting.
        if (!examination.launcher.empty()) {
            checkInsideSource(examination.getLauncherPath());
            program = directory.copyIn(fetcher->getFile(examination.getLauncherPath()));
            arguments = shellQuote(scriptCopy) + " " + examination.options;
        }
        // Labelling matters only where SELinux is enforced; elsewhere chcon
        // fails, or is missing (127), and the script runs all the same.
        executeProgram({"chcon", "system_u:object_r:bin_t:s0", program}, false, false);

        const std::string commandLine = shellQuote(program) + " " + arguments;
        std::istringstream noInput;
        std::ostringstream output;
        std::ostringstream errorOutput;
        int status = 0;
        bool timedOut = false;
        {
            // The streams are declared outside this block because the child is given them and they
            // are read after it is gone.
            std::unique_ptr<ChildProcess> child =
                ChildProcess::createInCurrentDir(commandLine, noInput, output, errorOutput, kHiddenFromScripts, true);
            // If creating the child raises, this line is not reached and the failure counts as a
            // check that never ran.
            started = true;
            child->killOnCancel = true;
            child->timeLimit = timeLimit;
            status = child->wait(false);
            timedOut = child->timedOut();
        }
        // Comes before the status is judged, so that a script killed by a cancellation is not
        // recorded as one that failed.
        checkCancel();
        // The wait status packs the exit code: exit code 3 arrives as 768 on Linux and is unpacked
        // to 3. For a script ended by a signal the raw status is kept, which is not 0 and so does
        // not pass as success.
        const bool exited = WIFEXITED(status);
        const int code = exited ? WEXITSTATUS(status) : status;
        LogRecord(2, LOG_LINE) << "Examination executed [" << commandLine << "] with code " << code << "\n Output:\n"
                               << LogLines(output.str()) << "\n Error:\n" << LogLines(errorOutput.str());
        // Tested before the exit code, so a script that ran out of time is critical whatever
        // status it ended with.
        if (timedOut) {
            // The cast drops fractions, and at least 1 is shown: 500 ms reads as 1 second, 90 s as
            // 90 seconds, and 600 s as 10 minutes.
            const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(timeLimit).count();
            const bool inMinutes = seconds >= 60 && seconds % 60 == 0;
            std::string text = (boost::format("The checking script '%s' did not finish within %d %s and was stopped.") %
                                fileops::basename(scriptFile) % (inMinutes ? seconds / 60 : std::max(seconds, 1LL)) %
                                (inMinutes ? "minutes" : "seconds"))
                                   .str();
            if (!errorOutput.str().empty()) text += "\n" + errorOutput.str();
            results.push_back({examination.name, output.str(), text, true});
            return;
        }
        // No result is how success is recorded; the output of a script that passes goes to the log
        // only.
        if (code == 0) return;
        // Only the script's own exit code 2 is critical; a raw wait status
        // of a signal may happen to be 2 (SIGINT).
        results.push_back({examination.name, output.str(), errorOutput.str(), exited && code == 2});
    } catch (const error& failure) {
        // Only a cancellation that came up during this examination is passed on. If one had been
        // reported before it began, the failure is recorded as a result like any other.
        if (!cancelledBefore && cancelReported()) throw;
        const std::string shown =
            scriptFile.empty() ? fileops::basename(examination.getScriptPath()) : scriptFile;
        // A check that could not be run at all did not pass: the installation
        // must not go on as though it had.
        results.push_back({examination.name, std::string(),
                           (messageFormat("err_examine_launch_failed") % shown).str() + "\n" + failure.getMessages(),
                           !started});
    }
}

std::string ComponentsExamine::getFindingsText(ExamineResultFormatter& formatter, const results_t& results) {
    std::string text;
    for (const Result& result : results) {
        text += result.name + "\n";
        for (const std::string* found : {&result.output, &result.error}) {
            // getline also yields a last line without a line break. Blank lines are dropped here,
            // before the formatter sees them: "a\n\nb" gives two lines with the default formatter.
            std::istringstream lines(*found);
            for (std::string line; std::getline(lines, line);)
                if (line.find_first_not_of(" \f\n\r\t\v") != std::string::npos) text += formatter.format(line) + "\n";
        }
    }
    return text;
}

std::string ComponentsExamine::getResultsText(ExamineResultFormatter& formatter, const results_t& results) {
    std::string text;
    for (const Result& result : results) {
        text += result.name + "\n";
        // A script that failed without error text still shows its name. Unlike getFindingsText,
        // this ignores the output and passes blank lines to the formatter, whose default turns
        // each into two blanks.
        if (result.error.empty()) continue;
        std::istringstream lines(result.error);
        std::string line;
        while (std::getline(lines, line)) text += formatter.format(line) + "\n";
    }
    return text;
}
