#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "packages/dependency.h"
#include "packages/md5rep.h"
#include "packages/version.h"

class Source;
class TiXmlElement;
class PackageAction;
class Package;

// An ordered list of packages owned elsewhere (by the repository).
typedef std::vector<const Package*> cpkgs_t;

// One of a package's dependency lists, in order. Valid until the package's
// lists change.
class DependencyList {
public:
    DependencyList(const DependencyPtr* first_, size_t count_) : first(first_), count(count_) {}
    const DependencyPtr* begin() const { return first; }
    const DependencyPtr* end() const { return first + count; }
    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    const DependencyPtr& operator[](size_t index) const { return first[index]; }

private:
    const DependencyPtr* first;
    size_t count;
};

// The record of one package: installed, available from a source, listed in a
// build description, offered by the extension catalogue, or a dummy. Name and
// arch are interned, so they compare by pointer.
class Package {
public:
    // 'n' no type yet, 's' installed, 'u' update or repository package,
    // 't' third-party, 'b' the build's own, 'd' dummy, 'e' extension catalogue,
    // 'z' to be dropped from the repository.
    typedef char type_t;

    // A test over packages; the base accepts every package.
    class Predicate {
    public:
        virtual ~Predicate();
        virtual bool operator()(const Package* package) const;
    };

    // Takes ownership of the version (which may be null).
    Package(std::string_view name, Version* version);
    // The version is shared with every holder of the same text (sharedVersion).
    Package(std::string_view name, std::string_view versionText);
    virtual ~Package();
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    // ".rpm" makes an RPMPackage, ".deb" a DebPackage with a Debian version;
    // the file name is stored. Any other name raises an error.
    static Package* createFromFileName(std::string_view name, std::string_view versionText, std::string_view fileName);
    // The same from a package-cache record's fields, the arch set before
    // the file name; an RPM package's shared version is found through a
    // reader's `texts` first where they are given.
    static Package* createFromFileName(std::string_view name, std::string_view versionText, std::string_view fileName,
                                       std::string_view arch, DependencyTexts* texts);
    // From a build description's package element.
    static Package* createFromXml(const TiXmlElement& element, type_t type);
    // Reads one package-cache record; the line counter goes up by one per line read.
    static Package* createFromCache(FILE* in, int* lineCounter);
    static Package* createFromCache(std::istream& in, int* lineCounter);

    const char* getName() const { return name; }
    // Raises the checked-pointer internal error when there is no version object.
    virtual const Version& getVersion() const;
    bool hasVersion() const { return version != nullptr; }
    type_t getType() const { return type; }
    // A number no other package alive has, for tables indexed by package;
    // noSerial once the numbers ran out. A deleted package's number goes to
    // the next package made (lowest free first): the numbers are in no
    // particular order, and an entry for a package must go with it.
    uint32_t getSerial() const { return serial; }
    static constexpr uint32_t noSerial = UINT32_MAX;
    // Every serial in use is below this: the highest in use of late, plus a
    // few free ones that threads keep at hand.
    static size_t serialsIssued();
    void setType(type_t value) { type = value; }
    const char* getArch() const { return arch; }
    // An empty text stores "noarch".
    void setArch(std::string_view text);
    int32_t getBuildTime() const { return buildTime; }
    void setBuildTime(int32_t value) { buildTime = value; }
    void setBuildTime(const std::string& decimal);
    int32_t getSize() const { return size; }
    void setSize(int32_t value) { size = value; }
    void setSize(const std::string& decimal);
    int32_t getFileTime() const { return fileTime; }
    void setFileTime(int32_t value) { fileTime = value; }
    const Md5Rep& getMd5() const { return md5; }
    // A null or empty text clears the MD5.
    void setMd5(const char* hex);
    void setMd5(std::string_view hex);
    // The file name; when none is set, "name-version" (epoch, no release) is made and kept.
    std::string getFileName() const;
    // An empty text clears it. A text that reads
    // "name-version-release.arch.rpm" of the package's own name, version and
    // arch (as nearly every package of a repository's records does) is not
    // kept but made from them when asked for; changing one of the three
    // later keeps the name as it was.
    void setFileName(std::string_view text);
    // Whether a file name was set (getFileName makes one up otherwise).
    bool hasFileName() const { return fileName.set(); }
    const Source* getSource() const { return source; }
    void setSource(const Source* value) { source = value; }
    // The package's own copy of its package element; raises the
    // checked-pointer internal error when there is none.
    const TiXmlElement& getXmlNode() const;
    bool hasXmlNode() const { return extras != nullptr && extras->xmlNode != nullptr; }
    // Keeps a copy of the element (none for null).
    void setXmlNode(const TiXmlElement* element);
    const std::map<std::string, std::string>& getProperties() const;
    // The empty text when the property is absent.
    std::string getProperty(const std::string& key) const;
    void setProperty(const std::string& key, const std::string& value) { ownExtras().properties[key] = value; }
    // The install actions; not owned.
    const std::vector<PackageAction*>& getActions() const;
    void addAction(PackageAction* action) { ownExtras().actions.push_back(action); }

    // The entry at the index, empty past the end.
    DependencyPtr getRequire(size_t index) const { return at(REQUIRES, index); }
    DependencyPtr getProvide(size_t index) const { return at(PROVIDES, index); }
    DependencyPtr getConflict(size_t index) const { return at(CONFLICTS, index); }
    DependencyPtr getObsolete(size_t index) const { return at(OBSOLETES, index); }
    DependencyList requireList() const { return list(REQUIRES); }
    DependencyList provideList() const { return list(PROVIDES); }
    DependencyList conflictList() const { return list(CONFLICTS); }
    DependencyList obsoleteList() const { return list(OBSOLETES); }

    // Null and empty texts add nothing; requirements on "rpmlib(" features neither.
    void addRequire(const char* text);
    void addRequire(std::string_view text);
    void addProvide(const char* text);
    void addProvide(std::string_view text);
    void addProvide(const DependencyPtr& dependency) { insert(PROVIDES, dependency); }
    void addConflict(const char* text);
    void addConflict(std::string_view text);
    void addObsolete(const char* text);
    void addObsolete(std::string_view text);
    void addObsolete(const DependencyPtr& dependency) { insert(OBSOLETES, dependency); }
    // Appends the entries of the four lists (moved out; the lists keep their
    // capacity), the package's lists grown once. The record reader collects a
    // record's dependencies first and hands them over at its end.
    void adoptDependencies(std::vector<DependencyPtr>& requires, std::vector<DependencyPtr>& provides,
                           std::vector<DependencyPtr>& conflicts, std::vector<DependencyPtr>& obsoletes);
    // Out of range does nothing.
    void removeRequire(size_t index);
    // The entries of the four lists that share `keeper`'s count stop
    // counting; they still point where they did. For the generation that
    // keeps this package and their dependencies, as it ends.
    void releaseHoldsOn(const boost::shared_ptr<void>& keeper);

    // A path ("/...") gives a file dependency, anything else a logical one; owned by this package.
    virtual DependencyPtr makeDependency(std::string_view text) const;
    // "name = version-release" of this package, made on first use and kept.
    const DependencyPtr& getSelfProvide() const;
    // Whether the dependency matches one of the provides (the self-provide is not asked).
    virtual bool checkProvides(const DependencyPtr& dependency) const;
    // Whether a requirement of this package is resolved by a provide of the other.
    bool requiresPackage(const Package* other) const;
    // Named "kernel", or provides "kernel".
    bool isKernel() const;

    // Replaces each "[property]" by the property's value; unknown ones stay.
    std::string evaluateString(std::string expression) const;

    // Fills the package from its file; the base cannot and raises err_basepkg_noread.
    virtual void readInfo();
    // File time, MD5 and size of the package file.
    void readFileStats();
    // Writes the package as one package-cache record.
    void dump(std::ostream& out, const char* fileNameOverride = nullptr) const;
    // Reads the dependency children of the XML description.
    void parseRequires();

protected:
    // Replaces the version object (taking ownership).
    void replaceVersion(Version* value);
    void setName(std::string_view text);

private:
    enum ListKind { REQUIRES, PROVIDES, CONFLICTS, OBSOLETES, LIST_KINDS };
    size_t listStart(ListKind kind) const { return kind == REQUIRES ? 0 : ends[kind - 1]; }
    DependencyList list(ListKind kind) const { return DependencyList(entries + listStart(kind), ends[kind] - listStart(kind)); }
    DependencyPtr at(ListKind kind, size_t index) const {
        const DependencyList entriesOf = list(kind);
        return index < entriesOf.size() ? entriesOf[index] : DependencyPtr();
    }
    void addTo(ListKind kind, std::string_view text);
    // Appends to the list.
    void insert(ListKind kind, DependencyPtr dependency);
    // Moves the entries into room for that many; the lists stay as they are.
    void regrow(size_t wanted);

    // What only packages of build descriptions and the extension catalogue
    // have, and the self-provide that only some packages are asked for: made
    // on first need, so the many packages of a repository carry one pointer
    // for them.
    struct Extras {
        std::unique_ptr<TiXmlElement> xmlNode;
        std::map<std::string, std::string> properties;
        std::vector<PackageAction*> actions;
        DependencyPtr selfProvide;
    };
    Extras& ownExtras() const;
    // The file name, or "" when none is set.
    std::string fileNameText() const;
    // "name-version-release.arch.rpm" of the package's own fields.
    std::string derivedFileName() const;
    // Whether the text is derivedFileName(), without making that.
    bool isDerivedFileName(std::string_view text) const;
    // A file name that is made from the fields gets its own text, before one of them changes.
    void keepFileNameText();

    // The file name: none, a NUL-terminated text of the package's own, or
    // the mark that it is derivedFileName(). One word, where a string object
    // takes four besides the text; and most packages of a repository keep
    // no text at all (one allocation each took a twentieth of the memory).
    class FileName {
    public:
        FileName() = default;
        ~FileName() { reset(nullptr); }
        FileName(const FileName&) = delete;
        FileName& operator=(const FileName&) = delete;

        bool set() const { return text != nullptr; }
        bool derived() const { return text == derivedMark(); }
        // The own text; null for none or a derived name.
        const char* own() const { return derived() ? nullptr : text; }
        // Takes the text (null for none).
        void reset(char* owned);
        void setDerived() { reset(derivedMark()); }

    private:
        static char* derivedMark();
        char* text = nullptr;
    };

    // What the resolver asks of every package it meets (name, version,
    // arch, the dependency lists, serial and type) lies together at the
    // front, within one or two cache lines, the rest after it; nothing is
    // padded but three bytes after the type: a repository holds tens of
    // thousands of packages.
    const char* name;
    std::unique_ptr<const Version, VersionDrop> version;
    const char* arch;
    // The four dependency lists one after the other in one allocation:
    // requirements up to ends[REQUIRES], then provides, conflicts and obsoletes.
    DependencyPtr* entries = nullptr;
    uint32_t ends[LIST_KINDS] = {};
    uint32_t serial = nextSerial();
    type_t type = 'n';
    const Source* source = nullptr;
    mutable std::unique_ptr<Extras> extras;
    mutable FileName fileName;
    Md5Rep md5;
    uint32_t room = 0;
    int32_t buildTime = 0;
    int32_t fileTime = 0;
    int32_t size = 0;

    static uint32_t nextSerial();
    static void returnSerial(uint32_t serial);
};

// The size for a table by serial that has `size` entries and must take
// `serial`: twice as large, but never beyond the serials in use.
inline size_t tableSizeFor(uint32_t serial, size_t size) {
    return std::max<size_t>(size_t(serial) + 1, std::min(2 * size, Package::serialsIssued()));
}

// "name[-version-release][.arch]"
std::ostream& operator<<(std::ostream& out, const Package& package);
// The text operator<< writes, appended to `out`: "name[-version][.arch]".
void appendTo(std::string& out, const Package& package);
