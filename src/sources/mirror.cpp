/*
 * Chooses builds from a walked catalogue and copies them into a local mirror at the source's own
 * relative paths. Mirror gathers build pointers during the visitor calls: a release is visited
 * before its builds and left after them, and add-ons follow the releases. mirrorCollected() then
 * runs one BuildMirror per build, which loads the description, checks the names in it and fetches
 * the files. Directory offsets are set on copies of a FileFetcher, so narrowing one leaves the
 * original unchanged.
 */
#include "sources/mirror.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>

#include <unistd.h>

#include "catalogue/addon.h"
#include "catalogue/build.h"
#include "catalogue/release.h"
#include "core/tinybind.h"
#include "core/error.h"
#include "core/fileops.h"
#include "core/lists.h"
#include "core/log.h"
#include "core/opsys.h"
#include "core/progress.h"
#include "messages/messages.h"
#include "packages/deb_package.h"
#include "packages/package.h"
#include "packages/rpm_package.h"
#include "transfer/http_error.h"

namespace {

// A component with this name is a reference: its description field holds the path of another build
// description, which gets a BuildMirror of its own.
const char kIncludeName[] = "dummy_component_name_for_include";

std::string directoryPart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The value as a log or message shows it: control characters as \xNN.
std::string printable(const std::string& value) {
    // The bytes are unsigned, so UTF-8 bytes from 0x80 up pass unchanged; as negative values they
    // would count as control characters. A newline becomes the four characters \x0a.
    std::string shown;
    for (unsigned char c : value) {
        if (c < 0x20 || c == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            shown += escaped;
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

// "http://h/x", "file:/x": a scheme and a colon before the first '/', the
// colon followed by '/'. A colon elsewhere (an epoch in a package file name)
// is no scheme.
bool hasScheme(const std::string& value) {
    // Only the first colon counts. "pkg_1:2.0.deb" has a digit after it and "a/b:/c" has a slash
    // before it, so neither has a scheme.
    const size_t colon = value.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= value.size() || value[colon + 1] != '/') return false;
    if (!std::isalpha(static_cast<unsigned char>(value[0]))) return false;
    for (size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

BuildInfFile fetchAndLoad(FileFetcher& fetcher, const std::string& path, BuildFileObjects& objects) {
    // The check has to precede the fetch; doing both here lets the constructor's initializer list
    // keep that order.
    checkRemotePath(path, fileops::filename(path));
    const std::string local = fetcher.getFile(path);
    return BuildInfFile::load(local, path, objects);
}

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

// An empty value is accepted, since optional names go through here too. Path elements are compared
// whole: "a/../b" is refused at its second element, while "a..b" passes.
void checkRemotePath(const std::string& value, const std::string& where) {
    bool refused = !value.empty() && (value[0] == '/' || hasScheme(value));
    for (unsigned char c : value)
        if (c < 0x20 || c == 0x7f) refused = true;
    size_t start = 0;
    while (!refused && start <= value.size()) {
        size_t end = value.find('/', start);
        if (end == std::string::npos) end = value.size();
        if (value.compare(start, end - start, "..") == 0 && end - start == 2) refused = true;
        start = end + 1;
    }
    if (refused)
        throw error(1, 1, 1, 2) << where << ": " << Messages::get("param_path_not_valid") << " '" << printable(value)
                                << "'";
}

// ---------------------------------------------------------------- Mirror

Mirror::Mirror(FileFetcher& fetcher_, const targets_t& targets) : fetcher(fetcher_), pending(targets) {}

void Mirror::visitRelease(std::shared_ptr<Release> release) { currentRelease = release; }

// A target matches by file name or by system. A file-name target is used up by its first build and
// leaves the list at once; a system target such as "Debian12" (vendor "Debian", version "12")
// stays, because later builds of the release may match it too.
void Mirror::visitBuild(Build& build) {
    const std::string name = fileops::filename(build.config);
    const std::string system = build.os_vendor + build.os_version;
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        if (it->first != currentRelease->id) continue;
        if (it->second == name) {
            pending.erase(it);
            addReleaseBuild(build);
            return;
        }
        if (it->second == system) {
            if (std::find(systemsFound.begin(), systemsFound.end(), *it) == systemsFound.end())
                systemsFound.push_back(*it);
            addReleaseBuild(build);
            return;
        }
    }
}

// The builds are kept as plain pointers, so they have to stay alive until mirrorCollected() has
// run.
void Mirror::addReleaseBuild(Build& build) {
    auto entry = std::find_if(releaseBuilds.begin(), releaseBuilds.end(),
                              [this](const auto& e) { return e.first == currentRelease; });
    if (entry == releaseBuilds.end()) {
        releaseBuilds.emplace_back(currentRelease, std::vector<Build*>());
        entry = releaseBuilds.end() - 1;
    }
    if (std::find(entry->second.begin(), entry->second.end(), &build) == entry->second.end())
        entry->second.push_back(&build);
}

// System targets that found a build are dropped only now, when the release brings no further
// match. What then remains for this release found nothing; targets of other releases stay pending.
void Mirror::leaveRelease(std::shared_ptr<Release> release) {
    for (const auto& found : systemsFound) pending.erase(std::remove(pending.begin(), pending.end(), found), pending.end());
    systemsFound.clear();
    if (pending.empty()) return;
    bool missing = false;
    for (const auto& pair : pending) {
        if (pair.first != release->id) continue;
        LogRecord(0, LOG_LINE) << "Unable to find build " << pair.second << " in release " << pair.first;
        missing = true;
    }
    if (missing) throw error(2, 1, 1, 2) << Messages::get("err_build_notfound");
}

// Relies on leaveRelease() having run for the walked releases: it removes or reports their
// targets, so a pair still pending here names a release that was not walked.
void Mirror::refuseUnknownReleases() const {
    if (pending.empty()) return;
    std::set<std::string> ids;
    for (const auto& pair : pending) ids.insert(pair.first);
    LogRecord record(0, LOG_LINE);
    record << "Unable to find release with ID(s)";
    for (const std::string& id : ids) record << " '" << id << "'";
    throw error(2, 1, 1, 2) << Messages::get("err_rel_notfound");
}

// Looks up the add-on's best build for the system of each chosen build. Two releases with the same
// system can lead to the same add-on build, which is kept once. A missing build is only a debug
// message, not an error.
void Mirror::visitAddon(Addon& addon) {
    LogRecord(3, LOG_LINE) << "DEBUG: mirror: visit addon " << addon.id;
    refuseUnknownReleases();
    for (const auto& entry : releaseBuilds) {
        if (!addon.applicableTo(*entry.first)) continue;
        LogRecord(3, LOG_LINE) << "DEBUG: do mirror for " << addon.id;
        for (Build* build : entry.second) {
            const Opsys os(build->os_name, build->os_vendor, build->os_version, build->os_arch, build->environment);
            LogRecord(3, LOG_LINE) << "DEBUG: iterate " << *build << " (opsys " << os << ")";
            const std::shared_ptr<Build> best = addon.builds.getBestBuild(os);
            if (!best) {
                LogRecord(3, LOG_LINE) << "DEBUG: no build for " << os << " in " << addon.id;
                continue;
            }
            LogRecord(3, LOG_LINE) << "DEBUG: build " << *best << " added to 'addons_to_mirror'";
            if (std::find(addons_to_mirror.begin(), addons_to_mirror.end(), best.get()) == addons_to_mirror.end())
                addons_to_mirror.push_back(best.get());
        }
    }
}

void Mirror::mirrorCollected() {
    // Repeated here because a catalogue without add-ons brings no visitAddon() call.
    refuseUnknownReleases();
    std::vector<Build*> builds;
    auto add = [&builds](Build* build) {
        if (std::find(builds.begin(), builds.end(), build) == builds.end()) builds.push_back(build);
    };
    for (const auto& entry : releaseBuilds)
        for (Build* build : entry.second) add(build);
    for (Build* build : addons_to_mirror) add(build);

    // Every catalogue path is checked before the first build is copied.
    for (Build* build : builds) {
        checkRemotePath(build->config, build->config);
        for (const std::string& patches : build->patch_lists) checkRemotePath(patches, build->config);
    }
    std::set<std::string> copiedChecks;
    for (Build* build : builds) {
        BuildMirror copier(fetcher, build->config, build->base_dir);
        copier.copiedChecks = &copiedChecks;
        // Patch lists must come before mirror(): their paths start at the source's root, and
        // mirror() moves the copier's fetcher into the description's directory, where "p/list.xml"
        // would be looked for in the wrong place.
        for (const std::string& patches : build->patch_lists) copier.mirrorPatchList(patches);
        copier.mirror();
    }
}

// ---------------------------------------------------------------- BuildMirror

BuildMirror::BuildMirror(FileFetcher& fetcher_, const std::string& path_, const std::string& productDir_)
    : fetcher(fetcher_), path(path_), productDir(productDir_), buildDescription(fetchAndLoad(fetcher, path, objects)),
      configDir(directoryPart(path)) {
    checkNames();
    LogRecord(0, LOG_LINE) << "Updating the mirror for " << path;
}

void BuildMirror::checkName(const std::string& value) const { checkRemotePath(value, path); }

// Covers the names that mirror() later turns into requests, so a bad one late in the description
// is found before the first package is copied. Unset names are empty and pass.
void BuildMirror::checkNames() const {
    const BuildInfFile& d = buildDescription;
    for (const std::string* value : {&d.build_dir, &d.headers_file, &d.updates_dir, &d.updates_headers_file,
                                     &d.thirdparty_dir, &d.thirdparty_headers_file, &d.build.apt_repository})
        checkName(*value);
    // Checked in lower case because mirrorAptIndex() uses that form as a directory name.
    checkName(lowerCase(d.build.os_vendor));
    for (const std::string& word : splitSpaceList(d.build.apt_source)) checkName(word);
    auto packages = [this](const std::vector<Package*>& list) {
        for (const Package* package : list) checkName(package->getFileName());
    };
    for (const auto& component : d.components) {
        if (component->name == kIncludeName) {
            // The names inside the included description are checked later, when
            // mirrorBuildPackages() constructs a BuildMirror for it.
            checkName(component->description);
            continue;
        }
        packages(component->packages);
        packages(component->bootstrapper.packages);
    }
    packages(d.build.bootstrapper.packages);
    packages(d.update_packages);
    packages(d.thirdparty_packages);
    for (const ExamineEntry* entry : examinations()) {
        checkName(entry->script);
        checkName(entry->launcher);
    }
}

std::vector<const ExamineEntry*> BuildMirror::examinations() const {
    std::vector<const ExamineEntry*> entries;
    for (const ExamineEntry& entry : buildDescription.build.examine) entries.push_back(&entry);
    for (const auto& component : buildDescription.components) {
        if (component->name == kIncludeName) continue;
        for (const ExamineEntry& entry : component->examine) entries.push_back(&entry);
    }
    return entries;
}

// File names in a patch list are relative to the list's own directory: a file "x.tgz" in
// "p/list.xml" is fetched as "p/x.tgz".
void BuildMirror::mirrorPatchList(const std::string& listPath) {
    const std::string local = fetcher.getFile(listPath);
    FileFetcher files(fetcher);
    files.addSubdirsOffset(directoryPart(listPath));
    tinybind::Document document(local);
    TiXmlElement* root = document.RootElement();
    if (root == nullptr) throw tinybind::err(document.ErrorId(), document.ErrorDesc());
    if (root->ValueStr() != "patches") throw tinybind::err(1, "Root element name not match");
    for (tinybind::ChildIterator product(root, "product"); product; ++product) {
        for (tinybind::ChildIterator patch(*product, "patch"); patch; ++patch) {
            // A patch without any content is an empty patch: nothing to copy.
            if ((*patch)->FirstChild() == nullptr) continue;
            // The iterator is not advanced, so only the first package element of a patch is used.
            tinybind::ChildIterator package(*patch, "package");
            if (!package)
                throw error(1, 1, 1, 3) << "Unable to process patch config: " << listPath
                                        << ": the patch has no \"package\" element"
                                        << tinybind::positionText(*patch);
            for (tinybind::ChildIterator file(*package, "file"); file; ++file) {
                const std::string name = tinybind::attributeOrEmpty(*file, "name");
                checkRemotePath(name, listPath);
                // The sum the installation checks the file against.
                files.getFile(name, tinybind::attributeOrEmpty(*file, "md5"));
            }
        }
    }
}

void BuildMirror::copyPackages(FileFetcher& target, const std::vector<Package*>& packages) {
    for (const Package* package : packages) {
        if (package->getSize() == 0) {
            LogRecord(3, LOG_LINE) << "DEBUG: mirror: size 0, not copied: " << package->getFileName();
            continue;
        }
        const std::string md5 = package->getMd5().isEmpty() ? std::string() : package->getMd5().toString();
        // Bounded by the size the description declares: a server that sends
        // more is stopped there, not once the target's disk is full.
        target.getSizedFile(package->getFileName(), package->getSize(), md5);
    }
}

void BuildMirror::fetchIfNamed(FileFetcher& target, const std::string& name) {
    if (!name.empty()) target.getFile(name);
}

// The first package of the first component decides the repository type for the whole build; if
// that component has no packages, the null pointer fails both casts and neither APT index nor yum
// metadata is copied. A second call would append configDir to the fetcher's offset again.
void BuildMirror::mirror() {
    if (buildDescription.components.empty()) return;
    const auto& first = buildDescription.components.front();
    const Package* decisive = first->packages.empty() ? nullptr : first->packages.front();
    // Has to run before the offset changes: the index paths start at the fetcher's initial
    // directory, not at configDir.
    if (dynamic_cast<const DebPackage*>(decisive)) mirrorAptIndex();
    // From here on names are relative to the description's directory: with the path
    // "a/b/build.xml" and build_dir "dist", the package "x.rpm" is fetched as "a/b/dist/x.rpm".
    fetcher.addSubdirsOffset(configDir);
    // An installation from the mirror runs the build's checking scripts as
    // it would from the source: they lie beside the description, as there.
    for (const ExamineEntry* entry : examinations()) {
        for (const std::string* name : {&entry->script, &entry->launcher}) {
            // The key holds the offset too, so equal script names in different directories count
            // as different files. insert() reports false for a key that is stored already.
            if (copiedChecks != nullptr && !copiedChecks->insert(fetcher.subdirsOffset + *name).second) continue;
            fetchIfNamed(fetcher, *name);
        }
    }
    mirrorBuildPackages();
    mirrorSection(buildDescription.updates_dir, buildDescription.update_packages,
                  buildDescription.updates_headers_file);
    if (!buildDescription.thirdparty_dir.empty())
        mirrorSection(buildDescription.thirdparty_dir, buildDescription.thirdparty_packages,
                      buildDescription.thirdparty_headers_file);
    // Runs after the packages: if copying one of them raises, the metadata already in the mirror
    // stays as it was.
    if (dynamic_cast<const RPMPackage*>(decisive)) mirrorRepodata();
}

void BuildMirror::mirrorBuildPackages() {
    FileFetcher target(fetcher);
    target.addSubdirsOffset(buildDescription.build_dir);
    for (const auto& component : buildDescription.components) {
        if (component->name == kIncludeName) {
            // The included path is relative to this description's directory, not to build_dir, so
            // it goes through fetcher and not target. The nested mirror() follows further includes
            // in the same way.
            BuildMirror included(fetcher, component->description);
            included.copiedChecks = copiedChecks;
            included.mirror();
            continue;
        }
        copyPackages(target, component->packages);
        copyPackages(target, component->bootstrapper.packages);
    }
    fetchIfNamed(target, buildDescription.headers_file);
    copyPackages(target, buildDescription.build.bootstrapper.packages);
}

void BuildMirror::mirrorSection(const std::string& dir, const std::vector<Package*>& packages,
                                const std::string& headers) {
    FileFetcher target(fetcher);
    target.addSubdirsOffset(dir);
    copyPackages(target, packages);
    fetchIfNamed(target, headers);
}

// One try spans the directories, so a failure in the first also skips the metadata of the rest.
// The run then goes on with a warning, but a cancellation must not be swallowed that way and is
// raised again.
void BuildMirror::mirrorRepodata() {
    try {
        mirrorRepodataOf(buildDescription.build_dir);
        mirrorRepodataOf(buildDescription.updates_dir);
        if (!buildDescription.thirdparty_dir.empty()) mirrorRepodataOf(buildDescription.thirdparty_dir);
    } catch (const error& failure) {
        if (cancelReported()) throw;
        LogRecord(1, LOG_LINE) << "Warning: repomd not mirrored: " << errorMessages(failure);
    }
}

// The metadata files are named in repomd.xml (often with their checksum in
// the name): repomd.xml is fetched under a temporary name, then the files it
// names, and only then takes its own name, so the copy never names files it
// lacks.
void BuildMirror::mirrorRepodataOf(const std::string& dir) {
    // This fetcher points into "repodata" for repomd.xml, while `files` below stops at dir,
    // because the hrefs carry the "repodata/" part themselves.
    FileFetcher target(fetcher);
    target.addSubdirsOffset(dir);
    target.addSubdirsOffset("repodata");
    const std::string finalPath = target.targetDir + foldedRelativePath(target.subdirsOffset + "repomd.xml");
    const std::string tempName = foldedRelativePath(target.subdirsOffset + "repomd.xml.new");
    // A leftover under this name has to be removed first, since link() fails when the new name
    // exists.
    const std::string tempPath = target.targetDir + tempName;
    ::unlink(tempPath.c_str());
    // The temporary copy starts as the present one, so an unchanged file is
    // asked for conditionally and not sent again.
    if (fileops::is_file(finalPath) && ::link(finalPath.c_str(), tempPath.c_str()) != 0)
        LogRecord(2, LOG_LINE) << "Cannot link " << finalPath << " to " << tempPath;
    try {
        target.getFile("repomd.xml", "", tempName);
        const bool unchanged = target.lastKept();
        FileFetcher files(fetcher);
        files.addSubdirsOffset(dir);
        tinybind::Document document(tempPath);
        TiXmlElement* root = document.RootElement();
        if (root == nullptr || root->ValueStr() != "repomd")
            throw error(1, 1, 1, 2) << path << ": " << Messages::get("param_path_not_valid") << " repomd.xml";
        for (tinybind::ChildIterator data(root, "data"); data; ++data) {
            tinybind::ChildIterator location(*data, "location");
            if (!location) continue;
            const std::string href = tinybind::attributeOrEmpty(*location, "href");
            checkRemotePath(href, path);
            // The prefix has nine characters and something must follow it:
            // "repodata/primary.xml.gz" passes, while "primary.xml.gz", an empty href and a bare
            // "repodata/" are refused.
            if (href.compare(0, 9, "repodata/") != 0 || href.size() == 9)
                throw error(1, 1, 1, 2) << path << ": " << Messages::get("param_path_not_valid") << " '"
                                        << href << "'";
            files.getFile(href);
        }
        // rename() between two hard links to the same file does nothing and leaves both names in
        // place, so an unchanged copy has its temporary name removed instead.
        if (unchanged) {
            ::unlink(tempPath.c_str());
        } else {
            fileops::rename(tempPath, finalPath);
        }
    } catch (...) {
        ::unlink(tempPath.c_str());
        throw;
    }
}

// Without apt_source the index is one file below the vendor's directory, such as
// "debian/repo/Packages.gz". With it, the three words give the directory tree that APT expects,
// with release files above the index.
void BuildMirror::mirrorAptIndex() {
    const BuildInfFile::build_t& build = buildDescription.build;
    if (build.apt_source.empty()) {
        fetcher.getFile(lowerCase(build.os_vendor) + "/" + build.apt_repository + "/Packages.gz");
        return;
    }
    const std::vector<std::string> words = splitSpaceList(build.apt_source);
    if (words.size() != 3) {
        LogRecord(0, LOG_LINE) << LogLines(Messages::get("err_apt_reference"));
        return;
    }
    // The APT line of a product build names the repository relative to the
    // product's directory: the index is copied where APT looks for it. (An
    // included description has no product directory of its own: its index
    // lies relative to the including description's directory.)
    FileFetcher target(fetcher);
    target.addSubdirsOffset(productDir);
    const std::string arch = build.os_arch == "x86_64" ? "binary-amd64" : "binary-i386";
    // For "repo stable main" on x86_64 the index is
    // "repo/dists/stable/main/binary-amd64/Packages.gz" and the release files lie in
    // "repo/dists/stable/", both below productDir.
    const std::string dists = words[0] + "/dists/" + words[1] + "/";
    target.getFile(dists + words[2] + "/" + arch + "/Packages.gz");
    // Without its release files APT refuses a signed repository.
    for (const char* name : {"InRelease", "Release", "Release.gpg"}) {
        try {
            target.getFile(dists + name);
        } catch (const http_error& failure) {
            // Only a 404 means that the repository does without this file; another HTTP failure
            // ends the copy, since the mirror might otherwise lack a file that the source has.
            if (failure.code != 404) throw;
            LogRecord(1, LOG_LINE) << "The APT repository has no " << dists << name;
            // A copy from an earlier run would no longer match the index.
            const std::string stale = target.targetDir + foldedRelativePath(target.subdirsOffset + dists + name);
            if (fileops::is_file(stale) && ::unlink(stale.c_str()) == 0)
                LogRecord(1, LOG_LINE) << "Removed the outdated copy " << stale;
        }
    }
}
