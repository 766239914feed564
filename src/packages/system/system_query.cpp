#include "packages/system/system_query.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "core/error.h"
#include "core/util.h"

namespace {

bool isPlainWordChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return c != '\0' && std::strchr("_./:=+,-@%", c) != nullptr;
}

bool isPlainWord(const std::string& word) {
    if (word.empty()) return false;
    for (char c : word) {
        if (!isPlainWordChar(c)) return false;
    }
    return true;
}

bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

} // namespace

std::string shellCommand(const std::vector<std::string>& argv) {
    std::string line;
    for (const std::string& word : argv) {
        if (!line.empty()) line += ' ';
        line += isPlainWord(word) ? word : shellQuote(word);
    }
    return line;
}

bool isSafePackageName(const std::string& name) {
    if (name.empty() || !isNameStart(name[0])) return false;
    for (char c : name) {
        if (isNameStart(c)) continue;
        if (c == '\0' || std::strchr(".+~:-", c) == nullptr) return false;
    }
    return true;
}

std::string absolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
    if (!cwd) throw error(4, 1, 1, 2) << "Can't get the current directory: " << std::strerror(errno);
    std::string result = cwd.get();
    if (result != "/") result += '/';
    return result + path;
}
