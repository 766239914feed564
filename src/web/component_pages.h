#pragma once

#include <string>
#include <vector>

#include "web/backend_request.h"
#include "web/page_template.h"

// The component pages: "/select_components.html" while products are
// installed or upgraded, "/update_components.html" to update installed
// components and "/add_components.html" to add and remove components of
// installed products. A GET shows the installer's component tree, which the
// page script turns into an interactive tree; a POST turns the form into the
// component_selection request.

enum ComponentPageMode { SELECT_COMPONENTS = 0, UPDATE_COMPONENTS = 1, ADD_COMPONENTS = 2 };

void handleComponentsPage(callback_arg* arg, Backend& backend, ComponentPageMode mode, PageAccessCheck checkAccess);

// The tree request a GET of the mode sends.
std::string componentTreeRequest(ComponentPageMode mode);

// The form reader of the pages: sends the component_selection request built
// from the posted body and gives back the installer's answer. An unbalanced
// quote in a list raises `error` and sends nothing.
void sendComponentSelection(callback_arg* arg, Backend& backend, std::string& answer);

// The request document sendComponentSelection sends, built from the form
// body `form` (application/x-www-form-urlencoded).
std::string componentSelectionRequest(const std::string& form);

// Sets the dependency warning fields from a "dependencies_info" element:
// the descriptions the selection also installs, also removes, deselects and
// finds conflicting, each list joined by ", ", and show_dependencies_warning.
void fillDependenciesWarning(const TiXmlElement* info, PageFields& fields);

// The script literal of the page's products: one entry per "product" of the
// "products" elements among `first` and its following siblings.
std::string productsConfigLiteral(const TiXmlElement* first);

// One product's entry of the literal, and the items of an element's group,
// radio group and component children appended to `items`.
std::string productToJs(const TiXmlElement* product);
void componentItemsToJs(const TiXmlElement* parent, std::vector<std::string>& items);
