#pragma once

// Catalogues that read well but contradict themselves or the system: the
// served copy of the sample source with a few edits of meaning (components
// that require or conflict with themselves or each other in cycles, radio
// groups without members or with several defaults, installation types that
// name absent components, packages named twice or absent from the build's
// repository, add-ons of absent products, releases with equal versions,
// builds for no architecture of this system, duplicate ids, empty names,
// bootstrappers that name the product's own packages, settings whose
// default their own validation refuses). Every edit keeps each file
// well-formed XML; what the edits mean is the attack.
//
// The files are edited in place in a directory source and written back as
// they were by `restore()`.

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace contradictions {

// The catalogue files of a copy of the sample source, in memory.
class CatalogueFiles {
public:
    // Reads the catalogue files (not the packages) below `root`.
    explicit CatalogueFiles(const std::string& root);

    // The text of a file (a path relative to the root), as edited so far.
    std::string& text(const std::string& file);
    // Inserts `xml` right after the end of the start tag that begins with
    // `startOfTag` (the first one); raises when there is none.
    void insertAfterStartTag(const std::string& file, const std::string& startOfTag, const std::string& xml);
    // Inserts `xml` right before the first occurrence of `before`.
    void insertBefore(const std::string& file, const std::string& before, const std::string& xml);
    // Replaces the first occurrence; raises when it is not there.
    void replaceOnce(const std::string& file, const std::string& from, const std::string& to);
    // The start tag that begins with `startOfTag`, whole ("<component ... >").
    std::string startTag(const std::string& file, const std::string& startOfTag);
    // The element that begins with `startOfTag` up to its end tag, whole.
    std::string element(const std::string& file, const std::string& startOfTag, const std::string& endTag);

    // Writes the edited files into the root.
    void write() const;
    // Writes every file back as it was read, and forgets the edits.
    void restore();

private:
    std::string root;
    std::map<std::string, std::string> original;
    std::map<std::string, std::string> edited;
};

// The files the shapes edit, relative to the source.
extern const char kProducts[];       // products.inf3
extern const char kTalvo[];          // talvo/versions.inf3
extern const char kOvq[];            // ovq/versions.inf3
extern const char kAddon[];          // mailguard/addon.inf3
extern const char kBuild[];          // the Debian build of talvo 18.0.2
extern const char kOlderBuild[];     // the Debian build of talvo 17.8.11
extern const char kAddonBuild[];     // the Debian build of the add-on

// One edit of meaning.
struct Shape {
    const char* name;
    std::function<void(CatalogueFiles&)> apply;
};

// Every shape, by name in a fixed order.
const std::vector<Shape>& shapes();
const Shape& shapeNamed(const std::string& name);

// What the edited build of talvo 18.0.2 says of its components, read from
// its text as the program would read it (a model for the oracles).
struct ComponentModel {
    std::string name;
    bool legacy = false;
    std::vector<std::string> requires_, hardwired, conflicts, packages;
};
struct BuildModel {
    std::vector<ComponentModel> components;   // first of each name, as the loader keeps them
    // Radio groups: name -> members (found ones) and the default member's name.
    std::map<std::string, std::vector<std::string>> radios;
    std::map<std::string, std::string> radioDefaults;
    // The member a group's own name selects: the default when it is a
    // usable member, else the first usable member.
    std::map<std::string, std::string> radioPicks;
    // The declared installation types in file order (a name may repeat:
    // the first of a name, in any case, is the one a selection takes).
    std::vector<std::pair<std::string, std::vector<std::string>>> types;
    const ComponentModel* find(const std::string& name) const;
    // The components the names bring with them through `requires` (groups
    // stand for their default member), the names included; unknown names are
    // left out.
    std::set<std::string> closure(const std::vector<std::string>& names) const;
};
BuildModel readBuild(const std::string& text);

// A case: the shapes applied and the command lines run against them.
struct Case {
    std::vector<std::string> shapes;
    // Run before the command (e.g. an installation to upgrade or remove
    // from); its outcome is not judged beyond "no crash".
    std::vector<std::string> before;
    std::vector<std::string> command;
};

// Case `seed`, drawn from the seed alone.
Case drawCase(std::uint64_t seed);

} // namespace contradictions
