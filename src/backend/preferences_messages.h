#pragma once

#include <string>

#include "backend/backend_protocol.h"
#include "core/tinybind.h"
#include "transfer/downloader.h"

// The preferences answer ("get_preferences"), the "set_preferences" request
// that changes them, and the "set_locale" request.

// What "set_preferences" may change. The caller fills it with the values in
// force; the parser overwrites only what the request supplies.
struct Preferences {
    std::string source;   // URL or directory
    std::string target;
    Downloader::Proxy proxy;
    std::string portsUse;
    std::string tarballSrc;
    std::string cvsupFrom;
    std::string masterSiteOverride;
    std::string portsTarget;
};

// Appends "preferences": the source as type "talvo" (the default mirror,
// never locked), "local" (an absolute directory) or "mirror" (anything else),
// the target, and the proxy ("use" "false" when it has no host).
void sendPreferences(BackendProtocol& answer, const std::string& source, bool locked, const std::string& target,
                     const Downloader::Proxy& proxy);

// Reads the request's "preferences" element into `preferences`. Each of the
// blocks "source", "proxy" and "ports" is read on its own; a problem in one
// marks that block's element with an "error" child and the rest is still
// read. With any problem the answer's status becomes "bad_values", the
// marked request element is copied into the answer and the result is false.
// A proxy (or its "auth") with "use" "false" switches the proxy (or its
// credentials) off. A proxy port that is not a whole number from 0 to 65535
// marks the proxy element (err_request_number).
bool parsePreferences(BackendProtocol& answer, Preferences& preferences, const tinybind::Element& element);

// Refuses a source the installer cannot take packages from: a "local" one
// whose path is not an existing directory given as an absolute path, a
// "mirror" whose URL is not http, https or ftp. The offending element gets
// its "error" child, and the answer turns "bad_values" with the request's
// "preferences" copied in, as parsePreferences does; the result is false.
// Without a source block, or with another type, true.
bool checkPreferencesSource(BackendProtocol& answer, const tinybind::Element& element);

// The locale that "set_locale" asks for: the "name" of the root's "locale".
// Without "locale" an internal error "Invalid 'set_locale' request: ..."; a
// name that is not one of the languages the messages know (with or without
// ".UTF-8") is a user error, so that nothing else reaches LC_ALL and LANG.
std::string parseSetLocale(const tinybind::Element& root);
