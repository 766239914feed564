#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/child_process.h"
#include "installers/apt_tool.h"

namespace {

// The package tools run the packages' scripts with the environment they
// get: their own variables, none of the installer's secrets.
TEST(AptTool, ChildEnvironmentHasItsVariablesAndNoSecrets) {
    for (const std::string& name : kHiddenFromScripts) setenv(name.c_str(), "secret-value", 1);
    std::string seen;
    for (const std::string& line : AptTool({"env"}).env("WX_EXTRA", "1").outputLines()) seen += line + "\n";
    for (const char* expected : {"DEBIAN_FRONTEND=noninteractive\n", "LC_ALL=C\n", "WX_EXTRA=1\n"})
        EXPECT_NE(std::string::npos, seen.find(expected)) << seen;
    EXPECT_EQ(std::string::npos, seen.find("secret-value")) << seen;
}

} // namespace
