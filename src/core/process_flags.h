#pragma once

#include <string>

// Switches that the command line sets for other subsystems. They belong to a
// run: each RunScope (core/run_scope.h) starts them at the values below and
// puts the earlier values back when it ends.

// Answers are written as XML ("--enable-xml-output", the command option "xml").
extern bool xmlOutput;
// Put before the status word of the XML answer: "install_" after the install
// and removal options and commands, "query_" after "--query-status".
extern std::string xmlStatusPrefix;
// The text wizard keeps the screen between pages ("--no-clear", rc CLEAR_SCREEN).
extern bool noClearScreen;
// The chosen build allows error reports (its "send_feedback"); set where the
// build's component tree is made, the last build winning.
extern bool buildAllowsFeedback;

