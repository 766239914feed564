/*
 * Splits a component's description line into name and description, or takes both ready-made, and
 * tells the package format from the first entry of the package list. Both format tests go through
 * firstPackage, so they share its error for an empty list.
 */
#include "components/component.h"

#include <cstring>

#include "core/error.h"
#include "core/message_format.h"
#include "messages/messages.h"
#include "packages/deb_package.h"
#include "packages/rpm_package.h"

Component::Component(const char* descriptionLine) {
    const char* line = descriptionLine != nullptr ? descriptionLine : "";
    // "base Main server" gives the name "base" and the description "Main server". A line that
    // starts with a space yields an empty name and is refused below.
    const char* space = std::strchr(line, ' ');
    if (space == nullptr) {
        name = line;
    } else {
        name.assign(line, static_cast<size_t>(space - line));
        description = space + 1;
    }
    if (name.empty()) throw error(1, 1, 1, 1) << Messages::get("err_bad_component");
    if (description.empty()) description = name + "(no description available";
}

Component::Component(const std::string& name_, const std::string& description_, const std::string& environment_,
                     const std::vector<ComponentPackageSet>& keypackages_)
    : name(name_), description(description_), environment(environment_), keypackages(keypackages_) {}

const Package* Component::firstPackage() const {
    if (packages.empty()) throw error(1, 1, 1, 3) << (messageFormat("err_empty_comp") % name);
    return packages.front();
}

bool Component::firstPackageIsDeb() const { return dynamic_cast<const DebPackage*>(firstPackage()) != nullptr; }

bool Component::firstPackageIsRpm() const { return dynamic_cast<const RPMPackage*>(firstPackage()) != nullptr; }
