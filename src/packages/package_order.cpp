/*
 * Compares field by field; the first difference decides.
 */
#include "packages/package_order.h"

int comparePackageOrder(const Package* a, const Package* b) {
    if (a == b) return 0;
    // Names are interned: equal texts are one pointer.
    if (a->getName() != b->getName()) return std::strcmp(a->getName(), b->getName()) < 0 ? -1 : 1;
    // A package without a version sorts first. Past this check both have one or neither does, so
    // getVersion below cannot raise its missing-version error.
    if (a->hasVersion() != b->hasVersion()) return a->hasVersion() ? 1 : -1;
    if (a->hasVersion()) {
        const int c = a->getVersion().compare(b->getVersion());
        if (c != 0) return c < 0 ? -1 : 1;
    }
    if (a->getArch() == b->getArch()) return 0;
    const int c = std::strcmp(a->getArch(), b->getArch());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}
