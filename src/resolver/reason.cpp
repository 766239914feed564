/*
 * Words the reasons: text() and operator<< both go through the virtual print, so each subclass
 * states its wording once.
 */
#include "resolver/reason.h"

#include <sstream>

#include "packages/package.h"

Reason::~Reason() = default;

std::string Reason::text() const {
    std::ostringstream out;
    print(out);
    return out.str();
}

std::ostream& operator<<(std::ostream& out, const Reason& reason) { return reason.print(out); }

std::ostream& ReasonClash::print(std::ostream& out) const {
    return out << *package << " is conflicting with newly installed " << *with;
}

std::ostream& ReasonUnresolved::print(std::ostream& out) const {
    return out << "dependency '" << *dependency << "' is unresolved";
}

std::ostream& ReasonReport::print(std::ostream& out) const {
    // Lines a and b print as "a;b;"; an empty list prints nothing.
    for (const std::string& line : lines) out << line << ";";
    return out;
}
