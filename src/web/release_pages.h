#pragma once

#include <string>

#include "web/page_template.h"

class TiXmlElement;
struct callback_arg;

// The release selection pages: "/iup.html" (choose products and their
// releases) and "/installation_types.html" (the same rows, captioned for
// choosing installation types). A GET shows the installer's releases list;
// a POST turns the form into the product selection request.

// The access check every page runs first: true when the page may be served,
// false when the check has answered the request itself.
using ReleasePageAccess = bool (*)(callback_arg* arg);

enum ReleasePageMode { RELEASES_PAGE = 0, INSTALLATION_TYPES_PAGE = 1 };

void handleReleasesPage(callback_arg* arg, ReleasePageMode mode, ReleasePageAccess checkAccess);

// The form reader of the pages: reads "selected_products" and each id's
// "rel_", "itypes_" and "preview_" variables (and the feedback consent) from
// the posted body, sends the product_selection or, when any product carries
// an installation type, the installation_type_selection request, and gives
// back the installer's answer. A quote closed inside an id of the list
// raises `error` and sends nothing.
void buildProductSelectionRequest(callback_arg* arg, std::string& answer);

// The request document buildProductSelectionRequest sends, built from the
// form body `form` (application/x-www-form-urlencoded).
std::string productSelectionRequest(const std::string& form);

// Appends to "bestwith_notice" the box listing the products of the
// "bestwith_info" element that work better with another product's version.
// The box is written even when no product qualifies.
void renderBestWithNotice(const TiXmlElement* bestWith, PageFields& fields);
