#pragma once

// The request of a component: what a selection asks for it.
enum RequestMode : int {
    REQ_UNSPECIFIED = 0,   // no request (a changeset without an entry)
    REQ_LEAVE = 1,         // keep the component as it is
    REQ_INSTALL = 2,       // install it, or bring it to its build's version
    REQ_REMOVE = 3,        // remove it
};

// The request's name as log lines write it; "REQ_UNKNOWN" for other values.
const char* requestModeName(int request);
