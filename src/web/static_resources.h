#pragma once

struct shttpd_ctx;

// Registers the embedded images, style sheet and scripts with the server,
// each under "/" and its name, answered with its content type and no login.
void registerStaticResources(shttpd_ctx* ctx);
