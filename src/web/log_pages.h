#pragma once

#include "web/backend_request.h"

// The small job pages: "/log.html" downloads the installation log,
// "/cancel.html" stops the running installation and "/clear.html" drops the
// current selection. Cancel and clear act only on a form post, which the
// access check lets through with the session's CSRF token; a GET shows the
// question with the button that posts it.

void handleLog(callback_arg* arg, Backend& backend, PageAccessCheck checkAccess);
void handleCancel(callback_arg* arg, Backend& backend, PageAccessCheck checkAccess);
void handleClear(callback_arg* arg, Backend& backend, PageAccessCheck checkAccess);
