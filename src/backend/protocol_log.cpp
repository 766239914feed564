/*
 * Masks secrets in XML before it is logged. Nodes are cloned and masked, request text is parsed,
 * masked and printed again, and text that does not parse goes through a regular expression. Both
 * tree paths meet in mask, which also collects the ids of password settings as it passes them.
 * That set is shared by the whole process under one mutex, so an answer has to pass through here
 * first for a later request to be recognised by its ids.
 */
#include "backend/protocol_log.h"

#include <memory>
#include <mutex>
#include <set>

#include <boost/regex.hpp>
#include <tinyxml.h>

#include "config/secret_mask.h"
#include "core/tinybind.h"

namespace {

std::mutex& secretSettingsMutex() {
    static std::mutex mutex;
    return mutex;
}

// Touch the set only with secretSettingsMutex held; ids are added and never removed.
std::set<std::string>& secretSettings() {
    static std::set<std::string> ids;
    return ids;
}

bool isSecretSetting(const TiXmlElement& setting) {
    const std::string* id = setting.Attribute(std::string("id"));
    const std::string* type = setting.Attribute(std::string("type"));
    if (id != nullptr && type != nullptr && *type == "password") {
        std::lock_guard<std::mutex> hold(secretSettingsMutex());
        secretSettings().insert(*id);
        return true;
    }
    // A password setting without an id cannot be remembered but is masked all the same.
    if (type != nullptr && *type == "password") return true;
    if (id == nullptr) return false;
    if (isSecretName(*id)) return true;
    std::lock_guard<std::mutex> hold(secretSettingsMutex());
    return secretSettings().count(*id) != 0;
}

// Masks the element and everything below it; true when anything was masked.
bool mask(TiXmlElement& element) {
    bool masked = false;
    for (TiXmlAttribute* attribute = element.FirstAttribute(); attribute != nullptr; attribute = attribute->Next()) {
        if (!isSecretName(attribute->NameTStr())) continue;
        attribute->SetValue(kMaskedSecret);
        masked = true;
    }
    if (element.ValueStr() == "setting" && isSecretSetting(element)) {
        for (const char* name : {"value", "default"}) {
            // Absent attributes are skipped, as SetAttribute would add them.
            if (element.Attribute(name) == nullptr) continue;
            element.SetAttribute(name, kMaskedSecret);
            masked = true;
        }
    }
    // The call to mask stands left of the || so that later siblings are still walked after a hit.
    for (TiXmlElement* child = element.FirstChildElement(); child != nullptr; child = child->NextSiblingElement())
        masked = mask(*child) || masked;
    return masked;
}

bool maskNode(TiXmlNode& node) {
    if (TiXmlElement* element = node.ToElement()) return mask(*element);
    bool masked = false;
    for (TiXmlElement* child = node.FirstChildElement(); child != nullptr; child = child->NextSiblingElement())
        masked = mask(*child) || masked;
    return masked;
}

} // namespace

std::string printCompact(const TiXmlNode& node) {
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    node.Accept(&printer);
    return printer.Str();
}

std::string printedForLog(const TiXmlNode& node) {
    // Masking edits in place, and the caller's node must keep its real values.
    std::unique_ptr<TiXmlNode> copy(node.Clone());
    maskNode(*copy);
    return printCompact(*copy);
}

std::string requestForLog(const std::string& text) {
    tinybind::Document document;
    try {
        // With the request reader's checks: no NUL, no nesting deep enough
        // to exhaust the stack.
        document.parse(text);
        // Text with nothing masked is returned as received, with its own whitespace.
        if (!maskNode(document)) return text;
        return printCompact(document);
    } catch (const tinybind::err&) {
    }
    // Not XML: mask what looks like a secret attribute's value all the same.
    static const boost::regex secretAttribute("([A-Za-z_:.-]*[Pp][Aa][Ss][Ss][A-Za-z_:.-]*\\s*=\\s*)(\"[^\"]*\"?|'[^']*'?|[^\\s>]*)");
    // The closing quote is optional, so a value cut off at the end of the text is covered too:
    // password='ab c becomes password="***".
    return boost::regex_replace(text, secretAttribute, std::string("$1\"") + kMaskedSecret + "\"");
}
