// The check of relative paths that the mirror reads from remote texts.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/error.h"
#include "sources/mirror.h"

namespace {

// A value is refused when a whole segment between slashes is "..", even in "a/..", while dots
// inside a longer name pass, as in "a..b/c...d". A leading slash, a scheme and control characters
// are refused too.
TEST(MirrorRemotePath, RefusesWhatCouldLeaveItsDirectory) {
    struct Case {
        std::string value;
        bool refused;
    };
    // In the last case the literal is split after \x7f because "b" is a hex digit and would
    // otherwise be read as part of the escape.
    const std::vector<Case> cases = {
        {"", false},
        {"dist-debian-12-x86_64", false},
        {"18.0.2/dist-debian-12-x86_64/dists", false},
        {"a..b/c...d", false},
        {"pkg-1:2.0-1_all.deb", false},   // an epoch is no scheme
        {"x/./y", false},
        {"..", true},
        {"../x", true},
        {"a/../../x", true},
        {"a/..", true},
        {"/etc/cron.d/x", true},
        {"http://h/x", true},
        {"file:/etc/passwd", true},
        {"a\nb", true},
        {"a\tb", true},
        {std::string("a\x7f" "b"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        bool refused = false;
        try {
            checkRemotePath(c.value, "talvo/18.0.2/debian-12-x86_64.xml");
        } catch (const error& e) {
            refused = true;
            EXPECT_EQ(1, e.errorClass);
            // The message has to name the remote text that held the value, which is the second
            // argument, followed by a colon.
            EXPECT_NE(std::string::npos, e.getMessages().find("talvo/18.0.2/debian-12-x86_64.xml: "));
        }
        EXPECT_EQ(c.refused, refused);
    }
}

} // namespace
