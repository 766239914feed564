#pragma once

#include <string>
#include <vector>

#include "web/backend_request.h"

// The product icons of the pages, "/get_enabled_product_icon?prod_id=ID"
// and "/get_disabled_product_icon?prod_id=ID": the installer holds them and
// answers get_product_icon with the PNG in base64. Whenever that does not
// work the built-in default icon of the requested form goes out instead,
// so an image always arrives.

// Whether the request may make the installer look up an icon: only a
// logged-in session may, so that no one without one can make the
// installer download anything. Never answers the request itself.
using IconAccess = bool (*)(callback_arg* arg);

// True for a request of the logged-in, unexpired session.
bool iconRequestIsLoggedIn(callback_arg* arg);

// The URI callbacks' work: the icon of the query's "prod_id", the enabled
// or the greyed form. Without access, or without a product id, the default
// icon, and the installer is not asked.
void sendProductIcon(callback_arg* arg, Backend& backend, bool enabled, IconAccess mayAsk);

// The built-in default icon of the form.
void sendDefaultProductIcon(callback_arg* arg, bool enabled);

// The get_product_icon request for the product.
std::string productIconRequest(const std::string& productId, bool enabled);

// Appends the bytes of standard base64 text: characters outside the
// alphabet (line breaks) are skipped, the first "=" ends the text, and a
// last group of two or three characters gives one or two bytes.
void decodeBase64(const char* begin, const char* end, std::vector<unsigned char>& out);
