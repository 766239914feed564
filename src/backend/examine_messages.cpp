/*
 * Converts between XML and plain values for the smaller exchanges around an installation. The send
 * functions append one element to the root of an answer that must already be begun; the parse
 * functions read the request. parseExamineIgnore does both, as it sends the warnings again when
 * the user has not chosen to ignore them. Icon bytes go through base64Lines before they become the
 * text of an element.
 */
#include "backend/examine_messages.h"

#include <cstdint>
#include <memory>

#include <tinyxml.h>

#include "backend/answer_elements.h"
#include "core/error.h"
#include "core/log.h"
#include "core/util.h"

void sendExamineWarnings(BackendProtocol& answer, const ComponentsExamine::results_t& warnings) {
    answer.setStatus("ok");
    auto examine = std::make_unique<TiXmlElement>("examine");
    TiXmlElement& list = answer::appendElement(*examine, "warnings");
    for (const ComponentsExamine::Result& result : warnings) {
        TiXmlElement& warning = answer::appendElement(list, "warning");
        warning.SetAttribute("name", result.name);
        answer::appendTextElement(warning, "output", result.output);
        answer::appendTextElement(warning, "error", result.error);
    }
    answer.getAnswerRoot()->LinkEndChild(examine.release());
}

bool parseExamineIgnore(BackendProtocol& answer, const tinybind::Element& root,
                        const ComponentsExamine::results_t& warnings) {
    tinybind::Element examine = root;
    if (!tinybind::findChild(examine, "examine")) throw WX_INTERNAL_ERROR("BackendProtocol");
    // A missing or misspelt "ignore" raises tinybind::err here instead of counting as a refusal.
    if (BackendProtocol::parseBoolAttribute(examine, "ignore")) return true;
    sendExamineWarnings(answer, warnings);
    // Has to follow sendExamineWarnings, which sets the status to "ok" itself.
    answer.setStatus("warning");
    return false;
}

void sendBestWithInfo(BackendProtocol& answer, const std::vector<CompatibilityRecord>& records) {
    answer.setStatus("warning");
    auto info = std::make_unique<TiXmlElement>("bestwith_info");
    for (const CompatibilityRecord& record : records) {
        TiXmlElement& product = answer::appendElement(*info, "product");
        product.SetAttribute("id", record.product_id);
        product.SetAttribute("description", record.product_name);
        product.SetAttribute("version", record.version);
        // A record without entries still leaves its "product" in the report, with no "bestwith"
        // below it.
        for (const BestWithEntry& entry : record.entries) {
            TiXmlElement& companion = answer::appendElement(product, "bestwith");
            companion.SetAttribute("id", entry.product_id);
            companion.SetAttribute("description", entry.product_name);
            companion.SetAttribute("version", entry.best_version);
            companion.SetAttribute("instead_of", entry.selected_version);
        }
    }
    answer.getAnswerRoot()->LinkEndChild(info.release());
}

bool parseConfirmReinstallOldPatch(const tinybind::Element& root, bool& confirm) {
    tinybind::Element question = root;
    if (!tinybind::findChild(question, "reinstall_old_patch")) return false;
    // Read by toBool, not by the strict parseBoolAttribute that handles "ignore" and "enabled".
    confirm = toBool(tinybind::attributeOrEmpty(question, "confirm"));
    return true;
}

void sendConfirmReinstallOldPatch(BackendProtocol& answer, bool needsConfirm) {
    LogRecord(3, LOG_LINE) << "DEBUG : BackendProtocol::sendConfirmReinstallOldPatch : " << needsConfirm;
    answer::appendElement(*answer.getAnswerRoot().element, "reinstall_old_patch")
        .SetAttribute("needs_confirm", answer::boolText(needsConfirm));
}

ProductIconRequest parseGetProductIcon(const tinybind::Element& root) {
    const tinybind::Element command = tinybind::getChild(root, "command");
    ProductIconRequest request;
    // A missing "prod_id" gives an empty id, whereas a missing "enabled" raises an error on the
    // next line.
    request.productId = tinybind::attributeOrEmpty(command, "prod_id");
    request.enabled = BackendProtocol::parseBoolAttribute(command, "enabled");
    return request;
}

std::string base64Lines(const std::string& bytes) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    // Four characters per three bytes begun, plus two for each line of 76, plus two against
    // rounding down. For 57 bytes: 59 / 3 = 19, times 4 is 76, times 78 / 76 is 78, plus 2 is 80;
    // the text takes 78.
    text.reserve((bytes.size() + 2) / 3 * 4 * 78 / 76 + 2);
    size_t lineLength = 0;
    // The break is added as soon as a line is full, so 57 bytes end with CR LF while a shorter
    // last line has none.
    auto put = [&](char c) {
        text += c;
        if (++lineLength == 76) {
            text += "\r\n";
            lineLength = 0;
        }
    };
    for (size_t at = 0; at < bytes.size(); at += 3) {
        const size_t left = bytes.size() - at;
        // Without the cast to unsigned char, a byte from 0x80 up could be sign-extended and spoil
        // the upper bits. The single byte 0x41 gives the group 0x410000, whose first two sextets
        // are both 16, so the text is "QQ==".
        uint32_t group = static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 16;
        if (left > 1) group |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
        if (left > 2) group |= static_cast<unsigned char>(bytes[at + 2]);
        put(kAlphabet[(group >> 18) & 0x3f]);
        put(kAlphabet[(group >> 12) & 0x3f]);
        put(left > 1 ? kAlphabet[(group >> 6) & 0x3f] : '=');
        put(left > 2 ? kAlphabet[group & 0x3f] : '=');
    }
    return text;
}

void sendProductIcon(BackendProtocol& answer, const std::string& bytes) {
    if (bytes.empty()) throw WX_INTERNAL_ERROR("BackendProtocol");
    TiXmlElement& data = answer::appendTextElement(*answer.getAnswerRoot().element, "data", base64Lines(bytes));
    data.SetAttribute("encoding", "base64");
}

int parseGetLog(const tinybind::Element& root) {
    const std::string size = tinybind::attributeOrEmpty(tinybind::getChild(root, "command"), "size");
    // Tested apart, so that a request lacking the size is an internal error, while a wrong number
    // is a user error from parseRequestNumber.
    if (size.empty()) throw WX_INTERNAL_ERROR("BackendProtocol");
    return parseRequestNumber(size, "size", 0, INT32_MAX);
}

void sendLog(BackendProtocol& answer, const std::string& text) {
    answer::appendTextElement(*answer.getAnswerRoot().element, "log", text);
}
