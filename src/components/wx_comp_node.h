#pragma once

#include <cstdint>
#include <string>

// A node of the component tree: a component, a sub-group or a radio group.
//
// Every node gets a serial number when it is made, in creation order. Maps
// and sets keyed by node use it in place of the node's address, and debug
// lines name nodes by it, so the same catalogue gives the same order and the
// same log in every run, wherever the allocator put the objects.
class WxCompNode {
public:
    WxCompNode();
    // A copy is a new node with a serial of its own.
    WxCompNode(const WxCompNode&);
    WxCompNode& operator=(const WxCompNode&) { return *this; }
    virtual ~WxCompNode();

    // The one-character mark of the node in the text component list.
    virtual char getStatusChar() const = 0;
    // The text shown for the node.
    virtual std::string getDescription() const = 0;
    // The id of the product the node belongs to.
    virtual std::string getProductId() const = 0;

    uint64_t getSerial() const { return serial; }

private:
    uint64_t serial;
};

// The stable id written for a node in debug lines: "0x" and its serial in
// hexadecimal; "0" for none.
std::string nodeId(const WxCompNode* node);

// Creation order over nodes (null first), for maps and sets keyed by node.
struct NodeOrderLess {
    bool operator()(const WxCompNode* a, const WxCompNode* b) const {
        if (a == nullptr || b == nullptr) return a == nullptr && b != nullptr;
        return a->getSerial() < b->getSerial();
    }
};
