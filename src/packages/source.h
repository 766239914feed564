#pragma once

#include <memory>
#include <ostream>
#include <string>

class Package;
class Repository;

// Where a source's packages come from. Each kind of source sets its tag when
// it is made, so that code in higher layers tells sources apart by the tag,
// without knowing their classes.
struct SourceOrigin {
    enum Kind {
        OTHER,               // no kind of its own (tests, tools)
        INSTALLED,           // the system's package database, or a cache of it
        SYSTEM_AVAILABLE,    // what the system's package manager offers (SystemAvailableSource)
        PRODUCT,             // a part of a product build on the installation source
        BUILD_DESCRIPTION,   // the packages a build description lists
        LAZY_ADDON,          // those of a lazily loaded add-on's build description
        EXTENSION,           // the extension catalogue
        DIRECTORY,           // an additional source: a directory of packages
        REPODATA,            // an additional source: a yum repository
    };

    Kind kind = OTHER;
    // What the source was made for (a lazily loaded add-on's build); not
    // kept alive, empty for most kinds.
    std::weak_ptr<const void> owner;
};

// Something that puts packages into a repository on request and, where they
// come from elsewhere, downloads them before installation. A source
// registers with its repository when made and takes its packages out of it
// when destroyed; a repository that ends first lets go of its sources.
//
// Loading happens in two grades: the brief list (identity, version, arch,
// times and logical provides) and the full details (requirements, files,
// conflicts and obsoletes). Each is loaded once; a failed load is tried
// again on the next request.
class Source {
public:
    explicit Source(Repository* repository, SourceOrigin origin = SourceOrigin());
    virtual ~Source();
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    virtual void downloadPackage(Package* package);
    virtual bool needsDownload() const;
    // "Package_source_" and the object's address.
    virtual void printName(std::ostream& out) const;
    // The armoured key that signs the source's packages ("" for none).
    virtual std::string signingKey() const { return std::string(); }

    void loadBrief();
    // The brief list first when it is missing, then the full details.
    void loadFull();
    // Drops the source's packages and reads the brief list again; the full
    // details must then be loaded again.
    void reloadBrief();
    // Marks the source's packages 'z' and has the repository take them out,
    // but for those `kept` names (when given). Never raises (destructors
    // call it).
    void dropPackages(bool (*kept)(const Package*) = nullptr) noexcept;
    // Repository::addPackage with this source.
    bool addPackage(Package* package);

    Repository* getRepository() const { return repository; }
    // Called by the repository it registered with when that ends; the
    // source then holds no packages and is only to be destroyed.
    void repositoryEnded();
    const SourceOrigin& getOrigin() const { return origin; }
    bool isBriefLoaded() const { return briefLoaded; }
    bool isFullLoaded() const { return fullLoaded; }

protected:
    virtual void doGetBrief() = 0;
    virtual void doGetFull() = 0;

    Repository* repository;

private:
    SourceOrigin origin;
    bool briefLoaded = false;
    bool fullLoaded = false;
};
