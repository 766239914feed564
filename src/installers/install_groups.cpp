/*
 * Installs a resolved list of rpm packages in groups, each holding packages that have to go in
 * together. Planning is a simulation on a small repository: each group is marked as installed so
 * that the next is worked out on top of it, and the marks are undone at the end. Several groups
 * are first tested as one rpm transaction; then each is installed, compared with rpm's database
 * and marked for good. The shared state is the type of the package objects, 's' for installed and
 * 'z' for replaced. Both repositories hold the same objects, so a change made through one is seen
 * through the other.
 */
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/child_process.h"
#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/opsys.h"
#include "core/progress.h"
#include "core/system_cmd.h"
#include "installers/group_cutter.h"
#include "installers/installer.h"
#include "installers/rpm_group.h"
#include "installers/rpm_transaction.h"
#include "messages/messages.h"
#include "packages/package_stage.h"
#include "packages/repository.h"
#include "resolver/pkg_manager.h"
#include "packages/rpm_package.h"
#include "packages/system/system_query.h"
#include "packages/version.h"

// Gathers what the resolvers need from the request. The planned removals are copied once into a
// constant shared set, so copying the options copies a pointer and not the names. A later change
// to the request does not reach options made earlier.
ResolverOptions Installer::resolverOptions() const {
    ResolverOptions resolver;
    resolver.upgradeSystemPackages = request.choices.upgradeSystemPackages;
    resolver.removePackagesTree = request.choices.forceRemovePackagesTree;
    resolver.plannedRemovals = std::make_shared<const std::set<std::string>>(request.removedComponentPackages);
    resolver.runState = resolverState;
    return resolver;
}

namespace {

// The packages of a list by their (interned) names, each name's packages in
// list order.
typedef std::unordered_map<const char*, cpkgs_t> names_t;

// The key is a character pointer, so the map hashes and compares addresses, not text. That works
// because the names are interned and equal names share one address; a lookup with any other copy
// of the text would find nothing.
names_t namesOf(const cpkgs_t& list) {
    names_t names;
    for (const Package* package : list) names[package->getName()].push_back(package);
    return names;
}

} // namespace

// What every step over one list shares: the resolvers' settings, the list as
// the set of requested packages (one set for all of them) and by names.
struct GroupStepContext {
    // Made once for a whole planning run, because building the set and the name map for each
    // member would cost a pass over the list each time. Both hold plain pointers, so the packages
    // have to outlive the context.
    GroupStepContext(const cpkgs_t& list, ResolverOptions options)
        : options(std::move(options)),
          arch(Opsys().getArch()),
          requested(std::make_shared<const PkgManager::package_set_t>(list.begin(), list.end())),
          names(namesOf(list)) {}

    // A resolver of one member, as every step makes them.
    std::unique_ptr<PkgManager> resolver(Repository& plan, cpkgs_t& necessary) const {
        // The resolver gets the addresses of the plan and of the result list, so both must live as
        // long as it does. Callers read the results from their own list after findRequiredFor.
        auto made = std::make_unique<PkgManager>(&plan, &necessary, options);
        made->setOsArch(arch);
        // Above 4 an unresolved requirement black-lists its owner and the
        // attempt ends with `unhappy`; the next one is blind to it.
        made->setLevel(5);
        made->shareRequested(requested);
        return made;
    }

    const ResolverOptions options;
    const std::string arch;
    const std::shared_ptr<const PkgManager::package_set_t> requested;
    const names_t names;
};

namespace {

// The first other object of the same name and an equal version in the list
// (the package for another architecture); null when there is none or that
// one is installed already.
const Package* companionOf(const Package* package, const names_t& list) {
    // With foo 1.0 for x86_64 and foo 1.0 for i686 in the list, each is the companion of the
    // other, and the two are resolved and installed together. A foo 1.1 is not a companion, nor is
    // a package without a version.
    const auto named = list.find(package->getName());
    if (named == list.end()) return nullptr;
    for (const Package* other : named->second) {
        if (other == package) continue;
        if (!other->hasVersion() || !package->hasVersion() || !(other->getVersion() == package->getVersion())) continue;
        return other->getType() == 's' ? nullptr : other;
    }
    return nullptr;
}

// The packages of a group reached the stage "installed" (also when it failed:
// the per-release progress then shows where it stopped).
void reportInstalled(const cpkgs_t& group, PackageStageListener* listener) {
    if (listener == nullptr) return;
    for (const Package* package : group) listener->set_progress(3, package->getName());
}

// rpm's answer ("0:" for no epoch) names the package's version: no epoch
// counts as 0, and a version without a release matches any.
bool sameVersion(const Version& held, const Version& asked) {
    // A held 0:1.2-3 matches an asked 1.2, which has no release, and an asked 1.2-3, but not
    // 1.2-4. A held 1:1.2-3 does not match an asked 1.2, because the epochs 1 and 0 differ.
    return held.getEpoch() == asked.getEpoch() && held.compareVersion(asked) == 0 &&
           (asked.getRelease().empty() || held.compareRelease(asked) == 0);
}

const char kNotAsAsked[] = "rpm ended without an error, but its database does not hold these packages as asked:\n";

void showProgressStep(const std::string& id, const std::string& title) {
    Progress().step(id, title);
    LogRecord(0, LOG_LINE) << title;
}

} // namespace

// Works in three stages: build the small repository, plan and test all groups, then install them
// one by one. Up to the end of the second stage rpm has changed nothing, so a planning error or a
// refused test leaves the system as it was.
void Installer::installPackages(cpkgs_t& list, bool skipBuildPackages) {
    LogRecord(2, LOG_LINE) << "Create tiny repository only with resolved list and system packages";
    // Holds the installer's own package objects: type changes made while
    // installing are seen by the next group's plan.
    Repository tinyRepository;
    // Takes the whole install list and not the list passed in, so the planner also knows packages
    // that this call leaves out, such as build packages or extensions. The cast is needed because
    // the lists hold their packages const while the repository wants to change them.
    for (const Package* package : installList) {
        if (isRequirer(package)) continue;
        tinyRepository.addPackage(const_cast<Package*>(package), package->getSource());
    }
    for (Package* package : repository->getPkgList()) {
        if (package->getType() == 's') tinyRepository.addPackage(package, package->getSource());
    }
    // Comes after both loops, so that requirements can be matched against all the packages added.
    tinyRepository.resolveRequires();
    {
        LogRecord record(3, LOG_LINE);
        record << "Installer::installPackages: tiny repository following:\n"
               << "Number of packages: " << tinyRepository.getPkgList().size() << "\n";
        for (const Package* package : tinyRepository.getPkgList())
            record << "  " << package->getType() << " " << *package << "\n";
    }

    LogRecord(3, LOG_LINE) << "installPackages: find non-system package to installation";
    cpkgs_t pending;
    for (const Package* package : list) {
        if (package->getType() == 's' || isRequirer(package)) continue;
        if (skipBuildPackages && package->getType() == 'b') continue;
        // The extension tool installs and removes those, around this step.
        if (request.isExtension(package)) continue;
        pending.push_back(package);
        LogRecord(3, LOG_LINE) << "  add to installList " << *package;
    }

    Progress().stage(4, static_cast<unsigned>(pending.size()));
    // Cleared so that a failure in this run does not name packages left by an earlier one.
    packagesLeftInstalled.clear();
    std::vector<cpkgs_t> groups = planGroups(pending, tinyRepository);
    // From two groups on, a refusal of a later group would leave the earlier ones installed. The
    // joint test finds it before the first is touched. A single group has no such predecessor.
    if (groups.size() > 1) testGroupsTogether(groups);
    cpkgs_t installed;
    try {
        for (cpkgs_t& group : groups) {
            // Cancelling takes effect between two groups here, so a finished group stays whole.
            checkCancel();
            try {
                installPackageGroup(group);
            } catch (const error&) {
                reportInstalled(group, stageListener);
                throw;
            }
            reportInstalled(group, stageListener);
            updateSystemRepository(group);
            // Removers leave nothing in the system, so they are not named among the packages left
            // installed.
            for (const Package* package : group)
                if (!isRemover(package)) installed.push_back(package);
        }
    } catch (error& failure) {
        // If no package went in before the failure, there is nothing to add and the error goes on
        // unchanged.
        if (installed.empty()) throw;
        // What the groups before left installed, after the reason: the product
        // is half there, and the one who completes it needs to know.
        packagesLeftInstalled = installed;
        std::ostringstream names;
        for (const Package* package : installed) names << (package == installed.front() ? "" : ", ") << *package;
        failure.insertLine(0, 0, 0, 0, (messageFormat("err_packages_left_installed") % names.str()).str());
        throw;
    }
}

// Returns the groups in the order they must be installed. Each round takes one group and marks its
// members installed; planning ends when no package of the list has a type other than 's'. The
// types are then as they were before, although the groups were computed from the changed ones.
std::vector<cpkgs_t> Installer::planGroups(cpkgs_t& list, Repository& plan) {
    // The types each planned group changes, put back however planning ends.
    std::vector<std::pair<Package*, Package::type_t>> previous;
    // Put back in reverse, because one package can change more than once. If it went from 'u' to
    // 's' and then from 's' to 'z', the entries are 'u' and 's'; read backwards, the last one
    // written is 'u', the type it began with. As a destructor this also runs when planning throws.
    struct Restore {
        std::vector<std::pair<Package*, Package::type_t>>& changes;
        ~Restore() {
            for (auto it = changes.rbegin(); it != changes.rend(); ++it) it->first->setType(it->second);
        }
    } restore{previous};
    const GroupStepContext context(list, resolverOptions());
    // The cutter asks this for the requirements of one package. Each call makes a fresh resolver,
    // so nothing that one of them black-listed affects the next answer.
    GroupCutter cutter(list, plan, [&](const Package* package) {
        cpkgs_t necessary;
        context.resolver(plan, necessary)->findRequiredFor(package);
        return necessary;
    });
    std::vector<cpkgs_t> groups;
    cpkgs_t group;
    // The packages before `first` are installed (as planned so far).
    for (std::size_t first = 0;;) {
        while (first < list.size() && list[first]->getType() == 's') ++first;
        if (first == list.size()) break;
        checkCancel();
        // True means that the cutter found the group by itself. Otherwise the full resolver walk
        // in prepareInstallStep chooses the group.
        const bool counted = cutter.next(group);
        if (!counted) prepareInstallStep(group, list, plan, context);
        groups.push_back(group);
        const std::size_t changes = previous.size();
        markInstalled(group, &previous);
        // Looks just at the entries this group added, from the index remembered before marking. A
        // 'z' among them means that an installed package was replaced; the cutter is then told
        // false, as it is for a group that it did not cut itself.
        const bool replaced = std::any_of(previous.begin() + static_cast<std::ptrdiff_t>(changes), previous.end(),
                                          [](const auto& change) { return change.first->getType() == 'z'; });
        cutter.installed(group, counted && !replaced);
    }
    return groups;
}

// Puts the installs and erasures of all groups into one test transaction, where rpm judges them as
// a whole. Packages are given by absolute path, and the root and database settings are those of
// the installer, so the test looks at the same system as the later runs.
void Installer::testGroupsTogether(const std::vector<cpkgs_t>& groups) {
    RpmTransactionPlan plan;
    plan.testOnly = true;
    plan.root = rpmRoot.empty() ? std::string() : absolutePath(rpmRoot);
    plan.dbpath = RPMPackage::databasePathOverride();
    for (const cpkgs_t& group : groups) {
        for (const Package* package : group) {
            if (isRemover(package)) addErasures(package, plan.erasures);
            // A package of another kind stops at its own group, as before.
            else if (dynamic_cast<const RPMPackage*>(package) != nullptr)
                plan.installs.push_back({absolutePath(package->getFileName()), false, !package->isKernel()});
        }
    }
    LogRecord(2, LOG_LINE) << "Testing the " << groups.size() << " install groups as one rpm transaction";
    std::string output;
    try {
        runRpmTransaction(plan, &output);
    } catch (const error& failure) {
        // A cancelled test also ends in an error. This throws the cancellation first, so that it
        // is not reported as a refusal by rpm.
        checkCancel();
        writeSummary("Rpm refused the packages to install, tested as one transaction:\nError: " +
                     failure.getMessages() + "\nOutput:\n" + output + "\n");
        const std::string reported = toolErrorReport("rpm", output);
        // Replaces the caught error, whose own messages are kept in the summary; the user gets
        // rpm's reasons from its output.
        throw error(5, 1, 1, 3) << Messages::get("err_installation_stopped") +
                                       (reported.empty() ? std::string() : "\n" + reported);
    }
}

// Finds one group that can be installed now. If A needs B and B needs nothing pending, the walk
// starts with {A}, grows to {A, B}, finds B ready at its turn and shrinks the group to {B}; A
// follows in a later round. If no member is ready, the packages need each other in a circle and go
// together. The list must still hold a package that is not installed.
void Installer::prepareInstallStep(cpkgs_t& installGroup, cpkgs_t& list, Repository& plan,
                                   const GroupStepContext& context) {
    installGroup.clear();
    const auto first = std::find_if(list.begin(), list.end(), [](const Package* p) { return p->getType() != 's'; });
    if (first == list.end()) throw WX_INTERNAL_ERROR("Installer");
    installGroup.push_back(*first);
    LogRecord(3, LOG_LINE) << "DEBUG: prepareInstallStep: add init package " << (*first)->getFileName();

    // The group's members, to tell a new one at once however long the group.
    std::unordered_set<const Package*> members(installGroup.begin(), installGroup.end());
    // Takes the new group by value: callers build it from elements of installGroup, which must be
    // copied before the old content is replaced. members has to mirror installGroup at all times,
    // so both are changed here together.
    auto reset = [&](cpkgs_t group) {
        installGroup = std::move(group);
        members = std::unordered_set<const Package*>(installGroup.begin(), installGroup.end());
    };
    const names_t& names = context.names;
    bool stepReady = false;
    for (;;) {
        bool groupReady = false;
        // The group grows during the walk.
        for (size_t index = 0; index < installGroup.size(); ++index) {
            // Held as a pointer and reached by index, because adding members can move the vector's
            // storage and would leave an iterator or a reference to an element invalid.
            const Package* current = installGroup[index];
            // A removal that an earlier member asked for goes with a package
            // that needs it, never alone: erasing first and installing later
            // would leave neither package when the installation fails.
            if (index > 0 && isRemover(current)) {
                LogRecord(3, LOG_LINE) << "DEBUG: prepareInstallStep: skip remover " << *current
                                       << ", it goes with the package that needs it";
                // Index 0 is exempt, so a remover that heads the list can still form a group of
                // its own.
                continue;
            }
            const Package* current2 = companionOf(current, names);
            LogRecord(3, LOG_LINE) << "DEBUG: prepareInstallStep: currPackage is " << current->getFileName();
            if (current2 != nullptr)
                LogRecord(3, LOG_LINE) << "DEBUG: prepareInstallStep: currPackage2 is " << current2->getFileName();

            cpkgs_t necessary;
            // One resolver serves all attempts for this member. It has to remember what it
            // black-listed in a failed attempt; a new one would run into the same unresolved
            // requirement again.
            const std::unique_ptr<PkgManager> resolver = context.resolver(plan, necessary);
            for (int attempt = 1;; ++attempt) {
                // A failed attempt may have left part of its result behind.
                necessary.clear();
                try {
                    resolver->findRequiredFor(current);
                    if (current2 != nullptr) resolver->findRequiredFor(current2);
                    break;
                } catch (const PkgManager::unhappy&) {
                    // Limits the repetition: the hundredth failure for the same member becomes an
                    // error, so up to 99 of them are followed by a new try.
                    if (attempt == 100) throw error(5, 1, 1, 3) << Messages::get("err_prep_group");
                    LogRecord(3, LOG_LINE) << "In prepareInstallGroup: resolver failed, will try again now";
                }
            }

            {
                LogRecord record(3, LOG_LINE);
                record << "DEBUG: prepareInstallStep: resolve results for package(s):";
                for (const Package* package : necessary)
                    record << "\nDEBUG: (" << package->getType() << ") " << package->getFileName();
                record << "\nDEBUG: ----  end of resolving results ---- ";
            }

            // The removals the package's resolution asks for don't keep it
            // from its group: they join it (one rpm transaction).
            const bool nonsystemFound = std::any_of(necessary.begin(), necessary.end(), [&](const Package* p) {
                // What can hold a member back is another package that still has to be installed.
                // Installed packages and removals do not, nor do the member itself and its
                // companion.
                return p != current && p != current2 && p->getType() != 's' && !isRemover(p);
            });
            if (nonsystemFound) {
                LogRecord(3, LOG_LINE) << "DEBUG: prepareInstallStep: nonsystem_found = true;  (type != SYSTEM)";
                LogRecord(3, LOG_LINE) << "DEBUG: prepareInstallStep: there is non-system packages in necessaryList,"
                                       << " add all non-system packages to installGroup";
                for (const Package* package : necessary) {
                    if (package->getType() == 's') continue;
                    // An insertion that fails shows that the package is in the group already. In a
                    // circle all requirements end here sooner or later, the group stops growing
                    // and the walk reaches its end with no member ready.
                    if (!members.insert(package).second) {
                        LogRecord(3, LOG_LINE) << "DEBUG: prepareInstallStep: " << *package << " is already in installGroup.";
                        continue;
                    }
                    LogRecord(3, LOG_LINE) << "DEBUG: prepareInstallStep: add " << package->getFileName() << " to installGroup";
                    installGroup.push_back(package);
                }
                continue;
            }
            LogRecord(3, LOG_LINE) << "DEBUG: prepareInstallStep: there is no non-system packages in necessaryList,"
                                   << " push only currPackage in installGroup, set groupReady flag";
            // This member can go in at once, so the others collected on the way are dropped; they
            // are still in the list and come up in later rounds.
            reset({current});
            if (current2 != nullptr) {
                installGroup.push_back(current2);
                members.insert(current2);
                LogRecord(3, LOG_LINE) << "DEBUG: prepareInstallStep: add currPackage2 " << *current2 << " to installGroup";
            }
            // Adds the removals this member needs to its own group, so that rpm erases and
            // installs in one step.
            for (const Package* package : necessary) {
                if (package == current || package->getType() == 's' || !isRemover(package)) continue;
                if (!members.insert(package).second) continue;
                LogRecord(3, LOG_LINE) << "DEBUG: prepareInstallStep: add remover " << *package << " to installGroup";
                installGroup.push_back(package);
            }
            LogRecord(3, LOG_LINE) << "DEBUG: prepareInstallStep: groupReady = true; ( installGroup.push_back(currPackage2) )";
            groupReady = true;
        }
        if (groupReady) return;
        // Second time without a ready member: the group now holds what can be reached from its
        // starting package and is returned as a whole.
        if (stepReady) {
            LogRecord(3, LOG_LINE) << "DEBUG: prepareInstallStep: stepReady, set groupReady too";
            return;
        }
        // No member has all its requirements installed: a cycle. Grow it
        // once more from the last member and install what it reaches.
        LogRecord(3, LOG_LINE) << "DEBUG: prepareInstallStep: !groupReady && !stepready: "
                               << "remove all except last from installGroup, set stepReady flag";
        // Starting again from the last member drops those that merely lead into the circle. If X
        // needs A, and A and B need each other, the first walk gives {X, A, B}. Starting from B
        // the second gives {B, A}, and X waits for a later group. A remover is chosen as the start
        // if the group holds nothing else.
        const auto last = std::find_if(installGroup.rbegin(), installGroup.rend(),
                                       [](const Package* package) { return !isRemover(package); });
        reset({last != installGroup.rend() ? *last : installGroup.back()});
        LogRecord(3, LOG_LINE) << "DEBUG: prepareInstallStep: now in installGroup only " << installGroup.front()->getFileName();
        // Allows exactly one more walk, so the outer loop ends after the second at the latest.
        stepReady = true;
    }
}

// The lasting counterpart of the marks made while planning: no previous types are recorded, and
// the marked packages leave the repository. planGroups calls markInstalled by itself, since it
// needs the replaced packages to stay there until their types are put back.
void Installer::updateSystemRepository(const cpkgs_t& group) {
    LogRecord(3, LOG_LINE) << "DEBUG: Installer::updateSystemRepository() entry:";
    markInstalled(group, nullptr);
    repository->removeMarkedPackages();
}

// The three passes must keep their order. Replaced packages are looked for among those of type
// 's', so the members of the group become 's' last; done earlier, one member could be taken for an
// installed package that another replaces. A remover works through the first pass, as the name it
// takes away is its obsolete.
void Installer::markInstalled(const cpkgs_t& group, std::vector<std::pair<Package*, Package::type_t>>* previous) {
    // The repository's own objects: the lists hold them const.
    auto setType = [previous](const Package* constant, Package::type_t type) {
        // The old type is noted before the change. With a null list nothing is recorded and the
        // change is final.
        Package* package = const_cast<Package*>(constant);
        if (previous != nullptr) previous->emplace_back(package, package->getType());
        package->setType(type);
    };
    for (const Package* package : group) {
        for (const Package* replaced : repository->findObsoletedBy(package)) {
            if (replaced->getType() != 's') continue;
            LogRecord(3, LOG_LINE) << "DEBUG: The package " << *replaced
                                   << " was removed from the system because it was replaced (obsoleted) with package "
                                   << *package;
            setType(replaced, 'z');
        }
    }
    for (const Package* package : group) {
        if (!package->hasVersion()) continue;
        for (const Package* older : repository->equalRangeByName(package->getName())) {
            if (older == package || older->getType() != 's' || !older->hasVersion()) continue;
            // Replaces strictly older versions. When foo 1.1 goes in, an installed foo 1.0 is
            // marked, while an installed foo 1.1 for another architecture stays.
            if (!(older->getVersion() < package->getVersion())) continue;
            LogRecord(3, LOG_LINE) << "DEBUG: The package " << *older
                                   << " was removed from the system because it was replaced with the newer package "
                                   << *package;
            setType(older, 'z');
        }
    }
    for (const Package* package : group) {
        setType(package, 's');
        LogRecord(3, LOG_LINE) << "DEBUG: The package " << *package << " is now installed in the system";
    }
}

// The program and its root and database settings are made the same way as in groupState, so the
// commands and the later check speak about the same database.
RpmGroupCommand Installer::groupCommand(const cpkgs_t& group) const {
    return rpmGroupCommand(group, request.choices.debug, rpmProgram(rpmRoot, RPMPackage::databasePathOverride()));
}

namespace {

// rpm's database's packages of the names: each name's architectures and
// versions. rpm answers "package NAME is not installed" (and a non-zero
// status) for a name it does not hold; only the lines of the format count.
typedef std::multimap<std::string, std::pair<std::string, Version>> held_t;

// Asks rpm about all names in one call and ignores its exit status, as a missing name is an
// ordinary answer here. A name can have several entries, for instance one for each architecture,
// hence the multimap.
held_t heldPackages(const std::vector<std::string>& program, const std::vector<std::string>& names) {
    held_t held;
    if (names.empty()) return held;
    std::vector<std::string> argv = program;
    // The doubled backslash hands rpm the two characters of its own line break code, which rpm
    // expands. An answer then reads "bash x86_64 0:5.1-2".
    argv.insert(argv.end(), {"-q", "--queryformat", "%{NAME} %{ARCH} %{EPOCHNUM}:%{VERSION}-%{RELEASE}\\n"});
    argv.insert(argv.end(), names.begin(), names.end());
    std::ostringstream answer;
    std::ostringstream ignored;
    executeProgram(argv, false, false, &answer, &ignored);
    std::istringstream lines(answer.str());
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name, arch, version, more;
        // A valid line has exactly three words. "package foo is not installed" yields three as
        // well, but the fourth, "not", goes into more and the line is skipped.
        if (!(words >> name >> arch >> version) || (words >> more)) continue;
        try {
            held.emplace(name, std::make_pair(arch, Version(version)));
        } catch (const error&) {
            // An entry whose version cannot be read is left out, so the package counts as not
            // held.
            continue;
        }
    }
    return held;
}

bool isHeld(const held_t& held, const Package* package) {
    const auto range = held.equal_range(package->getName());
    return std::any_of(range.first, range.second, [package](const auto& entry) {
        // An empty architecture matches any, and a package without a version matches any version
        // of its name. The architecture is read through its pointer, so it must not be null.
        return (*package->getArch() == '\0' || entry.second.first == package->getArch()) &&
               (!package->hasVersion() || sameVersion(entry.second.second, package->getVersion()));
    });
}

// The rpm packages a group installs, and the names it takes away (not those
// it installs anew).
struct GroupChanges {
    std::vector<const Package*> installs;
    std::vector<std::string> erasures;

    // Installs and erasures in one list, so that a single query answers for both.
    std::vector<std::string> names() const {
        std::vector<std::string> all;
        for (const Package* package : installs) all.push_back(package->getName());
        all.insert(all.end(), erasures.begin(), erasures.end());
        return all;
    }
};

// Takes the lookup of erasures as a function, since that belongs to the installer and this is a
// free function. A remover must have an obsolete, as its name is read without a test. Packages
// that are neither removers nor rpm packages are left out.
GroupChanges changesOf(const cpkgs_t& group,
                       const std::function<void(const Package*, std::vector<std::string>&)>& erasuresOf) {
    GroupChanges changes;
    for (const Package* package : group) {
        if (isRemover(package)) {
            erasuresOf(package, changes.erasures);
            // A single remover's rpm run erases the name it obsoletes.
            const std::string name = package->getObsolete(0)->getName();
            if (std::find(changes.erasures.begin(), changes.erasures.end(), name) == changes.erasures.end())
                changes.erasures.push_back(name);
        } else if (dynamic_cast<const RPMPackage*>(package) != nullptr) {
            changes.installs.push_back(package);
        }
    }
    auto& erasures = changes.erasures;
    // A name that the group takes away and also installs is not expected to be gone. If the group
    // removes foo and brings a new foo, a check for its absence would report the successful result
    // as "foo: still installed".
    erasures.erase(std::remove_if(erasures.begin(), erasures.end(),
                                  [&changes](const std::string& name) {
                                      return std::any_of(changes.installs.begin(), changes.installs.end(),
                                                         [&name](const Package* p) { return name == p->getName(); });
                                  }),
                   erasures.end());
    return changes;
}

} // namespace

// With onlyNotAsAsked set, an empty result means that the group is in place, and any text lists
// the differences, such as "bar: still installed". Without it each change gets a line. An erased
// name counts as held in any version or architecture.
std::string Installer::groupState(const cpkgs_t& group, bool onlyNotAsAsked) const {
    const GroupChanges changes =
        changesOf(group, [this](const Package* remover, std::vector<std::string>& names) { addErasures(remover, names); });
    const held_t held = heldPackages(rpmProgram(rpmRoot, RPMPackage::databasePathOverride()), changes.names());
    std::string state;
    for (const Package* package : changes.installs) {
        const bool there = isHeld(held, package);
        if (onlyNotAsAsked && there) continue;
        std::ostringstream shown;
        shown << *package;
        state += shown.str() + (there ? ": installed\n" : ": not installed\n");
    }
    for (const std::string& name : changes.erasures) {
        const bool there = held.count(name) != 0;
        if (onlyNotAsAsked && !there) continue;
        state += name + (there ? ": still installed\n" : ": removed\n");
    }
    // Drops the last line break, so that callers can add their own text after it.
    if (!state.empty()) state.pop_back();
    return state;
}

// There are two roads. A transaction group goes through the rpm transaction and returns inside the
// switch. The other kinds set their progress titles there and go on to the command lines below,
// first as a test and then for real. On both roads signatures are checked before rpm installs
// anything, and rpm's database is asked afterwards. The group must not be empty, because its first
// package is read.
void Installer::installPackageGroup(cpkgs_t& group) {
    const RpmGroupCommand command = groupCommand(group);
    switch (command.kind) {
    case RpmGroupCommand::TRANSACTION:
        Progress().step("removing", command.title);
        checkPackageSignatures(group);
        installWithRpmTransaction(group);
        // The run ended without an error; the database decides whether the group really is in
        // place. An empty answer lets the group be marked as installed.
        if (const std::string notAsAsked = groupState(group, true); !notAsAsked.empty())
            throw error(4, 1, 3, 3) << Messages::get("err_rpmtrans_err") + "\n" + kNotAsAsked + notAsAsked;
        updateSystemRepository(group);
        return;
    case RpmGroupCommand::REMOVE:
        LogRecord(3, LOG_LINE) << "installPackages: removers found in installGroup, use 'rpm -e'";
        Progress().step("removing", command.title);
        showProgressStep("install_remove", command.title);
        break;
    case RpmGroupCommand::KERNEL:
        LogRecord(3, LOG_LINE) << "installPackages: kernel installation detected, use 'rpm -i'";
        showProgressStep("install_install_package", command.title);
        break;
    case RpmGroupCommand::UPGRADE:
        showProgressStep("install_install_package", command.title);
        break;
    }

    std::string lastLine;
    int status = -1;
    std::ostringstream output;
    std::ostringstream errors;
    // rpm's reasons for refusing a group (its error output) belong in the
    // failure and in the report.
    auto reported = [&errors] {
        const std::string text = toolErrorReport("rpm", errors.str());
        return text.empty() ? text : "\n" + text;
    };
    auto run = [&](const std::vector<std::string>& argv) {
        // Noted before the command starts, so the summary names the right one even when it could
        // not be run.
        lastLine = shellCommand(argv);
        try {
            status = executeProgram(argv, true, false, &output, &errors);
        } catch (error& failure) {
            // rpm killed, or not started: what it was doing and what it
            // said before belong in the failure as they do for its errors.
            if (!cancelReported())
                failure.addLine(4, 1, 2, 2) << Messages::get("err_inst_rpms_cmd_exec") + "\n" + command.title +
                                                   reported();
            throw;
        }
    };
    try {
        const Package* first = group.front();
        // Judges the first package alone, before rpm is started: a group that begins with neither
        // an rpm package nor a remover is refused.
        if (dynamic_cast<const RPMPackage*>(first) == nullptr && !isRemover(first)) {
            LogRecord(1, LOG_LINE) << "First package in install group is unknown type, can't install it (" << *first << ")";
            throw error(3, 1, 1, 3) << Messages::get("err_unkn_pkgtype");
        }
        checkPackageSignatures(group);
        // The test changes nothing, and it runs against the system as the earlier groups have left
        // it. If it fails, this group has not been touched.
        run(command.test);
        if (status != 0) throw error(5, 1, 2, 3) << Messages::get("err_installation_stopped") + reported();
        // Empties both buffers, so that a failure of the real run is not reported with messages
        // from the test.
        output.str(std::string());
        errors.str(std::string());
        run(command.real);
        if (status != 0) throw error(4, 1, 3, 3) << Messages::get("err_inst_rpms_cmd") + reported();
        // Exit status 0 is not taken as proof: a package that the database does not hold as asked
        // makes the group fail, together with whatever rpm wrote to its error output.
        const std::string notAsAsked = groupState(group, true);
        if (!notAsAsked.empty())
            throw error(4, 1, 3, 3) << Messages::get("err_inst_rpms_cmd") + "\n" + kNotAsAsked + notAsAsked +
                                           reported();
    } catch (const error& failure) {
        // A cancelled run leaves no failure report in the summary; the exception is passed on in
        // both cases.
        if (!cancelReported()) {
            writeSummary("Rpm failed to install packages:\n");
            writeSummary("Error: " + failure.getMessages() + "\n");
            writeSummary("Command line: " + lastLine + "\n");
            writeSummary("Return code: " + std::to_string(status) + "\n");
            writeSummary("Output:\n" + output.str() + "\n");
            writeSummary("Error output:\n" + errors.str() + "\n");
        }
        throw;
    }
}
