/*
 * Builds and searches the per-product lists of installation types. A loaded build's types go
 * through addBuildTypes, which hands them one by one to addType; that finds or creates the
 * product's record and appends. Later lookups go from the list to a record by exact product id,
 * then to a type by name. The caller owns the list, and references into it hold only until the
 * list grows.
 */
#include "catalogue/inst_types.h"

#include <algorithm>

#include "catalogue/build.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "core/error.h"

namespace {

// Leaves bytes outside A to Z as they are, so the result depends neither on the locale nor on the
// encoding of accented letters.
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalIgnoringAsciiCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    return true;
}

error lookupError() { return error(3, 1, 1, 3); }

} // namespace

void InstTypesData::addType(list_t& list, const Build& build, const InstType& type) {
    // The product is reached through the build's release, so a build not yet attached to both is a
    // programming error, not a failed lookup.
    if (!build.parent || !build.parent->product) throw WX_INTERNAL_ERROR("inst_types.cpp");
    const Product& product = *build.parent->product;
    auto record = findProduct(list, product.id);
    if (record == list.end()) {
        InstTypesData made;
        made.productId = product.id;
        made.productName = product.name;
        list.push_back(made);
        // push_back may move the records, so the iterator is taken afresh from the new end.
        record = list.end() - 1;
    }
    record->types.push_back(type);
}

void InstTypesData::addBuildTypes(list_t& list, const Build& build,
                                  const std::vector<BuildInfFile::insttype_t>& declared) {
    // The test is case-sensitive, while getType ignores case. Declaring "Minimal" and "full" gives
    // Minimal, full, Full, Custom, and getType("FULL") then returns the declared "full", because
    // it comes first.
    bool fullDeclared = false;
    for (const BuildInfFile::insttype_t& entry : declared) {
        addType(list, build, InstType{entry.name, entry.description, LISTED, entry.components});
        if (entry.name == "Full") fullDeclared = true;
    }
    if (!fullDeclared) addType(list, build, InstType{"Full", "Install all components.", FULL, {}});
    addType(list, build,
            InstType{"Custom", "Custom components selection. Recommended only for experienced users.", CUSTOM, {}});
}

InstTypesData::list_t::iterator InstTypesData::findProduct(list_t& list, const std::string& productId) {
    return std::find_if(list.begin(), list.end(),
                        [&](const InstTypesData& record) { return record.productId == productId; });
}

InstTypesData::list_t::const_iterator InstTypesData::findProduct(const list_t& list, const std::string& productId) {
    return std::find_if(list.begin(), list.end(),
                        [&](const InstTypesData& record) { return record.productId == productId; });
}

InstTypesData& InstTypesData::getProduct(list_t& list, const std::string& productId) {
    const auto record = findProduct(list, productId);
    if (record == list.end()) throw lookupError() << "InstTypes data: can't get product by id='" + productId + "'";
    return *record;
}

const InstTypesData& InstTypesData::getProduct(const list_t& list, const std::string& productId) {
    const auto record = findProduct(list, productId);
    if (record == list.end()) throw lookupError() << "InstTypes data: can't get product by id='" + productId + "'";
    return *record;
}

const InstTypesData::InstType& InstTypesData::getType(const std::string& typeName) const {
    // Refused before the search, since an empty name would otherwise match a type whose own name
    // is empty.
    if (typeName.empty()) throw lookupError() << "InstTypes data: tname is empty in request";
    for (const InstType& type : types)
        if (equalIgnoringAsciiCase(type.name, typeName)) return type;
    throw lookupError() << "InstTypes data: can't get install type from product: " + productId + "/" + typeName;
}
