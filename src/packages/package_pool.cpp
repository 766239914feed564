#include "packages/package_pool.h"

#include "packages/package.h"

PackagePool::Generation::~Generation() = default;

Package* PackagePool::Generation::keep(std::unique_ptr<Package> package) {
    Package* kept = package.get();
    std::lock_guard<std::mutex> guard(mutex);
    packages.push_back(std::move(package));
    return kept;
}

size_t PackagePool::Generation::size() const {
    std::lock_guard<std::mutex> guard(mutex);
    return packages.size();
}

PackagePool::PackagePool() : generation(std::make_shared<Generation>()) {}

void PackagePool::dropGeneration() { generation = std::make_shared<Generation>(); }
