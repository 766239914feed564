#pragma once

#include <ctime>
#include <string>

// Terminal and console. Both sizes are 0 when standard output is no terminal.
unsigned int getTerminalWidth();
unsigned int getTerminalHeight();
void putCharFlush(char c);

// Environment. A variable that is not set reads as the empty text.
std::string getEnv(const char* name);
void setEnv(const char* name, const std::string& value);
void unsetEnv(const char* name);
// Takes a secret out of the environment: its value (empty when it is not
// set), with the variable removed and the bytes that held the value
// overwritten first. Removing alone is not enough: the process's initial
// environment stays readable in /proc/<pid>/environ for its whole life, and
// a child it forks inherits that memory.
std::string takeEnv(const char* name);

// Wall-clock time in whole seconds between start() and elapsed().
class Timer {
public:
    void start();
    // Seconds since start(); -1.0 when the clock could not be read.
    double elapsed();

private:
    std::time_t startTime = -1;
    std::time_t endTime = -1;
};

// Pauses. Each first lets a pending interruption of the calling Boost thread
// raise boost::thread_interrupted, then sleeps.
void sleepMilliseconds(unsigned int milliseconds);
void sleepSeconds(unsigned int seconds);

// Texts changed in place.
void chompNewline(char* text);       // drops one trailing line feed
void trimInPlace(char* text);        // drops white space at both ends; null is ignored
void toLowerInPlace(std::string& text);

std::string trim(const std::string& text);
bool endsWith(const std::string& text, const std::string& suffix);
std::string beforeFirstDot(const std::string& text);

// Values of configuration files and XML attributes.
// toBool knows true/1/yes/on and (empty)/false/0/no/off, with case; any other
// word is logged and read as false.
bool toBool(const std::string& text);
bool cstrToBool(const char* text);
// A decimal number of digits and signs; anything else, or a value beyond the
// 32-bit range, raises the error of "err_non_digit".
int parseNumber(const std::string& text);

// The quoted form of a value in the settings files: double quotes around it,
// backslash and double quote escaped with a backslash, every byte outside
// printable ASCII written as \xNN (lower-case hex). Not for shell command
// lines: "$" and "`" stay live inside double quotes; use shellQuote there.
std::string quoteArgument(const std::string& text);
std::string quoteArgumentCopy(const std::string& text);

// One word for a /bin/sh command line: single quotes around the text, each
// single quote written as '\''. The shell takes every other byte literally.
std::string shellQuote(const std::string& text);

// A double-quoted script string literal for the web pages, with the
// characters that matter to HTML written as entities.
std::string jsStringLiteral(const std::string& text);
// Line feeds as "<br />\n"; carriage returns dropped.
std::string nl2br(const std::string& text);
// A literal text as part of a regular expression.
std::string regexEscape(const std::string& text);
