/*
 * Reads which installer version a catalogue element demands and decides whether the running one
 * must give way. The version, directory, binary name and MD5 go into a record kept for the current
 * run, which later steps read and complete through the accessors. Reading and comparing yield a
 * plain yes or no, and the public check turns a yes into the NeedSelfUpgrade signal. Where the
 * catalogue names no binary, the name is built from the running system.
 */
#include "catalogue/required_installer.h"

#include <tinyxml.h>

#include "common/version.h"
#include "config/options.h"
#include "core/error.h"
#include "core/log.h"
#include "core/opsys.h"
#include "core/run_records.h"
#include "messages/messages.h"
#include "packages/version.h"

namespace SelfUpgrade {

namespace {

RequiredBinary& record() { return RunRecords::current<RequiredBinary>(); }

// A missing attribute becomes an empty string, so callers handle absent and empty values alike.
std::string attribute(const TiXmlElement& element, const char* name) {
    const std::string* value = element.Attribute(std::string(name));
    return value == nullptr ? std::string() : *value;
}

std::vector<std::string> splitDots(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t dot = text.find('.', start);
        // For the last part dot is npos and the huge count is cut at the end of the text. "7.9"
        // gives "7" and "9"; an empty text gives one empty part.
        parts.push_back(text.substr(start, dot - start));
        if (dot == std::string::npos) return parts;
        start = dot + 1;
    }
}

// On Linux, Debian "11.6" is cut to "11" and padded to "11.0", another Debian-family vendor's
// "22.04.3" becomes "22.04", and a Red Hat family "7.9.2009" becomes "7". Other systems keep the
// full version.
std::string shortVersion(const Opsys& os) {
    const std::string& version = os.getVersion();
    if (os.getName() != "Linux") return version;
    std::vector<std::string> parts = splitDots(version);
    size_t keep;
    if (os.isDebianFamily()) keep = os.getVendor() == "Debian" ? 1 : 2;
    else if (os.isRedHatFamily()) keep = 1;
    else return version;
    if (parts.size() > keep) parts.resize(keep);
    if (os.isDebianFamily())
        while (parts.size() < 2) parts.push_back("0");
    std::string result;
    for (const std::string& part : parts) result += (result.empty() ? "" : ".") + part;
    return result;
}

// Returns true when the installer must be replaced.
bool readRequirement(const TiXmlElement& element) {
    const TiXmlElement* required = element.FirstChildElement("exact_required_wendrix");
    if (required == nullptr) return false;
    RequiredBinary& binary = record();
    binary.version = attribute(*required, "version");
    if (binary.version.empty()) return false;
    binary.binary_directory = attribute(*required, "binary_directory");
    if (binary.binary_directory.empty()) binary.binary_directory = "Orventhal_Installer";
    binary.binary_name = attribute(*required, "binary_name");
    if (binary.binary_name.empty()) binary.binary_name = get_default_binary_name();
    binary.md5 = attribute(*required, "md5");

    const Version own(kWendrixVersion);
    const Version wanted(binary.version);
    LogRecord(3, LOG_LINE) << "Current wendrix version '" << kWendrixVersion << "', required = '" << binary.version
                           << "'";
    // The test is for equality, not order: an installer at 3.18.12 is also replaced when 3.18.10
    // is required.
    if (!(own == wanted)) {
        if (!Options::instance().disableSelfUpgrade) return true;
        LogRecord(1, LOG_LINE) << "Current wendrix version '" << kWendrixVersion << "', required = '"
                               << binary.version << "', but won't upgrade self due --disable-self-upgrade";
    }
    LogRecord(3, LOG_LINE) << "DEBUG: SelfUpgrade::check_required_WX_version out";
    return false;
}

} // namespace

const RequiredBinary& requiredBinary() { return record(); }

void setRequiredMd5(const std::string& md5) { record().md5 = md5; }

void check_required_WX_version(const TiXmlElement& element) {
    LogRecord(3, LOG_LINE) << "DEBUG: SelfUpgrade::check_required_WX_version entry";
    bool upgrade;
    try {
        upgrade = readRequirement(element);
    } catch (error& e) {
        e.addLine(0, 0, 0, 0) << Messages::get("err_self_upgrade_failed");
        throw;
    }
    // Raised outside the try block, and NeedSelfUpgrade is not an error, so it never gets the
    // failure line added above.
    if (upgrade) throw NeedSelfUpgrade();
}

std::string get_default_binary_name() {
    const Opsys os;
    std::string arch = os.getArch();
    // The 32-bit x86 variants share one binary, so i686 ends the name as i386; other architectures
    // keep their own name.
    if (arch == "i486" || arch == "i586" || arch == "i686") arch = "i386";
    return "orventhal_installer_" + os.getVendor() + "_" + shortVersion(os) + "_" + arch;
}

} // namespace SelfUpgrade
