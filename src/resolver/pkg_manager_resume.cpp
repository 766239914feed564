// How a pass that ended in black-listing hands its steps on to the next one.
//
// A pass is a function of the black list, of the removers made so far and
// of the trials' budget: nothing else it reads changes from one pass to the
// next. Walked again, a step of the pass before therefore goes exactly as it
// went, as long as
//   - it did not ask the black list about a package black-listed since,
//   - it did not ask for the obsoleters of a package that a remover made
//     since obsoletes,
//   - it began no trial (a trial asks about nearly every package, and
//     noting each of its questions cost more than walking such steps
//     again), and
//   - it never asked the trials' budget, or would find it as it did: the
//     trials given up or not as then, and every count below the limit.
// The next pass takes over every step before the first that fails one of
// these, instead of walking it again, and counts the trials' packages of
// the steps it takes over as walking them again would have counted them,
// so the budget runs out where it would have. The marks of solution
// packages change no choice; they are set as the steps taken over set them.
//
// A step is one package of the list walked, or one call of
// resolveDefferedDependencies.

#include <algorithm>

#include "core/log.h"
#include "resolver/pkg_manager.h"
#include "resolver/resolver_log.h"

void PkgManager::PassRecord::Reads::note(const Package* package, uint32_t step) {
    uint32_t& place = places.at(package);
    if (place < log.size() && log[place].package == package) return;
    place = static_cast<uint32_t>(log.size());
    log.push_back(Read{package, step});
}

const uint32_t* PkgManager::PassRecord::Reads::first(const Package* package) const {
    const uint32_t* place = places.find(package);
    if (place == nullptr || *place >= log.size() || log[*place].package != package) return nullptr;
    return &log[*place].step;
}

void PkgManager::PassRecord::Reads::clear() {
    // The places by serial need no clearing: one is an answer only where
    // the log still holds the package there.
    places.clearMap();
    log.clear();
}

void PkgManager::PassRecord::clear() {
    firstStepWithTrial = none;
    steps.clear();
    deferredOps.clear();
    solutionOps.clear();
    blackReads.clear();
    obsoleterReads.clear();
    blackened.clear();
    newlyObsoleted.clear();
}


void PkgManager::PassRecord::noteTrial() {
    if (recording()) firstStepWithTrial = std::min<size_t>(firstStepWithTrial, currentStep());
}

void PkgManager::noteBlackRead(const Package* package) {
    if (pass.recording()) pass.blackReads.note(package, pass.currentStep());
}

void PkgManager::noteObsoleterRead(const Package* package) {
    if (pass.recording()) pass.obsoleterReads.note(package, pass.currentStep());
}

Repository::RelationRange PkgManager::obsoletersOf(const Package* package) {
    noteObsoleterRead(package);
    return view.findObsoletersOf(package);
}

void PkgManager::beginStep(size_t next, bool deferred) {
    PassRecord::Step step;
    step.listLength = static_cast<uint32_t>(necessaryList->size());
    step.next = static_cast<uint32_t>(next);
    step.deferred = deferred;
    step.trialsGivenUp = trialsGivenUp;
    step.trialSteps = trialWork->steps;
    step.trialAsks = trialWork->asks;
    step.resolved = static_cast<uint32_t>(resolvedDependencies.size());
    step.deferredOps = static_cast<uint32_t>(pass.deferredOps.size());
    step.solutionOps = static_cast<uint32_t>(pass.solutionOps.size());
    step.blackReads = static_cast<uint32_t>(pass.blackReads.size());
    step.obsoleterReads = static_cast<uint32_t>(pass.obsoleterReads.size());
    pass.steps.push_back(step);
}

PkgManager::PassStart PkgManager::restartPass(const Package* trialPackage) {
    // The black list changed, and the list goes back.
    undecided.clear();
    const size_t at = resumePoint();
    if (at > 0) return takeOver(at);
    // Every pass begins with the start packages.
    index.truncate(*necessaryList, startPackages.size());
    *necessaryList = startPackages;
    if (trialPackage != nullptr) appendToNecessaryList(trialPackage, false);
    deferredList.clear();
    deferredSubjects.clear();
    resolvedDependencies.clear();
    pass.clear();
    return PassStart{0, false};
}

size_t PkgManager::resumePoint() const {
    if (!pass.resumable || pass.steps.empty()) return 0;
    // The step that ended the pass is walked again in any case.
    size_t at = std::min<size_t>(pass.steps.size() - 1, pass.firstStepWithTrial);
    for (const Package* black : pass.blackened) {
        if (const uint32_t* first = pass.blackReads.first(black)) at = std::min<size_t>(at, *first);
    }
    for (const Package* victim : pass.newlyObsoleted) {
        if (const uint32_t* first = pass.obsoleterReads.first(victim)) at = std::min<size_t>(at, *first);
    }
    while (at > 0 && !budgetAllows(at)) --at;
    return at;
}

bool PkgManager::budgetAllows(size_t at) const {
    const PassRecord::Step& first = pass.steps.front();
    const PassRecord::Step& step = pass.steps[at];
    if (step.trialAsks == first.trialAsks) return true;
    if (trialsGivenUp != first.trialsGivenUp) return false;
    if (trialsGivenUp) return true;
    // Walked again now, the steps would count their packages on from here:
    // every check must pass as it did.
    return trialWork->steps + (step.trialSteps - first.trialSteps) < trialLimits.steps;
}

PkgManager::PassStart PkgManager::takeOver(size_t at) {
    const PassRecord::Step first = pass.steps.front();
    const PassRecord::Step step = pass.steps[at];
    logLine(3, "The pass takes over ", at, " steps of the pass before, up to ", step.listLength, " packages");

    index.truncate(*necessaryList, step.listLength);
    necessaryList->resize(step.listLength);

    // What walking the steps again would have counted; the steps taken over
    // read as if this pass had walked them.
    const uint64_t stepsShift = trialWork->steps - first.trialSteps;
    const uint64_t asksShift = trialWork->asks - first.trialAsks;
    trialWork->steps += step.trialSteps - first.trialSteps;
    trialWork->asks += step.trialAsks - first.trialAsks;
    pass.steps.resize(at);
    for (PassRecord::Step& kept : pass.steps) {
        kept.trialSteps += stepsShift;
        kept.trialAsks += asksShift;
        kept.trialsGivenUp = trialsGivenUp;
    }

    resolvedDependencies.truncate(step.resolved);

    pass.deferredOps.resize(step.deferredOps);
    deferredList.clear();
    deferredSubjects.clear();
    for (const PassRecord::DeferredOp& op : pass.deferredOps) {
        const subject_t subject = subjectOf(*op.entry.dependency);
        if (op.erasedAt < 0) {
            deferredList.push_back(op.entry);
            ++deferredSubjects[subject];
            continue;
        }
        deferredList.erase(std::next(deferredList.begin(), op.erasedAt));
        if (--deferredSubjects[subject] <= 0) deferredSubjects.erase(subject);
    }

    pass.solutionOps.resize(step.solutionOps);
    for (const PassRecord::SolutionOp& op : pass.solutionOps) {
        if (op.marked) {
            solutionPackages.insert(op.package);
        } else {
            solutionPackages.erase(op.package);
        }
    }

    pass.blackReads.truncate(step.blackReads);
    pass.obsoleterReads.truncate(step.obsoleterReads);

    pass.blackened.clear();
    pass.newlyObsoleted.clear();
    pass.firstStepWithTrial = PassRecord::none;
    return PassStart{step.next, step.deferred};
}

