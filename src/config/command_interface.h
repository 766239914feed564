#pragma once

#include <string>

#include <boost/program_options/options_description.hpp>
#include <boost/program_options/positional_options.hpp>
#include <boost/program_options/variables_map.hpp>

// The command syntax: COMMAND [SELECTOR ...] [OPTION ...]. Options::parseCommand
// parses a command line against the command's option groups, stores the
// values and runs the command's handler; the group builders are members of
// Options (config/options.h).

// The hidden positional options of a command ("command", and "selector" for
// commands that take selectors) with their positions. Never printed.
struct PositionalGroup {
    boost::program_options::options_description options;
    boost::program_options::positional_options_description positions;
};

// Raise the option parser's error (boost::program_options::error) with
// err_opt_conflict when both options were given on the command line, and with
// err_opt_requires when `name` was given without "preset".
void conflictingOptions(const boost::program_options::variables_map& values, const std::string& first,
                        const std::string& second);
void requirePreset(const boost::program_options::variables_map& values, const std::string& name);
