#pragma once

#include <string>

#include "web/backend_request.h"
#include "web/page_template.h"

// The release selection pages: "/iup.html" (choose products and their
// releases) and "/installation_types.html" (the same rows, captioned for
// choosing installation types). A GET shows the installer's releases list;
// a POST turns the form into the product selection request.

enum ReleasePageMode { RELEASES_PAGE = 0, INSTALLATION_TYPES_PAGE = 1 };

void handleReleasesPage(callback_arg* arg, Backend& backend, ReleasePageMode mode, PageAccessCheck checkAccess);

// The form reader of the pages: reads "selected_products" and each id's
// "rel_", "itypes_" and "preview_" variables (and the feedback consent) from
// the posted body, sends the product_selection or, when any product carries
// an installation type, the installation_type_selection request, and gives
// back the installer's answer. A quote closed inside an id of the list
// raises `error` and sends nothing.
void buildProductSelectionRequest(callback_arg* arg, Backend& backend, std::string& answer);

// The request document buildProductSelectionRequest sends, built from the
// form body `form` (application/x-www-form-urlencoded).
std::string productSelectionRequest(const std::string& form);

// Appends to "bestwith_notice" the box listing the products of the
// "bestwith_info" element that work better with another product's version.
// The box is written even when no product qualifies.
void renderBestWithNotice(const TiXmlElement* bestWith, PageFields& fields);
