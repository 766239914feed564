#pragma once

#include <string>

// The product's extension tool, which installs, upgrades, removes and
// describes the extensions of the extension catalogue. Each call is one run
// of the tool, waited for to its end.
//
// The tool gets TALVO_INTERNAL_PHP_EXEC=1 in its own environment; the
// installer's environment, which other threads read, is never changed. The
// code or address is one word of the command whatever it holds.
//
// A run that ends with a non-zero status (127 and 126 too: a missing or
// unexecutable tool) gives that status. What executeCommand raises without
// its status check passes: status 255, a signal, a failed start, a
// cancellation.
namespace extension_tool {

extern const char* const PATH;   // "/usr/local/qvx/bin/extension"

struct Result {
    int status = 0;
    std::string output;
    std::string errorOutput;
};

// "--uninstall CODE"
Result uninstall(const std::string& code);
// "--upgrade-url URL": installs, or upgrades, the extension whose archive lies there.
Result upgrade(const std::string& downloadUrl);
// "--get-xml-info CODE": for an installed extension, an XML document whose
// root element's "fullVersion" is the installed version.
Result xmlInfo(const std::string& code);

} // namespace extension_tool
