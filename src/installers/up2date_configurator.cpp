#include "installers/up2date_configurator.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

#include "config/secret_mask.h"
#include "core/control_characters.h"
#include "core/child_process.h"
#include "core/error.h"
#include "core/fileops.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/opsys.h"
#include "core/replace_file.h"
#include "core/util.h"
#include "installers/gpg_key_manager.h"
#include "installers/install_up2date.h"
#include "messages/messages.h"
#include "packages/system/work_dir.h"
#include "sources/source_manager.h"
#include "sources/source_talvo.h"

const char* const Up2dateConfigurator::sourcesFile = "/etc/sysconfig/rhn/sources";
const char* const Up2dateConfigurator::configFile = "/etc/sysconfig/rhn/up2date";

// Kept to what the Python of the old systems (2.3) and Python 3 both accept.
const char* const Up2dateConfigurator::scriptText =
    "#!/usr/bin/python -u\n"
    "import sys\n"
    "sys.path.insert(0, \"/usr/share/rhn/\")\n"
    "try:\n"
    "    from up2date_client.config import NetworkConfig\n"
    "    ConfigClass = NetworkConfig\n"
    "except ImportError:\n"
    "    from up2date_client.config import ConfigFile\n"
    "    ConfigClass = ConfigFile\n"
    "\n"
    "SKIP = \"dummy-selinux-*\"\n"
    "\n"
    "def value(cfg, key):\n"
    "    try:\n"
    "        return cfg[key]\n"
    "    except KeyError:\n"
    "        return None\n"
    "\n"
    "def main(args):\n"
    "    cfg = ConfigClass()\n"
    "    cfg.load(\"/etc/sysconfig/rhn/up2date\")\n"
    "    if str(value(cfg, \"noReplaceConfig\")) == \"1\":\n"
    "        sys.stdout.write(\"Notice: turn 'noReplaceConfig' option off\\n\")\n"
    "        cfg[\"noReplaceConfig\"] = 0\n"
    "    skip = value(cfg, \"pkgSkipList\")\n"
    "    if skip is None:\n"
    "        skip = []\n"
    "    elif type(skip) != type([]):\n"
    "        if skip:\n"
    "            skip = [skip]\n"
    "        else:\n"
    "            skip = []\n"
    "    if \"skip-dummy-selinux\" in args:\n"
    "        if SKIP not in skip:\n"
    "            skip.append(SKIP)\n"
    "    else:\n"
    "        while SKIP in skip:\n"
    "            skip.remove(SKIP)\n"
    "    cfg[\"pkgSkipList\"] = skip\n"
    "    if \"debug\" in args:\n"
    "        cfg[\"debug\"] = 2\n"
    "    cfg.save()\n"
    "\n"
    "try:\n"
    "    main(sys.argv[1:])\n"
    "except SystemExit:\n"
    "    raise\n"
    "except:\n"
    "    sys.stderr.write(\"up2date configuration failed: %s\\n\" % sys.exc_info()[1])\n"
    "    sys.exit(1)\n";

namespace {

const char* const kBackupSuffix = ".wxback";
// Beside a file the run created, in place of a backup.
const char* const kCreatedSuffix = ".wxcreated";

// Keeps what the file is now: a copy beside it, or a marker when it is absent.
void backUp(const std::string& path) {
    const std::string backup = path + kBackupSuffix;
    const std::string marker = path + kCreatedSuffix;
    if (fileops::exists(path)) {
        fileops::remove(backup);
        fileops::copy_file(path, backup);
        fileops::remove(marker);
    } else {
        fileops::touch(marker);
    }
}

// Puts the file back as backUp found it; nothing without a backup or marker.
// A link at the path stays: the file it leads to gets the original back,
// with the label it has.
void putBack(const std::string& path) {
    const std::string backup = path + kBackupSuffix;
    const std::string marker = path + kCreatedSuffix;
    if (fileops::exists(backup)) {
        struct stat status;
        if (::stat(backup.c_str(), &status) != 0)
            throw error(4, 1, 1, 2) << (messageFormat("err_fileread1") % backup % std::strerror(errno));
        replaceLinkedFileFrom(path, backup, status.st_mode & 07777);
        fileops::remove(backup);
        fileops::remove(marker);
    } else if (fileops::exists(marker)) {
        fileops::remove(linkedFile(path));
        fileops::remove(marker);
    }
}

error writeError(const std::string& path, int errnum) {
    return error(4, 1, 1, 2) << (messageFormat("err_filewrite1") % path % std::strerror(errnum));
}

// The script as a new private file (mode 0600) in the installer's work
// directory; removed when this goes.
class ScriptFile {
public:
    ScriptFile() {
        int failure = 0;
        const std::string& directory = privateWorkDirectory(&failure);
        if (directory.empty())
            throw error(4, 1, 1, 2) << (messageFormat("err_mkdir") % "/tmp/wendrix.XXXXXX" % std::strerror(failure));
        std::string pattern = directory + "/wendrix_up2date_configure.XXXXXX";
        const int fd = ::mkstemp(&pattern[0]);
        if (fd < 0) throw writeError(pattern, errno);
        path = pattern;
        const std::string text = Up2dateConfigurator::scriptText;
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                const int errnum = n < 0 ? errno : ENOSPC;
                ::close(fd);
                throw writeError(path, errnum);
            }
            done += static_cast<std::size_t>(n);
        }
        if (::close(fd) != 0) throw writeError(path, errno);
    }
    ~ScriptFile() {
        if (!path.empty()) ::unlink(path.c_str());
    }
    ScriptFile(const ScriptFile&) = delete;
    ScriptFile& operator=(const ScriptFile&) = delete;

    std::string path;
};

} // namespace

Up2dateConfigurator::Up2dateConfigurator(const std::string& source, SourceManager* sourceManager,
                                         Repository* repository, InstallChoices choices)
    : source(source),
      sourceManager(sourceManager),
      repository(repository),
      choices(std::move(choices)),
      keyManagerFactory([pinned = this->choices.gpgKeyFingerprints] { return GpgKeyManager::create(pinned); }) {
    restoreBackups();
}

void Up2dateConfigurator::restoreBackups() {
    putBack(configFile);
    putBack(sourcesFile);
}

void Up2dateConfigurator::configureSources() {
    restoreBackups();
    doConfigureSystem();
}

Installer* Up2dateConfigurator::createInstaller(const InstallRequest& request) {
    // up2date checks the signatures with the keys installed on the system,
    // whatever the build descriptions say, unless the administrator turned
    // checks off (the request's choice).
    return new InstallUp2date(repository, request, this);
}

const Package* Up2dateConfigurator::doGetAvailablePackage(const std::string&) { return nullptr; }

void Up2dateConfigurator::restoreConfiguration() { restoreBackups(); }

void Up2dateConfigurator::doConfigureSystem() {
    try {
        backUp(configFile);
        // From here on the end of the run puts the files back, whatever fails.
        configured = true;
        runConfigureScript();
        appendSourceLines();
        importKeys();
    } catch (error& e) {
        e.addLine(0, 0, 0, 0) << Messages::get("err_up2date_configure_failed");
        throw;
    }
}

void Up2dateConfigurator::runConfigureScript() {
    const ScriptFile script;
    std::vector<std::string> command{"python", script.path};
    if (Opsys().getEnvironment() != "kx") command.push_back("skip-dummy-selinux");
    if (choices.debug) command.push_back("debug");
    executeProgram(command, true, true);
}

std::vector<const SourceTalvo*> Up2dateConfigurator::productSources() const {
    if (sourceManager == nullptr) throw WX_INTERNAL_ERROR("Up2dateConfigurator");
    std::vector<const SourceTalvo*> found;
    for (const std::shared_ptr<Source>& each : sourceManager->sources) {
        const SourceTalvo* product = dynamic_cast<const SourceTalvo*>(each.get());
        if (product != nullptr && product->kind != 'u') found.push_back(product);
    }
    return found;
}

void Up2dateConfigurator::importKeys() {
    if (choices.skipGpgCheck) return;
    const std::vector<const SourceTalvo*> sources = productSources();
    if (std::none_of(sources.begin(), sources.end(), [](const SourceTalvo* s) { return !s->gpgKey.empty(); })) return;
    const std::unique_ptr<GpgKeyManager> keys = keyManagerFactory();
    importProductKeys(*keys, sources);
}

std::vector<std::string> Up2dateConfigurator::sourceLines() const {
    const std::string type = !source.empty() && source[0] == '/' ? "dir" : "yum";
    std::vector<std::string> lines;
    for (const SourceTalvo* product : productSources()) {
        const std::string label = product->kind == 'b' ? "dist" : "thirdparty";
        const std::string channel = product->name + "-" + label + "-rpms";
        const std::string location = trim(product->fetcher.mainSourceUrl + product->fetcher.subdirsOffset);
        const std::string line = trim(type + " " + channel + " " + location);
        if (hasControlCharacter(line))
            throw error(1, 1, 1, 2) << "The package source '" << escapeControls(product->name)
                                    << "' holds a control character and can not be given to up2date: '"
                                    << escapeControls(maskedUrl(line)) << "'.";
        // up2date splits the line at its blanks: one in the channel's name
        // or in the location would shift the fields that follow it.
        if (channel.find(' ') != std::string::npos || location.find(' ') != std::string::npos)
            throw error(1, 1, 1, 2) << "The package source '" << escapeControls(product->name)
                                    << "' holds a blank and can not be given to up2date: '"
                                    << escapeControls(maskedUrl(line)) << "'.";
        lines.push_back(line);
    }
    return lines;
}

void Up2dateConfigurator::appendSourceLines() {
    const std::vector<std::string> lines = sourceLines();
    std::set<std::string> present;
    std::string content;
    struct stat status;
    const bool existed = ::stat(sourcesFile, &status) == 0;
    {
        std::ifstream in(sourcesFile);
        std::ostringstream whole;
        whole << in.rdbuf();
        content = whole.str();
    }
    std::istringstream in(content);
    for (std::string line; std::getline(in, line);) present.insert(trim(line));
    std::vector<std::string> kept;
    for (const std::string& line : lines)
        if (present.insert(line).second) kept.push_back(line);
    if (kept.empty()) return;

    backUp(sourcesFile);
    std::string block = "\n## This is temporary appended by Wendrix in order to \n"
                        "## specify source of product's packages for up2date.\n";
    for (const std::string& line : kept) {
        LogRecord(1, LOG_LINE) << "add line '" << maskedUrl(line) << "' to up2date's sources";
        block += line + "\n";
    }
    // A new file in place of the old one rather than lines added to it: a
    // reader that holds the old file open never sees the lines, and the
    // password of a source's URL is for root alone. Written where a link
    // leads, with the old file's label.
    const mode_t mode = existed ? status.st_mode & 0777 : 0644;
    replaceLinkedFile(sourcesFile, content + block, holdsUrlPassword(block) ? 0600 : mode);
}
