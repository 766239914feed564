#pragma once

#include <map>
#include <string>
#include <vector>

// Settings that the loaded build descriptions give for the whole run: the
// packages to remove by force, the options of the ports and the name of the
// operating-system template.
class PortOptionsRegistry {
public:
    typedef std::map<std::string, std::string> options_t;

    // Raises error (1, 1, 1, 2) "OS template name is already defined as ..."
    // when another name is stored already.
    void setOsTemplateName(const std::string& name);
    // The first options given for a port stay; different later ones are
    // logged as a warning.
    void setPortOptions(const std::string& port, const options_t& options);

    std::vector<std::string> forceRemovePackages;   // each name once, in order of first appearance
    std::map<std::string, options_t> portOptions;
    std::string osTemplateName;
};

// Appends the name unless the list holds it already.
void appendUnique(std::vector<std::string>& list, const std::string& name);
