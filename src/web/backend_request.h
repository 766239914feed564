#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backend/webui_transport.h"

class TiXmlDocument;
class TiXmlElement;
struct callback_arg;

// The pages' side of the exchange with the installer (the backend): each
// page sends one XML request over the web-interface transport and renders
// the answer.

// A module's handle on the process's front-end transport, made at its first
// exchange and kept for the life of the web server.
using BackendSlot = std::unique_ptr<WebUiTransport>;

// One exchange through the slot's transport: the answer's text. Transport
// failures raise `error` with the transport's text.
std::string backendRoundTrip(BackendSlot& slot, const std::string& request);

// A page's form reader: builds the request from the posted form, sends it
// with backendRoundTrip and gives back the answer's text.
using PostHandler = void (*)(callback_arg* arg, std::string& answer);

// The form a page posted (the request's body); "" when there is none.
std::string postedForm(const callback_arg* arg);

// A variable of a form body (application/x-www-form-urlencoded), decoded and
// cut at `limit` bytes; "" when absent.
std::string formVariable(const std::string& form, const std::string& name, int limit);

// Sends the page's request (or, for a POST with a form reader, the form's)
// and checks the answer, which ends up in `document`. Returns the first
// child element of the answer's root for the page to render (null when the
// root has none), or null when the page renders nothing: a redirect was sent
// (status "redirect" after a post answered "ok", or "bad_page"), or the
// status ("start_self_upgrade", "prepare_self_upgrade") is the page's to
// handle. Appends the answer's warnings, after "web_bad_fields_values" for
// a post answered "bad_values". A malformed answer, status "error" and a
// failed post raise `error` with the text for the page's error box.
TiXmlElement* runBackendRequest(callback_arg* arg, TiXmlDocument& document, const std::string& request,
                                std::string& status, std::vector<std::string>& warnings,
                                PostHandler post = nullptr);

// Whether the answer text is well formed and its status one a form post may
// get ("ok", "warning", "bad_values", "bad_page"); else `errorText` says why.
bool checkBackendReply(const std::string& answer, std::string& errorText, std::string& status);

// Asks the installer to switch to the locale and switches the web server's
// own messages, whatever the installer answered. Never fails.
void setWebLocale(const std::string& name);

// The URI of the page the installer shows now; "/summary.html" when it
// cannot tell. Never fails.
std::string getCurrentPageUrl();

// Readers of answer elements: "installed" is exactly "true"; an attribute
// or ""; an attribute is exactly "true".
bool elementIsInstalled(const TiXmlElement* element);
std::string attributeOrEmpty(const TiXmlElement* element, const std::string& name);
bool attributeIsTrue(const TiXmlElement* element, const std::string& name);
