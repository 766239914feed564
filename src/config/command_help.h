#pragma once

#include <ostream>
#include <string>

#include <boost/program_options/options_description.hpp>
#include <boost/program_options/positional_options.hpp>

// Every option table leaves a description at least this many columns where
// the terminal is wide enough.
const unsigned kMinDescriptionWidth = 40;

// The help of one command at one verbosity (Options::commandUsage).
struct CommandUsage {
    // The option groups shown, in order; the command's parser uses them too.
    // Their descriptions stand unwrapped: the help wraps them when it prints.
    boost::program_options::options_description options{80, kMinDescriptionWidth};
    // The hidden positional options (verbosity 100 and more), kept apart from
    // `options` so that no printout can show them.
    boost::program_options::options_description hidden;
    boost::program_options::positional_options_description positional;
    std::string synopsis;
    std::string description;   // formatted with the example values
    std::string verboseHint;   // usage_verbose at verbosity 0, else empty
};

// The machine-readable list of the options, as completion scripts read it:
// a JSON object mapping "--name" to {"flag": true|false}, flag being true for
// options whose value may be left out.
std::string completionList(const boost::program_options::options_description& options);
