/*
 * Hands each node a process-wide serial from an atomic counter that starts at 1, so threads never
 * share one and nodeId can keep "0" for null.
 */
#include "components/wx_comp_node.h"

#include <atomic>
#include <sstream>

namespace {

uint64_t nextSerial() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

} // namespace

WxCompNode::WxCompNode() : serial(nextSerial()) {}

WxCompNode::WxCompNode(const WxCompNode&) : serial(nextSerial()) {}

WxCompNode::~WxCompNode() = default;

std::string nodeId(const WxCompNode* node) {
    if (node == nullptr) return "0";
    std::ostringstream out;
    out << "0x" << std::hex << node->getSerial();
    return out.str();
}
