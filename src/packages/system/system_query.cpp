/*
 * Prepares words for the command lines of the package tools: it checks names, makes paths absolute
 * and renders an argument list as one shell line.
 */
#include "packages/system/system_query.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "core/error.h"
#include "core/spawn.h"

namespace {

bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

} // namespace

std::string shellCommand(const std::vector<std::string>& argv) { return spawn::commandLine(argv); }

bool isSafePackageName(const std::string& name) {
    if (name.empty() || !isNameStart(name[0])) return false;
    for (char c : name) {
        if (isNameStart(c)) continue;
        // strchr also finds the NUL that ends its list, so without the separate test a name with
        // an embedded NUL would pass.
        if (c == '\0' || std::strchr(".+~:-", c) == nullptr) return false;
    }
    return true;
}

std::string absolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
    if (!cwd) throw error(4, 1, 1, 2) << "Can't get the current directory: " << std::strerror(errno);
    std::string result = cwd.get();
    // The root directory already ends in a slash: "/" and "a" give "/a", while "/x" and "a" give
    // "/x/a".
    if (result != "/") result += '/';
    return result + path;
}
