#include "packages/package_pool.h"

#include <mutex>
#include <new>
#include <type_traits>
#include <vector>

#include "packages/package.h"

// What a generation keeps. It outlives the generation while a dependency
// made here is held elsewhere (the count of `keeper`).
struct PackagePool::Generation::Storage {
    typedef std::aligned_storage_t<sizeof(DependencyLogical), alignof(DependencyLogical)> Slot;
    // Chunks grow to this many dependencies, from a few for small generations.
    static constexpr size_t kLargestChunk = 2048;

    Storage() = default;
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    ~Storage() {
        // The packages first: the dependencies they list are still in place.
        packages.clear();
        for (size_t c = 0; c < chunks.size(); ++c) {
            const size_t made = c + 1 == chunks.size() ? usedInLast : chunkSize(c);
            for (size_t i = 0; i < made; ++i) std::launder(reinterpret_cast<DependencyLogical*>(&chunks[c][i]))->~DependencyLogical();
        }
    }

    static size_t chunkSize(size_t index) { return index >= 5 ? kLargestChunk : size_t(64) << index; }

    // Where the next dependency goes; under the lock. Chunks never move.
    void* nextSlot() {
        if (chunks.empty() || usedInLast == chunkSize(chunks.size() - 1)) {
            chunks.emplace_back(new Slot[chunkSize(chunks.size())]);
            usedInLast = 0;
        }
        return &chunks.back()[usedInLast];
    }

    // Several threads of the web interface may make packages and dependencies at once.
    mutable std::mutex mutex;
    std::vector<std::unique_ptr<Package>> packages;
    std::vector<std::unique_ptr<Slot[]>> chunks;
    size_t usedInLast = 0;  // made in the last chunk
    size_t dependencies = 0;
};

PackagePool::Generation::Generation() {
    boost::shared_ptr<Storage> made(new Storage);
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
    DependencyLogical* made = nullptr;
    {
        std::lock_guard<std::mutex> guard(storage->mutex);
        made = new (storage->nextSlot()) DependencyLogical(text, owner);
        // Counted once made: a text that raises leaves its slot free.
        ++storage->usedInLast;
        ++storage->dependencies;
    }
    return DependencyPtr(keeper, made);
}

size_t PackagePool::Generation::dependencyCount() const {
    std::lock_guard<std::mutex> guard(storage->mutex);
    return storage->dependencies;
}

PackagePool::PackagePool() : generation(std::make_shared<Generation>()) {}

void PackagePool::dropGeneration() { generation = std::make_shared<Generation>(); }
