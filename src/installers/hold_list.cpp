/*
 * Compares each new package of an install list with what is installed and raises at the first one
 * that would break a hold or downgrade a package. For each package the names it obsoletes are
 * tested first, then the installed package of its own name. It changes nothing, so it has to run
 * before the installation does.
 */
#include "installers/hold_list.h"

#include <sstream>

#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/regexp.h"
#include "packages/dependency.h"
#include "packages/repository.h"

namespace {

// Gives the package's stream output as a string, for use as a message argument.
std::string printed(const Package& package) {
    std::ostringstream out;
    out << package;
    return out.str();
}

} // namespace

void checkHoldList(const cpkgs_t& installList, Repository* repository, const std::vector<std::string>& holdPatterns,
                   bool downgradeAllowed) {
    LogRecord(1, LOG_LINE) << "Check package set before installation";
    std::vector<Regexp> held;
    // Compiled once here rather than again for each package.
    for (const std::string& pattern : holdPatterns) held.emplace_back(pattern);
    if (repository == nullptr) throw WX_INTERNAL_ERROR("hold_list.cpp");

    for (const Package* package : installList) {
        if (package->getType() == 's') continue;
        // The loop ends at the first null dependency.
        for (std::size_t i = 0; DependencyPtr obsolete = package->getObsolete(i); ++i) {
            const std::string name = obsolete->getName();
            if (!obsolete->isLogical() || !matchesAny(held, name)) continue;
            LogRecord(1, LOG_LINE) << "Package " << name << " cannot be removed"
                                   << " because its name matches with one from holded packages regexpr list";
            throw error(5, 1, 1, 1) << messageFormat("err_rmhold") % name;
        }
        const Package* installed = repository->findInstalled(package->getName());
        // Nothing of this name is replaced; the obsoletes are tested above because a package new
        // to the system can still remove a held one.
        if (installed == nullptr) continue;
        // Tested before the hold: a held 2.0 facing 1.0 raises err_downgrade, or err_hold_replace
        // when downgrades are allowed.
        if (!downgradeAllowed && package->getVersion() < installed->getVersion()) {
            LogRecord(1, LOG_LINE) << "Package " << *package << " is within installation list\nbut newer package "
                                   << *installed << " is already installed in system.";
            throw error(5, 1, 1, 2) << messageFormat("err_downgrade") % installed->getName();
        }
        // An equal version passes, so a held package may be in the list at the version it already
        // has.
        if (matchesAny(held, installed->getName()) && !(package->getVersion() == installed->getVersion())) {
            LogRecord(1, LOG_LINE) << "Package " << *package << " can't be upgraded"
                                   << "  because installed package " << *installed
                                   << " is holded (it's name matches with hold list regexpr).";
            throw error(5, 1, 1, 1) << messageFormat("err_hold_replace") % printed(*installed);
        }
    }
}
