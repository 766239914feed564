#include "settings/param_export.h"

#include <cerrno>
#include <cstring>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/make_shared.hpp>

#include "components/wx_component.h"
#include "core/log.h"
#include "core/replace_file.h"
#include "core/util.h"

namespace {

// Why a parameters file path named by a build description is not written
// to, or "" when it may be.
std::string unsafePathReason(const std::string& path) {
    if (path[0] != '/') return "the path is not absolute";
    size_t start = 1;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0) return "the path has a \"..\" component";
        start = end + 1;
    }
    return std::string();
}

std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

void refuse(const std::string& path, const std::string& reason) {
    LogRecord(0, LOG_LINE) << "ERROR: the parameters file " << path << " is not written: " << reason;
}

} // namespace

ParamManager::ParamFileExport::file_t::file_t(const std::string& productId_, const std::string& path_)
    : productId(productId_), path(path_) {
    if (path.empty())
        LogRecord(2, LOG_LINE) << "The build of product " << productId
                               << " names no parameters file; its settings are not exported";
    else
        open();
    LogRecord(3, LOG_LINE) << "DEBUG: ParamManager::ParamFileExport::file_t::file_t create " << identification();
}

bool ParamManager::ParamFileExport::file_t::open() {
    const std::string reason = unsafePathReason(path);
    if (!reason.empty()) {
        refuse(path, reason);
        return false;
    }
    // The product's directory may belong to the product's service user: the
    // file is reached through real directories only, so that a link that
    // user put on the way cannot lead the passwords (and a write of root's)
    // elsewhere.
    std::string why;
    const UniqueFd directory = openRealDirectory(directoryOf(path), why);
    if (!directory.valid()) {
        refuse(path, why);
        return false;
    }
    const std::string name = path.substr(path.rfind('/') + 1);
    struct stat st;
    if (fstatat(directory.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(st.st_mode)) {
            refuse(path, "it is a symbolic link");
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            LogRecord(0, LOG_LINE) << "ERROR: can't rewrite non-regular file " << path;
            return false;
        }
    }
    if (fstat(directory.get(), &st) != 0) {
        refuse(path, directoryOf(path) + ": " + strerror(errno));
        return false;
    }
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        refuse(path, "its directory " + directoryOf(path) + " is writable by group or others");
        return false;
    }
    // No link followed, and no wait on a FIFO put there after the check.
    fd = ::openat(directory.get(), name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                  0600);
    if (fd < 0) {
        const int reason = errno;
        refuse(path, strerror(reason));
        // A full disk or a failing device leaves the product without the
        // file as a failed write leaves it with part of it: the export fails.
        // A path refused on purpose (above) stays a logged refusal.
        if (reason == ENOSPC || reason == EDQUOT || reason == EIO) failure = reason;
        return false;
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        fd = -1;
        LogRecord(0, LOG_LINE) << "ERROR: can't rewrite non-regular file " << path;
        return false;
    }
    // An existing file keeps its mode through the truncation; it is about
    // to hold passwords.
    if ((st.st_mode & 07777) != 0600 && fchmod(fd, 0600) != 0) {
        refuse(path, std::string("cannot make it private: ") + strerror(errno));
        close(fd);
        fd = -1;
        return false;
    }
    device = st.st_dev;
    inode = st.st_ino;
    opened = true;
    return true;
}

ParamManager::ParamFileExport::file_t::~file_t() {
    LogRecord(3, LOG_LINE) << "ParamManager::ParamFileExport::file_t::~file_t: o = " << identification();
    if (fd >= 0) close(fd);
}

void ParamManager::ParamFileExport::file_t::write(const std::string& line) {
    if (fd < 0 || failure != 0) return;
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failure = n < 0 ? errno : ENOSPC;
            refuse(path, std::string("writing failed: ") + strerror(failure));
            return;
        }
        done += static_cast<size_t>(n);
    }
}

int ParamManager::ParamFileExport::file_t::finish() {
    if (fd >= 0 && close(fd) != 0 && failure == 0) failure = errno;
    fd = -1;
    return failure;
}

std::string ParamManager::ParamFileExport::file_t::identification() const {
    if (path.empty()) return "<none> (product " + productId + ")";
    return opened ? path : path + " (not written)";
}

ParamManager::ParamFileExport::ParamFileExport() = default;

ParamManager::ParamFileExport::~ParamFileExport() = default;

ParamManager::ParamFileExport::file_t& ParamManager::ParamFileExport::fileFor(const std::string& productId,
                                                                              const std::string& path) {
    for (const auto& file : files)
        if (file->productId == productId) return *file;
    files.push_back(boost::make_shared<file_t>(productId, path));
    return *files.back();
}

void ParamManager::ParamFileExport::visit(const ParamPtr& param) {
    if (param->isUnset()) return;
    std::set<std::string> products;
    for (const auto& component : param->getComponents()) {
        const std::string productId = component->getProductId();
        if (!products.insert(productId).second) continue;
        file_t& file = fileFor(productId, component->getParametersFile());
        const std::string quoted = quoteArgument(param->getStoredValue());
        LogRecord(3, LOG_LINE) << "DEBUG: export to file param " << param->getId() << "="
                               << (param->isSecret() ? std::string("***") : quoted) << " file "
                               << file.identification();
        file.write(param->getId() + "=" + quoted + "\n");
    }
}
