/*
 * Builds a temporary system around a test by laying an overlay on /usr and fresh tmpfs mounts on
 * the yum directories, which needs the right to mount. Test and programs talk through files: the
 * test writes fixtures and answers, the scripts append what they were called with, and the
 * accessors read that back as lines. The destructor takes the mounts away again.
 */
#include "yum_world.h"

#include <filesystem>
#include <stdexcept>

#include <sys/mount.h>
#include <sys/stat.h>

#include "core/opsys.h"
#include "support/test_support.h"
#include "installers/yum_helper.h"

namespace wxtest {

namespace {

const char* const kRepos = "/etc/yum.repos.d";

// The mount hides whatever the directory held and starts out empty; unmounting brings the old
// content back.
void freshTmpfs(const std::string& path) {
    std::filesystem::create_directories(path);
    if (mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755") != 0)
        throw std::runtime_error("can't mount a tmpfs on " + path);
}

} // namespace

const char* const YumWorld::kYumCli = "/usr/share/yum-cli";

// The world describes its system for its lifetime; the run describes its
// own again after it.
YumWorld::YumWorld(const std::string& vendor, const std::string& version, const std::string& arch) {
    describeSystemAfresh();
    Opsys::overrides().vendor = vendor;
    Opsys::overrides().version = version;
    Opsys::overrides().arch = arch;

    // An overlay needs both directories to exist and to lie on one filesystem. Writes below /usr
    // then land in "upper", and the real /usr stays as it was.
    std::filesystem::create_directories(layers / "upper");
    std::filesystem::create_directories(layers / "work");
    const std::string options = "lowerdir=/usr,upperdir=" + layers / "upper" + ",workdir=" + layers / "work";
    if (mount("overlay", "/usr", "overlay", 0, options.c_str()) != 0)
        throw std::runtime_error("can't lay an overlay on /usr");
    std::filesystem::create_symlink("python3", "/usr/bin/python");

    // Must follow the overlay: this path lies below /usr, so the directory is created in the upper
    // layer.
    freshTmpfs(kYumCli);
    const std::string standIn = std::string(WX_TEST_DATA_DIR) + "/yum-stand-in";
    std::filesystem::copy(standIn, kYumCli, std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(std::string(kYumCli) + "/info");
    fixture("{}");
    freshTmpfs(kRepos);

    const std::string cli = kYumCli;
    // Records each run as one line with "|" after every argument, so `yum -y install a` becomes
    // "-y|install|a|". An install exits with the code from yum.install-code, or 0 without that
    // file. "info" skips options, prints the records of the names it knows and fails with 1 if it
    // knows none. Other commands exit with 3.
    writeFile("/usr/bin/yum",
              "#!/bin/sh\n"
              "for a in \"$@\"; do printf '%s|' \"$a\"; done >> " + cli + "/yum.runs\n"
              "echo >> " + cli + "/yum.runs\n"
              "if [ \"$1\" = -y ] && [ \"$2\" = install ]; then\n"
              "  exit $(cat " + cli + "/yum.install-code 2>/dev/null || echo 0)\n"
              "fi\n"
              "[ \"$1\" = info ] || exit 3\n"
              "shift\n"
              "known=0\n"
              "echo 'Loaded plugins: fastestmirror'\n"
              "for a in \"$@\"; do\n"
              "  case \"$a\" in --*) continue;; esac\n"
              "  if [ -f " + cli + "/info/\"$a\" ]; then known=1; cat " + cli + "/info/\"$a\"; echo; fi\n"
              "done\n"
              "if [ $known = 0 ]; then echo 'Error: No matching Packages to list' >&2; exit 1; fi\n",
              0755);
}

// Undone in reverse order, because the yum-cli mount sits inside the overlay on /usr. MNT_DETACH
// unhooks a mount even while something still uses it.
YumWorld::~YumWorld() {
    describeSystemAfresh();
    umount2(kRepos, MNT_DETACH);
    umount2(kYumCli, MNT_DETACH);
    umount2("/usr", MNT_DETACH);
}

// Dropping the counters lets scripted failures start from the first again; calls.log is kept.
void YumWorld::fixture(const std::string& json) {
    writeFile(std::string(kYumCli) + "/fixture.json", json);
    std::filesystem::remove(std::string(kYumCli) + "/mark.count");
    std::filesystem::remove(std::string(kYumCli) + "/attempt.count");
}

std::vector<std::string> YumWorld::calls() const { return fileLines(std::string(kYumCli) + "/calls.log"); }

// The name is used as a file name and must equal the argument given to "yum info", including any
// architecture.
void YumWorld::yumInfo(const std::string& name, const std::string& records) {
    writeFile(std::string(kYumCli) + "/info/" + name, records);
}

void YumWorld::yumInstallAnswers(int code) {
    writeFile(std::string(kYumCli) + "/yum.install-code", std::to_string(code) + "\n");
}

std::vector<std::string> YumWorld::yumRuns() const { return fileLines(std::string(kYumCli) + "/yum.runs"); }

void YumWorld::removeYum() { std::filesystem::remove("/usr/bin/yum"); }

// The output goes through files, so its text needs no shell quoting. With a signal other than 0
// the script kills itself before it reaches the exit line.
void YumWorld::recordingHelper(const std::string& output, const std::string& errors, int code, int signal) {
    writeFile(scratch / "helper.out", output);
    writeFile(scratch / "helper.err", errors);
    std::filesystem::create_directories(std::filesystem::path(yum_helper::kPath).parent_path());
    writeFile(yum_helper::kPath,
              "#!/bin/sh\n"
              "for a in \"$@\"; do printf '%s|' \"$a\"; done >> " + scratch / "helper.runs" + "\n"
              "echo >> " + scratch / "helper.runs" + "\n"
              "cat " + scratch / "helper.out" + "\n"
              "cat " + scratch / "helper.err" + " >&2\n" +
                  (signal != 0 ? "kill -" + std::to_string(signal) + " $$\n" : "") +
                  "exit " + std::to_string(code) + "\n",
              0700);
}

std::vector<std::string> YumWorld::helperRuns() const { return fileLines(scratch / "helper.runs"); }

std::string YumWorld::carriedHelper() const {
    const std::string path = scratch / "yum_install";
    writeFile(path, yum_helper::kText, 0700);
    return path;
}

// A remount sets the flags anew, so the ones from the first mount are repeated. Passing false
// makes the directory writable again.
void YumWorld::makeReposReadOnly(bool readOnly) {
    const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
    if (mount(nullptr, kRepos, nullptr, flags, nullptr) != 0)
        throw std::runtime_error("can't make /etc/yum.repos.d read-only");
}

// A missing file and an empty one both give no lines. Empty lines are kept, and a last line
// without a newline still counts: "a\n\nb" gives "a", "" and "b".
std::vector<std::string> fileLines(const std::string& path) {
    std::vector<std::string> lines;
    if (!exists(path)) return lines;
    std::string line;
    for (char c : readFile(path)) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

} // namespace wxtest
