#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>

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
            // Inline: the record reader makes one for each line of most records.
            DependencyPtr make(std::string_view text, const Package* owner);
            // The texts (and versions) made so far, found here first.
            DependencyTexts& textsSeen() { return texts; }

        private:
            friend class Generation;
            struct Chunk;
            void takeChunk();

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

// Room for logical dependencies; filled by one maker, from the front.
struct PackagePool::Generation::DependencyMaker::Chunk {
    typedef std::aligned_storage_t<sizeof(DependencyLogical), alignof(DependencyLogical)> Slot;

    explicit Chunk(size_t size_) : slots(new Slot[size_]), size(size_) {}
    Chunk(const Chunk&) = delete;
    Chunk& operator=(const Chunk&) = delete;
    ~Chunk() {
        for (size_t i = 0; i < made.load(std::memory_order_relaxed); ++i) at(i)->~DependencyLogical();
    }

    DependencyLogical* at(size_t index) { return std::launder(reinterpret_cast<DependencyLogical*>(&slots[index])); }

    std::unique_ptr<Slot[]> slots;
    const size_t size;
    // Written by the one maker that fills the chunk, read by others only
    // for a count.
    std::atomic<size_t> made{0};
};

inline DependencyPtr PackagePool::Generation::DependencyMaker::make(std::string_view text, const Package* owner) {
    if (chunk == nullptr || chunk->made.load(std::memory_order_relaxed) == chunk->size) takeChunk();
    const size_t index = chunk->made.load(std::memory_order_relaxed);
    DependencyLogical* made = new (&chunk->slots[index]) DependencyLogical(text, owner, texts);
    // Counted once made: a text that raises leaves its place free.
    chunk->made.store(index + 1, std::memory_order_relaxed);
    return DependencyPtr(generation.keeper, made);
}
