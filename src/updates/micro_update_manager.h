#pragma once

#include <memory>

class Build;

// The micro-updates (patches) of the loaded builds. Patch lists are not read
// yet: a build's lists are taken and ignored.
class MicroUpdateManager {
public:
    void addBuildPatchLists(const std::weak_ptr<Build>& build) { (void)build; }
};
