#include <string>

#include <gtest/gtest.h>

#include "config/secret_mask.h"

namespace {

TEST(MaskedUrlTest, HidesOnlyThePasswordOfTheUserPart) {
    struct Case {
        const char* url;
        const char* shown;
    } cases[] = {
        {"http://user:secret@host/path/", "http://user:***@host/path/"},
        {"https://user:p@ss:w@rd@host:8080/a@b", "https://user:***@host:8080/a@b"},
        {"ftp://user@host/pub/", "ftp://user@host/pub/"},
        {"http://host/path@with:colon", "http://host/path@with:colon"},
        {"http://u:p@host?x=@", "http://u:***@host?x=@"},
        {"/local/path:with@signs", "/local/path:with@signs"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.shown, maskedUrl(c.url)) << c.url;
}

} // namespace
