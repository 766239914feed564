#include "core/opsys.h"

#include <cassert>
#include <fstream>
#include <mutex>

#include <sys/utsname.h>

#include <boost/filesystem.hpp>
#include <boost/regex.hpp>

#include "core/core_records.h"
#include "core/log.h"
#include "core/run_records.h"
#include "core/util.h"

namespace fs = boost::filesystem;

namespace {

bool contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// The status query of the file-system library: a missing file is absent;
// any other failure (a denied search permission) raises.
bool present(const std::string& path) {
    const fs::file_status status = fs::status(path);
    return status.type() != fs::file_not_found && status.type() != fs::status_error;
}

void readLsbRelease(const std::string& path, std::string& vendor, std::string& version) {
    static const boost::regex keyValue("^(.+)=(.+)$", boost::regex::perl);
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        boost::smatch m;
        if (!boost::regex_search(line, m, keyValue)) continue;
        if (m[1] == "DISTRIB_ID") vendor = m[2];
        else if (m[1] == "DISTRIB_RELEASE") version = m[2];
    }
}

// The release number of a distribution's release file, from its first line.
void readReleaseFile(const std::string& path, const std::string& versionOverride, std::string& vendor,
                     std::string& version) {
    static const boost::regex number("[^0-9.]* ?([0-9.]+) ?.*", boost::regex::perl);
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    boost::smatch m;
    if (!boost::regex_match(line, m, number)) {
        if (!versionOverride.empty()) version = versionOverride;
        return;
    }
    version = m[1];
    if (contains(line, "Enterprise Server")) version = "es" + version;
    else if (contains(line, "Enterprise Linux")) version = "el" + version;

    if (vendor != "RedHat") return;
    if (contains(line, "CentOS")) vendor = "CentOS";
    else if (contains(line, "CloudLinux")) vendor = "CloudLinux";
    else if (contains(line, "Tamsorine")) vendor = "ZEVevod";
}

// True when the process status names a container other than the host (envID > 0).
bool insideContainer(const std::string& statusPath) {
    static const boost::regex envId("^envID:[[:space:]]*([[:digit:]]+)$", boost::regex::perl);
    try {
        std::ifstream in(statusPath);
        std::string line;
        while (std::getline(in, line)) {
            boost::smatch m;
            if (!boost::regex_search(line, m, envId)) continue;
            return std::stoull(m[1]) > 0;
        }
    } catch (const std::exception&) {
        // An unreadable status counts as the host itself.
    }
    return false;
}

std::string detectEnvironment(const std::string& root, const std::string& vendor) {
    try {
        if (fs::is_directory(root + "/proc/kx") && insideContainer(root + "/proc/self/status") && vendor != "CloudLinux")
            return "kx";
        const std::string marker = root + "/dev/hdv1";
        if (fs::is_regular_file(marker) && fs::file_size(marker) == 0) return "quarn";
    } catch (const fs::filesystem_error&) {
        // Markers that cannot be examined are absent.
    }
    return std::string();
}

void applyOverride(std::string& field, const std::string& value) {
    if (!value.empty()) field = value;
}

// One text, so that empty fields show as empty.
std::string describe(const std::string& name, const std::string& vendor, const std::string& version,
                     const std::string& arch, const std::string& environment) {
    return "name " + name + ", vendor " + vendor + ", version " + version + ", arch " + arch + ", environment " +
           environment;
}

} // namespace

OpsysRecord::OpsysRecord(const OpsysRecord& other) : overrides(other.overrides) {
    std::lock_guard<std::mutex> guard(other.mutex);
    running = other.running;
}

Opsys::Overrides& Opsys::overrides() { return RunRecords::current<OpsysRecord>().overrides; }

Opsys::opsys_detect::opsys_detect(const Overrides& overrides, const std::string& root) {
    const std::string lsbRelease = root + "/etc/lsb-release";
    if (present(lsbRelease)) readLsbRelease(lsbRelease, vendor, version);

    // The vendor the files name, which the log shows beside an override.
    std::string detectedVendor = vendor;
    if (vendor.empty() || version.empty()) {
        static const std::pair<const char*, const char*> kReleaseFiles[] = {
            {"/etc/debian_version", "Debian"},
            {"/etc/CloudLinux-release", "CloudLinux"},
            {"/etc/redhat-release", "RedHat"},
        };
        for (const auto& file : kReleaseFiles) {
            const std::string path = root + file.first;
            if (!present(path)) continue;
            vendor = file.second;
            applyOverride(vendor, overrides.vendor);
            readReleaseFile(path, overrides.version, vendor, version);
            detectedVendor = overrides.vendor.empty() ? vendor : file.second;
            break;
        }
    }

    environment = detectEnvironment(root, vendor);

    struct utsname uts;
    if (uname(&uts) == 0) {
        arch = uts.machine;
        name = uts.sysname;
    }

    const std::string detected = describe(name, detectedVendor, version, arch, environment);
    applyOverride(name, overrides.name);
    applyOverride(vendor, overrides.vendor);
    applyOverride(version, overrides.version);
    applyOverride(arch, overrides.arch);
    applyOverride(environment, overrides.environment);

    // A run told to act as another system names both: what it acts as
    // decides what it installs, what it runs on explains what then fails.
    const std::string actedAs = describe(name, vendor, version, arch, environment);
    LogRecord(2, LOG_LINE) << "Got OS " + actedAs + (actedAs == detected ? "" : " (overridden; detected: " + detected + ")");
}

Opsys::Opsys() {
    OpsysRecord& run = RunRecords::current<OpsysRecord>();
    Overrides overrides;
    {
        std::lock_guard<std::mutex> guard(run.mutex);
        rep = run.running;
        overrides = run.overrides;
    }
    if (rep) return;
    // The detection logs, and a log line may ask for the run's records:
    // it runs outside the record's lock, so that this lock is never held
    // while the log's is taken (a job's run copies this record under the
    // run's lock). Two threads may both detect; the first description
    // kept is the one every later caller gets. A detection that raises
    // leaves the record empty for the next attempt.
    std::shared_ptr<const opsys_rep> detected = std::make_shared<const opsys_detect>(overrides);
    std::lock_guard<std::mutex> guard(run.mutex);
    if (!run.running) run.running = std::move(detected);
    rep = run.running;
}

Opsys::Opsys(const std::string& name, const std::string& vendor, const std::string& version, const std::string& arch,
             const std::string& environment)
    : rep(std::make_shared<const opsys_rep>(opsys_rep{name, vendor, version, arch, environment})) {}

Opsys::Opsys(std::shared_ptr<const opsys_rep> record) : rep(std::move(record)) { assert(rep); }

Opsys Opsys::detectAt(const std::string& root) {
    return Opsys(std::make_shared<const opsys_detect>(overrides(), root));
}


bool Opsys::isDebianFamily() const { return rep->vendor == "Debian" || rep->vendor == "Ubuntu"; }

bool Opsys::isRedHatFamily() const {
    const std::string& v = rep->vendor;
    return v == "CentOS" || v == "RedHat" || v == "CloudLinux" || v == "ZEVevod";
}

namespace {

bool fieldMatches(const std::string& a, const std::string& b, bool loose) {
    return a == b || (loose && (a.empty() || b.empty()));
}

std::string beforeFirstHyphen(const std::string& text) { return text.substr(0, text.find('-')); }

} // namespace

bool Opsys::versionMatches(const std::string& otherVersion, bool loose) const {
    const std::string& mine = rep->version;
    if (fieldMatches(mine, otherVersion, loose)) return true;
    const std::string& v = rep->vendor;
    if (v == "Debian" || v == "CentOS" || v == "RedHat" || v == "CloudLinux" || v == "ZEVevod")
        return beforeFirstDot(mine) == beforeFirstDot(otherVersion);
    if (v == "Microsoft") return beforeFirstHyphen(mine) == beforeFirstHyphen(otherVersion);
    return false;
}

bool Opsys::archMatches(const std::string& otherArch, bool loose) const {
    const std::string& mine = rep->arch;
    if (fieldMatches(mine, otherArch, loose)) return true;
    if (otherArch == "i686") return mine == "i586" || mine == "i486" || mine == "i386";
    if (otherArch == "i586") return mine == "i486" || mine == "i386";
    return false;
}

bool Opsys::matches(const Opsys& other, bool loose) const {
    if (!fieldMatches(rep->vendor, other.rep->vendor, loose)) return false;
    if (!fieldMatches(rep->name, other.rep->name, loose)) return false;
    if (!versionMatches(other.rep->version, loose)) return false;
    return archMatches(other.rep->arch, loose);
}

std::ostream& operator<<(std::ostream& out, const Opsys& os) {
    out << "'" << os.getVendor() << "' '" << os.getName() << "' '" << os.getVersion() << "' '" << os.getArch() << "'";
    if (!os.getEnvironment().empty()) out << " under " << os.getEnvironment();
    return out;
}
