#pragma once

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/build_file_objects.h"
#include "catalogue/build_inf_file.h"
#include "catalogue/build_manager.h"
#include "transfer/file_fetcher.h"

class Build;
class Package;
class Release;

// Decides, while the catalogue is walked, which builds a local mirror copies:
// the requested (release id, build file name) pairs and, for every add-on
// that applies to a requested release, the add-on's build for the same
// system. mirrorCollected() then copies them, in catalogue order (releases,
// then add-ons), each build once.
class Mirror : public BuildManager::Visitor {
public:
    // (release id, build): the build's file name, or its system as the OS
    // list shows it (vendor and version, e.g. "Debian12"), which selects
    // every build of the release for that system.
    typedef std::vector<std::pair<std::string, std::string>> targets_t;

    Mirror(FileFetcher& fetcher, const targets_t& targets);

    void visitRelease(std::shared_ptr<Release> release) override;
    void visitBuild(Build& build) override;
    // Raises "err_build_notfound" when a pair of this release found no build.
    void leaveRelease(std::shared_ptr<Release> release) override;
    // Raises "err_rel_notfound" for pairs whose release the catalogue lacks.
    void visitAddon(Addon& addon) override;

    void mirrorCollected();

private:
    void refuseUnknownReleases() const;
    void addReleaseBuild(Build& build);

    FileFetcher fetcher;
    targets_t pending;
    // Pending pairs of the system form that found a build in the release
    // being walked; they leave the pending list at its end.
    targets_t systemsFound;
    std::shared_ptr<Release> currentRelease;
    std::vector<std::pair<std::shared_ptr<Release>, std::vector<Build*>>> releaseBuilds;
    std::vector<Build*> addons_to_mirror;
};

// Copies one build: its description, patch list, packages, headers files,
// yum metadata and APT index, at the source's own relative paths.
class BuildMirror {
public:
    // Fetches and reads the build description `path` and checks every path
    // it names before anything else of the build is requested. `productDir`:
    // the directory of the product file that names the build, where the
    // build's APT repository lies.
    BuildMirror(FileFetcher& fetcher, const std::string& path, const std::string& productDir = std::string());

    void mirrorPatchList(const std::string& path);
    void mirror();

    // The checking scripts copied so far in this run (relative to the
    // source), shared by the builds that name the same scripts so each is
    // asked for once; none: every build fetches its own.
    std::set<std::string>* copiedChecks = nullptr;

private:
    void checkNames() const;
    // The examinations of the build and of its components (not of the
    // descriptions it includes, which their own mirror copies).
    std::vector<const ExamineEntry*> examinations() const;
    void checkName(const std::string& value) const;
    void copyPackages(FileFetcher& target, const std::vector<Package*>& packages);
    void fetchIfNamed(FileFetcher& target, const std::string& name);
    void mirrorBuildPackages();
    void mirrorSection(const std::string& dir, const std::vector<Package*>& packages, const std::string& headers);
    void mirrorRepodata();
    void mirrorRepodataOf(const std::string& dir);
    void mirrorAptIndex();

    FileFetcher fetcher;
    std::string path;
    std::string productDir;
    BuildFileObjects objects;
    BuildInfFile buildDescription;
    std::string configDir;
};

// Raises `error` (1, 1, 1, 2) naming `where` and the value when a relative
// path read from a remote text is absolute, has a scheme, a ".." element or
// a control character.
void checkRemotePath(const std::string& value, const std::string& where);
