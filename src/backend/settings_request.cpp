#include "backend/settings_messages.h"

#include "core/error.h"

// The request side of the settings messages, apart from the answer side: it
// needs nothing of the settings manager.

component_params_t parseComponentParams(const tinybind::Element& root) {
    component_params_t values;
    tinybind::Element products = root;
    if (!tinybind::findChild(products, "products")) throw WX_INTERNAL_ERROR("BackendProtocol");
    for (tinybind::ChildIterator product(products, "product"); product; ++product) {
        tinybind::Element settings = *product;
        if (!tinybind::findChild(settings, "settings")) throw WX_INTERNAL_ERROR("BackendProtocol");
        auto& byId = values[tinybind::attributeOrEmpty(*product, "id")];
        for (tinybind::ChildIterator setting(settings, "setting"); setting; ++setting)
            byId[tinybind::attributeOrEmpty(*setting, "id")] = tinybind::attributeOrEmpty(*setting, "value");
    }
    return values;
}
