/*
 * Seeds contradictions into the text of a served catalogue and works out what a build description
 * then permits. CatalogueFiles loads seven files into memory, a Shape edits that text by searching
 * for known fragments, write() puts it on disk, and restore() must follow before the next case.
 * readBuild turns the edited build description into a BuildModel, which catalogue_attack.cpp
 * compares with the packages found after a run. drawCase picks shapes and a command line from a
 * seed, so a case can be repeated from its number.
 */
#include "fuzz/catalogue_contradictions.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <tinyxml.h>

namespace contradictions {

// These paths are relative to the root given to CatalogueFiles and also serve as the keys of its
// two maps. A shape can edit a further file once its path is added to the list in the constructor
// as well; until then text() throws for it.
const char kProducts[] = "products.inf3";
const char kTalvo[] = "talvo/versions.inf3";
const char kOvq[] = "ovq/versions.inf3";
const char kAddon[] = "mailguard/addon.inf3";
const char kBuild[] = "talvo/18.0.2/debian-12-x86_64.xml";
const char kOlderBuild[] = "talvo/17.8.11/debian-12-x86_64.xml";
const char kAddonBuild[] = "mailguard/1.3.0/debian-12-x86_64.xml";

namespace {

// Binary mode keeps the bytes as they are, so that what restore() writes back equals what was
// read.
std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeWhole(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path);
}

// Turns a missing fragment into an exception, so a shape whose text is gone cannot pass for one
// that was applied. runCase catches the throw, restores the files and drops the case.
std::size_t findOrThrow(const std::string& text, const std::string& what, const std::string& file,
                        std::size_t from = 0) {
    const std::size_t at = text.find(what, from);
    if (at == std::string::npos) throw std::runtime_error("no \"" + what + "\" in " + file);
    return at;
}

} // namespace

// Every listed file must be readable, or the constructor throws. The original map stays as read
// from here on, while the shapes work on the edited copy.
CatalogueFiles::CatalogueFiles(const std::string& root_) : root(root_) {
    for (const char* file : {kProducts, kTalvo, kOvq, kAddon, kBuild, kOlderBuild, kAddonBuild})
        original[file] = readWhole(root + "/" + file);
    edited = original;
}

// Looks up with find rather than operator[], which would quietly create an empty entry for a
// mistyped path, and write() would then put that file on disk. The reference leads into the edited
// map, so changes through it count at once.
std::string& CatalogueFiles::text(const std::string& file) {
    const auto found = edited.find(file);
    if (found == edited.end()) throw std::runtime_error("not a catalogue file: " + file);
    return found->second;
}

// Places xml as the first content of the element whose tag begins with startOfTag. The first match
// in the file counts, and the tag is taken to end at the next ">", so an attribute value holding
// ">" would cut it short. Repeated calls on one element put the newest insertion first.
void CatalogueFiles::insertAfterStartTag(const std::string& file, const std::string& startOfTag,
                                         const std::string& xml) {
    std::string& t = text(file);
    const std::size_t start = findOrThrow(t, startOfTag, file);
    const std::size_t end = findOrThrow(t, ">", file, start);
    // An element closed by "/>" has no inside, and text put after it would become its sibling.
    // This also catches a match on a group's short reference to a component instead of the
    // component itself. The throw comes before the insertion, so this call leaves the text as it
    // was.
    if (t[end - 1] == '/') throw std::runtime_error("an empty element: " + startOfTag);
    t.insert(end + 1, xml);
}

// The marker stays in place behind the new text, so several insertions before the same closing tag
// end up in the order of the calls.
void CatalogueFiles::insertBefore(const std::string& file, const std::string& before, const std::string& xml) {
    std::string& t = text(file);
    t.insert(findOrThrow(t, before, file), xml);
}

// Replaces the first match and does not search the result again, so the new text may contain the
// old one. Shapes whose replacement still holds the searched fragment can therefore be followed by
// another that looks for it.
void CatalogueFiles::replaceOnce(const std::string& file, const std::string& from, const std::string& to) {
    std::string& t = text(file);
    t.replace(findOrThrow(t, from, file), from.size(), to);
}

// Returns a copy of the tag, from "<" to ">" inclusive, which stays valid while the file is
// edited. With "<" at 100 and ">" at 149 the length is 149 + 1 - 100 = 50. For an element closed
// by "/>" this is the whole element.
std::string CatalogueFiles::startTag(const std::string& file, const std::string& startOfTag) {
    const std::string& t = text(file);
    const std::size_t start = findOrThrow(t, startOfTag, file);
    return t.substr(start, findOrThrow(t, ">", file, start) + 1 - start);
}

// Ends at the first endTag after the start, so an element that nests another of the same name
// would be cut at the inner one's end.
std::string CatalogueFiles::element(const std::string& file, const std::string& startOfTag, const std::string& endTag) {
    const std::string& t = text(file);
    const std::size_t start = findOrThrow(t, startOfTag, file);
    return t.substr(start, findOrThrow(t, endTag, file, start) + endTag.size() - start);
}

// Writes all the files, changed or not, so the disk matches the edited map whatever was there
// before.
void CatalogueFiles::write() const {
    for (const auto& [file, content] : edited) writeWhole(root + "/" + file, content);
}

// Resets both memory and disk. It is needed even when a shape threw midway, since the replacements
// made before the throw are still in the edited map.
void CatalogueFiles::restore() {
    edited = original;
    write();
}

namespace {

// Leaves the tag open so that attributes may follow, but includes the closing quote of the name:
// without it "sitebuilder" would also match "sitebuilder-templates".
std::string component(const std::string& name) { return "<component name=\"" + name + "\""; }

// The `package` element of a component of the build, whole.
std::string packageOf(CatalogueFiles& files, const std::string& name) {
    return files.startTag(kBuild, "<package name=\"talvo-" + name + "\"");
}

void addTo(CatalogueFiles& files, const std::string& name, const std::string& xml) {
    files.insertAfterStartTag(kBuild, component(name), xml);
}

// Adds the relation inside the named component of the 18.0.2 build. The other name goes in without
// escaping and without a check that such a component exists, which lets the shapes name absent or
// blank ones.
void relation(CatalogueFiles& files, const std::string& name, const std::string& kind, const std::string& other) {
    addTo(files, name, "<" + kind + ">" + other + "</" + kind + ">");
}

// New types go behind those already declared. That order matters to judgeChanges, which takes the
// first type whose name matches without regard to case.
void addType(CatalogueFiles& files, const std::string& name, const std::vector<std::string>& members) {
    std::string xml = "<type name=\"" + name + "\" description=\"" + name + " set\">";
    for (const std::string& member : members) xml += "<component>" + member + "</component>";
    files.insertBefore(kBuild, "</installation_types>", xml + "</type>");
}

// With an empty type the attribute is left out, and readGroups then records nothing for the group
// itself, though it still looks inside. With no defaultMember no reference is marked as default,
// as long as no member has an empty name.
void addGroup(CatalogueFiles& files, const std::string& name, const std::string& type,
              const std::vector<std::string>& members, const std::string& defaultMember = "") {
    std::string xml = "<group name=\"" + name + "\" description=\"" + name + " group\"" +
                      (type.empty() ? "" : " type=\"" + type + "\"") + ">";
    for (const std::string& member : members)
        xml += "<component name=\"" + member + "\"" + (member == defaultMember ? " default=\"true\"" : "") + "/>";
    files.insertBefore(kBuild, "</component_groups>", xml + "</group>");
}

// Puts the attribute right behind the matched text, so '<component name="base"' becomes
// '<component name="base" legacy="true"'. The old start of the tag survives, and other shapes can
// still find the component by it.
void setAttribute(CatalogueFiles& files, const std::string& file, const std::string& startOfTag,
                  const std::string& attribute) {
    files.replaceOnce(file, startOfTag, startOfTag + " " + attribute);
}

// Each name here must have its own element in the sample build, because everything-legacy edits
// them all and throws at the first one missing. A component added to the sample needs an entry
// here, or the shapes that mean all components pass it by.
const std::vector<std::string> kAllComponents = {"base",        "panel",      "websrv-classic",
                                                 "websrv-light", "sitebuilder", "sitebuilder-templates",
                                                 "mailserver",  "legacy-mail"};

} // namespace

// Order matters: drawCase picks by index, so adding, removing or moving an entry changes which
// shapes a seed draws, while a replay by name is unaffected. Names should be unique, since
// shapeNamed returns the first match, and free of commas, since the replay argument is split at
// them. "none" is taken by the replay command.
const std::vector<Shape>& shapes() {
    static const std::vector<Shape> table = {
        // Relations between components.
        {"self-requires", [](CatalogueFiles& f) { relation(f, "panel", "requires", "panel"); }},
        {"requires-cycle",
         [](CatalogueFiles& f) {
             // The chain is panel, mailserver, sitebuilder-templates, panel. BuildModel::closure
             // gets through it because a component already in its result is not expanded again.
             relation(f, "panel", "requires", "mailserver");
             relation(f, "mailserver", "requires", "sitebuilder-templates");
             relation(f, "sitebuilder-templates", "requires", "panel");
         }},
        {"self-conflict", [](CatalogueFiles& f) { relation(f, "mailserver", "conflicts", "mailserver"); }},
        {"requires-what-conflicts",
         [](CatalogueFiles& f) {
             // No selection holding panel can satisfy both relations, as the component it needs
             // refuses it.
             relation(f, "panel", "requires", "mailserver");
             relation(f, "mailserver", "conflicts", "panel");
         }},
        {"requires-both-sides-of-a-conflict",
         [](CatalogueFiles& f) {
             relation(f, "panel", "requires", "mailserver");
             relation(f, "panel", "requires", "legacy-mail");
         }},
        {"requires-absent", [](CatalogueFiles& f) { relation(f, "panel", "requires", "nosuch"); }},
        {"requires-empty-name", [](CatalogueFiles& f) { relation(f, "panel", "requires", " "); }},
        {"base-requires-legacy",
         [](CatalogueFiles& f) { relation(f, "base", "requires", "legacy-mail"); }},
        {"conflicts-base", [](CatalogueFiles& f) { relation(f, "panel", "conflicts", "base"); }},
        {"base-conflicts-all",
         [](CatalogueFiles& f) {
             // Skipping base keeps this apart from a component in conflict with itself, which
             // self-conflict covers.
             for (const std::string& name : kAllComponents)
                 if (name != "base") relation(f, "base", "conflicts", name);
         }},
        {"hardwired-cycle",
         [](CatalogueFiles& f) {
             relation(f, "panel", "hardwired_with", "base");
             relation(f, "base", "hardwired_with", "panel");
         }},
        {"self-hardwired", [](CatalogueFiles& f) { relation(f, "panel", "hardwired_with", "panel"); }},
        {"requires-radio-member-and-other",
         [](CatalogueFiles& f) {
             relation(f, "mailserver", "requires", "websrv-classic");
             relation(f, "mailserver", "requires", "websrv-light");
         }},
        // Radio groups.
        {"radio-no-member",
         [](CatalogueFiles& f) {
             // The "/>" directly behind the attributes makes the search hit the group's reference,
             // not the component's own element. With both members unknown, readGroups finds no
             // component for the group and enters it in none of its maps.
             f.replaceOnce(kBuild, "<component name=\"websrv-classic\" default=\"true\"/>",
                           "<component name=\"nosuch-one\" default=\"true\"/>");
             f.replaceOnce(kBuild, "<component name=\"websrv-light\"/>", "<component name=\"nosuch-two\"/>");
         }},
        {"radio-two-defaults",
         [](CatalogueFiles& f) {
             // readGroups keeps the last default it meets. This shape and radio-no-member both
             // consume the plain websrv-light reference, so when those two are drawn alone
             // together the second throws and the case is dropped.
             f.replaceOnce(kBuild, "<component name=\"websrv-light\"/>",
                           "<component name=\"websrv-light\" default=\"true\"/>");
         }},
        {"radio-default-absent",
         [](CatalogueFiles& f) {
             // The absent name becomes the chosen default, but it is no known member. The model
             // then holds no radioDefaults entry for the group, and its pick falls to the first
             // member that is not legacy.
             f.replaceOnce(kBuild, "<component name=\"websrv-classic\" default=\"true\"/>",
                           "<component name=\"websrv-classic\"/><component name=\"nosuch\" default=\"true\"/>");
         }},
        {"radio-all-legacy",
         [](CatalogueFiles& f) {
             // With both members legacy, readGroups has no pick for the group, yet radioDefaults
             // still names the default member, as that map disregards the legacy mark.
             setAttribute(f, kBuild, component("websrv-classic"), "legacy=\"true\"");
             setAttribute(f, kBuild, component("websrv-light"), "legacy=\"true\"");
         }},
        {"radio-member-twice",
         [](CatalogueFiles& f) {
             f.replaceOnce(kBuild, "<component name=\"websrv-light\"/>",
                           "<component name=\"websrv-light\"/><component name=\"websrv-classic\"/>");
         }},
        {"radio-in-two-groups",
         [](CatalogueFiles& f) { addGroup(f, "mailing", "radio", {"mailserver", "websrv-light"}, "mailserver"); }},
        {"radio-one-member",
         [](CatalogueFiles& f) { addGroup(f, "lonely", "radio", {"panel"}, "panel"); }},
        {"radio-of-required-base",
         [](CatalogueFiles& f) { addGroup(f, "core", "radio", {"base", "mailserver"}, "mailserver"); }},
        {"radio-named-like-component",
         [](CatalogueFiles& f) { addGroup(f, "panel", "radio", {"mailserver", "legacy-mail"}, "legacy-mail"); }},
        {"radio-empty-name", [](CatalogueFiles& f) { addGroup(f, "", "radio", {"mailserver", "legacy-mail"}); }},
        {"radio-nested-empty",
         [](CatalogueFiles& f) {
             // The radio group sits one level down, which readGroups reaches by calling itself on
             // the outer group.
             f.insertBefore(kBuild, "</component_groups>",
                            "<group name=\"outer\" description=\"Outer\"><component name=\"panel\"/>"
                            "<group name=\"inner\" description=\"Inner\" type=\"radio\">"
                            "<component name=\"nosuch\" default=\"true\"/></group></group>");
         }},
        {"group-holds-everything",
         [](CatalogueFiles& f) { addGroup(f, "everything", "", kAllComponents); }},
        {"group-of-self",
         [](CatalogueFiles& f) {
             // The group lists its own name as a member, though the shape adds no component called
             // so. drawCase has "loop" among its names, so a command can ask for it.
             f.insertBefore(kBuild, "</component_groups>",
                            "<group name=\"loop\" description=\"Loop\"><component name=\"loop\"/>"
                            "<component name=\"mailserver\"/></group>");
         }},
        // Installation types.
        {"type-of-absent-components", [](CatalogueFiles& f) { addType(f, "Ghost", {"nosuch", "base"}); }},
        {"type-of-conflicting-components",
         [](CatalogueFiles& f) {
             addType(f, "Clash", {"base", "mailserver", "legacy-mail", "websrv-classic", "websrv-light"});
         }},
        {"type-twice",
         [](CatalogueFiles& f) {
             // The two names differ in case alone. judgeChanges stops at the first match, so the
             // members of the lower-case one never enter its list of what was wanted.
             addType(f, "Typical", {"base"});
             addType(f, "typical", {"base", "mailserver"});
         }},
        {"type-declared-full", [](CatalogueFiles& f) { addType(f, "Full", {"base"}); }},
        {"type-empty-name", [](CatalogueFiles& f) { addType(f, "", {"base", "panel"}); }},
        {"type-of-group", [](CatalogueFiles& f) { addType(f, "Grouped", {"base", "webserver"}); }},
        {"type-without-base", [](CatalogueFiles& f) { addType(f, "Baseless", {"mailserver"}); }},
        // Packages.
        {"package-absent",
         [](CatalogueFiles& f) {
             // readBuild counts this among the packages of panel. A run that reports success in
             // installing panel without it is thus a "not installed" finding, unless the output
             // names "(panel)".
             addTo(f, "panel",
                   "<package name=\"talvo-nosuch\" file=\"talvo-nosuch_18.0.2-1_all.deb\" version=\"18.0.2\" "
                   "release=\"1\" arch=\"all\" md5=\"0123456789abcdef0123456789abcdef\" size=\"10\"/>");
         }},
        {"package-twice", [](CatalogueFiles& f) { addTo(f, "panel", packageOf(f, "panel")); }},
        {"package-of-two-components", [](CatalogueFiles& f) { addTo(f, "mailserver", packageOf(f, "panel")); }},
        {"package-of-other-version",
         [](CatalogueFiles& f) {
             std::string package = packageOf(f, "panel");
             const std::size_t at = package.find("version=\"18.0.2\"");
             // The 16 is the length of the searched text: 8 characters of version=, 2 quotes and 6
             // of 18.0.2. If the text is not there, the package goes in unaltered and the shape
             // equals package-of-two-components.
             if (at != std::string::npos) package.replace(at, 16, "version=\"18.0.9\"");
             addTo(f, "mailserver", package);
         }},
        {"keypackage-absent",
         [](CatalogueFiles& f) {
             f.replaceOnce(kBuild, "<keypackage name=\"talvo-panel\"/>",
                           "<keypackage name=\"talvo-panel\"/><keypackage name=\"talvo-nosuch\"/>");
         }},
        {"keypackage-also-negative",
         [](CatalogueFiles& f) {
             f.replaceOnce(kBuild, "<keypackage name=\"talvo-panel\"/>",
                           "<keypackage name=\"talvo-panel\"/><nokeypackage name=\"talvo-panel\"/>");
         }},
        {"keypackage-of-other-component",
         [](CatalogueFiles& f) {
             f.replaceOnce(kBuild, "<keypackage name=\"talvo-mailserver\"/>", "<keypackage name=\"talvo-base\"/>");
         }},
        {"component-twice",
         [](CatalogueFiles& f) {
             // The legacy-mail package now stands under two elements. readBuild keeps the first
             // component of a name, so of the two panels the model knows just the one that comes
             // first in the file.
             f.insertBefore(kBuild, "<installation_types>",
                            "<component name=\"panel\" description=\"Second panel\"><keypackages>"
                            "<keypackage name=\"talvo-legacy-mail\"/></keypackages>" +
                                packageOf(f, "legacy-mail") + "</component>");
         }},
        {"component-empty-name",
         [](CatalogueFiles& f) {
             f.insertBefore(kBuild, "<installation_types>",
                            "<component name=\"\" description=\"\"><keypackages>"
                            "<keypackage name=\"talvo-legacy-mail\"/></keypackages>" +
                                packageOf(f, "legacy-mail") + "</component>");
         }},
        {"component-named-like-group",
         [](CatalogueFiles& f) {
             // The name now belongs to a component and is also used as a group's name by
             // type-of-group. BuildModel::closure allows for this: it follows the group's default
             // and adds the component too.
             f.insertBefore(kBuild, "<installation_types>",
                            "<component name=\"webserver\" description=\"Not a group\"><keypackages>"
                            "<keypackage name=\"talvo-legacy-mail\"/></keypackages>" +
                                packageOf(f, "legacy-mail") + "</component>");
         }},
        {"base-legacy", [](CatalogueFiles& f) { setAttribute(f, kBuild, component("base"), "legacy=\"true\""); }},
        {"base-hidden", [](CatalogueFiles& f) { setAttribute(f, kBuild, component("base"), "hidden=\"true\""); }},
        {"everything-legacy",
         [](CatalogueFiles& f) {
             for (const std::string& name : kAllComponents)
                 setAttribute(f, kBuild, component(name), "legacy=\"true\"");
         }},
        {"bootstrapper-names-own-package",
         [](CatalogueFiles& f) {
             f.insertAfterStartTag(kBuild, "<bootstrapper>", packageOf(f, "base"));
         }},
        {"component-bootstrapper-names-own-package",
         [](CatalogueFiles& f) {
             // The copy is nested in the bootstrapper, and readBuild reads packages that are
             // direct children of the component, so the model does not list it a second time.
             addTo(f, "panel", "<bootstrapper>" + packageOf(f, "panel") + "</bootstrapper>");
         }},
        // Settings.
        {"setting-default-refused",
         [](CatalogueFiles& f) {
             f.replaceOnce(kBuild, "default-value=\"www.example.com\"", "default-value=\"not a host name!\"");
         }},
        {"setting-enum-default-absent",
         [](CatalogueFiles& f) { f.replaceOnce(kBuild, "default-value=\"auto\"", "default-value=\"16\""); }},
        {"setting-twice",
         [](CatalogueFiles& f) {
             // The new setting goes ahead of the others in the block, so a reader that takes the
             // first of an id and one that takes the last see different types.
             f.insertAfterStartTag(kBuild, "<settings>",
                                   "<setting id=\"workers\" type=\"path\" default-value=\"/nowhere\">"
                                   "<description>Another setting of the same id</description></setting>");
         }},
        {"setting-path-default-must-exist",
         [](CatalogueFiles& f) {
             f.replaceOnce(kBuild, "exists=\"false\" default-value=\"/var/www/light\"",
                           "exists=\"true\" default-value=\"/nonexistent/light\"");
         }},
        // Releases, builds, products and add-ons.
        {"release-equal-version",
         [](CatalogueFiles& f) {
             f.replaceOnce(kTalvo, "version=\"17.8.11\" upgrade_allowed_from=\"17.0.0\"",
                           "version=\"18.0.2\" upgrade_allowed_from=\"17.0.0\"");
         }},
        {"release-duplicate-id",
         [](CatalogueFiles& f) { f.replaceOnce(kTalvo, "id=\"TALVO_17_8_11\"", "id=\"TALVO_18_0_2\""); }},
        {"release-id-of-other-product",
         [](CatalogueFiles& f) { f.replaceOnce(kOvq, "id=\"OVQ_4_2_1\"", "id=\"TALVO_18_0_2\""); }},
        {"release-version-unparsable",
         [](CatalogueFiles& f) {
             f.replaceOnce(kTalvo, "version=\"17.8.11\" upgrade_allowed_from", "version=\"x:y\" upgrade_allowed_from");
         }},
        {"release-upgrade-from-above-itself",
         [](CatalogueFiles& f) {
             f.replaceOnce(kTalvo, "upgrade_allowed_from=\"17.8.0\"", "upgrade_allowed_from=\"99.0.0\"");
         }},
        {"release-empty-id", [](CatalogueFiles& f) { f.replaceOnce(kTalvo, "id=\"TALVO_17_8_11\"", "id=\"\""); }},
        {"build-for-no-architecture-here",
         [](CatalogueFiles& f) {
             // The start of the config path ties the match to the 18.0.2 build; the system
             // attributes alone could match the build of another release.
             f.replaceOnce(kTalvo, "os_version=\"12\" os_arch=\"x86_64\" config=\"18.0.2/",
                           "os_version=\"12\" os_arch=\"sparc\" config=\"18.0.2/");
         }},
        {"build-twice",
         [](CatalogueFiles& f) {
             const std::string build = f.startTag(kTalvo, "<build os_name=\"Linux\" os_vendor=\"Debian\"");
             // The copied tag is both the marker and the new text, so the duplicate lands directly
             // before the first one.
             f.insertBefore(kTalvo, build, build);
         }},
        {"build-of-other-release-first",
         [](CatalogueFiles& f) {
             // The new entry comes ahead of the first Debian build and leads to the description of
             // 17.8.11.
             f.insertBefore(kTalvo, "<build os_name=\"Linux\" os_vendor=\"Debian\"",
                            "<build os_name=\"Linux\" os_vendor=\"Debian\" os_version=\"12\" os_arch=\"x86_64\" "
                            "config=\"17.8.11/debian-12-x86_64.xml\"/>");
         }},
        {"build-description-of-other-product",
         [](CatalogueFiles& f) { f.replaceOnce(kBuild, "<product id=\"talvo\">", "<product id=\"ovq\">"); }},
        {"build-description-of-other-release",
         [](CatalogueFiles& f) {
             f.replaceOnce(kBuild, "<release id=\"TALVO_18_0_2\"", "<release id=\"TALVO_17_8_11\"");
         }},
        {"addon-of-absent-product",
         [](CatalogueFiles& f) { f.replaceOnce(kAddon, "product_id=\"talvo\"", "product_id=\"nosuch\""); }},
        {"addon-of-itself",
         [](CatalogueFiles& f) { f.replaceOnce(kAddon, "product_id=\"talvo\"", "product_id=\"mailguard\""); }},
        {"addon-range-reversed",
         [](CatalogueFiles& f) {
             f.replaceOnce(kAddon, "from_version=\"18.0.0\" to_version=\"18.9.99\"",
                           "from_version=\"18.9.99\" to_version=\"18.0.0\"");
         }},
        {"addon-component-named-like-product-component",
         [](CatalogueFiles& f) { f.replaceOnce(kAddonBuild, "<component name=\"mailguard\"", "<component name=\"panel\""); }},
        {"addon-component-named-base",
         [](CatalogueFiles& f) { f.replaceOnce(kAddonBuild, "<component name=\"mailguard\"", "<component name=\"base\""); }},
        {"addon-id-of-product",
         [](CatalogueFiles& f) {
             // The id is changed in the product list and in the add-on's own file, so the two
             // still agree and the clash with the product is what remains to be handled.
             f.replaceOnce(kProducts, "<addon id=\"mailguard\"", "<addon id=\"talvo\"");
             f.replaceOnce(kAddon, "<release id=\"mailguard\"", "<release id=\"talvo\"");
         }},
        {"product-listed-twice",
         [](CatalogueFiles& f) {
             f.replaceOnce(kProducts, "<product id=\"ovq\" name=\"OVQ\" reference=\"ovq/versions.inf3\"/>",
                           "<product id=\"ovq\" name=\"OVQ\" reference=\"ovq/versions.inf3\"/>"
                           "<product id=\"talvo\" name=\"Talvo again\" reference=\"talvo/versions.inf3\"/>");
         }},
        {"product-id-of-other",
         [](CatalogueFiles& f) {
             f.replaceOnce(kProducts, "<product id=\"ovq\"", "<product id=\"talvo\"");
             f.replaceOnce(kOvq, "<product id=\"ovq\"", "<product id=\"talvo\"");
         }},
        {"product-empty-name",
         [](CatalogueFiles& f) { f.replaceOnce(kProducts, "id=\"talvo\" name=\"Talvo\"", "id=\"talvo\" name=\"\""); }},
        {"product-incompatible-with-itself",
         [](CatalogueFiles& f) {
             f.replaceOnce(kProducts, "<incompatible_with prod_id=\"ovq\"/>", "<incompatible_with prod_id=\"talvo\"/>");
         }},
    };
    // The table is built once and lives until the program ends, so references handed out by
    // shapeNamed stay valid.
    return table;
}

// runCase calls this inside its try block, so a misspelt name in a replay shows up as shapes that
// do not combine, with no findings.
const Shape& shapeNamed(const std::string& name) {
    for (const Shape& shape : shapes())
        if (name == shape.name) return shape;
    throw std::runtime_error("no shape " + name);
}

// Returns the first component of that name, or null. The pointer leads into the components vector
// and must not be kept while components are still being added.
const ComponentModel* BuildModel::find(const std::string& name) const {
    for (const ComponentModel& c : components)
        if (c.name == name) return &c;
    return nullptr;
}

// Collects the names and all they require, directly or through others. Names unknown to the model
// are left out of the result, and conflicts and hardwired_with play no part. Given a group
// "webserver" whose default is websrv-classic, the result holds websrv-classic and what it
// requires, but not "webserver" unless a component has that name too.
std::set<std::string> BuildModel::closure(const std::vector<std::string>& names) const {
    std::set<std::string> done;
    std::vector<std::string> work(names.begin(), names.end());
    while (!work.empty()) {
        const std::string name = work.back();
        work.pop_back();
        // A group stands for its default member (a component may share
        // the group's name: both count).
        const auto chosen = radioDefaults.find(name);
        // The comparison with name stops a group whose default bears the group's own name from
        // putting itself back on the list forever.
        if (chosen != radioDefaults.end() && chosen->second != name) work.push_back(chosen->second);
        const ComponentModel* c = find(name);
        // The insertion doubles as the visited test: a name met again is not expanded, which is
        // what ends a cycle of requirements.
        if (c == nullptr || !done.insert(name).second) continue;
        for (const std::string& other : c->requires_) work.push_back(other);
    }
    return done;
}

namespace {

// A missing attribute and an empty one both give "". The test is needed because a std::string must
// not be built from a null pointer.
std::string attribute(const TiXmlElement* element, const char* name) {
    const char* value = element->Attribute(name);
    return value == nullptr ? std::string() : value;
}

// Children without text are skipped. TinyXML drops text that is nothing but blanks, so the blank
// requirement of requires-empty-name does not reach the model.
std::vector<std::string> texts(const TiXmlElement* element, const char* child) {
    std::vector<std::string> found;
    for (const TiXmlElement* e = element->FirstChildElement(child); e != nullptr; e = e->NextSiblingElement(child))
        if (e->GetText() != nullptr) found.push_back(e->GetText());
    return found;
}

// Records each radio group by name in up to three maps: its known members, its declared default,
// and the member a direct request picks. The components must have been read already, as unknown
// members are recognised by model.find. When two groups share a name, a later entry replaces the
// earlier one in each map.
void readGroups(BuildModel& model, const TiXmlElement* parent) {
    for (const TiXmlElement* g = parent->FirstChildElement("group"); g != nullptr; g = g->NextSiblingElement("group")) {
        if (attribute(g, "type") == "radio") {
            const std::string name = attribute(g, "name");
            std::vector<std::string> members;
            std::string chosen;
            for (const TiXmlElement* c = g->FirstChildElement("component"); c != nullptr;
                 c = c->NextSiblingElement("component")) {
                const ComponentModel* member = model.find(attribute(c, "name"));
                // The default is noted even if no such component exists, and a later default
                // replaces an earlier one.
                if (attribute(c, "default") == "true") chosen = attribute(c, "name");
                if (member != nullptr) members.push_back(member->name);
            }
            // A component that requires the group needs the member named
            // as default (legacy or not), and no other.
            std::string pick, firstUsable;
            // The pick is the default member if it is not legacy, otherwise the first member that
            // is not. With members websrv-classic (legacy, default) and websrv-light, the pick is
            // websrv-light, while radioDefaults below still gets websrv-classic.
            for (const std::string& m : members) {
                if (model.find(m)->legacy) continue;
                if (m == chosen && pick.empty()) pick = m;
                if (firstUsable.empty()) firstUsable = m;
            }
            if (pick.empty()) pick = firstUsable;
            if (!pick.empty()) model.radioPicks[name] = pick;
            if (!members.empty()) model.radios[name] = members;
            // A default that is no known component gets no entry, so closure adds nothing on
            // behalf of that group.
            if (std::find(members.begin(), members.end(), chosen) != members.end()) model.radioDefaults[name] = chosen;
        }
        // Runs for groups of any type, since a plain group may hold a radio group.
        readGroups(model, g);
    }
}

} // namespace

// Builds the model from the edited text rather than the sample's, so that the judging follows the
// contradictions. Text that yields no root element gives an empty model.
BuildModel readBuild(const std::string& text) {
    BuildModel model;
    TiXmlDocument document;
    document.Parse(text.c_str());
    const TiXmlElement* root = document.RootElement();
    if (root == nullptr) return model;
    for (const TiXmlElement* e = root->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        const std::string tag = e->Value();
        if (tag != "component" && tag != "component_1") continue;
        ComponentModel c;
        c.name = attribute(e, "name");
        // The first of two components with one name wins, which matches what find returns.
        if (model.find(c.name) != nullptr) continue;
        c.legacy = attribute(e, "legacy") == "true";
        c.requires_ = texts(e, "requires");
        c.hardwired = texts(e, "hardwired_with");
        c.conflicts = texts(e, "conflicts");
        for (const TiXmlElement* p = e->FirstChildElement("package"); p != nullptr; p = p->NextSiblingElement("package"))
            c.packages.push_back(attribute(p, "name"));
        model.components.push_back(c);
    }
    // Comes after the loop so that all components are known, wherever the groups stand in the
    // file.
    if (const TiXmlElement* groups = root->FirstChildElement("component_groups")) readGroups(model, groups);
    // Types are kept in file order, duplicates included, because the lookup by name depends on
    // which comes first.
    if (const TiXmlElement* types = root->FirstChildElement("installation_types"))
        for (const TiXmlElement* t = types->FirstChildElement("type"); t != nullptr; t = t->NextSiblingElement("type"))
            model.types.emplace_back(attribute(t, "name"), texts(t, "component"));
    return model;
}

// Everything is drawn from one generator in a fixed order, so one more draw anywhere shifts all
// that follow and gives old seeds new cases. The standard leaves the algorithms of the
// distributions open, so a seed may also mean another case under a different standard library.
Case drawCase(std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    // Needs n of at least 1, as 0 - 1 would wrap around to the largest value.
    const auto below = [&rng](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    const auto chance = [&rng](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    Case drawn;
    const std::vector<Shape>& all = shapes();
    // One shape in about 65 of 100 cases, otherwise 1 + 1 or 1 + 2, that is two or three.
    for (std::size_t n = 1 + (chance(0.35) ? 1 + below(2) : 0); n > 0; --n) {
        const std::string name = all[below(all.size())].name;
        // A repeated shape is dropped and not drawn again, so a case may have fewer shapes than n,
        // but at least one.
        if (std::find(drawn.shapes.begin(), drawn.shapes.end(), name) == drawn.shapes.end())
            drawn.shapes.push_back(name);
    }
    // A comma list counts as one word of the command line. "everything" and "loop" are groups
    // added by shapes, so they often name nothing in the build at hand, as "nosuch" does.
    static const std::vector<std::string> names = {"base", "panel", "mailserver", "legacy-mail", "sitebuilder",
                                                   "websrv-classic", "websrv-light", "webserver", "sitebuilder-templates",
                                                   "nosuch", "everything", "loop", "panel,mailserver",
                                                   "mailserver,legacy-mail", "websrv-classic,websrv-light", "mailguard"};
    // Ghost, Clash, Grouped and Baseless are declared by shapes of this file and drawn
    // independently of them, so a command may well ask for a type that is not there.
    static const std::vector<std::string> presets = {"Typical", "Minimal", "Full", "Custom", "Ghost", "Clash",
                                                     "typical", "Grouped", "Baseless"};
    const auto someNames = [&] { return names[below(names.size())]; };
    // One number chooses the form by bands: 20 % listings, 35 % installations by component, 20 %
    // by preset, 10 % upgrades and 15 % additions or removals.
    const double form = std::uniform_real_distribution<double>(0, 1)(rng);
    if (form < 0.2) {
        static const std::vector<std::vector<std::string>> listings = {
            {"list"}, {"list", "--xml"}, {"list-all"}, {"list-all", "--xml"},
            {"list", "TALVO_18_0_2", "--components"}, {"list", "TALVO_18_0_2", "--components", "--xml"},
            {"list", "talvo", "--presets"}, {"list", "talvo", "--presets", "--xml"},
            {"list", "TALVO_18_0_2", "--options"}};
        drawn.command = listings[below(listings.size())];
    } else if (form < 0.55) {
        drawn.command = {"install", "talvo", "--components", someNames()};
    } else if (form < 0.75) {
        drawn.command = {"install", "talvo", "--preset", presets[below(presets.size())]};
        if (chance(0.3)) drawn.command.insert(drawn.command.end(), {"--with", someNames()});
        if (chance(0.3)) drawn.command.insert(drawn.command.end(), {"--without", someNames()});
    } else if (form < 0.85) {
        // runCase writes the shapes before it runs this, so the first installation meets the
        // contradictions too.
        drawn.before = {"install", "TALVO_17_8_11", "--components", "base,panel,websrv-classic"};
        drawn.command = {"upgrade", "TALVO_18_0_2"};
    } else {
        drawn.before = {"install", "talvo", "--components", "base,panel,mailserver"};
        // A braced list is evaluated from left to right, so the choice of add or remove is always
        // drawn ahead of the names.
        drawn.command = {chance(0.5) ? "add" : "remove", "talvo", "--components", someNames()};
    }
    if (drawn.command[0] != "list" && drawn.command[0] != "list-all") {
        // An XML answer of a run that changes packages comes from a run in
        // the background: only dry runs answer in XML here.
        if (chance(0.3)) {
            // About 30 % of these commands become dry runs, and half of those, 15 % in all, answer
            // in XML. The preparing command in drawn.before is left as it is, because the packages
            // it installs are what the second one works on.
            drawn.command.push_back("--dry-run");
            if (chance(0.5)) drawn.command.push_back("--xml");
        }
    }
    return drawn;
}

} // namespace contradictions
