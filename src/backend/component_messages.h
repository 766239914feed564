#pragma once

#include <string>
#include <vector>

#include <tinyxml.h>

#include "backend/backend_protocol.h"
#include "core/tinybind.h"

class ComponentManager;
class ComponentsChangeset;
class WxComponent;

// The component tree answer, the "component_selection" request and the
// dependencies report that asks the user to confirm what a selection implies.

// Appends "products" with the component tree: one "product" per product, in
// the order the walk first writes a node of it, holding its components,
// sub-groups ("group") and radio groups ("alternative_components") as the
// tree nests them. Components of the products in `leftOut` are not listed
// (their groups are); a hidden component only while it is installed and
// marked show_installed_hidden. The components' status check must have run.
void sendComponents(BackendProtocol& answer, const ComponentManager* components, const std::vector<std::string>& leftOut);

// One product's part of a component selection.
struct component_selection_t {
    std::string product_id;
    std::vector<std::string> install;
    std::vector<std::string> remove;
};

// The records of the request's "products", one per "product" in document
// order. A "component" whose state is neither "install" nor "remove" is
// skipped (logged). Without "products", or a "product" without
// "components": tinybind::notfound.
std::vector<component_selection_t> parseComponentSelection(const tinybind::Element& root);

// Sets the status "warning" and appends "dependencies_info": the components
// the changeset installs ("install"), removes ("remove": installed ones only)
// or takes out of the selection ("deselect") without the user asking for
// them (ComponentsChangeset::getImpliedChange), then those found conflicting
// ("conflict"); each component once, with the first type found.
void sendComponentsDependenciesInfo(BackendProtocol& answer, const ComponentManager* components,
                                    const ComponentsChangeset& changes);

// Appends one "component" of the type to `info` unless one of its id is
// there already; null is ignored.
void appendDependencyComponent(TiXmlElement& info, const std::string& type, const WxComponent* component);
