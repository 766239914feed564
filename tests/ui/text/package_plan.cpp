/*
 * Turns short package descriptions into cache-record text and parses it into the repository;
 * packages the plan brings also go into the install list, as pointers, while installed ones stay
 * out of it.
 */
#include "ui/text/package_plan.h"

#include <sstream>

namespace wxtest {

Package* PackagePlan::record(char type, const std::string& name, const std::string& version, const std::string& extra) {
    // The first dash splits: "6.2-1" gives V:6.2 and L:1, and without a dash there is no L line.
    const size_t dash = version.find('-');
    std::string text = "N:" + name + "\nV:" + version.substr(0, dash) + "\n";
    if (dash != std::string::npos) text += "L:" + version.substr(dash + 1) + "\n";
    // The extra text goes in as it is, so it must end in a newline or P: would join its last line.
    text += "A:x86_64\n" + extra + "P:" + name + "\nX:\n";
    std::istringstream in(text);
    repository.addFromCache(in, type, Repository::DUPS_KEEP_ALL, nullptr);
    return repository.getPkgList().back();
}

void PackagePlan::installed(const std::string& name, const std::string& version, const std::string& extra) {
    record('s', name, version, extra);
}

void PackagePlan::add(char type, const std::string& name, const std::string& version, const std::string& extra) {
    list.push_back(record(type, name, version, extra));
}

void PackagePlan::remove(const std::string& name) { list.push_back(repository.addRemoverFor(name)); }

void fillSamplePlan(PackagePlan& plan) {
    plan.installed("libx", "1.0-1");
    plan.installed("kernel", "6.1-1");
    plan.installed("oldmail", "2.0-1");
    plan.add('b', "talvo-panel", "18.0.2-1");
    plan.add('u', "libx", "1.2-1");
    plan.add('u', "kernel", "6.2-1");
    plan.remove("oldmail");
    // Comes last, so that requirements are resolved with all the sample's packages present.
    plan.repository.resolveRequires();
}

} // namespace wxtest
