#pragma once

#include <cstddef>
#include <functional>
#include <queue>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "packages/package.h"

class Repository;

// Cuts the install groups of a list where the packages are plain, in time
// that grows with the list and its requirements. The walk of
// Installer::prepareInstallStep starts every group at the first package of
// the list that is not installed, grows a group through the packages each
// member's resolution needs, and takes the first member whose needs are all
// installed; for a chain listed from its top that is the whole chain again
// for every group. Here each package is resolved once, the walk from a start
// is made once, and each group only counts down what its members' requirers
// still wait for; the group is the one the walk would take.
//
// That holds for plain packages, whose needs are the same at every step
// except for what became installed meanwhile: the only package of its name
// in the plan, with no conflicts or obsoletes of its own and none that
// another package of the plan aims at its name or provides, each of whose
// requirements one such package alone settles (or none, where the resolver
// ignores the requirement), and whose resolution gives exactly those
// packages. Wherever the walk would meet any other package before the group
// it takes (a companion of another architecture, a remover, an upgrade, a
// cycle), next() leaves the group to the walk.
class GroupCutter {
public:
    // The resolution of one package as the walk resolves a member: the
    // packages it needs (raises, or throws the resolver's `unhappy`, as the
    // resolver does).
    typedef std::function<cpkgs_t(const Package*)> Resolve;

    GroupCutter(const cpkgs_t& list, Repository& plan, Resolve resolve);

    // The next group, false when the walk must cut it. The list holds a
    // package that is not installed.
    bool next(cpkgs_t& group);
    // The group is now installed. `counted`: it came from next() and
    // replaced nothing; otherwise the next group walks again.
    void installed(const cpkgs_t& group, bool counted);

private:
    struct Node {
        bool plain = false;
        // The packages its requirements need, in the resolver's order.
        cpkgs_t needs;
    };

    bool alone(const Package* package);
    const Node& nodeOf(const Package* package);
    bool isPlain(const Package* package, cpkgs_t& needs);
    void walk(const Package* start);

    const cpkgs_t& list;
    Repository& plan;
    Resolve resolve;
    std::size_t first = 0;
    // The names that a conflict or an obsolete of a package of the plan aims at.
    std::unordered_set<std::string> aimedAt;
    std::unordered_map<const Package*, bool> aloneKnown;
    std::unordered_map<const Package*, Node> nodes;

    // The walk from `start`: its members in the walk's order, the packages
    // each plain member still waits for, who waits for a package, the plain
    // members that wait for nothing and the members that are not plain, by
    // their place in the walk.
    const Package* start = nullptr;
    bool walked = false;
    cpkgs_t order;
    std::unordered_map<const Package*, std::size_t> place;
    std::unordered_map<const Package*, std::size_t> waiting;
    std::unordered_map<const Package*, cpkgs_t> requirers;
    std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<std::size_t>> ready;
    std::set<std::size_t> notPlain;
};
