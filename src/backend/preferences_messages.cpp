/*
 * Translates the installer's settings between XML and plain values and sends back the ones it
 * rejects. parsePreferences runs a reader for each block that is present and counts the errors,
 * while the messages are attached to the request's own elements. Any error makes rejectPreferences
 * copy the marked request into the answer, so marks have to be in place before that copy.
 * checkPreferencesSource is a separate step that rejects in the same way, after testing the mirror
 * address or the local directory itself.
 */
#include "backend/preferences_messages.h"

#include <cctype>
#include <functional>
#include <memory>

#include <sys/stat.h>

#include "backend/answer_elements.h"
#include "config/options.h"
#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/util.h"
#include "messages/messages.h"

namespace {

// Shared by the reading and the writing side, so that a type sent to the page is recognised when
// it comes back.
const char* const kTalvo = "talvo";
const char* const kMirror = "mirror";
const char* const kLocal = "local";
constexpr int kMaxPort = 65535;

bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

std::string preferenceAttribute(const tinybind::Element& element, const std::string& name) {
    return tinybind::attributeOrEmpty(element, name);
}

// Reads one block; a binding error ends it with a mark on the block's element.
void readBlock(const tinybind::Element& block, int& errors, const std::function<void()>& read) {
    try {
        read();
    } catch (const tinybind::err& failure) {
        // The note is a temporary whose destructor appends the message at the end of this
        // statement. Kept in a longer-lived variable, it could miss the copy made by
        // rejectPreferences.
        BackendProtocol::ElementError(block) << "XML error: " << failure.text;
        ++errors;
    }
}

void readSource(const tinybind::Element& block, Preferences& preferences, int& errors) {
    const std::string type = preferenceAttribute(block, "type");
    if (type == kTalvo) {
        preferences.source = kDefaultSourceUrl;
    } else if (type == kMirror) {
        preferences.source = preferenceAttribute(tinybind::getChild(block, "mirror"), "src");
    } else if (type == kLocal) {
        preferences.source = preferenceAttribute(tinybind::getChild(block, "source"), "path");
    } else if (type.empty()) {
        BackendProtocol::ElementError(block) << "Attribute 'type' is empty";
        ++errors;
    } else {
        BackendProtocol::ElementError(block) << "Invalid source type: " << type;
        ++errors;
    }
    // Read after a bad type too, so the target is taken over even when the source has been marked.
    preferences.target = preferenceAttribute(tinybind::getChild(block, "target"), "path");
}

void readProxy(const tinybind::Element& block, Downloader::Proxy& proxy, int& errors) {
    const std::string use = preferenceAttribute(block, "use");
    if (use == "false") {
        // Switched off: nothing of the old proxy may stay in force.
        proxy = Downloader::Proxy();
        return;
    }
    // Any other value, a missing one included, leaves the proxy as it was.
    if (use != "true") return;
    proxy.host = preferenceAttribute(block, "host");
    if (!proxy.wellFormed()) {
        // libcurl refuses such a host on every download, and each download
        // would wait out its retries before it failed.
        BackendProtocol::ElementError(block) << Messages::get("err_not_hostname");
        ++errors;
    }
    const std::string port = preferenceAttribute(block, "port");
    try {
        // An empty port is stored as 0 and is no error. "8080" gives 8080, while "70000" lies
        // above kMaxPort and ends in the handler below, leaving the old port in place.
        proxy.port = port.empty() ? 0 : parseRequestNumber(port, "port", 0, kMaxPort);
    } catch (const error&) {
        // A value the user typed: marked beside the proxy field like the
        // other values the page can show as wrong.
        BackendProtocol::ElementError(block) << requestNumberMessage("port", 0, kMaxPort);
        ++errors;
    }
    tinybind::Element auth = block;
    // Without "auth" the earlier user and password stay; they are cleared only by an explicit
    // "false". The copy of the handle is needed because findChild moves it.
    if (!tinybind::findChild(auth, "auth")) return;
    const std::string authUse = preferenceAttribute(auth, "use");
    if (authUse == "false") {
        proxy.user.clear();
        proxy.password.clear();
    } else if (authUse == "true") {
        proxy.user = preferenceAttribute(auth, "user");
        proxy.password = preferenceAttribute(auth, "password");
    }
}

// Copies the request's marked preferences into the answer, as rejected.
void rejectPreferences(BackendProtocol& answer, const tinybind::Element& element) {
    answer.setStatus("bad_values");
    // The element still belongs to the request's document and LinkEndChild takes ownership, so a
    // deep copy is linked, never the element itself.
    answer.getAnswerRoot()->LinkEndChild(tinybind::deepCopy(element).release());
}

bool isExistingDirectory(const std::string& path) {
    struct stat status;
    // The order matters: a relative path is refused before stat could resolve it against the
    // working directory, and status is read only after stat has filled it. stat follows symbolic
    // links, so a link to a directory is accepted.
    return isAbsolutePath(path) && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// http, https or ftp, in any case, and something after "://".
bool isMirrorUrl(const std::string& url) {
    const std::size_t colon = url.find("://");
    if (colon == std::string::npos || colon + 3 >= url.size()) return false;
    std::string scheme = url.substr(0, colon);
    // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned
    // char.
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "http" || scheme == "https" || scheme == "ftp";
}

void readPorts(const tinybind::Element& block, Preferences& preferences) {
    preferences.portsUse = preferenceAttribute(block, "use");
    // Emptied unless the use is "custom", so an old address does not linger, and "tarball" is
    // looked for in the custom case alone.
    preferences.tarballSrc =
        preferences.portsUse == "custom" ? preferenceAttribute(tinybind::getChild(block, "tarball"), "src") : std::string();
    const tinybind::Element cvsup = tinybind::getChild(block, "cvsup");
    // Unlike tarballSrc, cvsupFrom keeps its earlier value when cvsup is not in use.
    if (preferenceAttribute(cvsup, "use") == "true") preferences.cvsupFrom = preferenceAttribute(cvsup, "from");
    preferences.masterSiteOverride = tinybind::getText(tinybind::getChild(block, "master_site_override"), true);
    preferences.portsTarget = preferenceAttribute(tinybind::getChild(block, "target"), "path");
}

} // namespace

// The type is derived from the source text: the default address first, then an absolute path such
// as "/mnt/disk" as local, and anything else as a mirror. The lock is not reported for the default
// source.
void sendPreferences(BackendProtocol& answer, const std::string& source, bool locked, const std::string& target,
                     const Downloader::Proxy& proxy) {
    auto preferences = std::make_unique<TiXmlElement>("preferences");
    TiXmlElement& sourceElement = answer::appendElement(*preferences, "source");
    if (source == kDefaultSourceUrl) {
        sourceElement.SetAttribute("type", kTalvo);
    } else if (isAbsolutePath(source)) {
        sourceElement.SetAttribute("type", kLocal);
        if (locked) sourceElement.SetAttribute("locked", "true");
        answer::appendElement(sourceElement, "source").SetAttribute("path", source);
    } else {
        sourceElement.SetAttribute("type", kMirror);
        if (locked) sourceElement.SetAttribute("locked", "true");
        answer::appendElement(sourceElement, "mirror").SetAttribute("src", source);
    }
    // Placed inside "source" for all three types, which is where readSource looks for it.
    answer::appendElement(sourceElement, "target").SetAttribute("path", target);

    TiXmlElement& proxyElement = answer::appendElement(*preferences, "proxy");
    // An empty host stands for no proxy; the port and the login are then left out altogether.
    if (proxy.host.empty()) {
        proxyElement.SetAttribute("use", "false");
    } else {
        proxyElement.SetAttribute("use", "true");
        proxyElement.SetAttribute("host", proxy.host);
        proxyElement.SetAttribute("port", std::to_string(proxy.port));
        // The user name decides: a password without one is not sent.
        if (!proxy.user.empty()) {
            TiXmlElement& auth = answer::appendElement(proxyElement, "auth");
            auth.SetAttribute("user", proxy.user);
            auth.SetAttribute("password", proxy.password);
        }
    }
    answer.getAnswerRoot()->LinkEndChild(preferences.release());
}

// Later blocks are read even if an earlier one failed, so one answer can show the errors of them
// all. Values stored before or beside an error remain in preferences, so the caller should use it
// only when the result is true. Absent blocks leave their settings unchanged.
bool parsePreferences(BackendProtocol& answer, Preferences& preferences, const tinybind::Element& element) {
    int errors = 0;
    tinybind::Element source = element;
    if (tinybind::findChild(source, "source"))
        readBlock(source, errors, [&] { readSource(source, preferences, errors); });
    tinybind::Element proxy = element;
    if (tinybind::findChild(proxy, "proxy")) readBlock(proxy, errors, [&] { readProxy(proxy, preferences.proxy, errors); });
    tinybind::Element ports = element;
    if (tinybind::findChild(ports, "ports")) readBlock(ports, errors, [&] { readPorts(ports, preferences); });
    if (errors == 0) return true;
    rejectPreferences(answer, element);
    return false;
}

bool checkPreferencesSource(BackendProtocol& answer, const tinybind::Element& element) {
    tinybind::Element source = element;
    if (!tinybind::findChild(source, "source")) return true;
    const std::string type = preferenceAttribute(source, "type");
    tinybind::Element location = source;
    // findChild runs only if the type matches, so location is still the "source" block when the
    // next branch tries it.
    if (type == kMirror && tinybind::findChild(location, "mirror")) {
        if (isMirrorUrl(preferenceAttribute(location, "src"))) return true;
        BackendProtocol::ElementError(location) << Messages::get("err_not_url");
    } else if (type == kLocal && tinybind::findChild(location, "source")) {
        const std::string path = preferenceAttribute(location, "path");
        if (isExistingDirectory(path)) return true;
        BackendProtocol::ElementError(location) << (messageFormat("err_open_missingdir") % escapeControls(path)).str();
    } else {
        // Nothing to test: another type, or a location element that is absent.
        return true;
    }
    rejectPreferences(answer, element);
    return false;
}

std::string parseSetLocale(const tinybind::Element& root) {
    tinybind::Element locale = root;
    if (!tinybind::findChild(locale, "locale"))
        throw error(3, 1, 1, 3) << "Invalid 'set_locale' request: " << locale.error;
    const std::string name = preferenceAttribute(locale, "name");
    const std::string suffix = ".UTF-8";
    std::string code = name;
    // "de_DE.UTF-8" has 11 characters and is cut to the 5 of "de_DE". The strict comparison keeps
    // a name that is nothing but the suffix from becoming an empty code.
    if (code.size() > suffix.size() && code.compare(code.size() - suffix.size(), suffix.size(), suffix) == 0)
        code.resize(code.size() - suffix.size());
    for (const auto& language : Messages::getLanguages())
        if (language.first == code) return name;
    throw error(2, 1, 1, 1) << "Invalid 'set_locale' request: unknown locale '" << escapeControls(name) << "'";
}
