/*
 * Builds the settings of a run and guards them against contradictory options. RunOptions::get
 * constructs the Options object on first use and keeps it in the run's record. The constructor
 * lays the sources over one another: defaults, settings file, environment, component settings,
 * then the command line in its command or option form. While parsing, setMode, setAction and
 * setProductOperation remember which option made a choice, so that a conflicting one can be
 * refused by name. A run's own command line has to be set before its settings are first read, or
 * they are built again.
 */
#include "config/options.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "config/command_values.h"
#include "config/config_records.h"
#include "config/setting_line.h"
#include "core/error.h"
#include "core/fileops.h"
#include "core/lists.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/run_records.h"
#include "core/terminal_text.h"
#include "core/util.h"
#include "messages/messages.h"

// Stands in wherever an option needs a product and none was selected.
const char* const kDefaultProductId = "talvo";
const char* const kDefaultSourceUrl = "https://updates.talvo.example/";
const char* const kProxyPasswordVariable = "WENDRIX_PROXY_PASSWORD";

// The command line of the process, read by runs without one of their own. With these starting
// values the constructor ends up in parseLegacyOptions, which returns at once, so no option is
// applied.
int Options::argc = 0;
char** Options::argv = nullptr;
std::string (*Options::makeWebCertificate)() = nullptr;

namespace {

// A width of 0, or one too large for int, becomes 80; the comparison is made before the cast to
// int.
int terminalColumns() {
    const unsigned int columns = getTerminalWidth();
    return columns == 0 || columns > INT_MAX ? 80 : static_cast<int>(columns);
}

error overrideError(const std::string& optionName, const std::string& earlierName) {
    return error(2, 1, 1, 2) << (messageFormat("err_cmd_override") % optionName % earlierName);
}

// The modes that only answer a question (version, help, the sources, the
// lock's status) and end.
bool answersOnly(int mode) { return mode >= MODE_SHOW_VERSION && mode <= MODE_QUERY_STATUS; }

// Empty pieces are kept: "a,,b" gives "a", "" and "b", and the empty text gives one empty piece.
// setTiers therefore tests for empty text first.
std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        pieces.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return pieces;
}

} // namespace

ReleaseSelector::ReleaseSelector(const std::string& productId_, int kind_) : productId(productId_), kind(kind_) {
    // BY_ID needs an id, which only the other constructor can take, so this is an error of the
    // calling code.
    if (kind == BY_ID) throw internalError("Options.h", 114);
}

ReleaseSelector::ReleaseSelector(const std::string& productId_, int kind_, const std::string& releaseId_)
    : productId(productId_), kind(kind_), releaseId(releaseId_) {
    if (kind == BY_ID && releaseId.empty()) throw internalError("Options.h", 118);
}

// Reads the command line only once. After a failure the exception reaches the first caller alone;
// later calls find the defaults in place and return them without another attempt.
Options& RunOptions::get() {
    if (value) return *value;
    try {
        value.emplace(ownCommandLine ? Options(argc, argv) : Options(Options::argc, Options::argv));
    } catch (...) {
        // Later readers see the defaults; the caller reports the failure.
        value.emplace();
        throw;
    }
    return *value;
}

Options& Options::instance() { return RunRecords::current<RunOptions>().get(); }

// Replaces the run's settings, so get() no longer parses a command line for it. References
// obtained earlier from instance() end with the old object.
Options& Options::use(Options value) {
    RunOptions& run = RunRecords::current<RunOptions>();
    run.value.emplace(std::move(value));
    return *run.value;
}

// Only notes the words; parsing, and any error in them, waits for the next get(). The array is not
// copied and has to live at least that long.
void Options::useCommandLine(int argc_, char** argv_) {
    RunOptions& run = RunRecords::current<RunOptions>();
    run.argc = argc_;
    run.argv = argv_;
    run.ownCommandLine = true;
    run.value.reset();
}

// Kept outside Options so that option handlers can set the switches while that object is still
// under construction.
RunSwitches& runSwitches() { return RunRecords::current<RunSwitches>(); }

Options::Options() : source(std::string(kDefaultSourceUrl)), commandValues(std::make_shared<CommandValues>()) {
    setDefaults();
}

Options::Options(int argc_, char** argv_) : Options() {
    try {
        readRcFile();
    } catch (error& e) {
        // Added to the caught error itself, which is then raised again, so the original lines
        // about the settings file are kept.
        e.addLine(2, 1, 1, 2) << Messages::get("err_rc_syntax");
        throw;
    }
    readEnvironment();
    readComponentSettings();
    // The first word decides the form: "install" leads to the commands, "--debug" to the options.
    // Without any words the option form returns at once and the text wizard stays the mode.
    if (argc_ >= 2 && argv_[1] != nullptr && argv_[1][0] != '-')
        parseCommand(argc_, argv_);
    else
        parseLegacyOptions(argc_, argv_);
    if (command.empty()) {
        // The tiers have to be final before the conflicts are checked.
        applyWebSecretTiers();
        checkConflicts();
    }
}

void Options::setDefaults() {
    std::string home = get_home_dir();
    // Without the slash the directory name would be glued to the home path.
    ensureTrailingChar(home, '/');
    targetDir = home + "orventhal";
    releaseTiers = splitAtCommas("stable,release,current");
    tiersAreDefault = true;
    useTalvoUpdates = true;
    checkDiskSpace = true;
    allowUp2date = true;
    openBrowser = true;
    useYum = 2;
    retryCount = 3;
    terminalWidth = terminalColumns();

    // Also means "no mode chosen yet": setMode refuses a new mode only when the present one
    // differs from this.
    mode = MODE_TEXT_WIZARD;
    action = ACTION_NONE;
    commandKind = COMMAND_NONE;
    verbose = 0;
    truncateLog = separateLogs = sendExecutionSummary = debug = noDaemon = false;
    skipCleanup = disableSelfUpgrade = showHiddenComponents = skipComponentsCheck = false;
    allowKernelInstall = disableMajorUpdates = installSystemOnly = useExistingPorts = false;
    upgradeSystemPackages = forceRemovePackagesTree = showOptions = removeEverything = false;
    interactiveUninstall = withoutSsl = reinstallPatch = skipPatch = false;
    interactionModeGiven = skipGpgCheck = false;
    gpgKeyFingerprints.clear();
}

void Options::setMode(const std::string& optionName, int newMode) {
    // "--mirror-os" may be repeated.
    if (newMode == MODE_LOCAL_MIRROR && mode == MODE_LOCAL_MIRROR) return;
    // A repeated option is refused too: "--version --version" fails, naming the first one as the
    // earlier choice.
    if (mode != MODE_TEXT_WIZARD) throw overrideError(optionName, modeOptionName);
    mode = newMode;
    modeOptionName = optionName;
}

void Options::setAction(const std::string& optionName, int newAction) {
    // A question asked first is not turned into an installation by an action
    // after it (the other order is refused by setMode).
    if (answersOnly(mode)) throw overrideError(optionName, modeOptionName);
    // Every action runs on the command line; the option that forced the mode
    // is named when a mode option comes later.
    mode = MODE_COMMAND_LINE;
    modeOptionName = optionName;
    // Asking for the packages together with an installation is a dry run. In either order the
    // result is ACTION_SHOW_PACKAGES, so nothing turns it back into a real installation, even when
    // more install options follow.
    const bool dryRunPair = (newAction == ACTION_SHOW_PACKAGES && action == ACTION_INSTALL) ||
                            (newAction == ACTION_INSTALL && action == ACTION_SHOW_PACKAGES);
    if (dryRunPair) {
        action = ACTION_SHOW_PACKAGES;
        return;
    }
    // The same action may come again, as several "--install-component" options do.
    if (action != ACTION_NONE && action != newAction) throw overrideError(optionName, actionOptionName);
    action = newAction;
    actionOptionName = optionName;
}

void Options::setProductOperation(const std::string& productId, const std::string& optionName, int operation) {
    // Creates the request on first mention of the product. Operations are compared within one
    // product, so different products may have different ones.
    ProductRequest& request = productRequests[productId];
    if (request.operation != ProductRequest::NONE && request.operation != operation)
        throw overrideError(optionName, operationOptionName);
    request.operation = operation;
    operationOptionName = optionName;
}

void Options::addSelector(const std::string& productId, int kind, const std::string& releaseId) {
    releaseSelectors.emplace_back(productId.empty() ? std::string(kDefaultProductId) : productId, kind, releaseId);
}

void Options::setTiers(const std::string& text) {
    releaseTiers.clear();
    if (!text.empty()) releaseTiers = splitAtCommas(text);
    tiersAreDefault = false;
}

// For tiers already split. Even an empty list counts as a choice and keeps applyWebSecretTiers
// from replacing it.
void Options::setTierList(const std::vector<std::string>& tiers) {
    releaseTiers = tiers;
    tiersAreDefault = false;
}

void Options::applyWebSecretTiers() {
    // A copy started by the service mode inherits WEB_SECRET and offers no
    // "current" releases unless tiers were chosen.
    if (tiersAreDefault && !getEnv("WEB_SECRET").empty()) setTiers("stable,release");
}

void Options::setSourceFromOption(const std::string& text) { source = SourceUrl(text); }

// Writes the mode directly and so replaces an earlier one without setMode's conflict check. The
// values are case-sensitive.
void Options::setUserInteractionMode(const std::string& optionName, const std::string& value) {
    if (value == "textUI")
        mode = MODE_TEXT_WIZARD;
    else if (value == "webUI")
        mode = MODE_WEB_INTERFACE;
    else
        throw error(3, 1, 1, 2) << "Invalid argument for option --" << optionName << "=" << value;
    modeOptionName = optionName;
    interactionModeGiven = true;
}

void Options::parseSetOption(const std::string& productId, const std::string& text) {
    const std::string product = productId.empty() ? std::string(kDefaultProductId) : productId;
    std::istringstream in(text);
    std::string name, value;
    // A text without a setting (empty or a comment) stores nothing: an empty
    // name could never be written back to the settings file.
    if (!parseSettingLine(in, name, value)) return;
    componentSettings[product][name] = value;
}

// A dry run has ACTION_SHOW_PACKAGES and so gives false here.
bool Options::isBackgroundInstall() const { return !noDaemon && action == ACTION_INSTALL && runSwitches().xmlOutput; }

bool Options::isHelpCompletionRequested() const {
    return !debug && mode == MODE_COMMAND_HELP && commandValues->isSet("completion");
}

// Compares ids exactly. Selectors added without a product carry kDefaultProductId, so that id, not
// the empty text, finds them.
bool Options::isProdIDSelected(const std::string& productId) const {
    bool found = false;
    for (const ReleaseSelector& selector : releaseSelectors) {
        if (selector.productId == productId) {
            found = true;
            break;
        }
    }
    LogRecord(3, LOG_LINE) << "Options::isProdIDSelected: " << productId << " " << (found ? "true" : "false");
    return found;
}

std::string Options::getCommandLine() {
    // The service mode hands this line to /bin/sh: every word is quoted for
    // the shell, so "$", "`" and non-ASCII bytes reach the copy unchanged.
    std::string line;
    // Uses the words of the process, not those set by useCommandLine. A null word becomes a quoted
    // empty one, which keeps the positions of the others.
    for (int i = 0; i < Options::argc && Options::argv != nullptr; ++i) {
        line += shellQuote(Options::argv[i] == nullptr ? "" : Options::argv[i]);
        line += ' ';
    }
    return line;
}

std::string Options::getWebInterfaceCommandLine() {
    // Appended last so that "--with-ssl" overrides an earlier "--without-ssl" when the copy parses
    // the line.
    return getCommandLine() + " --web-interface --with-ssl --disable-browser";
}

void Options::printCommandsUsage() {
    printCommandsUsage(std::cout, terminalColumns());
    std::cout.flush();
}

void Options::printCommandsUsage(std::ostream& out, int width) {
    out << wrapHelpText(Messages::get("usage_commands"), width);
}

void Options::printLegacyUsage() {
    printLegacyUsage(std::cout, terminalColumns());
    std::cout.flush();
}

void Options::printLegacyUsage(std::ostream& out, int width) {
    // The order here is the order of the printed help; the sections are joined first and wrapped
    // as one text.
    static const char* const kSections[] = {
        "usage_header",    "usage_install", "usage_remove",   "usage_upgrade", "usage_selectors", "usage_list",
        "usage_feedback",  "usage_download", "usage_proxy",   "usage_override", "usage_no_warn",  "usage_automation",
        "usage_web",       "usage_console", "usage_obsolete", "usage_logging", "usage_help",      "usage_end",
    };
    std::string help;
    for (const char* key : kSections) help += Messages::get(key);
    out << wrapHelpText(help, width);
}

int checkPositive(int value, const error& failure) {
    if (value < 1) throw failure;
    return value;
}

int readPositiveNumber(const std::string& text, const error& failure) {
    // strtol alone would accept leading blanks and trailing junk.
    size_t digits = 0;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) digits = 1;
    // Refuses the empty text and a sign alone.
    if (digits == text.size()) throw failure;
    for (size_t i = digits; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') throw failure;
    }
    // strtol sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure.
    errno = 0;
    const long number = std::strtol(text.c_str(), nullptr, 10);
    // A negative number such as "-5" passes the digit check and is refused here; "+5" gives 5.
    if (errno != 0 || number > INT_MAX || number < 1) throw failure;
    return static_cast<int>(number);
}

void appendCommaList(std::vector<std::string>& list, const std::string& text) {
    // Adds to what the list holds, so a repeated option collects its values.
    for (const std::string& piece : splitCommaList(text)) list.push_back(piece);
}
