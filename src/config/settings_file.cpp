#include "config/settings_file.h"

#include <cctype>
#include <cstring>
#include <sstream>

#include "config/secret_mask.h"
#include "config/setting_line.h"
#include "config/trusted_file.h"
#include "core/error.h"
#include "core/fileops.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/util.h"

namespace {

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Collects the product id of a section header that opens at line[pos] ("["
// already passed), going on over line ends until "]". False when the stream
// ends first.
bool readSectionId(std::istream& in, std::string& line, size_t pos, std::string& id, int& lineNumber) {
    for (;;) {
        for (; pos < line.size(); ++pos) {
            if (line[pos] == ']') return true;
            if (!isBlank(line[pos])) id += line[pos];
        }
        if (!std::getline(in, line)) return false;
        ++lineNumber;
        pos = 0;
    }
}

} // namespace

std::string componentSettingsPath() { return get_home_dir() + "/" + ".wendrix/options.ini"; }

bool anySettingIsSecret(const std::string&, const std::string&) { return true; }

bool isWritableSectionId(const std::string& productId) {
    if (productId.empty()) return false;
    for (unsigned char c : productId) {
        if (c == ']' || isBlank(static_cast<char>(c)) || c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

void readComponentSettingsStream(std::istream& in, ComponentSettings& settings, const SecretSetting& isSecret,
                                 int* lineNumber) {
    int ownLineNumber = 0;
    int& number = lineNumber != nullptr ? *lineNumber : ownLineNumber;
    number = 0;
    std::string productId;
    std::string line;
    while (std::getline(in, line)) {
        ++number;
        size_t pos = 0;
        while (pos < line.size() && isBlank(line[pos])) ++pos;
        // Blank lines and comments may stand anywhere, also before a header.
        if (pos == line.size() || line[pos] == '#') continue;
        if (line[pos] == '[') {
            std::string id;
            if (!readSectionId(in, line, pos + 1, id, number)) return;
            productId = id;
            LogRecord(2, LOG_LINE) << "read options.ini: prod_id=" << escapeControls(productId);
            continue;
        }
        std::string name, value;
        parseSettingText(line, name, value, SettingNames::SETTING_ID);
        const std::string shown =
            isSecret(productId, name) || isSecretName(name) ? std::string(kMaskedSecret) : escapeControls(value);
        LogRecord(2, LOG_LINE) << "read options.ini: '" << name << "' = '" << shown << "'";
        if (productId.empty())
            throw error(3, 1, 1, 2) << "broken component options.ini file: [prod_id] must precede any name=val lines";
        settings[productId][name] = value;
    }
}

void Options::readComponentSettings() {
    const std::string path = componentSettingsPath();
    if (!fileops::exists(path)) return;
    LogRecord(2, LOG_LINE) << "Read component settings from " << path;
    const TrustedFile file = readTrustedFile(path);
    if (file.status == TrustedFile::OPEN_FAILED) {
        LogRecord(1, LOG_LINE) << "ERROR: " << (messageFormat("err_fileread2") % path % std::strerror(file.errorNumber));
        return;
    }
    if (file.status == TrustedFile::UNTRUSTED) {
        warnUntrustedFile(path, file.reason);
        return;
    }
    // A broken file costs its settings, not the run: commands that need no
    // installation settings go on, and the settings model refuses to load
    // (componentSettingsProblem) rather than install without them.
    std::istringstream in(file.content);
    int lineNumber = 0;
    ComponentSettings read;
    try {
        readComponentSettingsStream(in, read, anySettingIsSecret, &lineNumber);
    } catch (const error& e) {
        componentSettingsProblem = "The settings file " + path + " is broken at line " + std::to_string(lineNumber) +
                                   ": " + trim(e.getMessages());
        LogRecord(0, LOG_LINE) << "WARNING: " << componentSettingsProblem;
        return;
    }
    for (const auto& product : read)
        for (const auto& setting : product.second) componentSettings[product.first][setting.first] = setting.second;
}
