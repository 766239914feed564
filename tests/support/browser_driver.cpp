/*
 * Builds the path of the browser scripts from the source root set at compile time and checks that
 * playwright-core's directory exists below it, not its version.
 */
#include "support/browser_driver.h"

#include <filesystem>

namespace wxtest {

std::string browserScriptDirectory() { return std::string(WX_TEST_SOURCE_ROOT) + "/tests/web/browser"; }

std::string browserDriverMissing() {
    if (std::filesystem::exists(browserScriptDirectory() + "/node_modules/playwright-core")) return std::string();
    return "playwright-core, which drives the browser, is not installed: run `cd tests/web/browser && npm ci` in " +
           std::string(WX_TEST_SOURCE_ROOT) + " (as .ci/run does)";
}

} // namespace wxtest
