#pragma once

#include <memory>
#include <ostream>
#include <string>

// A description of an operating system: name (uname's system name), vendor
// (the distribution), version, arch and environment ("kx" inside a container,
// "quarn" in the partner hosting environment, else empty).
//
// Built without arguments it describes the running system, detected once per
// run and shared by every later description of the run; built from five
// texts it describes a requirement, such as the system a catalogue build is for.
// Copies share one record that never changes.
class Opsys {
public:
    struct opsys_rep {
        std::string name;
        std::string vendor;
        std::string version;
        std::string arch;
        std::string environment;
    };

    // Texts that replace the detected values when not empty: the options
    // set them in the current run (core/core_records.h); they take effect
    // only when set before the run's first description of the running
    // system.
    typedef opsys_rep Overrides;
    // The current run's overrides; an internal error outside every run.
    static Overrides& overrides();

    // Detection: reads the release files below `root` ("" is the real root
    // directory), applies the overrides and logs the result.
    struct opsys_detect : opsys_rep {
        explicit opsys_detect(const Overrides& overrides, const std::string& root = std::string());
    };

    Opsys();
    Opsys(const std::string& name, const std::string& vendor, const std::string& version, const std::string& arch,
          const std::string& environment);

    // A fresh, uncached detection of the system whose files lie below `root`,
    // with the current run's overrides (test fixtures).
    static Opsys detectAt(const std::string& root);

    const std::string& getName() const { return rep->name; }
    const std::string& getVendor() const { return rep->vendor; }
    const std::string& getVersion() const { return rep->version; }
    const std::string& getArch() const { return rep->arch; }
    const std::string& getEnvironment() const { return rep->environment; }

    bool isDebianFamily() const;
    bool isRedHatFamily() const;

    // Whether `other` fits this description. Put the requirement on this
    // side and the running system as `other`. In loose mode an empty field on
    // either side fits anything.
    bool matches(const Opsys& other, bool loose) const;
    bool versionMatches(const std::string& otherVersion, bool loose) const;
    bool archMatches(const std::string& otherArch, bool loose) const;

private:
    explicit Opsys(std::shared_ptr<const opsys_rep> record);

    std::shared_ptr<const opsys_rep> rep;
};

// 'vendor' 'name' 'version' 'arch', then " under " and the environment when set.
std::ostream& operator<<(std::ostream& out, const Opsys& os);
