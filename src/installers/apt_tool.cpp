/*
 * Collects the words and extra variables of one command, starts it, and turns its wait status into
 * an exit code or an error. The adding methods return the object, so calls chain; a run changes
 * neither list, so the same object can run again. Reading the output as lines builds on that run
 * and on the splitter at the end.
 */
#include "installers/apt_tool.h"

#include <sstream>

#include <sys/wait.h>

#include "core/child_process.h"
#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/progress.h"
#include "core/spawn.h"
#include "core/util.h"
#include "messages/messages.h"
#include "packages/system/system_query.h"

AptTool::AptTool(std::vector<std::string> argv) : words(std::move(argv)) {}

AptTool& AptTool::arg(const std::string& word) {
    words.push_back(word);
    return *this;
}

AptTool& AptTool::args(const std::vector<std::string>& more) {
    words.insert(words.end(), more.begin(), more.end());
    return *this;
}

// These variables reach the child but not text(), which shows just the three fixed ones.
AptTool& AptTool::env(const std::string& name, const std::string& value) {
    environment.emplace_back(name, value);
    return *this;
}

std::string AptTool::text() const {
    return "DEBIAN_FRONTEND=noninteractive LANG=C LC_ALL=C " + shellCommand(words);
}

int AptTool::run(bool echo, std::ostream* output, std::ostream* errorOutput) const {
    spawn::Command command(words);
    hideFromScripts(command);
    command.setEnv("DEBIAN_FRONTEND", "noninteractive").setEnv("LANG", "C").setEnv("LC_ALL", "C");
    for (const auto& [name, value] : environment) command.setEnv(name, value);
    // Takes whichever stream the caller left out; it has to live until the run returns, since the
    // options point to it.
    std::ostringstream discarded;
    spawn::RunOptions options;
    options.echo = echo;
    // apt-get stops a download at once on SIGINT, and lets a running dpkg
    // finish its packages first; SIGTERM would leave dpkg running alone.
    options.cancelSignal = SIGINT;
    options.output = output != nullptr ? output : &discarded;
    options.errorOutput = errorOutput != nullptr ? errorOutput : &discarded;
    const int status = spawn::run(std::move(command), options).status;
    // Comes before the signal test, so that a tool ended by the cancelling SIGINT counts as
    // cancelled and not as failed.
    checkCancel();
    if (WIFSIGNALED(status)) {
        LogRecord(1, LOG_LINE) << Messages::get("err_exec_signal") << " (" << WTERMSIG(status) << ")";
        throw error(4, 2, 0, 2) << messageFormat("err_exec_signal");
    }
    return WEXITSTATUS(status);
}

std::vector<std::string> AptTool::outputLines() const {
    LogRecord(3, LOG_LINE) << "Get output from command '" << text() << "'";
    std::ostringstream output;
    const int code = run(false, &output);
    std::vector<std::string> lines;
    // Splitting comes before trimming: the length limit counts blanks too, and an empty line stays
    // as an empty entry.
    for (const std::string& piece : linePieces(output.str())) lines.push_back(trim(piece));
    if (code == 0) return lines;
    LogRecord(3, LOG_LINE) << "Execution of '" << text() << "' failed with exit code " << code;
    throw error(4, 2, 2, 2) << "Error in execution of '" << words.front() << "'";
}

std::vector<std::string> linePieces(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::size_t lineEnd = end == std::string::npos ? text.size() : end + 1;
        // A line of 5000 characters plus its break gives pieces of 4095 and 906; one of exactly
        // 4095 leaves its break as a piece of its own.
        const std::size_t length = std::min<std::size_t>(lineEnd - at, 4095);
        pieces.push_back(text.substr(at, length));
        at += length;
    }
    return pieces;
}
