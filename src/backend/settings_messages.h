#pragma once

#include <map>
#include <string>

#include "backend/backend_protocol.h"
#include "core/tinybind.h"

class ParamManager;

// The installation settings answer ("get_components_settings") and the
// values of a "set_component_params" request.

// Appends "products" with every setting that applies to the selection (not
// read-only, every owner to be installed): under its component when one
// component owns it, under the product's own "settings" when several do;
// groups, the branches of booleans (all walked branches in one "settings")
// and the choices of enums nest below. A setting whose last value was
// rejected shows that value and an "error", and the status becomes
// "bad_values".
void sendComponentParams(BackendProtocol& answer, ParamManager* settings);

// product id -> setting id -> value, as the request's "products" gives them;
// a later setting of the same ids wins. Without "products", or a "product"
// without "settings": an internal error.
typedef std::map<std::string, std::map<std::string, std::string>> component_params_t;
component_params_t parseComponentParams(const tinybind::Element& root);
