/*
 * Writes the component tree and the dependencies report into an answer, both by handing a visitor
 * to ComponentManager::visit. For the tree, the enter and leave calls of the walk keep a stack of
 * open groups, and this stack together with a node's build decides under which element the node is
 * written. The report is gathered in a detached element, implied changes first and conflicts
 * second, and appendDependencyComponent drops ids that are already there. Both entry points need a
 * begun answer, because they write below its root.
 */
#include "backend/component_messages.h"

#include <memory>
#include <set>
#include <utility>

#include "backend/answer_elements.h"
#include "catalogue/build.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/checked_pointer.h"
#include "components/component_manager.h"
#include "core/error.h"
#include "core/log.h"
#include "reports/components_report.h"

namespace {

// Climbs two links, from the build to its release and from there to the product, passing each
// through checked_pointer before use. The result refers to the catalogue's own object, so it must
// not outlive that product.
const Product& productOf(const Build& build) {
    const Release& release = *checked_pointer<Release>(build.parent.get());
    return *checked_pointer<Product>(release.product.get());
}

// Writes the tree. Each node's container is found again from the answer's
// root: the product by its id, then one level per open group by its name.
class ComponentSender : public ComponentManager::Visitor {
public:
    // "products" is created before the walk starts: currentElement expects to find it, and a tree
    // with nothing to list still yields the empty element.
    ComponentSender(TiXmlElement& root, const std::vector<std::string>& leftOut)
        : root(root), leftOut(leftOut.begin(), leftOut.end()) {
        answer::appendElement(root, "products");
    }

    void visit(WxComponent* component) override {
        const Build& build = *checked_pointer<Build>(component->build.get());
        // Both skips come before currentElement, which creates a missing "product" element as a
        // side effect. A skipped component therefore adds no product of its own, though a group of
        // the same product still may.
        if (leftOut.count(productOf(build).id) != 0) return;
        if (component->hidden && !(component->show_installed_hidden && component->isInstalled())) return;
        TiXmlElement& container = currentElement(build);
        TiXmlElement& element = answer::appendElement(container, "component");
        element.SetAttribute("id", component->getName());
        putComponentState(element, *component);
        // Both marks derive from the component's one request, so at most one of them is true, and
        // neither is for any other request value.
        element.SetAttribute("markedForInstall", answer::boolText(component->getRequest() == REQ_INSTALL));
        element.SetAttribute("markedForRemove", answer::boolText(component->getRequest() == REQ_REMOVE));
        element.SetAttribute("installed", answer::boolText(component->isInstalled()));
        element.SetAttribute("uninstall_support", answer::boolText(component->uninstall_support));
        // Written only when it holds, unlike the flags above: a reader must take a missing
        // "required" as not required.
        if (component->isRequired()) element.SetAttribute("required", "true");
        element.SetAttribute("description", component->getDescription());
    }

    void enterSubGroup(WxSubGroup* group) override { openGroup("group", *group, nullptr); }

    void enterRadioGroup(WxRadioGroup* group) override {
        const char* selected = answer::boolText(group->hasSelected(nullptr));
        openGroup("alternative_components", *group, selected);
    }

    // Undoes the push of the matching enter call, so that between calls the stack holds exactly
    // the open ancestors of the next node. The walk has to pair its calls, as pop_back on an empty
    // vector is undefined.
    void leaveSubGroup(WxSubGroup*) override { stack.pop_back(); }
    void leaveRadioGroup(WxRadioGroup*) override { stack.pop_back(); }

private:
    // The element is linked below its parent first and pushed on the stack afterwards. In the
    // other order currentElement would search for this group before it is in the tree and end in
    // the internal error. LinkEndChild takes ownership, hence the release.
    void openGroup(const char* name, const WxGroup& group, const char* selected) {
        auto element = std::make_unique<TiXmlElement>(name);
        element->SetAttribute("name", group.name);
        element->SetAttribute("description", group.description);
        if (selected != nullptr) element->SetAttribute("selected", selected);
        currentElement(*checked_pointer<Build>(group.getBuild().get())).LinkEndChild(element.release());
        stack.emplace_back(name, group.name);
    }

    // Finds the parent for the next node, creating the product's element on first use. With
    // ("group", "A") and ("alternative_components", "B") on the stack, the path is products,
    // product, components, group A, alternative_components B; with an empty stack it ends at
    // "components".
    TiXmlElement& currentElement(const Build& build) {
        const Release& release = *checked_pointer<Release>(build.parent.get());
        const Product& product = productOf(build);
        const tinybind::Element products = tinybind::getChild(tinybind::Element(&root), "products");
        tinybind::Element node = products;
        if (!tinybind::findChildByAttribute(node, "product", "id", product.id)) {
            TiXmlElement& created = answer::appendElement(*products.element, "product");
            created.SetAttribute("id", product.id);
            created.SetAttribute("name", product.name);
            created.SetAttribute("action", release.getActionName());
            created.SetAttribute("uninstall_support", answer::boolText(build.uninstall_support));
            answer::appendElement(created, "components");
            // The failed search has changed node, so the second search must start from "products"
            // again. Searching again also leaves node on the new element, just as if it had been
            // there before.
            node = products;
            if (!tinybind::findChildByAttribute(node, "product", "id", product.id))
                throw WX_INTERNAL_ERROR("BackendProtocol");
        }
        if (!tinybind::findChild(node, "components")) throw WX_INTERNAL_ERROR("BackendProtocol");
        // The lookups' results are not tested one by one; the check of node after the loop catches
        // a level that was not found.
        for (const auto& level : stack)
            tinybind::findChildByAttribute(node, level.first, "name", level.second);
        if (!node) throw WX_INTERNAL_ERROR("BackendProtocol");
        return *node.element;
    }

    TiXmlElement& root;
    // (element name, group name) of each open group, outermost first.
    std::vector<std::pair<std::string, std::string>> stack;
    // A set of its own, since visit looks up a product id for every component; repeated ids in the
    // caller's list collapse.
    std::set<std::string> leftOut;
};

// The report's type of an implied change, as the wizard names it: a
// component that is not installed and leaves the selection is "deselect",
// never "remove"; null for no change.
const char* impliedType(ComponentsChangeset::ImpliedChange change) {
    switch (change) {
    case ComponentsChangeset::IMPLIED_INSTALL: return "install";
    case ComponentsChangeset::IMPLIED_REMOVE: return "remove";
    case ComponentsChangeset::IMPLIED_DESELECT: return "deselect";
    case ComponentsChangeset::IMPLIED_NONE: break;
    }
    // Reached for IMPLIED_NONE; the caller takes the null as a sign to leave the component out of
    // the report.
    return nullptr;
}

// Second pass of the dependencies report: it walks the whole tree, since a conflicting component
// need not be among the requests of the changeset. It keeps references to the report element and
// the changeset, so both must live until the walk is over.
class ConflictingComponentsCollector : public ComponentManager::Visitor {
public:
    ConflictingComponentsCollector(TiXmlElement& info, const ComponentsChangeset& changes)
        : info(info), changes(changes) {}

    void visit(WxComponent* component) override {
        if (changes.isConflicting(component)) appendDependencyComponent(info, "conflict", component);
    }

private:
    TiXmlElement& info;
    const ComponentsChangeset& changes;
};

} // namespace

void sendComponents(BackendProtocol& answer, const ComponentManager* components, const std::vector<std::string>& leftOut) {
    {
        // The block ends the record's lifetime before the walk begins.
        LogRecord record(3, LOG_LINE);
        record << "DEBUG: BackendProtocol::sendComponents: show_prod_ids: ";
        for (const std::string& id : leftOut) record << " '" << escapeControls(id) << "'";
    }
    // Checked before the sender exists, so a null manager leaves no empty "products" in the
    // answer.
    if (components == nullptr) throw WX_INTERNAL_ERROR("BackendProtocol");
    ComponentSender sender(*answer.getAnswerRoot().element, leftOut);
    components->visit(sender);
}

// The report stays in a unique_ptr until it is complete. If something throws on the way, such as
// the check for a null manager, it is freed and no partial "dependencies_info" reaches the answer.
void sendComponentsDependenciesInfo(BackendProtocol& answer, const ComponentManager* components,
                                    const ComponentsChangeset& changes) {
    answer.setStatus("warning");
    auto info = std::make_unique<TiXmlElement>("dependencies_info");
    for (const auto& entry : changes.requests) {
        if (const char* type = impliedType(changes.getImpliedChange(entry.first)))
            appendDependencyComponent(*info, type, entry.first);
    }
    if (components == nullptr) throw WX_INTERNAL_ERROR("BackendProtocol");
    ConflictingComponentsCollector collector(*info, changes);
    components->visit(collector);
    answer.getAnswerRoot()->LinkEndChild(info.release());
}

void appendDependencyComponent(TiXmlElement& info, const std::string& type, const WxComponent* component) {
    if (component == nullptr) return;
    // The search moves the handle it is given, so it works on this local one. The first entry for
    // an id wins: a component already listed as "install" that is also conflicting keeps "install"
    // and gets no second entry.
    tinybind::Element existing(&info);
    if (tinybind::findChildByAttribute(existing, "component", "id", component->getName())) return;
    TiXmlElement& element = answer::appendElement(info, "component");
    element.SetAttribute("id", component->getName());
    element.SetAttribute("description", component->getDescription());
    element.SetAttribute("type", type);
}
