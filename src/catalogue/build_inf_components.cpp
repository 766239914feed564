// The components of a build description: `component`, `component_1` and
// `include` children of the root.

#include <tinyxml.h>

#include "catalogue/build_inf_reader.h"
#include "core/error.h"
#include "core/lists.h"
#include "core/log.h"
#include "core/message_format.h"

namespace buildinf {

using tinybind::ChildIterator;
using tinybind::Element;

namespace {

typedef BuildInfFile::component_t component_t;

void readClasses(const Element& element, component_t& component) {
    if (!tinybind::hasAttribute(element, "classes")) return;
    try {
        for (const std::string& item : splitCommaList(tinybind::attributeOrEmpty(element, "classes")))
            component.classes.push_back(item);
    } catch (error& e) {
        // The exception is caught by reference, extended with the component's name and rethrown as
        // the same object, so the original parse message stays in it.
        e.addLine(1, 1, 1, 3) << "Failed to parse list of classes for product component '" << component.name << "'.";
        throw;
    }
}

void readKeyPackages(const Element& element, component_t& component) {
    // Each `keypackages` child becomes a set of its own; names from different sections are not
    // merged.
    for (ChildIterator keys(element, "keypackages"); keys; ++keys) {
        ComponentPackageSet set;
        for (ChildIterator it(*keys, "keypackage"); it; ++it) set.keypackages.push_back(requiredAttribute(*it, "name"));
        for (ChildIterator it(*keys, "nokeypackage"); it; ++it)
            set.nokeypackages.push_back(requiredAttribute(*it, "name"));
        for (ChildIterator it(*keys, "keyprovide"); it; ++it) set.keyprovides.push_back(requiredAttribute(*it, "name"));
        // One filled list is enough, so a section with only `nokeypackage` entries is accepted. A
        // section with none of the three fails the whole load.
        if (set.keypackages.empty() && set.nokeypackages.empty() && set.keyprovides.empty())
            throw error(1, 1, 1, 3) << messageFormat("err_binf3_compkey") % component.name;
        component.keypackages.push_back(set);
    }
}

// The `name` of each `item` in the first `list` child; a missing name gives "".
void readNameList(const Element& element, const char* list, const char* item, std::vector<std::string>& into) {
    const Element first = firstChild(element, list);
    for (ChildIterator it(first, item); it; ++it) into.push_back(tinybind::attributeOrEmpty(*it, "name"));
}

// Texts of the children; one without any text node is passed over.
void readRelation(const Element& element, const char* tag, std::vector<std::string>& into) {
    for (ChildIterator it(element, tag); it; ++it) {
        std::string text;
        if (tinybind::firstText(*it, text)) into.push_back(text);
    }
}

void readPackages(const Element& element, component_t& component, BuildFileObjects& objects) {
    for (ChildIterator it(element, "package"); it; ++it) {
        component.packages.push_back(makePackage(*it, 'b', objects));
        const Element settings = firstChild(*it, "settings");
        // With several packages the last `settings` child wins. Copies made for earlier packages
        // stay owned by `objects`, though the component no longer points to them.
        if (settings) component.settings = objects.adopt(tinybind::deepCopy(settings));
    }
}

void readPortOptions(const Element& element, component_t& component) {
    const Element ports = firstChild(element, "comp_ports_options");
    for (ChildIterator port(ports, "port"); port; ++port) {
        std::map<std::string, std::string> options;
        // Options are keyed by name, so a repeated name keeps its last value.
        for (ChildIterator option(*port, "option"); option; ++option)
            options[tinybind::attributeOrEmpty(*option, "name")] = tinybind::attributeOrEmpty(*option, "value");
        // A repeated port name replaces the earlier port's whole option map instead of adding to
        // it.
        component.port_options[tinybind::attributeOrEmpty(*port, "name")] = options;
    }
}

// The component, or null when it has nothing to install.
std::shared_ptr<component_t> readComponent(const Element& element, BuildFileObjects& objects) {
    auto component = std::make_shared<component_t>();
    // On by default: only the exact value "false" turns it off. The flags tested against "true"
    // below work the other way round and stay off when the attribute is missing or has another
    // value.
    component->uninstall_support = !attributeIsOneOf(element, "uninstall_support", {"false"});
    component->is_component_1 = element->ValueStr() == "component_1";
    component->legacy = attributeIsOneOf(element, "legacy", {"true"});
    component->name = requiredAttribute(element, "name");
    component->description = requiredAttribute(element, "description");
    // A missing description has already raised, so this covers an empty one: component "web" gets
    // "web (description empty)". collectExtensions compares against this exact text to find
    // components it may describe from the feed, so both places must change together.
    if (component->description.empty()) component->description = component->name + " (description empty)";
    readClasses(element, *component);
    component->hidden = attributeIsOneOf(element, "hidden", {"true"});
    component->show_installed_hidden = attributeIsOneOf(element, "show_installed_hidden", {"true"});
    component->deny_implicit_removal = attributeIsOneOf(element, "deny_implicit_removal", {"true"});
    component->environment = tinybind::attributeOrEmpty(element, "environment");

    const Element bootstrapper = firstChild(element, "bootstrapper");
    if (bootstrapper) {
        LogRecord(3, LOG_LINE) << "parse bootstrapper for component " << component->name;
        readBootstrapper(bootstrapper, component->bootstrapper, objects);
    }
    readKeyPackages(element, *component);
    readNameList(element, "expackages", "expackage", component->expackages);
    readNameList(element, "rmpackages", "rmpackage", component->rmpackages);
    for (ChildIterator it(element, "lumotemplate"); it; ++it)
        component->lumo_templates.push_back(requiredAttribute(*it, "name"));
    readRelation(element, "hardwired_with", component->hardwired_with);
    readRelation(element, "requires", component->requires_);
    readRelation(element, "conflicts", component->conflicts);
    // Packages are adopted as they are read. If the component is dropped below, they remain in
    // `objects` until that store is destroyed.
    readPackages(element, *component, objects);
    readExamine(element, component->examine);
    readPortOptions(element, *component);

    // Any one of these four keeps the component. Bootstrapper packages, relations and examine
    // entries do not count, so a component with only those is logged and left out.
    if (component->packages.empty() && component->keypackages.empty() && component->lumo_templates.empty() &&
        component->port_options.empty()) {
        LogRecord(0, LOG_LINE) << "Warning: component " << component->name << " have no build or keypackages, ignore.";
        return nullptr;
    }
    return component;
}

// Stands for the components of another file, which the build loader reads in its place.
std::shared_ptr<component_t> includePlaceholder(const Element& element) {
    auto placeholder = std::make_shared<component_t>();
    // All placeholders share this fixed name; what tells them apart is the `config` value, which
    // travels in the description field. They skip the test for something to install that
    // readComponent makes.
    placeholder->name = "dummy_component_name_for_include";
    placeholder->description = requiredAttribute(element, "config");
    placeholder->uninstall_support = false;
    return placeholder;
}

} // namespace

void readComponents(const Element& root, BuildInfFile& record, BuildFileObjects& objects) {
    // Components and includes are handled in one walk, so record.components keeps their order in
    // the file. Children with other tags are passed over here.
    for (ChildIterator it(root, ""); it; ++it) {
        const std::string& tag = it->ValueStr();
        if (tag == "component" || tag == "component_1") {
            // A null result means the component was ignored, and no null pointer enters the list.
            if (auto component = readComponent(*it, objects)) record.components.push_back(component);
        } else if (tag == "include") {
            record.components.push_back(includePlaceholder(*it));
        }
    }
    // Placeholders count, so a file with nothing but one `include` passes. A file whose components
    // were all ignored fails like one that has none.
    if (record.components.empty())
        throw error(1, 1, 1, 3) << messageFormat("err_binf3_comps") % record.config_name;
}

} // namespace buildinf
