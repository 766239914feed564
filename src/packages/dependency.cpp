#include "packages/dependency.h"

#include <sstream>

#include "core/error.h"
#include "core/log.h"
#include "packages/interned.h"
#include "packages/package.h"

namespace {

bool isFlagChar(char c) { return c == '<' || c == '=' || c == '>'; }

uint32_t rotateRight(uint32_t value, unsigned bits) { return (value >> bits) | (value << (32 - bits)); }

DependencyLogical::Relation relationFromFlags(std::string_view flags) {
    if (flags.size() == 1) {
        switch (flags[0]) {
        case '<': return DependencyLogical::REL_LT;
        case '>': return DependencyLogical::REL_GT;
        default: return DependencyLogical::REL_EQ;
        }
    }
    if (flags[0] == '<') return DependencyLogical::REL_LE;
    if (flags[0] == '>') return DependencyLogical::REL_GE;
    return DependencyLogical::REL_EQ;
}

// Debian's relations inside "(relation version)"; "<" and ">" are Debian's
// old spellings of "<=" and ">=".
bool debianRelation(std::string_view text, DependencyLogical::Relation& relation) {
    if (text == "<<") relation = DependencyLogical::REL_LT;
    else if (text == "<=" || text == "<") relation = DependencyLogical::REL_LE;
    else if (text == "=") relation = DependencyLogical::REL_EQ;
    else if (text == ">=" || text == ">") relation = DependencyLogical::REL_GE;
    else if (text == ">>") relation = DependencyLogical::REL_GT;
    else return false;
    return true;
}

bool inRelations(DependencyLogical::Relation r, DependencyLogical::Relation x, DependencyLogical::Relation y,
                 DependencyLogical::Relation z = DependencyLogical::REL_NONE) {
    return r == x || r == y || (z != DependencyLogical::REL_NONE && r == z);
}

} // namespace

// --- Dependency -------------------------------------------------------------

Dependency::Dependency(Kind kind, const Package* owner_)
    : owner(owner_ != nullptr ? owner_ : dummyMaster()), dependencyKind(kind) {}

Dependency::~Dependency() = default;

std::string Dependency::toString() const {
    std::ostringstream out;
    print(out);
    return out.str();
}

void Dependency::appendTo(std::string& out) const { out += toString(); }

DependencyPtr Dependency::getResolver(size_t index) const {
    if (index >= resolvers.size()) return DependencyPtr();
    return resolvers[index].lock();
}

bool Dependency::isSatisfiedBy(const Package* package) const {
    for (const DependencyPtr& provide : package->provideList()) {
        if (doMatches(provide.get())) return true;
    }
    return matches(package->getSelfProvide());
}

bool Dependency::isIgnored(std::string_view text) { return text.substr(0, 7) == "rpmlib("; }

const Package* Dependency::dummyMaster() {
    // Made on first need and never destroyed: dependencies keep pointing at it.
    static Package* master = [] {
        Package* p = new Package("dummy_masterpackage_for_dependency", "1.2.3");
        p->setType('d');
        return p;
    }();
    return master;
}

std::ostream& operator<<(std::ostream& out, const Dependency& dependency) { return dependency.print(out); }

// --- DependencyLogical ---------------------------------------------------------

DependencyLogical::DependencyLogical(std::string_view text, const Package* owner_)
    : Dependency(LOGICAL, owner_), name(internString("")) {
    if (text.empty()) {
        {
            LogRecord log(0, LOG_LINE);
            log << "Error: empty data for dependency of package " << static_cast<const void*>(owner_);
            if (owner_ != nullptr) log << " " << *owner_;
        }
        throw WX_INTERNAL_ERROR("dependency.cpp");
    }
    parse(text);
}

DependencyLogical::DependencyLogical(const DependencyLogical& other, const Package* owner_)
    : Dependency(LOGICAL, owner_),
      version(other.version ? new Version(*other.version) : nullptr),
      name(other.name),
      relation(other.relation) {}

DependencyLogical::~DependencyLogical() = default;

Version* DependencyLogical::createVersion(std::string_view text) const { return new Version(text); }

void DependencyLogical::setVersion(std::string_view text) { version.reset(createVersion(text)); }

// "name (relation version)", as Debian writes a versioned provide.
bool DependencyLogical::parseDebianForm(std::string_view text) {
    if (text.size() < 4 || text.back() != ')') return false;
    const size_t open = text.find(" (");
    if (open == std::string_view::npos) return false;
    std::string_view base = text.substr(0, open);
    while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
    if (base.empty()) return false;

    std::string_view inner = text.substr(open + 2, text.size() - open - 3);
    while (!inner.empty() && inner.front() == ' ') inner.remove_prefix(1);
    size_t flagsEnd = 0;
    while (flagsEnd < inner.size() && isFlagChar(inner[flagsEnd])) ++flagsEnd;
    Relation rel = REL_NONE;
    if (!debianRelation(inner.substr(0, flagsEnd), rel)) return false;
    inner.remove_prefix(flagsEnd);
    while (!inner.empty() && inner.front() == ' ') inner.remove_prefix(1);
    while (!inner.empty() && inner.back() == ' ') inner.remove_suffix(1);
    if (inner.empty() || inner.find_first_of(" ()") != std::string_view::npos) return false;

    name = internString(base);
    relation = rel;
    setVersion(inner);
    return true;
}

void DependencyLogical::parse(std::string_view text) {
    if (parseDebianForm(text)) return;

    // The last blank (never index 0) ends the flags; everything after it is the version.
    size_t versionBlank = std::string_view::npos;
    for (size_t i = text.size(); i-- > 1;) {
        if (text[i] == ' ') {
            versionBlank = i;
            break;
        }
    }
    if (versionBlank == std::string_view::npos) {
        name = internString(text);
        return;
    }
    size_t flagsEnd = versionBlank - 1;
    while (flagsEnd > 0 && text[flagsEnd] == ' ') --flagsEnd;
    if (flagsEnd == 0 || !isFlagChar(text[flagsEnd])) {
        name = internString(text);  // "name 1.0" and "a b c" are names with blanks
        return;
    }
    size_t flagsBlank = std::string_view::npos;
    for (size_t i = flagsEnd; i-- > 1;) {
        if (text[i] == ' ') {
            flagsBlank = i;
            break;
        }
    }
    std::string_view flags;
    std::string_view base;
    if (flagsBlank != std::string_view::npos) {
        flags = text.substr(flagsBlank + 1, flagsEnd - flagsBlank);
        size_t nameEnd = flagsBlank - 1;
        while (nameEnd > 0 && text[nameEnd] == ' ') --nameEnd;
        base = text.substr(0, nameEnd + 1);
    } else {
        base = text.substr(0, 1);
        flags = text.substr(1, flagsEnd);
    }
    name = internString(base);
    relation = relationFromFlags(flags);
    setVersion(text.substr(versionBlank + 1));
}

bool DependencyLogical::doMatches(const Dependency* other) const {
    if (!other->isLogical()) return false;
    const DependencyLogical* b = static_cast<const DependencyLogical*>(other);
    if (b->name != name) return false;
    if (relation == REL_NONE && b->relation == REL_NONE) return true;
    if (!version || !b->version) return true;

    // Compared through this side's version object; a missing release matches any release.
    const Version& va = *version;
    const Version& vb = *b->version;
    int c = 0;
    if (va.hasEpoch() && vb.hasEpoch()) {
        c = va.compareEpoch(vb);
    } else if (va.hasEpoch() && va.getEpoch() != 0) {
        c = 1;
    } else if (vb.hasEpoch() && vb.getEpoch() != 0) {
        c = -1;
    }
    if (c == 0) {
        c = va.compareVersion(vb);
        if (c == 0 && !va.getRelease().empty() && !vb.getRelease().empty()) c = va.compareRelease(vb);
    }

    const Relation ra = relation;
    const Relation rb = b->relation;
    if (c < 0) return inRelations(ra, REL_GT, REL_GE) || inRelations(rb, REL_LT, REL_LE);
    if (c > 0) return inRelations(ra, REL_LT, REL_LE) || inRelations(rb, REL_GT, REL_GE);
    return (inRelations(ra, REL_EQ, REL_LE, REL_GE) && inRelations(rb, REL_EQ, REL_LE, REL_GE)) ||
           (inRelations(ra, REL_LT, REL_LE) && inRelations(rb, REL_LT, REL_LE)) ||
           (inRelations(ra, REL_GT, REL_GE) && inRelations(rb, REL_GT, REL_GE));
}

uint32_t DependencyLogical::hash() const {
    return rotateRight(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(name)), 11) * 5u;
}

bool DependencyLogical::doSameName(const Dependency* other) const {
    return other->isLogical() && static_cast<const DependencyLogical*>(other)->name == name;
}

bool DependencyLogical::doEquals(const Dependency* other) const {
    if (!other->isLogical()) return false;
    const DependencyLogical* b = static_cast<const DependencyLogical*>(other);
    if (b->name != name || b->relation != relation) return false;
    if (!version || !b->version) return !version && !b->version;
    return *version == *b->version;
}

DependencyPtr DependencyLogical::clone() const { return DependencyPtr(new DependencyLogical(*this, getOwner())); }

const char* DependencyLogical::relationText(Relation rel) {
    switch (rel) {
    case REL_EQ: return " = ";
    case REL_LT: return " < ";
    case REL_LE: return " <= ";
    case REL_GE: return " >= ";
    case REL_GT: return " > ";
    default: return "";
    }
}

std::ostream& DependencyLogical::print(std::ostream& out) const {
    std::string text;
    appendTo(text);
    return out << text;
}

void DependencyLogical::appendTo(std::string& out) const {
    out += name;
    if (!version) return;
    if (relation == REL_NONE) throw WX_INTERNAL_ERROR("dependency.cpp");
    out += relationText(relation);
    version->appendTo(out);
}
