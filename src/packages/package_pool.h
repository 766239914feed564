#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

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
    // The packages of one generation; deleted with it.
    class Generation {
    public:
        Generation() = default;
        Generation(const Generation&) = delete;
        Generation& operator=(const Generation&) = delete;
        ~Generation();

        // Takes the package; returns it.
        Package* keep(std::unique_ptr<Package> package);
        size_t size() const;

    private:
        // Several threads of the web interface may make packages at once.
        mutable std::mutex mutex;
        std::vector<std::unique_ptr<Package>> packages;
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
