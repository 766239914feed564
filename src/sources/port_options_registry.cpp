/*
 * Collects run-wide settings from several build descriptions and settles what happens when they
 * disagree: a second, different template name raises an error, while differing port options are
 * only logged and the first ones stay in force.
 */
#include "sources/port_options_registry.h"

#include <algorithm>

#include "core/error.h"
#include "core/log.h"

namespace {

// "\"PORT:(a=1,b=2)" with "empty" for no options. The entry has no closing
// double quote: the log's readers know it in this form.
std::string entryText(const std::string& port, const PortOptionsRegistry::options_t& options) {
    std::string text = "\"" + port + ":(";
    if (options.empty()) text += "empty";
    bool first = true;
    // The map is sorted by option name, so equal sets give equal text whatever order the
    // descriptions used.
    for (const auto& option : options) {
        if (!first) text += ",";
        first = false;
        text += option.first + "=" + option.second;
    }
    return text + ")";
}

} // namespace

void PortOptionsRegistry::setOsTemplateName(const std::string& name) {
    // An empty stored name counts as not yet set, and setting the same name again is accepted.
    if (!osTemplateName.empty() && osTemplateName != name)
        throw error(1, 1, 1, 2) << "OS template name is already defined as " << osTemplateName << " (try set name "
                                << name << ")";
    osTemplateName = name;
}

void PortOptionsRegistry::setPortOptions(const std::string& port, const options_t& options) {
    const auto known = portOptions.find(port);
    if (known == portOptions.end()) {
        portOptions.emplace(port, options);
        return;
    }
    if (known->second == options) return;
    LogRecord(1, LOG_LINE) << "Warning: Options for port is differ: " << entryText(port, known->second)
                           << " from previous config and " << entryText(port, options) << " try set now.";
}

void appendUnique(std::vector<std::string>& list, const std::string& name) {
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}
