#include "settings/param_file_saver.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "components/wx_component.h"
#include "settings/param_types.h"
#include "settings/settings_records.h"
#include "config/secret_mask.h"
#include "config/settings_file.h"
#include "config/trusted_file.h"
#include "core/error.h"
#include "core/fileops.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/replace_file.h"
#include "core/util.h"

namespace {

// Sets the process umask for the lifetime of the object.
class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : old(::umask(mask)) {}
    ~UmaskScope() { ::umask(old); }
    UmaskScope(const UmaskScope&) = delete;
    UmaskScope& operator=(const UmaskScope&) = delete;

private:
    mode_t old;
};

// Product ids come from catalogues: one that the file's syntax cannot hold
// would change the file's structure when it is read back ("]" and a line
// feed in it start a section of the id's choosing), so it is not written.
void writeSection(std::ostream& out, const std::string& productId,
                  const std::vector<std::pair<std::string, std::string>>& settings) {
    if (!isWritableSectionId(productId)) {
        LogRecord(0, LOG_LINE) << "ERROR: the settings of product '" << escapeControls(productId)
                               << "' are not saved: the settings file cannot hold its id";
        return;
    }
    // Setting ids need no such check: the settings model accepts only ids
    // that the file can hold.
    out << "[" << productId << "]\n";
    for (const auto& setting : settings) out << setting.first << "=" << quoteArgument(setting.second) << "\n";
    out << "\n\n\n";
}

// Which saved values are secrets: by the setting's type where this run knows
// the setting, by its id where it does not.
class SecretSettings : public ParamManager::Visitor {
public:
    void visit(const ParamPtr& param) override {
        for (const auto& component : param->getComponents())
            secret[{component->getProductId(), param->getId()}] = param->isSecret();
    }
    bool operator()(const std::string& productId, const std::string& id) const {
        const auto known = secret.find({productId, id});
        return known != secret.end() ? known->second : isSecretName(id);
    }

private:
    std::map<std::pair<std::string, std::string>, bool> secret;
};

// What the settings file holds now, for the products this run leaves alone.
// A file that is there but cannot be used (unreadable, not trusted, broken)
// gives the reason in `unusable`: rewriting it would lose what it holds.
ProductSettings readSavedSettings(const std::string& path, const SecretSetting& isSecret, std::string& unusable) {
    ProductSettings saved;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return saved;
    const TrustedFile file = readTrustedFile(path);
    if (file.status == TrustedFile::OPEN_FAILED) {
        unusable = std::strerror(file.errorNumber);
        return saved;
    }
    if (file.status == TrustedFile::UNTRUSTED) {
        unusable = file.reason;
        return saved;
    }
    std::istringstream in(file.content);
    try {
        readComponentSettingsStream(in, saved, isSecret);
    } catch (const error& e) {
        unusable = trim(e.getMessages());
    }
    return saved;
}

} // namespace

ParamManager::ParamFileSaver::ParamFileSaver(std::ostream& out_, const ProductSettings& kept_)
    : kept(kept_), out(out_) {}

ParamManager::ParamFileSaver::~ParamFileSaver() {
    try {
        write();
    } catch (...) {
        // A destructor must stay quiet; the caller sees an empty output and writes nothing.
    }
}

void ParamManager::ParamFileSaver::visit(const ParamPtr& param) {
    const std::string productId = param->getComponents().front()->getProductId();
    if (!productId.empty()) visitedProducts.insert(productId);

    if (dynamic_cast<const ParamStatic*>(param.get()) != nullptr) return;
    if (dynamic_cast<const ParamHidden*>(param.get()) != nullptr) return;
    if (param->isUnset()) return;
    if (param->getBehaviour() != Param::REGULAR) return;
    if (productId.empty()) {
        LogRecord(0, LOG_LINE) << "ERROR: ParamManager: param " << param->getId() << " without product ID";
        return;
    }
    products[productId].push_back(param);
}

void ParamManager::ParamFileSaver::write() {
    if (products.empty()) {
        LogRecord(3, LOG_LINE) << "ParamManager::ParamFileSaver::~ParamFileSaver: nothing to dump";
        return;
    }
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> sections;
    for (const auto& product : kept) {
        if (visitedProducts.count(product.first) != 0) continue;
        auto& lines = sections[product.first];
        for (const auto& setting : product.second) lines.emplace_back(setting.first, setting.second);
    }
    for (const auto& product : products) {
        auto& lines = sections[product.first];
        for (const ParamPtr& param : product.second) lines.emplace_back(param->getId(), param->getStoredValue());
    }
    for (const auto& section : sections) writeSection(out, section.first, section.second);
}

void ParamManager::saveToFile() {
    const UmaskScope privateFiles(077);
    const std::string path = componentSettingsPath();
    const std::string directory = path.substr(0, path.rfind('/'));
    if (fileops::exists(directory) && !fileops::is_directory(directory)) {
        LogRecord(0, LOG_LINE) << "ERROR: path " << directory << " exists, but it is not directory";
        runRecord().saveFailure = "the path " + directory + " exists, but it is not a directory";
        return;
    }

    // A directory in place of the file: it cannot be opened for writing.
    const bool blocked = fileops::is_directory(path);
    std::string unusable;
    SecretSettings secrets;
    visit(secrets, ParamPtr(), false);
    const SecretSetting isSecret = [&secrets](const std::string& productId, const std::string& id) {
        return secrets(productId, id);
    };
    const ProductSettings kept = blocked ? ProductSettings() : readSavedSettings(path, isSecret, unusable);
    std::ostringstream content;
    {
        ParamFileSaver saver(content, kept);
        visit(saver, ParamPtr(), true);
    }
    // Nothing to save: the file keeps what it holds, so that a settings
    // object that never had values cannot empty it.
    if (content.str().empty()) return;
    if (!unusable.empty()) {
        LogRecord(0, LOG_LINE) << "ERROR: the settings file " << path << " is left as it is: " << unusable;
        runRecord().saveFailure = "the settings file " + path + " is left as it is: " + unusable;
        return;
    }

    if (!fileops::exists(directory)) fileops::create_directory(directory);
    // Written beside the path and renamed over it: the settings file is never
    // left half written.
    const int failure = blocked ? EISDIR : tryReplaceFile(path, content.str(), 0600).errorNumber;
    if (failure == 0) {
        LogRecord(3, LOG_LINE) << "The settings are saved in " << path;
        return;
    }
    LogRecord(0, LOG_LINE) << "ERROR: " << (messageFormat("err_file_create") % ".wendrix/options.ini");
    const std::string reason = std::strerror(failure);
    LogRecord(2, LOG_LINE) << "Writing " << path << " failed: " << reason;
    runRecord().saveFailure = "writing " + path + " failed: " + reason;
}
