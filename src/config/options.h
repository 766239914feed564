#pragma once

#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/additional_source.h"
#include "config/source_url.h"

class error;
class BuildManager;
class CommandValues;
struct CommandUsage;
struct PositionalGroup;
namespace boost {
namespace program_options {
class options_description;
}
} // namespace boost

// The product a selector or a component setting belongs to when none is named.
extern const char* const kDefaultProductId;   // "talvo"
// The maker's public package mirror, the installation source by default.
extern const char* const kDefaultSourceUrl;

// Settings per product: product id -> setting name -> value text.
using ComponentSettings = std::map<std::string, std::map<std::string, std::string>>;

// Which release of a product the command line asked for.
struct ReleaseSelector {
    enum Kind { LATEST = 0, CURRENT = 1, BY_ID = 2 };

    // A selector of kind LATEST or CURRENT; BY_ID needs a release id and is an
    // internal error here.
    ReleaseSelector(const std::string& productId, int kind);
    // Any kind; BY_ID with an empty release id is an internal error.
    ReleaseSelector(const std::string& productId, int kind, const std::string& releaseId);

    std::string productId;
    int kind;
    std::string releaseId;
};

// What the command line asked to do with one product.
struct ProductRequest {
    enum Operation {
        NONE = 0,
        INSTALL_EVERYTHING = 1,
        REMOVE_EVERYTHING = 2,
        UPGRADE = 3,
        INSTALL_TYPE = 4,
        CHANGE_COMPONENTS = 5,
    };

    int operation = NONE;
    std::vector<std::string> install;   // component ids to install
    std::vector<std::string> remove;    // component ids to remove
    std::vector<std::string> classes;   // component classes to include
    std::string installationType;
};

// The proxy password handed to a restarted installer (read once, then removed
// from the environment).
extern const char* const kProxyPasswordVariable;   // "WENDRIX_PROXY_PASSWORD"

struct ProxySettings {
    std::string host;
    int port = 3128;
    std::string user;
    std::string password;
};

// Work modes (`Options::mode`).
enum WorkMode : int {
    MODE_TEXT_WIZARD = 0,
    MODE_COMMAND_LINE = 1,
    MODE_WEB_INTERFACE = 2,
    MODE_LOCAL_MIRROR = 3,
    MODE_SERVICE = 4,
    MODE_SHOW_VERSION = 5,
    MODE_PRINT_BINARY_VERSION = 6,
    MODE_LEGACY_USAGE = 7,
    MODE_SOURCE_TYPES = 8,
    MODE_SHOW_SOURCES = 9,
    MODE_COMMAND_HELP = 10,
    MODE_COMMANDS_USAGE = 11,
    MODE_QUERY_STATUS = 12,
};

// Actions of the command-line driver (`Options::action`).
enum ActionCode : int {
    ACTION_NONE = 0,
    ACTION_CHECK_UPDATES = 1,
    ACTION_LIST_ALL_RELEASES = 2,
    ACTION_LIST_OS = 3,
    ACTION_LIST_RELEASES = 4,
    ACTION_LIST_PRODUCTS = 5,
    ACTION_LIST_INSTALLATION_TYPES = 6,
    ACTION_LIST_COMPONENTS = 7,
    ACTION_SHOW_PACKAGES = 8,
    ACTION_INSTALL = 9,
    ACTION_ENABLE_FEEDBACK = 10,
    ACTION_DISABLE_FEEDBACK = 11,
    ACTION_SET_FEEDBACK_PRODUCT = 12,
    ACTION_SET_FEEDBACK_GROUP = 13,
};

// Which command produced the request (`Options::commandKind`).
enum CommandKind : int {
    COMMAND_NONE = 0,
    COMMAND_INSTALL = 1,
    COMMAND_UPDATE = 2,
    COMMAND_UPGRADE = 3,
    COMMAND_ADD_REMOVE = 4,
};

// The configuration of one run, built once at start-up from the defaults, the
// rc file, the environment, the settings file and the command line (either the
// legacy long options or a command), and read by every subsystem.
class Options {
public:
    // The current run's options (config/config_records.h): given to the run
    // (use()), else built on first use from the run's command line
    // (useCommandLine()) or the process's. An internal error outside every
    // run.
    static Options& instance();
    // The current run's options from now on.
    static Options& use(Options value);
    // The current run builds its options from this command line on first use.
    static void useCommandLine(int argc, char** argv);

    // Whether the command line asks for XML answers, as its parser will read
    // it: the switch whole or shortened as far as the parser takes it, before
    // "--". Read before the options are built, so that every refusal of the
    // command line is answered in XML.
    static bool asksForXml(int argc, char** argv);

    // The command line, saved by main before the first use of instance().
    static int argc;
    static char** argv;
    // Makes the web interface's own certificate and returns its path; the
    // final checks call it in web mode with TLS and no certificate given. The
    // certificate belongs to the web front end, above the options: main sets
    // this before the first use of instance().
    static std::string (*makeWebCertificate)();

    Options();                          // the defaults only
    Options(int argc, char** argv);     // the whole build

    void setDefaults();

    // Setters shared by both command-line syntaxes. Each remembers the name of
    // the option that used it, for the conflict message.
    void setMode(const std::string& optionName, int mode);
    void setAction(const std::string& optionName, int action);
    void setProductOperation(const std::string& productId, const std::string& optionName, int operation);
    void addSelector(const std::string& productId, int kind, const std::string& releaseId = std::string());
    void setTiers(const std::string& text);
    void setTierList(const std::vector<std::string>& tiers);
    void applyWebSecretTiers();
    void setSourceFromOption(const std::string& text);
    void setUserInteractionMode(const std::string& optionName, const std::string& value);
    // Stores one "name=value" setting for the product (empty id: the default product).
    void parseSetOption(const std::string& productId, const std::string& text);

    // Queries of the drivers.
    bool isBackgroundInstall() const;
    bool isHelpCompletionRequested() const;
    bool isProdIDSelected(const std::string& productId) const;
    // The saved command line as one /bin/sh command line.
    static std::string getCommandLine();
    static std::string getWebInterfaceCommandLine();

    // The list of commands and the legacy help, wrapped to `width` columns;
    // on standard output to the terminal's width (80 when it is none).
    static void printCommandsUsage();
    static void printCommandsUsage(std::ostream& out, int width = 80);
    static void printLegacyUsage();
    static void printLegacyUsage(std::ostream& out, int width = 80);

    // The layers before the command line.
    void readRcFile();
    static std::vector<std::string> rcFileCandidates();
    static std::string findRcFile();
    static bool parseSettingLine(std::istream& in, std::string& name, std::string& value);
    static bool parseRcBool(const std::string& name, const std::string& value);
    void readEnvironment();
    void readComponentSettings();
    void addAdditionalSource(const std::string& definition, bool passwordFromEnvironment);

    // The legacy long options.
    void parseLegacyOptions(int argc, char** argv);
    // Whether the legacy parser takes the word for the XML switch.
    static bool legacyWordAsksForXml(const char* word);
    // Whether the legacy parser takes the word after this one for its value:
    // an option with a required value, whole or shortened, without "=".
    static bool legacyWordTakesNextWord(const char* word);

    // The command interface: parsing, handlers and option groups.
    void parseCommand(int argc, char** argv);
    bool parseCommandOptions(int argc, char** argv);
    void onVersionCommand();
    void onHelpCommand();
    void onListAllCommand();
    void onListCommand();
    void onInstallCommand();
    void onUpgradeCommand();
    void onUpdateCommand();
    void onAddRemoveCommand();
    boost::program_options::options_description addRemoveOptions();
    boost::program_options::options_description updateOptions();
    boost::program_options::options_description upgradeOptions();
    boost::program_options::options_description installOptions();
    boost::program_options::options_description listOptions();
    boost::program_options::options_description downloadOptions(bool extended);
    boost::program_options::options_description proxyOptions();
    boost::program_options::options_description environmentOptions();
    boost::program_options::options_description patchOptions(bool extended);
    boost::program_options::options_description skipOptions(bool extended);
    boost::program_options::options_description generalOptions(bool extended);
    boost::program_options::options_description basicGeneralOptions(bool extended);
    PositionalGroup positionalWithSelectors();
    PositionalGroup positionalCommandOnly();

    // Command help.
    CommandUsage commandUsage(const std::string& word, unsigned verbosity);
    void printCommandHelp();
    void printCommandHelp(std::ostream& out);

    // Once the catalogue is loaded: classifies the selector words of a
    // command against it (product ids, tiers, release ids, versions), stores
    // the chosen ones, runs the command's validator, then the final checks.
    // These need the catalogue and are built in a layer above it
    // (settings/command_selectors.cpp).
    void interpretSelectors(BuildManager& catalogue);
    // The command validators: each turns the selectors and options of its
    // command into the action, release selectors and product requests.
    void validateList(BuildManager& catalogue);
    void validateInstall(BuildManager& catalogue);
    void validateUpgrade(BuildManager& catalogue);
    void validateUpdate(BuildManager& catalogue);
    void validateAddRemove(BuildManager& catalogue);
    // A selected version becomes the id of the selected product's release
    // of that version.
    void resolveVersionSelector(BuildManager& catalogue);

    // The final checks. For the legacy options they end the build; for a
    // command they end interpretSelectors.
    void checkConflicts();

    // Fields, in the order of the configuration table.
    ComponentSettings componentSettings;
    // Why the settings file could not be read, when it is broken; loading the
    // installation settings then fails with this text.
    std::string componentSettingsProblem;
    int mode = MODE_TEXT_WIZARD;
    int action = ACTION_NONE;
    int commandKind = COMMAND_NONE;
    std::vector<ReleaseSelector> releaseSelectors;
    std::map<std::string, ProductRequest> productRequests;
    SourceUrl source;
    bool useTalvoUpdates = true;
    std::vector<AdditionalSource> additionalSources;
    std::string targetDir;
    std::vector<std::string> releaseTiers;
    bool tiersAreDefault = true;
    std::vector<std::string> releaseIds;
    ProxySettings proxy;
    bool truncateLog = false;
    bool separateLogs = false;
    bool sendExecutionSummary = false;
    std::string notifyEmail;
    unsigned int verbose = 0;
    bool debug = false;
    bool checkDiskSpace = true;
    bool noDaemon = false;
    std::string webUiDefaultPage;
    bool skipCleanup = false;
    bool disableSelfUpgrade = false;
    bool showHiddenComponents = false;
    std::string extCatalogUrl;
    std::vector<std::string> holdPackages;
    bool skipComponentsCheck = false;
    bool allowKernelInstall = false;
    bool disableMajorUpdates = false;
    bool installSystemOnly = false;
    bool allowUp2date = true;
    bool useExistingPorts = false;
    bool upgradeSystemPackages = false;
    bool forceRemovePackagesTree = false;
    bool showOptions = false;
    bool removeEverything = false;
    bool interactiveUninstall = false;
    int useYum = 2;   // 2 automatic, 1 yes, 0 no
    // A package-cache file to read the installed packages from in place of
    // the system's package database; empty: the database. No option sets it.
    std::string installedPackagesCacheFile;
    std::string sslCertificate;
    std::string sslProtocols;
    std::string sslCiphers;
    bool withoutSsl = false;
    bool openBrowser = true;
    std::vector<std::pair<std::string, std::string>> mirrorTargets;   // (release id, OS id)
    std::vector<std::string> removePackages;
    bool reinstallPatch = false;
    bool skipPatch = false;
    std::string feedbackProduct;
    std::string feedbackGroupId;
    std::string statusCookie;
    bool interactionModeGiven = false;
    int retryCount = 3;
    bool skipGpgCheck = false;
    // The fingerprints the signing keys of product sources must have
    // ("GPG_KEY_FINGERPRINTS"); empty: any key, each import logged with its
    // fingerprint so that it can be pinned.
    std::vector<std::string> gpgKeyFingerprints;
    std::string command;
    std::vector<std::string> selectors;
    std::shared_ptr<CommandValues> commandValues;
    std::string selectedProductId;
    std::string selectedReleaseId;
    std::string selectedVersion;
    // The columns of standard output's terminal, 80 when it is none: the
    // width the help texts are wrapped to.
    int terminalWidth = 80;

private:
    // The options that last set the mode, the action and a product operation.
    std::string modeOptionName;
    std::string actionOptionName;
    std::string operationOptionName;
};

// The value, when it is 1 or more; otherwise raises `failure`.
int checkPositive(int value, const error& failure);
// A decimal number (optional sign, digits only) of at least 1; otherwise
// raises `failure`.
int readPositiveNumber(const std::string& text, const error& failure);
// Splits a comma list (double quotes protect commas) onto the end of `list`.
void appendCommaList(std::vector<std::string>& list, const std::string& text);
