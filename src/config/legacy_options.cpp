// The option-based command line: "--select-product-id talvo --upgrade-installed-components" and the like.

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <getopt.h>

#include "config/config_records.h"
#include "config/options.h"
#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/opsys.h"
#include "core/util.h"
#include "messages/messages.h"

namespace {

// One handler per option; options that share a handler share the value.
enum LegacyOption : int {
    // Equal to the characters that getopt_long returns for the short options, so "-h" and "--help"
    // reach the same case of applyLegacyOption.
    OPT_HELP = 'h',
    OPT_VERSION = 'v',
    // Numbering starts above every character code, so a long option can't be mistaken for a short
    // one or for the '?' that getopt_long returns on a refused word.
    OPT_SOURCE_TYPE = 256,
    OPT_SOURCE,
    OPT_TARGET,
    OPT_ADD_SOURCE,
    OPT_DISABLE_TALVO_SYS_UPDATES,
    OPT_PROXY_HOST,
    OPT_PROXY_PORT,
    OPT_PROXY_USER,
    OPT_PROXY_PASSWORD,
    OPT_QUERY_STATUS,
    OPT_CHECK_UPDATES,
    OPT_SHOW_ALL_RELEASES,
    OPT_SHOW_OS_LIST,
    OPT_SHOW_RELEASES,
    OPT_SHOW_INSTALLATION_TYPES,
    OPT_SHOW_COMPONENTS,
    OPT_SHOW_OPTIONS,
    OPT_SHOW_PACKAGES,
    OPT_SHOW_SOURCE_TYPES,
    OPT_SHOW_SOURCES,
    OPT_MIRROR_OS,
    OPT_INSTALLATION_TYPE,
    OPT_INSTALL_COMPONENT,
    OPT_INSTALL_EVERYTHING,
    OPT_UPGRADE_INSTALLED,
    OPT_INCLUDE_CLASS,
    OPT_REMOVE_COMPONENT,
    OPT_REMOVE_PACKAGE,
    OPT_FORCE_REMOVE_TREE,
    OPT_REMOVE_EVERYTHING,
    OPT_INTERACTIVE_UNINSTALL,
    OPT_SELECT_PRODUCT_ID,
    OPT_SET_OPTION,
    OPT_SELECT_RELEASE_ID,
    OPT_SELECT_RELEASE_LATEST,
    OPT_SELECT_RELEASE_CURRENT,
    OPT_ENABLE_XML_OUTPUT,
    OPT_OVERRIDE_OS_NAME,
    OPT_OVERRIDE_OS_VENDOR,
    OPT_OVERRIDE_OS_VERSION,
    OPT_OVERRIDE_OS_ARCH,
    OPT_OVERRIDE_ENVIRONMENT,
    OPT_INSTALL_SYSTEM_ONLY,
    OPT_ALLOW_KERNEL_INSTALL,
    OPT_DISABLE_MAJOR_UPDATES,
    OPT_UPGRADE_SYSTEM_PACKAGES,
    OPT_USE_EXISTING_PORTS,
    // Accepted with a warning in the log and no other effect; OPT_DROPPED is passed over without a
    // word. Both stay in the table so that old command lines still parse and, where the option had
    // a value, that value is consumed with it.
    OPT_DEPRECATED,
    OPT_DROPPED,
    OPT_WEB_INTERFACE,
    OPT_SSL_CERT,
    OPT_WITHOUT_SSL,
    OPT_CONSOLE_INTERFACE,
    OPT_DISABLE_BROWSER,
    OPT_WITH_SSL,
    OPT_SERVICE_MODE,
    OPT_REINSTALL_PATCH,
    OPT_SKIP_PATCH,
    OPT_DOWNLOAD_RETRY_COUNT,
    OPT_SKIP_GPG_CHECK,
    OPT_NO_CLEAR,
    OPT_TRUNCATE_LOG,
    OPT_SEPARATE_LOGS,
    OPT_NO_DAEMON,
    OPT_NOTIFY_EMAIL,
    OPT_SKIP_COMPONENTS_CHECK,
    OPT_PRINT_BINARY_VERSION,
    OPT_SET_INTERACTION_MODE,
    OPT_SKIP_CLEANUP,
    OPT_DISABLE_SELF_UPGRADE,
    OPT_DEBUG,
    OPT_NO_SPACE_CHECK,
    OPT_ENABLE_FEEDBACK,
    OPT_DISABLE_FEEDBACK,
    OPT_TIER,
    OPT_ALL_VERSIONS,
    OPT_SET_FEEDBACK_PRODUCT,
    OPT_SET_FEEDBACK_GROUP,
    OPT_SHOW_HIDDEN_COMPONENTS,
    OPT_EXT_CATALOG_URL,
};

// The flag column is null throughout, which makes getopt_long return the last column as its
// result. A new row needs a case in applyLegacyOption, or it ends in the default error. It can
// also make a shortened name ambiguous: "--proxy-p" already fits both proxy-port and
// proxy-password. The closing row of nulls is getopt_long's end mark, and the loops over the table
// below have to step over its null name. "service-mode" takes an optional value, which getopt_long
// accepts only after '='.
const struct option legacyOptionTable[] = {
    {"source-type", required_argument, nullptr, OPT_SOURCE_TYPE},
    {"source", required_argument, nullptr, OPT_SOURCE},
    {"target", required_argument, nullptr, OPT_TARGET},
    {"add-source", required_argument, nullptr, OPT_ADD_SOURCE},
    {"disable-talvo-sys-updates", no_argument, nullptr, OPT_DISABLE_TALVO_SYS_UPDATES},
    {"proxy-host", required_argument, nullptr, OPT_PROXY_HOST},
    {"proxy-port", required_argument, nullptr, OPT_PROXY_PORT},
    {"proxy-user", required_argument, nullptr, OPT_PROXY_USER},
    {"proxy-password", required_argument, nullptr, OPT_PROXY_PASSWORD},
    {"query-status", no_argument, nullptr, OPT_QUERY_STATUS},
    {"check-updates", no_argument, nullptr, OPT_CHECK_UPDATES},
    {"show-all-releases", no_argument, nullptr, OPT_SHOW_ALL_RELEASES},
    {"show-os-list", no_argument, nullptr, OPT_SHOW_OS_LIST},
    {"show-releases", no_argument, nullptr, OPT_SHOW_RELEASES},
    {"show-installation-types", no_argument, nullptr, OPT_SHOW_INSTALLATION_TYPES},
    {"show-components", no_argument, nullptr, OPT_SHOW_COMPONENTS},
    {"show-options", no_argument, nullptr, OPT_SHOW_OPTIONS},
    {"show-packages", no_argument, nullptr, OPT_SHOW_PACKAGES},
    {"show-additional-source-types", no_argument, nullptr, OPT_SHOW_SOURCE_TYPES},
    {"show-additional-sources", no_argument, nullptr, OPT_SHOW_SOURCES},
    {"mirror-os", required_argument, nullptr, OPT_MIRROR_OS},
    {"installation-type", required_argument, nullptr, OPT_INSTALLATION_TYPE},
    {"install-component", required_argument, nullptr, OPT_INSTALL_COMPONENT},
    {"install-everything", no_argument, nullptr, OPT_INSTALL_EVERYTHING},
    {"upgrade-installed-components", no_argument, nullptr, OPT_UPGRADE_INSTALLED},
    {"include-components-from-class", required_argument, nullptr, OPT_INCLUDE_CLASS},
    {"remove-component", required_argument, nullptr, OPT_REMOVE_COMPONENT},
    {"remove-package", required_argument, nullptr, OPT_REMOVE_PACKAGE},
    {"force-remove-packages-tree", no_argument, nullptr, OPT_FORCE_REMOVE_TREE},
    {"remove-everything", no_argument, nullptr, OPT_REMOVE_EVERYTHING},
    {"interactive-uninstall", no_argument, nullptr, OPT_INTERACTIVE_UNINSTALL},
    {"select-product-id", required_argument, nullptr, OPT_SELECT_PRODUCT_ID},
    {"set-option", required_argument, nullptr, OPT_SET_OPTION},
    {"select-release-id", required_argument, nullptr, OPT_SELECT_RELEASE_ID},
    {"select-release-latest", no_argument, nullptr, OPT_SELECT_RELEASE_LATEST},
    {"select-release-current", no_argument, nullptr, OPT_SELECT_RELEASE_CURRENT},
    {"enable-xml-output", no_argument, nullptr, OPT_ENABLE_XML_OUTPUT},
    {"override-os-name", required_argument, nullptr, OPT_OVERRIDE_OS_NAME},
    {"override-os-vendor", required_argument, nullptr, OPT_OVERRIDE_OS_VENDOR},
    {"override-os-version", required_argument, nullptr, OPT_OVERRIDE_OS_VERSION},
    {"override-os-arch", required_argument, nullptr, OPT_OVERRIDE_OS_ARCH},
    {"override-environment", required_argument, nullptr, OPT_OVERRIDE_ENVIRONMENT},
    {"install-system-only", no_argument, nullptr, OPT_INSTALL_SYSTEM_ONLY},
    {"allow-kernel-install", no_argument, nullptr, OPT_ALLOW_KERNEL_INSTALL},
    {"disable-major-updates", no_argument, nullptr, OPT_DISABLE_MAJOR_UPDATES},
    {"upgrade-system-packages", no_argument, nullptr, OPT_UPGRADE_SYSTEM_PACKAGES},
    {"use-existing-ports", no_argument, nullptr, OPT_USE_EXISTING_PORTS},
    {"no-cvsup", no_argument, nullptr, OPT_DEPRECATED},
    {"supfile-or-url", required_argument, nullptr, OPT_DEPRECATED},
    {"cvsup-host", required_argument, nullptr, OPT_DROPPED},
    {"web-interface", no_argument, nullptr, OPT_WEB_INTERFACE},
    {"ssl-cert", required_argument, nullptr, OPT_SSL_CERT},
    {"without-ssl", no_argument, nullptr, OPT_WITHOUT_SSL},
    {"console-interface", no_argument, nullptr, OPT_CONSOLE_INTERFACE},
    {"disable-browser", no_argument, nullptr, OPT_DISABLE_BROWSER},
    {"with-ssl", no_argument, nullptr, OPT_WITH_SSL},
    {"service-mode", optional_argument, nullptr, OPT_SERVICE_MODE},
    {"reinstall-patch", no_argument, nullptr, OPT_REINSTALL_PATCH},
    {"skip-patch", no_argument, nullptr, OPT_SKIP_PATCH},
    {"download-retry-count", required_argument, nullptr, OPT_DOWNLOAD_RETRY_COUNT},
    {"skip-gpg-check", no_argument, nullptr, OPT_SKIP_GPG_CHECK},
    {"no-clear", no_argument, nullptr, OPT_NO_CLEAR},
    {"truncate-log", no_argument, nullptr, OPT_TRUNCATE_LOG},
    {"separate-logs", no_argument, nullptr, OPT_SEPARATE_LOGS},
    {"no-daemon", no_argument, nullptr, OPT_NO_DAEMON},
    {"notify-email", required_argument, nullptr, OPT_NOTIFY_EMAIL},
    {"skip-components-check", no_argument, nullptr, OPT_SKIP_COMPONENTS_CHECK},
    {"version", no_argument, nullptr, OPT_VERSION},
    {"print-version-of-this-binary", no_argument, nullptr, OPT_PRINT_BINARY_VERSION},
    {"set-user-interaction-mode", required_argument, nullptr, OPT_SET_INTERACTION_MODE},
    {"skip-cleanup", no_argument, nullptr, OPT_SKIP_CLEANUP},
    {"disable-self-upgrade", no_argument, nullptr, OPT_DISABLE_SELF_UPGRADE},
    {"usage", no_argument, nullptr, OPT_HELP},
    {"help", no_argument, nullptr, OPT_HELP},
    {"help-options", no_argument, nullptr, OPT_HELP},
    {"debug", no_argument, nullptr, OPT_DEBUG},
    {"no-space-check", no_argument, nullptr, OPT_NO_SPACE_CHECK},
    {"enable-feedback", no_argument, nullptr, OPT_ENABLE_FEEDBACK},
    {"disable-feedback", no_argument, nullptr, OPT_DISABLE_FEEDBACK},
    {"branch", required_argument, nullptr, OPT_TIER},
    {"tier", required_argument, nullptr, OPT_TIER},
    {"skip-branch-filter", no_argument, nullptr, OPT_ALL_VERSIONS},
    {"all-versions", no_argument, nullptr, OPT_ALL_VERSIONS},
    {"set-feedback-product", required_argument, nullptr, OPT_SET_FEEDBACK_PRODUCT},
    {"set-feedback-group-id", required_argument, nullptr, OPT_SET_FEEDBACK_GROUP},
    {"show-hidden-components", no_argument, nullptr, OPT_SHOW_HIDDEN_COMPONENTS},
    {"ext-catalog-url", required_argument, nullptr, OPT_EXT_CATALOG_URL},
    {nullptr, 0, nullptr, 0},
};

// The port as atoi reads it (blanks and a sign first, no digits give 0),
// without its undefined overflow.
int leadingNumber(const char* text) {
    // strtol stops at the first character that is no digit and sticks at the limits of long on
    // overflow. So "8080x" gives 8080, "abc" gives 0, and "99999999999" is cut to INT_MAX by the
    // tests below.
    const long number = std::strtol(text, nullptr, 10);
    if (number > INT_MAX) return INT_MAX;
    if (number < INT_MIN) return INT_MIN;
    return static_cast<int>(number);
}

// What the legacy options do to one product, in the order they are met.
struct LegacyParseState {
    // Empty until the option is met. addSelector and parseSetOption turn the empty id into
    // kDefaultProductId, while setProductOperation files its request under the empty key as it is.
    std::string product;          // the last --select-product-id
    // Kept for "--mirror-os", which pairs its own value with the release named before it.
    std::string lastReleaseId;    // the last --select-release-id
};

// The copy's command line holds "--service-mode" as well as the "--web-interface" that
// getWebInterfaceCommandLine adds. Setting the service mode there too would make setMode refuse
// the second of them, so with WEB_SECRET set only the start page below is taken from the option.
void serviceMode(Options& o, const std::string& name, const char* arg) {
    // A copy that the service mode started sees its own option again.
    if (!getEnv("WEB_SECRET").empty())
        LogRecord(2, LOG_LINE) << "DEBUG: ignore option --service-mode because environment variable " << "WEB_SECRET"
                               << " is already set.";
    else
        o.setMode(name, MODE_SERVICE);
    // Null means the option came without "=value"; the default page and the environment then stay
    // as they are.
    if (arg == nullptr) return;
    const std::string page = arg;
    // Only these two words are known. Any other value returns without an error and without
    // touching the page or the environment.
    if (page == "update")
        o.webUiDefaultPage = "update_components";
    else if (page == "components")
        o.webUiDefaultPage = "components";
    else
        return;
    // Placed in the environment so that processes started from here inherit the chosen page.
    setEnv("WX_WEB_UI_DEFAULT_PAGE_OVERRIDE", o.webUiDefaultPage);
}

// Carries out one option at the moment it is met, so order on the command line matters: an option
// applies to the product selected before it, not after it. Most conflicts are found by setMode,
// setAction and setProductOperation, which throw; calling them first in a case keeps a refused
// option from storing its value.
void applyLegacyOption(Options& o, LegacyParseState& state, int code, const std::string& name, const char* optarg_) {
    // A missing value and an empty one look alike in this string. That is why serviceMode is
    // handed the raw pointer instead.
    const std::string arg = optarg_ == nullptr ? std::string() : std::string(optarg_);
    // A reference, not a copy: it names the state's own field, which the OPT_SELECT_PRODUCT_ID
    // case changes for the options that follow.
    const std::string& product = state.product;
    switch (code) {
    // The value is read and dropped, so the option is accepted but changes nothing.
    case OPT_SOURCE_TYPE: break;
    case OPT_SOURCE: o.source = SourceUrl(arg); break;
    case OPT_TARGET: o.targetDir = arg; break;
    case OPT_ADD_SOURCE: o.addAdditionalSource(arg, true); break;
    case OPT_DISABLE_TALVO_SYS_UPDATES: o.useTalvoUpdates = false; break;
    case OPT_PROXY_HOST: o.proxy.host = arg; break;
    // Lenient, unlike the retry count below: text without leading digits gives port 0 here instead
    // of an error.
    case OPT_PROXY_PORT: o.proxy.port = leadingNumber(arg.c_str()); break;
    case OPT_PROXY_USER: o.proxy.user = arg; break;
    case OPT_PROXY_PASSWORD: o.proxy.password = arg; break;
    // The prefix belongs to the run's switches and not to this Options object, so it is set only
    // after setMode has accepted the option.
    case OPT_QUERY_STATUS:
        o.setMode(name, MODE_QUERY_STATUS);
        runSwitches().xmlStatusPrefix = "query_";
        break;
    // Besides the action, this adds a selector for the current release. Without a product selected
    // so far, that selector goes to kDefaultProductId.
    case OPT_CHECK_UPDATES:
        o.setAction(name, ACTION_CHECK_UPDATES);
        o.addSelector(product, ReleaseSelector::CURRENT);
        break;
    case OPT_SHOW_ALL_RELEASES:
        o.setAction(name, ACTION_LIST_ALL_RELEASES);
        o.addSelector(product, ReleaseSelector::CURRENT);
        break;
    case OPT_SHOW_OS_LIST: o.setAction(name, ACTION_LIST_OS); break;
    case OPT_SHOW_RELEASES:
        o.setAction(name, ACTION_LIST_RELEASES);
        o.addSelector(product, ReleaseSelector::CURRENT);
        break;
    case OPT_SHOW_INSTALLATION_TYPES: o.setAction(name, ACTION_LIST_INSTALLATION_TYPES); break;
    case OPT_SHOW_COMPONENTS: o.setAction(name, ACTION_LIST_COMPONENTS); break;
    case OPT_SHOW_OPTIONS: o.showOptions = true; break;
    case OPT_SHOW_PACKAGES: o.setAction(name, ACTION_SHOW_PACKAGES); break;
    case OPT_SHOW_SOURCE_TYPES: o.setMode(name, MODE_SOURCE_TYPES); break;
    case OPT_SHOW_SOURCES: o.setMode(name, MODE_SHOW_SOURCES); break;
    // May be repeated, since setMode lets this mode follow itself. Each value is paired with the
    // latest release id: "--select-release-id 7 --mirror-os A --mirror-os B" stores (7, A) and (7,
    // B).
    case OPT_MIRROR_OS:
        o.setMode(name, MODE_LOCAL_MIRROR);
        if (state.lastReleaseId.empty()) throw error(2, 1, 1, 2) << Messages::get("err_mirror_order");
        o.mirrorTargets.emplace_back(state.lastReleaseId, arg);
        break;
    // The operation is checked before the type is stored, so a product that already has a
    // different operation keeps its request unchanged. A repeated option replaces the earlier
    // type.
    case OPT_INSTALLATION_TYPE:
        o.setAction(name, ACTION_INSTALL);
        o.setProductOperation(product, name, ProductRequest::INSTALL_TYPE);
        o.productRequests[product].installationType = arg;
        break;
    // Shares CHANGE_COMPONENTS with "--remove-component", so both may be given, repeatedly and
    // mixed, for one product. Combined with "--install-everything" for the same product, it is
    // refused by setProductOperation.
    case OPT_INSTALL_COMPONENT:
        o.setAction(name, ACTION_INSTALL);
        o.setProductOperation(product, name, ProductRequest::CHANGE_COMPONENTS);
        o.productRequests[product].install.push_back(arg);
        runSwitches().xmlStatusPrefix = "install_";
        break;
    case OPT_INSTALL_EVERYTHING:
        o.setAction(name, ACTION_INSTALL);
        o.setProductOperation(product, name, ProductRequest::INSTALL_EVERYTHING);
        runSwitches().xmlStatusPrefix = "install_";
        break;
    case OPT_UPGRADE_INSTALLED:
        o.setAction(name, ACTION_INSTALL);
        o.setProductOperation(product, name, ProductRequest::UPGRADE);
        break;
    // Uses the same operation as "--upgrade-installed-components", so the two may be combined;
    // each use adds one more class to the product's request.
    case OPT_INCLUDE_CLASS:
        o.setAction(name, ACTION_INSTALL);
        o.setProductOperation(product, name, ProductRequest::UPGRADE);
        o.productRequests[product].classes.push_back(arg);
        break;
    // A removal runs under the install action too, which lets it share a command line with
    // installations. It also adds a selector for the current release, which "--install-component"
    // does not.
    case OPT_REMOVE_COMPONENT:
        o.setAction(name, ACTION_INSTALL);
        o.addSelector(product, ReleaseSelector::CURRENT);
        o.setProductOperation(product, name, ProductRequest::CHANGE_COMPONENTS);
        o.productRequests[product].remove.push_back(arg);
        runSwitches().xmlStatusPrefix = "install_";
        break;
    // Packages are collected for the whole run and not per product. No product operation is set,
    // so this can stand beside whichever operation the product already has.
    case OPT_REMOVE_PACKAGE:
        o.setAction(name, ACTION_INSTALL);
        o.addSelector(product, ReleaseSelector::CURRENT);
        o.removePackages.push_back(arg);
        break;
    case OPT_FORCE_REMOVE_TREE: o.forceRemovePackagesTree = true; break;
    // Recorded twice: as the operation of the selected product, where it conflicts with other
    // operations, and as a flag for the run as a whole.
    case OPT_REMOVE_EVERYTHING:
        o.setAction(name, ACTION_INSTALL);
        o.addSelector(product, ReleaseSelector::CURRENT);
        o.setProductOperation(product, name, ProductRequest::REMOVE_EVERYTHING);
        o.removeEverything = true;
        break;
    case OPT_INTERACTIVE_UNINSTALL: o.interactiveUninstall = true; break;
    // Affects later options only. In "--select-product-id a --install-component x
    // --select-product-id b --install-component y", x goes to a and y to b. Nothing checks here
    // that the product exists.
    case OPT_SELECT_PRODUCT_ID: state.product = arg; break;
    case OPT_SET_OPTION: o.parseSetOption(product, arg); break;
    case OPT_SELECT_RELEASE_ID:
        // No release has an empty id: the administrator hears so as for any id
        // the source lacks, not as a fault of the program.
        if (arg.empty())
            throw error(2, 1, 1, 2) << (messageFormat("err_no_release_id") % arg % (product.empty() ? kDefaultProductId : product))
                                    << "\n" << Messages::get("err_no_prod_rel_id_advice");
        // The empty id had to be refused above, because the ReleaseSelector constructor answers
        // BY_ID without an id with an internal error. The id is kept in three places: the selector
        // ties it to the product, lastReleaseId serves a following "--mirror-os", and releaseIds
        // collects the ids in the order given.
        o.addSelector(product, ReleaseSelector::BY_ID, arg);
        state.lastReleaseId = arg;
        o.releaseIds.push_back(arg);
        break;
    case OPT_SELECT_RELEASE_LATEST: o.addSelector(product, ReleaseSelector::LATEST); break;
    case OPT_SELECT_RELEASE_CURRENT: o.addSelector(product, ReleaseSelector::CURRENT); break;
    case OPT_ENABLE_XML_OUTPUT: runSwitches().xmlOutput = true; break;
    case OPT_OVERRIDE_OS_NAME: Opsys::overrides().name = arg; break;
    case OPT_OVERRIDE_OS_VENDOR: Opsys::overrides().vendor = arg; break;
    case OPT_OVERRIDE_OS_VERSION: Opsys::overrides().version = arg; break;
    case OPT_OVERRIDE_OS_ARCH: Opsys::overrides().arch = arg; break;
    case OPT_OVERRIDE_ENVIRONMENT: Opsys::overrides().environment = arg; break;
    case OPT_INSTALL_SYSTEM_ONLY: o.installSystemOnly = true; break;
    case OPT_ALLOW_KERNEL_INSTALL: o.allowKernelInstall = true; break;
    case OPT_DISABLE_MAJOR_UPDATES: o.disableMajorUpdates = true; break;
    case OPT_UPGRADE_SYSTEM_PACKAGES: o.upgradeSystemPackages = true; break;
    case OPT_USE_EXISTING_PORTS: o.useExistingPorts = true; break;
    case OPT_DEPRECATED: LogRecord(1, LOG_LINE) << (messageFormat("warn_deprecated_option") % name); break;
    case OPT_DROPPED: break;
    case OPT_WEB_INTERFACE: o.setMode(name, MODE_WEB_INTERFACE); break;
    case OPT_SSL_CERT: o.sslCertificate = arg; break;
    // "--with-ssl" below clears the same flag, so the later of the two wins.
    // getWebInterfaceCommandLine relies on this when it appends "--with-ssl" to the original
    // words.
    case OPT_WITHOUT_SSL: o.withoutSsl = true; break;
    case OPT_CONSOLE_INTERFACE: o.setMode(name, MODE_TEXT_WIZARD); break;
    case OPT_DISABLE_BROWSER: o.openBrowser = false; break;
    case OPT_WITH_SSL: o.withoutSsl = false; break;
    case OPT_SERVICE_MODE: serviceMode(o, name, optarg_); break;
    case OPT_REINSTALL_PATCH: o.reinstallPatch = true; break;
    case OPT_SKIP_PATCH: o.skipPatch = true; break;
    case OPT_DOWNLOAD_RETRY_COUNT:
        // The whole text has to be a number from 1 to INT_MAX: "5" and "+5" pass, while "0", "-3",
        // "5x" and the empty text raise the error. That error is built before the call, even when
        // the value turns out to be good.
        o.retryCount = readPositiveNumber(arg, error(2, 1, 1, 2) << (messageFormat("err_retry_arg") % "--download-retry-count"));
        break;
    case OPT_SKIP_GPG_CHECK: o.skipGpgCheck = true; break;
    case OPT_NO_CLEAR: runSwitches().noClearScreen = true; break;
    case OPT_TRUNCATE_LOG: o.truncateLog = true; break;
    case OPT_SEPARATE_LOGS: o.separateLogs = true; break;
    case OPT_NO_DAEMON: o.noDaemon = true; break;
    case OPT_NOTIFY_EMAIL: o.notifyEmail = arg; break;
    case OPT_SKIP_COMPONENTS_CHECK: o.skipComponentsCheck = true; break;
    case OPT_VERSION: o.setMode(name, MODE_SHOW_VERSION); break;
    case OPT_PRINT_BINARY_VERSION: o.setMode(name, MODE_PRINT_BINARY_VERSION); break;
    case OPT_SET_INTERACTION_MODE: o.setUserInteractionMode(name, arg); break;
    case OPT_SKIP_CLEANUP: o.skipCleanup = true; break;
    case OPT_DISABLE_SELF_UPGRADE: o.disableSelfUpgrade = true; break;
    // Goes through setMode, so a request for help after another mode or action option is refused
    // as a conflict and does not take precedence.
    case OPT_HELP: o.setMode(name, MODE_LEGACY_USAGE); break;
    case OPT_DEBUG: o.debug = true; break;
    case OPT_NO_SPACE_CHECK: o.checkDiskSpace = false; break;
    case OPT_ENABLE_FEEDBACK: o.setAction(name, ACTION_ENABLE_FEEDBACK); break;
    case OPT_DISABLE_FEEDBACK: o.setAction(name, ACTION_DISABLE_FEEDBACK); break;
    // Replaces the whole list; a second "--tier" does not add to the first.
    case OPT_TIER: o.setTiers(arg); break;
    // The empty text leaves no tiers at all and also marks them as chosen, so applyWebSecretTiers
    // doesn't put its own list in place afterwards.
    case OPT_ALL_VERSIONS: o.setTiers(""); break;
    case OPT_SET_FEEDBACK_PRODUCT:
        o.setAction(name, ACTION_SET_FEEDBACK_PRODUCT);
        o.feedbackProduct = arg;
        break;
    case OPT_SET_FEEDBACK_GROUP:
        o.setAction(name, ACTION_SET_FEEDBACK_GROUP);
        o.feedbackGroupId = arg;
        break;
    case OPT_SHOW_HIDDEN_COMPONENTS: o.showHiddenComponents = true; break;
    case OPT_EXT_CATALOG_URL: o.extCatalogUrl = arg; break;
    // Reached with '?' for an unknown or ambiguous option or a missing value. The details are
    // already on stderr by then, so the error itself stays general.
    default: throw error(2, 1, 1, 2) << Messages::get("err_unkn_option");
    }
}

// Whether the word names an option of the table: "--" and a name, whole or
// shortened, with or without a value after '='.
bool namesLegacyOption(const char* word) {
    // "--" alone ends the options for getopt_long and names none. A single dash does not count
    // either, so "--target -h" still takes "-h" as its value.
    if (std::strncmp(word, "--", 2) != 0 || word[2] == '\0') return false;
    // Cut at '=' so that "--target=/opt" is compared as "target".
    const std::string name(word + 2, std::strcspn(word + 2, "="));
    // One matching row is enough, even if the shortened name fits several: "--show" is clearly
    // meant as an option although getopt_long would call it ambiguous.
    for (const struct option& entry : legacyOptionTable)
        if (entry.name != nullptr && std::strncmp(entry.name, name.c_str(), name.size()) == 0) return true;
    return false;
}

// getopt_long gives an option that takes a value the next word, whatever it
// is: "--target --show-packages" would make the listing of the packages the
// target and install for real. An option there is no value: the value is
// missing, as getopt_long says at the end of the line.
bool valueIsAnOption(const struct option& entry, char** words) {
    // Comparing pointers tells the two ways of giving a value apart. After "--target
    // --show-packages" optind has moved past the value and optarg is the very word before it.
    // After "--target=--show-packages" optarg points inside the word, the test fails, and the
    // value is taken as meant. The words must be the same array that getopt_long was given, tested
    // before its next call.
    return entry.has_arg == required_argument && optarg != nullptr && optind > 0 && optarg == words[optind - 1] &&
           namesLegacyOption(optarg);
}

} // namespace

namespace {

// The entry of the table that getopt_long takes the word for: the whole name
// wins; else the one entry the name begins, or several that mean the same;
// else none (also for a word that is no long option).
const struct option* legacyEntryOf(const char* word) {
    // Null is accepted here, unlike in namesLegacyOption, and counts as no option.
    if (word == nullptr || std::strncmp(word, "--", 2) != 0 || word[2] == '\0') return nullptr;
    const std::string name(word + 2, std::strcspn(word + 2, "="));
    const struct option* found = nullptr;
    bool ambiguous = false;
    // The search can't stop at the first row that fits, as an exact name may follow. For
    // "--source" the row "source-type" comes first and fits as a beginning; the row "source" then
    // wins by its full length.
    for (const struct option& entry : legacyOptionTable) {
        // The null name of the closing row has to be tested before strncmp reads it.
        if (entry.name == nullptr || std::strncmp(entry.name, name.c_str(), name.size()) != 0) continue;
        // The beginning already matches, so equal length means the names are equal.
        if (name.size() == std::strlen(entry.name)) return &entry;
        if (found == nullptr)
            found = &entry;
        else if (found->has_arg != entry.has_arg || found->flag != entry.flag || found->val != entry.val)
            ambiguous = true;
    }
    // "--he" fits "help" and "help-options", which mean the same, so the first is returned.
    // "--proxy-p" fits two rows with different codes and gives null.
    return ambiguous ? nullptr : found;
}

} // namespace

// Looks at a single word without running getopt_long, so it leaves optind and the other scan state
// alone. Shortened forms count: "--enable-x" gives true, while "--enable" also fits
// "enable-feedback" and gives false.
bool Options::legacyWordAsksForXml(const char* word) {
    const struct option* entry = legacyEntryOf(word);
    return entry != nullptr && entry->val == OPT_ENABLE_XML_OUTPUT;
}

// Lets a reader of the raw words know that the next one is a value. "--target" gives true;
// "--target=/opt" carries its value already and gives false. So do "--service-mode", whose value
// is optional, and words that name no option.
bool Options::legacyWordTakesNextWord(const char* word) {
    const struct option* entry = legacyEntryOf(word);
    return entry != nullptr && entry->has_arg == required_argument && std::strchr(word, '=') == nullptr;
}

// Runs getopt_long over the words and hands each option to applyLegacyOption as it comes. An error
// leaves by exception with the earlier options already applied; what they changed in runSwitches()
// is outside this object and stays changed.
void Options::parseLegacyOptions(int argc_, char** argv_) {
    if (argc_ < 2 || argv_ == nullptr) return;
    // getopt_long reorders the words it parses; keep the saved command line as given.
    std::vector<char*> words(argv_, argv_ + argc_);
    // Ends the copy with a null as argv itself ends; argc_ does not count it.
    words.push_back(nullptr);

    LegacyParseState state;
    optind = 0;   // glibc: start a fresh scan, also after an earlier parse
    // Has getopt_long print its own message for a refused word; the error thrown afterwards does
    // not name the word.
    opterr = 1;
    for (;;) {
        // Reset on every round, because getopt_long writes the index only for a long option it
        // accepts. Otherwise a "-h" after "--debug" would be reported under the name "debug".
        int index = -1;
        // Without a '+' or '-' at the front of the short options, glibc moves words that are no
        // options to the end and scans on, unless POSIXLY_CORRECT is set. Options after a stray
        // word are therefore still applied.
        const int code = getopt_long(argc_, words.data(), "hv", legacyOptionTable, &index);
        if (code == -1) break;
        std::string name;
        // The name comes from the table and not from the word typed, so messages show a shortened
        // option in full. For '?' neither branch applies and the name stays empty.
        if (index >= 0)
            name = legacyOptionTable[index].name;
        else if (code == 'h' || code == 'v')
            name = std::string(1, static_cast<char>(code));
        if (index >= 0 && valueIsAnOption(legacyOptionTable[index], words.data())) {
            // Worded like getopt_long's own message for a value missing at the end of the line.
            // The '?' passed next goes to the default case, which throws, so the wrong value isn't
            // applied by the call further down.
            std::fprintf(stderr, "%s: option '--%s' requires an argument\n", words[0], name.c_str());
            applyLegacyOption(*this, state, '?', name, nullptr);
        }
        applyLegacyOption(*this, state, code, name, optarg);
    }
    // After the scan optind stands at the first word that belongs to no option, including those
    // after a plain "--". Such words are listed one per line in the error.
    if (optind >= argc_) return;
    error extra;
    extra << Messages::get("err_unkn_arg");
    for (int i = optind; i < argc_; ++i) extra << words[i] << "\n";
    throw extra;
}
