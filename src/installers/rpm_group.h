#pragma once

#include <string>

#include "packages/package.h"

// How one install group is handed to rpm, decided by what the group holds.
struct RpmGroupCommand {
    enum Kind {
        REMOVE,       // one remover: "rpm -e --allmatches NAME"
        TRANSACTION,  // removers with other packages: one rpm library transaction, no command
        KERNEL,       // kernel packages only: "rpm -i FILES"
        UPGRADE,      // anything else: "rpm -U FILES"
    };
    Kind kind = UPGRADE;
    std::string testLine;  // the command word, " --test " and the arguments
    std::string realLine;  // the command word and the arguments
    std::string title;     // the progress step's title
};

// A remover: a dummy package whose first obsoletes entry names the
// installed package it takes away. A requirer: a dummy that carries
// requirements only.
bool isRemover(const Package* package);
bool isRequirer(const Package* package);

// "rpm", then " --root R" when a root is given and " --dbpath P" when a
// database path is given, values quoted for the shell where needed.
std::string rpmProgram(const std::string& root, const std::string& dbpath);

// The command lines of a group (not empty) for the given rpm program, "-v"
// added in debug mode. File names pass as they are when they are plain
// words; any other becomes an absolute, single-quoted word, so that no name
// reaches the shell as more than one word. Raises err_kernel_depsproblem for
// a kernel grouped with other packages, and refuses a removed name that is
// not a safe package name.
RpmGroupCommand rpmGroupCommand(const cpkgs_t& group, bool debug, const std::string& program);
