/*
 * Serves the preferences form by passing one record between three shapes: the installer's XML, the
 * page's template fields and the posted form. On a GET, the parsed answer to the preferences
 * request fills the page. On a POST, the stored preferences are fetched first, the form is laid
 * over them, a wanted language is switched to, and the merged record goes out as XML. A form that
 * comes back is parsed and drawn by the same code as on a GET, now with error marks. The lock seen
 * during a post reaches the drawing step through a file-level variable, cleared for each admitted
 * request.
 */
#include "web/preferences_page.h"

#include <cstring>
#include <optional>
#include <sstream>
#include <vector>

#include <tinyxml.h>

#include "core/log.h"
#include "core/util.h"
#include "messages/messages.h"
#include "web/access_check.h"
#include "web/answer_white_space.h"
#include "web/backend_request.h"
#include "web/login_page.h"
#include "web/page_template.h"
#include "web/server/shttpd.h"
#include "web/session_store.h"

namespace {

const char kPreferencesTemplate[] = "templates/preferences.html";
const char kPreferencesRequest[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<request><command value=\"get_preferences\" "
    "/></request>";
// Form values are read into this many bytes: 1023 and the terminator.
const int kPreferenceValueCapacity = 1024;

// Whether the source was locked when the last post was read: the answer to
// a rejected post echoes what was sent, which does not say.
std::optional<bool> lockedAtPost;

// The posted variable into `value`; false when the form lacks it.
bool preferenceFormValue(const std::string& form, const char* name, std::string& value) {
    std::vector<char> buffer(kPreferenceValueCapacity, '\0');
    const int length = shttpd_get_var(name, form.data(), static_cast<int>(form.size()), buffer.data(), kPreferenceValueCapacity);
    // A negative length means the form has no such variable, while zero means it was sent empty.
    // readPostedPreferences depends on the difference: a missing source field keeps the stored
    // value, an empty one replaces it.
    if (length < 0) {
        value.clear();
        return false;
    }
    // The returned length sets the size of the string, not a search for the terminator, so a zero
    // byte inside the value does not shorten it.
    value.assign(buffer.data(), static_cast<std::size_t>(length));
    return true;
}

// Here a missing variable and an empty one both give an empty string, so this overload suits
// fields that have no stored value to fall back on.
std::string preferenceFormValue(const std::string& form, const char* name) {
    std::string value;
    preferenceFormValue(form, name, value);
    return value;
}

// A missing attribute leaves `into` untouched, so a default or stored value survives; an attribute
// that is present but empty overwrites it.
void readPreferenceAttribute(const TiXmlElement* element, const char* name, std::string& into) {
    if (const char* value = element->Attribute(name)) into = value;
}

// The element's first "error" child marks it: the verdict invalid, the text
// (when there is one) in the error box. False when marked.
bool readPreferenceError(const TiXmlElement* element, bool& valid, std::string& error, PreferencesForm& form) {
    // FirstChildElement looks at direct children, so an error inside a nested element does not
    // mark the element around it.
    const TiXmlElement* mark = element->FirstChildElement("error");
    if (mark == nullptr) return true;
    // This flag is only ever lowered while an answer is parsed, so one marked field is enough to
    // turn on the page's warning, whatever the later fields say.
    form.allValid = false;
    valid = false;
    // The text is escaped here and wrapped in markup, so `error` is finished HTML and must not be
    // escaped again on its way into the page. A mark without text leaves `error` as it was, and
    // the field is then shown as invalid without a message.
    if (const char* text = mark->GetText())
        error = "<div class=\"form-error-description\">" + escapeForPage(text) + "</div>\n";
    return false;
}

void readPreferenceError(const TiXmlElement* element, PreferenceField& field, PreferencesForm& form) {
    readPreferenceError(element, field.valid, field.error, form);
}

void readPreferenceError(const TiXmlElement* element, PreferenceVerdict& verdict, PreferencesForm& form) {
    readPreferenceError(element, verdict.valid, verdict.error, form);
}

void parseSource(const TiXmlElement* source, PreferencesForm& form) {
    // The comparisons below have no fallback: an unknown or missing type leaves the record's type
    // alone, which is SOURCE_OFFICIAL in a fresh record.
    const std::string type = attributeOrEmpty(source, "type");
    if (type == "talvo") form.sourceType = SOURCE_OFFICIAL;
    if (type == "mirror") form.sourceType = SOURCE_MIRROR;
    if (type == "local") form.sourceType = SOURCE_LOCAL;
    form.locked = cstrToBool(source->Attribute("locked"));
    for (const TiXmlElement* child = source->FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
        // The children may come in any order, and one that is absent leaves its field at the
        // initial value. The inner "source" child holds the local directory and is not the same
        // thing as the "source" element being read, although they share a name.
        if (child->ValueStr() == "mirror") {
            readPreferenceAttribute(child, "src", form.mirrorUrl.text);
            readPreferenceError(child, form.mirrorUrl, form);
        } else if (child->ValueStr() == "source") {
            readPreferenceAttribute(child, "path", form.sourcePath.text);
            readPreferenceError(child, form.sourcePath, form);
        } else if (child->ValueStr() == "target") {
            readPreferenceAttribute(child, "path", form.targetPath.text);
            readPreferenceError(child, form.targetPath, form);
        }
    }
}

void parseProxy(const TiXmlElement* proxy, PreferencesForm& form) {
    form.useProxy = attributeIsTrue(proxy, "use");
    readPreferenceAttribute(proxy, "host", form.proxyHost);
    readPreferenceAttribute(proxy, "port", form.proxyPort);
    // The credentials have a verdict of their own. Their error mark sits inside "auth" and is read
    // from there, so a rejected password does not mark host and port as wrong.
    if (const TiXmlElement* auth = proxy->FirstChildElement("auth")) {
        form.proxyAuth = attributeIsTrue(auth, "use");
        readPreferenceAttribute(auth, "user", form.proxyUser);
        readPreferenceAttribute(auth, "password", form.proxyPassword);
        readPreferenceError(auth, form.proxyAuthVerdict, form);
    }
    // This finds a mark placed directly under "proxy", which stands for the address as a whole:
    // host and port share one verdict.
    readPreferenceError(proxy, form.proxy, form);
}

void parsePorts(const TiXmlElement* ports, PreferencesForm& form) {
    // An unknown "use" leaves the mode the caller set. parsePreferencesAnswer sets
    // PORTS_NOT_SUPPORTED beforehand, so such a value hides the ports block just as a missing
    // element does.
    const std::string use = attributeOrEmpty(ports, "use");
    if (use == "system") form.portsMode = PORTS_SYSTEM;
    if (use == "product") form.portsMode = PORTS_PRODUCT;
    if (use == "custom") form.portsMode = PORTS_CUSTOM;
    if (use == "not_supported") form.portsMode = PORTS_NOT_SUPPORTED;
    for (const TiXmlElement* child = ports->FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
        const std::string& name = child->ValueStr();
        if (name == "tarball") {
            readPreferenceAttribute(child, "src", form.tarballUrl.text);
            readPreferenceError(child, form.tarballUrl, form);
        } else if (name == "target") {
            readPreferenceAttribute(child, "path", form.portsDir.text);
            // Read-only is the default: a missing attribute, or any value but exactly "false",
            // keeps the directory locked.
            form.portsDirReadOnly = attributeOrEmpty(child, "readonly") != "false";
            readPreferenceError(child, form.portsDir, form);
        } else if (name == "cvsup") {
            form.useCvsup = attributeIsTrue(child, "use");
            readPreferenceAttribute(child, "from", form.cvsupUrl.text);
            readPreferenceError(child, form.cvsupUrl, form);
        } else if (name == "master_site_override") {
            // GetText returns null for an element without text, and building a string from null is
            // undefined, so the empty element that setPreferencesRequest writes for an empty text
            // is turned back into "" here.
            const char* text = child->GetText();
            form.masterSiteOverride.text = text != nullptr ? text : "";
            readPreferenceError(child, form.masterSiteOverride, form);
        }
    }
}

// The first "preferences" element among `first` and its following siblings.
const TiXmlElement* findPreferences(const TiXmlElement* first) {
    for (const TiXmlElement* element = first; element != nullptr; element = element->NextSiblingElement())
        if (element->ValueStr() == "preferences") return element;
    return nullptr;
}

// The preferences in force, as the installer tells them; the page's
// initial values when it tells none.
PreferencesForm storedPreferences(Backend& backend) {
    TiXmlDocument document;
    PreferencesForm stored;
    {
        // TinyXML by default folds runs of white space in text into one space, which would join
        // the lines of a multi-line text such as master_site_override. The guard lives in its own
        // block, so its effect ends with the parse.
        const KeepAnswerWhiteSpace keep;
        document.Parse(backend.roundTrip(kPreferencesRequest).c_str(), nullptr, TIXML_ENCODING_UTF8);
    }
    const TiXmlElement* root = document.RootElement();
    // After an unreadable or error answer the record keeps its initial values: source unlocked and
    // ports mode PORTS_PRODUCT. That differs from a good answer without a ports element, which
    // gives PORTS_NOT_SUPPORTED.
    if (root != nullptr && attributeOrEmpty(root, "status") != "error")
        if (const TiXmlElement* preferences = findPreferences(root->FirstChildElement()))
            parsePreferencesAnswer(preferences, stored);
    return stored;
}

// A language the form asks for that differs from the one in use switches
// the installer and the web server to it; a language not offered is
// refused, and a form without one changes nothing.
void switchLanguage(Backend& backend, const std::string& form) {
    std::string locale;
    // A missing variable and an empty one both mean that no language was chosen.
    if (!preferenceFormValue(form, "login_locale", locale) || locale.empty()) return;
    // The same cut is applied to the wanted and the current locale, so the two are compared in the
    // same form and a difference behind the dot does not count as a change.
    const std::string wanted = beforeFirstDot(locale);
    if (wanted == beforeFirstDot(Messages::getLocale())) return;
    if (!isOfferedLocale(wanted)) {
        LogRecord(2, LOG_LINE) << "DEBUG: preferences: ignoring a language that is not offered";
        return;
    }
    setWebLocale(backend, wanted);
}

void warnLockedChange(const char* what) {
    LogRecord(0, LOG_LINE) << "Warning: User changed locked source URL settings (" << what
                           << "). You've been warned!";
}

// The form reader of the page: the post over the preferences in force, as
// set_preferences.
void readPreferencesForm(callback_arg* arg, Backend& backend, std::string& answer) {
    const std::string form = postedForm(arg);
    // The stored preferences must be read before the form, because they supply the source fields
    // the form leaves out and the proxy password the page never shows.
    const PreferencesForm stored = storedPreferences(backend);
    // Kept for handlePreferencesPage, which draws the page after this function's local records are
    // gone.
    lockedAtPost = stored.locked;
    const PreferencesForm posted = readPostedPreferences(form, stored);
    // The switch comes before the request below, so the installer already uses the new language
    // when it answers.
    switchLanguage(backend, form);
    answer = backend.roundTrip(setPreferencesRequest(posted));
}

TiXmlElement& appendPreferenceElement(TiXmlElement& parent, const char* name) {
    // LinkEndChild takes ownership of the new element, so nobody may delete it. The returned
    // reference stays valid as long as the document that owns the tree.
    return *parent.LinkEndChild(new TiXmlElement(name))->ToElement();
}

const char* preferenceTruth(bool value) { return value ? "true" : "false"; }

// The inverse of the type comparisons in parseSource; the two must keep the same words, or a
// stored type would not survive being read and sent back.
const char* sourceTypeName(int type) {
    switch (type) {
    case SOURCE_MIRROR: return "mirror";
    case SOURCE_LOCAL: return "local";
    default: return "talvo";
    }
}

// PORTS_NOT_SUPPORTED would also come out as "product", but setPreferencesRequest leaves out the
// whole ports element in that mode and does not call this.
const char* portsUseName(int mode) {
    switch (mode) {
    case PORTS_SYSTEM: return "system";
    case PORTS_CUSTOM: return "custom";
    default: return "product";
    }
}

std::string preferenceStatus(bool valid) { return valid ? "label" : "label form-error"; }

// Fills a pair of template fields for one name. For a rejected "mirror_url", mirror_url_status
// becomes "label form-error" and mirror_url_errmsg holds the error box; for an accepted one they
// are "label" and empty.
void setPreferenceVerdict(PageFields& fields, const std::string& name, bool valid, const std::string& error) {
    fields[name + "_status"] = preferenceStatus(valid);
    fields[name + "_errmsg"] = valid ? std::string() : error;
}

void setPreferenceVerdict(PageFields& fields, const std::string& name, const PreferenceField& field) {
    setPreferenceVerdict(fields, name, field.valid, field.error);
}

const char* preferenceChecked(bool on) { return on ? "checked" : ""; }

// Template values are plain text replacements, so whatever came from the installer or the user is
// escaped here. `missing` says that there were no preferences to show.
void fillPreferenceFields(PageFields& fields, const PreferencesForm& form, bool missing) {
    std::string selector;
    buildLanguageSelector(selector, false);
    fields["language_selector"] = selector;
    fields["source_type_official_selected"] = form.sourceType == SOURCE_OFFICIAL ? "selected" : "";
    fields["source_type_mirror_selected"] = form.sourceType == SOURCE_MIRROR ? "selected" : "";
    fields["source_type_local_selected"] = form.sourceType == SOURCE_LOCAL ? "selected" : "";
    // Without preferences the form shows mere defaults, and sending those would overwrite the real
    // settings, so the button is disabled.
    fields["submit_disabled"] = missing ? "disabled" : "";
    fields["show_validation_warning"] = form.allValid ? "no" : "yes";
    // Browsers do not send disabled controls. readPostedPreferences therefore finds no source
    // fields in a post from a locked page and keeps the stored ones.
    fields["source_controls_disabled"] = form.locked ? "disabled" : "";
    fields["mirror_url"] = escapeForPage(form.mirrorUrl.text);
    fields["source_path"] = escapeForPage(form.sourcePath.text);
    fields["target_path"] = escapeForPage(form.targetPath.text);
    fields["proxy_host"] = escapeForPage(form.proxyHost);
    fields["proxy_port"] = escapeForPage(form.proxyPort);
    fields["proxy_user"] = escapeForPage(form.proxyUser);
    // The stored password stays with the installer: an empty field keeps it.
    fields["proxy_pwd"] = "";
    fields["use_proxy"] = preferenceChecked(form.useProxy);
    fields["proxy_auth"] = preferenceChecked(form.proxyAuth);
    // The error boxes go in as they are, since readPreferenceError has already escaped the
    // installer's text inside them.
    setPreferenceVerdict(fields, "mirror_url", form.mirrorUrl);
    setPreferenceVerdict(fields, "source_path", form.sourcePath);
    setPreferenceVerdict(fields, "target_path", form.targetPath);
    setPreferenceVerdict(fields, "proxy", form.proxy.valid, form.proxy.error);
    setPreferenceVerdict(fields, "proxy_auth", form.proxyAuthVerdict.valid, form.proxyAuthVerdict.error);
    setPreferenceVerdict(fields, "tarball_url", form.tarballUrl);
    setPreferenceVerdict(fields, "ports_dir", form.portsDir);
    setPreferenceVerdict(fields, "cvsup", form.cvsupUrl);
    setPreferenceVerdict(fields, "mso", form.masterSiteOverride);
    fields["show_freebsd_specific_controls"] = form.portsMode == PORTS_NOT_SUPPORTED ? "no" : "yes";
    // The three modes exclude each other, so at most one of these is checked; with
    // PORTS_NOT_SUPPORTED none is.
    fields["use_system_ports"] = preferenceChecked(form.portsMode == PORTS_SYSTEM);
    fields["use_product_ports"] = preferenceChecked(form.portsMode == PORTS_PRODUCT);
    fields["use_custom_ports"] = preferenceChecked(form.portsMode == PORTS_CUSTOM);
    fields["tarball_url"] = escapeForPage(form.tarballUrl.text);
    fields["ports_dir"] = escapeForPage(form.portsDir.text);
    fields["cvsup_url"] = escapeForPage(form.cvsupUrl.text);
    // A text area shows its line breaks as they are.
    fields["master_site_override"] = escapeAttribute(form.masterSiteOverride.text);
    fields["readonly_ports_dir"] = form.portsDirReadOnly ? "disabled" : "";
    fields["do_cvsup"] = preferenceChecked(form.useCvsup);
}

} // namespace

int sourceTypeCode(const std::string& formValue) {
    if (formValue == "mirror") return SOURCE_MIRROR;
    if (formValue == "local") return SOURCE_LOCAL;
    return SOURCE_OFFICIAL;
}

void parsePreferencesAnswer(const TiXmlElement* preferences, PreferencesForm& form) {
    // No ports element: no ports block.
    form.portsMode = PORTS_NOT_SUPPORTED;
    // Elements are matched by name in any order, and unknown ones are skipped. The record is
    // filled in place, so a caller should pass a fresh one unless it wants old values to remain.
    for (const TiXmlElement* child = preferences->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        if (child->ValueStr() == "source") parseSource(child, form);
        if (child->ValueStr() == "proxy") parseProxy(child, form);
        if (child->ValueStr() == "ports") parsePorts(child, form);
    }
}

PreferencesForm readPostedPreferences(const std::string& form, const PreferencesForm& stored) {
    PreferencesForm posted;
    // The lock and the source fields start from the stored record and are replaced only by
    // variables the form really carries. The other fields have no such fallback: when missing from
    // the form, they become empty or false.
    posted.locked = stored.locked;
    posted.sourceType = stored.sourceType;
    posted.mirrorUrl.text = stored.mirrorUrl.text;
    posted.sourcePath.text = stored.sourcePath.text;
    std::string value;
    if (preferenceFormValue(form, "srctype", value)) {
        // A change to a locked source is logged and not undone: the posted value stays in the
        // record and goes to the installer with the request.
        posted.sourceType = sourceTypeCode(value);
        if (stored.locked && posted.sourceType != stored.sourceType) warnLockedChange("source type");
    }
    if (preferenceFormValue(form, "mirror_url", value)) {
        // Trimming comes before the comparison, so blanks typed around an unchanged address do not
        // count as a change to a locked source.
        posted.mirrorUrl.text = trim(value);
        if (stored.locked && posted.mirrorUrl.text != stored.mirrorUrl.text) warnLockedChange("remote URL");
    }
    if (preferenceFormValue(form, "source_path", value)) {
        posted.sourcePath.text = trim(value);
        if (stored.locked && posted.sourcePath.text != stored.sourcePath.text) warnLockedChange("local path");
    }
    posted.targetPath.text = trim(preferenceFormValue(form, "target_path"));
    posted.proxyHost = trim(preferenceFormValue(form, "proxy_host"));
    posted.proxyPort = preferenceFormValue(form, "proxy_port");
    posted.proxyUser = preferenceFormValue(form, "proxy_user");
    posted.proxyPassword = preferenceFormValue(form, "proxy_pwd");
    posted.tarballUrl.text = trim(preferenceFormValue(form, "tarball_url"));
    posted.portsDir.text = trim(preferenceFormValue(form, "ports_dir"));
    posted.cvsupUrl.text = trim(preferenceFormValue(form, "cvsup_url"));
    posted.masterSiteOverride.text = trim(preferenceFormValue(form, "master_site_override"));
    // Browsers leave an unticked checkbox out of the post, so a missing variable has to mean false
    // here.
    posted.useProxy = preferenceFormValue(form, "use_proxy") == "true";
    posted.proxyAuth = preferenceFormValue(form, "proxy_auth") == "true";
    posted.useCvsup = preferenceFormValue(form, "cvsup") == "true";
    const std::string snapshot = preferenceFormValue(form, "snapshot");
    // A form without one of the three known choices, as on a system whose page has no ports block,
    // gives PORTS_NOT_SUPPORTED, and setPreferencesRequest then sends no ports element.
    posted.portsMode = snapshot == "system_ports"    ? PORTS_SYSTEM
                       : snapshot == "product_ports" ? PORTS_PRODUCT
                       : snapshot == "custom_ports"  ? PORTS_CUSTOM
                                                     : PORTS_NOT_SUPPORTED;
    // The page never shows the stored password: left empty, it stays.
    if (posted.proxyAuth && posted.proxyPassword.empty() && posted.proxyUser == stored.proxyUser)
        posted.proxyPassword = stored.proxyPassword;
    return posted;
}

// The request is built as a tree and not as text, so TinyXML escapes the values: an address with
// "a&b" goes out as "a&amp;b". The element names mirror those read by parsePreferencesAnswer and
// its helpers.
std::string setPreferencesRequest(const PreferencesForm& form) {
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "yes"));
    TiXmlElement& request = *document.LinkEndChild(new TiXmlElement("request"))->ToElement();
    appendPreferenceElement(request, "command").SetAttribute("value", "set_preferences");
    TiXmlElement& preferences = appendPreferenceElement(request, "preferences");

    TiXmlElement& source = appendPreferenceElement(preferences, "source");
    source.SetAttribute("type", sourceTypeName(form.sourceType));
    appendPreferenceElement(source, "mirror").SetAttribute("src", form.mirrorUrl.text);
    appendPreferenceElement(source, "source").SetAttribute("path", form.sourcePath.text);
    appendPreferenceElement(source, "target").SetAttribute("path", form.targetPath.text);

    // Host and port go as typed even when the proxy is off.
    TiXmlElement& proxy = appendPreferenceElement(preferences, "proxy");
    proxy.SetAttribute("use", preferenceTruth(form.useProxy));
    proxy.SetAttribute("host", form.proxyHost);
    proxy.SetAttribute("port", form.proxyPort);
    TiXmlElement& auth = appendPreferenceElement(proxy, "auth");
    auth.SetAttribute("use", preferenceTruth(form.proxyAuth));
    auth.SetAttribute("user", form.proxyUser);
    auth.SetAttribute("password", form.proxyPassword);

    if (form.portsMode != PORTS_NOT_SUPPORTED) {
        TiXmlElement& ports = appendPreferenceElement(preferences, "ports");
        ports.SetAttribute("use", portsUseName(form.portsMode));
        // The archive address has a meaning for custom ports alone, so the other modes omit the
        // element, whereas the target directory goes out in each supported mode.
        if (form.portsMode == PORTS_CUSTOM) appendPreferenceElement(ports, "tarball").SetAttribute("src", form.tarballUrl.text);
        appendPreferenceElement(ports, "target").SetAttribute("path", form.portsDir.text);
        TiXmlElement& cvsup = appendPreferenceElement(ports, "cvsup");
        cvsup.SetAttribute("use", preferenceTruth(form.useCvsup));
        cvsup.SetAttribute("from", form.cvsupUrl.text);
        TiXmlElement& override = appendPreferenceElement(ports, "master_site_override");
        // An empty text adds no text node, but the element itself is still sent.
        if (!form.masterSiteOverride.text.empty())
            override.LinkEndChild(new TiXmlText(form.masterSiteOverride.text));
    }

    std::ostringstream text;
    // Streaming prints the tree in TinyXML's compact form, without indentation or line breaks of
    // its own; the final newline is added by hand.
    text << document;
    return text.str() + "\n";
}

void handlePreferencesPage(callback_arg* arg, Backend& backend, PageAccessCheck checkAccess) {
    if (!checkAccess(arg, backend)) return;
    // The variable outlives the request, so without this a GET would take over the lock state of
    // an earlier post.
    lockedAtPost.reset();
    // For a post, readPreferencesForm runs inside this call and may set lockedAtPost, so that
    // variable means something only after the call returns. AS_SENT keeps the line breaks of
    // multi-line texts.
    const BackendAnswer answer =
        askBackend(arg, backend, kPreferencesRequest, readPreferencesForm, AnswerSpacing::AS_SENT);
    // The browser already has its reply, and writing the page as well would append a second one.
    if (answer.replied()) return;

    PageFields fields;
    setVersionField(fields);
    PreferencesForm form;
    // `preferences` points into the tree held by `answer`, so `answer` must live until the values
    // have been copied into the form.
    const TiXmlElement* preferences = findPreferences(answer.first);
    if (preferences != nullptr) parsePreferencesAnswer(preferences, form);
    else form.portsMode = PORTS_NOT_SUPPORTED;
    // A rejected post comes back as sent; the lock is the one in force.
    if (lockedAtPost) form.locked = *lockedAtPost;
    fillPreferenceFields(fields, form, preferences == nullptr);
    fields["csrf_token"] = escapeForPage(getCsrfToken());
    fillMessageBoxes(fields, answer.warnings, answer.errorText);
    sendTemplatePage(arg, kPreferencesTemplate, fields);
}
