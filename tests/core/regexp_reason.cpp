// Kept apart from the tests: the test framework's headers bring the C
// library's <regex.h>, whose names clash with this interface.
#include <string>

#include <boost/cregex.hpp>

// The POSIX interface's own reason for refusing a pattern, compiled with the
// flags of Regexp.
std::string regexpCompilerReason(const char* pattern) {
    boost::regex_tA re{};
    const int rc = boost::regcompA(&re, pattern, boost::REG_EXTENDED | boost::REG_NEWLINE | boost::REG_NOSUB);
    if (rc == 0) {
        boost::regfreeA(&re);
        return std::string();
    }
    char reason[4096] = "";
    boost::regerrorA(rc, &re, reason, sizeof reason);
    return reason;
}
