#include "installers/yum_configurator.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#include <sys/stat.h>
#include <sys/wait.h>

#include "common/checked_pointer.h"
#include "config/secret_mask.h"
#include "core/control_characters.h"
#include "core/error.h"
#include "core/fileops.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/progress.h"
#include "core/replace_file.h"
#include "installers/gpg_key_manager.h"
#include "installers/install_yum.h"
#include "installers/yum_helper.h"
#include "packages/system/system_query.h"
#include "messages/messages.h"
#include "sources/source_manager.h"
#include "sources/source_talvo.h"

const char* const YumConfigurator::kRepositoryFile = "/etc/yum.repos.d/wendrix-sources.repo";
const char* const YumConfigurator::kYumProgram = "/usr/bin/yum";
const char* const YumConfigurator::kLowestYum = "3.2.22";
const char* const YumConfigurator::kKeyDirectory = "/etc/pki/rpm-gpg";

namespace {

// The repository file's first lines: what marks it as ours for a later run.
const char* const kRepositoryHeader =
    "\n"
    "## This is a temporary yum configuration file added by Talvo Installer.\n"
    "## It specifies sources of products' packages for yum.\n";

// A value of the repository file: a line break in it could add options or
// whole sections.
void checkRepositoryValue(const SourceTalvo& source, const char* what, const std::string& value) {
    if (!hasControlCharacter(value)) return;
    throw error(1, 1, 1, 2) << "The " << what << " of the package source '" << escapeControls(source.name)
                            << "' holds a control character and can not be given to yum: '"
                            << escapeControls(maskedUrl(value)) << "'.";
}

// yum skips a section whose id has another character than these, and then
// knows no repository of that id.
void checkRepositoryId(const SourceTalvo& source, const std::string& id) {
    static const std::string allowed =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.:";
    if (id.find_first_not_of(allowed) == std::string::npos) return;
    throw error(1, 1, 1, 2) << "The repository id of the package source '" << escapeControls(source.name)
                            << "' holds a character yum does not take in an id: '" << escapeControls(id) << "'.";
}

// Where something of the administrator's that stood at the repository
// file's path waits for the end of the run: yum reads only "*.repo" files.
std::string asideFile() { return std::string(YumConfigurator::kRepositoryFile) + ".wxback"; }

bool present(const std::string& path) {
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0;
}

// Whether the repository file is one this class wrote: a file of its own
// (never what a link leads to) that begins with the header.
bool isOwnRepositoryFile() {
    struct stat status;
    if (::lstat(YumConfigurator::kRepositoryFile, &status) != 0 || !S_ISREG(status.st_mode)) return false;
    std::ifstream in(YumConfigurator::kRepositoryFile, std::ios::binary);
    const std::string header = kRepositoryHeader;
    std::string head(header.size(), '\0');
    return in.read(&head[0], static_cast<std::streamsize>(head.size())) && head == header;
}

// The administrator's file, link or directory at the repository file's path
// goes aside for the run.
void setAsideAdministratorsFile() {
    if (!present(YumConfigurator::kRepositoryFile) || isOwnRepositoryFile()) return;
    // One set aside before and not yet back: this one must not take its place.
    if (present(asideFile()))
        throw error(4, 1, 1, 2) << (messageFormat("err_filewrite1") % YumConfigurator::kRepositoryFile %
                                    std::strerror(EEXIST));
    fileops::rename(YumConfigurator::kRepositoryFile, asideFile());
}

// What setAsideAdministratorsFile moved comes back once the path is free;
// gives whether it did.
bool putBackAdministratorsFile() {
    if (!present(asideFile()) || present(YumConfigurator::kRepositoryFile)) return false;
    fileops::rename(asideFile(), YumConfigurator::kRepositoryFile);
    return true;
}

} // namespace

YumConfigurator::YumConfigurator(const std::string& source, SourceManager* sourceManager, Repository* repository,
                                 InstallChoices choices)
    : source(source),
      sourceManager(sourceManager),
      repository(repository),
      choices(std::move(choices)),
      keyManagerFactory([pinned = this->choices.gpgKeyFingerprints] { return GpgKeyManager::create(pinned); }) {}

YumConfigurator::~YumConfigurator() = default;

std::string YumConfigurator::keyFile(const std::string& sourceName) {
    // The name becomes part of a path.
    if (!isSafePackageName(sourceName))
        throw error(1, 1, 1, 3) << "The package source name '" << escapeControls(sourceName)
                                << "' can not name a key file.";
    return std::string(kKeyDirectory) + "/RPM-GPG-KEY-wendrix-" + sourceName;
}

void YumConfigurator::configureSources() { doConfigureSystem(); }

Installer* YumConfigurator::createInstaller(const InstallRequest& request) {
    InstallYum* installer = new InstallYum(checked_pointer<Repository>(repository).operator->(), request, this);
    installer->setSummaryWriter(summary);
    return installer;
}

std::vector<YumConfigurator::ProductRepository> YumConfigurator::productRepositories() const {
    if (sourceManager == nullptr) throw WX_INTERNAL_ERROR("yum_configurator.cpp");
    std::vector<ProductRepository> found;
    for (const std::shared_ptr<Source>& each : sourceManager->sources) {
        const SourceTalvo* product = dynamic_cast<const SourceTalvo*>(each.get());
        if (product == nullptr || product->kind == 'u') continue;
        const std::string label = product->kind == 'b' ? "dist" : "thirdparty";
        found.push_back({product, product->name + "-" + label, label});
    }
    return found;
}

std::string YumConfigurator::repositoryFileText() {
    const bool skipGpgCheck = choices.skipGpgCheck;
    std::string text = kRepositoryHeader;
    std::set<std::string> written;
    for (const ProductRepository& product : productRepositories()) {
        if (!written.insert(product.id).second) continue;
        const SourceTalvo& talvo = *product.source;
        std::string url = talvo.fetcher.mainSourceUrl + talvo.fetcher.subdirsOffset;
        if (!url.empty() && url[0] == '/') url = "file://" + url;
        checkRepositoryValue(talvo, "repository id", product.id);
        checkRepositoryId(talvo, product.id);
        checkRepositoryValue(talvo, "name", talvo.name);
        checkRepositoryValue(talvo, "URL", url);
        // Checked whatever the build description says: without a key of its
        // own yum verifies with the keys installed on the system.
        text += "[" + product.id + "]\nname=" + talvo.name + " " + product.label + "\nbaseurl=" + url +
                "\nenabled=0\ngpgcheck=" + (skipGpgCheck ? "0" : "1") + "\n";
        if (!skipGpgCheck && !talvo.gpgKey.empty()) text += "gpgkey=file://" + keyFile(talvo.name) + "\n";
        text += "\n";
    }
    return text;
}

void YumConfigurator::doConfigureSystem() {
    const std::string text = repositoryFileText();
    repositoryIds.clear();
    for (const ProductRepository& product : productRepositories()) repositoryIds.insert(product.id);
    // From here on the end of the run removes the file and puts back what
    // stood in its place, whatever fails next.
    configured = true;
    setAsideAdministratorsFile();
    // The password of a source's URL is for root, who runs yum, alone: the
    // repository file is otherwise open to every local user.
    replaceFile(kRepositoryFile, text, holdsUrlPassword(text) ? 0600 : 0644);
    importKeys();
    writeHelper();
}

void YumConfigurator::importKeys() {
    if (choices.skipGpgCheck) return;
    std::unique_ptr<GpgKeyManager> keys = keyManagerFactory();
    std::vector<const SourceTalvo*> sources;
    for (const ProductRepository& product : productRepositories()) sources.push_back(product.source);
    const std::vector<const SourceTalvo*> imported = importProductKeys(*keys, sources);
    for (const SourceTalvo* talvo : imported) {
        const std::string path = keyFile(talvo->name);
        fileops::create_directory(kKeyDirectory);
        keyFiles.push_back(path);
        replaceFile(path, talvo->gpgKey + "\n", 0644);
    }
    if (imported.empty())
        LogRecord(2, LOG_LINE) << "Warning: gpg public key was not found in any of product sources so the keys "
                                  "installed on the system are used to check the product repositories";
}

void YumConfigurator::writeHelper() {
    fileops::create_directory(fileops::dirname(yum_helper::kPath));
    // The product's directory may belong to its service user: a link there
    // must not lead this script of root's anywhere else.
    replaceFileInRealDirectory(yum_helper::kPath, yum_helper::kText, 0700);
    const std::vector<std::string> chcon = {"chcon", "system_u:object_r:rpm_exec_t:s0", yum_helper::kPath};
    std::string output;
    try {
        const int status = yum_helper::run(chcon, output, output, true, false);
        logCommandStatus(status, "doConfigureSystem", yum_helper::commandText(chcon), output);
    } catch (...) {
        LogRecord(2, LOG_LINE) << "doConfigureSystem" << ": " << yum_helper::commandText(chcon) << "\n" << LogLines(output);
    }
}

void YumConfigurator::logCommandStatus(int status, const std::string& label, const std::string& command,
                                       const std::string& output) {
    if (WIFSIGNALED(status)) {
        LogRecord(2, LOG_LINE) << label << ": '" << command << "' was terminated by signal " << WTERMSIG(status);
    } else if (!WIFEXITED(status)) {
        LogRecord(2, LOG_LINE) << label << ": '" << command << "' didn't exit cleanly (status = " << status << ")\n"
                               << LogLines(output);
    } else if (WEXITSTATUS(status) != 0) {
        LogRecord(2, LOG_LINE) << label << ": '" << command << "' finished with errors (rc = " << WEXITSTATUS(status)
                               << ")\n"
                               << LogLines(output);
    }
}

std::string YumConfigurator::doCheckConfiguration() {
    const std::vector<std::string> command = {yum_helper::kPath, "-l", Log::getFileName()};
    std::string output, errors;
    int status = 0;
    try {
        status = yum_helper::run(command, output, errors, false, true);
    } catch (...) {
        LogRecord(2, LOG_LINE) << "doCheckConfiguration" << ": '" << yum_helper::commandText(command)
                               << "' failed to run.";
        return std::string();
    }
    // A termination signal stopped the helper: the run ends here.
    checkCancel();
    logCommandStatus(status, "doCheckConfiguration", yum_helper::commandText(command), errors);
    if (WIFSIGNALED(status))
        return "Failed to check system configuration - Yum utility was terminated by signal " +
               std::to_string(WTERMSIG(status)) + ".\n" + errors;
    if (!WIFEXITED(status))
        return "Failed to check system configuration - Yum utility didn't exit cleanly. Installation may fail.\n" +
               errors;
    if (WEXITSTATUS(status) == 2) return Messages::get("err_yum_no_repos");
    if (WEXITSTATUS(status) != 0)
        return "Failed to check system configuration - Yum utility finished with errors. Installation may fail.\n" +
               errors;
    return errors;
}

std::vector<std::string> YumConfigurator::removeLeftConfiguration() {
    std::vector<std::string> removed;
    if (!isOwnRepositoryFile()) {
        if (putBackAdministratorsFile()) removed.push_back(asideFile());
        return removed;
    }
    std::ifstream in(kRepositoryFile, std::ios::binary);
    in.ignore(static_cast<std::streamsize>(std::string(kRepositoryHeader).size()));
    // The key files its sections name, where keyFile puts them.
    const std::string ours = "gpgkey=file://" + std::string(kKeyDirectory) + "/RPM-GPG-KEY-wendrix-";
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, ours.size(), ours) != 0 || line.find('/', ours.size()) != std::string::npos) continue;
        const std::string path = line.substr(std::string("gpgkey=file://").size());
        if (!fileops::exists(path)) continue;
        fileops::remove(path);
        removed.push_back(path);
    }
    fileops::remove(kRepositoryFile);
    removed.push_back(kRepositoryFile);
    if (putBackAdministratorsFile()) removed.push_back(asideFile());
    return removed;
}

void YumConfigurator::restoreConfiguration() {
    if (isOwnRepositoryFile()) fileops::remove(kRepositoryFile);
    putBackAdministratorsFile();
    for (const std::string& path : keyFiles) fileops::remove(path);
    keyFiles.clear();
}
