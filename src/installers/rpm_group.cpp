#include "installers/rpm_group.h"

#include <algorithm>
#include <sstream>

#include "core/error.h"
#include "core/log.h"
#include "messages/messages.h"
#include "packages/system/system_query.h"

bool isRemover(const Package* package) {
    return package->getType() == 'd' && package->getObsolete(0);
}

bool isRequirer(const Package* package) {
    return package->getType() == 'd' && package->getRequire(0);
}

std::vector<std::string> rpmProgram(const std::string& root, const std::string& dbpath) {
    std::vector<std::string> argv{"rpm"};
    if (!root.empty()) argv.insert(argv.end(), {"--root", absolutePath(root)});
    if (!dbpath.empty()) argv.insert(argv.end(), {"--dbpath", dbpath});
    return argv;
}

namespace {

// A file name as rpm must get it: plain names keep their text; any other is
// made absolute (never an option). rpm reads its file arguments once more
// itself: it drops quotes and backslashes unless a backslash escapes them,
// and expands wildcards, which no escape reliably stops, so a name with a
// wildcard could install other files and is refused.
std::string fileWord(const std::string& fileName) {
    if (!fileName.empty() && fileName[0] != '-' && shellCommand({fileName}) == fileName) return fileName;
    if (fileName.find_first_of("*?[") != std::string::npos)
        throw error(6, 1, 1, 3) << "The package file name '" << escapeControls(fileName) << "' can not be given to rpm.";
    std::string escaped;
    for (char c : absolutePath(fileName)) {
        if (c == '\'' || c == '"' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// The program, the mode words and "-v" in debug mode.
std::vector<std::string> modeWords(const std::vector<std::string>& program, std::vector<std::string> mode, bool debug) {
    std::vector<std::string> argv = program;
    argv.insert(argv.end(), mode.begin(), mode.end());
    if (debug) argv.push_back("-v");
    return argv;
}

// The test run and the real run of the same words.
void setRuns(RpmGroupCommand& command, const std::vector<std::string>& word, const std::vector<std::string>& arguments) {
    command.test = word;
    command.test.push_back("--test");
    command.test.insert(command.test.end(), arguments.begin(), arguments.end());
    command.real = word;
    command.real.insert(command.real.end(), arguments.begin(), arguments.end());
}

// The title of a transaction that installs and removes: what it installs,
// then what it removes, each under its own heading. A remover stands for the
// package it takes away, never under its own made-up name.
std::string mixedTitle(const cpkgs_t& group) {
    std::ostringstream installs;
    std::ostringstream removals;
    for (const Package* package : group) {
        std::ostringstream& list = isRemover(package) ? removals : installs;
        if (list.tellp() > 0) list << ", ";
        if (isRemover(package))
            list << package->getObsolete(0)->getName();
        else
            list << *package;
    }
    std::string title;
    if (installs.tellp() > 0) title = Messages::get("install_install_package") + installs.str() + "; ";
    return title + Messages::get("install_remove") + removals.str();
}

} // namespace

RpmGroupCommand rpmGroupCommand(const cpkgs_t& group, bool debug, const std::vector<std::string>& program) {
    RpmGroupCommand command;
    std::vector<std::string> word = modeWords(program, {"-U"}, debug);

    if (std::any_of(group.begin(), group.end(), isRemover)) {
        if (group.size() > 1) {
            command.kind = RpmGroupCommand::TRANSACTION;
            command.title = mixedTitle(group);
            return command;
        }
        const std::string name = group.front()->getObsolete(0)->getName();
        if (!isSafePackageName(name))
            throw error(6, 1, 1, 3) << "The package name '" << escapeControls(name) << "' can not be given to rpm.";
        command.kind = RpmGroupCommand::REMOVE;
        command.title = Messages::get("install_remove") + name;
        setRuns(command, modeWords(program, {"-e", "--allmatches"}, debug), {name});
        return command;
    }

    if (std::any_of(group.begin(), group.end(), [](const Package* package) { return package->isKernel(); })) {
        if (!std::all_of(group.begin(), group.end(), [](const Package* package) { return package->isKernel(); }))
            throw error(5, 1, 1, 3) << Messages::get("err_kernel_depsproblem");
        command.kind = RpmGroupCommand::KERNEL;
        word = modeWords(program, {"-i"}, debug);
    }

    std::vector<std::string> arguments;
    std::ostringstream members;
    for (const Package* package : group) {
        arguments.push_back(fileWord(package->getFileName()));
        if (package != group.front()) members << ", ";
        members << *package;
    }
    command.title = Messages::get("install_install_package") + members.str();
    setRuns(command, word, arguments);
    return command;
}
