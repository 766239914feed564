/*
 * Reads typed values out of the parsed option map. The lookups share one pattern: find the name,
 * then cast by pointer, so that an absent option or one of another type gives false or an empty
 * result instead of an exception. getListOption builds on values() and flattens the comma lists.
 */
#include "config/command_values.h"

#include "core/lists.h"

namespace po = boost::program_options;

bool CommandValues::given(const std::string& name) const {
    auto it = map.find(name);
    return it != map.end() && !it->second.defaulted();
}

bool CommandValues::isSet(const std::string& name) const {
    auto it = map.find(name);
    if (it == map.end()) return false;
    // Switches are always stored, so their presence says nothing; the value itself has to be read.
    const bool* value = boost::any_cast<bool>(&it->second.value());
    return value != nullptr && *value;
}

std::string CommandValues::text(const std::string& name) const {
    auto it = map.find(name);
    if (it == map.end()) return std::string();
    const std::string* value = boost::any_cast<std::string>(&it->second.value());
    return value == nullptr ? std::string() : *value;
}

std::vector<std::string> CommandValues::values(const std::string& name) const {
    auto it = map.find(name);
    if (it == map.end()) return {};
    const auto* value = boost::any_cast<std::vector<std::string>>(&it->second.value());
    return value == nullptr ? std::vector<std::string>() : *value;
}

std::vector<std::string> getListOption(const CommandValues& values, const std::string& name) {
    std::vector<std::string> list;
    for (const std::string& value : values.values(name)) {
        // Order is kept across words and commas: "a,b" followed by "c" gives a, b, c.
        for (std::string& piece : splitCommaList(value)) list.push_back(std::move(piece));
    }
    return list;
}
