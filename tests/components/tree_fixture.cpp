/*
 * Makes the objects that component tests work on: builds with their product and release, component
 * trees, package-cache records and a package source that records its lookups. description() and
 * component() write build XML, which a Tree parses into components and radio groups; records()
 * writes cache text, which addRecords feeds to a Repository. A Tree creates its components before
 * its groups, because groups find their members by name.
 */
#include "tree_fixture.h"

#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>

#include "catalogue/build_inf_file.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "support/test_support.h"

namespace comptest {

// "talvo" becomes the product "talvo" with the release "talvo-1". Only the build is returned;
// tests reach the release through its parent member.
std::shared_ptr<Build> makeBuild(const std::string& productId, const std::string& osVendor) {
    auto product = std::make_shared<Product>(productId, productId, false);
    auto release = std::make_shared<Release>(product, productId + "-1", "", "", "1.0", "1.0");
    // Installed at this very version: the release takes the components' news.
    release->setInstalledVersion("1.0");
    release->setInstallationState(Release::STATE_ACTUAL);
    release->setUpdateMode(Release::MODE_UP2DATE);
    return std::make_shared<Build>(release, "Linux", osVendor, "12", "x86_64", "", "", "", "");
}

Tree::Tree(const std::string& xml, const std::string& productId, const std::string& osVendor)
    : build(makeBuild(productId, osVendor)) {
    // The directory is local to this constructor, so load() has to read the whole description
    // before returning.
    wxtest::TempDir dir;
    wxtest::writeFile(dir / "build.xml", xml);
    load(dir / "build.xml");
}

// Uses the caller's build, so the release it belongs to is shared with the caller.
Tree::Tree(const std::string& path, const std::shared_ptr<Build>& build_) : build(build_) { load(path); }

void Tree::load(const std::string& path) {
    // The parsed file is dropped at the end of this method, while objects is a member and lives as
    // long as the tree.
    const BuildInfFile file = BuildInfFile::load(path, "build.xml", objects);
    for (const auto& element : file.components) {
        const BuildInfFile::component_t& c = *element;
        auto made = std::make_unique<WxComponent>(build, c.name, c.description, c.environment, c.keypackages);
        made->requires_ = c.requires_;
        made->hardwired_with = c.hardwired_with;
        made->conflicts = c.conflicts;
        made->legacy = c.legacy;
        made->deny_implicit_removal = c.deny_implicit_removal;
        made->packages.assign(c.packages.begin(), c.packages.end());
        components.push_back(std::move(made));
    }
    for (const BuildInfFile::group_t& g : file.component_groups) {
        // Other groups are left out, so group() throws for their names.
        if (!g.radio) continue;
        auto group = std::make_shared<WxRadioGroup>(build, g.name, g.description);
        group->default_name = g.default_component;
        group->has_switch_rules = g.has_switch_rules;
        // Throws if the group names an unknown component. The pointer stays valid because each
        // component is held by its own unique_ptr.
        for (const std::string& member : g.components) group->addComponent(&(*this)[member]);
        for (const auto& rule : g.switch_rules) group->addSwitchRule(rule.first, rule.second);
        groups.push_back(group);
    }
}

WxComponent& Tree::operator[](const std::string& name) {
    for (auto& c : components)
        if (c->name == name) return *c;
    // An unknown name throws instead of returning a default, so a misspelt name fails the test at
    // once.
    throw std::runtime_error("no component " + name);
}

WxRadioGroup& Tree::group(const std::string& name) {
    for (auto& g : groups)
        if (g->name == name) return *g;
    throw std::runtime_error("no radio group " + name);
}

void Tree::setModes(const std::map<std::string, InstallMode>& modes) {
    // Goes through operator[], so a name that is not in the tree throws.
    for (const auto& entry : modes) (*this)[entry.first].setInstallMode(entry.second);
}

std::vector<std::string> impliedNames(const ComponentsChangeset& changes,
                                      ComponentsChangeset::ImpliedChange change) {
    std::vector<std::string> names;
    for (const auto& entry : changes.requests)
        if (changes.getImpliedChange(entry.first) == change) names.push_back(entry.first->name);
    // Sorting makes the expected list independent of the order in which the requests are stored.
    std::sort(names.begin(), names.end());
    return names;
}

// The body is inserted as it stands, after the product element, so it must already be well-formed
// XML.
std::string description(const std::string& body, const std::string& productId) {
    return R"(<build os_name="Linux" os_vendor="Debian" os_version="12" os_arch="x86_64" environment="" build_dir="dist">)"
           R"(<product id=")" + productId + R"("><release id="R1" version="1.0"/></product>)" + body + "</build>";
}

// The key package name is derived from the component: "panel" gets "wx-panel".
std::string component(const std::string& name, const std::string& extra) {
    return R"(<component name=")" + name + R"(" description="The )" + name +
           R"("><keypackages><keypackage name="wx-)" + name + R"("/></keypackages>)" + extra + "</component>";
}

// Takes each word apart from the right. "a-2.0@20" becomes a record with N:a, V:2.0 and B:20. The
// build time must precede the provides: in "a-1.0+cap@7" the provide would be "cap@7".
std::string records(const std::vector<std::string>& packages) {
    std::string text;
    for (const std::string& word : packages) {
        std::vector<std::string> provides;
        std::string head = word;
        for (size_t plus = head.rfind('+'); plus != std::string::npos; plus = head.rfind('+')) {
            // The last provide is cut off first, so inserting at the front restores the written
            // order.
            provides.insert(provides.begin(), head.substr(plus + 1));
            head.erase(plus);
        }
        // Without '@' this is npos, and the substr below then takes the whole rest.
        const size_t at = head.find('@');
        const std::string nameVersion = head.substr(0, at);
        const size_t dash = nameVersion.rfind('-');
        const std::string name = nameVersion.substr(0, dash);
        const std::string version = nameVersion.substr(dash + 1);
        text += "F:" + name + "-" + version + "-1.x86_64.rpm\nN:" + name + "\nV:" + version + "\nA:x86_64\n";
        // No B line is written for a word without a time; the tests then see build time 0.
        if (at != std::string::npos) text += "B:" + head.substr(at + 1) + "\n";
        for (const std::string& provide : provides) text += "P:" + provide + "\n";
        // Closes the record, so that the next word starts a new one.
        text += "X:\n";
    }
    return text;
}

void addRecords(Repository& repository, const std::vector<std::string>& packages, char type, const Source* source) {
    std::istringstream in(records(packages));
    repository.addFromCache(in, type, Repository::DUPS_KEEP_ALL, source);
}

RecordingOffers::RecordingOffers(Repository* repository) : SystemAvailableSource(repository) {}

RecordingOffers::~RecordingOffers() = default;

void RecordingOffers::offer(const std::string& name, const std::string& version) {
    auto package = std::make_unique<Package>(name, version);
    package->setType('u');
    // Offering a name again replaces and frees the earlier package, so pointers that findAvailable
    // returned for it must no longer be used.
    offered[name] = std::move(package);
}

const Package* RecordingOffers::findAvailable(const std::string& name) {
    // Recorded before the failure is raised, so a lookup that throws is listed too.
    asked.push_back(name);
    if (failure) throw *failure;
    const auto it = offered.find(name);
    // The source keeps ownership of the package; null means that the name was not offered.
    return it == offered.end() ? nullptr : it->second.get();
}

} // namespace comptest
