#pragma once

// The program's standard streams as the administrator's terminal shows them.
// What goes there holds names, versions, notes and messages that come from
// catalogues, package tools and arguments; none of them may send the
// terminal a command (a title, a clipboard write), move its cursor, or
// overwrite what a line says with a carriage return or a backspace. The
// program itself writes no control character there but line feeds and tabs
// (it redraws progress on the C stream of standard error, which this leaves
// alone), so every other one is shown as escapeControlsForTerminal
// (core/log.h) writes it.

#include <iosfwd>
#include <memory>
#include <streambuf>

// Puts the filter in front of the stream's buffer from construction to
// destruction, which flushes it and gives the stream its own buffer back.
class TerminalTextGuard {
public:
    explicit TerminalTextGuard(std::ostream& stream);
    ~TerminalTextGuard();
    TerminalTextGuard(const TerminalTextGuard&) = delete;
    // After a flush of what the stream holds: the system's reason (errno)
    // for the first write that did not reach the stream's file, 0 when every
    // write did.
    int failure() const;
    TerminalTextGuard& operator=(const TerminalTextGuard&) = delete;

private:
    class Filter;

    std::ostream& stream;
    std::unique_ptr<Filter> filter;
    std::streambuf* previous;
};
