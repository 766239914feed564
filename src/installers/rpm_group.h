#pragma once

#include <string>
#include <vector>

#include "packages/package.h"

// How one install group is handed to rpm, decided by what the group holds.
// The runs are argument vectors: rpm is the installer's own child, so a
// cancellation's signal reaches rpm itself, not a shell in between.
struct RpmGroupCommand {
    enum Kind {
        REMOVE,       // one remover: "rpm -e --allmatches NAME"
        TRANSACTION,  // removers with other packages: one rpm library transaction, no command
        KERNEL,       // kernel packages only: "rpm -i FILES"
        UPGRADE,      // anything else: "rpm -U FILES"
    };
    Kind kind = UPGRADE;
    std::vector<std::string> test;  // the program, the mode, "--test" and the arguments
    std::vector<std::string> real;  // the same without "--test"
    std::string title;              // the progress step's title
};

// A remover: a dummy package whose first obsoletes entry names the
// installed package it takes away. A requirer: a dummy that carries
// requirements only.
bool isRemover(const Package* package);
bool isRequirer(const Package* package);

// "rpm", then "--root R" when a root is given and "--dbpath P" when a
// database path is given.
std::vector<std::string> rpmProgram(const std::string& root, const std::string& dbpath);

// The runs of a group (not empty) for the given rpm program, "-v" added in
// debug mode. A file name passes as it is when it is a plain word; any other
// becomes absolute, with the quotes and backslashes that rpm would take
// away from its arguments escaped, so that rpm opens exactly that file.
// Raises err_kernel_depsproblem for a kernel grouped with other packages,
// and refuses a removed name that is not a safe package name and a file name
// with a wildcard, which rpm would expand.
RpmGroupCommand rpmGroupCommand(const cpkgs_t& group, bool debug, const std::vector<std::string>& program);
