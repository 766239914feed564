/*
 * Builds component managers for the tests and puts their components into a chosen install state.
 * add and addFile each create a Tree, whose components take then moves into the manager, while the
 * Tree itself stays alive in this object. Plain pointers to the components and groups are kept
 * aside for lookups by name. check has to come after the trees it should cover, because it walks
 * the components the manager holds at that moment.
 */
#include "manager_fixture.h"

#include <stdexcept>

#include "catalogue/build.h"

namespace comptest {

std::shared_ptr<Build> ManagedTrees::add(const std::string& xml, const std::string& productId) {
    trees.push_back(std::make_unique<Tree>(xml, productId));
    take(*trees.back());
    return trees.back()->build;
}

void ManagedTrees::addFile(const std::string& path, const std::shared_ptr<Build>& build) {
    trees.push_back(std::make_unique<Tree>(path, build));
    take(*trees.back());
}

void ManagedTrees::take(Tree& tree) {
    // Remembers the groups that already have a slot, so further members add none. With c, x, y, z
    // and a group G of x, y and z, the slots become c, G.
    std::vector<WxRadioGroup*> placed;
    for (auto& owned : tree.components) {
        WxComponent* component = owned.get();
        all.push_back(component);
        WxRadioGroup* group = component->radio_group;
        if (group == nullptr) {
            manager.topNodes.emplace_back(std::move(owned));
            continue;
        }
        // release gives the component up to the manager, while the pointer stored in all stays
        // valid for lookups.
        manager.adoptMember(std::shared_ptr<WxComponent>(owned.release()));
        if (std::find(placed.begin(), placed.end(), group) != placed.end()) continue;
        placed.push_back(group);
        for (auto& shared : tree.groups)
            if (shared.get() == group) manager.topNodes.push_back(shared);
    }
    for (auto& shared : tree.groups) {
        groups.push_back(shared.get());
        // A group without members still has its slot.
        if (shared->members.empty()) manager.topNodes.push_back(shared);
    }
    // Every entry has been moved from or released by now, so this drops empty pointers and
    // destroys no component.
    tree.components.clear();
}

WxComponent& ManagedTrees::operator()(const std::string& name, const std::string& productId) {
    // Components are searched in the order they were added, so without a product the earliest tree
    // that has the name wins.
    for (WxComponent* c : all)
        if (c->name == name && (productId.empty() || c->getProductId() == productId)) return *c;
    throw std::runtime_error("no component " + name);
}

WxRadioGroup& ManagedTrees::group(const std::string& name) {
    for (WxRadioGroup* g : groups)
        if (g->name == name) return *g;
    throw std::runtime_error("no radio group " + name);
}

void ManagedTrees::check(const std::map<std::string, char>& modes) {
    std::vector<std::string> installed;
    std::vector<std::string> offered;
    for (const auto& entry : modes) {
        // For x in mode 'u' this yields wx-x 1.0 installed and 2.0 offered, in mode '=' 1.0 on
        // both sides, and in mode 'i' just the offered 2.0. Any other mode adds no record.
        const std::string key = "wx-" + entry.first;
        // Installed packages provide their own name, as the system's
        // package query lists them.
        if (entry.second == 'u' || entry.second == '=') installed.push_back(key + "-1.0+" + key);
        if (entry.second == 'u' || entry.second == 'i') offered.push_back(key + "-2.0");
        if (entry.second == '=') offered.push_back(key + "-1.0");
    }
    // Nothing is cleared first, so a second call adds its records to those of the first.
    addRecords(repository, installed, 's');
    addRecords(repository, offered, 'u');
    ComponentManager::CheckInstalled checker(&repository);
    manager.visit(checker);
}

std::string ManagedTrees::requests(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        if (!text.empty()) text += " ";
        text += name + "=" + requestModeName((*this)(name).getRequest());
    }
    return text;
}

} // namespace comptest
