#pragma once

#include <string>

#include "web/backend_request.h"

// The installation progress page "/install_progress.html" and its poll
// "/percentage.html": a row per product with its notes and gauge, the
// installer's console below, and a script that asks the poll once a second
// for the statuses, percentages and new console lines.

// The URI callbacks, with the web server's connection to the installer and
// its access check.
void handleInstallProgressPage(callback_arg* arg, Backend& backend, PageAccessCheck checkAccess);
void handlePercentage(callback_arg* arg, Backend& backend, PageAccessCheck checkAccess);

// The page's table row of one "product" element of the progress answer;
// "" when it lacks one of id, name, action, version and codename, or a
// status. `hidesSuccessor` is set when the product still waits or runs.
std::string productProgressRow(const TiXmlElement* product, bool& hidesSuccessor);

// The poll's body for the answer's top-level elements from `first` on:
// "[" the products' objects "]" and ", [" the console object "]", in the
// answer's order, inside "[" and "]".
std::string progressPollBody(const TiXmlElement* first);

// The console text of the poll as the page script reads it: a JSON string
// whose value is HTML with nothing but character references and "<br>"
// breaks. The installer's literal is passed on as it is when it has that
// form; anything else is taken as plain text and escaped.
std::string consoleDeltaLiteral(const std::string& text);

// The console text of the page (line breaks as "<br />" and a line feed)
// as HTML that shows the text and nothing else.
std::string consolePageHtml(const std::string& text);
