#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

// A package version: optional epoch, version text and release text, ordered by
// rpm's rules. Parsing never fails except for an empty text.
class Version {
public:
    // "[epoch:]version[-release]"; raises err_empty_version for "".
    explicit Version(std::string_view text);
    Version(const Version& other) = default;
    Version& operator=(const Version&) = delete;
    virtual ~Version();

    // Each answers a number whose sign is the result: below, equal or above the other.
    virtual int compareEpoch(const Version& other) const;
    virtual int compareVersion(const Version& other) const;
    virtual int compareRelease(const Version& other) const;
    virtual int compare(const Version& other) const;
    virtual int compareStrings(const std::string& a, const std::string& b) const;

    // An empty or null text leaves the release alone and answers -1; else 0.
    int setRelease(const char* text);
    int setRelease(std::string_view text);
    void setEpoch(uint32_t value);

    uint32_t getEpoch() const { return epoch; }
    bool hasEpoch() const { return epochSet; }
    const std::string& getVersion() const { return version; }
    const std::string& getRelease() const { return release; }

    // "[epoch:]version" without the release; "no_versioning_data" stands in for an empty version.
    std::string getVersionString() const;
    // getVersionString() followed by "-release" when there is a release.
    std::string toString() const;
    // toString() appended to `out`, without a text of its own.
    void appendTo(std::string& out) const;

    bool operator==(const Version& other) const { return compare(other) == 0; }
    bool operator<(const Version& other) const { return compare(other) < 0; }
    bool operator>(const Version& other) const { return compare(other) > 0; }

protected:
    // Called after a setter changed a field.
    virtual void fieldsChanged() {}

    uint32_t epoch = 0;
    bool epochSet = false;
    std::string version;
    std::string release;
};

std::ostream& operator<<(std::ostream& out, const Version& version);

// The version of the text as one object shared by every holder of that text
// (packages and the terms of dependency texts), kept while any holds it;
// VersionDrop lets go of it. Raises what Version(text) raises.
const Version* sharedVersion(std::string_view text);

// Lets go of a version: one of sharedVersion is released, any other deleted.
struct VersionDrop {
    void operator()(const Version* version) const;
};

// rpm's segment comparison of two texts (the body of Version::compareStrings).
int rpmCompareStrings(const char* a, const char* b);

// A Debian package version: parsed like Version, but compared only as a whole
// by dpkg's rules. Comparing its parts alone is an internal error.
class DebVersion : public Version {
public:
    explicit DebVersion(std::string_view text);
    DebVersion(const DebVersion& other) = default;
    ~DebVersion() override;

    int compareEpoch(const Version& other) const override;
    int compareVersion(const Version& other) const override;
    int compareRelease(const Version& other) const override;
    // dpkg order. A version dpkg refuses (or a noninformative one) sorts below
    // every valid one and equal to any other such; the first one met is
    // reported on standard error.
    int compare(const Version& other) const override;
    int compareStrings(const std::string& a, const std::string& b) const override;

    // The dpkg reading of a version text.
    struct Parsed {
        enum State { VALID, BAD_SYNTAX, NONINFORMATIVE };
        State state = VALID;
        const char* problem = "";  // the parser's message when BAD_SYNTAX
        unsigned long epoch = 0;
        std::string upstream;
        std::string revision;
    };
    static Parsed parseDpkg(const std::string& text);

private:
    void fieldsChanged() override;

    Parsed dpkg;  // the dpkg reading of toString(), kept current by the setters
};

// dpkg's comparison of two version or revision texts.
int dpkgCompareStrings(const char* a, const char* b);
