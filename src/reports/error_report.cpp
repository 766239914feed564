#include "reports/error_report.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "config/options.h"
#include "config/secret_mask.h"
#include "settings/param.h"
#include "settings/param_manager.h"
#include "core/error.h"
#include "core/fileops.h"
#include "core/log.h"
#include "core/replace_file.h"
#include "core/run_records.h"
#include "core/spawn.h"
#include "core/unique_fd.h"
#include "core/util.h"
#include "reports/feedback.h"
#include "reports/packages_report.h"
#include "reports/reports_records.h"
#include "reports/to_install_report.h"

const char* const ReportError::kUtilityPath = "/usr/local/qvx/admin/bin/send-error-report";

namespace {

// The utility: reads the whole report, then mails it to root; without a
// mail command, or when mailing fails, the report stays in a file only root
// can read. Nothing leaves the host but through the local mail system.
const char* const kUtilityScript = R"SCRIPT(#!/bin/sh
# Hands an installer error report (standard input) to root.
# Usage: send-error-report install [--version VERSION]
umask 077
subject="Installer error report"
if [ "$1" = install ]; then shift; fi
if [ "$1" = --version ] && [ -n "$2" ]; then subject="$subject (version $2)"; fi
base=/var/orventhal
dir=$base/error-reports
# Another user who may change either directory could put a link in the
# report's place between its creation and its writing: the report is kept
# only where root alone may write, else it is mailed straight away.
trusted() {
    [ ! -L "$base" ] && [ ! -L "$dir" ] && mkdir -p "$dir" || return 1
    [ -d "$base" ] && [ -O "$base" ] && [ -d "$dir" ] && [ -O "$dir" ] || return 1
    [ -z "$(find "$base" -maxdepth 0 -perm /022)" ] && chmod 0700 "$dir"
}
if ! trusted; then
    command -v mail >/dev/null 2>&1 && exec mail -s "$subject" -- root
    exit 1
fi
file=$(mktemp "$dir/report.XXXXXX") || exit 1
cat > "$file" || exit 1
if command -v mail >/dev/null 2>&1 && mail -s "$subject" -- root < "$file"; then
    rm -f "$file"
fi
exit 0
)SCRIPT";

ErrorReportRecord& state() { return RunRecords::current<ErrorReportRecord>(); }

// The installation settings that are secret: their values and their names.
class SecretSettings : public ParamManager::Visitor {
public:
    void visit(const ParamPtr& param) override {
        if (!param) return;
        ++declared;
        if (!param->isSecret()) return;
        values.insert(param->getValue());
        names.insert(param->getId());
    }

    std::set<std::string> values;
    std::set<std::string> names;
    std::size_t declared = 0;
};

SecretSettings secretSettings() {
    SecretSettings secrets;
    if (const ParamManager* settings = ParamManager::getCurrent()) settings->visit(secrets, ParamPtr(), false);
    return secrets;
}

std::set<std::string> secretValues() {
    std::set<std::string> values = state().secrets;
    for (const char* name : {"WEB_SECRET", "WENDRIX_STATUS_COOKIE"})
        if (const char* value = std::getenv(name)) values.insert(value);
    const std::set<std::string> settings = secretSettings().values;
    values.insert(settings.begin(), settings.end());
    // A failure unwinds the driver, and its settings with it, before the
    // report goes; the manager the run made last may be another.
    const std::set<std::string>& given = ParamManager::secretValues();
    values.insert(given.begin(), given.end());
    values.erase(std::string());
    return values;
}

// The report's text from a file that is already unlinked: a utility that
// never reads cannot block us, as a full pipe would.
UniqueFd unlinkedCopy(const std::string& text) {
    UniqueFd fd(open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (!fd.valid()) {
        std::string name = "/tmp/wx-error-report.XXXXXX";
        fd = UniqueFd(mkostemp(&name[0], O_CLOEXEC));
        if (fd.valid()) unlink(name.c_str());
    }
    if (!fd.valid()) throw error(4, 1, 1, 2) << "Cannot keep the error report: " << std::strerror(errno);
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd.get(), text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw error(4, 1, 1, 2) << "Cannot keep the error report: " << std::strerror(n == 0 ? ENOSPC : errno);
        done += static_cast<size_t>(n);
    }
    if (lseek(fd.get(), 0, SEEK_SET) != 0) throw error(4, 1, 1, 2) << "Cannot keep the error report: " << std::strerror(errno);
    return fd;
}

// The text when it has at most `longest` bytes; else its first `head` bytes,
// a line of how many were left out, and its last bytes, `longest` in all.
std::string withoutMiddle(const std::string& text, std::size_t longest, std::size_t head) {
    if (text.size() <= longest) return text;
    return text.substr(0, head) + "\n[... " + std::to_string(text.size() - longest) + " bytes left out ...]\n" +
           text.substr(text.size() - (longest - head));
}

// Labels the utility for SELinux; a system without labels (or without the
// command) is no failure.
void label(const std::string& path) {
    try {
        spawn::Command command({"chcon", "system_u:object_r:bin_t:s0", path});
        command.openFile(0, "/dev/null", O_RDONLY).openFile(1, "/dev/null", O_WRONLY).openFile(2, "/dev/null", O_WRONLY);
        spawn::Process(command).wait();
    } catch (const error& failure) {
        LogRecord(3, LOG_LINE) << "DEBUG: chcon not run: " << errorMessages(failure);
    }
}

} // namespace

ErrorReportRecord::ErrorReportRecord(const ErrorReportRecord& other)
    : installerVersion(other.installerVersion), sourceUrl(other.sourceUrl), toInstall(other.toInstall),
      packages(other.packages), productVersion(other.productVersion), utilityReady(other.utilityReady),
      secrets(other.secrets) {
    report << other.report.str();
}

ReportError& ReportError::operator<<(const std::string& text) {
    if (level >= 0) LogRecord(level, LOG_RAW) << LogLines(text);
    if (!text.empty()) state().report << text;
    return *this;
}

SummaryWriter ReportError::writer(int level) {
    return [level](const std::string& text) { ReportError(level) << text; };
}

void ReportError::set_installer_version(const std::string& version, const std::string& date,
                                        const std::string& revision) {
    state().installerVersion = "Wendrix " + version + " (built on " + date + " revision " + revision + ")";
}

void ReportError::set_source_url(const std::string& source) { state().sourceUrl = source; }

void ReportError::set_product_version(const std::string& productId, const std::string& version) {
    LogRecord(3, LOG_LINE) << "DEBUG: ReportError::set_product_version(" << productId << ", " << version << ")";
    static const std::pair<const char*, const char*> kPairs[] = {
        {"zeq-sn", "zeq"}, {"zeq-mn", "zeqmn"}, {"talvo", "talvo"}};
    const std::string feedbackProduct = readFeedbackProduct();
    for (const auto& pair : kPairs)
        if (feedbackProduct == pair.first && productId == pair.second) state().productVersion = version;
}

void ReportError::set_to_install(const std::string& text) { state().toInstall = text; }

void ReportError::set_to_install(BuildManager* catalogue, ComponentManager* components) {
    std::ostringstream text;
    try {
        ToInstallReporter(catalogue, components).put(text);
    } catch (const error& failure) {
        LogRecord(2, LOG_LINE) << "Error report: the to-install summary stops: " << trim(failure.getMessages());
    } catch (const std::exception& failure) {
        LogRecord(2, LOG_LINE) << "Error report: the to-install summary stops: " << failure.what();
    }
    state().toInstall = text.str();
}

void ReportError::set_packages(const std::string& text) { state().packages = text; }

void ReportError::set_packages(const cpkgs_t& packages, Repository* repository) {
    std::ostringstream text;
    text << "==== Packages ======================\n";
    PackagesReporter(packages, repository, false).put(text);
    state().packages = text.str();
}

void ReportError::addSecret(const std::string& value) {
    if (!value.empty()) state().secrets.insert(value);
}

std::string ReportError::prepare_utility() {
    const std::string path = kUtilityPath;
    if (state().utilityReady) return path;
    prepareTrustedDirectory(fileops::dirname(path));
    replaceFile(path, kUtilityScript, 0755);
    label(path);
    state().utilityReady = true;
    return path;
}

void ReportError::install_utility() {
    try {
        prepare_utility();
    } catch (const std::exception& failure) {
        LogRecord(2, LOG_LINE) << "Error occured while trying to install error report utility: " << failure.what();
    } catch (const error& failure) {
        LogRecord(2, LOG_LINE) << "Error occured while trying to install error report utility: "
                               << errorMessages(failure);
    } catch (...) {
        LogRecord(2, LOG_LINE) << "Unknown error occured while trying to install error report utility.";
    }
}

std::string ReportError::command_line() {
    if (Options::argc <= 0 || Options::argv == nullptr) return std::string();
    // Before the build declares its settings (a run that fails earlier), any
    // NAME=value of the command line may be a password, as in the log's
    // start banner.
    const SecretSettings secrets = secretSettings();
    return maskedCommandLine(Options::argc, Options::argv, secrets.names, secrets.declared == 0) + " ";
}

std::string ReportError::assemble(const std::string& summary) {
    const ErrorReportRecord& s = state();
    const std::set<std::string> secrets = secretValues();
    // The collected text may copy files that hold a source's password in
    // its URL (the APT sources list): the password of every URL goes too.
    // Each part is masked before it is cut: a cut never splits a secret.
    const auto masked = [&](const std::string& text) { return maskedUrlPasswords(maskedSecrets(text, secrets)); };
    const std::string sections = s.installerVersion + "\n" + "Command line: " + command_line() + "\n" +
                                 "Source URL:   " + maskedUrl(s.sourceUrl) + "\n" + s.toInstall + s.packages +
                                 std::string(36, '=') + "\n\n";
    // The summary may quote a tool's whole output too: the sections stay.
    return withoutMiddle(masked(summary + "\n"), kLongestSummary, kSummaryHead) + masked(sections) +
           withoutMiddle(masked(s.report.str()), kLongestReport, kReportHead);
}

void ReportError::send(const std::string& summary) {
    try {
        if (isFeedbackAllowed() && !state().report.str().empty()) {
            const std::string path = prepare_utility();
            std::vector<std::string> argv = {path, "install"};
            if (!state().productVersion.empty()) {
                argv.push_back("--version");
                argv.push_back(state().productVersion);
            }
            UniqueFd input = unlinkedCopy(assemble(summary));
            spawn::Command command(argv);
            command.redirect(0, input.get()).openFile(1, "/dev/null", O_WRONLY).openFile(2, "/dev/null", O_WRONLY);
            spawn::startDetached(command);
        }
    } catch (const std::exception& failure) {
        LogRecord(2, LOG_LINE) << "Error occured while trying to analyse error report: " << failure.what();
    } catch (const error& failure) {
        LogRecord(2, LOG_LINE) << "Error occured while trying to analyse error report: " << errorMessages(failure);
    } catch (...) {
        LogRecord(2, LOG_LINE) << "Unknown error occured while trying to analyse error report.";
    }
    state().report.str(std::string());
    state().report.clear();
}

std::string ReportError::collectedText() { return state().report.str(); }

const std::string& ReportError::productVersion() { return state().productVersion; }
