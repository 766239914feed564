/*
 * Implements the data that the package kinds share and the factories that choose a kind by file
 * suffix or type. Name and arch are interned, and rarely needed data sit in an Extras object made
 * on demand. The four dependency lists share one array: requires, provides, conflicts, then
 * obsoletes, with ends[k] as the index just past list k, so ends[OBSOLETES] is the total. A file
 * name that follows from name, version and arch is kept as a mark instead of a text, which is why
 * the setters of those three call keepFileNameText before they change anything.
 */
#include "packages/package.h"

#include <cstring>
#include <ctime>
#include <new>
#include <sstream>

#include <boost/format.hpp>
#include <boost/make_shared.hpp>
#include <tinyxml.h>

#include "common/checked_pointer.h"
#include "core/error.h"
#include "core/fileops.h"
#include "core/log.h"
#include "core/md5.h"
#include "core/util.h"
#include "messages/messages.h"
#include "packages/deb_package.h"
#include "packages/ext_catalog_package.h"
#include "packages/file_dependency.h"
#include "packages/interned.h"
#include "packages/rpm_package.h"
#include "packages/unaligned.h"

namespace {

// A file that cannot be asked has time and size 0: the MD5 read right after
// reports the unreadable file.
std::time_t fileTimeOrZero(const std::string& path) {
    try {
        return fileops::last_write_time(path);
    } catch (const std::exception&) {
        return 0;
    }
}

std::uint32_t fileSizeOrZero(const std::string& path) {
    try {
        return fileops::file_size(path);
    } catch (const std::exception&) {
        return 0;
    }
}

// The pointer returned belongs to the element and is good only while the attribute stays
// unchanged. A missing attribute is logged by name, since the error thrown does not tell which one
// it was; an empty one is accepted.
const char* requiredAttribute(const TiXmlElement& element, const char* attribute) {
    const char* value = element.Attribute(attribute);
    if (value != nullptr) return value;
    LogRecord(1, LOG_LINE) << "No '" << attribute << "' attribute for tag 'package'";
    throw error(1, 1, 1, 3) << Messages::get("err_bad_pkgtag");
}

// The package of createFromFileName; an RPM package's version through
// `texts` and the arch set first where they are given.
Package* madeFromFileName(std::string_view name_, std::string_view versionText, std::string_view file,
                          const std::string_view* arch, DependencyTexts* texts) {
    auto endsWith = [file](std::string_view end) {
        return file.size() >= end.size() && file.substr(file.size() - end.size()) == end;
    };
    std::unique_ptr<Package> package;
    if (endsWith(".rpm")) {
        if (texts != nullptr)
            package.reset(new RPMPackage(name_, std::unique_ptr<const Version, VersionDrop>(texts->acquireVersion(versionText))));
        else
            package.reset(new RPMPackage(name_, versionText));
    } else if (endsWith(".deb")) {
        package.reset(new DebPackage(name_, new DebVersion(versionText)));
    } else {
        throw error(0, 0, 0, 0) << "Unable to create package object from file " << std::string(file);
    }
    // Must come before setFileName, which compares the file name with one built from the current
    // arch. In the other order the comparison would see an empty arch, and the usual RPM name
    // would be stored as a text of its own.
    if (arch != nullptr) package->setArch(*arch);
    package->setFileName(file);
    // Held by the unique_ptr up to here, so an exception from one of the setters frees the
    // package.
    return package.release();
}

} // namespace

Package::Predicate::~Predicate() = default;

bool Package::Predicate::operator()(const Package*) const { return true; }

// Fifteen words, of which malloc makes sixteen: a word more would take eighteen.
static_assert(sizeof(void*) != 8 || sizeof(Package) == 120, "a package's members are laid out without padding");

namespace {

// A package has no arch until it is given one; each package read asks.
const char* noArch() {
    static const char* const empty = internString("");
    return empty;
}

} // namespace

Package::Package(std::string_view name_, Version* version_)
    : name(internString(name_)), version(version_), arch(noArch()) {}

Package::Package(std::string_view name_, std::string_view versionText)
    : name(internString(name_)), version(sharedVersion(versionText)), arch(noArch()) {}

Package::~Package() {
    // Only the first ends[OBSOLETES] slots hold constructed objects; the rest of the room is raw
    // memory and must not be destroyed.
    for (size_t i = 0; i < ends[OBSOLETES]; ++i) entries[i].~DependencyPtr();
    ::operator delete(entries);
    returnSerial(serial);
}

void Package::setName(std::string_view text) {
    // A derived file name is built from the current name, so it is turned into text first;
    // otherwise renaming the package would silently rename its file.
    keepFileNameText();
    name = internString(text);
}

void Package::replaceVersion(Version* value) {
    keepFileNameText();
    version.reset(value);
}

Package* Package::createFromFileName(std::string_view name_, std::string_view versionText, std::string_view file) {
    return madeFromFileName(name_, versionText, file, nullptr, nullptr);
}

Package* Package::createFromFileName(std::string_view name_, std::string_view versionText, std::string_view file,
                                     std::string_view arch_, DependencyTexts* texts) {
    return madeFromFileName(name_, versionText, file, &arch_, texts);
}

// Makes a package from its tag; the caller owns the result. Type 'e' becomes an extension package
// that keeps a copy of the element and reads its dependencies from it, while other types are
// chosen by the suffix of the file name and take no dependencies here. Name, file, version,
// release and arch must be present as attributes, though the file may be empty for type 'e'.
Package* Package::createFromXml(const TiXmlElement& element, type_t type_) {
    const std::string pkgName = requiredAttribute(element, "name");
    const std::string file = requiredAttribute(element, "file");
    std::string versionText = requiredAttribute(element, "version");
    const std::string pkgRelease = requiredAttribute(element, "release");
    // Version "1.2" with release "3" becomes "1.2-3"; an empty release adds no hyphen.
    if (!pkgRelease.empty()) versionText += "-" + pkgRelease;

    std::unique_ptr<Package> package;
    if (type_ == 'e') {
        package.reset(new ExtCatalogPackage(pkgName, versionText));
        package->setXmlNode(&element);
        package->parseRequires();
    } else {
        package.reset(createFromFileName(pkgName, versionText, file));
    }
    package->setArch(requiredAttribute(element, "arch"));
    // Without a file there is nothing to describe, so md5, buildtime and size are not asked for
    // and may be missing.
    if (!file.empty()) {
        package->setMd5(requiredAttribute(element, "md5"));
        package->setBuildTime(std::string(requiredAttribute(element, "buildtime")));
        package->setSize(std::string(requiredAttribute(element, "size")));
    }
    package->setType(type_);
    return package.release();
}

const Version& Package::getVersion() const {
    return *checked_pointer<const Version>(version.get());
}

void Package::setArch(std::string_view text) {
    keepFileNameText();
    // An empty text is stored as "noarch", so this setter never brings back the empty arch that
    // the constructors give and that appendTo leaves out.
    arch = internString(text.empty() ? std::string_view("noarch") : text);
}

void Package::setBuildTime(const std::string& decimal) { buildTime = parseNumber(decimal); }

void Package::setSize(const std::string& decimal) { size = parseNumber(decimal); }

void Package::setMd5(const char* hex) { setMd5(hex == nullptr ? std::string_view() : std::string_view(hex)); }

// The digest is built before it is assigned, so a malformed text raises its error and leaves the
// old value in place.
void Package::setMd5(std::string_view hex) { md5 = Md5Rep(hex); }

namespace {

// A NUL-terminated copy of the text; null for the empty text.
char* ownedText(std::string_view text) {
    if (text.empty()) return nullptr;
    char* copy = new char[text.size() + 1];
    text.copy(copy, text.size());
    copy[text.size()] = '\0';
    return copy;
}

} // namespace

char* Package::FileName::derivedMark() {
    // Only its address counts: no text is ever read from it.
    static char mark;
    return &mark;
}

void Package::FileName::reset(char* owned) {
    // The mark is the address of a static character, not of an array from new[], so it must never
    // reach delete[]. Null needs no test.
    if (text != derivedMark()) delete[] text;
    text = owned;
}

// Without a file name it makes one from name and version and stores it, although the method is
// const. That text then stays, whatever happens to the name or the version. Callers that must not
// cause this use fileNameText.
std::string Package::getFileName() const {
    if (fileName.set()) return fileNameText();
    std::string made = name;
    if (version != nullptr) {
        made += "-";
        made += version->getVersionString();
    } else {
        made += "-(no version)";
    }
    fileName.reset(ownedText(made));
    return made;
}

// For name "foo", version "1.2", release "3" and arch "x86_64" the text "foo-1.2-3.x86_64.rpm" is
// stored as the mark alone, without a heap copy. Any other text is copied as it is.
void Package::setFileName(std::string_view text) {
    if (!text.empty() && isDerivedFileName(text)) fileName.setDerived();
    else fileName.reset(ownedText(text));
}

std::string Package::fileNameText() const {
    if (fileName.derived()) return derivedFileName();
    const char* own = fileName.own();
    return own != nullptr ? own : "";
}

// Has to build exactly the text that isDerivedFileName accepts: a change to the format in one of
// them must be made in the other, or a package would give back a different name from the one it
// was set to.
std::string Package::derivedFileName() const {
    std::string made = name;
    made += '-';
    if (version != nullptr) {
        made += version->getVersion();
        if (!version->getRelease().empty()) {
            made += '-';
            made += version->getRelease();
        }
    }
    made += '.';
    made += arch;
    made += ".rpm";
    return made;
}

bool Package::isDerivedFileName(std::string_view text) const {
    if (version == nullptr) return false;
    const std::string& versionPart = version->getVersion();
    const std::string& release = version->getRelease();
    const size_t nameSize = std::strlen(name);
    const size_t archSize = std::strlen(arch);
    // The length first, which tells most other names apart; then the
    // pieces in place, without making the text.
    const size_t size = nameSize + 1 + versionPart.size() + (release.empty() ? 0 : 1 + release.size()) + 1 + archSize + 4;
    // The test also keeps the comparisons below within the text, because next does not look for
    // its end.
    if (text.size() != size) return false;
    const char* at = text.data();
    const auto next = [&at](const char* piece, size_t count) {
        const bool same = sameBytes(at, piece, count);
        at += count;
        return same;
    };
    if (!next(name, nameSize) || !next("-", 1) || !next(versionPart.data(), versionPart.size())) return false;
    if (!release.empty() && !(next("-", 1) && next(release.data(), release.size()))) return false;
    return next(".", 1) && next(arch, archSize) && next(".rpm", 4);
}

void Package::keepFileNameText() {
    if (fileName.derived()) fileName.reset(ownedText(derivedFileName()));
}

// Const because getSelfProvide fills its cache through it. The plain getters do not call it: they
// answer from shared empty containers, so that reading a package without extras allocates nothing.
Package::Extras& Package::ownExtras() const {
    if (!extras) extras.reset(new Extras);
    return *extras;
}

const TiXmlElement& Package::getXmlNode() const {
    return *checked_pointer<const TiXmlElement>(extras ? extras->xmlNode.get() : nullptr);
}

void Package::setXmlNode(const TiXmlElement* element) {
    if (element == nullptr) {
        // Dropping the element does not create extras just to hold nothing.
        if (extras) extras->xmlNode.reset();
        return;
    }
    // A deep copy, so the package does not depend on how long the document it was read from lives.
    TiXmlNode* copy = element->Clone();
    ownExtras().xmlNode.reset(copy != nullptr ? copy->ToElement() : nullptr);
}

const std::map<std::string, std::string>& Package::getProperties() const {
    static const std::map<std::string, std::string> none;
    return extras ? extras->properties : none;
}

std::string Package::getProperty(const std::string& key) const {
    const std::map<std::string, std::string>& properties = getProperties();
    const auto it = properties.find(key);
    // A missing property and one set to an empty text look the same to the caller.
    return it == properties.end() ? std::string() : it->second;
}

const std::vector<PackageAction*>& Package::getActions() const {
    static const std::vector<PackageAction*> none;
    return extras ? extras->actions : none;
}

// Moves the entries to an array with room for the wanted number, which must not be below the
// number in use. The list bounds stay as they are, since no entry changes its index.
void Package::regrow(size_t wanted) {
    if (wanted > UINT32_MAX) throw WX_INTERNAL_ERROR("package.cpp");
    // Allocated before anything is moved, so running out of memory leaves the lists untouched.
    DependencyPtr* grown = static_cast<DependencyPtr*>(::operator new(wanted * sizeof(DependencyPtr)));
    const size_t count = ends[OBSOLETES];
    for (size_t i = 0; i < count; ++i) {
        new (grown + i) DependencyPtr(std::move(entries[i]));
        // A moved-from pointer is still an object and needs its destructor before the raw memory
        // is released.
        entries[i].~DependencyPtr();
    }
    ::operator delete(entries);
    entries = grown;
    room = static_cast<uint32_t>(wanted);
}

// Appends to one list by opening a gap at its end. The pointer comes by value, so it stays good
// even when the array is moved to a larger one.
void Package::insert(ListKind kind, DependencyPtr dependency) {
    const size_t count = ends[OBSOLETES];
    // Room goes 0, 4, 8, 16 and so on; after adoptDependencies has left exactly 5, the next
    // insertion makes it 10.
    if (count == room) regrow(count < 2 ? 4 : count * 2);
    // The later lists move up by one.
    new (entries + count) DependencyPtr();
    // It goes from the back so that no entry is overwritten before it has moved. With ends {2, 3,
    // 3, 4} a new provide moves the entry at 3 to 4 and takes index 3 itself, and the ends become
    // {2, 4, 4, 5}.
    for (size_t i = count; i > ends[kind]; --i) entries[i] = std::move(entries[i - 1]);
    entries[ends[kind]] = std::move(dependency);
    for (int k = kind; k < LIST_KINDS; ++k) ++ends[k];
}

void Package::addTo(ListKind kind, std::string_view text) {
    if (text.empty()) return;
    insert(kind, makeDependency(text));
}

// TinyXML's GetText gives null for an element without text, so parseRequires can pass on its
// result unchecked; such an element adds nothing.
void Package::addRequire(const char* text) {
    if (text != nullptr) addRequire(std::string_view(text));
}

void Package::addRequire(std::string_view text) {
    // This filter is for requirements alone: the same text is still accepted as a provide,
    // conflict or obsolete.
    if (Dependency::isIgnored(text)) return;
    addTo(REQUIRES, text);
}

void Package::addProvide(const char* text) {
    if (text != nullptr) addTo(PROVIDES, text);
}

void Package::addProvide(std::string_view text) { addTo(PROVIDES, text); }

void Package::addConflict(const char* text) {
    if (text != nullptr) addTo(CONFLICTS, text);
}

void Package::addConflict(std::string_view text) { addTo(CONFLICTS, text); }

void Package::addObsolete(const char* text) {
    if (text != nullptr) addTo(OBSOLETES, text);
}

void Package::addObsolete(std::string_view text) { addTo(OBSOLETES, text); }

// Appends four lists at once with a single allocation, where separate insertions would shift the
// later lists each time. The pointers are moved out, so the caller's vectors keep their lengths
// but hold null pointers afterwards.
void Package::adoptDependencies(std::vector<DependencyPtr>& requires, std::vector<DependencyPtr>& provides,
                                std::vector<DependencyPtr>& conflicts, std::vector<DependencyPtr>& obsoletes) {
    std::vector<DependencyPtr>* const added[LIST_KINDS] = {&requires, &provides, &conflicts, &obsoletes};
    size_t total = ends[OBSOLETES];
    for (const std::vector<DependencyPtr>* list : added) total += list->size();
    if (total == ends[OBSOLETES]) return;
    // Laid out anew, each list followed by what it gains, in room of the exact size.
    if (total > UINT32_MAX) throw WX_INTERNAL_ERROR("package.cpp");
    DependencyPtr* laid = static_cast<DependencyPtr*>(::operator new(total * sizeof(DependencyPtr)));
    size_t at = 0;
    size_t from = 0;
    for (int k = 0; k < LIST_KINDS; ++k) {
        // Here ends[k] is still the old bound, and it is replaced only after list k is complete;
        // from runs on through the old array from list to list. Old ends {2, 3, 3, 3} with one
        // added requirement become {3, 4, 4, 4}.
        for (; from < ends[k]; ++from) {
            new (laid + at++) DependencyPtr(std::move(entries[from]));
            entries[from].~DependencyPtr();
        }
        for (DependencyPtr& dependency : *added[k]) new (laid + at++) DependencyPtr(std::move(dependency));
        ends[k] = static_cast<uint32_t>(at);
    }
    ::operator delete(entries);
    entries = laid;
    room = static_cast<uint32_t>(total);
}

// Later requirements move down by one, so a caller that removes while walking the list must look
// at the same index again. An index past the requirements is ignored.
void Package::removeRequire(size_t index) {
    if (index >= ends[REQUIRES]) return;
    const size_t count = ends[OBSOLETES];
    for (size_t i = index; i + 1 < count; ++i) entries[i] = std::move(entries[i + 1]);
    entries[count - 1].~DependencyPtr();
    // Requirements come first in the array, so every list's end moves: removing one turns {2, 3,
    // 3, 4} into {1, 2, 2, 3}.
    for (uint32_t& end : ends) --end;
}

void Package::releaseHoldsOn(const boost::shared_ptr<void>& keeper) {
    for (size_t i = 0; i < ends[OBSOLETES]; ++i) {
        DependencyPtr& entry = entries[i];
        // Neither pointer ordering before the other means that both share one owner. Such an entry
        // keeps its address but gives up its share of the ownership, so it is valid only as long
        // as someone else holds the keeper.
        if (!entry.owner_before(keeper) && !keeper.owner_before(entry)) entry.reset(DependencyPtr(), entry.get());
    }
}

DependencyPtr Package::makeDependency(std::string_view text) const {
    // A text that starts with a slash is a path. Mode 0 and no MD5 make it count as a regular
    // file. It is created with new because make_shared would bypass the class's own block
    // allocation.
    if (!text.empty() && text[0] == '/') return DependencyPtr(new DependencyFile(text, 0, std::string_view(), this));
    // One allocation for the object and its count.
    return boost::make_shared<DependencyLogical>(text, this);
}

// Makes the dependency "name = version" on the first call and keeps it, so a later setName or
// replaceVersion does not change it. The package needs a version by then.
const DependencyPtr& Package::getSelfProvide() const {
    DependencyPtr& selfProvide = ownExtras().selfProvide;
    if (!selfProvide) {
        std::string text = name;
        text += " = ";
        text += getVersion().toString();
        selfProvide = makeDependency(text);
    }
    return selfProvide;
}

bool Package::checkProvides(const DependencyPtr& dependency) const {
    // Looks only at the listed provides; the package's own name and version count here only if
    // they were put in the list, as parseRequires may do.
    for (const DependencyPtr& provide : provideList()) {
        if (dependency->doMatches(provide.get())) return true;
    }
    return false;
}

bool Package::requiresPackage(const Package* other) const {
    for (const DependencyPtr& requirement : requireList()) {
        // The number of resolvers is not asked for: the first null pointer ends the walk.
        for (size_t i = 0;; ++i) {
            const DependencyPtr resolver = requirement->getResolver(i);
            if (!resolver) break;
            // Compares package objects, not names, so a second object for the same package does
            // not count.
            if (resolver->getOwner() == other) return true;
        }
    }
    return false;
}

bool Package::isKernel() const {
    // Immutable and owned by the dummy master, so one copy serves every call.
    static const DependencyPtr kernel(new DependencyLogical("kernel", nullptr));
    return kernel->isSatisfiedBy(this);
}

// Replaces each "[key]" by that property's value and leaves unknown keys as they stand. With A set
// to "1" and B undefined, "[A]/x[B]" becomes "1/x[B]". An opening bracket that is never closed
// ends the work, and the rest stays unchanged.
std::string Package::evaluateString(std::string expression) const {
    const std::map<std::string, std::string>& properties = getProperties();
    const std::string original = expression;
    size_t position = 0;
    for (;;) {
        const size_t open = expression.find('[', position);
        if (open == std::string::npos) break;
        const size_t close = expression.find(']', open + 1);
        if (close == std::string::npos) break;
        // The key runs up to the first closing bracket, so brackets do not nest: "[a[b]" asks for
        // the property "a[b".
        const std::string key = expression.substr(open + 1, close - open - 1);
        const auto it = properties.find(key);
        if (it == properties.end()) {
            LogRecord(3, LOG_LINE) << "debug: Package::evaluateString: undefined property " + key + " in expression " +
                                          original;
            // Moving on is what ends the loop here, because the unknown "[key]" is still in the
            // text and would be found again.
            position = close;
            continue;
        }
        expression.replace(open, close - open + 1, it->second);
        // Go on right after the value: it is never expanded again, and an
        // empty value at the start cannot move the search before the text.
        position = open + it->second.size();
    }
    return expression;
}

void Package::readInfo() { throw error(0, 1, 1, 3) << Messages::get("err_basepkg_noread"); }

void Package::readFileStats() {
    const std::string& path = getFileName();
    fileTime = static_cast<int32_t>(fileTimeOrZero(path));
    // This read is what detects an unreadable file: the time before it just falls back to 0, and a
    // size of 0 after it is logged without stopping the caller.
    const std::string hex = md5OfFile(path);
    if (hex.empty()) throw error(3, 1, 1, 3) << boost::format("Unable to get MD5 checksum of %s file.") % path;
    setMd5(hex);
    size = static_cast<int32_t>(fileSizeOrZero(path));
    if (size == 0) LogRecord(0, LOG_LINE) << "ERROR: Can't get size for " << path;
}

// Fills the dependency lists from the children of the stored element, so setXmlNode has to come
// first. Unknown tags are passed over.
void Package::parseRequires() {
    if (!hasXmlNode()) throw WX_INTERNAL_ERROR("package.cpp");
    const TiXmlElement* xmlNode = extras->xmlNode.get();
    // Uses fileNameText because getFileName would store a made-up name, and the test of
    // fileName.set() further down would then see it.
    LogRecord(3, LOG_LINE) << "debug: Package::parseRequires " + std::string(name) + " filename " + fileNameText();
    bool hasActions = false;
    for (const TiXmlElement* child = xmlNode->FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
        const std::string& tag = child->ValueStr();
        if (tag == "requires") addRequire(child->GetText());
        else if (tag == "provides") addProvide(child->GetText());
        else if (tag == "conflicts") addConflict(child->GetText());
        else if (tag == "obsoletes") addObsolete(child->GetText());
        else if (tag == "actions") hasActions = true;
    }
    // The package provides itself only if it has a file name or an "actions" child. For an
    // extension package, which createFromXml gives no file name, the "actions" child decides.
    if (!fileName.set() && !hasActions) return;
    const DependencyPtr& self = getSelfProvide();
    // The list shares the cached object, so the self provide has one address wherever it is met.
    insert(PROVIDES, self);
    std::ostringstream line;
    line << "debug: Package " << name << "::parseRequires: add self provides " << static_cast<const void*>(self.get())
         << " " << *self;
    LogRecord(3, LOG_LINE) << line.str();
}

std::ostream& operator<<(std::ostream& out, const Package& package) {
    // Put together first and written as one text, so a field width set on the stream applies to
    // the whole and not just to the name.
    std::string text;
    appendTo(text, package);
    return out << text;
}

void appendTo(std::string& out, const Package& package) {
    out += package.getName();
    // Parts that are missing take their separator with them: without a version and an arch just
    // the name is left.
    if (package.hasVersion()) {
        out += '-';
        package.getVersion().appendTo(out);
    }
    if (*package.getArch() != '\0') {
        out += '.';
        out += package.getArch();
    }
}
