#pragma once

#include <optional>
#include <string>

#include "config/options.h"

// The records of a run that the configuration keeps (core/run_records.h).

// The run's options (Options::instance()): given to the run, or built on
// first use from its command line. A build that fails leaves the defaults
// in their place, which later readers see, and the failure propagates.
struct RunOptions {
    // The options, built now when they are not yet.
    Options& get();

    // The command line the options are built from; none: the process's
    // (Options::argc, Options::argv as they are at first use).
    int argc = 0;
    char** argv = nullptr;
    bool ownCommandLine = false;
    std::optional<Options> value;
};

// Switches of the command line that the layers above the options read
// beside them: set as the options are read, and, for an answer that must
// be XML before the options exist, by the start-up.
struct RunSwitches {
    // Answers are written as XML ("--enable-xml-output", the command option "xml").
    bool xmlOutput = false;
    // Put before the status word of the XML answer: "install_" after the
    // install and removal options and commands, "query_" after "--query-status".
    std::string xmlStatusPrefix;
    // The text wizard keeps the screen between pages ("--no-clear", rc CLEAR_SCREEN).
    bool noClearScreen = false;
};

// The current run's switches; an internal error outside every run.
RunSwitches& runSwitches();
