// The rc file ".wendrixrc", the environment and the additional sources.

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "config/config_records.h"
#include "config/options.h"
#include "config/secret_mask.h"
#include "config/setting_line.h"
#include "config/trusted_file.h"
#include "core/error.h"
#include "core/fileops.h"
#include "core/lists.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/opsys.h"
#include "core/util.h"
#include "messages/messages.h"

namespace {

// Finds the per-user settings file, turns its lines into option fields, and adds the settings
// taken from the environment and the extra package sources. A line travels from the trusted-file
// read through the setting-line parser to a table that maps its key to a handler, and the handler
// writes into the `Options` object or, for a few keys, into process-wide state such as the system
// overrides. An unknown key is logged and skipped, while a value that a handler refuses raises an
// error that ends the reading. Lines take effect in file order, so those before a refused one have
// already been applied.
const char* const kRcFileName = ".wendrixrc";

using RcHandler = void (*)(Options&, const std::string& name, const std::string& value);

// One row of the key table. The handler receives the key's name as well as its value because
// several keys share a handler and the messages must name the one that was written.
struct RcKey {
    const char* key;
    RcHandler apply;
};

// Accepts the key and drops its value without a warning. Removing such a row from the table would
// make the key count as unknown and be logged as one.
void ignoreKey(Options&, const std::string&, const std::string&) {}

void deprecatedKey(Options&, const std::string& name, const std::string&) {
    LogRecord(1, LOG_LINE) << (messageFormat("warn_deprecated_option") % name);
}

// The leading number of a text as atoi reads it (blanks and a sign first,
// no digits give 0), without its undefined overflow.
int leadingNumber(const std::string& text) {
    // strtol itself saturates at the limits of long; the two checks below narrow that to int.
    // "3128abc" gives 3128, "abc" gives 0 and "99999999999" gives INT_MAX.
    errno = 0;
    const long number = std::strtol(text.c_str(), nullptr, 10);
    if (number > INT_MAX) return INT_MAX;
    if (number < INT_MIN) return INT_MIN;
    return static_cast<int>(number);
}

// Only a yes value touches the tiers; a no leaves whatever an earlier line set. Any other text
// raises the error of parseRcBool, which names the key actually used.
void showAllReleases(Options& o, const std::string& name, const std::string& value) {
    if (Options::parseRcBool(name, value)) o.setTiers("");
}

// `field` is a bare member name of Options. The lambda captures nothing, which is what lets it
// convert to the plain function pointer RcHandler.
#define WX_RC_BOOL(field) [](Options& o, const std::string& n, const std::string& v) { o.field = Options::parseRcBool(n, v); }
// `target` is a whole expression, so it can name a field through `o` or something outside the
// options, such as an override of Opsys. The cast to void keeps `o` used in the second case.
#define WX_RC_TEXT(target) [](Options& o, const std::string&, const std::string& v) { (void)o; target = v; }

// In the order in which the keys are compared; the first equal key applies.
const RcKey kRcKeys[] = {
    {"SOURCE_TYPE", ignoreKey},
    {"SOURCE", [](Options& o, const std::string&, const std::string& v) { o.source = SourceUrl(v); }},
    {"USE_TALVO_UPDATES", WX_RC_BOOL(useTalvoUpdates)},
    {"ADDITIONAL_SOURCE", [](Options& o, const std::string&, const std::string& v) { o.addAdditionalSource(v, false); }},
    {"FREEBSD_PORTS_URL", ignoreKey},
    {"FREEBSD_PORTS_INDEX_URL", ignoreKey},
    {"FREEBSD_MASTER_SITE", ignoreKey},
    {"FREEBSD_PKG_SITES", ignoreKey},
    {"PORTUPGRADE_ARGS", ignoreKey},
    {"TARGET", WX_RC_TEXT(o.targetDir)},
    {"PROXY_HOST", WX_RC_TEXT(o.proxy.host)},
    {"PROXY_PORT", [](Options& o, const std::string&, const std::string& v) { o.proxy.port = leadingNumber(v); }},
    {"PROXY_USER", WX_RC_TEXT(o.proxy.user)},
    {"PROXY_PASSWORD", WX_RC_TEXT(o.proxy.password)},
    {"ALLOW_KERNEL_INSTALL", WX_RC_BOOL(allowKernelInstall)},
    {"UPGRADE_SYSTEM_PACKAGES", WX_RC_BOOL(upgradeSystemPackages)},
    {"REMOVE_PACKAGES_TREE", WX_RC_BOOL(forceRemovePackagesTree)},
    {"SKIP_EXAMINE", WX_RC_BOOL(skipComponentsCheck)},
    {"DO_CVSUP", deprecatedKey},
    {"SUPFILE_OR_URL", deprecatedKey},
    {"CVSUP_HOST", ignoreKey},
    {"NOTIFY_EMAIL", WX_RC_TEXT(o.notifyEmail)},
    {"HOLD_PACKAGES",
     [](Options& o, const std::string&, const std::string& v) {
         try {
             appendCommaList(o.holdPackages, v);
         } catch (error& e) {
             // The error is caught by reference and rethrown with a bare throw, so the added line
             // travels with the original message.
             e.addLine(2, 1, 1, 2) << Messages::get("err_holdpkgs_list");
             throw;
         }
     }},
    {"CLEAR_SCREEN", [](Options&, const std::string& n, const std::string& v) { runSwitches().noClearScreen = !Options::parseRcBool(n, v); }},
    {"TRUNCATE_LOG", WX_RC_BOOL(truncateLog)},
    {"SEPARATE_LOGS", WX_RC_BOOL(separateLogs)},
    {"SEND_EXECUTION_SUMMARY", [](Options& o, const std::string&, const std::string&) { o.sendExecutionSummary = true; }},
    {"ALLOW_TO_USE_UP2DATE", WX_RC_BOOL(allowUp2date)},
    {"USE_EXISTING_PORTS", WX_RC_BOOL(useExistingPorts)},
    {"DEBUG", WX_RC_BOOL(debug)},
    {"USE_YUM", [](Options& o, const std::string& n, const std::string& v) { o.useYum = Options::parseRcBool(n, v) ? 1 : 0; }},
    {"CHECK_DISK_SPACE", WX_RC_BOOL(checkDiskSpace)},
    {"OVERRIDE_OS_NAME", WX_RC_TEXT(Opsys::overrides().name)},
    {"OVERRIDE_OS_VENDOR", WX_RC_TEXT(Opsys::overrides().vendor)},
    {"OVERRIDE_OS_VERSION", WX_RC_TEXT(Opsys::overrides().version)},
    {"OVERRIDE_OS_ARCH", WX_RC_TEXT(Opsys::overrides().arch)},
    {"OVERRIDE_ENVIRONMENT", WX_RC_TEXT(Opsys::overrides().environment)},
    {"RELEASE_TIERS_FILTER", [](Options& o, const std::string&, const std::string& v) { o.setTiers(v); }},
    {"SHOW_HIDDEN_COMPONENTS", WX_RC_BOOL(showHiddenComponents)},
    {"SHOW_ALL_RELEASES", showAllReleases},
    {"SHOW_ALL_VERSIONS", showAllReleases},
    {"DISABLE_RELEASE_TIERS_FILTER", showAllReleases},
    {"DOWNLOAD_RETRY_COUNT",
     [](Options& o, const std::string&, const std::string& v) {
         o.retryCount = readPositiveNumber(v, error(2, 1, 1, 2) << (messageFormat("err_retry_arg") % "DOWNLOAD_RETRY_COUNT"));
     }},
    {"SKIP_GPG_CHECK", WX_RC_BOOL(skipGpgCheck)},
    {"GPG_KEY_FINGERPRINTS",
     [](Options& o, const std::string&, const std::string& v) { appendCommaList(o.gpgKeyFingerprints, v); }},
    {"EXT_CATALOG_URL", WX_RC_TEXT(o.extCatalogUrl)},
    {"SSL_PROTOCOLS", WX_RC_TEXT(o.sslProtocols)},
    {"SSL_CIPHERS", WX_RC_TEXT(o.sslCiphers)},
};

#undef WX_RC_BOOL
#undef WX_RC_TEXT

// What the log shows of an rc setting's value: one line, secrets masked.
std::string loggedRcValue(const std::string& name, const std::string& value) {
    if (name == "ADDITIONAL_SOURCE") return escapeControls(maskedSourceDefinition(value));
    return escapeControls(maskedValue(name, value));
}

// The first candidate that is a file and passes the ownership check, with its
// content; the empty text when there is none. Untrusted candidates are
// skipped, with a warning when `warn` is set.
std::string locateRcFile(TrustedFile& file, bool warn) {
    for (const std::string& path : Options::rcFileCandidates()) {
        if (!fileops::is_file(path)) continue;
        // `file` is overwritten for each candidate, so after an empty result it may still describe
        // a rejected one. Callers must test the returned path before using it.
        file = readTrustedFile(path);
        if (file.status == TrustedFile::UNTRUSTED) {
            if (warn) warnUntrustedFile(path, file.reason);
            continue;
        }
        // Returned even when the content could not be read. The search ends here, and readRcFile
        // reports the failure instead of quietly falling back to the next candidate.
        return path;
    }
    return std::string();
}

} // namespace

// The order is the precedence: locateRcFile takes the first usable path, so a file in the
// configuration directory hides the one in the home directory, and the two are not merged.
std::vector<std::string> Options::rcFileCandidates() {
    const std::string home = get_home_dir();
    std::string configDir;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // An absolute XDG_CONFIG_HOME is used as it stands and a relative one is placed under the home
    // directory: with home "/home/u", "conf" leads to "/home/u/conf/.wendrixrc".
    if (xdg == nullptr)
        configDir = home + "/.config";
    else if (xdg[0] == '/')
        configDir = xdg;
    else
        configDir = home + "/" + xdg;
    return {configDir + "/" + kRcFileName, home + "/" + kRcFileName};
}

// Runs the same search as readRcFile but without warnings, and discards the content. The result is
// empty when no candidate qualifies.
std::string Options::findRcFile() {
    TrustedFile file;
    return locateRcFile(file, false);
}

bool Options::parseSettingLine(std::istream& in, std::string& name, std::string& value) {
    // The leading `::` selects the free function; without it the name would resolve to this
    // member, which would call itself without end.
    return ::parseSettingLine(in, name, value);
}

// Exactly four spellings are accepted. "Yes", "true", "1" and the empty text all raise the error.
bool Options::parseRcBool(const std::string& name, const std::string& value) {
    if (value == "yes" || value == "YES") return true;
    if (value == "no" || value == "NO") return false;
    throw error(2, 1, 1, 2) << (messageFormat("err_bool_val") % value % name);
}

void Options::readRcFile() {
    LogRecord(1, LOG_LINE) << "Try to find rcfile...";
    TrustedFile file;
    const std::string path = locateRcFile(file, true);
    if (path.empty()) {
        LogRecord(1, LOG_LINE) << "Wendrix rcfile not found.";
        return;
    }
    LogRecord(1, LOG_LINE) << "Wendrix found rcfile at " << path;
    // Reached only with a candidate that was found and not rejected as untrusted, so a missing
    // file is no error but an unreadable one is.
    if (file.status != TrustedFile::READ) throw error(4, 1, 1, 2) << (messageFormat("err_rcfile_open") % path);

    std::istringstream in(file.content);
    std::string name, value;
    while (parseSettingLine(in, name, value)) {
        LogRecord(2, LOG_LINE) << "Option from rc file:: '" << name << "' = '" << loggedRcValue(name, value) << "'";
        const RcKey* key = nullptr;
        for (const RcKey& candidate : kRcKeys) {
            if (name == candidate.key) {
                key = &candidate;
                break;
            }
        }
        // Keys are compared exactly, case included, so "debug" ends up here although "DEBUG" is
        // known. The rest of the file is still read.
        if (key == nullptr) {
            LogRecord(0, LOG_LINE) << Messages::get("err_rc_param") << "'" << name << "' = '"
                                   << loggedRcValue(name, value) << "'";
            continue;
        }
        key->apply(*this, name, value);
    }
}

// A variable that is not set leaves its field as the earlier layers made it. The debug switch can
// only be turned on here, not off.
void Options::readEnvironment() {
    // Set with any value, the empty one included.
    if (std::getenv("TALVO_INSTALLER_DEBUG") != nullptr) debug = true;
    if (const char* page = std::getenv("WX_WEB_UI_DEFAULT_PAGE_OVERRIDE")) webUiDefaultPage = page;
    if (const char* cookie = std::getenv("WENDRIX_STATUS_COOKIE")) statusCookie = cookie;
    // A restarted installer receives its proxy password here rather than on
    // its command line, which every local user can read in /proc. Read once:
    // nothing it starts inherits it, and its own environment memory no
    // longer shows it.
    if (std::getenv(kProxyPasswordVariable) != nullptr) proxy.password = takeEnv(kProxyPasswordVariable);
}

// Takes "type,priority,url", optionally followed by user and password. The entry is completed and
// checked before the list is touched, so a refused definition leaves the list unchanged.
void Options::addAdditionalSource(const std::string& definition, bool passwordFromEnvironment) {
    try {
        const auto fields = splitCommaList(definition);
        std::vector<std::string> field(fields.begin(), fields.end());
        // User and password come together or not at all: four fields are refused just like two.
        if (field.size() != 3 && field.size() != 5) throw error(2, 1, 1, 2) << Messages::get("err_bad_src_nargs");
        AdditionalSource added;
        added.type = field[0];
        added.priority = parseNumber(field[1]);
        added.url = field[2];
        if (field.size() == 5) {
            added.user = field[3];
            added.password = field[4];
            if (added.priority < 1 || added.priority > 999) throw error(2, 1, 1, 2) << Messages::get("err_src_priority");
        }
        // On the command line the fifth field names a variable, so that the
        // password stays out of the process list.
        if (passwordFromEnvironment && !added.password.empty()) {
            // With a fifth field of "SRC_PW", the password becomes the value of the variable
            // SRC_PW. An empty fifth field skips the lookup and stays an empty password.
            const char* secret = std::getenv(added.password.c_str());
            if (secret == nullptr)
                throw error() << "Can't get password from environment variable " << added.password
                              << " - variable is not defined";
            added.password = secret;
        }
        for (AdditionalSource& existing : additionalSources) {
            if (existing.url == added.url) {
                existing = added;
                return;
            }
        }
        additionalSources.push_back(added);
    } catch (error& e) {
        // The definition is masked because its fifth field may be the password itself, and this
        // message repeats the text the user wrote.
        e.addLine(2, 1, 1, 2) << (messageFormat("err_src_args") % maskedSourceDefinition(definition));
        throw;
    }
}
