/*
 * Decides which texts each typed installation setting accepts and, for booleans and paths, what
 * form of the text is stored. The setting classes share the helpers at the top: patterns, one
 * length-and-pattern check for strings and passwords, and one set of exclusions for domain and
 * host names. Length limits and float bounds stay texts that are parsed at validation, so a
 * malformed one shows up as a refused value, not as a failed construction. Password and path
 * checks also leave a reason in validationError, cleared first so that it describes the latest
 * call.
 */
#include "settings/param_types.h"

#include <exception>
#include <sstream>

#include "core/error.h"
#include "core/fileops.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/regexp.h"
#include "core/util.h"
#include "messages/messages.h"

namespace {

// The patterns below are written for the POSIX matcher: bracket expressions
// hold no escapes, and digit and word classes are spelled out.
const char* const kEmailPattern = "^([^@]+){1}@([^@]+){1}$";
// A label is one letter or digit, optionally followed by up to 61 inner characters and a closing
// letter or digit, which gives the limit of 1 + 61 + 1 = 63. The last group must occur at least
// once, so "a.b" matches and "localhost" does not.
const char* const kDomainPattern =
    "^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9]){0,1}(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9]){0,1}){1,}$";
const char* const kDottedQuadPattern = "[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+";
const char* const kUrlPattern = "[A-Za-z0-9_]+://.+/.*";
// The two alternatives let the digits be missing on one side of the point but not on both: "5."
// and ".5" match, "." does not.
const char* const kFloatPattern = "[-+]?([0-9]+(\\.[0-9]*)?|[0-9]*\\.[0-9]+)([eE][-+]?[0-9]+)?";
// A "/" and then letters, digits, "_", blanks, parentheses, backslashes, "/" or "-".
const char* const kPathPattern = "^/[[:alnum:]_[:blank:]()\\/-]+$";

// The number rule: digits, "+" and "-" only, read as a signed 32-bit number.
long long readNumber(const std::string& text) { return parseNumber(text); }

// True when the pattern is found in the text; raises when it does not compile.
bool patternFound(const char* pattern, const std::string& text) { return Regexp(pattern).match(text); }
bool patternFound(const std::string& pattern, const std::string& text) { return Regexp(pattern).match(text); }

// Changes only A to Z, whatever the locale. The text is taken by value, so the caller's string
// keeps its case.
std::string lowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Why a string or password is refused.
enum class StringCheck { OK, TOO_SHORT, TOO_LONG, BAD_CHARACTERS };

// Raises when a length text breaks the number rule or the pattern does not compile.
StringCheck checkString(const std::string& text, const std::string& minLength, const std::string& maxLength,
                        const std::string& regex) {
    // The length counts bytes, so a character encoded in several bytes counts several times.
    const long long length = static_cast<long long>(text.size());
    // An empty limit means no limit and is never parsed. Both limits are inclusive: with "8" as
    // the minimum, 8 bytes pass and 7 are too short. Length is tested before the pattern, so a
    // text that breaks both rules is reported for its length.
    if (!minLength.empty() && length < readNumber(minLength)) return StringCheck::TOO_SHORT;
    if (!maxLength.empty() && length > readNumber(maxLength)) return StringCheck::TOO_LONG;
    if (regex.empty() || patternFound(regex, text)) return StringCheck::OK;
    return StringCheck::BAD_CHARACTERS;
}

// Reads the leading number of the text as a single-precision value.
bool readFloat(const std::string& text, float& value) {
    std::istringstream in(text);
    in >> value;
    // A number out of float range also sets the fail state, so "1e99" counts as unreadable here.
    return !in.fail();
}

// The first three steps of the domain rule.
bool isExcludedName(const std::string& text) {
    static const std::string reverseZone = ".in-addr.arpa";
    // 255 bytes is the longest text that goes on to the patterns.
    if (text.size() >= 256) return true;
    if (text == "localhost.rev") return true;
    // The size test must come first: for a shorter text the unsigned subtraction would wrap and
    // compare would throw.
    return text.size() >= reverseZone.size() &&
           text.compare(text.size() - reverseZone.size(), reverseZone.size(), reverseZone) == 0;
}

} // namespace

bool isValidDomainName(const std::string& text) {
    if (isExcludedName(text)) return false;
    return patternFound(kDomainPattern, text);
}

bool isValidHostName(const std::string& text) {
    // The exclusions come before both patterns, so "4.3.2.1.in-addr.arpa" is refused although it
    // holds a dotted quad.
    if (isExcludedName(text)) return false;
    return patternFound(kDomainPattern, text) || patternFound(kDottedQuadPattern, text);
}

ParamInteger::ParamInteger(checked_pointer<WxComponent> owner, const std::string& id, const std::string& min_,
                           const std::string& max_)
    : Param(owner, id), min(min_), max(max_) {}

bool ParamInteger::validate(const std::string& text) {
    try {
        // Only the parse matters, its result is dropped: a text that breaks the number rule raises
        // error, which becomes a refusal.
        readNumber(text);
        return true;
    } catch (const error&) {
        return false;
    }
}

ParamBool::ParamBool(checked_pointer<WxComponent> owner, const std::string& id) : SubParams(owner, id) {}

// Accepts the same six words, in any letter case, that storeValue maps. A word added to one list
// must be added to the other, or storeValue raises an internal error for a text that passed here.
bool ParamBool::validate(const std::string& text) {
    const std::string word = lowerCase(text);
    return word == "true" || word == "y" || word == "yes" || word == "false" || word == "n" || word == "no";
}

void ParamBool::storeValue(const std::string& text) {
    const std::string word = lowerCase(text);
    // All spellings end as one of two texts, for example "Yes" becomes "yes" and is stored as
    // "true", so code that compares the value needs to know only those two.
    if (word == "true" || word == "y" || word == "yes") {
        value = "true";
    } else if (word == "false" || word == "n" || word == "no") {
        value = "false";
    } else {
        throw WX_INTERNAL_ERROR("ParamBool");
    }
}

ParamString::ParamString(checked_pointer<WxComponent> owner, const std::string& id, const std::string& minLength_,
                         const std::string& maxLength_, const std::string& regex_)
    : Param(owner, id), minLength(minLength_), maxLength(maxLength_), regex(regex_) {}

bool ParamString::validate(const std::string& text) {
    try {
        return checkString(text, minLength, maxLength, regex) == StringCheck::OK;
    } catch (const error&) {
        // A malformed length limit or a pattern that does not compile ends here or in the next
        // handler, so the caller sees a refusal and no exception.
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

ParamPassword::ParamPassword(checked_pointer<WxComponent> owner, const std::string& id,
                             const std::string& minLength_, const std::string& maxLength_, const std::string& regex_,
                             const std::string& validateWithLogin_)
    : Param(owner, id), minLength(minLength_), maxLength(maxLength_), regex(regex_),
      validateWithLogin(validateWithLogin_) {}

bool ParamPassword::validate(const std::string& text) {
    validationError.clear();
    StringCheck result;
    try {
        // Only this call is guarded: whatever it raises, such as a malformed limit, gives the
        // general message, while the outcomes it returns get their own messages below.
        result = checkString(text, minLength, maxLength, regex);
    } catch (...) {
        validationError = Messages::get("param_password_validation_failed");
        return false;
    }
    switch (result) {
    case StringCheck::OK:
        return true;
    case StringCheck::TOO_SHORT:
        // The message quotes the limit as the catalogue wrote it, not the parsed number.
        validationError = (messageFormat("param_password_too_short") % minLength).str();
        break;
    case StringCheck::TOO_LONG:
        validationError = (messageFormat("param_password_too_long") % maxLength).str();
        break;
    case StringCheck::BAD_CHARACTERS:
        validationError = Messages::get("param_password_contains_invalid_characters");
        break;
    }
    return false;
}

ParamFloat::ParamFloat(checked_pointer<WxComponent> owner, const std::string& id, const std::string& min_,
                       const std::string& max_)
    : Param(owner, id), min(min_), max(max_) {}

bool ParamFloat::validate(const std::string& text) {
    try {
        if (!patternFound(kFloatPattern, text)) return false;
        // Without bounds the pattern alone decides, and the text is never converted: "1e99" passes
        // here but is refused as soon as a bound is set.
        if (min.empty() && max.empty()) return true;
        // With a bound, a text that does not begin with a number (the
        // pattern was found further on) has nothing to compare: refused.
        float number = 0;
        if (!readFloat(text, number)) return false;
        float bound = 0;
        // Bounds are inclusive and compared in single precision: with "1" and "10", 10 passes and
        // 10.5 is refused. A bound that cannot be read refuses every text, since the comparison
        // would have no meaning.
        if (!min.empty() && (!readFloat(min, bound) || number < bound)) return false;
        if (!max.empty() && (!readFloat(max, bound) || number > bound)) return false;
        return true;
    } catch (const error&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

ParamEmail::ParamEmail(checked_pointer<WxComponent> owner, const std::string& id) : Param(owner, id) {}

// Neither side may contain "@", so exactly one is allowed with text around it: "a@b" passes,
// "a@b@c" and "@b" do not.
bool ParamEmail::validate(const std::string& text) { return patternFound(kEmailPattern, text); }

ParamDomain::ParamDomain(checked_pointer<WxComponent> owner, const std::string& id) : Param(owner, id) {}

bool ParamDomain::validate(const std::string& text) { return isValidDomainName(text); }

ParamHostname::ParamHostname(checked_pointer<WxComponent> owner, const std::string& id) : Param(owner, id) {}

bool ParamHostname::validate(const std::string& text) { return isValidHostName(text); }

ParamEnum::ParamEnum(checked_pointer<WxComponent> owner, const std::string& id) : SubParams(owner, id) {}

bool ParamEnum::validate(const std::string& text) {
    // Compares with the choice's value, not its label, and with exact letter case. Until
    // setChoices has supplied a list, every text is refused.
    for (const auto& choice : choices)
        if (choice.first == text) return true;
    return false;
}

ParamPath::ParamPath(checked_pointer<WxComponent> owner, const std::string& id, bool mustExist_)
    : Param(owner, id), mustExist(mustExist_) {}

bool ParamPath::validate(const std::string& text) {
    validationError.clear();
    try {
        if (text.empty() || text[0] != '/') {
            validationError = Messages::get("param_path_not_full");
            return false;
        }
        // Looked up once and used twice: an existing path must be a directory, and a missing one
        // is refused at the end only when mustExist is set.
        const bool present = fileops::exists(text);
        if (present && !fileops::is_directory(text)) {
            validationError = Messages::get("param_path_not_directory");
            return false;
        }
        // At least one character must follow the first "/", so "/" alone passes the directory test
        // and is refused here.
        if (!patternFound(kPathPattern, text)) {
            validationError = Messages::get("param_path_contains_invalid_characters");
            LogRecord(3, LOG_LINE) << "DEBUG: The regular expression " << kPathPattern << " did not match the pattern "
                                   << text;
            return false;
        }
        if (mustExist && !present) {
            validationError = Messages::get("param_path_not_exists");
            return false;
        }
        return true;
    } catch (...) {
        // Replaces any more specific reason set before the exception, for example when the file
        // system query itself fails.
        validationError = Messages::get("param_path_not_valid");
        return false;
    }
}

void ParamPath::storeValue(const std::string& text) {
    // Works on a copy and drops every closing slash, not just one: "/srv/app//" is stored as
    // "/srv/app". A text of slashes alone ends up empty.
    std::string path = text;
    while (!path.empty() && path.back() == '/') path.pop_back();
    value = path;
}

ParamUrl::ParamUrl(checked_pointer<WxComponent> owner, const std::string& id) : Param(owner, id) {}

bool ParamUrl::validate(const std::string& text) { return patternFound(kUrlPattern, text); }

ParamStatic::ParamStatic(checked_pointer<WxComponent> owner, const std::string& id) : Param(owner, id) {}

bool ParamStatic::validate(const std::string&) { return true; }

ParamHidden::ParamHidden(checked_pointer<WxComponent> owner, const std::string& id) : Param(owner, id) {}

bool ParamHidden::validate(const std::string&) { return true; }

ParamGroup::ParamGroup(checked_pointer<WxComponent> owner, const std::string& id) : SubParams(owner, id) {}

bool ParamGroup::validate(const std::string&) { return true; }
