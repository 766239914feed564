/*
 * Turns the name of an installation type into install requests on the component tree. The product
 * is found by its id and the type within that product; the type's kind then decides between one
 * request for the whole tree, a list of names marked by a visitor, and the base component alone.
 */
#include "driver/install_type_selection.h"

#include "catalogue/inst_types.h"
#include "components/component_manager.h"
#include "core/log.h"

namespace driver {

void selectComponentsByInstallationType(ComponentManager* componentManager, const std::string& typeName,
                                        const std::string& productId) {
    LogRecord(2, LOG_LINE) << "Select components by installation type: product = " << productId
                           << ", installation type = " << typeName;
    const checked_pointer<ComponentManager> manager(componentManager);
    const InstTypesData& product = InstTypesData::getProduct(manager->installationTypes, productId);
    const InstTypesData::InstType& type = product.getType(typeName);
    std::vector<std::string> names = type.components;
    switch (type.kind) {
    case InstTypesData::FULL:
        // Every component of the tree, whatever its product.
        manager->setRequestByName(REQ_INSTALL, std::string());
        return;
    case InstTypesData::CUSTOM:
        // A custom type's own list is not used: the product's first type gives the names, and if
        // it lists none, just the base component is requested.
        names = product.types.front().components;
        if (names.empty()) {
            manager->setState(manager->getBaseComponent(productId), REQ_INSTALL);
            return;
        }
        break;
    default:
        break;
    }
    ComponentManager::MarkSpecifiedNamesComponents marker(productId, names, REQ_INSTALL);
    manager->visit(marker);
}

} // namespace driver
