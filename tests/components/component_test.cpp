/*
 * Checks how a Component is built from one line of text and how it reports the kind of its
 * packages. The line is split at its first blank into name and description, an empty name is
 * refused with an error, and the package list starts out empty. The kind queries go by the first
 * list entry and raise an error when the list is empty.
 */
#include <gtest/gtest.h>

#include <boost/format.hpp>

#include "components/component.h"
#include "core/error.h"
#include "messages/messages.h"
#include "packages/deb_package.h"
#include "packages/ext_catalog_package.h"
#include "packages/rpm_package.h"
#include "support/error_text.h"

namespace {

TEST(ComponentTest, DescriptionLine) {
    // Only the first blank separates, so the second blank of "base  two  blanks " survives as the
    // first character of the description. A tab does not separate: the whole of "base\tTabbed"
    // becomes the name, and the description falls back to the text built from that name.
    const struct {
        const char* line;
        const char* name;
        const char* description;
    } rows[] = {
        {"base", "base", "base(no description available"},
        {"base ", "base", "base(no description available"},
        {"base Base files", "base", "Base files"},
        {"base  two  blanks ", "base", " two  blanks "},
        {"base\tTabbed", "base\tTabbed", "base\tTabbed(no description available"},
    };
    for (const auto& row : rows) {
        const Component c(row.line);
        EXPECT_EQ(c.name, row.name) << row.line;
        EXPECT_EQ(c.description, row.description) << row.line;
        EXPECT_TRUE(c.packages.empty());
    }
}

TEST(ComponentTest, EmptyNameIsRefused) {
    // A leading blank ends the name before it has begun, so " base" is refused just like the empty
    // line.
    for (const char* line : {"", " base", "  "}) {
        EXPECT_EQ(wxtest::failureOf([&] { Component c(line); }),
                  "1,1,1,1|" + Messages::get("err_bad_component") + "\n");
    }
}

TEST(ComponentTest, PackageKindOfTheFirstPackage) {
    RPMPackage rpm("a", "1");
    DebPackage deb("b", new DebVersion("1"));
    ExtCatalogPackage ext("ext-c", "1");

    Component c("base");
    c.packages = {&rpm, &deb};
    EXPECT_TRUE(c.firstPackageIsRpm());
    EXPECT_FALSE(c.firstPackageIsDeb());  // only the first package counts

    c.packages = {&deb, &rpm};
    EXPECT_TRUE(c.firstPackageIsDeb());
    EXPECT_FALSE(c.firstPackageIsRpm());

    c.packages = {&ext};
    EXPECT_FALSE(c.firstPackageIsDeb());
    EXPECT_FALSE(c.firstPackageIsRpm());

    // A null first entry is neither kind and raises no error; the RPM package behind it is not
    // consulted.
    c.packages = {nullptr, &rpm};
    EXPECT_FALSE(c.firstPackageIsDeb());
    EXPECT_FALSE(c.firstPackageIsRpm());
}

TEST(ComponentTest, NoPackagesIsAnError) {
    const Component c("web Web server");
    boost::format text(Messages::get("err_empty_comp"));
    // With its error bits off, boost::format does not throw when the message text holds more or
    // fewer placeholders than the one argument given.
    text.exceptions(boost::io::no_error_bits);
    const std::string expected = (text % "web").str() + "\n";
    for (int test = 0; test < 2; ++test) {
        EXPECT_EQ(wxtest::failureOf([&] { test == 0 ? c.firstPackageIsDeb() : c.firstPackageIsRpm(); }),
                  "1,1,1,3|" + expected);
    }
}

} // namespace
