/*
 * Keeps directories that are slow to make in a cache, one for each name and key, and offers the
 * digests from which such keys can be built. sharedFixture puts the key's digest into the
 * directory's name, so changed inputs lead to a new path and never to an update in place. The
 * making happens in a scratch directory of the same cache, and one rename publishes the result.
 */
#include "support/shared_fixture.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include <stdio.h>

#include "core/md5.h"

namespace fs = std::filesystem;

namespace wxtest {

namespace {

std::string cacheDirectory() { return std::string(WX_TEST_BUILD_ROOT) + "/test-fixtures"; }

} // namespace

std::string textDigest(const std::string& text) {
    Md5Digest digest;
    digest.update(text.data(), text.size());
    const std::string hex = digest.hex();
    // An empty digest would give every key the same directory name, so it is an error here.
    if (hex.empty()) throw std::runtime_error("no MD5 digest of a text");
    return hex;
}

std::string sourceDigests(const std::vector<std::string>& files) {
    std::string lines;
    // The path is joined to the root as it stands, so it has to begin with a slash. The order of
    // the files counts: the same files in another order give another text.
    for (const std::string& file : files) lines += file + " " + md5OfFile(WX_TEST_SOURCE_ROOT + file) + "\n";
    return lines;
}

std::string sharedFixture(const std::string& name, const std::string& key,
                          const std::function<void(const std::string& directory)>& make) {
    return sharedFixture(cacheDirectory(), name, key, make);
}

std::string sharedFixture(const std::string& cache, const std::string& name, const std::string& key,
                          const std::function<void(const std::string& directory)>& make) {
    const std::string prefix = name + "-";
    const std::string final = cache + "/" + prefix + textDigest(key);
    // Only a finished directory is renamed to this name, so its presence is enough and `make` is
    // not run.
    if (fs::is_directory(final)) return final;
    fs::create_directories(cache);
    // In the cache itself, because a rename cannot cross file systems. mkdtemp writes over the six
    // X's in place.
    std::string scratch = cache + "/.making-" + name + "-XXXXXX";
    if (::mkdtemp(scratch.data()) == nullptr)
        throw std::runtime_error("cannot make a scratch directory in " + cache + ": " + std::strerror(errno));
    try {
        make(scratch);
    } catch (...) {
        // Taking an error code keeps a failed removal from replacing the exception of `make`.
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
        throw;
    }
    // A directory is renamed only over a missing or empty one: when another
    // caller got there first, its fixture stays and this one goes.
    if (::rename(scratch.c_str(), final.c_str()) != 0) {
        // Kept at once, as the removal below may change errno.
        const int error = errno;
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
        if ((error != EEXIST && error != ENOTEMPTY) || !fs::is_directory(final))
            throw std::runtime_error("cannot put the fixture " + final + " in place: " + std::strerror(error));
        return final;
    }
    for (const auto& entry : fs::directory_iterator(cache)) {
        const std::string other = entry.path().filename().string();
        // Exactly 32 hexadecimal digits must follow the prefix: for the name "pkg" that is 36
        // characters, so the fixtures of "pkg-signed" are left alone.
        const bool sameName = other.size() == prefix.size() + 32 && other.rfind(prefix, 0) == 0 &&
                              other.find_first_not_of("0123456789abcdef", prefix.size()) == std::string::npos;
        if (sameName && entry.path() != final) {
            std::error_code ignored;
            fs::remove_all(entry.path(), ignored);
        }
    }
    return final;
}

std::string treeDigest(const std::string& directory) {
    std::vector<fs::path> paths;
    for (const auto& entry : fs::recursive_directory_iterator(directory)) paths.push_back(entry.path());
    // Directory iteration has no fixed order; without the sort, equal trees could give different
    // digests.
    std::sort(paths.begin(), paths.end());
    Md5Digest digest;
    for (const fs::path& path : paths) {
        const std::string relative = fs::relative(path, directory).string();
        std::string record = relative + "\n";
        // Links come first because is_regular_file follows them and would take the target's bytes
        // instead.
        if (fs::is_symlink(path)) {
            record += "-> " + fs::read_symlink(path).string() + "\n";
        } else if (fs::is_regular_file(path)) {
            record += md5OfFile(path.string()) + "\n";
        }
        digest.update(record.data(), record.size());
    }
    return digest.hex();
}

void copyTree(const std::string& from, const std::string& to) {
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) {
        const fs::path target = fs::path(to) / entry.path().filename();
        // The status of the entry itself: a link to a directory is copied as a link and not
        // descended into.
        const fs::file_status status = entry.symlink_status();
        if (fs::is_symlink(status)) {
            fs::copy_symlink(entry.path(), target);
        } else if (fs::is_directory(status)) {
            copyTree(entry.path().string(), target.string());
            // Set after the contents are copied, since a directory without write permission could
            // not be filled.
            fs::permissions(target, status.permissions());
        } else if (fs::is_regular_file(status)) {
            fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing);
        }
    }
}

} // namespace wxtest
