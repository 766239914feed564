#pragma once

#include <string>

// An installation source, normalised once from free text into one of:
//  - a network location: contains "://" and ends with "/" (a directory) or
//    with ".inf3" (a catalogue file named directly);
//  - a local path: absolute when it exists, an existing directory ending
//    with "/";
//  - the empty text.
// Whatever reads from the source reports an unusable one; building it never fails.
class SourceUrl {
public:
    SourceUrl() = default;
    explicit SourceUrl(const std::string& text);

    std::string url;
};

// The text before the last "/", with the "/"; "/" for a text without one.
std::string urlDirName(const std::string& location);
// The text after the last "/"; the whole text without one.
std::string urlBaseName(const std::string& location);
