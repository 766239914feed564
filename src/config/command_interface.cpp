/*
 * Turns a command line that starts with a command word into the state of an Options object.
 * parseCommand looks the word up in kHandlers, parseCommandOptions parses the line against that
 * command's option tables, and the handler then picks the mode, action and command kind. The
 * builders tie many options straight to fields, which are written only when po::notify runs; other
 * values stay in commandValues, where the handlers look them up. The order is parse, store,
 * notify, handler, and a request for help stops after the store. asksForXml scans the raw words
 * against the same tables without storing anything.
 */
#include "config/command_interface.h"

#include <algorithm>
#include <vector>

#include <boost/program_options/parsers.hpp>
#include <boost/program_options/value_semantic.hpp>

#include "config/command_help.h"
#include "config/command_values.h"
#include "config/config_records.h"
#include "config/options.h"
#include "core/error.h"
#include "core/message_format.h"
#include "core/opsys.h"
#include "messages/messages.h"

namespace po = boost::program_options;

namespace {

const char* const kListValueName = "name ...";

struct CommandHandler {
    const char* word;
    void (Options::*handler)();
};

// Both parseCommand and asksForXml search this table, comparing whole words, so a command cannot
// be abbreviated as an option can. "add" and "remove" share a handler, which passes on the
// `command` field to keep them apart.
const CommandHandler kHandlers[] = {
    {"version", &Options::onVersionCommand}, {"help", &Options::onHelpCommand},
    {"list-all", &Options::onListAllCommand}, {"list", &Options::onListCommand},
    {"install", &Options::onInstallCommand}, {"upgrade", &Options::onUpgradeCommand},
    {"update", &Options::onUpdateCommand},   {"add", &Options::onAddRemoveCommand},
    {"remove", &Options::onAddRemoveCommand},
};

// The option library copies the text into its own string, so the string behind this pointer has to
// live only until the add_options call has taken it.
const char* describe(const char* key) { return Messages::get(key).c_str(); }

// multitoken lets one option take several words, and composing lets a later store add to the list
// instead of being ignored: "--with a b --with c" gives a, b, c. Plain words after such an option
// go to it, even ones meant as selectors. The option table that receives the raw pointer owns it.
po::typed_value<std::vector<std::string>>* listValue(const char* valueName = kListValueName) {
    po::typed_value<std::vector<std::string>>* value = po::value<std::vector<std::string>>();
    value->multitoken()->composing()->value_name(valueName);
    return value;
}

// A switch that owns a field: absent, it leaves what the rc and settings
// files put there; given, it turns the field on.
po::typed_value<bool>* fieldSwitch(bool& field) { return po::bool_switch(&field)->default_value(field); }

// Presence in the map is not enough: a bool_switch has a default, so "dry-run" is stored even when
// nobody typed it. defaulted() tells the two cases apart.
bool givenOnCommandLine(const po::variables_map& values, const std::string& name) {
    auto it = values.find(name);
    return it != values.end() && !it->second.defaulted();
}

} // namespace

void conflictingOptions(const po::variables_map& values, const std::string& first, const std::string& second) {
    if (givenOnCommandLine(values, first) && givenOnCommandLine(values, second))
        throw po::error((messageFormat("err_opt_conflict") % first % second).str());
}

// An option that takes a value swallows the word after it, whatever that
// is: "--target --dry-run" would make "--dry-run" the target and install
// for real. An option of the command in the next word is no value: the
// value is missing, as at the end of the line. A value that truly begins
// with dashes goes after an equal sign.
void refuseOptionsTakenAsValues(const po::parsed_options& parsed, const po::options_description& accepted) {
    for (const po::option& option : parsed.options) {
        // A position_key other than -1 marks a positional word. Two original tokens mean the name
        // and its value stood as separate words; "--target=--dry-run" is a single token and
        // passes, which is how a value with leading dashes is given.
        if (option.position_key != -1 || option.original_tokens.size() != 2) continue;
        const std::string& word = option.original_tokens.back();
        if (word.size() <= 2 || word.compare(0, 2, "--") != 0) continue;
        // Cuts the name out of "--name=value": in "--proxy-port=80" the equal sign is at index 12,
        // so 10 characters from index 2 give "proxy-port".
        const std::string name = word.substr(2, word.find('=') == std::string::npos ? std::string::npos : word.find('=') - 2);
        bool known = false;
        try {
            // The second argument allows shortened names, as the parser does, so "--dry" counts as
            // "--dry-run". A word that begins no option of this command stays a legal value, even
            // with its dashes.
            known = accepted.find_nothrow(name, true) != nullptr;
        } catch (const po::error&) {
            // Ambiguous as an abbreviation: still the start of an option.
            known = true;
        }
        if (known)
            throw po::invalid_command_line_syntax(po::invalid_command_line_syntax::missing_parameter,
                                                  option.string_key, option.original_tokens.front(),
                                                  po::command_line_style::allow_long);
    }
}

void requirePreset(const po::variables_map& values, const std::string& name) {
    if (givenOnCommandLine(values, name) && !givenOnCommandLine(values, "preset"))
        throw po::error((messageFormat("err_opt_requires") % name % "preset").str());
}

namespace {

// A group lays out each paragraph of a description on one line: the help
// wraps the lines to the terminal by display columns (Options::
// printCommandHelp), where the option library would count bytes and cut
// a character of several bytes in two.
const unsigned kUnwrapped = 1u << 16;

po::options_description makeGroup(const char* headerKey) {
    return po::options_description(Messages::get(headerKey), kUnwrapped, kMinDescriptionWidth);
}

} // namespace

// required() is enforced by po::notify, not by the parser. That is why "add --help" works without
// any components, while a plain "add" is refused.
po::options_description Options::addRemoveOptions() {
    po::options_description group = makeGroup("usage_hdr_command_opts");
    group.add_options()
        ("components", listValue()->required(), describe("usage_opt_addremove_components"))
        ("dry-run", po::bool_switch(), describe("usage_opt_dry_run"));
    return group;
}

po::options_description Options::updateOptions() {
    po::options_description group = makeGroup("usage_hdr_command_opts");
    group.add_options()
        ("panel-only", po::bool_switch(), describe("usage_opt_update_panel_only"))
        ("dry-run", po::bool_switch(), describe("usage_opt_dry_run"));
    return group;
}

po::options_description Options::upgradeOptions() {
    po::options_description group = makeGroup("usage_hdr_command_opts");
    group.add_options()("dry-run", po::bool_switch(), describe("usage_opt_dry_run"));
    return group;
}

// None of these options is tied to a field: they stay in commandValues. The rules between them
// (preset against components, with and without only beside preset) are checked in
// onInstallCommand, since the table cannot express them.
po::options_description Options::installOptions() {
    po::options_description group = makeGroup("usage_hdr_command_opts");
    group.add_options()
        ("preset", po::value<std::string>(), describe("usage_opt_install_preset"))
        ("with", listValue(), describe("usage_opt_install_with"))
        ("without", listValue(), describe("usage_opt_install_without"))
        ("components", listValue(), describe("usage_opt_install_components"))
        ("options", listValue("name=value ..."), describe("usage_opt_install_options"))
        ("dry-run", po::bool_switch(), describe("usage_opt_dry_run"));
    return group;
}

po::options_description Options::listOptions() {
    po::options_description group = makeGroup("usage_hdr_command_opts");
    group.add_options()
        ("presets", po::bool_switch(), describe("usage_opt_list_presets"))
        ("components", po::bool_switch(), describe("usage_opt_list_components"))
        ("options", fieldSwitch(showOptions), describe("usage_opt_list_options"));
    return group;
}

// The notifiers capture `this` and other options hold addresses of fields, so the returned table
// must not be notified after this Options object is gone.
po::options_description Options::downloadOptions(bool extended) {
    po::options_description group = makeGroup("usage_hdr_download_opts");
    group.add_options()
        ("source", po::value<std::string>()->notifier([this](const std::string& text) { setSourceFromOption(text); }),
         describe("usage_opt_source"))
        ("target", po::value<std::string>(&targetDir), describe("usage_opt_target"))
        ("tries",
         po::value<int>()->default_value(retryCount)->notifier([this](int tries) {
             // The notifier also runs when "--tries" is absent, because the default is stored like
             // a given value; the current retryCount then passes through the same check and is
             // written back.
             retryCount = checkPositive(tries, error(2, 1, 1, 2) << (messageFormat("err_retry_arg") % "--tries"));
         }),
         describe("usage_opt_tries"));
    if (extended) group.add_options()("ext-catalog-url", po::value<std::string>(&extCatalogUrl), describe("usage_opt_ext"));
    return group;
}

po::options_description Options::proxyOptions() {
    po::options_description group = makeGroup("usage_hdr_proxy_opts");
    group.add_options()
        ("proxy-host", po::value<std::string>(&proxy.host), describe("usage_opt_proxy_host"))
        ("proxy-port", po::value<int>(&proxy.port), describe("usage_opt_proxy_port"))
        ("proxy-user", po::value<std::string>(&proxy.user), describe("usage_opt_proxy_user"))
        ("proxy-password", po::value<std::string>(&proxy.password), describe("usage_opt_proxy_pass"));
    return group;
}

po::options_description Options::environmentOptions() {
    // The shown defaults come from a detection of their own: the running
    // system's cached description is made only after the command line's
    // overrides are stored, so that they take effect.
    const Opsys detected = Opsys::detectAt(std::string());
    po::options_description group = makeGroup("usage_hdr_env_opts");
    // In each default_value the first argument is what gets stored and the second is only the text
    // shown in the help. Without an override, notify therefore writes the current override back
    // and the detected value does not turn into one. The targets belong to Opsys::overrides(), not
    // to this Options object.
    group.add_options()
        ("override-os-name", po::value<std::string>(&Opsys::overrides().name)->default_value(Opsys::overrides().name, detected.getName()),
         describe("usage_opt_override_os_name"))
        ("override-os-vendor", po::value<std::string>(&Opsys::overrides().vendor)->default_value(Opsys::overrides().vendor, detected.getVendor()),
         describe("usage_opt_override_os_vendor"))
        ("override-os-version", po::value<std::string>(&Opsys::overrides().version)->default_value(Opsys::overrides().version, detected.getVersion()),
         describe("usage_opt_override_os_version"))
        ("override-os-arch", po::value<std::string>(&Opsys::overrides().arch)->default_value(Opsys::overrides().arch, detected.getArch()),
         describe("usage_opt_override_os_arch"))
        ("override-environment", po::value<std::string>(&Opsys::overrides().environment)->default_value(Opsys::overrides().environment, detected.getEnvironment()),
         describe("usage_opt_override_env"));
    return group;
}

// The two switches are not refused together here, because either field may already be on before
// the command line is read; checkConflicts compares the final fields instead.
po::options_description Options::patchOptions(bool extended) {
    po::options_description group = makeGroup("usage_hdr_patch_opts");
    group.add_options()("repatch", fieldSwitch(reinstallPatch), describe("usage_opt_repatch"));
    if (extended) group.add_options()("skip-patch", fieldSwitch(skipPatch), describe("usage_opt_skip_patch"));
    return group;
}

po::options_description Options::skipOptions(bool extended) {
    po::options_description group = makeGroup("usage_hdr_skip_opts");
    group.add_options()("skip-components-check", fieldSwitch(skipComponentsCheck), describe("usage_opt_skip_examine"));
    if (extended) {
        group.add_options()
            ("skip-gpg-check", fieldSwitch(skipGpgCheck), describe("usage_opt_skip_gpg"))
            ("skip-cleanup", fieldSwitch(skipCleanup), describe("usage_opt_skip_cleanup"))
            ("disable-self-upgrade", fieldSwitch(disableSelfUpgrade), describe("usage_opt_no_self_upgrade"));
    }
    return group;
}

po::options_description Options::generalOptions(bool extended) {
    po::options_description group = makeGroup("usage_hdr_general_opts");
    // "help" has no value semantic and so no default: it is in the map only when typed, which the
    // has("help") test in parseCommandOptions relies on. As a bool_switch it would be present on
    // every line, and every command would end in its help. "xml" is tied to the current run's
    // switches, so building this group needs a run.
    group.add_options()
        ("help", describe("usage_opt_help"))
        ("xml", fieldSwitch(runSwitches().xmlOutput), describe("usage_opt_xml"))
        ("debug", fieldSwitch(debug), describe("usage_opt_debug"))
        ("truncate-log", fieldSwitch(truncateLog), describe("usage_opt_truncate_log"))
        ("separate-logs", fieldSwitch(separateLogs), describe("usage_opt_separate_log"))
        ("email", po::value<std::string>(&notifyEmail), describe("usage_opt_email"));
    if (extended) {
        group.add_options()
            ("verbose,v", po::value<unsigned int>(&verbose)->implicit_value(1), describe("usage_opt_verbose"))
            ("completion,c", po::bool_switch(), describe("usage_opt_completion"));
    }
    return group;
}

// Shares names with generalOptions, so a command takes one of the two groups: the option library
// reports a name found twice in a table as ambiguous. The extended form also shares
// "disable-self-upgrade" with the extended skipOptions.
po::options_description Options::basicGeneralOptions(bool extended) {
    po::options_description group = makeGroup("usage_hdr_general_opts");
    group.add_options()("help", describe("usage_opt_help"));
    if (extended) {
        group.add_options()
            ("debug", fieldSwitch(debug), describe("usage_opt_debug"))
            ("verbose,v", po::value<unsigned int>(&verbose)->implicit_value(1), describe("usage_opt_verbose"))
            ("completion,c", po::bool_switch(), describe("usage_opt_completion"))
            ("disable-self-upgrade", fieldSwitch(disableSelfUpgrade), describe("usage_opt_no_self_upgrade"));
    }
    return group;
}

PositionalGroup Options::positionalWithSelectors() {
    PositionalGroup group;
    group.options.add_options()
        ("command", po::value<std::string>(&command)->required(), "")
        ("selector", po::value<std::vector<std::string>>(&selectors), "");
    // The first plain word fills "command" and -1 lets "selector" take all that follow: "list 10
    // 11" gives the command "list" and the selectors 10 and 11.
    group.positions.add("command", 1).add("selector", -1);
    return group;
}

// With one position and no "selector", a second plain word makes the parser raise an error instead
// of being dropped.
PositionalGroup Options::positionalCommandOnly() {
    PositionalGroup group;
    group.options.add_options()("command", po::value<std::string>(&command)->required(), "");
    group.positions.add("command", 1);
    return group;
}

// The caller must have checked that the first argument is a command word; a missing one, or one
// starting with a dash, is an internal error and not a user's mistake.
void Options::parseCommand(int argc_, char** argv_) {
    if (argc_ < 2 || argv_ == nullptr || argv_[1] == nullptr || argv_[1][0] == '-')
        throw WX_INTERNAL_ERROR("command_interface.cpp");
    command = argv_[1];
    const CommandHandler* found = nullptr;
    for (const CommandHandler& row : kHandlers) {
        if (command == row.word) {
            found = &row;
            break;
        }
    }
    if (found == nullptr) throw error(2, 1, 1, 2) << (messageFormat("err_opt_unknown_command") % command);
    // The handler runs only after the fields are filled. After a help request parseCommandOptions
    // returns false, so the handler cannot replace the help mode.
    if (parseCommandOptions(argc_, argv_)) (this->*(found->handler))();
}

namespace {

// Whether the command's parser takes the word for its XML switch: the parser
// guesses a shortened name, and refuses one that several names begin.
bool namesXmlSwitch(const po::options_description& accepted, const std::string& word) {
    if (word.size() <= 2 || word.compare(0, 2, "--") != 0) return false;
    const std::string name = word.substr(2, word.find('=') == std::string::npos ? std::string::npos : word.find('=') - 2);
    try {
        const po::option_description* found = accepted.find_nothrow(name, true);
        return found != nullptr && found->long_name() == "xml";
    } catch (const po::error&) {
        // An ambiguous abbreviation is no request for XML, since the parser will refuse the word
        // as well.
        return false;
    }
}

} // namespace

// Works on the raw words, so it can answer even for a line that the parser would refuse, and the
// refusal can then be written in the form the user asked for.
bool Options::asksForXml(int argc_, char** argv_) {
    if (argc_ < 2 || argv_ == nullptr) return false;
    const bool commandLine = argv_[1] != nullptr && argv_[1][0] != '-';
    // The options of a known command, as its parser has them (bound to the
    // fields of an Options of its own, which nothing here sets).
    Options probe;
    po::options_description accepted;
    if (commandLine) {
        const std::string command = argv_[1];
        const bool known = std::any_of(std::begin(kHandlers), std::end(kHandlers),
                                       [&](const CommandHandler& row) { return command == row.word; });
        // For an unknown command the table stays empty: shortened names then match nothing, but
        // the full "--xml" is still recognised below.
        if (known) accepted.add(probe.commandUsage(command, 100).options);
    }
    for (int i = 1; i < argc_; ++i) {
        if (argv_[i] == nullptr) continue;
        const std::string word = argv_[i];
        // A bare "--" ends the options, so a later "--xml" is an ordinary word.
        if (word == "--") break;
        if (word == "--enable-xml-output" || (commandLine && word == "--xml")) return true;
        if (commandLine ? namesXmlSwitch(accepted, word) : legacyWordAsksForXml(argv_[i])) return true;
    }
    return false;
}

bool Options::parseCommandOptions(int argc_, char** argv_) {
    // Verbosity 100 brings in the hidden positional options, without which the command word itself
    // could not be parsed. The switches copy their fields as defaults at this point, so values
    // from the rc and settings files must already be in place.
    const CommandUsage usage = commandUsage(command, 100);
    po::options_description accepted;
    accepted.add(usage.options).add(usage.hidden);

    std::vector<std::string> words;
    // Starts at 1 because this parser expects no program name; the command word stays in, as it
    // fills the required "command" position.
    for (int i = 1; i < argc_; ++i) words.emplace_back(argv_[i] == nullptr ? "" : argv_[i]);
    po::parsed_options parsed = po::command_line_parser(words)
                                    .options(accepted)
                                    .positional(usage.positional)
                                    .style(po::command_line_style::default_style)
                                    .run();
    // Must come before the store, so that an option mistaken for a value never reaches the map.
    refuseOptionsTakenAsValues(parsed, accepted);
    po::store(parsed, commandValues->map);

    // Help is answered before notify, which would raise an error for missing required options and
    // write the fields. Values of the wrong type have already been refused by the store.
    if (commandValues->has("help")) {
        // Only the verbosity of the help reaches its field.
        if (commandValues->has("verbose")) verbose = commandValues->map["verbose"].as<unsigned int>();
        setMode("help", MODE_COMMAND_HELP);
        return false;
    }
    // Checks the required options, writes the bound fields and runs the notifiers, so the handlers
    // can rely on `selectors` and the other fields.
    po::notify(commandValues->map);
    return true;
}

void Options::onVersionCommand() { setMode("version", MODE_SHOW_VERSION); }

// "help install" has one selector and shows that command's help; with none, or with several, the
// general list of commands is shown.
void Options::onHelpCommand() { setMode("help", selectors.size() == 1 ? MODE_COMMAND_HELP : MODE_COMMANDS_USAGE); }

void Options::onListAllCommand() { setAction("list-all", ACTION_LIST_ALL_RELEASES); }

void Options::onListCommand() {
    // Only typed options count, so showOptions being on by default does not clash with "--presets"
    // here.
    conflictingOptions(commandValues->map, "presets", "components");
    conflictingOptions(commandValues->map, "presets", "options");
    // The action depends on the selectors, which the catalogue classifies later.
    mode = MODE_COMMAND_LINE;
    modeOptionName = "list";
}

void Options::onInstallCommand() {
    // The checks come before any state is set, so a refused line leaves mode, action and XML
    // prefix untouched. "install --with a" fails for want of a preset.
    conflictingOptions(commandValues->map, "preset", "components");
    requirePreset(commandValues->map, "with");
    requirePreset(commandValues->map, "without");
    if (commandValues->isSet("dry-run")) {
        setAction("install", ACTION_SHOW_PACKAGES);
    } else {
        setAction("install", ACTION_INSTALL);
        runSwitches().xmlStatusPrefix = "install_";
    }
    commandKind = COMMAND_INSTALL;
}

// Unlike install and update, this chooses a mode and a kind but no action.
void Options::onUpgradeCommand() {
    setMode("upgrade", MODE_COMMAND_LINE);
    commandKind = COMMAND_UPGRADE;
}

void Options::onUpdateCommand() {
    setAction("update", commandValues->isSet("dry-run") ? ACTION_SHOW_PACKAGES : ACTION_INSTALL);
    commandKind = COMMAND_UPDATE;
}

void Options::onAddRemoveCommand() {
    if (commandValues->isSet("dry-run")) {
        setAction(command, ACTION_SHOW_PACKAGES);
    } else {
        // Removal uses ACTION_INSTALL and the same command kind as well, so only the command word
        // passed along tells "add" from "remove".
        setAction(command, ACTION_INSTALL);
        runSwitches().xmlStatusPrefix = "install_";
    }
    commandKind = COMMAND_ADD_REMOVE;
}
