#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include <boost/shared_ptr.hpp>

#include "packages/dependency.h"

class Package;

// Owns the packages that repositories make themselves: those read from
// package-cache records and the dummies that stand for removals and
// requirements. Lists refer to packages by plain pointers, so a package must
// outlive every list that holds it.
//
// The packages are kept by generation. A repository takes the pool's current
// generation when it is made; its copies, and the answers of its lookups,
// share it. Dropping the generation starts a new one for the repositories made
// after it; the old generation's packages are deleted together when the last
// repository, copy or answer of it is gone (the web interface reloads the
// catalogues this way in one long process). Lists of packages held outside
// the repositories (the resolver's results) belong to the generation of the
// repository they came from, and are to be dropped with it.
//
// The pool belongs to whoever owns the repositories. It may end before them:
// the generations they hold stay alive.
class PackagePool {
public:
    // The packages of one generation, and the logical dependencies of the
    // packages read from records into it (see makeLogical); deleted with it.
    class Generation {
    public:
        Generation();
        Generation(const Generation&) = delete;
        Generation& operator=(const Generation&) = delete;
        ~Generation();

        // Takes the package; returns it.
        Package* keep(std::unique_ptr<Package> package);
        size_t size() const;

        // A logical dependency of `owner`, a package to be kept here, made in
        // the generation's own storage: it costs no allocation of its own.
        // Every pointer to such a dependency shares one count: whoever holds
        // one outside the generation's packages keeps the whole generation
        // (the owner package with it) until it lets go, and a weak pointer to
        // one expires when the generation has gone. Once the generation has
        // ended, a copy taken from its packages' lists holds nothing: it is
        // valid while the holder it was reached through lives. Raises what
        // DependencyLogical's constructor raises.
        DependencyPtr makeLogical(std::string_view text, const Package* owner);
        // Dependencies made here so far.
        size_t dependencyCount() const;

        // Makes logical dependencies as makeLogical does, for one thread at a
        // time (the record reader): it takes the generation's lock once per
        // chunk of them, not once for each. The generation must outlive it.
        class DependencyMaker {
        public:
            explicit DependencyMaker(Generation& generation_) : generation(generation_) {}
            DependencyMaker(const DependencyMaker&) = delete;
            DependencyMaker& operator=(const DependencyMaker&) = delete;
            DependencyPtr make(std::string_view text, const Package* owner);

        private:
            friend class Generation;
            struct Chunk;
            Generation& generation;
            Chunk* chunk = nullptr;  // the one being filled, owned by the generation
            size_t chunks = 0;       // taken so far: later ones are larger
            DependencyTexts texts;   // the texts made so far
        };

    private:
        struct Storage;
        Storage* storage = nullptr;
        // Owns `storage`; the count that every dependency made here shares.
        boost::shared_ptr<void> keeper;
    };

    PackagePool();
    PackagePool(const PackagePool&) = delete;
    PackagePool& operator=(const PackagePool&) = delete;

    // The generation that repositories made from now on take.
    const std::shared_ptr<Generation>& current() const { return generation; }
    // Starts a new generation (see above).
    void dropGeneration();

private:
    std::shared_ptr<Generation> generation;
};
