#include "packages/package_pool.h"

#include <atomic>
#include <mutex>
#include <new>
#include <type_traits>
#include <vector>

#include "packages/package.h"

// What a generation keeps. It outlives the generation while a dependency
// made here is held elsewhere (the count of `keeper`).
struct PackagePool::Generation::Storage {
    typedef DependencyMaker::Chunk Chunk;

    explicit Storage(Generation& generation) : shared(generation) {}
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    ~Storage() {
        // The packages first: the dependencies they list are still in place.
        packages.clear();
        chunks.clear();
    }

    // Several threads of the web interface may make packages and dependencies at once.
    mutable std::mutex mutex;
    std::vector<std::unique_ptr<Package>> packages;
    // Never moved once made: pointers into them are handed out.
    std::vector<std::unique_ptr<Chunk>> chunks;
    // Makes the dependencies asked of the generation itself, under the lock.
    DependencyMaker shared;
};

PackagePool::Generation::Generation() {
    boost::shared_ptr<Storage> made(new Storage(*this));
    storage = made.get();
    keeper = made;
}

PackagePool::Generation::~Generation() {
    // The generation's own packages list its dependencies by pointers that
    // share `keeper`'s count; while they counted, the storage could never
    // go. They let go of the count here (their pointers stay valid), so what
    // is left of it are the holders elsewhere, if any: the storage goes with
    // the last of them, or right now with `keeper`.
    std::lock_guard<std::mutex> guard(storage->mutex);
    for (const std::unique_ptr<Package>& package : storage->packages) package->releaseHoldsOn(keeper);
}

Package* PackagePool::Generation::keep(std::unique_ptr<Package> package) {
    Package* kept = package.get();
    std::lock_guard<std::mutex> guard(storage->mutex);
    storage->packages.push_back(std::move(package));
    return kept;
}

size_t PackagePool::Generation::size() const {
    std::lock_guard<std::mutex> guard(storage->mutex);
    return storage->packages.size();
}

DependencyPtr PackagePool::Generation::makeLogical(std::string_view text, const Package* owner) {
    std::lock_guard<std::mutex> guard(storage->mutex);
    return storage->shared.make(text, owner);
}

size_t PackagePool::Generation::dependencyCount() const {
    std::lock_guard<std::mutex> guard(storage->mutex);
    size_t count = 0;
    for (const std::unique_ptr<Storage::Chunk>& chunk : storage->chunks) count += chunk->made.load(std::memory_order_relaxed);
    return count;
}

void PackagePool::Generation::DependencyMaker::takeChunk() {
    // From a few for small inputs to 80 KiB.
    const size_t size = size_t(64) << (chunks < 5 ? chunks : 5);
    std::unique_ptr<Chunk> fresh(new Chunk(size));
    std::unique_lock<std::mutex> guard(generation.storage->mutex, std::defer_lock);
    // The generation's own maker is used under the lock already.
    if (this != &generation.storage->shared) guard.lock();
    generation.storage->chunks.push_back(std::move(fresh));
    chunk = generation.storage->chunks.back().get();
    ++chunks;
}

PackagePool::PackagePool() : generation(std::make_shared<Generation>()) {}

void PackagePool::dropGeneration() { generation = std::make_shared<Generation>(); }
