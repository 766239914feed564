#pragma once

#include <string>

class ComponentManager;

namespace driver {

// Marks the components of the product for installation as the product's
// installation type of that name (any case) asks; the look-up's errors pass.
void selectComponentsByInstallationType(ComponentManager* componentManager, const std::string& typeName,
                                        const std::string& productId);

} // namespace driver
