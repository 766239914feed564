#pragma once

#include <memory>
#include <set>
#include <string>

#include <tinyxml.h>

// The thin layer over TinyXML that every XML reader of the system goes
// through: loading a file into a document with every failure turned into an
// exception, a small element handle, and attribute, text and child readers
// with fixed rules for what is missing. Rows and columns in messages count
// from 1.
namespace tinybind {

// The base of the binding's exceptions, thrown by value. `code`: -1 file
// missing or a directory, 0 a handle without element, 1 content not as
// required, otherwise TinyXML's error id. `text` is the complete message.
class err {
public:
    err(int code, const std::string& text);
    // Polymorphic, so a handler of err can tell a parse_err (describe).
    virtual ~err() = default;
    err(const err&) = default;
    err& operator=(const err&) = default;

    int code;
    std::string text;
};

// A missing child element: code 1.
class notfound : public err {
public:
    notfound(const std::string& tag, const std::string& child);
};

// A file TinyXML could not load or parse: TinyXML's error id and description,
// and where the error is (row and column from 1).
class parse_err : public err {
public:
    parse_err(int code, const std::string& text, int row, int col);

    int row;
    int col;
};

// The failure's reason, after the place of a syntax error when the parser
// knows it ("line 4, column 1: Error reading end tag.").
std::string describe(const err& failure);

// Deeper element nesting than this is refused before TinyXML sees the file:
// its parser and destructor recurse once per level and would run out of stack.
constexpr int kMaxNestingDepth = 512;

// A TinyXML document, loaded from a file or built empty.
class Document : public TiXmlDocument {
public:
    Document();
    // Loads and parses the file; the document's name is `path`. No value
    // may hold a control character XML does not admit, and attribute values
    // stay on one line: written line breaks and tabs read as spaces, and a
    // referenced one is refused. TinyXML
    // condenses white space in element text; the text of the elements named
    // in `keptAsWritten` stays as the file writes it (an armoured key needs
    // its line breaks).
    explicit Document(const std::string& path, const std::set<std::string>& keptAsWritten = {});
    ~Document() override;

    // Parses `text` as the whole document, with the checks of a file except
    // that attribute values keep their line breaks and tabs, written or
    // referenced, as a protocol's values may (a NUL byte in the text is
    // refused too); failures raise parse_err.
    void parse(const std::string& text);

    // The root element; with a non-empty `expectedName` its tag must match.
    TiXmlElement* rootElement(const std::string& expectedName);

private:
    // `content` may be changed (it is read in place); `unreadable` begins
    // the message when it cannot be read at all.
    void parseChecked(std::string& content, const std::string& unreadable, bool oneLineAttributes);
};

// A handle on an element of a document (not owned). `error` holds the reason
// of the last failed findChildByAttribute.
class Element {
public:
    Element(TiXmlElement* e = nullptr) : element(e) {}

    TiXmlElement* operator->() const { return element; }
    explicit operator bool() const { return element != nullptr; }

    TiXmlElement* element;
    std::string error;
};

// Walks the child elements of one element that have the tag `name` (every
// child element when `name` is empty); the walk is over when `current` is null.
class ChildIterator {
public:
    ChildIterator(const Element& parent, const std::string& name);

    ChildIterator& operator++();
    explicit operator bool() const { return current != nullptr; }
    TiXmlElement* operator->() const { return current; }
    Element operator*() const { return Element(current); }

    std::string name;
    TiXmlElement* current;
};

// The attribute's value, "" when the element has no such attribute.
std::string attributeOrEmpty(const Element& handle, const std::string& name);
// The attribute's value; a missing attribute is an error (an empty one is not).
std::string getRequiredAttribute(const Element& handle, const std::string& name);
// Whether the element has the attribute (an empty value counts).
bool hasAttribute(const Element& handle, const std::string& name);
// The element's only text node; with `optional` an element without text gives "".
std::string getText(const Element& handle, bool optional);
// The value of the element's first text node, false when it has none.
bool firstText(const Element& handle, std::string& text);
// A deep copy of the element with its attributes and all its children.
std::unique_ptr<TiXmlElement> deepCopy(const Element& handle);
// The first child element with the tag `name`; notfound when there is none.
Element getChild(const Element& handle, const std::string& name);
// Moves the handle down to the first child `name` whose `attribute` equals
// `value` (the first child `name` when `attribute` is empty). Never throws: a
// failed lookup empties the handle and leaves the reason in its `error`.
Element& findChildByAttribute(Element& handle, const std::string& name, const std::string& attribute = std::string(),
                              const std::string& value = std::string());
// findChildByAttribute without an attribute: the first child `name`.
inline Element& findChild(Element& handle, const std::string& name) { return findChildByAttribute(handle, name); }
// " (line L column C)" for the handle's element.
std::string positionText(const Element& handle);

} // namespace tinybind
