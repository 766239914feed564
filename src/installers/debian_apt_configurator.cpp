#include "installers/debian_apt_configurator.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

#include <boost/algorithm/string/join.hpp>
#include <boost/filesystem.hpp>

#include <pwd.h>
#include <unistd.h>

#include "catalogue/build.h"
#include "catalogue/build_inf_file.h"
#include "catalogue/release.h"
#include "config/secret_mask.h"
#include "core/control_characters.h"
#include "core/error.h"
#include "core/fileops.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/opsys.h"
#include "core/progress.h"
#include "core/replace_file.h"
#include "core/system_cmd.h"
#include "core/util.h"
#include "installers/apt_policy.h"
#include "installers/apt_tool.h"
#include "installers/gpg_key_manager.h"
#include "installers/install_deb.h"
#include "messages/messages.h"
#include "packages/deb_package.h"
#include "packages/system/system_query.h"
#include "sources/source_manager.h"
#include "sources/source_talvo.h"
#include "transfer/downloader.h"
#include "config/source_url.h"

const char* const DebianAPTConfigurator::kListDirectory = "/etc/apt/sources.list.d";
const char* const DebianAPTConfigurator::kListFile = "/etc/apt/sources.list.d/50nivolt_wendrix.list";
const char* const DebianAPTConfigurator::kMainSourcesList = "/etc/apt/sources.list";
const char* const DebianAPTConfigurator::kLegacyBackup = "/etc/apt/sources.list.wx_back";
const char* const DebianAPTConfigurator::kProxyFile = "/etc/apt/apt.conf.d/99wendrix-proxy";
const char* const DebianAPTConfigurator::kKeyringDirectory = "/etc/apt/keyrings";
const char* const DebianAPTConfigurator::kStateDirectory = "/var/cache/wendrix/apt";

namespace {

const char* const kListHeader =
    "## This is temporary appended by Wendrix for \n"
    "## specify source of product's packages for APT.\n";

// The first line of the proxy file: what marks it as ours for a later run.
const char* const kProxyHeader = "// Written by Wendrix for one run and removed at its end.\n";

// Whether the file begins with the text, read no further than that.
bool beginsWith(const std::string& path, const std::string& marker) {
    std::ifstream in(path, std::ios::binary);
    std::string head(marker.size(), '\0');
    return in.read(&head[0], static_cast<std::streamsize>(head.size())) && head == marker;
}

// Every byte but ASCII letters, digits and the characters of `plain` as %XX.
// With RFC 3986's unreserved characters (the default) no character of a user
// name or password can end the URL's user part or the quoted value of the
// APT configuration.
std::string percentEncoded(const std::string& text, const std::string& plain = "-._~") {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u < 0x80 && std::isalnum(u)) || plain.find(c) != std::string::npos) {
            out += c;
        } else {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 15];
        }
    }
    return out;
}

// A local directory as the path of a file: URI in a source line, whose
// fields blanks separate and which quotes and brackets group: every byte but
// those a URI path may hold as they are as %XX, which apt decodes.
std::string fileUriPath(const std::string& path) { return percentEncoded(path, "-._~!$&'()*+,;=:@/"); }

// A repository location as apt prints it: "file:/path" for "file:///path",
// without a closing '/'.
std::string aptLocation(std::string location) {
    if (location.compare(0, 5, "file:") == 0) {
        const std::size_t path = location.find_first_not_of('/', 5);
        location = "file:/" + (path == std::string::npos ? std::string() : location.substr(path));
    }
    while (location.size() > 1 && location.back() == '/') location.pop_back();
    return location;
}

// The repository of a line of apt-get update's output that tells of a
// refused signature, as aptLocation gives it; "" for any other line. apt
// names the repository first in "LOCATION SUITE FILE": in "The repository
// '...' is not signed." and "... is no longer signed." (nothing signs it
// now), and after "GPG error: " (a signature that does not verify with the
// source's key, also when apt goes on with the lists of an earlier run).
std::string refusedLocation(const std::string& line) {
    static const std::string gpgError = "GPG error: ", repository = "The repository '";
    std::size_t start = line.find(gpgError);
    if (start != std::string::npos) {
        start += gpgError.size();
    } else {
        start = line.find(repository);
        if (start == std::string::npos) return std::string();
        start += repository.size();
        const std::size_t quote = line.find('\'', start);
        if (quote == std::string::npos) return std::string();
        const std::string verdict = line.substr(quote);
        if (verdict.rfind("' is not signed.", 0) != 0 && verdict.rfind("' is no longer signed.", 0) != 0)
            return std::string();
    }
    const std::size_t end = line.find(' ', start);
    if (end == std::string::npos) return std::string();
    return aptLocation(line.substr(start, end - start));
}

// Whether a line of apt-get update's output is an error or warning that
// names a file of the repository at the location: "E: Release file for
// LOCATION/dists/... is expired", "E: Failed to fetch LOCATION/dists/...".
bool namesRepository(const std::string& line, const std::string& location) {
    if (line.rfind("E:", 0) != 0 && line.rfind("W:", 0) != 0) return false;
    for (std::size_t at = line.find(location); at != std::string::npos; at = line.find(location, at + 1)) {
        const std::size_t after = at + location.size();
        if (after < line.size() && (line[after] == '/' || line[after] == ' ')) return true;
    }
    return false;
}

} // namespace

DebianAPTConfigurator::DebianAPTConfigurator(const std::string& source, ComponentManager*,
                                             SourceManager* sourceManager, Repository* repository,
                                             InstallChoices choices)
    : sourceManager(sourceManager),
      choices(std::move(choices)),
      source(source),
      repository(repository) {}

DebianAPTConfigurator::~DebianAPTConfigurator() = default;

void DebianAPTConfigurator::doConfigureSystem() {
    writeProxyConfiguration();
    writeSourcesList();
    configured = true;
    importSourceKeys();
    const Opsys running;
    // dpkg learns of i386 only when a package step installs a package of it
    // (registerForeignArchitecture); until then APT alone is shown it.
    if (wantsI386(running.getVendor(), running.getVersion(), running.getArch())) {
        foreign = "i386";
        const std::vector<std::string> known = AptTool({"dpkg", "--print-foreign-architectures"}).outputLines();
        if (std::find(known.begin(), known.end(), foreign) != known.end()) {
            foreignRegistered = true;
        } else {
            architectures = AptTool({"dpkg", "--print-architecture"}).outputLines();
            for (const std::string& arch : known) architectures.push_back(arch);
            architectures.push_back(foreign);
            architectures.erase(std::remove(architectures.begin(), architectures.end(), std::string()),
                                architectures.end());
        }
    }
    runAptGetUpdate(true);
    checkSourceForCurrentRelease();
}

std::vector<std::string> DebianAPTConfigurator::stateOptions() const {
    // The binary caches of these lists stay on whatever the system's APT is
    // told about its own: every APT run of one installation reads the same
    // lists, and without them each run would parse them all anew (a
    // Debian release's lists take a quarter of a second and more each time).
    std::vector<std::string> options = {"-o", std::string("Dir::State::Lists=") + kStateDirectory + "/lists",
                                        "-o", std::string("Dir::Cache=") + kStateDirectory + "/cache",
                                        "-o", "Dir::Cache::pkgcache=pkgcache.bin",
                                        "-o", "Dir::Cache::srcpkgcache=srcpkgcache.bin"};
    for (const std::string& arch : architectures) options.insert(options.end(), {"-o", "APT::Architectures::=" + arch});
    return options;
}

void DebianAPTConfigurator::prepareStateDirectory() const {
    const std::string state = kStateDirectory;
    for (const std::string& partial : {state + "/lists/partial", state + "/cache/archives/partial"}) {
        fileops::create_directory(partial);
        // APT downloads as its own user where there is one, into "partial".
        if (const struct passwd* apt = ::getpwnam("_apt"))
            if (::chown(partial.c_str(), apt->pw_uid, 0) != 0)
                LogRecord(2, LOG_LINE) << "Can't give " << partial << " to _apt: " << std::strerror(errno);
    }
}

void DebianAPTConfigurator::registerForeignArchitecture() {
    if (foreign.empty() || foreignRegistered) return;
    registerArchitecture(foreign);
    foreignRegistered = true;
}

bool DebianAPTConfigurator::wantsI386(const std::string& vendor, const std::string& version, const std::string& arch) {
    if (arch != "x86_64" || (vendor != "Debian" && vendor != "Ubuntu")) return false;
    const int major = parseNumber(beforeFirstDot(version));
    return vendor == "Debian" ? major >= 7 : major >= 14;
}

Installer* DebianAPTConfigurator::createInstaller(const InstallRequest& request) {
    InstallDeb* installer = new InstallDeb(repository, request, this);
    installer->setSummaryWriter(summary);
    return installer;
}

void DebianAPTConfigurator::configureSources() {
    writeSourcesList();
    importSourceKeys();
    runAptGetUpdate(true);
}

std::string DebianAPTConfigurator::proxyConfiguration() {
    const Downloader::Proxy proxy = Downloader::proxy();
    if (proxy.host.empty()) return std::string();
    if (!proxy.wellFormed())
        throw error(2, 1, 1, 1) << "The proxy host name '" << escapeControls(proxy.host) << "' is not valid.";
    // The scheme the host was typed with is the one libcurl uses for the
    // program's own downloads.
    std::string url = proxy.scheme() + "://";
    if (!proxy.user.empty()) url += percentEncoded(proxy.user) + ":" + percentEncoded(proxy.password) + "@";
    url += proxy.address() + ":" + std::to_string(proxy.port) + "/";
    return "Acquire::http::Proxy \"" + url + "\";\n";
}

void DebianAPTConfigurator::writeProxyConfiguration() {
    const std::string content = proxyConfiguration();
    if (content.empty()) return;
    fileops::create_directory(fileops::dirname(kProxyFile));
    proxyFileWritten = true;
    configured = true;
    replaceFile(kProxyFile, kProxyHeader + content, 0600);
    LogRecord(1, LOG_LINE) << "APT uses the proxy " << Downloader::proxy().host << ":" << Downloader::proxy().port;
}

void DebianAPTConfigurator::restoreLegacySourcesList() {
    if (!fileops::exists(kLegacyBackup)) return;
    fileops::remove(kMainSourcesList);
    fileops::rename(kLegacyBackup, kMainSourcesList);
}

std::vector<const SourceTalvo*> DebianAPTConfigurator::distributionSources() const {
    if (sourceManager == nullptr) throw WX_INTERNAL_ERROR("debian_apt_configurator.cpp");
    std::vector<const SourceTalvo*> found;
    for (const std::shared_ptr<Source>& each : sourceManager->sources) {
        const SourceTalvo* talvo = dynamic_cast<const SourceTalvo*>(each.get());
        if (talvo != nullptr && talvo->kind != 'u' && talvo->kind != 't') found.push_back(talvo);
    }
    return found;
}

std::string DebianAPTConfigurator::optionsFor(const SourceTalvo& talvo) const {
    if (choices.skipGpgCheck) return "[trusted=yes] ";
    if (!talvo.gpgKey.empty()) return "[signed-by=" + AptGpgKeyManager({}, kKeyringDirectory).keyringPath(talvo.name) + "] ";
    // A build without a key of its own is signed with a key the system has
    // (its master product's). APT would take a signature of any key of its
    // key rings, another vendor's too: the pinned keys are named.
    if (!choices.gpgKeyFingerprints.empty()) return "[signed-by=" + aptPinnedKeys(choices.gpgKeyFingerprints) + "] ";
    return std::string();
}

void DebianAPTConfigurator::writeSourcesList() {
    restoreLegacySourcesList();
    const std::vector<AptSourceRecord> records = sourceManager->getDistAptSources();
    const std::vector<const SourceTalvo*> sources = distributionSources();
    if (sources.size() != records.size()) throw WX_INTERNAL_ERROR("debian_apt_configurator.cpp");
    std::vector<std::string> lines;
    lineLocations.clear();
    for (std::size_t i = 0; i < records.size(); ++i) {
        std::string line = getSourceLine(records[i].aptRepository, records[i].aptSource, records[i].productDir);
        std::istringstream words(line);
        std::string type, location;
        words >> type >> location;
        lineLocations.emplace_back(aptLocation(location), sources[i]);
        if (hasControlCharacter(line)) {
            std::ostringstream build;
            if (const std::shared_ptr<Build> owner = sources[i]->build.lock()) build << *owner;
            throw error(1, 1, 1, 3) << "The APT source line of the " << build.str()
                                    << " holds a control character: " << escapeControls(maskedUrl(line));
        }
        lines.push_back(line.insert(4, optionsFor(*sources[i])));
    }
    if (!fileops::exists(kListDirectory))
        throw error(0, 0, 0, 0) << "Can't configure APT sources: " << kListDirectory << " not found.";
    apt_conf_d_used = true;
    configured = true;
    std::string content = kListHeader;
    for (const std::string& line : lines) {
        LogRecord(1, LOG_LINE) << "add line '" << maskedUrl(line) << "' to source list";
        content += line + "\n";
    }
    // The password of a source's URL is for root, who runs APT, alone: the
    // list file is otherwise open to every local user.
    replaceFile(kListFile, content, holdsUrlPassword(content) ? 0600 : 0644);
}

void DebianAPTConfigurator::importSourceKeys() {
    allSigned = true;
    if (choices.skipGpgCheck) {
        allSigned = false;
        return;
    }
    AptGpgKeyManager keys(choices.gpgKeyFingerprints, kKeyringDirectory);
    for (const SourceTalvo* source : distributionSources()) {
        const SourceTalvo& talvo = *source;
        if (!talvo.gpgCheck) {
            LogRecord(3, LOG_LINE) << "DEBUG: repository for source " << talvo.name << " is not signed";
            if (talvo.gpgKey.empty())
                LogRecord(0, LOG_LINE) << "Warning: the package source " << talvo.name
                                       << " is not marked as signed; APT refuses it unless a key it trusts signed it.";
        }
        allSigned = allSigned && talvo.gpgCheck;
        if (!talvo.gpgKey.empty()) {
            const std::string path = keys.importKey(talvo.name, talvo.gpgKey);
            if (std::find(keyringsWritten.begin(), keyringsWritten.end(), path) == keyringsWritten.end())
                keyringsWritten.push_back(path);
            configured = true;
        } else if (talvo.gpgCheck) {
            LogRecord(3, LOG_LINE) << "DEBUG: gpg public key for source " << talvo.name
                                   << " is empty but gpgcheck is enabled: assume the key is installed in master product";
        }
    }
    LogRecord(3, LOG_LINE) << "DEBUG: all products repos are signed: " << allSigned;
}

void DebianAPTConfigurator::registerArchitecture(const std::string& arch) {
    LogRecord(0, LOG_LINE) << messageFormat("dpkg_register_new_arch") % arch;
    int code = 0;
    try {
        code = AptTool({"/usr/bin/dpkg", "--add-architecture", arch}).run(true);
    } catch (error& failure) {
        if (cancelReported()) throw;
        failure.addLine(4, 2, 1, 2) << messageFormat("err_exec_dpkg_arch_register") % arch;
        throw;
    }
    if (code != 0) throw error(4, 2, 1, 2) << messageFormat("err_dpkg_arch_register") % arch % arch;
}

void DebianAPTConfigurator::runAptGetUpdate(bool echo) {
    LogRecord(0, LOG_LINE) << Messages::get("process_apt_get_update");
    prepareStateDirectory();
    std::ostringstream output;
    int code = 0;
    try {
        code = AptTool({"apt-get"}).args(stateOptions()).arg("update").run(echo, &output, &output);
    } catch (error& failure) {
        if (cancelReported()) throw;
        failure.addLine(4, 1, 1, 2) << Messages::get("err_aptget_update_exec");
        throw;
    }
    noteRefusedSources(output.str());
    noteUnreadIndexes(output.str());
    if (code != 0 || !refused.empty()) {
        LogRecord(0, LOG_LINE) << "Warning: there are errors in 'apt-get update'";
        // What apt refused (an unsigned repository, a source out of reach)
        // belongs to the report of the failure it leads to.
        if (summary) summary("Apt failed to update the package index:\nOutput:\n" + output.str() + "\n");
    }
}

void DebianAPTConfigurator::noteUnreadIndexes(const std::string& output) {
    unread.clear();
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        line = trim(line);
        if (!refusedLocation(line).empty()) continue;
        // The longest location the line names: one repository may lie below another.
        const std::pair<std::string, const SourceTalvo*>* named = nullptr;
        for (const auto& known : lineLocations)
            if ((named == nullptr || known.first.size() > named->first.size()) && namesRepository(line, known.first))
                named = &known;
        if (named == nullptr) continue;
        auto source = std::find_if(unread.begin(), unread.end(),
                                   [&](const RefusedSource& each) { return each.source == named->second; });
        if (source == unread.end()) source = unread.insert(unread.end(), {named->second, std::string()});
        source->said += (source->said.empty() ? "" : "\n") + escapeControls(line);
    }
}

std::string DebianAPTConfigurator::unreadIndexReport() const {
    std::vector<std::string> names;
    std::string aptSaid;
    for (const RefusedSource& each : unread) {
        const std::shared_ptr<Build> build = each.source->build.lock();
        const std::string name = build && build->parent ? build->parent->name : each.source->name;
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        aptSaid += "\n" + each.said;
    }
    if (names.empty()) return std::string();
    return (messageFormat("err_product_index_unread") % boost::algorithm::join(names, ", ")).str() + "\n" +
           (messageFormat("err_tool_reported") % "apt-get update").str() + aptSaid;
}

void DebianAPTConfigurator::noteRefusedSources(const std::string& output) {
    refused.clear();
    // With the check off every product repository is trusted as it is.
    if (choices.skipGpgCheck) return;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const std::string location = refusedLocation(line);
        if (location.empty()) continue;
        for (const auto& known : lineLocations) {
            if (known.first != location) continue;
            auto source = std::find_if(refused.begin(), refused.end(),
                                       [&](const RefusedSource& each) { return each.source == known.second; });
            if (source == refused.end()) {
                LogRecord(1, LOG_LINE) << "APT refused the product repository " << location << " for its signature";
                source = refused.insert(refused.end(), {known.second, std::string()});
            }
            source->said += (source->said.empty() ? "" : "\n") + escapeControls(trim(line));
        }
    }
    std::set<std::string> forgotten;
    for (const auto& known : lineLocations) {
        const bool isRefused = std::any_of(refused.begin(), refused.end(),
                                           [&](const RefusedSource& each) { return each.source == known.second; });
        if (isRefused) forgotten.insert(known.first);
    }
    if (!forgotten.empty()) forgetLists(forgotten);
}

void DebianAPTConfigurator::forgetLists(const std::set<std::string>& locations) const {
    const std::string lists = std::string(kStateDirectory) + "/lists/";
    // apt-get names the files of each index it would fetch; the Release
    // files of a repository share the index files' name up to the index's
    // own part (its "MetaKey", with '_' for '/').
    std::set<std::string> indexFiles, releasePrefixes;
    AptTool targets({"apt-get"});
    targets.args(stateOptions()).args({"indextargets", "--no-release-info", "--format",
                                       "$(REPO_URI)\t$(FILENAME)\t$(METAKEY)"});
    for (const std::string& line : targets.outputLines()) {
        std::istringstream fields(line);
        std::string uri, file, key;
        if (!std::getline(fields, uri, '\t') || !std::getline(fields, file, '\t') || !std::getline(fields, key))
            continue;
        if (locations.count(aptLocation(uri)) == 0 || fileops::dirname(file) + "/" != lists) continue;
        const std::string name = fileops::basename(file);
        indexFiles.insert(name);
        std::replace(key.begin(), key.end(), '/', '_');
        if (!key.empty() && name.size() > key.size() && endsWith(name, key))
            releasePrefixes.insert(name.substr(0, name.size() - key.size()));
    }
    std::vector<std::string> doomed;
    boost::system::error_code failure;
    for (boost::filesystem::directory_iterator it(lists, failure), end; !failure && it != end; it.increment(failure)) {
        const std::string name = it->path().filename().string();
        // An index file and its compressed or diff forms ("Packages.lz4").
        bool ours = std::any_of(indexFiles.begin(), indexFiles.end(), [&](const std::string& index) {
            return name == index || name.compare(0, index.size() + 1, index + ".") == 0;
        });
        for (const std::string& prefix : releasePrefixes)
            for (const char* release : {"InRelease", "Release", "Release.gpg"})
                ours = ours || name == prefix + release;
        if (ours) doomed.push_back(lists + name);
    }
    for (const std::string& path : doomed) {
        fileops::remove(path);
        LogRecord(1, LOG_LINE) << "Removed the package list " << path << " of the refused repository";
    }
}

void DebianAPTConfigurator::checkSourceForCurrentRelease() {
    const Opsys running;
    LogRecord(3, LOG_LINE) << "DEBUG: checkSourceForCurrentRelease: find source compatible with OS release "
                           << running.getVersion();
    AptTool policy({"apt-cache"});
    policy.args(stateOptions()).arg("policy");
    std::ostringstream output;
    std::ostringstream errors;
    // A query that fails lists no release at all: APT could not read its
    // configuration or its sources (a syntax error, one repository listed
    // twice with different keys). Its own words name the cause; "no source
    // for the system" would send the administrator looking for a line
    // that is there.
    const int code = policy.run(false, &output, &errors);
    if (code != 0) {
        const std::string reported = toolErrorReport("apt-cache", errors.str());
        throw error(4, 2, 2, 2) << "Error in execution of 'apt-cache'"
                                << (reported.empty() ? std::string() : "\n" + reported);
    }
    const apt_policy::ReleaseScan scan = apt_policy::scanReleases(linePieces(output.str()), running);
    if (scan.cdromSeen) cdromSourceSeen = true;
    if (!scan.releaseFound) {
        std::ostringstream again;
        policy.run(false, &again);
        throw error(0, 0, 0, 0) << "Not found source for system packages (release " << running.getVersion()
                                << ") in APT software sources configuration:\n"
                                << again.str();
    }
    std::vector<const char*> wanted;
    if (running.getVendor() == "Ubuntu") wanted = {"universe", "multiverse"};
    if (running.getVendor() == "Debian") wanted = {"contrib", "non-free"};
    for (const char* section : wanted)
        if (scan.sections.count(section) == 0)
            LogRecord(0, LOG_LINE) << "Warning: not connected '" << section << "' repository section";
}

void DebianAPTConfigurator::restoreConfiguration() {
    LogRecord(3, LOG_LINE) << "~DebianAPTConfigurator: apt_conf_d_used=" << apt_conf_d_used;
    if (apt_conf_d_used && fileops::exists(kListFile)) fileops::remove(kListFile);
    for (const std::string& path : keyringsWritten) fileops::remove(path);
    if (proxyFileWritten) fileops::remove(kProxyFile);
}

std::vector<std::string> DebianAPTConfigurator::removeLeftConfiguration() {
    std::vector<std::string> removed;
    if (fileops::exists(kListFile) && beginsWith(kListFile, kListHeader)) {
        // The key rings its lines name, and only those the configurator names
        // that way: a line of another origin names no file to remove.
        const std::string ours = std::string(kKeyringDirectory) + "/wendrix-";
        std::ifstream list(kListFile);
        for (std::string line; std::getline(list, line);) {
            static const std::string option = "[signed-by=";
            const std::size_t start = line.find(option);
            const std::size_t end = line.find(']', start);
            if (start == std::string::npos || end == std::string::npos) continue;
            const std::string path = line.substr(start + option.size(), end - start - option.size());
            if (path.compare(0, ours.size(), ours) != 0 || path.find('/', ours.size()) != std::string::npos ||
                !fileops::exists(path))
                continue;
            fileops::remove(path);
            removed.push_back(path);
        }
        fileops::remove(kListFile);
        removed.push_back(kListFile);
    }
    if (fileops::exists(kProxyFile) && beginsWith(kProxyFile, kProxyHeader)) {
        fileops::remove(kProxyFile);
        removed.push_back(kProxyFile);
    }
    return removed;
}

std::string DebianAPTConfigurator::getSourceLine(const std::string& aptRepository, const std::string& aptSource,
                                                 const std::string& productDir) const {
    std::string line;
    if (!aptSource.empty()) {
        line = "deb ";
        const bool local = !source.empty() && source[0] == '/';
        if (local) line += "file://";
        std::string directory = urlDirName(source);
        // The catalogue's texts reach the log escaped: a line break in them
        // must not forge a record of its own.
        LogRecord(3, LOG_LINE) << "DEBUG: getSourceLine: src 1 = " << escapeControls(maskedUrl(directory));
        const std::size_t slash = aptSource.find('/');
        // Without a '/' the source names no directory to stop before.
        if (!urlBaseName(source).empty() && slash != std::string::npos) {
            const std::size_t from = slash + 1;
            const std::size_t blank = aptSource.find(' ');
            const std::string stop = blank == std::string::npos || blank < from
                                         ? aptSource.substr(from)
                                         : aptSource.substr(from, blank - from);
            LogRecord(3, LOG_LINE) << "DEBUG: getSourceLine: variable stop_before=" << escapeControls(stop);
            const std::size_t at = directory.find(stop);
            if (at != std::string::npos) directory.erase(at);
        }
        line += local ? fileUriPath(directory) : directory;
        if (!productDir.empty()) line += productDir + "/";
        line += aptSource;
    } else {
        if (aptRepository.empty())
            throw error(1, 1, 1, 3) << "The build description gives neither \"apt_source\" nor \"apt_repository\".";
        LogRecord(2, LOG_LINE) << "Warning: deprecated attribute from config used: apt_repository";
        const std::string distribution = Opsys().getVendor() == "Ubuntu" ? "ubuntu" : "debian";
        if (!source.empty() && source[0] == '/') {
            line = "deb file://" + fileUriPath(source.substr(0, source.rfind('/'))) + "/" + distribution + " " +
                   aptRepository + "/";
        } else {
            std::string location = source;
            if (location.empty() || location.back() != '/') location += '/';
            line = "deb " + location + distribution + " " + aptRepository + "/";
        }
    }
    LogRecord(2, LOG_LINE) << "Calculated source line is '" << escapeControls(maskedUrl(line)) << "'";
    return line;
}

void DebianAPTConfigurator::prepareAvailablePackagesList(name_iterator first, name_iterator last) {
    LogRecord(2, LOG_LINE) << "DebianAPTConfigurator::prepareAvailablePackagesList()";
    AptTool batch({"apt-cache"});
    batch.args(stateOptions()).arg("policy");
    for (auto name = first; name != last; ++name) {
        availablePackages[*name] = nullptr;
        if (isSafePackageName(*name)) batch.arg(*name);
        else LogRecord(2, LOG_LINE) << "Not asking APT for the package name '" << escapeControls(*name) << "'";
    }
    LogRecord(3, LOG_LINE) << "DEBUG: prepareAvailablePackagesList cmd = " << batch.text();
    try {
        for (const apt_policy::Candidate& found : apt_policy::batchCandidates(batch.outputLines())) {
            const std::string bare = apt_policy::bareName(found.header);
            madePackages.push_back(std::make_unique<DebPackage>(bare, new DebVersion(found.version)));
            Package* package = madePackages.back().get();
            package->setType('u');
            package->setFileName("package_from_apt_cache");
            for (const std::string& key : {bare, found.header}) {
                availablePackages[key] = package;
                LogRecord(3, LOG_LINE) << "prepareAvailablePackagesList package found (" << key << ") : " << *package;
                if (found.header == bare) break;
            }
        }
    } catch (const error& failure) {
        LogRecord(3, LOG_LINE) << "prepareAvailablePackagesList failed: " << errorMessages(failure);
    }
}

const Package* DebianAPTConfigurator::doGetAvailablePackage(const std::string& name) {
    const auto known = availablePackages.find(name);
    if (known != availablePackages.end()) {
        if (known->second != nullptr) {
            LogRecord(3, LOG_LINE) << "DEBUG DebianAPTConfigurator package '" << name
                                   << "' is available from cache: " << *known->second;
        } else {
            LogRecord(3, LOG_LINE) << "DEBUG DebianAPTConfigurator package '" << name << "' is present in cache but NULL";
        }
        return known->second;
    }
    LogRecord(3, LOG_LINE) << "DEBUG doGetAvailablePackage package not found in cache : " << name;
    try {
        if (!isSafePackageName(name)) throw error(2, 1, 1, 1) << "not a package name";
        const std::string candidate =
            apt_policy::singleCandidate(AptTool({"apt-cache"}).args(stateOptions()).args({"policy", name}).outputLines());
        if (candidate.empty()) {
            LogRecord(2, LOG_LINE) << "Package " << name << " not found in apt-cache";
            return nullptr;
        }
        madePackages.push_back(std::make_unique<DebPackage>(name, new DebVersion(candidate)));
        Package* package = madePackages.back().get();
        package->setType('u');
        package->setFileName("package_from_apt_cache");
        LogRecord(2, LOG_LINE) << "Package " << name << " with version '" << candidate << "' is available from apt";
        return package;
    } catch (const error&) {
        if (cancelReported()) throw;
        throw error(4, 1, 1, 2) << messageFormat("err_deb_info_apt_cache") % escapeControls(name);
    }
}

std::string untrustedReleaseRepositories(const SystemSpecificConfigurator* configurator) {
    if (configurator == nullptr) return std::string();
    std::string names;
    std::string aptSaid;
    for (const SystemSpecificConfigurator::RefusedSource& refused : configurator->refusedSources()) {
        const std::shared_ptr<Build> build = refused.source->build.lock();
        if (!build || !build->parent || !build->parent->selected) continue;
        const BuildList& own = build->parent->builds;
        if (std::find(own.begin(), own.end(), build) == own.end()) continue;
        names += (names.empty() ? "" : ", ") + build->parent->name;
        aptSaid += "\n" + refused.said;
    }
    if (names.empty()) return std::string();
    // apt-get's own lines name the repository and what it found wrong.
    return (messageFormat("err_release_repository_untrusted") % names).str() + "\n" +
           (messageFormat("err_tool_reported") % "apt-get").str() + aptSaid;
}
