#pragma once

struct callback_arg;

// The small job pages: "/log.html" downloads the installation log,
// "/cancel.html" stops the running installation and "/clear.html" drops the
// current selection. Cancel and clear act only on a form post, which the
// access check lets through with the session's CSRF token; a GET shows the
// question with the button that posts it.

using JobPageAccessCheck = bool (*)(callback_arg* arg);

void handleLog(callback_arg* arg, JobPageAccessCheck checkAccess);
void handleCancel(callback_arg* arg, JobPageAccessCheck checkAccess);
void handleClear(callback_arg* arg, JobPageAccessCheck checkAccess);
