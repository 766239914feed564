#pragma once

#include <string>

#include "web/backend_request.h"

// The installation settings page "/cp.html": the settings of the chosen
// components as a form (text, password, check box, selection, hidden and
// static-text settings, grouped by product and component), with a script
// that disables the sub-settings of an unchecked box and shows the
// sub-settings of the selected choice only. A POST sends the values back
// to the installer, which accepts them (the browser follows it to its next
// page) or marks the rejected ones (the page is shown again).

void handleComponentSettingsPage(callback_arg* arg, Backend& backend, PageAccessCheck checkAccess);

// The page's form reader: sends the set_component_params request built from
// the posted body and gives back the installer's answer.
void submitComponentParams(callback_arg* arg, Backend& backend, std::string& answer);

// The set_component_params request for a posted form body
// (application/x-www-form-urlencoded): for each product of "product_list",
// each setting listed in its "_parameters" variable with its posted value
// ("" when the browser sent none). A password listed in the product's
// ".passwords" variable (the page lists those the installer holds a good
// value for) and posted empty is left out, so the installer keeps the one
// it has. A quote closed inside an id of a list raises `error`.
std::string componentParamsRequest(const std::string& form);
