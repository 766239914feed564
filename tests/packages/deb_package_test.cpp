/*
 * Builds small .deb archives in temporary directories and checks what a package object holds after
 * reading one. Most tests follow one path: a recipe or raw control text becomes an archive,
 * createFromFileName makes a package with placeholder values, and readInfo fills it or throws.
 * Failures are compared as text captured by failureOf. The last test needs no archive and covers
 * the string properties of an extension catalog package.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/md5.h"
#include "core/message_format.h"
#include "tools/package_builders.h"
#include "packages/deb_package.h"
#include "packages/ext_catalog_package.h"
#include "packages/interned.h"
#include "support/error_text.h"
#include "support/test_support.h"

namespace {

// The name "unknown" and version "0" are placeholders that readInfo must replace, so a test seeing
// the real values knows they came from the archive. The caller owns the result; if readInfo
// throws, the unique_ptr frees the package.
std::unique_ptr<Package> readDeb(const std::string& file) {
    std::unique_ptr<Package> package(Package::createFromFileName("unknown", "0", file));
    package->readInfo();
    return package;
}

TEST(DebPackageTest, ControlFieldsOfARealPackage) {
    wxtest::TempDir dir;
    wxtest::DebRecipe recipe;
    recipe.name = "wx-deb";
    recipe.version = "1:2.4-3";
    // Both relation fields are filled so that the empty-list checks below prove they were skipped,
    // not merely absent.
    recipe.extraFields = "Depends: libc6 (>= 2.0)\nProvides: wx-virtual\n";
    recipe.files = {{"/opt/wx-deb/data", "x"}};
    const std::string file = wxtest::buildDeb(dir.path(), recipe);

    const std::unique_ptr<Package> package = readDeb(file);
    ASSERT_NE(dynamic_cast<DebPackage*>(package.get()), nullptr);
    EXPECT_EQ(package->getName(), internString("wx-deb"));
    EXPECT_EQ(package->getVersion().toString(), "1:2.4-3");
    // The text alone would not show which version class was made, and that class decides how
    // versions compare.
    EXPECT_NE(dynamic_cast<const DebVersion*>(&package->getVersion()), nullptr);
    EXPECT_STREQ(package->getArch(), "all");
    // Only name, version and arch are taken.
    EXPECT_TRUE(package->requireList().empty());
    EXPECT_TRUE(package->provideList().empty());
    struct stat st;
    // The expected size is that of the archive file itself, not of its unpacked contents.
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(package->getSize(), st.st_size);
    EXPECT_EQ(package->getMd5().toString(), md5OfFile(file));
}

TEST(DebPackageTest, DescriptionLinesNeverNameFields) {
    wxtest::TempDir dir;
    wxtest::DebRecipe recipe;
    recipe.name = "wx-described";
    recipe.version = "1.0-1";
    recipe.architecture = "amd64";
    // The leading space makes each of these a continuation of Description. A reader that trimmed
    // lines before looking for field names would end up with 9.9, other or i386.
    recipe.extraFields = "Description: test package\n Version: 9.9\n Package: other\n Architecture: i386\n";
    const std::unique_ptr<Package> package = readDeb(wxtest::buildDeb(dir.path(), recipe));
    EXPECT_EQ(package->getName(), internString("wx-described"));
    EXPECT_EQ(package->getVersion().toString(), "1.0-1");
    EXPECT_STREQ(package->getArch(), "amd64");
}

TEST(DebPackageTest, WithoutArchitectureTheArchStays) {
    wxtest::TempDir dir;
    const std::string file =
        wxtest::packDeb(dir.path(), "bare", "Package: wx-bare\nVersion: 0.5-1\nDescription: test\n");
    // Created by hand instead of through readDeb, because the arch has to be set between creation
    // and readInfo.
    std::unique_ptr<Package> package(Package::createFromFileName("unknown", "0", file));
    package->setArch("i386");
    package->readInfo();
    EXPECT_EQ(package->getName(), internString("wx-bare"));
    EXPECT_EQ(package->getVersion().toString(), "0.5-1");
    EXPECT_STREQ(package->getArch(), "i386");

    // Without a version the control data make no package.
    const std::string versionless = wxtest::packDeb(dir.path(), "versionless", "Package: wx-none\nArchitecture: all\n");
    std::unique_ptr<Package> none(Package::createFromFileName("unknown", "0", versionless));
    // Only the start is compared; the closing newline in the prefix still pins the whole message
    // line, path included.
    EXPECT_THAT(wxtest::failureOf([&] { none->readInfo(); }),
                testing::StartsWith("3,1,1,3|" + (messageFormat("err_pkgread") % versionless).str() + "\n"));
}

TEST(DebPackageTest, FileNamesNeverReachTheShellOrTheOptions) {
    wxtest::TempDir dir;
    wxtest::DebRecipe recipe;
    recipe.name = "wx-named";
    const std::string built = wxtest::buildDeb(dir.path(), recipe);
    const std::string content = wxtest::readFile(built);
    // If a shell expanded this name, either substitution would create a file called "pwned"; the
    // quote and blanks would also break naive quoting.
    const std::string odd = "it's $(touch pwned) `touch pwned` a.deb";
    wxtest::writeFile(dir / odd, content);
    wxtest::writeFile(dir / "-I.deb", content);

    // A stray touch would then land where the check below looks, and the relative "-I.deb"
    // resolves here too.
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    EXPECT_EQ(readDeb(dir / odd)->getName(), internString("wx-named"));
    EXPECT_FALSE(wxtest::exists(dir / "pwned"));
    // A relative name beginning with "-" is still a file, not an option.
    EXPECT_EQ(readDeb("-I.deb")->getName(), internString("wx-named"));
    // The working directory belongs to the whole process, so later tests would inherit it.
    ASSERT_EQ(::chdir("/"), 0);
}

TEST(DebPackageTest, UnreadableFileGetsTheReadLine) {
    wxtest::TempDir dir;
    const std::string missing = dir / "missing.deb";
    const std::string garbage = dir / "garbage.deb";
    wxtest::writeFile(garbage, "no archive\n");
    // A missing file and one that is no archive must give the same error text, differing only in
    // the path.
    for (const std::string& file : {missing, garbage}) {
        SCOPED_TRACE(file);
        std::unique_ptr<Package> package(Package::createFromFileName("x", "1", file));
        // The command's failure, not a complaint about its empty output.
        EXPECT_EQ(
            wxtest::failureOf([&] { package->readInfo(); }),
            "4,2,2,2|" + (messageFormat("err_pkgread") % file).str() + "\nwendrix: Error in execution of dpkg-deb\n");
    }
}

TEST(ExtCatalogPackageTest, Properties) {
    ExtCatalogPackage package("ext-wx", "1.0-1");
    // A property that was never set reads as an empty string.
    EXPECT_EQ(package.getDownloadUrl(), "");
    EXPECT_EQ(package.getCode(), "");
    package.setCode("wx");
    package.setDisplayName("WX extension");
    package.setDownloadUrl("https://example.test/wx.zip");
    // The setters and getProperty work on the same values, so what setCode stored is found under
    // its key.
    EXPECT_EQ(package.getProperty("EXT_CODE"), "wx");
    EXPECT_EQ(package.getProperty("EXT_DISPLAY_NAME"), "WX extension");
    EXPECT_EQ(package.getProperty("EXT_DOWNLOAD_URL"), "https://example.test/wx.zip");
    EXPECT_EQ(package.getDisplayName(), "WX extension");
    EXPECT_THROW(package.readInfo(), error);
}

} // namespace
