#include "ui/text/dialog_bases.h"

DlgInstTypes::DlgInstTypes(void* /*unused*/, ComponentManager* components) : components(components) {
    for (const InstTypesData& product : this->components->installationTypes) {
        // A product without types has none to choose: it stays off the
        // table and so off the page.
        if (product.types.empty()) continue;
        typeOf(product.productId) = product.types.front().name;
    }
}

std::string& DlgInstTypes::typeOf(const std::string& productId) {
    for (auto& entry : productTypes)
        if (entry.first == productId) return entry.second;
    productTypes.emplace_back(productId, std::string());
    return productTypes.back().second;
}
