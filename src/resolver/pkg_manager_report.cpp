// Why requested packages cannot be installed: the explanation written when
// one has to be black-listed, and the dependency report built from it.

#include <sstream>

#include "core/log.h"
#include "core/message_format.h"
#include "messages/messages.h"
#include "packages/file_dependency.h"
#include "resolver/resolver_log.h"
#include "resolver/pkg_manager.h"

namespace {

// Turns the reasons for black-listing into text for the user. explainProblem starts from one
// package and follows its stored reason: an unresolved requirement leads on to the packages that
// could have met it, a clash goes to explainClash, and a ready report is copied. All of them
// append to the shared problems list, which printDependencyReport numbers and prints, so it has to
// run after the explanations. Nothing here empties that list.
bool isPlainFile(const DependencyPtr& provide) {
    return provide->isFile() && !static_cast<const DependencyFile&>(*provide).isDirectory();
}

} // namespace

void PkgManager::explainProblem(const Package* package, std::set<const Package*>& explained) {
    FunctionTrace trace("explainProblem for ", *package);
    const ReasonPtr* stored = blackReason(package);
    if (stored == nullptr) {
        logLine(1, "There is no explanation for the \"", package->getName(), "\" package.");
        return;
    }
    const ReasonPtr reason = *stored;
    // Marked before the recursion below, so two packages that block each other do not send it
    // round for ever. The set is tested before each recursive call, not on entry.
    explained.insert(package);
    logLine(1, "Searching problems for the \"", package->getName(), "\" package.");

    if (const ReasonUnresolved* unresolved = dynamic_cast<const ReasonUnresolved*>(reason.get())) {
        const DependencyPtr& requirement = unresolved->getDependency();
        const std::string text = (messageFormat("err_dep_from_pkg_unresolved") % *package % *requirement).str();
        logLine(1, "    ", text);
        problems.push_back(text);
        // With resolvers present, the requirement failed because of them, so the cause is looked
        // for in their own reasons. With none, nothing provides it and the search ends here.
        if (requirement->resolverCount() > 0) {
            for (size_t i = 0; i < requirement->resolverCount(); ++i) {
                const DependencyPtr provide = requirement->getResolver(i);
                if (!provide) continue;
                const Package* resolver = provide->getOwner();
                logLine(1, "    The \"", *resolver, "\" package resolves \"", *requirement, "\".");
                if (explained.count(resolver) == 0) explainProblem(resolver, explained);
            }
            return;
        }
        const std::string missing = (messageFormat("err_deps_install_build") % *requirement % *package).str();
        logLine(1, missing);
        // printDependencyReport adds a line break of its own, so this one leaves a blank line
        // after the entry.
        problems.push_back(missing + "\n");
        return;
    }
    if (const ReasonClash* clash = dynamic_cast<const ReasonClash*>(reason.get())) {
        explainClash(clash->getPackage(), clash->getWith());
        return;
    }
    if (const ReasonReport* report = dynamic_cast<const ReasonReport*>(reason.get())) {
        problems.insert(problems.end(), report->getLines().begin(), report->getLines().end());
        return;
    }
    logLine(1, "Unknown reason type encountered.");
}

// Looks for the cause in turn: a downgrade, two versions of one name, a shared file, a declared
// conflict. Each way out calls finish once, so a clash adds a single entry to problems, whatever
// number of lines it has.
void PkgManager::explainClash(const Package* x, const Package* y) {
    std::ostringstream text;
    auto finish = [&]() {
        logLine(1, text.str());
        problems.push_back(text.str());
    };
    // What made each of the two necessary; whether anything did.
    auto chosenBecause = [&](const Package* chosen, const Package* other) {
        const ListIndex& listed = listIndex();
        bool headed = false;
        for (const Package* requirer : view.findRequirers(chosen)) {
            if (!listed.contains(requirer)) continue;
            for (const DependencyPtr& requirement : requirer->requireList()) {
                // A requirement that both packages meet does not explain the choice. Between foo 1
                // and foo 2, a need for foo >= 1 is left out, while foo = 1 is given as the reason
                // for foo 1.
                if (!requirement->isSatisfiedBy(chosen) || requirement->isSatisfiedBy(other)) continue;
                if (!headed) {
                    text << (messageFormat("pkg_select_reason") % *chosen) << "\n";
                    headed = true;
                }
                text << (messageFormat("pkg_select_depend") % *requirement % *requirer) << "\n";
            }
        }
        return headed;
    };
    // True only when x is the older one. With foo 2 as x and foo 1 as y it is false, and the file
    // and conflict checks below apply.
    const bool olderOfTheName = y->getName() == x->getName() && x->getVersion() < y->getVersion();
    if (olderOfTheName && y->getType() == 's') {
        text << (messageFormat("err_pkg_downgrade") % x->getName() % x->getVersion() % y->getVersion()) << "\n";
        finish();
        return;
    }
    text << (messageFormat("err_pkg_clash") % *x % *y) << "\n";
    if (olderOfTheName) {
        // Two versions of one name, the newer not installed: they replace
        // each other, and what asked for each is the cause to tell.
        const bool forX = chosenBecause(x, y);
        const bool forY = chosenBecause(y, x);
        if (!forX && !forY) text << "." << "\n";
        finish();
        return;
    }

    // The first shared file is enough to explain the clash. Directories are left out, since
    // packages may own the same one.
    for (const DependencyPtr& mine : x->provideList()) {
        if (!isPlainFile(mine)) continue;
        for (const DependencyPtr& theirs : y->provideList()) {
            if (!isPlainFile(theirs) || !mine->sameName(theirs)) continue;
            text << (messageFormat("err_pkg_fileconfl") % *mine) << "\n";
            finish();
            return;
        }
    }

    auto declared = [&](const Package* declaring, const Package* other) {
        for (const DependencyPtr& conflict : declaring->conflictList()) {
            if (!other->checkProvides(conflict)) continue;
            text << (messageFormat("err_pkg_depconfl") % *declaring % *conflict) << "\n";
            return true;
        }
        return false;
    };
    // y's conflicts are read only if x declares none against it, so at most one declared conflict
    // is written.
    if (!declared(x, y) && !declared(y, x)) {
        text << "." << "\n";
        finish();
        return;
    }
    // The results are not needed here, because the conflict already written gives the cause; the
    // calls only add what asked for each package.
    chosenBecause(x, y);
    chosenBecause(y, x);
    finish();
}

// The log gets every problem, the returned text just the first three. With five problems the
// report shows 1 to 3 and then names the log file; with a single one there is no number. The line
// about the log appears from three problems on.
std::string PkgManager::printDependencyReport() {
    const std::string head = Messages::get("deps_report_head");
    std::string report = "\n\n" + head + "\n";
    logLine(1, "\n\n", head);
    const bool numbered = problems.size() >= 2;
    for (size_t i = 0; i < problems.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        logLine(1, (numbered ? number + ")" + problems[i] : problems[i]));
        if (i >= 3) continue;
        if (numbered) report += number + ") ";
        report += problems[i] + "\n";
    }
    if (problems.size() >= 3) report += (messageFormat("deps_long_report") % Log::getFileName()).str() + "\n";
    return report;
}
