#pragma once

#include <string>

namespace wxtest {

// The browser scripts of the tests, which drive Debian's chromium with
// playwright-core from npm (installed beside them by `npm ci`).
std::string browserScriptDirectory();

// Empty when playwright-core is installed for the scripts; otherwise the
// failure of a case that needs it, saying how to install it. A case never
// skips for it: a missing driver would hide the whole browser walk.
std::string browserDriverMissing();

} // namespace wxtest

// In a test body: fails the case, saying how to install the driver, when
// it is missing.
#define WX_REQUIRE_BROWSER_DRIVER() \
    ASSERT_TRUE(::wxtest::browserDriverMissing().empty()) << ::wxtest::browserDriverMissing()
