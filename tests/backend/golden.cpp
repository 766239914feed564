/*
 * Compares answers by content. Documents are copied with their attributes sorted and printed
 * compactly, so the order of attributes does not count while the order of child nodes does. Text
 * is parsed first, and a whole document is reduced to its root element. expectGolden holds this
 * form of an answer against a stored file, or writes the file when the environment asks for it.
 */
#include "golden.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "backend/protocol_log.h"
#include "core/tinybind.h"
#include "support/test_support.h"

namespace backendtest {

namespace {

std::unique_ptr<TiXmlNode> sortedCopy(const TiXmlNode& node) {
    const TiXmlElement* element = node.ToElement();
    if (element == nullptr) return std::unique_ptr<TiXmlNode>(node.Clone());
    auto copy = std::make_unique<TiXmlElement>(element->ValueStr());
    std::vector<std::pair<std::string, std::string>> attributes;
    for (const TiXmlAttribute* a = element->FirstAttribute(); a != nullptr; a = a->Next())
        attributes.emplace_back(a->NameTStr(), a->ValueStr());
    std::sort(attributes.begin(), attributes.end());
    for (const auto& attribute : attributes) copy->SetAttribute(attribute.first, attribute.second);
    // LinkEndChild takes ownership of the node, hence the release; the children keep their order.
    for (const TiXmlNode* child = element->FirstChild(); child != nullptr; child = child->NextSibling())
        copy->LinkEndChild(sortedCopy(*child).release());
    return copy;
}

std::string goldenPath(const std::string& name) { return std::string(WX_TEST_DATA_DIR) + "/backend/" + name; }

} // namespace

std::string canonicalXml(const TiXmlNode& node) {
    const TiXmlNode* root = node.ToDocument() != nullptr ? node.FirstChildElement() : &node;
    // A document without an element gives an empty string.
    if (root == nullptr) return std::string();
    return printCompact(*sortedCopy(*root));
}

std::string canonicalXml(const std::string& text) {
    tinybind::Document document;
    document.parse(text);
    return canonicalXml(document);
}

std::string canonicalAnswer(BackendProtocol& protocol) {
    // Through the printed text, as the front end reads it.
    return canonicalXml(printCompact(protocol.getAnswer()));
}

void expectGolden(BackendProtocol& protocol, const std::string& name) {
    const std::string actual = canonicalAnswer(protocol);
    const char* write = std::getenv("WX_WRITE_GOLDEN");
    if (write != nullptr && std::string(write) == "1") {
        // The file keeps the printed order of attributes; the comparison below sorts both sides,
        // so this makes no difference when it is read back.
        TiXmlDocument document;
        document.Parse(printCompact(protocol.getAnswer()).c_str());
        ASSERT_TRUE(document.SaveFile(goldenPath(name)));
        return;
    }
    EXPECT_EQ(canonicalXml(wxtest::readFile(goldenPath(name))), actual) << name;
}

// A text the reader refuses throws out of the constructor, so a test never holds a half-read
// request.
ParsedRequest::ParsedRequest(const std::string& text) { readRequest(text, request); }

} // namespace backendtest
