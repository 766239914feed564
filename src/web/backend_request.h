#pragma once

#include <memory>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "backend/webui_transport.h"

struct callback_arg;

// The pages' side of the exchange with the installer (the backend): each
// page sends one XML request over the web-interface transport and renders
// the answer.

// The web server's connection to the installer: its handle on the process's
// front-end transport, made at the first exchange. The web server owns one
// and hands it to every page.
class Backend {
public:
    Backend() = default;
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    // One exchange: the answer's text. Transport failures raise `error`
    // with the transport's text.
    std::string roundTrip(const std::string& request);

private:
    std::unique_ptr<WebUiTransport> transport;
};

// The access check every page runs first: true when the page may be served,
// false when the check has answered the request itself (or nothing may be
// sent yet).
using PageAccessCheck = bool (*)(callback_arg* request, Backend& backend);

// A page's form reader: builds the request from the posted form, sends it
// and gives back the answer's text.
using PostHandler = void (*)(callback_arg* arg, Backend& backend, std::string& answer);

// The form a page posted (the request's body); "" when there is none.
std::string postedForm(const callback_arg* arg);

// A variable of a form body (application/x-www-form-urlencoded), decoded and
// cut at `limit` bytes; "" when absent.
std::string formVariable(const std::string& form, const std::string& name, int limit);

// What the installer answered a page, as the page renders it.
struct BackendAnswer {
    // The first child element of the answer's root (null when the root has
    // none, and when the page renders no answer); the page walks it and its
    // following siblings.
    TiXmlElement* first = nullptr;
    std::string status;
    // The answer's warnings, after "web_bad_fields_values" for a post
    // answered "bad_values".
    std::vector<std::string> warnings;
    // Set when the exchange failed (a malformed answer, status "error", a
    // refused post): `errorText` is for the page's error box.
    bool failed = false;
    std::string errorText;
    // The answer's document, which `first` lies in.
    std::unique_ptr<TiXmlDocument> document;

    // The exchange has written the whole reply (a redirect after a post
    // answered "ok", or for "bad_page"): the page adds nothing.
    bool replied() const { return !failed && (status == "redirect" || status == "bad_page"); }
};

// How the answer's text is parsed: white space folded as TinyXML does by
// default, or kept as sent (the installer's log, console and error texts).
enum class AnswerSpacing { FOLDED, AS_SENT };

// Sends the page's request (or, for a POST with a form reader, the form's)
// and checks the answer. A redirect that the answer calls for is sent here
// (see BackendAnswer::replied); the statuses "start_self_upgrade" and
// "prepare_self_upgrade" are the page's to handle (`first` is null).
// Nothing is thrown: a failure is in the answer.
BackendAnswer askBackend(callback_arg* arg, Backend& backend, const std::string& request, PostHandler post = nullptr,
                         AnswerSpacing spacing = AnswerSpacing::FOLDED);

// Whether the answer text is well formed and its status one a form post may
// get ("ok", "warning", "bad_values", "bad_page"); else `errorText` says why.
bool checkBackendReply(const std::string& answer, std::string& errorText, std::string& status);

// Asks the installer to switch to the locale and switches the web server's
// own messages, whatever the installer answered. Never fails.
void setWebLocale(Backend& backend, const std::string& name);

// The URI of the page the installer shows now; "/summary.html" when it
// cannot tell. Never fails.
std::string getCurrentPageUrl(Backend& backend);

// Readers of answer elements: "installed" is exactly "true"; an attribute
// or ""; an attribute is exactly "true".
bool elementIsInstalled(const TiXmlElement* element);
std::string attributeOrEmpty(const TiXmlElement* element, const std::string& name);
bool attributeIsTrue(const TiXmlElement* element, const std::string& name);
