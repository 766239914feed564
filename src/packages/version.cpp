/*
 * Parses and orders package versions in two ways: by rpm's segments for Version and by dpkg's
 * rules for DebVersion. Version splits its text into epoch, version and release and compares them
 * in that order until one differs. DebVersion inherits these fields but compares a second parse,
 * kept in `dpkg`, which is made from the reassembled text. The setters call fieldsChanged() to
 * renew that parse, so new code that changes a field must call it too.
 */
#include "packages/version.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>

#include "core/error.h"
#include "messages/messages.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAlnum(char c) { return isDigit(c) || isAlpha(c); }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

int sign(int value) { return (value > 0) - (value < 0); }

// Reads the epoch text the way strtol does (leading white space and a sign
// allowed, stopping at the first non-digit); false when the value overflows.
bool readEpoch(std::string_view text, uint32_t& epoch) {
    // strtol needs a text that ends in NUL, which a string_view doesn't promise.
    const std::string copy(text);
    errno = 0;
    const long value = std::strtol(copy.c_str(), nullptr, 10);
    if (errno == ERANGE) return false;
    epoch = static_cast<uint32_t>(value);
    return true;
}

} // namespace

Version::Version(std::string_view text) {
    if (text.empty()) throw error(1, 1, 1, 3) << Messages::get("err_empty_version");
    // Every comparison reads the parts as C texts: a NUL would hide the rest,
    // making "1.0\0x" equal to "1.0".
    if (text.find('\0') != std::string_view::npos)
        throw error(1, 1, 1, 3) << "Invalid version: the text holds a NUL byte.";
    std::string_view versionPart = text;
    // The first hyphen splits here: "1.0-2-3" gives version "1.0" and release "2-3", whereas
    // parseDpkg splits at the last one. "1.0-" leaves the release empty.
    const size_t hyphen = text.find('-');
    if (hyphen != std::string_view::npos) {
        versionPart = text.substr(0, hyphen);
        const std::string_view rel = text.substr(hyphen + 1);
        if (!rel.empty()) release.assign(rel);
    }
    const size_t colon = versionPart.find(':');
    // "1:2.3" gives epoch 1 and version "2.3"; ":2.3" gives a set epoch of 0. When the epoch
    // overflows, the whole part, colon included, stays the version.
    if (colon != std::string_view::npos && readEpoch(versionPart.substr(0, colon), epoch)) {
        epochSet = true;
        version.assign(versionPart.substr(colon + 1));
        return;
    }
    version.assign(versionPart);
}

Version::~Version() = default;

int Version::setRelease(const char* text) {
    if (text == nullptr) return -1;
    return setRelease(std::string_view(text));
}

int Version::setRelease(std::string_view text) {
    // An empty text is refused and the old release stays; a release can't be cleared this way.
    if (text.empty()) return -1;
    if (text.find('\0') != std::string_view::npos)
        throw error(1, 1, 1, 3) << "Invalid version: the text holds a NUL byte.";
    release.assign(text);
    fieldsChanged();
    return 0;
}

void Version::setEpoch(uint32_t value) {
    epoch = value;
    epochSet = true;
    fieldsChanged();
}

std::string Version::getVersionString() const {
    std::string text;
    if (epochSet) {
        text = std::to_string(epoch);
        text += ':';
    }
    text += version.empty() ? std::string("no_versioning_data") : version;
    return text;
}

std::string Version::toString() const {
    std::string text;
    appendTo(text);
    return text;
}

void Version::appendTo(std::string& out) const {
    if (epochSet) {
        // A uint32_t has at most ten digits, so to_chars can't run out of room.
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, epoch).ptr;
        out.append(digits, static_cast<size_t>(end - digits));
        out += ':';
    }
    // A text such as "-1" has an empty version part and is printed as "no_versioning_data-1".
    out += version.empty() ? std::string_view("no_versioning_data") : std::string_view(version);
    if (!release.empty()) {
        out += '-';
        out += release;
    }
}

// A missing epoch is below any given one, even zero: "1.0" is older than "0:1.0".
int Version::compareEpoch(const Version& other) const {
    if (!epochSet) return other.epochSet ? -1 : 0;
    if (!other.epochSet) return 1;
    if (epoch == other.epoch) return 0;
    return epoch < other.epoch ? -1 : 1;
}

int Version::compareVersion(const Version& other) const { return compareStrings(version, other.version); }

int Version::compareRelease(const Version& other) const { return compareStrings(release, other.release); }

// The epoch outweighs the rest: "1:1.0" is newer than "2.0". A missing release is an empty text
// and the lowest, so "1.0" is older than "1.0-1".
int Version::compare(const Version& other) const {
    int result = compareEpoch(other);
    if (result == 0) result = compareVersion(other);
    if (result == 0) result = compareRelease(other);
    return result;
}

int Version::compareStrings(const std::string& a, const std::string& b) const {
    return rpmCompareStrings(a.c_str(), b.c_str());
}

std::ostream& operator<<(std::ostream& out, const Version& version) { return out << version.toString(); }

// Walks both texts in step, skips separators and compares one run of digits or letters at a time.
// "1.10" is above "1.9" because 10 has more digits than 9, and "1.0" equals "1_0" because the kind
// of separator doesn't count.
int rpmCompareStrings(const char* a, const char* b) {
    if (std::strcmp(a, b) == 0) return 0;
    if (*a == '\0') return -1;
    if (*b == '\0') return 1;
    while (*a != '\0' && *b != '\0') {
        while (*a != '\0' && !isAlnum(*a)) ++a;
        while (*b != '\0' && !isAlnum(*b)) ++b;
        // Tails of separators only: two of them are equal, and one of them is
        // below any text that still has a segment. Callers sort with this
        // order, so it must not answer "less" both ways.
        if (*a == '\0') return *b == '\0' ? 0 : -1;
        if (*b == '\0') return 1;

        const char* endA = a;
        const char* endB = b;
        // The first text decides which kind of run is measured in both, so an empty run in b means
        // that its segment is of the other kind.
        const bool numeric = isDigit(*a);
        if (numeric) {
            while (isDigit(*endA)) ++endA;
            while (isDigit(*endB)) ++endB;
        } else {
            while (isAlpha(*endA)) ++endA;
            while (isAlpha(*endB)) ++endB;
        }
        if (endB == b) return numeric ? 1 : -1;  // a number is newer than letters

        // Without leading zeros the longer number is the greater, so digits need no conversion
        // that could overflow: "007" against "12" is one digit against two. Zeros alone leave an
        // empty run, which makes "0" and "00" equal.
        const char* runA = a;
        const char* runB = b;
        if (numeric) {
            while (runA < endA && *runA == '0') ++runA;
            while (runB < endB && *runB == '0') ++runB;
            const ptrdiff_t lengthA = endA - runA;
            const ptrdiff_t lengthB = endB - runB;
            if (lengthA != lengthB) return lengthA > lengthB ? 1 : -1;
        }
        const size_t lengthA = static_cast<size_t>(endA - runA);
        const size_t lengthB = static_cast<size_t>(endB - runB);
        const size_t common = lengthA < lengthB ? lengthA : lengthB;
        const int bytes = common == 0 ? 0 : std::memcmp(runA, runB, common);
        if (bytes != 0) return bytes < 0 ? -1 : 1;
        // Numbers of unequal length are settled above, so this decides between letters: "rc" is
        // below "rca".
        if (lengthA != lengthB) return lengthA < lengthB ? -1 : 1;

        a = endA;
        b = endB;
    }
    // The text with something left is the greater, even if that is only a separator: "1.0." is
    // above "1.0".
    if (*a == '\0' && *b == '\0') return 0;
    return *a != '\0' ? 1 : -1;
}

// --- Debian versions -------------------------------------------------------

namespace {

// dpkg's order of one character. dpkg reads the character as a plain char,
// which is signed here: a byte of 0x80 or above is negative and, shifted by
// 256, lands between the letters and the ASCII punctuation.
int dpkgOrder(char c) {
    if (c == '\0' || isDigit(c)) return 0;
    // Below even the end of a text, which has order 0, so "1.0~rc1" comes before "1.0".
    if (c == '~') return -1;
    const int byte = static_cast<unsigned char>(c);
    if (isAlpha(c) || byte >= 0x80) return byte;
    // Puts punctuation after the letters: 'a' is 97, while '+' is 43 + 256 = 299.
    return byte + 256;
}

// Fails the comparison when a part alone is asked of a Debian version.
error partialComparison() { return error(3, 1, 1, 3) << Messages::get("err_no_debpartver"); }

} // namespace

// Takes turns between a stretch of non-digits, compared by dpkgOrder, and a run of digits,
// compared as a number, until both texts end. Only the sign of the result has a meaning.
int dpkgCompareStrings(const char* a, const char* b) {
    while (*a != '\0' || *b != '\0') {
        int firstDifference = 0;
        while ((*a != '\0' && !isDigit(*a)) || (*b != '\0' && !isDigit(*b))) {
            const int orderA = dpkgOrder(*a);
            const int orderB = dpkgOrder(*b);
            if (orderA != orderB) return orderA - orderB;
            // Equal orders mean neither text has ended here.
            ++a;
            ++b;
        }
        while (*a == '0') ++a;
        while (*b == '0') ++b;
        // The first differing digit counts only if both runs are equally long: 19 against 21 keeps
        // 1 - 2 = -1, but 100 against 99 has a digit left over and is greater despite its smaller
        // first digit.
        while (isDigit(*a) && isDigit(*b)) {
            if (firstDifference == 0) firstDifference = *a - *b;
            ++a;
            ++b;
        }
        if (isDigit(*a)) return 1;
        if (isDigit(*b)) return -1;
        if (firstDifference != 0) return firstDifference;
    }
    return 0;
}

// Problems are recorded in the result instead of thrown, so a malformed version can be stored and
// is reported only when it is compared.
DebVersion::Parsed DebVersion::parseDpkg(const std::string& text) {
    Parsed parsed;
    if (text == "<unknown>") {
        parsed.state = Parsed::NONINFORMATIVE;
        return parsed;
    }
    if (text.empty()) {
        parsed.state = Parsed::BAD_SYNTAX;
        parsed.problem = "version string is empty";
        return parsed;
    }
    // Blanks around the version are dropped, blanks inside it are an error: " 1.0 " is accepted,
    // "1.0 2" is not.
    size_t start = 0;
    while (start < text.size() && isBlank(text[start])) ++start;
    size_t end = start;
    while (end < text.size() && !isBlank(text[end])) ++end;
    for (size_t i = end; i < text.size(); ++i) {
        if (!isBlank(text[i])) {
            parsed.state = Parsed::BAD_SYNTAX;
            parsed.problem = "version string has embedded spaces";
            return parsed;
        }
    }
    std::string_view rest(text.data() + start, end - start);
    const size_t colon = rest.find(':');
    if (colon != std::string_view::npos) {
        unsigned long epoch = 0;
        for (size_t i = 0; i < colon; ++i) {
            const char c = rest[i];
            // Tested before the multiplication: up to this limit, epoch * 10 + 9 still fits an
            // unsigned long.
            if (!isDigit(c) || epoch > (ULONG_MAX - 9) / 10) {
                parsed.state = Parsed::BAD_SYNTAX;
                parsed.problem = "epoch in version is not number";
                return parsed;
            }
            epoch = epoch * 10 + static_cast<unsigned long>(c - '0');
        }
        if (colon + 1 == rest.size()) {
            parsed.state = Parsed::BAD_SYNTAX;
            parsed.problem = "nothing after colon in version number";
            return parsed;
        }
        parsed.epoch = epoch;
        rest.remove_prefix(colon + 1);
    }
    // "1:2.0-rc1-3" gives epoch 1, upstream "2.0-rc1" and revision "3". Without a hyphen the
    // revision stays empty, which dpkgCompareStrings finds equal to "0".
    const size_t hyphen = rest.rfind('-');
    if (hyphen == std::string_view::npos) {
        parsed.upstream.assign(rest);
    } else {
        parsed.upstream.assign(rest.substr(0, hyphen));
        parsed.revision.assign(rest.substr(hyphen + 1));
    }
    // A text of blanks alone ends here, with nothing to compare.
    if (parsed.epoch == 0 && parsed.upstream.empty() && parsed.revision.empty()) parsed.state = Parsed::NONINFORMATIVE;
    return parsed;
}

// A virtual call made while the base is being constructed would not reach this class, so the first
// parse is started here.
DebVersion::DebVersion(std::string_view text) : Version(text) { fieldsChanged(); }

DebVersion::~DebVersion() = default;

void DebVersion::fieldsChanged() { dpkg = parseDpkg(toString()); }

// The inherited compare() is built on these steps; the override below works on the parsed form and
// needs none of them.
int DebVersion::compareEpoch(const Version&) const { throw partialComparison(); }
int DebVersion::compareVersion(const Version&) const { throw partialComparison(); }
int DebVersion::compareRelease(const Version&) const { throw partialComparison(); }
int DebVersion::compareStrings(const std::string&, const std::string&) const { throw partialComparison(); }

namespace {

// Returns true for an unusable version after printing why, so that compare() can test and report
// in one call.
bool reportInvalid(const DebVersion::Parsed& parsed, const char* which) {
    switch (parsed.state) {
    case DebVersion::Parsed::VALID: return false;
    case DebVersion::Parsed::BAD_SYNTAX: std::fprintf(stderr, "version %s has bad syntax: %s\n", which, parsed.problem); break;
    case DebVersion::Parsed::NONINFORMATIVE: std::fprintf(stderr, "version %s is noninformative\n", which); break;
    }
    return true;
}

} // namespace

int DebVersion::compare(const Version& other) const {
    // Another DebVersion brings its stored parse; a plain Version is parsed from its text for this
    // call, into a local that outlives the reference `b`.
    const DebVersion* debOther = dynamic_cast<const DebVersion*>(&other);
    Parsed parsedOther;
    if (debOther == nullptr) parsedOther = parseDpkg(other.toString());
    const Parsed& a = dpkg;
    const Parsed& b = debOther != nullptr ? debOther->dpkg : parsedOther;

    const bool invalidA = a.state != Parsed::VALID;
    const bool invalidB = b.state != Parsed::VALID;
    // An invalid version is below a valid one, and two invalid ones are equal, with only the first
    // reported. The value 255 sets these answers apart from the ordinary -1 and 1.
    if (invalidA) {
        reportInvalid(a, "a");
        return invalidB ? 0 : -255;
    }
    if (reportInvalid(b, "b")) return 255;

    // An epoch of zero and a missing one are the same here, unlike in Version: "0:1.0" equals
    // "1.0".
    if (a.epoch != b.epoch) return a.epoch < b.epoch ? -1 : 1;
    const int upstream = dpkgCompareStrings(a.upstream.c_str(), b.upstream.c_str());
    if (upstream != 0) return sign(upstream);
    return sign(dpkgCompareStrings(a.revision.c_str(), b.revision.c_str()));
}
