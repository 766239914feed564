#pragma once

#include <string>

#include <sys/types.h>

#include "sources/extension_tool.h"
#include "support/test_support.h"

// A stand-in for the product's extension tool, in the test program's own
// /usr/local/qvx (a sandbox place). Each run appends its argument count,
// each argument and the tool's TALVO_INTERNAL_PHP_EXEC to the calls file,
// one a line, then runs `answer`, a shell script that sees the arguments.
namespace standin {

const std::string kCalls = "/usr/local/qvx/calls";

// No tool and no calls.
inline void clearTool() { wxtest::runChecked({"rm", "-rf", "/usr/local/qvx/bin", kCalls}); }

inline void writeTool(const std::string& answer, mode_t mode = 0755) {
    wxtest::runChecked({"mkdir", "-p", "/usr/local/qvx/bin"});
    wxtest::writeFile(extension_tool::PATH,
                      "#!/bin/sh\n"
                      "printf '%s\\n' \"$#\" \"$@\" \"env=${TALVO_INTERNAL_PHP_EXEC-unset}\" >> " +
                          kCalls + "\n" + answer + "\n",
                      mode);
}

inline std::string calls() { return wxtest::exists(kCalls) ? wxtest::readFile(kCalls) : std::string(); }

// What one run with the option and value leaves in the calls file.
inline std::string call(const std::string& option, const std::string& value) {
    return "2\n" + option + "\n" + value + "\nenv=1\n";
}

} // namespace standin
