// The sections of a build description besides its components: groups,
// installation types, disk space, updates, thirdparty and extension-catalogue
// packages, package lists and build-wide flags.

#include <cctype>
#include <climits>

#include <tinyxml.h>

#include "catalogue/build_inf_reader.h"
#include "config/options.h"
#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/opsys.h"
#include "packages/ext_catalog_package.h"
#include "packages/package.h"
#include "transfer/ext_catalog_feed.h"

namespace buildinf {

using tinybind::ChildIterator;
using tinybind::Element;

namespace {

// Calls itself for the `group` children of each group, so nesting may go to any depth. Each level
// returns its groups by value in file order.
std::vector<BuildInfFile::group_t> readGroups(const Element& parent) {
    std::vector<BuildInfFile::group_t> groups;
    for (ChildIterator it(parent, "group"); it; ++it) {
        BuildInfFile::group_t group;
        group.radio = attributeIsOneOf(*it, "type", {"radio"});
        group.description = tinybind::attributeOrEmpty(*it, "description");
        group.name = tinybind::attributeOrEmpty(*it, "name");
        for (ChildIterator member(*it, "component"); member; ++member) {
            const std::string name = tinybind::getRequiredAttribute(*member, "name");
            group.components.push_back(name);
            // If several members are marked as default, the last one wins.
            if (attributeIsOneOf(*member, "default", {"true"})) group.default_component = name;
        }
        const Element rules = firstChild(*it, "switch_rules");
        // Tells an empty `switch_rules` element from a missing one; the rule list is empty in both
        // cases.
        group.has_switch_rules = static_cast<bool>(rules);
        for (ChildIterator allow(rules, "allow"); allow; ++allow)
            group.switch_rules.emplace_back(tinybind::attributeOrEmpty(*allow, "from"),
                                            tinybind::attributeOrEmpty(*allow, "to"));
        group.subgroups = readGroups(*it);
        groups.push_back(group);
    }
    return groups;
}

// The decimal number at the start of a disk space value ("500M", " +2G"), in
// KiB; false when there is no number or it does not fit a non-negative int.
bool diskspaceKiB(const std::string& value, int& kib) {
    // For " +2G" the space and the sign are skipped, the digit gives 2 and reading stops at the
    // letter. The number counts as megabytes whatever follows it, so the result is 2 * 1024 = 2048
    // KiB.
    size_t i = 0;
    while (i < value.size() && std::isspace(static_cast<unsigned char>(value[i]))) ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
    const size_t digits = i;
    // Wider than int so the arithmetic cannot overflow: the loop multiplies only while the value
    // is at most INT_MAX, so it ends at no more than 21474836479, and even 1024 times that fits a
    // long long.
    long long megabytes = 0;
    for (; i < value.size() && std::isdigit(static_cast<unsigned char>(value[i])); ++i) {
        // Stop growing past the limit; the value is refused below anyway.
        if (megabytes <= INT_MAX) megabytes = megabytes * 10 + (value[i] - '0');
    }
    // No digit was read, as with "", "abc" or a lone "+".
    if (i == digits) return false;
    // "-0" passes as 0, "-5" is refused.
    if (negative && megabytes != 0) return false;
    // The largest value accepted is 2097151, giving 2147482624 KiB; 2097152 would give 2147483648,
    // one more than a 32-bit INT_MAX. The warning in readDiskspace quotes this limit.
    if (megabytes * 1024 > INT_MAX) return false;
    kib = static_cast<int>(megabytes * 1024);
    return true;
}

// The element of one extension package: a copy of the template, or a bare
// `package`, with the item's identity.
std::unique_ptr<TiXmlElement> extensionElement(const Element& templ, const std::string& code,
                                               const ExtCatalogItem& item) {
    std::unique_ptr<TiXmlElement> element =
        templ ? tinybind::deepCopy(templ) : std::unique_ptr<TiXmlElement>(new TiXmlElement("package"));
    // SetAttribute replaces a value that came with the template, while the template's other
    // attributes and its children are kept. An item with code "mail" is named "ext-mail".
    element->SetAttribute("name", "ext-" + code);
    element->SetAttribute("file", "");
    element->SetAttribute("version", item.version);
    element->SetAttribute("release", item.release);
    element->SetAttribute("arch", "noarch");
    return element;
}

// Looks only at `keypackage` names; `nokeypackage` and `keyprovide` entries do not make a match.
bool holdsKeyPackage(const BuildInfFile::component_t& component, const std::string& name) {
    for (const ComponentPackageSet& set : component.keypackages)
        for (const std::string& key : set.keypackages)
            if (key == name) return true;
    return false;
}

// Makes one package for each feed entry and, where an entry's package is a key package of a
// component without a description of its own, gives that component the entry's name as
// description.
void collectExtensions(const Element& section, BuildInfFile& record, BuildFileObjects& objects) {
    const Element templ = firstChild(section, "package");
    if (!templ) LogRecord(3, LOG_LINE) << "No package section in ext_catalog section";
    const std::string& configured = Options::instance().extCatalogUrl;
    // A URL from the options replaces the section's, whose `url` attribute is then not even
    // required. This runs outside the try block, so a missing `url` fails the load, unlike the
    // errors caught below.
    const std::string url = configured.empty() ? requiredAttribute(section, "url") : configured;

    try {
        // The release version comes from the product section, so readProduct must have run. It is
        // empty if that section did not supply one.
        const ExtCatalog::FeedTable feed =
            ExtCatalog::loadFeed(ExtCatalog::createFeedDownloader(url), "unix", record.release_version);
        // Holds components whose description is empty or is the filler text from readComponent.
        // The raw pointers stay valid because record.components keeps the objects alive.
        std::vector<BuildInfFile::component_t*> candidates;
        for (const auto& component : record.components)
            if (component->description.empty() || component->description == component->name + " (description empty)")
                candidates.push_back(component.get());

        for (const auto& entry : feed) {
            const std::string& code = entry.first;
            const ExtCatalogItem& item = entry.second;
            const std::unique_ptr<TiXmlElement> element = extensionElement(templ, code, item);
            // The cast is not checked at run time, so Package::createFromXml has to go on
            // returning an ExtCatalogPackage for type 'e'.
            auto* package = static_cast<ExtCatalogPackage*>(objects.adopt(Package::createFromXml(*element, 'e')));
            package->setCode(code);
            package->setDisplayName(item.name);
            package->setDownloadUrl(item.download_url);
            record.ext_catalog_packages.push_back(package);
            // An entry without a name still yields a package but cannot describe a component.
            if (item.name.empty()) continue;
            for (auto it = candidates.begin(); it != candidates.end(); ++it) {
                if (!holdsKeyPackage(**it, package->getName())) continue;
                (*it)->description = item.name;
                // Erasing invalidates the iterator, so the loop must end right here. It also means
                // a component is described at most once, and an entry describes only the first
                // matching component in file order.
                candidates.erase(it);
                break;
            }
        }
    } catch (const error& e) {
        // A failing feed does not fail the load. Packages added before the error stay in the
        // record and in `objects`.
        LogRecord(2, LOG_LINE) << messageFormat("err_ext_catalog_collect_packages") % messageText(e);
    }
}

// The `name` of each `package` of the section; without `required` a missing name gives "".
void readNameList(const Element& root, const char* section, bool required, const char* missingLine,
                  std::vector<std::string>& into) {
    // A missing section is only logged and leaves the list as it was. Names are appended in file
    // order, duplicates included.
    const Element element = firstChild(root, section);
    if (!element) {
        LogRecord(1, LOG_LINE) << missingLine;
        return;
    }
    for (ChildIterator it(element, "package"); it; ++it)
        into.push_back(required ? requiredAttribute(*it, "name") : tinybind::attributeOrEmpty(*it, "name"));
}

} // namespace

void readInstallationTypes(const Element& root, BuildInfFile& record) {
    const Element section = firstChild(root, "installation_types");
    for (ChildIterator it(section, "type"); it; ++it) {
        BuildInfFile::insttype_t type;
        type.name = tinybind::attributeOrEmpty(*it, "name");
        type.description = tinybind::attributeOrEmpty(*it, "description");
        for (ChildIterator member(*it, "component"); member; ++member) {
            const std::string name = tinybind::getText(*member, false);
            // Together with the check after the loop, this keeps the rule that an installation
            // type lists at least one component and that no listed name is empty. Either failure
            // ends the load.
            if (name.empty()) throw internalError("BuildInfFile", 253);
            type.components.push_back(name);
        }
        if (type.components.empty()) throw internalError("BuildInfFile", 258);
        record.installation_types.push_back(type);
    }
}

void readComponentGroups(const Element& root, BuildInfFile& record) {
    const Element section = firstChild(root, "component_groups");
    if (section) record.component_groups = readGroups(section);
}

void readDiskspace(const Element& root, BuildInfFile& record) {
    const Element section = firstChild(root, "diskspace");
    // A missing section or an unusable number only causes a warning, but a `directory_use` without
    // `path` or `value` raises.
    if (!section) {
        LogRecord(2, LOG_LINE) << "Warning: no 'diskspace' section in config";
        return;
    }
    for (ChildIterator it(section, "directory_use"); it; ++it) {
        const std::string path = requiredAttribute(*it, "path");
        const std::string value = requiredAttribute(*it, "value");
        int kib = 0;
        if (!diskspaceKiB(value, kib)) {
            LogRecord(2, LOG_LINE) << "Warning: ignored the disk space value '" << value << "' for the path '" << path
                                   << "': not a number of megabytes from 0 to 2097151";
            continue;
        }
        // A path given twice keeps its last usable value; a refused one does not erase an earlier
        // figure.
        record.diskspace[path] = kib;
    }
}

void readUpdates(const Element& root, BuildInfFile& record, BuildFileObjects& objects) {
    const Element section = firstChild(root, "updates");
    if (!section) {
        LogRecord(1, LOG_LINE) << "No updates section in this build";
        return;
    }
    // Required only once the section exists; a build without `updates` has already returned.
    record.updates_dir = requiredAttribute(section, "updates_dir");
    record.updates_headers_file = tinybind::attributeOrEmpty(section, "headers_file");
    for (ChildIterator it(section, "package"); it; ++it) {
        // The mere presence of `file`, even when empty, decides the case. With it the element
        // becomes a package of type 'u'; without it the element only supplies options for the
        // package it names.
        if (tinybind::hasAttribute(*it, "file")) {
            record.update_packages.push_back(makePackage(*it, 'u', objects));
            continue;
        }
        const std::string name = requiredAttribute(*it, "name");
        std::map<std::string, std::string> options;
        for (ChildIterator option(*it, "option"); option; ++option) {
            const std::string optionName = requiredAttribute(*option, "name");
            options[optionName] = requiredAttribute(*option, "value");
        }
        // A second entry for the same name replaces the earlier options as a whole.
        record.update_package_options[name] = options;
    }
}

void readThirdparty(const Element& root, BuildInfFile& record, BuildFileObjects& objects) {
    const Element section = firstChild(root, "thirdparty");
    if (!section) {
        LogRecord(1, LOG_LINE) << "No thirdparty section in this build";
        return;
    }
    record.thirdparty_dir = requiredAttribute(section, "thirdparty_dir");
    record.thirdparty_headers_file = tinybind::attributeOrEmpty(section, "headers_file");
    // Unlike in `updates`, each `package` child becomes a package here, with or without a `file`
    // attribute.
    for (ChildIterator it(section, "package"); it; ++it)
        record.thirdparty_packages.push_back(makePackage(*it, 't', objects));
}

void readExtCatalog(const Element& root, BuildInfFile& record, BuildFileObjects& objects) {
    const Element section = firstChild(root, "ext_catalog");
    if (!section) {
        LogRecord(3, LOG_LINE) << "No ext_catalog section in this build";
        return;
    }
    // Needs the components and the release version in the record, so it has to run after
    // readProduct and readComponents.
    collectExtensions(section, record, objects);
}

void readPackageLists(const Element& root, BuildInfFile& record) {
    readNameList(root, "removable_packages", true, "No removers section in this build.", record.removable_packages);
    // The only list of the three that tolerates an entry without a name, storing "" for it; in the
    // other two a missing name raises.
    readNameList(root, "force_remove_packages", false, "No force remove packages list in this build.",
                 record.force_remove_packages);
    readNameList(root, "preferred_packages", true, "No preferrers section in this build.", record.preferred_packages);
}

void readBuildFlags(const Element& root, BuildInfFile& record) {
    BuildInfFile::build_t& build = record.build;
    build.send_feedback = attributeIsOneOf(root, "send_feedback", {"yes", "true"});
    build.uninstall_support = attributeIsOneOf(root, "uninstall_support", {"yes", "true"});
    // "deb" and "rpm" make the check depend on the running system: "rpm" gives false on a system
    // outside the Red Hat family. A missing attribute or other text leaves the default, false.
    const std::string gpgcheck = tinybind::attributeOrEmpty(root, "gpgcheck");
    if (gpgcheck == "yes" || gpgcheck == "true") build.gpgcheck = true;
    else if (gpgcheck == "deb") build.gpgcheck = Opsys().isDebianFamily();
    else if (gpgcheck == "rpm") build.gpgcheck = Opsys().isRedHatFamily();
    // load passes this tag name to the document parser so that the key's line breaks survive; a
    // renamed tag has to change in both places.
    const Element key = firstChild(root, "gpg_public_key");
    if (key) build.gpg_public_key = tinybind::getText(key, false);
}

} // namespace buildinf
