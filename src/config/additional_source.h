#pragma once

#include <string>

// One extra package source (rc ADDITIONAL_SOURCE, "--add-source"); the
// reports list them without their credentials.
struct AdditionalSource {
    std::string type;
    int priority = 0;
    std::string url;
    std::string user;
    std::string password;
};
