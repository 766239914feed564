#include "sources/extension_tool.h"

#include <sstream>

#include "core/child_process.h"

namespace extension_tool {

const char* const PATH = "/usr/local/qvx/bin/extension";

namespace {

Result run(const char* option, const std::string& value) {
    // "env" puts the variable into the tool's environment only, gives 127 or
    // 126 for a tool that is missing or can't be executed, and lets the tool
    // take its place: a signal that ends it is seen as such, and a
    // cancellation's SIGTERM reaches the tool itself.
    std::ostringstream output;
    std::ostringstream errorOutput;
    Result result;
    result.status =
        executeProgram({"env", "TALVO_INTERNAL_PHP_EXEC=1", PATH, option, value}, false, false, &output, &errorOutput);
    result.output = output.str();
    result.errorOutput = errorOutput.str();
    return result;
}

} // namespace

Result uninstall(const std::string& code) { return run("--uninstall", code); }

Result upgrade(const std::string& downloadUrl) { return run("--upgrade-url", downloadUrl); }

Result xmlInfo(const std::string& code) { return run("--get-xml-info", code); }

} // namespace extension_tool
