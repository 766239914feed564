#pragma once

#include <string>
#include <vector>

#include <rpm/rpmps.h>

#include "core/rpm_header.h"

// One rpm library transaction set that installs package files and erases
// installed packages in a single step. Used by the transaction helper, a
// process of its own (see runRpmTransactionHelper).
class RpmTransaction {
public:
    // Reads the rpm configuration and opens the database below `root` ("" for
    // "/") for writing; a `dbpath` that is not empty replaces the configured
    // database path.
    RpmTransaction(const std::string& root, const std::string& dbpath);
    ~RpmTransaction();
    RpmTransaction(const RpmTransaction&) = delete;
    RpmTransaction& operator=(const RpmTransaction&) = delete;

    // Adds the upgrade by the package file (an installation beside the
    // installed versions without `upgrade`, as for a kernel). With
    // `signatureRequired` a file that is unsigned, or whose signing key is
    // not in rpm's database, is refused (err_pkg_signature naming the file).
    void add(const std::string& file, bool signatureRequired, bool upgrade = true);
    // Adds the erasure of every installed package of the name.
    void remove(const std::string& name);
    // Dependency check and ordering; problems are printed to standard error.
    void check();
    enum Mode {
        // Makes the changes, printing each package's label.
        COMMIT,
        // As rpm's "--test" does: every check (files, disk space) without a
        // change; problems are printed to standard error.
        TEST_ONLY
    };
    // Runs the transaction in the mode.
    void run(Mode mode);

private:
    // The configuration is read before the set is made: the set takes its
    // verification level from it.
    bool configRead;
    RpmTransactionSet transactionSet;
    rpmps problems = nullptr;
};

// The first argument that starts the installer as the transaction helper.
extern const char* const kRpmTransactionMode;

// What one transaction does, as the helper's argument vector carries it.
struct RpmTransactionPlan {
    std::string root;    // "" for "/"
    std::string dbpath;  // "" for the configured one
    struct Install {
        std::string file;  // absolute
        bool signatureRequired = false;
        bool upgrade = true;  // false: beside the installed versions (a kernel)
    };
    std::vector<Install> installs;
    std::vector<std::string> erasures;
    // Only checked and tested, nothing changed.
    bool testOnly = false;

    // The arguments after the program's name, the mode word first.
    std::vector<std::string> arguments() const;
};

// The helper's whole work: reads the plan from the arguments (argv[1] is the
// mode word), runs the transaction and gives the exit status, 0 or 1. Its
// output goes to its standard output and standard error.
int runRpmTransactionHelper(int argc, char** argv);
