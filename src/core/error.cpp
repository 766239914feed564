/*
 * Builds an exception's text and codes step by step and turns them into the report a user reads.
 * Streamed values all pass through append into the last line, while addLine and insertLine grow
 * the deque at either end and hand their codes to fillCodes. Reports read the deque backwards, so
 * context added later is printed first.
 */
#include "core/error.h"

#include "common/build_info.h"
#include "messages/messages.h"

error::error() : error(0, 0, 0, 0) {}

// Starts with one empty line because append writes to lines.back(), which is undefined on an empty
// deque.
error::error(int errorClass_, int retry_, int systemState_, int support_)
    : lines(1), errorClass(errorClass_), retry(retry_), systemState(systemState_), support(support_) {}

error::~error() = default;

error& error::append(const std::string& text) {
    lines.back() += text;
    return *this;
}

error& error::operator<<(const char* text) {
    // A null pointer adds nothing; converting it to std::string would be undefined.
    if (text == nullptr) return *this;
    return append(text);
}

error& error::operator<<(const std::string& text) { return append(text); }

error& error::operator<<(char c) { return append(std::string(1, c)); }

error& error::operator<<(int value) { return append(std::to_string(value)); }

error& error::operator<<(const boost::format& fmt) { return append(fmt.str()); }

// The first nonzero value of each code wins: an error with 4, 0, 1, 2 given 3, 2, 3, 3 ends as 4,
// 2, 1, 2.
void error::fillCodes(int errorClass_, int retry_, int systemState_, int support_) {
    if (errorClass == 0) errorClass = errorClass_;
    if (retry == 0) retry = retry_;
    if (systemState == 0) systemState = systemState_;
    if (support == 0) support = support_;
}

error& error::addLine(int errorClass_, int retry_, int systemState_, int support_) {
    lines.emplace_back();
    fillCodes(errorClass_, retry_, systemState_, support_);
    return *this;
}

error& error::insertLine(int errorClass_, int retry_, int systemState_, int support_) {
    lines.emplace_front();
    fillCodes(errorClass_, retry_, systemState_, support_);
    return *this;
}

error& error::insertLine(int errorClass_, int retry_, int systemState_, int support_, const std::string& text) {
    insertLine(errorClass_, retry_, systemState_, support_);
    // Set directly, since << would extend the last line instead.
    lines.front() = text;
    return *this;
}

error& error::addFlag(int flag) {
    flags.insert(flag);
    return *this;
}

std::string error::className() const {
    switch (errorClass) {
    case 1: return "repository";
    case 2: return "user";
    case 3: return "internal";
    case 4: return "system";
    case 5: return "dependencies";
    case 6: return "packages";
    default: return "e_class broken";
    }
}

std::string error::getMessages() const {
    std::string result;
    // Lines "a" then "b" come out as "b\na\n".
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        result += *it;
        result += "\n";
    }
    return result;
}

std::string error::getReport() const {
    std::string report = getMessages();
    // Class 2, "user", gets its messages without any advice.
    if (errorClass == 2) return report;

    switch (systemState) {
    case 1: report += Messages::get("error_sys_stable"); break;
    case 2: report += Messages::get("error_sys_unsure"); break;
    case 3: report += Messages::get("error_sys_broken"); break;
    default: break;
    }
    // Other retry values add no text.
    if (retry == 2) {
        report += "\n";
        report += Messages::get("error_rep_again");
    }
    const char* supportKey = nullptr;
    switch (support) {
    case 1: supportKey = "error_supp_none"; break;
    case 2: supportKey = "error_supp_maybe"; break;
    case 3: supportKey = "error_supp_need"; break;
    default: break;
    }
    if (supportKey != nullptr) {
        report += "\n";
        report += Messages::get(supportKey);
    }
    return report;
}

error internalError(const std::string& where, int line) {
    // With these codes getReport adds error_sys_stable and error_supp_need, but no retry advice.
    error e(3, 1, 1, 3);
    e << "An internal error occured in wendrix, rev." << WX_REVISION << " " << where << ", line " << line << ".";
    return e;
}
