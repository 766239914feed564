/*
 * Runs package installations and erasures as one rpm transaction, in a process started for that
 * purpose. RpmTransactionPlan::arguments turns a plan into words, and runRpmTransactionHelper
 * reads them back on the other side. The helper opens the database, adds the steps in argument
 * order, then calls check and run, in that order. Failures travel as exceptions up to the helper,
 * which prints them and turns them into exit status 1.
 */
#include "installers/rpm_transaction.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <fcntl.h>
#include <rpm/header.h>
#include <rpm/rpmcli.h>
#include <rpm/rpmdb.h>
#include <rpm/rpmlib.h>
#include <rpm/rpmmacro.h>
#include <rpm/rpmts.h>

#include "core/error.h"
#include "core/message_format.h"
#include "installers/package_signature.h"
#include "messages/messages.h"
#include "packages/rpm_package.h"

const char* const kRpmTransactionMode = "--rpm-transaction-helper";

namespace {


// Returns true whenever it returns, so that it can initialise a member; failure is an exception.
// The path is pushed at command line level, which outranks the value from the configuration files.
bool readRpmConfig(const std::string& dbpath) {
    if (rpmReadConfigFiles(nullptr, nullptr) != 0) throw error(4, 1, 1, 2) << Messages::get("err_rpm_read_config");
    if (!dbpath.empty()) rpmPushMacro(nullptr, "_dbpath", nullptr, dbpath.c_str(), RMIL_CMDLINE);
    return true;
}

} // namespace


RpmTransaction::RpmTransaction(const std::string& root, const std::string& dbpath)
    : configRead(readRpmConfig(dbpath)) {
    // rpm 4.18 takes NULL, not "", for "/".
    if (rpmtsSetRootDir(transactionSet.get(), root.empty() ? nullptr : root.c_str()) != 0 ||
        rpmtsOpenDB(transactionSet.get(), O_RDWR) != 0)
        throw error(4, 1, 1, 2) << Messages::get("err_rpmdb_open");
}

// The pointer may still be null here, which rpmpsFree accepts.
RpmTransaction::~RpmTransaction() { rpmpsFree(problems); }

// The set takes its own reference to the header, so the local one may go at the end. Unless the
// caller changes the set's key ring, signatures are checked against the keys in rpm's database.
void RpmTransaction::add(const std::string& file, bool signatureRequired, bool upgrade) {
    RpmHeader header;
    readPackageHeader(transactionSet.get(), file, file, signatureRequired, header);
    // The progress printer opens the file again by this key: it must live as
    // long as the transaction set, as the helper's arguments do.
    if (rpmtsAddInstallElement(transactionSet.get(), header.get(), static_cast<fnpyKey>(file.c_str()), upgrade ? 1 : 0,
                               nullptr) != 0)
        throw error(4, 1, 1, 2) << messageFormat("err_pkg_instadd") % file;
}

// Every installed version of the name becomes an erase element of its own, so two installed
// versions give two. A name that is not installed adds nothing and raises nothing.
void RpmTransaction::remove(const std::string& name) {
    rpmdbMatchIterator iterator = rpmtsInitIterator(transactionSet.get(), RPMDBI_NAME, name.c_str(), 0);
    while (Header header = rpmdbNextIterator(iterator)) {
        const unsigned int offset = rpmdbGetIteratorOffset(iterator);
        // The offset is the header's record number in the database, and an erase element needs a
        // real one; zero is none.
        if (offset == 0) continue;
        if (rpmtsAddEraseElement(transactionSet.get(), header, static_cast<int>(offset)) != 0)
            std::cerr << "Failed adding " << name << " to transaction (erase)" << std::endl;
    }
    rpmdbFreeIterator(iterator);
}

void RpmTransaction::check() {
    // The return value tells only whether the check itself could run. Unmet dependencies show up
    // in the problem set, so both are tested below.
    const int failed = rpmtsCheck(transactionSet.get());
    // rpmtsProblems hands out a new reference each time, so the previous set is released first.
    rpmpsFree(problems);
    problems = rpmtsProblems(transactionSet.get());
    if (failed != 0 || rpmpsNumProblems(problems) > 0) {
        std::cerr.flush();
        rpmpsPrint(stderr, problems);
        std::fflush(stderr);
        throw error(5, 1, 1, 3) << Messages::get("err_rpmtrans_check");
    }
    // Elements that can't be ordered, as in a dependency loop, bring a warning and do not stop the
    // transaction.
    const int unordered = rpmtsOrder(transactionSet.get());
    if (unordered > 0)
        std::cerr << "Warning: " << unordered << " of (added) packages could not be ordered\n" << std::endl;
}

// Must follow check, since rpmtsClean drops the data that dependency checking and ordering used.
// rpmtsRun gives 0 for success, a negative value for a general failure and a positive one when
// problems remain. A test prints its problems whatever the result; a commit prints them only for a
// positive one. Any result but 0 raises an error, with a different class for each mode.
void RpmTransaction::run(Mode mode) {
    const bool testOnly = mode == TEST_ONLY;
    if (testOnly) rpmtsSetFlags(transactionSet.get(), rpmtsFlags(transactionSet.get()) | RPMTRANS_FLAG_TEST);
    const rpmprobFilterFlags filter = rpmtsFilterFlags(transactionSet.get());
    rpmtsClean(transactionSet.get());
    // A test prints no labels, yet needs the callback: rpm opens the package
    // files through it (to verify them), and it prints nothing without its
    // label and hash flags.
    rpmtsSetNotifyCallback(transactionSet.get(), rpmShowProgress,
                           testOnly ? nullptr : reinterpret_cast<rpmCallbackData>(static_cast<intptr_t>(INSTALL_LABEL)));
    // The progress printer writes through C stdio, so the stream's text must go out first to keep
    // the output in order.
    std::cout.flush();
    const int result = rpmtsRun(transactionSet.get(), nullptr, filter);
    std::fflush(stdout);
    rpmpsFree(problems);
    problems = rpmtsProblems(transactionSet.get());
    if (!testOnly && result > 0) std::cerr << "Error while running transaction" << std::endl;
    if ((testOnly || result > 0) && rpmpsNumProblems(problems) > 0) {
        std::cerr.flush();
        rpmpsPrint(stderr, problems);
        std::fflush(stderr);
    }
    if (result == 0) return;
    if (testOnly) throw error(5, 1, 1, 3) << Messages::get("err_installation_stopped");
    throw error(6, 1, 3, 3) << Messages::get("err_rpmtrans_err");
}

// Every option is followed by one value, even if it is empty or, as "only" after --test, never
// read. A plan with one default install gives the mode word and three pairs, 7 words; with the
// program name argc is 8, the even number the helper insists on. Installs come before erasures.
std::vector<std::string> RpmTransactionPlan::arguments() const {
    std::vector<std::string> words{kRpmTransactionMode, "--root", root, "--dbpath", dbpath};
    if (testOnly) words.insert(words.end(), {"--test", "only"});
    for (const Install& install : installs) {
        const char* kind = !install.upgrade              ? (install.signatureRequired ? "--beside-signed" : "--beside")
                           : install.signatureRequired ? "--install-signed"
                                                       : "--install";
        words.insert(words.end(), {kind, install.file});
    }
    for (const std::string& name : erasures) words.insert(words.end(), {"--erase", name});
    return words;
}

int runRpmTransactionHelper(int argc, char** argv) {
    int status = 0;
    try {
        RpmTransactionPlan plan;
        // The order of the arguments is the order of the group.
        std::vector<std::pair<std::string, std::string>> steps;
        if (argc % 2 != 0) throw error(3, 1, 2, 3) << "The rpm transaction helper got an odd argument list.";
        // The list must be complete before the first add and must outlive the transaction, because
        // rpm keeps pointers into these strings. Growing it later could move them.
        for (int i = 2; i + 1 < argc; i += 2) steps.emplace_back(argv[i], argv[i + 1]);
        // A first pass collects the settings, since root and database path are needed to construct
        // the transaction before any package step can be added.
        for (const auto& step : steps) {
            if (step.first == "--root") plan.root = step.second;
            else if (step.first == "--dbpath") plan.dbpath = step.second;
            else if (step.first == "--test") plan.testOnly = true;
        }
        RpmTransaction transaction(plan.root, plan.dbpath);
        for (const auto& step : steps) {
            const bool signedStep = step.first == "--install-signed" || step.first == "--beside-signed";
            if (step.first == "--install" || step.first == "--install-signed")
                transaction.add(step.second, signedStep);
            else if (step.first == "--beside" || step.first == "--beside-signed")
                transaction.add(step.second, signedStep, false);
            else if (step.first == "--erase")
                transaction.remove(step.second);
            else if (step.first != "--root" && step.first != "--dbpath" && step.first != "--test")
                throw error(3, 1, 2, 3) << "The rpm transaction helper got an unknown argument: " << step.first;
        }
        transaction.check();
        if (!plan.testOnly) std::cout << "Committing changes..." << std::endl;
        transaction.run(plan.testOnly ? RpmTransaction::TEST_ONLY : RpmTransaction::COMMIT);
    } catch (const error& failure) {
        std::cerr << "ERROR: " << failure.getMessages() << std::flush;
        status = 1;
    } catch (...) {
        // Nothing may escape from here: the parent process learns of a failure through the exit
        // status.
        std::cerr << "Unexpected error (exeption) occures." << std::endl;
        status = 1;
    }
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    return status;
}
