/*
 * Builds an invented package repository from a seed, with an installed system and named install
 * scenarios, and writes it out as package records, as testsolv input and as Debian package lists.
 * generate() lets Generator turn a graph of nodes into packages and scenarios; addUnseenShapes()
 * can then add hand-shaped cases to that finished result, and writeForms() comes last and only
 * reads it. The state they share is SynthRepository, whose scenarios hold pointers into its vector
 * of available packages, so code that grows that vector must keep indexes and take the pointers
 * again. Random picks come from one seeded stream per builder, so the order of the draws is part
 * of the result: a draw added or moved changes what follows it.
 */
#include "synthetic_repo.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <stdexcept>

#include <openssl/evp.h>
#include <sys/stat.h>

#include "packages/package.h"

namespace bench {

namespace {

// The role decides how a node may be used later: chooseInstalled seeds from LIB and PLAIN_APP by
// role and from some provider groups by list, and buildScenarios picks leaf and product requests
// from PLAIN_APP alone. A node that has taken another role therefore drops out of those plain
// requests.
enum class Role { LIB, PLAIN_APP, RENAMED, CONFLICTER, PROVIDER, VIRTUAL_CLIENT, EQUAL_PROVIDER, CAP_CLIENT, BUNDLE };

// One name of the universe. Its newest version is "major.minorNew"; the
// installed copy, when there is one, is the older "(major-1).minorOld"; some
// names also offer "(major-1).(minorOld+10)" in between.
struct Node {
    std::string name;
    Role role = Role::LIB;
    unsigned major = 2;
    unsigned minorNew = 0;
    unsigned minorOld = 0;
    bool hasMid = false;
    bool installed = false;
    std::vector<size_t> targets;      // required nodes, all of lower index
    // Starts with one relation per target and later also gains capabilities and applications
    // needed by name. Those additions are not in targets, so closureOf and the depth count do not
    // see them.
    std::vector<Relation> requires_;  // of the newest (and middle) version
    std::vector<Relation> provides;
    std::vector<Relation> conflicts;
    std::vector<Relation> obsoletes;

    // The three versions order as old < middle < newest. With major 5, minorNew 3 and minorOld 7
    // they are 4.7, 4.17 and 5.3; the middle one is above the old one because version parts
    // compare as numbers, and the newest wins by its major number whatever the minors are.
    std::string newVersion() const { return std::to_string(major) + "." + std::to_string(minorNew); }
    std::string oldVersion() const { return std::to_string(major - 1) + "." + std::to_string(minorOld); }
    std::string midVersion() const { return std::to_string(major - 1) + "." + std::to_string(minorOld + 10); }
};

// Serves two lists: groups sets mutuallyConflicting and keeps its clients elsewhere, while
// equalGroups sets installed and fills clients. Providers and clients are indexes into the
// generator's nodes.
struct VirtualGroup {
    std::string name;
    bool mutuallyConflicting = false;
    bool installed = false;  // its providers are installed, with one client
    std::vector<size_t> providers;
    std::vector<size_t> clients;
};

// Every name that `start` needs through its requirements, itself included.
std::vector<size_t> closureOf(const std::vector<Node>& nodes, size_t start) {
    std::vector<char> seen(nodes.size(), 0);
    std::vector<size_t> stack{start};
    std::vector<size_t> result;
    // A node is marked when it is pushed, not when it is popped, so one that several others need
    // goes on the stack once and appears once in the result.
    seen[start] = 1;
    while (!stack.empty()) {
        const size_t n = stack.back();
        stack.pop_back();
        result.push_back(n);
        for (size_t t : nodes[n].targets) {
            if (seen[t]) continue;
            seen[t] = 1;
            stack.push_back(t);
        }
    }
    return result;
}

// Works on nodes first and makes packages from them only at the end. Libraries take the indexes
// below libCount and applications the rest, and targets point to lower indexes that are libraries;
// the closures, the depth pass and the installed set rely on that numbering.
class Generator {
public:
    Generator(SynthRepository& repo_, size_t availableCount, uint64_t seed)
        : repo(repo_), rng(seed), total(availableCount) {}

    // The steps depend on each other in this order: roles copy requirements already made, the
    // installed set needs the roles, conflicts need to know which libraries are installed, and
    // scenarios point at finished packages.
    void run() {
        if (total < 200) throw std::invalid_argument("a synthetic repository needs at least 200 packages");
        // Middle versions count towards the total, so nodes and middle versions together give
        // exactly the requested number of available packages. For 200 that is 4 middle versions
        // and 196 nodes, of which 117 are libraries and 79 applications; the special roles then
        // take at most 75 of those, which leaves plain applications to request.
        const size_t midCount = total / 50;
        nodeCount = total - midCount;
        libCount = nodeCount * 6 / 10;
        makeNodes(midCount);
        makeRequirements();
        assignAppRoles();
        chooseInstalled();
        addConflicters();
        buildPackages();
        buildScenarios();
    }

private:
    // Pronounceable names of three to five syllables, about as long as a
    // distribution's names and, like them, nearly free of collisions in the
    // interned-name hash (h = 5h + c). Numbered names such as "lib00012"
    // collide there ten times as often and would distort what is measured.
    std::string uniqueName(const char* prefix) {
        static const char consonants[] = "bcdfghjklmnpqrstvwxyz";
        static const char vowels[] = "aeiou";
        for (;;) {
            std::string name = prefix;
            const size_t syllables = 3 + rng.below(3);
            for (size_t k = 0; k < syllables; ++k) {
                // The size of the array includes the terminating zero, so one is taken off to keep
                // that byte out of the names.
                name += consonants[rng.below(sizeof consonants - 1)];
                name += vowels[rng.below(sizeof vowels - 1)];
                if (rng.chance(0.4)) name += consonants[rng.below(sizeof consonants - 1)];
            }
            // A name already in use is thrown away and drawn again. Packages and capabilities
            // share the set, so a capability drawn here cannot accidentally be the name of a
            // package.
            if (usedNames.insert(name).second) return name;
        }
    }

    void makeNodes(size_t midCount) {
        nodes.resize(nodeCount);
        for (size_t i = 0; i < nodeCount; ++i) {
            Node& n = nodes[i];
            n.role = i < libCount ? Role::LIB : Role::PLAIN_APP;
            n.name = uniqueName(i < libCount ? "lib" : "");
            n.major = 2 + static_cast<unsigned>(rng.below(8));
            n.minorNew = static_cast<unsigned>(rng.below(30));
            n.minorOld = static_cast<unsigned>(rng.below(20));
        }
        // Shuffling all indexes and taking the first midCount gives distinct nodes without
        // checking for repeats, so exactly midCount nodes get a middle version. buildPackages
        // counts on that number when it reserves space.
        std::vector<size_t> order(nodeCount);
        for (size_t i = 0; i < nodeCount; ++i) order[i] = i;
        rng.shuffle(order);
        for (size_t i = 0; i < midCount; ++i) nodes[order[i]].hasMid = true;
    }

    // About six requirements each, on libraries of lower index and heavily
    // biased towards the lowest ones: as in a distribution, most packages
    // need a few core libraries, and closures stay at a few hundred names.
    void makeRequirements() {
        for (size_t i = 0; i < nodeCount; ++i) {
            Node& n = nodes[i];
            // A library may need only libraries before it, and an application any library but no
            // application. This keeps the graph free of cycles. Node 0 has a limit of 0 and so
            // wants nothing, which also keeps limit - 1 below from wrapping around.
            const size_t limit = std::min(i, libCount);
            const size_t wanted = std::min<size_t>(4 + rng.below(5), limit);
            // Repeated picks are skipped, and near the start of the list there are few libraries
            // to pick from, so the number of attempts is bounded. A node may end up with fewer
            // requirements than wanted, but the loop ends.
            for (size_t attempt = 0; n.targets.size() < wanted && attempt < 16 * wanted; ++attempt) {
                const double u = rng.unit();
                // The fourth power pulls the picks towards index 0: with 1000 libraries a draw of
                // 0.5 gives 62 and a draw of 0.9 gives 656, so half of the draws fall in the first
                // sixteenth.
                const size_t j = std::min(limit - 1, static_cast<size_t>(static_cast<double>(limit) * u * u * u * u));
                if (std::find(n.targets.begin(), n.targets.end(), j) != n.targets.end()) continue;
                n.targets.push_back(j);
            }
            for (size_t j : n.targets) n.requires_.push_back(requirementOn(j));
        }
    }

    // About seven in ten requirements carry no version. Of the others, one at the old version is
    // met by an installed copy, while one at the middle or the newest version forces an upgrade of
    // that copy.
    Relation requirementOn(size_t j) {
        const Node& t = nodes[j];
        if (!rng.chance(0.3)) return Relation{t.name, "", ""};
        // The third form is drawn only when the target has a middle version; otherwise the
        // requirement would name a version that is not on offer.
        switch (rng.below(t.hasMid ? 3 : 2)) {
        case 0: return Relation{t.name, ">=", t.oldVersion()};
        case 1: return Relation{t.name, ">=", t.newVersion()};
        default: return Relation{t.name, ">=", t.midVersion()};
        }
    }

    void assignAppRoles() {
        std::vector<size_t> apps;
        for (size_t i = libCount; i < nodeCount; ++i) apps.push_back(i);
        rng.shuffle(apps);
        size_t next = 0;
        // Hands out the next applications of the shuffled list. The position is shared by all
        // calls, so no application gets two roles, and when the list runs out a caller receives
        // fewer than it asked for, possibly none.
        auto take = [&](Role role, size_t count, std::vector<size_t>& into) {
            for (size_t k = 0; k < count && next < apps.size(); ++k) {
                nodes[apps[next]].role = role;
                into.push_back(apps[next++]);
            }
        };
        take(Role::RENAMED, std::max<size_t>(3, nodeCount / 1000), renamed);
        take(Role::CONFLICTER, std::max<size_t>(5, nodeCount / 100), conflicters);

        const size_t groupCount = std::max<size_t>(3, nodeCount / 200);
        for (size_t g = 0; g < groupCount; ++g) {
            VirtualGroup group;
            group.name = uniqueName("virt-");
            // One group in four is like mail transport agents: its providers
            // exclude each other.
            group.mutuallyConflicting = g % 4 == 0;
            take(Role::PROVIDER, 2 + rng.below(3), group.providers);
            groups.push_back(group);
        }
        take(Role::VIRTUAL_CLIENT, std::max<size_t>(10, nodeCount / 40), virtualClients);

        for (const VirtualGroup& group : groups) {
            for (size_t p : group.providers) {
                // The provide has no version and is added to the node, so both the middle and the
                // newest package of that node offer the capability. In an exclusive group each
                // provider also names every other one as a conflict, so the exclusion holds from
                // both sides.
                nodes[p].provides.push_back(Relation{group.name, "", ""});
                if (!group.mutuallyConflicting) continue;
                for (size_t q : group.providers) {
                    if (q != p) nodes[p].conflicts.push_back(Relation{nodes[q].name, "", ""});
                }
            }
        }
        for (size_t c : virtualClients) {
            // Limited to the number of groups, since the loop below draws until it has that many
            // different ones and would otherwise not end.
            const size_t wanted = std::min<size_t>(1 + rng.below(3), groups.size());
            std::vector<size_t> chosen;
            while (chosen.size() < wanted) {
                const size_t g = rng.below(groups.size());
                if (std::find(chosen.begin(), chosen.end(), g) == chosen.end()) chosen.push_back(g);
            }
            for (size_t g : chosen) nodes[c].requires_.push_back(Relation{groups[g].name, "", ""});
        }
        for (size_t r : renamed) {
            const std::string oldName = "old-" + nodes[r].name;
            // The installed old package gets version 1.0 in buildPackages, which lies below 2.0
            // and is therefore replaced. The provide at exactly 2.0 keeps the old name available
            // to others and stays outside the range that is obsoleted.
            nodes[r].obsoletes.push_back(Relation{oldName, "<", "2.0"});
            nodes[r].provides.push_back(Relation{oldName, "=", "2.0"});
        }
        makeEqualProviders(take);
        makeVersionedCapabilities(take);
        makeConflictBundles(take);
    }

    // Capabilities whose two or three providers differ only in their names,
    // as two mail transport agents do: same version, same requirements, an
    // unversioned provide. One group in three is installed, providers and a
    // client; the others are new. N/60 applications need one of them.
    template <class Take>
    void makeEqualProviders(Take& take) {
        const size_t groupCount = std::max<size_t>(3, nodeCount / 250);
        for (size_t g = 0; g < groupCount; ++g) {
            VirtualGroup group;
            group.name = uniqueName("svc-");
            group.installed = g % 3 == 0;
            take(Role::EQUAL_PROVIDER, 2 + rng.below(2), group.providers);
            if (group.providers.empty()) break;
            // The first provider is the model for the whole group. Changing versions here upsets
            // no requirement, because the versioned ones made so far are on libraries and these
            // nodes are applications. The copied targets are libraries too, so they still have
            // lower indexes.
            const Node& first = nodes[group.providers.front()];
            for (size_t p : group.providers) {
                Node& n = nodes[p];
                n.major = first.major;
                n.minorNew = first.minorNew;
                n.minorOld = first.minorOld;
                n.targets = first.targets;
                n.requires_ = first.requires_;
                n.provides.push_back(Relation{group.name, "", ""});
            }
            equalGroups.push_back(group);
        }
        if (equalGroups.empty()) return;
        std::vector<size_t> clients;
        take(Role::CAP_CLIENT, std::max<size_t>(10, nodeCount / 60), clients);
        for (size_t k = 0; k < clients.size(); ++k) {
            // Every group gets a client first, then they fall at random.
            VirtualGroup& group = equalGroups[k < equalGroups.size() ? k : rng.below(equalGroups.size())];
            // Goes into requires_ only, not into targets, because a capability is not a node. With
            // 10 clients and 3 groups, clients 0 to 2 serve groups 0 to 2 and the other 7 fall at
            // random.
            nodes[clients[k]].requires_.push_back(Relation{group.name, "", ""});
            group.clients.push_back(clients[k]);
            equalClients.push_back(clients[k]);
        }
    }

    // Capabilities provided in versions 1.0, 4.0 and 5.1 by three packages,
    // with one closure that requires the capability both plainly and at
    // least 4.0, and brings the provider of 1.0 in by its name besides: a
    // bundle needs x ("api"), y ("api >= 4.0") and z (the 1.0 provider).
    template <class Take>
    void makeVersionedCapabilities(Take& take) {
        static const char* const versions[] = {"1.0", "4.0", "5.1"};
        const size_t count = std::max<size_t>(3, nodeCount / 500);
        for (size_t g = 0; g < count; ++g) {
            const std::string name = uniqueName("api-");
            std::vector<size_t> providers;
            take(Role::EQUAL_PROVIDER, 3, providers);
            std::vector<size_t> users;
            take(Role::CAP_CLIENT, 3, users);
            std::vector<size_t> bundle;
            take(Role::BUNDLE, 1, bundle);
            // A set needs seven applications: three providers, three users and the bundle. If the
            // list runs out halfway, the set is dropped before any relation is made, so no bundle
            // in versionBundles is incomplete.
            if (providers.size() < 3 || users.size() < 3 || bundle.empty()) break;
            for (size_t k = 0; k < 3; ++k) nodes[providers[k]].provides.push_back(Relation{name, "=", versions[k]});
            nodes[users[0]].requires_.push_back(Relation{name, "", ""});
            // The provider of 1.0 does not meet this, those of 4.0 and 5.1 do. The plain
            // requirement above is met by all three, so a solver that settles it first with 1.0
            // still has to bring in a second provider.
            nodes[users[1]].requires_.push_back(Relation{name, ">=", versions[1]});
            nodes[users[2]].requires_.push_back(Relation{nodes[providers[0]].name, "", ""});
            for (size_t u : users) nodes[bundle[0]].requires_.push_back(Relation{nodes[u].name, "", ""});
            versionBundles.push_back(bundle[0]);
        }
    }

    // Applications that need a conflicting application, an equal-provider
    // capability and, plainly, the library the conflicting application
    // forces up: the installed version of that library is the one the kind
    // of package prefers, its upgrade the one that must serve. Filled in
    // addConflicters.
    template <class Take>
    void makeConflictBundles(Take& take) {
        // Only reserves the nodes. Their requirements depend on which libraries the conflicting
        // applications force up, and that is unknown until the installed system has been chosen.
        take(Role::BUNDLE, std::max<size_t>(5, nodeCount / 200), conflictBundles);
    }

    // A tenth of the packages, as the closures of random seeds so that the
    // installed system is consistent. Providers of exclusive groups, clients
    // of virtual names, renamed and conflicting packages stay uninstalled.
    void chooseInstalled() {
        // Leaves room for the old packages that buildPackages installs, one for each renamed
        // package, so that the whole system stays within a tenth. For 200 packages and 3 renamed
        // ones the target is 17. The subtraction is guarded because the values are unsigned.
        const size_t target = total / 10 > renamed.size() ? total / 10 - renamed.size() : 0;
        std::vector<size_t> seeds;
        for (size_t i = 0; i < nodeCount; ++i) {
            const Role role = nodes[i].role;
            if (role == Role::LIB || role == Role::PLAIN_APP) seeds.push_back(i);
        }
        for (const VirtualGroup& group : groups) {
            if (!group.mutuallyConflicting) seeds.insert(seeds.end(), group.providers.begin(), group.providers.end());
        }
        rng.shuffle(seeds);
        // The installed equal-provider groups come first: all their
        // providers and one client.
        std::vector<size_t> first;
        for (const VirtualGroup& group : equalGroups) {
            if (!group.installed) continue;
            first.insert(first.end(), group.providers.begin(), group.providers.end());
            if (!group.clients.empty()) first.push_back(group.clients.front());
        }
        // Placed before the shuffled seeds so that these groups get their share before the target
        // is reached. The providers of a group have the same targets, so after the first one each
        // further provider adds only itself.
        seeds.insert(seeds.begin(), first.begin(), first.end());
        size_t count = 0;
        for (size_t seed : seeds) {
            if (count >= target) break;
            if (nodes[seed].installed) continue;
            std::vector<size_t> added;
            // A closure is installed whole or not at all, so each installed node finds all its
            // targets installed. Only nodes not yet installed count against the target.
            for (size_t n : closureOf(nodes, seed)) {
                if (!nodes[n].installed) added.push_back(n);
            }
            // Goes on to the next seed rather than stopping, as a smaller closure further down may
            // still fit in what is left.
            if (count + added.size() > target) continue;
            for (size_t n : added) nodes[n].installed = true;
            count += added.size();
        }
    }

    // Each conflicts with older versions of one or two installed libraries,
    // which forces those libraries up when it is installed.
    void addConflicters() {
        std::vector<size_t> installedLibs;
        for (size_t i = 0; i < libCount; ++i) {
            if (nodes[i].installed) installedLibs.push_back(i);
        }
        // With no installed library there is nothing to conflict with, and the conflict bundles
        // below get no extra requirements either.
        if (installedLibs.empty()) return;
        for (size_t c : conflicters) {
            const size_t wanted = 1 + rng.below(2);
            for (size_t k = 0; k < wanted; ++k) {
                const Node& lib = nodes[installedLibs[rng.below(installedLibs.size())]];
                // The range ends just below the newest version, so both the installed and the
                // middle version fall in it and only the newest escapes. For a library at 5.3 with
                // 4.7 installed, the conflict is with versions below 5.3.
                Relation conflict{lib.name, "<", lib.newVersion()};
                bool known = false;
                // Both draws may hit the same library. The conflict is then recorded once, so some
                // packages that wanted two have only one.
                for (const Relation& r : nodes[c].conflicts) known = known || r.name == conflict.name;
                if (!known) nodes[c].conflicts.push_back(conflict);
            }
        }
        for (size_t b : conflictBundles) {
            const size_t c = conflicters[rng.below(conflicters.size())];
            nodes[b].requires_.push_back(Relation{nodes[c].name, "", ""});
            if (!equalGroups.empty())
                nodes[b].requires_.push_back(Relation{equalGroups[rng.below(equalGroups.size())].name, "", ""});
            // The bundle asks for each of these libraries without a version. The installed copy
            // would satisfy that alone, but the conflict excludes it, so only the newest version
            // serves both.
            for (const Relation& conflict : nodes[c].conflicts) {
                if (conflict.op == "<") nodes[b].requires_.push_back(Relation{conflict.name, "", ""});
            }
        }
    }

    // The middle and the newest version of a node get the same relations and differ only in their
    // version, so a solver cannot avoid a requirement or a conflict by taking the middle one.
    SynthPackage packageOf(const Node& n, const std::string& version) const {
        SynthPackage p;
        p.name = n.name;
        p.version = version;
        p.release = "1";
        p.requires_ = n.requires_;
        p.provides = n.provides;
        p.conflicts = n.conflicts;
        p.obsoletes = n.obsoletes;
        return p;
    }

    void buildPackages() {
        // The exact final size, nodes plus middle versions. Scenarios take addresses in this
        // vector after it has been filled, so anything that adds packages later must first turn
        // those addresses into indexes.
        repo.available.reserve(total);
        newest.assign(nodeCount, 0);
        for (size_t i = 0; i < nodeCount; ++i) {
            const Node& n = nodes[i];
            if (n.hasMid) repo.available.push_back(packageOf(n, n.midVersion()));
            // Read before the push, so it is the position that the newest package is about to
            // take, after the middle version if there is one.
            newest[i] = repo.available.size();
            repo.available.push_back(packageOf(n, n.newVersion()));
        }
        for (size_t i = 0; i < nodeCount; ++i) {
            const Node& n = nodes[i];
            if (!n.installed) continue;
            SynthPackage p;
            p.name = n.name;
            p.version = n.oldVersion();
            p.release = "1";
            // Installed requirements come from targets, not from requires_, and ask at most for
            // the old version of the target. As chooseInstalled installs whole closures at their
            // old versions, the installed system satisfies itself.
            for (size_t j : n.targets) {
                const Node& t = nodes[j];
                p.requires_.push_back(rng.chance(0.3) ? Relation{t.name, ">=", t.oldVersion()} : Relation{t.name, "", ""});
            }
            for (const Relation& r : n.provides) {
                // A provide with a version describes the newest package, so the older installed
                // copy must not claim it. Conflicts and obsoletes are left off the installed copy
                // as well.
                if (r.op.empty()) p.provides.push_back(r);
            }
            repo.installed.push_back(p);
        }
        for (size_t r : renamed) {
            SynthPackage p;
            p.name = "old-" + nodes[r].name;
            p.version = "1.0";
            p.release = "1";
            repo.installed.push_back(p);
        }
    }

    const SynthPackage* newestOf(size_t node) const { return &repo.available[newest[node]]; }

    // Requests the newest version of each picked node. The stored addresses stay valid only while
    // repo.available is not reallocated, so this may be called only after buildPackages.
    void addScenario(const char* name, bool choices, const std::string& about, const std::vector<size_t>& picked) {
        Scenario s;
        s.name = name;
        s.hasChoices = choices;
        s.about = about;
        for (size_t n : picked) s.requested.push_back(newestOf(n));
        repo.scenarios.push_back(s);
    }

    // Takes the list by value, so the caller's list keeps its full length. A short list is
    // returned whole, which is why the counts in the scenario descriptions are upper limits in a
    // small repository.
    static std::vector<size_t> firstOf(std::vector<size_t> items, size_t count) {
        if (items.size() > count) items.resize(count);
        return items;
    }

    // The scenarios draw from the same random stream one after another, so a new one placed in the
    // middle changes the picks of those that follow it; one added at the end leaves them alone.
    void buildScenarios() {
        std::vector<size_t> plainApps;
        for (size_t i = libCount; i < nodeCount; ++i) {
            if (nodes[i].role == Role::PLAIN_APP && !nodes[i].installed) plainApps.push_back(i);
        }
        // Must run while plainApps is still in ascending order, which is how the loop above fills
        // it; the shuffle below would spoil the tie-break. It throws when the list is empty, so
        // the erase that follows does find its element.
        const size_t leaf = deepestLeaf(plainApps);
        addScenario("leaf-deep", false, "one application with the deepest requirement chain", {leaf});

        plainApps.erase(std::find(plainApps.begin(), plainApps.end(), leaf));
        rng.shuffle(plainApps);
        addScenario("product-40", false, "40 applications of one product", firstOf(plainApps, 40));

        // Requesting the newest version of an installed library is an upgrade, because the
        // installed copy is one major version behind.
        std::vector<size_t> installedLibs;
        for (size_t i = 0; i < libCount; ++i) {
            if (nodes[i].installed) installedLibs.push_back(i);
        }
        rng.shuffle(installedLibs);
        addScenario("upgrade-200", false, "newer versions of up to 200 installed libraries", firstOf(installedLibs, 200));

        std::vector<size_t> clients = virtualClients;
        rng.shuffle(clients);
        addScenario("virtual-many", true, "30 packages needing virtual names with several providers",
                    firstOf(clients, 30));

        std::vector<size_t> conflicting = conflicters;
        rng.shuffle(conflicting);
        conflicting = firstOf(conflicting, 40);
        std::vector<size_t> renames = renamed;
        rng.shuffle(renames);
        renames = firstOf(renames, 10);
        // Conflicting and renamed packages go into one request, at most 40 and 10 of them, so
        // forced library upgrades and replacements have to be solved together.
        conflicting.insert(conflicting.end(), renames.begin(), renames.end());
        addScenario("conflicts-many", false,
                    "40 packages conflicting with installed library versions and 10 replacing installed packages",
                    conflicting);

        std::vector<size_t> equal = equalClients;
        rng.shuffle(equal);
        addScenario("equal-providers", true, "30 packages needing capabilities whose providers differ only in name",
                    firstOf(equal, 30));
        addScenario("versioned-caps", true, "bundles needing one capability plainly and at least 4.0",
                    firstOf(versionBundles, 20));
        std::vector<size_t> bundles = conflictBundles;
        rng.shuffle(bundles);
        addScenario("conflicts-chosen", true,
                    "20 packages needing a conflicting package, a choice among equal providers and the old library",
                    firstOf(bundles, 20));
    }

    // The candidate with the longest chain of requirements below it; among
    // equals the one with the largest closure, then the lowest index.
    size_t deepestLeaf(const std::vector<size_t>& candidates) const {
        if (candidates.empty()) throw std::logic_error("no uninstalled application to request");
        // One pass is enough because targets have lower indexes, so their depth is final when it
        // is read. A node without requirements has depth 1, and one that needs nodes of depth 1
        // and 3 has depth 4.
        std::vector<size_t> depth(nodeCount, 1);
        for (size_t i = 0; i < nodeCount; ++i) {
            for (size_t t : nodes[i].targets) depth[i] = std::max(depth[i], depth[t] + 1);
        }
        size_t best = candidates.front();
        size_t bestDepth = 0;
        size_t bestSize = 0;
        for (size_t c : candidates) {  // ascending, so a tie keeps the lower index
            // The closure is worked out only for candidates that reach the best depth so far,
            // which saves a graph walk for the rest. The first candidate is accepted in any case,
            // since depths start at 1 and bestDepth at 0.
            if (depth[c] < bestDepth) continue;
            const size_t size = closureOf(nodes, c).size();
            if (depth[c] == bestDepth && size <= bestSize) continue;
            best = c;
            bestDepth = depth[c];
            bestSize = size;
        }
        return best;
    }

    SynthRepository& repo;
    Rng rng;
    size_t total;
    size_t nodeCount = 0;
    size_t libCount = 0;
    // Holds every name uniqueName has returned, for packages and capabilities alike.
    std::set<std::string> usedNames;
    // Given its full size in makeNodes and not resized afterwards, so references and indexes into
    // it stay good through the later steps.
    std::vector<Node> nodes;
    std::vector<VirtualGroup> groups;
    std::vector<size_t> renamed;
    std::vector<size_t> conflicters;
    std::vector<size_t> virtualClients;
    std::vector<VirtualGroup> equalGroups;
    std::vector<size_t> equalClients;
    std::vector<size_t> versionBundles;
    std::vector<size_t> conflictBundles;
    std::vector<size_t> newest;  // node -> index of its newest package in repo.available
};

// ---- writers ---------------------------------------------------------------

void makeDirs(const std::string& path) {
    // Creates each prefix of the path in turn. The search starts at 1 so that the leading slash of
    // an absolute path does not give an empty first part: "/a/b" makes "/a" and then "/a/b".
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        // A directory that is already there is accepted, so the output can be written again over
        // an earlier run.
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            throw std::runtime_error("cannot create " + part + ": " + std::strerror(errno));
        }
        // The last part is the whole path, as substr with npos takes everything. The return has to
        // come before the loop steps on, because npos + 1 wraps to 0 and the search would start
        // again from the front.
        if (slash == std::string::npos) return;
    }
}

// An output file that turns a failure to open or to write into an exception, so that a full disk
// does not leave a short file unnoticed.
class OutFile {
public:
    explicit OutFile(const std::string& path_) : path(path_), out(path_, std::ios::out | std::ios::trunc) {
        if (!out) throw std::runtime_error("cannot write " + path);
    }
    ~OutFile() = default;
    std::ofstream& stream() { return out; }
    // Closing flushes the buffer, and an earlier write error is still set on the stream, so this
    // one check covers all the writing. The destructor reports nothing, so a writer must call this
    // when it is done.
    void close() {
        out.close();
        if (!out) throw std::runtime_error("cannot write " + path);
    }

private:
    std::string path;
    std::ofstream out;
};

// Through the real Package and its dump, so the records are exactly what
// the record reader expects.
void writeRecords(const std::vector<SynthPackage>& packages, bool installed, const std::string& path) {
    OutFile file(path);
    for (const SynthPackage& s : packages) {
        const std::string fileName =
            std::string(installed ? "system_installed_" : "") + s.name + "-" + s.fullVersion() + ".noarch.rpm";
        std::unique_ptr<Package> p(Package::createFromFileName(s.name, s.fullVersion(), fileName));
        p->setType(installed ? 's' : 'u');
        p->setArch("noarch");
        p->setSize(1000);
        p->setBuildTime(1700000000);
        if (installed) p->setFileTime(1710000000);
        for (const Relation& r : s.requires_) p->addRequire(r.text());
        // The relation lists do not contain the package's provide of its own name, so it is added
        // here. The other two writers put out only the listed provides.
        p->addProvide(s.name + " = " + s.fullVersion());
        for (const Relation& r : s.provides) p->addProvide(r.text());
        for (const Relation& r : s.conflicts) p->addConflict(r.text());
        for (const Relation& r : s.obsoletes) p->addObsolete(r.text());
        p->dump(file.stream());
    }
    file.close();
}

// Writes libsolv's testtags form, one =Pkg line followed by the relations of that package. A
// relation belongs to the last =Pkg line before it, so the order of the lines matters.
void writeTestsolvRepo(const std::vector<SynthPackage>& packages, const std::string& path) {
    OutFile file(path);
    std::ofstream& out = file.stream();
    for (const SynthPackage& s : packages) {
        out << "=Pkg: " << s.name << ' ' << s.version << ' ' << s.release << " noarch\n";
        for (const Relation& r : s.requires_) out << "=Req: " << r.text() << '\n';
        for (const Relation& r : s.provides) out << "=Prv: " << r.text() << '\n';
        for (const Relation& r : s.conflicts) out << "=Con: " << r.text() << '\n';
        for (const Relation& r : s.obsoletes) out << "=Obs: " << r.text() << '\n';
    }
    file.close();
}

void writeTestsolvCase(const Scenario& scenario, const std::string& path) {
    OutFile file(path);
    std::ofstream& out = file.stream();
    // The file names here must match those that writeForms gives the two repositories. The last
    // word of the system line names the repository that counts as installed, and rpm selects its
    // rules for comparing versions.
    out << "repo system 0 testtags system.repo\n"
        << "repo available 0 testtags available.repo\n"
        << "system x86_64 rpm system\n";
    for (const SynthPackage* p : scenario.requested) {
        // Names the exact version and the repository, so the solver can neither take the middle
        // version nor regard the installed copy as the one asked for.
        out << "job install pkg " << p->name << '-' << p->fullVersion() << ".noarch@available\n";
    }
    file.close();
}

void writeDebianList(std::ofstream& out, const char* field, const std::vector<Relation>& relations) {
    // An empty list leaves the field out altogether instead of writing a field name with no value.
    if (relations.empty()) return;
    out << field << ": ";
    for (size_t i = 0; i < relations.size(); ++i) out << (i == 0 ? "" : ", ") << relations[i].debianText();
    out << '\n';
}

// Debian has no obsoletes: the replacing package conflicts with and replaces
// the old one, as a renamed Debian package does.
void writeDebianStanza(std::ofstream& out, const SynthPackage& s, bool installed) {
    out << "Package: " << s.name << '\n';
    // The two kinds of stanza differ here: an installed package needs a status, as in dpkg's
    // status file, while an available one has a file name and a size instead.
    if (installed) out << "Status: install ok installed\n";
    out << "Version: " << s.fullVersion() << '\n'
        << "Architecture: all\n"
        << "Maintainer: Bench <bench@example.test>\n";
    if (!installed) out << "Filename: pool/" << s.name << '_' << s.fullVersion() << "_all.deb\nSize: 1000\n";
    writeDebianList(out, "Depends", s.requires_);
    writeDebianList(out, "Provides", s.provides);
    // The old name appears under both Conflicts and Replaces. For a renamed package this reads
    // "old-x (<< 2.0)", which covers the installed 1.0 but not the 2.0 that the package itself
    // provides.
    std::vector<Relation> conflicts = s.conflicts;
    conflicts.insert(conflicts.end(), s.obsoletes.begin(), s.obsoletes.end());
    writeDebianList(out, "Conflicts", conflicts);
    writeDebianList(out, "Replaces", s.obsoletes);
    // The empty line at the end separates this stanza from the next; without it the two would run
    // into one.
    out << "Description: synthetic package\n\n";
}

void writeDebian(const std::vector<SynthPackage>& packages, bool installed, const std::string& path) {
    OutFile file(path);
    for (const SynthPackage& s : packages) writeDebianStanza(file.stream(), s, installed);
    file.close();
}

std::string sha256Hex(const std::string& data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The call returns 1 on success and sets length, so only that many bytes of the larger buffer
    // are read below.
    if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("cannot compute a SHA-256 digest");
    }
    static const char hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        // The high half of the byte comes first, as is usual in hex: the byte 0xa3 becomes "a3".
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 15];
    }
    return text;
}

// A Release file naming the Packages file with its digest: without one, apt
// probes for compressed variants and reports each probe as an error.
void writeDebianRelease(const std::string& repoDir) {
    // Reads back the finished file, so Packages must have been written and closed before. The
    // binary stream and the raw iterators keep every byte, line ends and spaces included, so size
    // and digest match the file on disk.
    std::ifstream in(repoDir + "/Packages", std::ios::binary);
    const std::string packages((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The iterators read from the buffer and do not set the end-of-file state of the stream, so a
    // failure seen here comes from opening the file and not from having reached its end.
    if (!in) throw std::runtime_error("cannot read " + repoDir + "/Packages");
    OutFile file(repoDir + "/Release");
    // The entry under SHA256 begins with a space, which marks it as a continuation of the field,
    // and gives digest, size and name in that order. The date is a constant, so it does not vary
    // from run to run.
    file.stream() << "Origin: wxbench\nLabel: wxbench\nSuite: bench\nCodename: bench\n"
                  << "Date: Thu, 01 Jan 2026 00:00:00 UTC\nArchitectures: all amd64\n"
                  << "SHA256:\n " << sha256Hex(packages) << ' ' << packages.size() << " Packages\n";
    file.close();
}

// The index has a line for each scenario, its name and whether it leaves a choice. Each scenario
// also gets its own request list and testsolv case, made from the same requested packages so that
// they ask for the same thing.
void writeScenarios(const SynthRepository& repo, const std::string& dir) {
    OutFile index(paths::scenarioIndex(dir));
    for (const Scenario& s : repo.scenarios) {
        index.stream() << s.name << (s.hasChoices ? " choices" : " no-choices") << '\n';
        OutFile requests(paths::scenarioRequests(dir, s.name));
        requests.stream() << "# " << s.about << '\n';
        for (const SynthPackage* p : s.requested) requests.stream() << p->name << ' ' << p->fullVersion() << '\n';
        requests.close();
        writeTestsolvCase(s, paths::testsolvCase(dir, s.name));
    }
    index.close();
}

} // namespace

// An empty operator means any version, and the version field is then ignored. Otherwise the parts
// are joined with spaces, as in "libx >= 4.7".
std::string Relation::text() const { return op.empty() ? name : name + " " + op + " " + version; }

std::string Relation::debianText() const {
    if (op.empty()) return name;
    // Debian writes strictly less and strictly greater with a doubled sign; its old single "<"
    // meant less or equal. The other operators are the same in both forms.
    const std::string debianOp = op == "<" ? "<<" : op == ">" ? ">>" : op;
    return name + " (" + debianOp + " " + version + ")";
}

// Empties the repository before building, so nothing from an earlier call remains and no scenario
// keeps an address into the old packages. Fewer than 200 packages makes run() throw after that,
// which leaves the repository empty.
void generate(SynthRepository& repo, size_t availableCount, uint64_t seed) {
    repo.seed = seed;
    repo.available.clear();
    repo.installed.clear();
    repo.scenarios.clear();
    Generator(repo, availableCount, seed).run();
}

namespace {

// The shapes of addUnseenShapes, built on a finished universe.
class ShapeMaker {
public:
    // Changing the seed gives a stream different from the generator's even when the caller passes
    // the same seed to both. The names already present are collected first, so that new packages
    // cannot take one of them.
    ShapeMaker(SynthRepository& repo_, uint64_t seed) : repo(repo_), rng(seed ^ 0x5eed5a9e5ULL) {
        for (const SynthPackage& p : repo.available) used.insert(p.name);
        for (const SynthPackage& p : repo.installed) used.insert(p.name);
    }

    void run() {
        // Scenarios point into `available`, which grows: by index meanwhile.
        std::vector<std::vector<size_t>> requested;
        for (const Scenario& s : repo.scenarios) {
            std::vector<size_t> indexes;
            // The distance from the start of the vector is the index. It has to be taken before
            // the first offer(), as a reallocation would leave these pointers dangling.
            for (const SynthPackage* p : s.requested) indexes.push_back(static_cast<size_t>(p - repo.available.data()));
            requested.push_back(indexes);
        }
        renames();
        libraryConflicts();
        toolConflicts();
        renamesBehindChoices();
        // Now that the vector has stopped growing, the older scenarios get fresh addresses. The
        // new ones follow after them, so requested[i] still belongs to scenario i.
        for (size_t i = 0; i < requested.size(); ++i) {
            repo.scenarios[i].requested.clear();
            for (size_t index : requested[i]) repo.scenarios[i].requested.push_back(&repo.available[index]);
        }
        for (const Pending& p : pending) {
            Scenario s;
            s.name = p.name;
            s.hasChoices = p.choices;
            s.about = p.about;
            for (size_t index : p.requested) s.requested.push_back(&repo.available[index]);
            repo.scenarios.push_back(s);
        }
    }

private:
    // A scenario in the making, with its requests kept as indexes because later shapes may still
    // move the packages. run() turns it into a Scenario at the end.
    struct Pending {
        std::string name;
        bool choices;
        std::string about;
        std::vector<size_t> requested;
    };

    std::string name(const char* prefix) {
        static const char consonants[] = "bcdfghjklmnpqrstvwxyz";
        static const char vowels[] = "aeiou";
        for (;;) {
            std::string text = prefix;
            // The limit is drawn again at each test. For k of 0, 1 and 2 either value passes, so
            // names have three or four syllables, but moving the draw out of the loop would change
            // the stream and with it all later names.
            for (size_t k = 0; k < 3 + rng.below(2); ++k) {
                text += consonants[rng.below(sizeof consonants - 1)];
                text += vowels[rng.below(sizeof vowels - 1)];
            }
            if (used.insert(text).second) return text;
        }
    }

    static SynthPackage package(const std::string& name, const std::string& version) {
        SynthPackage p;
        p.name = name;
        p.version = version;
        p.release = "1";
        return p;
    }

    // Returns an index because the push may move the whole vector. References or pointers to
    // available packages do not survive this call.
    size_t offer(SynthPackage p) {
        repo.available.push_back(std::move(p));
        return repo.available.size() - 1;
    }

    void renames() {
        Pending renamed{"shape-renames", true, "20 renamed packages whose old names installed packages need", {}};
        Pending users{"shape-renames-users", true, "20 renamed packages and new packages that need the old names", {}};
        // The old name is needed first, the renamed package comes later, as
        // the requirement of another requested package.
        Pending late{"shape-renames-late", true, "new packages that need old names, then ones that need the renamed packages", {}};
        std::vector<size_t> lateSecond;
        for (int i = 0; i < 20; ++i) {
            const std::string oldName = name("old");
            const std::string newName = name("ren");
            const bool providesOld = i % 2 == 0;
            repo.installed.push_back(package(oldName, "1.0"));
            // The old package stays in the repository; every fourth has an update.
            offer(package(oldName, "1.0"));
            // Applies to i = 1, 5, 9, 13 and 17, which are all cases where the renamed package
            // does not provide the old name. Version 1.1 still lies below 2.0, so the update does
            // not escape the obsoletes.
            if (i % 4 == 1) offer(package(oldName, "1.1"));
            SynthPackage renamedPackage = package(newName, "2.0");
            renamedPackage.obsoletes.push_back(Relation{oldName, "<", "2.0"});
            if (providesOld) renamedPackage.provides.push_back(Relation{oldName, "=", "2.0"});
            renamed.requested.push_back(offer(renamedPackage));
            users.requested.push_back(renamed.requested.back());
            // Installed users of the old name, in a form the new one meets
            // (when it provides the old name) or only the old one meets; their
            // newer versions need the new name.
            for (int u = 0; u < 1 + i % 3; ++u) {
                const std::string user = name("usr");
                SynthPackage old = package(user, "1.0");
                // The second user exists when i % 3 is not 0 and accepts only versions below 2.0.
                // For i = 4 the renamed package offers the old name at 2.0, which suits the first
                // user but not the second, so the second has to move to its version 1.1.
                old.requires_.push_back(u == 1 ? Relation{oldName, "<", "2.0"} : Relation{oldName, "", ""});
                repo.installed.push_back(old);
                offer(old);
                SynthPackage newer = package(user, "1.1");
                newer.requires_.push_back(Relation{newName, "", ""});
                offer(newer);
            }
            // A new package that needs the old name, where the renamed one still offers it.
            SynthPackage fresh = package(name("app"), "1.0");
            // Without the provide, a requirement on the old name could be met only by the package
            // that the rename removes, so those cases ask for the new name.
            fresh.requires_.push_back(Relation{providesOld ? oldName : newName, "", ""});
            users.requested.push_back(offer(fresh));
            if (!providesOld) continue;
            late.requested.push_back(users.requested.back());
            SynthPackage second = package(name("two"), "1.0");
            second.requires_.push_back(Relation{newName, "", ""});
            lateSecond.push_back(offer(second));
        }
        // The ten packages that need an old name are requested first and the ten that need a
        // renamed package after them, so the old name has been met before any rename is known.
        late.requested.insert(late.requested.end(), lateSecond.begin(), lateSecond.end());
        pending.push_back(renamed);
        pending.push_back(users);
        pending.push_back(late);
    }

    // Applications that each need a tool, offered by one that conflicts
    // with the installed library and by one that does not; the installed
    // library is met first by applications with the universe's libraries
    // beneath them.
    void toolConflicts() {
        std::vector<size_t> bigApps;
        // Picks up to 12 applications with six or more requirements, searching from the front,
        // where the generated universe lies. They are used by name to put large closures under the
        // small packages made below; if none is found, those requirements are left out.
        for (size_t i = 0; i < repo.available.size() && bigApps.size() < 12; ++i) {
            if (repo.available[i].requires_.size() >= 6 && repo.available[i].name.compare(0, 3, "lib") != 0)
                bigApps.push_back(i);
        }
        for (int k : {4, 8, 12, 16, 20}) {
            const std::string lib = name("lib");
            repo.installed.push_back(package(lib, "1.0"));
            offer(package(lib, "1.0"));
            offer(package(lib, "2.0"));
            Pending p{"shape-tool-conflict-" + std::to_string(k), true,
                      std::to_string(k) + " applications whose tools may conflict with the installed library", {}};
            for (int u = 0; u < 3; ++u) {
                SynthPackage user = package(name("use"), "1.0");
                user.requires_.push_back(Relation{lib, "", ""});
                // The offset by k gives the scenarios different applications: with 12 found, k = 4
                // uses entries 4, 5 and 6, and k = 12 wraps around to 0, 1 and 2.
                if (!bigApps.empty()) user.requires_.push_back(Relation{repo.available[bigApps[(k + u) % bigApps.size()]].name, "", ""});
                p.requested.push_back(offer(user));
            }
            // Each tool has two providers. The first conflicts with the installed library 1.0 and
            // so needs its upgrade to 2.0; the second leaves the library alone but may bring in a
            // large application. For k = 4 the request holds 3 users and then 4 applications.
            for (int c = 0; c < k; ++c) {
                const std::string tool = name("tool-");
                SynthPackage conflicting = package(name("ca"), "1.0");
                conflicting.provides.push_back(Relation{tool, "", ""});
                conflicting.conflicts.push_back(Relation{lib, "<", "2.0"});
                offer(conflicting);
                SynthPackage other = package(name("zo"), "1.0");
                other.provides.push_back(Relation{tool, "", ""});
                if (!bigApps.empty()) other.requires_.push_back(Relation{repo.available[bigApps[c % bigApps.size()]].name, "", ""});
                offer(other);
                SynthPackage app = package(name("ap"), "1.0");
                app.requires_.push_back(Relation{tool, "", ""});
                p.requested.push_back(offer(app));
            }
            pending.push_back(p);
        }
    }

    // A renamed package that provides the old name at its own version, met
    // only through a choice between two providers of a capability, after a
    // package that the installed old package satisfies was met first: the
    // installed package must go, and the package that needs the old name
    // takes it from the renamed one.
    void renamesBehindChoices() {
        Pending p{"shape-rename-choice", true, "20 renamed packages met through a choice after the old name was met", {}};
        for (int i = 0; i < 20; ++i) {
            const std::string oldName = name("old");
            const std::string newName = name("ren");
            repo.installed.push_back(package(oldName, "1.0"));
            offer(package(oldName, "1.0"));
            SynthPackage renamed = package(newName, "2.0");
            // Has no version, so it covers the installed 1.0 and any other version of the old
            // package.
            renamed.obsoletes.push_back(Relation{oldName, "", ""});
            renamed.provides.push_back(Relation{oldName, "=", "2.0"});
            offer(renamed);
            SynthPackage loose = package(name("los"), "1.0");
            // The installed 1.0 is enough for this one, while the package below asks for at least
            // 2.0, which only the renamed package offers.
            loose.requires_.push_back(Relation{oldName, ">=", "0.5"});
            offer(loose);
            SynthPackage strict = package(name("str"), "1.0");
            strict.requires_.push_back(Relation{oldName, ">=", "2.0"});
            offer(strict);
            const std::string cap = name("cap-");
            for (int k = 0; k < 2; ++k) {
                SynthPackage provider = package(name("prv"), "1.0");
                provider.provides.push_back(Relation{cap, "", ""});
                // Both providers need the strict package, so whichever is chosen leads to the
                // rename, and the choice only delays the point where it is found.
                provider.requires_.push_back(Relation{strict.name, "", ""});
                offer(provider);
            }
            SynthPackage top = package(name("top"), "1.0");
            // The loose requirement is listed before the capability, so the old name is met by the
            // installed package before the choice is reached.
            top.requires_.push_back(Relation{loose.name, "", ""});
            top.requires_.push_back(Relation{cap, "", ""});
            p.requested.push_back(offer(top));
        }
        pending.push_back(p);
    }

    void libraryConflicts() {
        // The number of applications against the installed library grows from 1 to 20. The
        // library's user accepts any version, so moving it to 2.0 satisfies everyone, and no
        // choice between providers is involved.
        for (int k = 1; k <= 20; ++k) {
            const std::string lib = name("lib");
            repo.installed.push_back(package(lib, "1.0"));
            offer(package(lib, "1.0"));
            offer(package(lib, "2.0"));
            // The user of the library comes first and meets the installed version.
            SynthPackage user = package(name("use"), "1.0");
            user.requires_.push_back(Relation{lib, "", ""});
            const size_t userIndex = offer(user);
            // Named before the library: where the package order decides, the
            // conflicting application is the one that goes.
            SynthPackage bundle = package(name("bnd"), "1.0");
            for (int c = 0; c < k; ++c) {
                SynthPackage conflicting = package(name("ca"), "1.0");
                conflicting.conflicts.push_back(Relation{lib, "<", "2.0"});
                bundle.requires_.push_back(Relation{conflicting.name, "", ""});
                offer(conflicting);
            }
            const size_t bundleIndex = offer(bundle);
            char scenario[64];
            std::snprintf(scenario, sizeof scenario, "shape-lib-conflict-%02d", k);
            // The user's index comes first, so the installed library is met before the bundle
            // brings in the conflicts. The number in the name is padded to two digits, which keeps
            // the scenarios in order when sorted by name.
            pending.push_back(Pending{scenario, false,
                                      std::to_string(k) + " applications in conflict with the installed library that "
                                                          "another application met first",
                                      {userIndex, bundleIndex}});
        }
    }

    SynthRepository& repo;
    Rng rng;
    std::set<std::string> used;
    std::vector<Pending> pending;
};

} // namespace

// Expects a repository already filled by generate() and must come before writeForms(), which
// writes whatever the repository holds at that moment. The earlier scenarios keep their requests,
// and the new ones are added behind them.
void addUnseenShapes(SynthRepository& repo, uint64_t seed) { ShapeMaker(repo, seed).run(); }

void writeForms(const SynthRepository& repo, const std::string& dir) {
    // The directories come first because the writers open files in them and throw if they cannot.
    for (const char* sub : {"cache", "testsolv", "debian/repo", "scenarios"}) makeDirs(dir + "/" + sub);
    writeRecords(repo.installed, true, paths::installedCache(dir));
    writeRecords(repo.available, false, paths::availableCache(dir));
    writeTestsolvRepo(repo.installed, dir + "/testsolv/system.repo");
    writeTestsolvRepo(repo.available, dir + "/testsolv/available.repo");
    writeDebian(repo.installed, true, paths::debianDir(dir) + "/status");
    writeDebian(repo.available, false, paths::debianDir(dir) + "/repo/Packages");
    // Has to follow the writing of Packages, since it reads that file to compute the digest.
    writeDebianRelease(paths::debianDir(dir) + "/repo");
    writeScenarios(repo, dir);
    // Written last, and a failure in any step before it throws, so in a directory that started
    // empty the manifest appears only after all the other files are complete.
    OutFile manifest(dir + "/manifest");
    manifest.stream() << "seed " << repo.seed << "\navailable " << repo.available.size() << "\ninstalled "
                      << repo.installed.size() << '\n';
    manifest.close();
}

} // namespace bench
