/*
 * Checks how the installation types a build declares are collected into one record per product and
 * found again by name. Small builds made by hand go through addBuildTypes(), which appends the
 * declared types and then its own Full and Custom to a list owned by the caller. The records are
 * then looked up by product id and their types by name.
 */
#include <gtest/gtest.h>

#include "catalogue/build.h"
#include "catalogue/inst_types.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "support/error_text.h"

namespace {

// Each call makes a new Product, so when two builds of the same id end up in one record, they were
// matched by id and not by object. The other build fields are the same throughout and play no part
// in the results.
std::shared_ptr<Build> buildOf(const std::string& productId, const std::string& productName) {
    auto product = std::make_shared<Product>(productId, productName, false);
    auto release = std::make_shared<Release>(product, productId + "-1", "", "", "1.0", "1.0");
    return std::make_shared<Build>(release, "Linux", "Debian", "12", "x86_64", "", "", "", "");
}

// The description is derived from the name, so "Typical" yields "Typical setup", which a case
// below checks.
BuildInfFile::insttype_t declared(const std::string& name, std::vector<std::string> components = {"base"}) {
    return BuildInfFile::insttype_t{name, name + " setup", std::move(components)};
}

// "name:kind" of each type.
std::string typesOf(const InstTypesData& record) {
    std::string text;
    for (const auto& type : record.types) text += (text.empty() ? "" : " ") + type.name + ":" + std::to_string(type.kind);
    return text;
}

// Kind 0 marks a declared type, 1 the added Full and 2 the added Custom. A declared "Full" takes
// the place of the added one, but the comparison is by exact case: "full" does not count, and the
// record then holds both.
TEST(InstallationTypes, TypesOfABuild) {
    const struct {
        const char* name;
        std::vector<BuildInfFile::insttype_t> declared;
        const char* expected;
    } rows[] = {
        {"none declared", {}, "Full:1 Custom:2"},
        {"declared Full is kept", {declared("Typical"), declared("Full")}, "Typical:0 Full:0 Custom:2"},
        {"full in lower case", {declared("full")}, "full:0 Full:1 Custom:2"},
    };
    for (const auto& row : rows) {
        // Every row needs its own list, since a second call for talvo would extend the first
        // record.
        InstTypesData::list_t list;
        InstTypesData::addBuildTypes(list, *buildOf("talvo", "Talvo Panel"), row.declared);
        ASSERT_EQ(list.size(), 1u) << row.name;
        EXPECT_EQ(list[0].productId, "talvo");
        EXPECT_EQ(list[0].productName, "Talvo Panel");
        EXPECT_EQ(typesOf(list[0]), row.expected) << row.name;
    }
}

TEST(InstallationTypes, RecordsPerProductInOrderOfArrival) {
    InstTypesData::list_t list;
    InstTypesData::addBuildTypes(list, *buildOf("b", "B"), {declared("Typical", {"base", "web"})});
    InstTypesData::addBuildTypes(list, *buildOf("a", "A"), {});
    // A second release's build of b appends to b's record.
    InstTypesData::addBuildTypes(list, *buildOf("b", "B"), {declared("Minimal")});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].productId, "b");
    // The second build brings its own Full and Custom as well, so both names occur twice in b's
    // record.
    EXPECT_EQ(typesOf(list[0]), "Typical:0 Full:1 Custom:2 Minimal:0 Full:1 Custom:2");
    EXPECT_EQ(list[0].types[0].components, (std::vector<std::string>{"base", "web"}));
    EXPECT_EQ(list[0].types[0].description, "Typical setup");
    EXPECT_EQ(list[0].types[1].description, "Install all components.");
    EXPECT_EQ(list[0].types[2].description, "Custom components selection. Recommended only for experienced users.");
    EXPECT_TRUE(list[0].types[1].components.empty());
    // The distance from the beginning is the index: a came second and stays second, although b was
    // added to after it.
    EXPECT_EQ(InstTypesData::findProduct(list, "a") - list.begin(), 1);
    EXPECT_EQ(InstTypesData::findProduct(list, "A"), list.end());
}

TEST(InstallationTypes, Lookups) {
    InstTypesData::list_t list;
    InstTypesData::addBuildTypes(list, *buildOf("talvo", "Talvo"),
                                 {declared("full", {"x"}), declared("Mail"), declared("MAIL", {"y"})});
    const InstTypesData& record = InstTypesData::getProduct(list, "talvo");
    // The record holds full, Mail, MAIL, the added Full and Custom, in that order. Letter case is
    // ignored and the first match wins, so even an exact "Full" gives the declared "full" with
    // component x. A part of a name does not match, and an empty name has an error of its own.
    const struct {
        const char* asked;
        const char* found;   // name and first component, or the error
    } rows[] = {
        {"custom", "Custom"},
        {"FULL", "full x"},    // the declared one comes first
        {"Full", "full x"},
        {"mail", "Mail base"}, // of two that differ in case, the first
        {"Mai", "3,1,1,3|InstTypes data: can't get install type from product: talvo/Mai\n"},
        {"Fu\xC3\xBCll", "3,1,1,3|InstTypes data: can't get install type from product: talvo/Fu\xC3\xBCll\n"},
        {"", "3,1,1,3|InstTypes data: tname is empty in request\n"},
    };
    for (const auto& row : rows) {
        std::string found;
        // If nothing is raised the failure text is "none", and then the type found is compared
        // instead.
        const std::string failure = wxtest::failureOf([&] {
            const auto& type = record.getType(row.asked);
            found = type.name + (type.components.empty() ? "" : " " + type.components[0]);
        });
        EXPECT_EQ(failure == "none" ? found : failure, row.found) << row.asked;
    }
    // Unlike type names, product ids must match in letter case, and a failed lookup adds no
    // record.
    EXPECT_EQ(wxtest::failureOf([&] { InstTypesData::getProduct(list, "Talvo"); }),
              "3,1,1,3|InstTypes data: can't get product by id='Talvo'\n");
    EXPECT_EQ(list.size(), 1u);
}

} // namespace
