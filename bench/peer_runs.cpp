/*
 * Runs a program as a measured child process and turns what a solver printed into one common
 * answer, each package written "name version-release". A run passes through the measuring program,
 * which leaves a one-line result file next to the captured output; both are gathered into a
 * Measured, and the reader for that solver makes an Outcome of it. The runs reuse the same file
 * names in the scratch directory, so two runs sharing it must not overlap. For apt, the private
 * configuration has to be prepared first, and its returned environment entry passed to the later
 * runs.
 */
#include "peer_runs.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench {

namespace {

// Runs of blanks count as one separator, and a blank line gives no words, so callers test the size
// before they read w[0].
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// A final newline adds no empty last line, but empty lines inside are kept: "a\n\nb\n" gives "a",
// "" and "b".
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// posix_spawn's file actions, released on every way out.
class FileActions {
public:
    // Copying is deleted because two copies would destroy the same actions twice.
    FileActions() { posix_spawn_file_actions_init(&actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;

    // Only records the redirection. The file is opened in the child, so a missing directory shows
    // up as a failed spawn, not here.
    void open(int fd, const std::string& path, int flags) {
        if (posix_spawn_file_actions_addopen(&actions, fd, path.c_str(), flags, 0644) != 0) {
            throw std::runtime_error("cannot prepare the redirection to " + path);
        }
    }
    const posix_spawn_file_actions_t* get() const { return &actions; }

private:
    posix_spawn_file_actions_t actions;
};

// The result points into `texts`, which must outlive it unchanged; the closing null is how exec
// finds the end of the list.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& t : texts) pointers.push_back(&t[0]);
    pointers.push_back(nullptr);
    return pointers;
}

// "lib00012-2.3-1.noarch@available" -> "lib00012 2.3-1"
std::string fromSolvable(std::string text) {
    const size_t at = text.rfind('@');
    if (at != std::string::npos) text.resize(at);
    // The last dot is taken as the one before the architecture, so the text has to carry one.
    const size_t dot = text.rfind('.');
    if (dot != std::string::npos) text.resize(dot);
    const size_t releaseDash = text.rfind('-');
    // The name may hold dashes itself, so the last two are sought from the end: "lib-a-2.3-1"
    // becomes "lib-a 2.3-1". A release dash at 0 is ruled out first, since 0 - 1 would wrap and
    // search the whole text again.
    const size_t versionDash = releaseDash == std::string::npos || releaseDash == 0 ? std::string::npos
                                                                                     : text.rfind('-', releaseDash - 1);
    if (versionDash == std::string::npos) return text;
    return text.substr(0, versionDash) + " " + text.substr(versionDash + 1);
}

// "lib00012:amd64" -> "lib00012"
std::string withoutArch(const std::string& name) { return name.substr(0, name.find(':')); }

// Joins the first `count` non-empty lines into one: "a\n\nb\nc" with count 2 gives "a | b".
std::string firstLines(const std::string& text, size_t count) {
    std::string result;
    size_t taken = 0;
    for (const std::string& line : splitLines(text)) {
        if (line.empty()) continue;
        if (taken++ == count) break;
        result += (result.empty() ? "" : " | ") + line;
    }
    return result;
}

// The timeout is tested first, because the kill would otherwise read as exit status 137 (128 +
// SIGKILL). The seconds are cut, not rounded.
std::string failureText(const Measured& run, size_t errorLines) {
    if (run.timedOut) return "timed out after " + std::to_string(static_cast<long>(run.wallSeconds)) + " s";
    return "exit status " + std::to_string(run.status) + ": " + firstLines(run.err, errorLines);
}

} // namespace

// An empty file gives an empty string: inserting nothing sets the fail bit of `text`, but str()
// still works.
std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Runner::Runner(std::string measureProgram_, std::string scratchDir_, unsigned timeoutSeconds_)
    : measureProgram(std::move(measureProgram_)), scratchDir(std::move(scratchDir_)), timeoutSeconds(timeoutSeconds_) {}

Measured Runner::run(const std::vector<std::string>& argv, const std::vector<std::string>& env) const {
    const std::string outPath = scratchDir + "/run.out";
    const std::string errPath = scratchDir + "/run.err";
    // The result file is removed before the run, so that a line left by an earlier run cannot be
    // taken for this one's.
    const std::string resultPath = scratchDir + "/run.result";
    ::unlink(resultPath.c_str());

    // The order is the measuring program's command line: its option, the result file, then the
    // program. A limit of 60 gives "--timeout 60 DIR/run.result apt-get -q update".
    std::vector<std::string> args{measureProgram};
    if (timeoutSeconds > 0) args.insert(args.end(), {"--timeout", std::to_string(timeoutSeconds)});
    args.push_back(resultPath);
    args.insert(args.end(), argv.begin(), argv.end());
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) environment.emplace_back(*e);
    environment.insert(environment.end(), env.begin(), env.end());
    // Pointers are taken only once both lists are complete; a later insertion could move the
    // strings and leave them dangling.
    std::vector<char*> argPointers = pointersTo(args);
    std::vector<char*> envPointers = pointersTo(environment);

    FileActions actions;
    // The solver inherits these streams from the measuring program. With /dev/null as input, a
    // question meets end of file instead of waiting.
    actions.open(0, "/dev/null", O_RDONLY);
    actions.open(1, outPath, O_WRONLY | O_CREAT | O_TRUNC);
    actions.open(2, errPath, O_WRONLY | O_CREAT | O_TRUNC);
    pid_t pid = 0;
    // posix_spawn returns the error number, so the message uses rc and not errno. It does not
    // search PATH for the measuring program; the solver itself is searched there.
    const int rc = posix_spawn(&pid, measureProgram.c_str(), actions.get(), nullptr, argPointers.data(), envPointers.data());
    if (rc != 0) throw std::runtime_error("cannot run " + measureProgram + ": " + std::strerror(rc));
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error(std::string("waiting for a run: ") + std::strerror(errno));
    }
    // The measuring program exits 0 however the solver ended, so anything else means the
    // measurement failed. Its message is in run.err, the stream it shares with the solver.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(measureProgram + " failed: " + firstLines(readWholeFile(errPath), 3));
    }

    const std::vector<std::string> result = splitWords(readWholeFile(resultPath));
    if (!result.empty() && result[0] == "exec-failed") {
        // "exec-failed" has 11 characters; the rest starts with the blank that follows the colon.
        throw std::runtime_error("cannot run " + argv.at(0) + ":" + readWholeFile(resultPath).substr(11));
    }
    // Accepts "0 1.250000 48000", or four words when the run was killed: "137 60.001000 48000
    // timeout".
    if (result.size() != 3 && !(result.size() == 4 && result[3] == "timeout")) {
        throw std::runtime_error("unexpected measurement: " + readWholeFile(resultPath));
    }
    Measured m;
    m.timedOut = result.size() == 4;
    m.status = std::stoi(result[0]);
    m.wallSeconds = std::stod(result[1]);
    m.peakKiB = std::stol(result[2]);
    m.out = readWholeFile(outPath);
    m.err = readWholeFile(errPath);
    return m;
}

// The first "problem" line makes the answer unsolved whatever the exit status; the status is used
// only when there is no such line.
Outcome readTestsolv(const Measured& run) {
    Outcome o;
    for (const std::string& line : splitLines(run.out)) {
        const std::vector<std::string> w = splitWords(line);
        if (w.empty()) continue;
        if (w[0] == "problem") {
            if (o.problem.empty()) o.problem = line;
        } else if (w[0] == "install" && w.size() >= 2) {
            o.installs.insert(fromSolvable(w[1]));
        } else if ((w[0] == "upgrade" || w[0] == "downgrade" || w[0] == "change") && w.size() >= 3) {
            // Only the new package, the third word, is recorded. The old one is not put among the
            // removes, as the new version takes its place.
            o.installs.insert(fromSolvable(w[2]));
        } else if (w[0] == "erase" && w.size() >= 2) {
            o.removes.insert(fromSolvable(w[1]));
        }
    }
    if (run.status != 0 && o.problem.empty()) o.problem = failureText(run, 2);
    o.solved = o.problem.empty();
    return o;
}

// A failed run stays unsolved even if it printed some steps, since failureText is never empty.
Outcome readAptSimulation(const Measured& run) {
    Outcome o;
    for (const std::string& line : splitLines(run.out)) {
        const std::vector<std::string> w = splitWords(line);
        if (w.size() < 3) continue;
        if (w[0] == "Inst") {
            // "Inst name [old] (new origin [arch])": the new version follows "(".
            for (size_t i = 2; i < w.size(); ++i) {
                // In "Inst lib00012 [2.2-1] (2.3-1 local [all])" the search passes "[2.2-1]" and
                // takes "(2.3-1" as "lib00012 2.3-1". Without an old version the match comes one
                // word earlier.
                if (w[i].size() > 1 && w[i][0] == '(') {
                    o.installs.insert(withoutArch(w[1]) + " " + w[i].substr(1));
                    break;
                }
            }
        } else if (w[0] == "Remv" && w[2].size() > 2 && w[2].front() == '[') {
            // Drops the first and last character, so "[2.3-1]" becomes "2.3-1".
            o.removes.insert(withoutArch(w[1]) + " " + w[2].substr(1, w[2].size() - 2));
        }
    }
    if (run.status != 0) o.problem = failureText(run, 2);
    o.solved = o.problem.empty();
    return o;
}

// Lines with other than three words are skipped, so other output does not disturb the reading.
Outcome readResolveCache(const Measured& run) {
    Outcome o;
    for (const std::string& line : splitLines(run.out)) {
        const std::vector<std::string> w = splitWords(line);
        if (w.size() != 3) continue;
        if (w[0] == "install") o.installs.insert(w[1] + " " + w[2]);
        if (w[0] == "remove") o.removes.insert(w[1] + " " + w[2]);
    }
    if (run.status != 0) o.problem = failureText(run, 3);
    o.solved = o.problem.empty();
    return o;
}

std::string prepareApt(const std::string& debianDir, const Runner& runner) {
    const std::string a = debianDir + "/apt";
    // Parents stand before their children, because mkdir makes one level at a time. Existing
    // directories are accepted, so the preparation can be repeated.
    for (const std::string& d : {a, a + "/etc", a + "/etc/apt.conf.d", a + "/etc/preferences.d", a + "/etc/sources.list.d",
                                 a + "/state", a + "/lists", a + "/lists/partial", a + "/cache",
                                 a + "/cache/archives", a + "/cache/archives/partial"}) {
        if (::mkdir(d.c_str(), 0755) != 0 && errno != EEXIST) {
            throw std::runtime_error("cannot create " + d + ": " + std::strerror(errno));
        }
    }
    {
        // The inner block closes both files, which puts their text on disk before apt-get reads
        // it.
        std::ofstream sources(a + "/etc/sources.list", std::ios::trunc);
        // The repository carries no signature that apt could check, hence the option; "./" says
        // that its index lies directly in repo/.
        sources << "deb [trusted=yes] file:" << debianDir << "/repo ./\n";
        // Every directory private, the machine's configuration parts unread,
        // and no binary cache: every run parses the lists, as the other
        // solvers parse their input every time.
        std::ofstream conf(a + "/etc/apt.conf", std::ios::trunc);
        // The status file is the generated one, so apt sees the synthetic installed packages and
        // not the machine's. With root as sandbox user apt does not switch to its own download
        // user, which might lack access to these directories.
        conf << "Dir::Etc \"" << a << "/etc\";\n"
             << "Dir::Etc::sourcelist \"sources.list\";\n"
             << "Dir::Etc::sourceparts \"sources.list.d\";\n"
             << "Dir::Etc::parts \"apt.conf.d\";\n"
             << "Dir::Etc::preferences \"preferences\";\n"
             << "Dir::Etc::preferencesparts \"preferences.d\";\n"
             << "Dir::State \"" << a << "/state\";\n"
             << "Dir::State::lists \"" << a << "/lists\";\n"
             << "Dir::State::status \"" << debianDir << "/status\";\n"
             << "Dir::Cache \"" << a << "/cache\";\n"
             << "Dir::Cache::pkgcache \"\";\n"
             << "Dir::Cache::srcpkgcache \"\";\n"
             << "Debug::NoLocking \"true\";\n"
             << "APT::Sandbox::User \"root\";\n"
             << "Acquire::Languages \"none\";\n";
        if (!sources || !conf) throw std::runtime_error("cannot write the apt configuration in " + a);
    }
    const std::string env = "APT_CONFIG=" + a + "/etc/apt.conf";
    const Measured update = runner.run({"apt-get", "-q", "update"}, {env});
    // apt-get update can exit 0 although a fetch failed, so the output is searched too. The
    // startsWith test catches an error on the very first line, which has no newline before it.
    const bool failed = update.status != 0 || update.out.find("\nErr:") != std::string::npos ||
                        startsWith(update.err, "E:") || update.err.find("\nE:") != std::string::npos;
    if (failed) throw std::runtime_error("apt-get update failed: " + firstLines(update.err + "\n" + update.out, 4));
    return env;
}

// "lib00012 2.3-1" gives both fields; a name alone leaves the version empty, and further words are
// ignored.
std::vector<Request> readRequests(const std::string& path) {
    std::vector<Request> requests;
    for (const std::string& line : splitLines(readWholeFile(path))) {
        const std::vector<std::string> w = splitWords(line);
        if (w.empty() || w[0][0] == '#') continue;
        requests.push_back(Request{w[0], w.size() > 1 ? w[1] : std::string()});
    }
    return requests;
}

} // namespace bench
