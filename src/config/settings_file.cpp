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

namespace {

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Collects the product id of a section header that opens at line[pos] ("["
// already passed), going on over line ends until "]". False when the stream
// ends first.
bool readSectionId(std::istream& in, std::string& line, size_t pos, std::string& id) {
    for (;;) {
        for (; pos < line.size(); ++pos) {
            if (line[pos] == ']') return true;
            if (!isBlank(line[pos])) id += line[pos];
        }
        if (!std::getline(in, line)) return false;
        pos = 0;
    }
}

} // namespace

std::string componentSettingsPath() { return get_home_dir() + "/" + ".wendrix/options.ini"; }

void readComponentSettingsStream(std::istream& in, ComponentSettings& settings) {
    std::string productId;
    std::string line;
    while (std::getline(in, line)) {
        size_t pos = 0;
        while (pos < line.size() && isBlank(line[pos])) ++pos;
        // Blank lines and comments may stand anywhere, also before a header.
        if (pos == line.size() || line[pos] == '#') continue;
        if (line[pos] == '[') {
            std::string id;
            if (!readSectionId(in, line, pos + 1, id)) return;
            productId = id;
            LogRecord(2, LOG_LINE) << "read options.ini: prod_id=" << productId;
            continue;
        }
        std::string name, value;
        parseSettingText(line, name, value, SettingNames::SETTING_ID);
        LogRecord(2, LOG_LINE) << "read options.ini: '" << name << "' = '" << maskedValue(name, value) << "'";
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
    std::istringstream in(file.content);
    readComponentSettingsStream(in, componentSettings);
}
