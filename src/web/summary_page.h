#pragma once

#include <string>

#include "web/backend_request.h"

// The home page "/summary.html": the products with their installed versions
// and newer releases, and the three operations as tiles that are links only
// when the releases list gives them something to do.

// The page's URI callback, with the web server's connection to the
// installer and its access check.
void handleSummaryPage(callback_arg* arg, Backend& backend, PageAccessCheck checkAccess);

// The operations a releases list offers, gathered over the rows of a page.
enum SummaryOperation : unsigned {
    OPERATION_INSTALL_UPGRADE = 1,    // a release to upgrade to, or a product not installed
    OPERATION_UPDATE = 2,             // a release with updates
    OPERATION_ADD_COMPONENTS = 4,     // an installed release with components not installed
    OPERATION_REMOVE_COMPONENTS = 8,  // an installed release that can uninstall components
};

// Appends the row of every "product" child of `products`, in order.
void appendProductsSummary(const TiXmlElement* products, std::string& rows, unsigned& flags);

// Appends the product's row and sets the flags of its releases. A product
// without name gives no row; one with a release lacking id, action, version
// or codename (or whose version is no version) gives no row either, though
// the flags of its earlier releases stay set.
void appendProductSummaryRow(const TiXmlElement* product, std::string& rows, unsigned& flags);
