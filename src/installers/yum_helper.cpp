/*
 * Holds the text of a Python script that drives yum, and starts commands as child processes,
 * collecting what they write. In the script, run parses the options, opens the log, builds a
 * Helper and calls setup, which switches on the repositories given with "-e" before packages are
 * marked. Solve mode then works out the transaction and hands the names to write_result; perform
 * mode carries it out. The two C++ functions work for other commands too: run pipes the standard
 * streams and returns the wait status, commandText shows the same words in logs. Neither keeps
 * state between calls.
 */
#include "installers/yum_helper.h"

#include <sstream>

#include "core/child_process.h"
#include "core/spawn.h"

namespace yum_helper {

// prepareAvailablePackagesList starts the script by this path, so the file must be in place before
// that call. What "--tries" repeats depends on the mode: solving repeats only the marking of
// packages, performing repeats the whole attempt, but only while the last recorded state is none
// or a download state. Past that point packages may already have changed, so the error ends the
// run. Between attempts new_transaction drops tsInfo, so marks of the failed attempt are not
// carried over. Solving allows up to 5 rounds of conflict removal and refuses to take out a name
// it was asked to install.
const char* const kPath = "/usr/local/qvx/bin/yum_install";

// Kept to what the Python of the yum systems (2.4 to 2.7) and Python 3 both
// accept: no "except X as e", no "with", no conditional expressions, no
// print statement.
const char* const kText = R"PY(#!/usr/bin/python -Ett
# Installs and removes several packages in one yum transaction, with the
# product repositories switched on for this call only. Kept to what the
# Python of every supported system (2.4 and later, 3) accepts.
import sys
sys.path.insert(0, "/usr/share/yum-cli")

import re
import traceback
from optparse import OptionParser

import yum
import yum.Errors
import yum.constants
import yum.callbacks
import yum.rpmtrans
import output

STATUS_FAILED = 1
STATUS_NO_REPOS = 2

# The part after the last '.' of a package argument is an architecture only
# when it is one of these: "python2.7" and "java-1.8.0-openjdk" are names.
ARCHES = ["noarch", "src", "nosrc",
          "i386", "i486", "i586", "i686", "athlon", "geode", "pentium3", "pentium4",
          "x86_64", "amd64", "ia32e", "ia64",
          "ppc", "ppc64", "ppc64le", "ppc64p7", "ppc64iseries", "ppc64pseries",
          "s390", "s390x", "aarch64", "armv5tel", "armv6l", "armv7l", "armv7hl", "armv7hnl",
          "alpha", "sparc", "sparcv9", "sparc64"]

INSTALL_STATES = [yum.constants.TS_INSTALL, yum.constants.TS_UPDATE,
                  getattr(yum.constants, "TS_TRUEINSTALL", yum.constants.TS_INSTALL)]
# A member of these states can be taken out to make room for a removal.
REPLACEABLE_STATES = INSTALL_STATES + [None]
ERASE_STATE = yum.constants.TS_ERASE
CONFLICT = re.compile("(.+) conflicts with (.+)")
CONFLICT_ROUNDS = 5


class HelperError(Exception):
    pass


class Log:
    def __init__(self):
        self.file = None
        self.verbose = False

    def open(self, path):
        self.file = open(path, "a")

    def _write(self, target, text):
        target.write(text + "\n")
        target.flush()

    def info(self, text):
        if self.file is not None:
            self._write(self.file, text)
        self._write(sys.stderr, text)

    def trace(self, text):
        """The log target only: standard error gets the short form."""
        if self.file is not None:
            self._write(self.file, text)
        else:
            self._write(sys.stderr, text)

    def debug(self, text):
        if self.verbose:
            self.info(text)
        elif self.file is not None:
            self._write(self.file, text)


log = Log()


def init_base(cls, obj):
    """Runs the base class's constructor when it has one of its own."""
    init = getattr(cls, "__init__", None)
    if init is not None:
        init(obj)


def split_package(text):
    dot = text.rfind(".")
    if dot > 0 and text[dot + 1:] in ARCHES:
        return (text[:dot], text[dot + 1:])
    return (text, None)


class StateRecorder(yum.callbacks.ProcessTransBaseCallback):
    """Remembers the last state of the transaction process."""

    def __init__(self):
        init_base(yum.callbacks.ProcessTransBaseCallback, self)
        self.state = None

    def event(self, state, data=None):
        self.state = state
        text = yum.callbacks.PT_MESSAGES.get(state, "unknown")
        log.debug("processTransaction event: %s (%s)" % (state, text))


class QuietDisplay(yum.rpmtrans.RPMBaseCallback):
    """One line per package step, none for the progress inside a package."""

    def __init__(self):
        init_base(yum.rpmtrans.RPMBaseCallback, self)
        self.last = None

    def event(self, package, action, te_current, te_total, ts_current, ts_total):
        names = getattr(self, "action", {})
        text = "%s: %s [%s/%s]" % (names.get(action, action), package, ts_current, ts_total)
        if text != self.last:
            self.last = text
            sys.stdout.write(text + "\n")
            sys.stdout.flush()

    def scriptout(self, package, msgs):
        if msgs:
            log.info("%s" % msgs)

    def errorlog(self, msg):
        log.info("%s" % msg)

    def filelog(self, package, action):
        pass


class Helper(yum.YumBase, output.YumOutput):
    def __init__(self):
        init_base(yum.YumBase, self)
        init_base(output.YumOutput, self)
        self.install_names = []
        self.remove_names = []

    def setup(self, repoids):
        self.repos.setProgressBar(output.YumTextMeter(fo=sys.stdout))
        self.dsCallback = None
        if not self.repos.listEnabled():
            log.info("There are no enabled Yum repositories, installation is not possible.")
            sys.exit(STATUS_NO_REPOS)
        for repoid in repoids:
            # Raises for an id yum doesn't know.
            self.repos.getRepo(repoid)
            self.repos.enableRepo(repoid)
        self.conf.assumeyes = 1

    def new_transaction(self):
        try:
            del self.tsInfo
        except AttributeError:
            pass

    def mark(self, installs, removes):
        marked = False
        for text in installs:
            (name, arch) = split_package(text)
            try:
                if arch is None:
                    members = self.install(name=name)
                else:
                    members = self.install(name=name, arch=arch)
            except:
                log.info("Failed to install %s:" % text)
                raise
            if members:
                marked = True
        for text in removes:
            (name, arch) = split_package(text)
            try:
                if arch is None:
                    members = self.remove(name=name)
                else:
                    members = self.remove(name=name, arch=arch)
            except:
                log.info("Failed to remove %s:" % text)
                raise
            if members:
                marked = True
        return marked

    def mark_with_retries(self, installs, removes, tries):
        attempt = 1
        while 1:
            try:
                return self.mark(installs, removes)
            except yum.Errors.YumBaseError:
                error = sys.exc_info()[1]
                if attempt >= tries:
                    log.info("Number of retries is exceeded.")
                    raise
                log.info("Error while downloading packages metainfo: %s. Trying again." % error)
                attempt = attempt + 1

    def try_removal(self, name):
        if name in self.install_names:
            succeeded = False
        else:
            for member in self.tsInfo.getMembers():
                if member.name == name and member.output_state in REPLACEABLE_STATES:
                    self.tsInfo.remove(member.pkgtup)
            try:
                succeeded = len(self.remove(name=name)) > 0
            except yum.Errors.YumBaseError:
                succeeded = False
        if succeeded:
            if name not in self.remove_names:
                self.remove_names.append(name)
            log.info("Attempt to remove '%s' to resolve conflict has %s" % (name, "succeeded"))
        else:
            log.info("Attempt to remove '%s' to resolve conflict has %s" % (name, "failed"))
        return succeeded

    def settle_conflicts(self):
        for (package, other, message) in list(getattr(self, "po_with_problems", [])):
            found = CONFLICT.match(str(message))
            if found is None:
                continue
            first = found.group(1).strip()
            second = found.group(2).strip()
            if package is not None:
                first = package.name
            if other is not None:
                second = other.name
            if not self.try_removal(first):
                self.try_removal(second)

    def resolve(self, installs, removes, tries):
        self.mark_with_retries(installs, removes, tries)
        (code, messages) = self.resolveDeps()
        rounds = 0
        while code not in (0, 2) and rounds < CONFLICT_ROUNDS:
            rounds = rounds + 1
            for member in self.tsInfo.getMembers():
                log.debug("[%s]" % member)
            self.settle_conflicts()
            (code, messages) = self.resolveDeps()
        if code not in (0, 2):
            raise HelperError("Failed to solve dependencies:\n" + "\n".join([str(m) for m in messages]))
        to_install = []
        to_remove = []
        for member in self.tsInfo.getMembers():
            if member.output_state in INSTALL_STATES and member.name not in to_install:
                to_install.append(member.name)
            elif member.output_state == ERASE_STATE and member.name not in to_remove:
                to_remove.append(member.name)
        return (to_install, to_remove)

    def perform(self, installs, removes, tries):
        attempt = 1
        while 1:
            recorder = StateRecorder()
            try:
                if not self.mark(installs, removes):
                    log.info("Nothing to do.")
                    return
                self.resolveDeps()
                result = self.processTransaction(callback=recorder, rpmDisplay=QuietDisplay())
                if getattr(result, "return_code", 0):
                    raise HelperError("Scriptlet or other non-fatal errors occurred during transaction.")
                return
            except yum.Errors.YumBaseError:
                error = sys.exc_info()[1]
                downloading = [None, yum.callbacks.PT_DOWNLOAD, yum.callbacks.PT_DOWNLOAD_PKGS]
                if recorder.state not in downloading:
                    log.info("Fatal error during packages installation: %s" % error)
                    raise
                if attempt >= tries:
                    log.info("Number of retries is exceeded.")
                    raise
                log.info("Error while preparing to install packages: %s. Trying again." % error)
                attempt = attempt + 1
                self.new_transaction()


def write_result(path, to_install, to_remove):
    lines = []
    for name in to_install:
        lines.append("+ " + name)
    if not to_install:
        lines.append("")
    for name in to_remove:
        lines.append("- " + name)
    if not to_remove:
        lines.append("")
    text = "\n".join(lines) + "\n"
    if path:
        target = open(path, "w")
        try:
            target.write(text)
        finally:
            target.close()
    else:
        sys.stdout.write(text)
        sys.stdout.flush()


def parse(argv):
    parser = OptionParser(description="%prog: Install/remove several packages in one transaction")
    parser.add_option("-i", "--install", action="append", dest="install", default=[],
                      help="install this package")
    parser.add_option("-r", "--remove", action="append", dest="remove", default=[],
                      help="remove this package")
    parser.add_option("-e", "--enablerepo", action="append", dest="enablerepo", default=[],
                      help="enable this repository for this run")
    parser.add_option("-s", "--solve", action="store_const", const="solve", dest="mode",
                      help="resolve dependencies")
    parser.add_option("-p", "--perform", action="store_const", const="perform", dest="mode",
                      help="perform install/deinstall operation (default)")
    parser.add_option("-t", "--tries", type="int", dest="tries", default=3,
                      help="set number of retries for download operations")
    parser.add_option("-o", "--output", dest="output", default=None,
                      help="write the resolve result into this file")
    parser.add_option("-l", "--logfile", dest="logfile", default=None,
                      help="append log lines to this file")
    parser.add_option("-v", "--verbose", action="store_true", dest="verbose", default=False,
                      help="also write debug lines")
    return parser.parse_args(argv)


def run(argv):
    try:
        (options, arguments) = parse(argv)
    except SystemExit:
        # Help ends the run with 0; a usage error must not look like success.
        if sys.exc_info()[1].code:
            return STATUS_FAILED
        return 0
    if options.logfile:
        log.open(options.logfile)
    log.verbose = options.verbose
    installs = options.install + arguments
    removes = options.remove
    # At least one attempt: with none nothing would be installed, and the
    # run would still succeed.
    tries = max(1, options.tries)
    try:
        helper = Helper()
        helper.install_names = [split_package(text)[0] for text in installs]
        helper.setup(options.enablerepo)
        if options.mode == "solve":
            (to_install, to_remove) = helper.resolve(installs, removes, tries)
            write_result(options.output, to_install, to_remove)
        elif options.mode == "perform":
            helper.perform(installs, removes, tries)
    except SystemExit:
        raise
    except:
        (kind, value, trace) = sys.exc_info()
        log.trace("".join(traceback.format_exception(kind, value, trace)).rstrip("\n"))
        sys.stderr.write("%s: %s\n" % (kind.__name__, value))
        sys.stderr.flush()
        return STATUS_FAILED
    return 0


if __name__ == "__main__":
    sys.exit(run(sys.argv[1:]))
)PY";

// Joins the words as they are, without quotes or escapes: {"yum", "-y", "install", "yum"} becomes
// "yum -y install yum". A word that itself holds a blank can't be told from two words afterwards,
// so the result is for people to read; to start a command, pass the vector to run. An empty vector
// gives an empty text.
std::string commandText(const std::vector<std::string>& argv) {
    std::string text;
    for (const std::string& word : argv) {
        // The test looks at the text so far, not at the position, so empty words at the start
        // leave no trace ({"", "yum"} gives "yum"), while one in the middle shows as two blanks
        // between its neighbours.
        if (!text.empty()) text += ' ';
        text += word;
    }
    return text;
}

// Waits until communicate has served the child's pipes to the end, and only then touches the
// caller's texts. A command that runs and fails raises nothing here: the failure shows in the
// returned status alone, so the caller has to look at it, as runYumInfo does by raising and
// prepareAvailablePackagesList by logging. The words go over as a vector, so nothing here joins or
// splits them.
int run(const std::vector<std::string>& argv, std::string& output, std::string& errors, bool echo,
        bool killOnCancel) {
    spawn::Command command(argv);
    // Communicate gets a source for stream 0 and sinks for 1 and 2, so all three need a pipe;
    // without one on 1 or 2, that output could not reach the caller's texts.
    command.pipeToChild(0).pipeFromChild(1).pipeFromChild(2);
    // The command has to be complete, pipes and this setting included, before the Process is built
    // from it.
    hideFromScripts(command);
    spawn::Process child(command);
    // An empty stream, so a command that asks a question gets no answer from here. Commands run
    // this way must do without input, as the script does by setting assumeyes.
    std::istringstream noInput;
    std::ostringstream out, err;
    // Compares addresses, not contents: two separate strings with equal text still count as two. A
    // caller that wants one combined text passes the same string twice.
    const bool together = &output == &errors;
    // With one shared sink both streams are collected in the order they are read, so an error
    // message stays near the output it belongs to; two sinks appended one after the other would
    // put the errors at the end. The echo flag differs by caller: the helper's run is echoed, the
    // "yum info" answers, which are parsed, are not.
    const int status = child.communicate(noInput, out, together ? out : err, echo, killOnCancel);
    // Appends, so text the caller already had stays in front; pass a fresh string when the result
    // is to be parsed, as runYumInfo does. An exception from communicate leaves both strings as
    // they were.
    output += out.str();
    // In the shared case err was never written to and out already holds both streams, so the
    // append above is enough.
    if (!together) errors += err.str();
    // This is not the exit code: on Linux a helper that exits with 2 gives 512 here, and a death
    // by signal sits in the low bits. Take it apart with WIFEXITED and WEXITSTATUS before
    // comparing it with the script's statuses; only 0 reads the same in both forms.
    return status;
}

} // namespace yum_helper
