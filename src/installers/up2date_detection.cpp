/*
 * Tells from the vendor and version that Opsys reports, and from a registration file on disk,
 * whether up2date applies to the running system, in two independent tests that share only the
 * vendor name.
 */
#include "installers/up2date_detection.h"

#include <cctype>
#include <string>

#include "core/error.h"
#include "core/fileops.h"
#include "core/log.h"
#include "core/opsys.h"

namespace {

const char* const kVendor = "RedHat";
const char* const kRegistrationFile = "/etc/sysconfig/rhn/systemid";

} // namespace

RHNChecker::RHNChecker() {
    try {
        const Opsys os;
        if (os.getVendor() != kVendor) {
            LogRecord(3, LOG_LINE) << "DEBUG: RHNChecker: os vendor not RedHat: " << os.getVendor();
            return;
        }
        // Only the file's presence counts; its content is not read here.
        if (!fileops::exists(kRegistrationFile)) {
            LogRecord(2, LOG_LINE) << "Notice: seems up2date is not configured: " << "absent " << kRegistrationFile;
            return;
        }
        LogRecord(2, LOG_LINE) << "Notice: seems up2date is configured and ready to use.";
        configured = true;
    } catch (const error& e) {
        LogRecord(2, LOG_LINE) << "Error in check RedHat Network up2date configuration: " << errorMessages(e);
        configured = false;
    }
}

bool isOldRedHat() {
    const Opsys os;
    const std::string& version = os.getVersion();
    if (os.getVendor() != kVendor || version.size() <= 2 || version.compare(0, 2, "el") != 0) return false;
    // The release number after "el", compared as a number: "el10" is newer
    // than "el5", and "el4.9" is a release 4.
    std::size_t end = 2;
    while (end < version.size() && end < 8 && std::isdigit(static_cast<unsigned char>(version[end]))) ++end;
    // A version such as "else" has no digit after "el", and std::stoi would throw on the empty
    // text.
    if (end == 2) return false;
    // At most six digits get here, so the number fits an int; "el4.9" stops at the dot and gives
    // 4, "el10" gives 10.
    return std::stoi(version.substr(2, end - 2)) < 5;
}
