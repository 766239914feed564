#include "support/test_support.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace wxtest {

StderrCapture::StderrCapture() {
    char pattern[] = "/tmp/wxstderr.XXXXXX";
    int fd = mkstemp(pattern);
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    file = pattern;
    fflush(stderr);
    saved = dup(2);
    dup2(fd, 2);
    close(fd);
}

StderrCapture::~StderrCapture() {
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    unlink(file.c_str());
}

std::string StderrCapture::text() const {
    fflush(stderr);
    return readFile(file);
}

std::string binaryPath() { return WX_BINARY; }

std::string dataPath(const std::string& name) { return std::string(WX_TEST_DATA_DIR) + "/" + name; }

} // namespace wxtest
