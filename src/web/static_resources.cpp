/*
 * Serves the images, style sheet and scripts that are built into the program. Registration walks a
 * table of names, finds the embedded file for each and gives the server a URI, one shared callback
 * and a pointer to a record. On a request the callback gets that record back through user_data and
 * passes the file's bytes to the sender chosen in the table, so no lookup is needed then.
 */
#include "web/static_resources.h"

#include <cstring>
#include <string>

#include "core/error.h"
#include "web/embedded_files.h"
#include "web/reply.h"
#include "web/server/shttpd.h"

namespace {

using Sender = int (*)(callback_arg*, const char*, int);

// Pairs an embedded file's name with the function that sends its kind of content. Entries with two
// values leave uri null and get the default address.
struct Resource {
    const char* name;
    Sender send;
    // The URI when it is not "/" and the name.
    const char* uri = nullptr;
};

// In the order they are registered.
const Resource kResources[] = {
    {"images/collapse.gif", sendGif},
    {"images/dropdown-arrow-active.gif", sendGif},
    {"images/dropdown-arrow.gif", sendGif},
    {"images/expand.gif", sendGif},
    {"images/indicator.gif", sendGif},
    {"images/arr_collapse.png", sendPng},
    {"images/arr_expand.png", sendPng},
    {"images/att_small.png", sendPng},
    {"images/company_logo.png", sendPng},
    {"images/error.png", sendPng},
    {"images/header_add_remove_components_bg.png", sendPng},
    {"images/header_install_upgrade_product_bg.png", sendPng},
    {"images/header_login_bg.png", sendPng},
    {"images/header_main_bg.png", sendPng},
    {"images/header_repair_products_bg.png", sendPng},
    {"images/header_uninstall_patch_bg.png", sendPng},
    {"images/header_uninstall_product_bg.png", sendPng},
    {"images/header_update_components_bg.png", sendPng},
    {"images/icon_add_remove_components_bg.png", sendPng},
    {"images/icon_add_remove_components_disabled_bg.png", sendPng},
    {"images/icon_arrow.png", sendPng},
    {"images/icon_arrow_disabled_bg.png", sendPng},
    {"images/icon_default_bg.png", sendPng},
    {"images/icon_default_product.png", sendPng},
    {"images/icon_default_product_disabled.png", sendPng},
    {"images/icon_install_upgrade_product_bg.png", sendPng},
    {"images/icon_installed_bg.png", sendPng},
    {"images/icon_not_installed_bg.png", sendPng},
    {"images/icon_partly_installed_bg.png", sendPng},
    {"images/icon_tlcp.png", sendPng},
    {"images/icon_tlpv.png", sendPng},
    {"images/icon_repair_product_bg.png", sendPng},
    {"images/icon_uninstall_patch_bg.png", sendPng},
    {"images/icon_uninstall_product_bg.png", sendPng},
    {"images/icon_update_components_bg.png", sendPng},
    {"images/icon_updates_available_bg.png", sendPng},
    {"images/installed.png", sendPng},
    {"images/mixed.png", sendPng},
    {"images/not-installed.png", sendPng},
    {"images/ok.png", sendPng},
    {"css/style.css", sendCss},
    {"js/gui.js", sendJavaScript},
    {"js/prototype.js", sendJavaScript},
    // The progress page's gauge: served from here too, so the web
    // interface needs no document tree.
    {"images/gauge/begin-empty.gif", sendGif},
    {"images/gauge/begin-filled.gif", sendGif},
    {"images/gauge/empty.gif", sendGif},
    {"images/gauge/fill.gif", sendGif},
    {"images/gauge/end-empty.gif", sendGif},
    {"images/gauge/end-filled.gif", sendGif},
    // Every browser asks for the site's icon on its own: the product's.
    {"images/icon_tlcp.png", sendPng, "/favicon.ico"},
};

// What a request needs, worked out once at registration. The server holds a pointer to it, so it
// must stay in place while requests can arrive.
struct Registered {
    Sender send;
    const EmbeddedFile* file;
};

void sendResource(callback_arg* arg) {
    const auto* resource = static_cast<const Registered*>(arg->user_data);
    // The size is passed along because image data may contain zero bytes and cannot be measured
    // like a string.
    resource->send(arg, reinterpret_cast<const char*>(resource->file->bytes), resource->file->size);
}

} // namespace

const EmbeddedFile* findEmbeddedFile(const char* name) {
    // A linear search by exact, case-sensitive name; it gives a pointer into the table, or null
    // when there is no such file.
    for (int i = 0; i < kEmbeddedFileCount; ++i)
        if (std::strcmp(kEmbeddedFiles[i].name, name) == 0) return &kEmbeddedFiles[i];
    return nullptr;
}

void registerStaticResources(shttpd_ctx* ctx) {
    // Static because the server keeps pointers to these records after this function returns. A
    // second call fills the same records again.
    static Registered registered[sizeof kResources / sizeof kResources[0]];
    for (std::size_t i = 0; i < sizeof kResources / sizeof kResources[0]; ++i) {
        const EmbeddedFile* file = findEmbeddedFile(kResources[i].name);
        // A name in the table with no embedded file stops registration here, not at the first
        // request for it.
        if (file == nullptr) throw WX_INTERNAL_ERROR("static_resources.cpp");
        registered[i] = {kResources[i].send, file};
        // "css/style.css" is served as "/css/style.css". The product icon is in the table twice
        // and so answers at its own path and at "/favicon.ico".
        const std::string uri = kResources[i].uri != nullptr ? kResources[i].uri : "/" + std::string(kResources[i].name);
        shttpd_register_uri(ctx, uri.c_str(), sendResource, &registered[i]);
    }
}
