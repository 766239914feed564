/*
 * Turns a package selection into a sorted list of install, upgrade and remove entries and prints
 * it as text or XML. entriesOf compares the selection with what the repository reports as
 * installed; putText and writeXml work from its result but filter it differently, so the two forms
 * may show different packages. The entries only point to packages owned elsewhere, and the list
 * lives for one put call.
 */
#include "reports/packages_report.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "core/log.h"
#include "messages/messages.h"
#include "packages/dependency.h"
#include "packages/interned.h"
#include "packages/repository.h"
#include "packages/version.h"

namespace {

// The values serve twice: they give the sort order of the entries and index kMarks in putText, so
// the two must change together.
enum Action : int { ACTION_INSTALL = 0, ACTION_UPGRADE = 1, ACTION_REMOVE = 2 };

struct pkgentry {
    pkgentry(const Package* package, int action) : package(package), action(action) {
        LogRecord(3, LOG_LINE) << "DEBUG: create pkgentry " << *package << " " << action;
    }
    const Package* package;
    int action;
};

bool listed(const cpkgs_t& packages, const char* name) {
    for (const Package* package : packages)
        if (std::strcmp(package->getName(), name) == 0) return true;
    return false;
}

// Installs, then upgrades, then removals, each by name in byte order; equal
// names keep the list's order, so a run always prints the same.
std::vector<pkgentry> entriesOf(const cpkgs_t& packages, Repository& repository) {
    std::vector<pkgentry> entries;
    for (const Package* package : packages) {
        // A dummy remover stands for the installed package that its first obsolete names; when
        // that is not installed, nothing is listed. A 'd' package with an empty obsolete list
        // falls through and is classified like an ordinary one.
        if (package->getType() == 'd' && !package->obsoleteList().empty()) {
            const char* name = internString(package->getObsolete(0)->getName());
            if (const Package* installed = repository.findInstalled(name)) entries.emplace_back(installed, ACTION_REMOVE);
            continue;
        }
        const Package* installed = repository.findInstalled(package->getName());
        // An installed package the resolver keeps because a new one needs it
        // stays as it is: it is no upgrade of itself.
        if (installed == package) continue;
        entries.emplace_back(package, installed != nullptr ? ACTION_UPGRADE : ACTION_INSTALL);
    }
    // A dummy remover's own removal is the entry above: going through what
    // it obsoletes would list the same package a second time.
    for (const Package* package : packages) {
        if (package->getType() == 'd') continue;
        // An obsoleted package whose name is also in the selection is left out, since the first
        // loop has already dealt with that name.
        for (const Package* obsoleted : repository.findObsoletedBy(package))
            if (obsoleted->getType() == 's' && !listed(packages, obsoleted->getName()))
                entries.emplace_back(obsoleted, ACTION_REMOVE);
    }
    std::stable_sort(entries.begin(), entries.end(), [](const pkgentry& a, const pkgentry& b) {
        if (a.action != b.action) return a.action < b.action;
        return std::strcmp(a.package->getName(), b.package->getName()) < 0;
    });
    return entries;
}

// Sizes are kept in 32 bits; a package beyond 2 GiB still reads as its size.
uint64_t sizeOf(const Package* package) { return static_cast<uint32_t>(package->getSize()); }

void putText(std::ostream& out, const std::vector<pkgentry>& entries) {
    static const char* const kMarks[] = {"[I]", "[U]", "[R]"};
    int count = 0;
    bool kernel = false;
    for (const pkgentry& entry : entries) {
        if (entry.action != ACTION_REMOVE && entry.package->isKernel()) kernel = true;
        // Skipped before the counter moves, so the printed numbers have no gaps. The kernel check
        // above comes first and still sees this entry.
        if (entry.action == ACTION_INSTALL && entry.package->getType() == 'd') continue;
        out << std::setw(3) << ++count << ". " << kMarks[entry.action] << " " << *entry.package << "\n";
    }
    if (kernel) out << "Note: new kernel installation required" << std::endl;
    // Also reached when entries is not empty but holds only dummy installs.
    if (count == 0) out << Messages::get("packages_no_reqpackages") << "\n";
}

struct Container {
    explicit Container(const char* name) : element(name) {}
    TiXmlElement element;
    int installs = 0, upgrades = 0, removals = 0;
    uint64_t bytes = 0;
};

void writeXml(std::ostream& out, const std::vector<pkgentry>& entries, const Reporter& reporter) {
    Container system("system_packages"), kernel("kernel_packages"), build("build_packages");
    for (const pkgentry& entry : entries) {
        const Package* package = entry.package;
        TiXmlElement element("package");
        // A removal is written whatever its type, goes under system_packages, and adds nothing to
        // the byte sum.
        if (entry.action == ACTION_REMOVE) {
            element.SetAttribute("action", "remove");
        } else if (package->getType() == 's') {
            continue;
        } else {
            element.SetAttribute("action", entry.action == ACTION_UPGRADE ? "upgrade" : "install");
        }
        element.SetAttribute("name", package->getName());
        element.SetAttribute("version", package->getVersion().getVersionString());
        element.SetAttribute("release", package->getVersion().getRelease());
        element.SetAttribute("arch", package->getArch());
        // Passed as text because SetAttribute takes whole numbers as int, too small for sizes of 2
        // GiB and more.
        element.SetAttribute("size", std::to_string(sizeOf(package)));
        if (entry.action == ACTION_REMOVE) {
            system.element.InsertEndChild(element);
            ++system.removals;
            continue;
        }
        Container* target = nullptr;
        if (package->isKernel()) target = &kernel;
        else if (package->getType() == 'b') target = &build;
        else if (package->getType() == 'u') target = &system;
        // A package of another type is left out of the XML, its counts and its byte sums.
        if (target == nullptr) continue;
        target->element.InsertEndChild(element);
        // The kernel element has no upgrade_num, so a kernel upgrade counts as an install: one new
        // and one upgraded kernel package give install_num 2.
        if (entry.action == ACTION_UPGRADE && target != &kernel) ++target->upgrades;
        else ++target->installs;
        target->bytes += sizeOf(package);
    }
    for (Container* c : {&system, &kernel, &build}) {
        c->element.SetAttribute("install_num", c->installs);
        if (c != &kernel) {
            c->element.SetAttribute("upgrade_num", c->upgrades);
            c->element.SetAttribute("remove_num", c->removals);
        }
        c->element.SetAttribute("bytes", std::to_string(c->bytes));
    }
    TiXmlElement report("packages");
    // Copies are inserted, so the counts have to be set as attributes before this point.
    report.InsertEndChild(system.element);
    report.InsertEndChild(kernel.element);
    report.InsertEndChild(build.element);
    reporter.putXml(out, &report);
}

} // namespace

// Keeps a reference to the caller's list, which must therefore outlive the reporter.
PackagesReporter::PackagesReporter(const cpkgs_t& packages, Repository* repository, bool xml)
    : Reporter(STATUS_OK, std::string()), packages(packages), repository(repository), xml(xml) {}

std::ostream& PackagesReporter::put(std::ostream& out) const {
    Repository& repo = *repository;
    const std::vector<pkgentry> entries = entriesOf(packages, repo);
    if (xml)
        writeXml(out, entries, *this);
    else
        putText(out, entries);
    return out;
}
