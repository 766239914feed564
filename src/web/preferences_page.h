#pragma once

#include <string>

#include "web/backend_request.h"

// The preferences page "/preferences.html": where packages come from (the
// official source, a mirror URL or a local directory), the directory for
// downloads, the proxy with its optional credentials, the ports block of
// systems that have one, and the language of the web interface. A GET shows
// the installer's preferences (get_preferences); a POST sends the form as
// set_preferences: accepted, the browser follows the installer to its
// current page; rejected, the form comes back with the rejected fields
// marked. The proxy password is never sent back to the browser.

void handlePreferencesPage(callback_arg* arg, Backend& backend, PageAccessCheck checkAccess);

// One text of the form with the installer's verdict on it.
struct PreferenceField {
    std::string text;
    bool valid = true;
    std::string error;   // HTML: the error's box, when the installer gave a text
};

// The verdict on a group of fields (the proxy address, its credentials).
struct PreferenceVerdict {
    bool valid = true;
    std::string error;
};

enum SourceType { SOURCE_OFFICIAL = 0, SOURCE_MIRROR = 1, SOURCE_LOCAL = 2 };
enum PortsMode { PORTS_SYSTEM = 0, PORTS_PRODUCT = 1, PORTS_CUSTOM = 2, PORTS_NOT_SUPPORTED = 3 };

// One set of preferences as the page shows and sends it.
struct PreferencesForm {
    bool allValid = true;   // false once the answer marks any field
    int sourceType = SOURCE_OFFICIAL;
    bool locked = false;     // the source may not be changed here
    PreferenceField mirrorUrl;
    PreferenceField sourcePath;
    PreferenceField targetPath;
    bool useProxy = false;
    std::string proxyHost;
    std::string proxyPort;
    PreferenceVerdict proxy;
    bool proxyAuth = false;
    std::string proxyUser;
    std::string proxyPassword;
    PreferenceVerdict proxyAuthVerdict;
    int portsMode = PORTS_PRODUCT;
    PreferenceField tarballUrl;
    PreferenceField portsDir;
    bool portsDirReadOnly = true;
    bool useCvsup = false;
    PreferenceField cvsupUrl;
    PreferenceField masterSiteOverride;
};

// 1 for "mirror", 2 for "local", 0 for anything else.
int sourceTypeCode(const std::string& formValue);

// Fills the record from a "preferences" element of an answer: the values
// present, the "error" marks of the elements the fields stand for.
void parsePreferencesAnswer(const TiXmlElement* preferences, PreferencesForm& form);

// Reads the posted form (application/x-www-form-urlencoded) over the
// preferences in force, `stored`: a source the form does not carry (its
// controls are disabled while it is locked) stays as stored, and an empty
// password for the stored proxy user keeps the stored password. Values are
// cut at 1023 bytes; addresses and paths are trimmed, the port, user and
// password taken as typed.
PreferencesForm readPostedPreferences(const std::string& form, const PreferencesForm& stored);

// The set_preferences request for the record.
std::string setPreferencesRequest(const PreferencesForm& form);
