/*
 * Reaches a group's product and release through its build, and condenses a nested group's children
 * into one mark and one line of text. Both are worked out from the children's own marks on each
 * call, so a child that raises makes the group raise.
 */
#include "components/wx_group.h"

#include "catalogue/build.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "core/error.h"

WxGroup::WxGroup(const std::shared_ptr<Build>& build_, const std::string& name_, const std::string& description_)
    : name(name_), description(description_), build(build_) {
    if (!build) throw WX_INTERNAL_ERROR("wx_group.cpp");
}

std::string WxGroup::getDescription() const { return description; }

std::string WxGroup::getProductId() const {
    if (!build->parent || !build->parent->product) return std::string();
    return build->parent->product->id;
}

std::shared_ptr<Release> WxGroup::getRelease() const { return build->parent; }

char WxSubGroup::getStatusChar() const {
    if (children.empty()) return ' ';
    const char first = children.front()->getStatusChar();
    for (size_t i = 1; i < children.size(); ++i)
        if (children[i]->getStatusChar() != first) return '.';
    return first;
}

std::string WxSubGroup::getDescription() const {
    size_t selected = 0;
    // Any mark but a blank counts, '=', 'X' and '!' included: children marked '*', 'X' and ' '
    // give "2 of 3".
    for (const auto& child : children)
        if (child->getStatusChar() != ' ') ++selected;
    return "<+> " + description + " // " + std::to_string(selected) + " of " + std::to_string(children.size()) +
           " components selected";
}
