#pragma once

#include <string>
#include <vector>

#include <boost/program_options/variables_map.hpp>

// The parsed option values of a command line in the command syntax: option
// name -> value, each value marked when it is only the option's default.
class CommandValues {
public:
    boost::program_options::variables_map map;

    // The option is present (given, or stored with its default).
    bool has(const std::string& name) const { return map.count(name) != 0; }
    // The option was given on the command line.
    bool given(const std::string& name) const;
    // A switch that is on (given, or on by default).
    bool isSet(const std::string& name) const;
    // The value of a text option; empty when absent.
    std::string text(const std::string& name) const;
    // Every value of a list option in command-line order, as given (not split);
    // empty when absent.
    std::vector<std::string> values(const std::string& name) const;
};

// Every value of a list option in command-line order, each split at commas
// (not inside double quotes): "a b", "a" "b" and "a,b" give the same list.
// Empty when the option is absent.
std::vector<std::string> getListOption(const CommandValues& values, const std::string& name);
