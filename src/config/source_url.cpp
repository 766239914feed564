#include "config/source_url.h"
#include "config/secret_mask.h"

#include <cctype>

#include <boost/filesystem.hpp>

#include "core/fileops.h"
#include "core/log.h"
#include "core/util.h"

namespace {

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// An existing path becomes absolute against the current directory (no
// folding of "." or "..", no resolving of links); an existing directory
// gets a trailing "/". A missing path stays as it is.
std::string normaliseLocal(std::string path) {
    if (fileops::exists(path) && path[0] != '/') {
        boost::system::error_code ec;
        const boost::filesystem::path cwd = boost::filesystem::current_path(ec);
        if (!ec) path = cwd.string() + "/" + path;
    }
    if (fileops::is_directory(path)) ensureTrailingChar(path, '/');
    return path;
}

std::string normaliseNetwork(std::string url) {
    size_t scheme = url.find("://");
    if (scheme == std::string::npos) {
        url = "http://" + url;
        scheme = 4;
    }
    const size_t host = scheme + 3;
    if (host == url.size()) return std::string();
    if (url.find('/', host) != std::string::npos && endsWith(url, ".inf3")) return url;
    ensureTrailingChar(url, '/');
    return url;
}

void debug(const char* text) { LogRecord(3, LOG_LINE) << text; }

// "scheme://...": a letter, then letters, digits, '+', '-' or '.', then "://".
bool hasScheme(const std::string& text) {
    const size_t end = text.find("://");
    if (end == std::string::npos || end == 0 || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    for (size_t i = 1; i < end; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

} // namespace

SourceUrl::SourceUrl(const std::string& text) : url(text) {
    LogRecord(2, LOG_LINE) << "SourceUrl: original source url is " << maskedUrl(text);
    if (url.empty()) return;

    if (startsWith(text, "file://")) {
        debug("DEBUG: SourceUrl: process as local source, 'file://' proto specified.");
        url = normaliseLocal(text.substr(7));
    } else if (startsWith(text, "http://") || startsWith(text, "ftp://")) {
        debug("DEBUG: SourceUrl: process as network source, 'http://' or 'ftp://' proto specified.");
        url = normaliseNetwork(text);
    } else if (text[0] == '/') {
        debug("DEBUG: SourceUrl: process as local, '/' at begin is unix path.");
        url = normaliseLocal(text);
    } else if (text.size() >= 3 && text[1] == ':' && text[2] == '\\') {
        debug("DEBUG: SourceUrl: process as local, <drive> letter and ':\\' at begin, seems windows path.");
        url = normaliseLocal(text);
    } else if (!hasScheme(text) && fileops::exists(text)) {
        // An address with a scheme ("https://", the default source's) is
        // never a path: a directory of that name in the current directory,
        // which may be one where other users write (/tmp), must not make
        // their files the installation source.
        debug("DEBUG: SourceUrl: process as local because 'url' exist in filesystem.");
        url = normaliseLocal(text);
    } else {
        debug("DEBUG: SourceUrl: process as network with hope on success.");
        url = normaliseNetwork(text);
    }
    LogRecord(2, LOG_LINE) << "SourceUrl: fixed url is " << maskedUrl(url);
}

std::string urlDirName(const std::string& location) {
    const size_t slash = location.rfind('/');
    if (slash == std::string::npos) return "/";
    return location.substr(0, slash + 1);
}

std::string urlBaseName(const std::string& location) {
    const size_t slash = location.rfind('/');
    return slash == std::string::npos ? location : location.substr(slash + 1);
}
