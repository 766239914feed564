#pragma once

#include <string>

#include <tinyxml.h>

#include "backend/backend_protocol.h"
#include "core/error.h"
#include "core/tinybind.h"
#include "support/error_text.h"

namespace backendtest {

using wxtest::describeError;

// The document or element as text in which only content counts: attributes
// sorted by name, printed compactly, the declaration left out.
std::string canonicalXml(const TiXmlNode& node);
std::string canonicalXml(const std::string& text);

// The answer (finished) in canonical form.
std::string canonicalAnswer(BackendProtocol& protocol);

// Expects the answer to equal tests/data/backend/<name> in canonical form.
// With WX_WRITE_GOLDEN=1 in the environment the file is written instead
// (for a reviewed change of the documents).
void expectGolden(BackendProtocol& protocol, const std::string& name);

// A request document parsed from text, with the request reader's checks.
struct ParsedRequest {
    explicit ParsedRequest(const std::string& text);
    BackendRequest request;
};

// What a parser did: "none", the error as wxtest::describeError gives it,
// or "tinybind: " and the binding error's text.
template <typename F>
std::string outcomeOf(F&& action) {
    try {
        action();
    } catch (const error& e) {
        return describeError(e);
    } catch (const tinybind::err& e) {
        return "tinybind: " + e.text;
    }
    return "none";
}

} // namespace backendtest
