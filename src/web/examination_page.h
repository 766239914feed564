#pragma once

#include <string>

#include "web/backend_request.h"

// The examination page "/examine.html": the problems the installer found
// before going on, each with its name and error text, and the tick that
// confirms going on despite them. A GET asks for the problems
// (get_pre_examine); a POST sends the tick (set_pre_examine): ticked, the
// installer goes on and the browser follows it; unticked, it answers with
// the problems again and the tick's line is marked.

void handleExaminePage(callback_arg* arg, Backend& backend, PageAccessCheck checkAccess);

// The set_pre_examine request for the tick.
std::string preExamineAnswerRequest(bool ignore);

// The block of the problems of a "warnings" element (none: an empty block):
// each "warning" child's name and, when not empty, its error text, escaped,
// with its line breaks kept and its web addresses as links.
std::string examineAnswerBlock(const TiXmlElement* warnings);
