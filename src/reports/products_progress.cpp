#include "reports/products_progress.h"

#include <mutex>
#include <set>

#include "core/error.h"
#include "core/log.h"

namespace {

// The web interface reads the progress from its request thread while the
// installation thread writes it.
std::mutex& registryMutex() {
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

std::set<ProductsProgress*>& registry() {
    static std::set<ProductsProgress*>* live = new std::set<ProductsProgress*>;
    return *live;
}

PackageStageListener* findProductsProgress() { return ProductsProgress::instance(); }

} // namespace

ProductsProgress::ProductsProgress() {
    PackageStageListener::setFinder(&findProductsProgress);
    std::lock_guard<std::mutex> guard(registryMutex());
    registry().insert(this);
}

ProductsProgress::~ProductsProgress() {
    std::lock_guard<std::mutex> guard(registryMutex());
    registry().erase(this);
}

ProductsProgress* ProductsProgress::instance() {
    std::lock_guard<std::mutex> guard(registryMutex());
    if (registry().empty()) return nullptr;
    if (registry().size() > 1) throw internalError("ProductsProgress.cpp", 31);
    return *registry().begin();
}

void ProductsProgress::set_progress(int stage, const std::string& key) {
    LogRecord(3, LOG_LINE) << "ProductsProgress::set_progress: " << key << " stage " << stage;
}
