/*
 * Reads the log's text back in a form tests can compare, without the time stamps that differ from
 * run to run. LogCapture sets the file level and parses the pending text afresh on each query, so
 * contains and count also see lines logged since the last call.
 */
#include "support/log_capture.h"

#include <algorithm>
#include <regex>
#include <sstream>


namespace wxtest {

std::string withoutTimeStamps(const std::string& logText) {
    // Group 1 keeps the newline before a stamp, so removing the stamp does not join two lines.
    static const std::regex stamp(R"((^|\n)\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{6}\] )");
    return std::regex_replace(logText, stamp, "$1");
}

LogCapture::LogCapture(int fileLevel) { Log::fileLevel = fileLevel; }

LogCapture::~LogCapture() = default;

std::vector<std::string> LogCapture::lines() const {
    static const std::regex stamp(R"(^\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{6}\] #*)");
    std::vector<std::string> result;
    std::istringstream in(Log::getPendingText());
    std::string line;
    while (std::getline(in, line)) result.push_back(std::regex_replace(line, stamp, ""));
    return result;
}

bool LogCapture::contains(const std::string& line) const {
    const std::vector<std::string> all = lines();
    return std::find(all.begin(), all.end(), line) != all.end();
}

int LogCapture::count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& line : lines())
        if (line.compare(0, prefix.size(), prefix) == 0) ++n;
    return n;
}

} // namespace wxtest
