/*
 * Implements helpers for process-wide state in tests: the system description, standard error and
 * the table of program modes. StderrCapture swaps descriptor 2 for a file and puts it back, and
 * ProgramMode objects fill a table that `of` searches by argv[1].
 */
#include "support/test_support.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/core_records.h"
#include "core/run_records.h"

namespace wxtest {

void describeSystemAfresh() {
    OpsysRecord& system = RunRecords::current<OpsysRecord>();
    const std::lock_guard<std::mutex> guard(system.mutex);
    system.overrides = Opsys::Overrides();
    system.running.reset();
}

StderrCapture::StderrCapture() {
    char pattern[] = "/tmp/wxstderr.XXXXXX";
    int fd = mkstemp(pattern);
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    file = pattern;
    // Text still buffered belongs to the old destination and must leave before the switch.
    fflush(stderr);
    saved = dup(2);
    dup2(fd, 2);
    close(fd);
}

StderrCapture::~StderrCapture() {
    // Flushed first, so that the last text lands in the file and not on the restored descriptor.
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    unlink(file.c_str());
}

std::string StderrCapture::text() const {
    fflush(stderr);
    return readFile(file);
}

int modeOf(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return -1;
    // Drops the file type but keeps the setuid, setgid and sticky bits: 0100644 becomes 0644.
    return static_cast<int>(st.st_mode & 07777);
}

namespace {

std::map<std::string, ProgramMode::Entry>& programModes() {
    // Made on first use, because namespace-scope objects of other sources may register before this
    // source's globals exist.
    static std::map<std::string, ProgramMode::Entry> modes;
    return modes;
}

} // namespace

ProgramMode::ProgramMode(const char* word, Entry entry) { programModes()[word] = entry; }

ProgramMode::Entry ProgramMode::of(int argc, char** argv) {
    if (argc < 2) return nullptr;
    const auto found = programModes().find(argv[1]);
    return found != programModes().end() ? found->second : nullptr;
}

std::string binaryPath() { return WX_BINARY; }

std::string dataPath(const std::string& name) { return std::string(WX_TEST_DATA_DIR) + "/" + name; }

} // namespace wxtest
