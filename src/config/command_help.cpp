#include "config/command_help.h"

#include <algorithm>
#include <iostream>
#include <sstream>
#include <vector>

#include <boost/format.hpp>

#include "config/command_interface.h"
#include "config/command_values.h"
#include "config/options.h"
#include "core/error.h"
#include "core/message_format.h"
#include "core/terminal_text.h"
#include "messages/messages.h"

namespace po = boost::program_options;

namespace {

// The example values that every description is formatted with.
const char* const kExampleProductId = "talvo";
const char* const kExampleVersion = "7.4.12";
const char* const kExampleReleaseId = "TALVO_7_4_12";

// One part of a description: a message key and the separator after its text.
struct DescriptionPart {
    const char* key;
    const char* separator;
};

struct UsageRow {
    const char* word;
    po::options_description (Options::*ownOptions)();   // null: no command options
    const char* synopsis;
    std::vector<DescriptionPart> description;
};

const std::vector<UsageRow>& usageTable() {
    static const std::vector<UsageRow> table = {
        {"add", &Options::addRemoveOptions, "[PRODUCT] --components COMPONENTS",
         {{"usage_cmd_add", "\n\n"}, {"usage_components", "\n"}, {"usage_product", "\n"}, {"usage_cmd_add_remove_tail", ""}}},
        {"remove", &Options::addRemoveOptions, "[PRODUCT] --components COMPONENTS",
         {{"usage_cmd_remove", "\n\n"}, {"usage_components", "\n"}, {"usage_product", "\n"}, {"usage_cmd_add_remove_tail", ""}}},
        {"update", &Options::updateOptions, "[PRODUCT] [--repatch] [--panel-only]",
         {{"usage_cmd_update", "\n\n"}, {"usage_product", "\n"}, {"usage_cmd_update_tail", ""}}},
        {"upgrade", &Options::upgradeOptions, "SELECTOR ...",
         {{"usage_cmd_upgrade", "\n\n"}, {"usage_selector", "\n"}, {"usage_cmd_upgrade_tail", ""}}},
        {"install", &Options::installOptions,
         "[SELECTOR ...] [(--preset PRESET [--with COMPONENTS] [--without COMPONENTS] | --components COMPONENTS)]",
         {{"usage_cmd_install", "\n\n"}, {"usage_components", "\n"}, {"usage_selector", "\n"}, {"usage_cmd_install_tail", ""}}},
        {"list", &Options::listOptions, "[SELECTOR ...] [(--presets | --components [--options])]",
         {{"usage_cmd_list", "\n\n"}, {"usage_selector", "\n"}, {"usage_cmd_list_tail", ""}}},
        {"list-all", nullptr, "", {{"usage_cmd_list_all", ""}}},
        {"help", nullptr, "[COMMAND] [--verbose | -v]", {{"usage_cmd_help", ""}}},
        {"version", nullptr, "", {{"usage_cmd_version", ""}}},
    };
    return table;
}

std::string formatDescription(const std::vector<DescriptionPart>& parts) {
    std::string text;
    for (const DescriptionPart& part : parts) {
        text += Messages::get(part.key);
        text += part.separator;
    }
    // A description may use fewer than the three examples.
    boost::format format(text);
    format.exceptions(boost::io::all_error_bits ^ boost::io::too_many_args_bit);
    format % kExampleProductId % kExampleVersion % kExampleReleaseId;
    return format.str();
}

// True when the option's value may be left out: the parameter text, as the
// option table shows it, is empty (a switch) or optional ("[=arg(=1)]").
bool valueIsOptional(const po::option_description& option) {
    const std::string parameter = option.format_parameter();
    return parameter.empty() || parameter[0] == '[';
}

// The option table as the option library prints it (each description
// paragraph on one line, from the table's description column), with every
// line wider than the line length less one, as the library keeps, broken by
// display columns and hanging at the description column.
std::string optionTable(const po::options_description& options, int lineLength) {
    std::ostringstream printed;
    printed << options;
    const int column = static_cast<int>(options.get_option_column_width());
    std::string table;
    std::istringstream lines(printed.str());
    for (std::string line; std::getline(lines, line);) {
        line = expandTabs(line);
        // Group headers stand at the left; options and their descriptions are indented.
        const int hang = line.compare(0, 1, " ") == 0 ? column : hangingColumn(line);
        table += wrapLine(line, lineLength - 1, hang) + "\n";
    }
    return table;
}

} // namespace

std::string completionList(const po::options_description& options) {
    std::string text = "{\n";
    bool first = true;
    for (const auto& option : options.options()) {
        if (!first) text += ",\n";
        first = false;
        text += "  \"--" + option->long_name() + "\": {\"flag\": " + (valueIsOptional(*option) ? "true" : "false") + "}";
    }
    text += "\n}\n";
    return text;
}

CommandUsage Options::commandUsage(const std::string& word, unsigned verbosity) {
    CommandUsage usage;
    const bool extended = verbosity >= 2;
    const UsageRow* row = nullptr;
    for (const UsageRow& candidate : usageTable()) {
        if (word == candidate.word) {
            row = &candidate;
            break;
        }
    }
    if (row == nullptr) throw error(2, 1, 1, 2) << (messageFormat("err_opt_unknown_command") % word);

    if (row->ownOptions != nullptr) usage.options.add((this->*(row->ownOptions))());
    usage.synopsis = row->synopsis;
    usage.description = formatDescription(row->description);

    const bool listing = word == "list" || word == "list-all";
    if (word == "version" || word == "help") {
        usage.options.add(basicGeneralOptions(extended));
    } else if (verbosity == 0) {
        if (word == "update") usage.options.add(patchOptions(false));
    } else {
        usage.options.add(downloadOptions(extended));
        usage.options.add(proxyOptions());
        usage.options.add(environmentOptions());
        const bool patching = !listing && ((word != "install" && word != "upgrade") || extended);
        if (patching) usage.options.add(patchOptions(extended));
        if (!listing || extended) usage.options.add(skipOptions(extended));
        usage.options.add(generalOptions(extended));
    }

    if (verbosity >= 100) {
        PositionalGroup positional =
            (word == "version" || word == "list-all") ? positionalCommandOnly() : positionalWithSelectors();
        usage.hidden.add(positional.options);
        usage.positional = positional.positions;
    }
    if (verbosity == 0) usage.verboseHint = Messages::get("usage_verbose");
    return usage;
}

void Options::printCommandHelp() {
    printCommandHelp(std::cout);
}

void Options::printCommandHelp(std::ostream& out) {
    std::string word = command;
    if (word == "help" && selectors.size() == 1) word = selectors.front();
    const CommandUsage usage = commandUsage(word, verbose);

    if (commandValues->isSet("completion")) {
        out << completionList(usage.options);
        out.flush();
        return;
    }
    // The synopsis goes on under itself; the tables keep room for their
    // descriptions however narrow the terminal.
    const std::string head = Messages::get("usage_cmd_prefix") + word + " ";
    const int tableLineLength = std::max(terminalWidth, static_cast<int>(kMinDescriptionWidth) + 2);
    out << wrapLine(head + usage.synopsis, terminalWidth, displayWidth(head)) << "\n\n"
        << wrapHelpText(usage.description, terminalWidth) << "\n"
        << optionTable(usage.options, tableLineLength) << "\n"
        << wrapHelpText(usage.verboseHint, terminalWidth) << "\n";
    out.flush();
}
