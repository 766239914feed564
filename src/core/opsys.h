#pragma once

#include <memory>
#include <ostream>
#include <string>

// A description of an operating system: name (uname's system name), vendor
// (the distribution), version, arch and environment ("kx" inside a container,
// "quarn" in the partner hosting environment, else empty).
//
// Built without arguments it describes the running system, detected once per
// process and shared by every later description; built from five texts it
// describes a requirement, such as the system a catalogue build is for.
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

    // Detection: reads the release files below `root` ("" is the real root
    // directory), applies the override texts and logs the result.
    struct opsys_detect : opsys_rep {
        explicit opsys_detect(const std::string& root = std::string());
    };

    Opsys();
    Opsys(const std::string& name, const std::string& vendor, const std::string& version, const std::string& arch,
          const std::string& environment);

    // A fresh, uncached detection of the system whose files lie below `root`
    // (test fixtures).
    static Opsys detectAt(const std::string& root);

    // The overrides and the description of the running system belong to one
    // run: a scope starts with neither and puts the earlier ones back at its
    // end, so a run never sees the overrides of the one before it. They are
    // the process's: a scope made on another thread than the main one (a
    // job working for the main thread's run) leaves them as they are.
    class Scope {
    public:
        // How a scope on the main thread begins: with no overrides and no
        // description, or with those of the scope current when it is made
        // (a run nested in the one it works for).
        enum class Start { fresh, copyOfCurrent };

        explicit Scope(Start start = Start::fresh);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        bool active;
        std::string name, vendor, version, arch, environment;
        std::shared_ptr<const opsys_rep> record;
    };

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

    // Replace detected values when not empty; they take effect only when set
    // before the first description of the running system.
    static std::string overrideOsName;
    static std::string overrideOsVendor;
    static std::string overrideOsVersion;
    static std::string overrideOsArch;
    static std::string overrideEnvironment;

private:
    explicit Opsys(std::shared_ptr<const opsys_rep> record);

    std::shared_ptr<const opsys_rep> rep;
};

// 'vendor' 'name' 'version' 'arch', then " under " and the environment when set.
std::ostream& operator<<(std::ostream& out, const Opsys& os);
