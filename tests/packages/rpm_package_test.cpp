/*
 * Builds small rpm packages once for the suite and checks what the typed header readers and the
 * package reader make of them. A test usually takes a package through read(), which creates the
 * object from a file name and fills it with readInfo(), then compares it with the recipe, with the
 * file on disk, or with the header read separately through HeaderOf. The built files are shared
 * through static paths, so a test that needs a damaged or signed package works on a copy. The
 * later tests cover files that cannot be read, a package without a file name, and a signature
 * whose key is not known.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <rpm/rpmlib.h>
#include <rpm/rpmtag.h>

#include "core/error.h"
#include "core/md5.h"
#include "core/message_format.h"
#include "core/rpm_header.h"
#include "messages/messages.h"
#include "tools/package_builders.h"
#include "packages/file_dependency.h"
#include "packages/interned.h"
#include "packages/rpm_package.h"
#include "support/error_text.h"
#include "support/test_support.h"

namespace {

// The name has 3 + 150 = 153 characters and the directory 14 + 130 = 144. A dependency text or
// path cut short on its way through the reader would no longer equal the strings built from these
// constants.
const std::string kLongName = "wx-" + std::string(150, 'n');
const std::string kLongDir = "/opt/wx-alpha/" + std::string(130, 'd');

// Package files built once for all tests of this file.
class RpmFiles : public testing::Test {
protected:
    // GoogleTest calls this once before the first test of the suite and makes a new fixture object
    // for each test, so the results must go into static members.
    static void SetUpTestSuite() {
        wxtest::shieldSystemRpmDatabase();
        dir = new wxtest::TempDir;
        wxtest::RpmRecipe alpha;
        alpha.name = "wx-alpha";
        alpha.provides = {"wx-cap = 2.0", "wx-plain"};
        // Covers an upper bound, a name without a version, a full version with epoch and release,
        // and an overlong name. DependencyTexts expects exactly these texts back.
        alpha.requires_ = {"foo <= 2.0", "bar", "baz >= 1:3.0-1", kLongName + " >= 1.0"};
        alpha.conflicts = {"wx-old < 1.0", "/usr/bin/wx-conflict-path"};
        alpha.obsoletes = {"wx-ancient < 2.0"};
        alpha.directories = {"/opt/wx-alpha"};
        alpha.files = {{"/opt/wx-alpha/data.txt", "hello"}, {kLongDir + "/f", "long"}};
        alpha.symlinks = {{"/opt/wx-alpha/link", "data.txt"}};
        alphaFile = new std::string(wxtest::buildRpm(dir->path(), alpha));

        wxtest::RpmRecipe epoch;
        epoch.name = "wx-epoch";
        epoch.version = "2.5";
        epoch.release = "7";
        epoch.epoch = "3";
        epochFile = new std::string(wxtest::buildRpm(dir->path(), epoch));

        wxtest::RpmRecipe undated;
        undated.name = "wx-undated";
        // The header then carries a build time of 0, which readInfo() refuses;
        // UnreadableFilesGiveTheReadError relies on this package for that case.
        undated.buildTime = "0";
        undatedFile = new std::string(wxtest::buildRpm(dir->path(), undated));
    }
    // Deleting a null pointer does nothing, so a member that was never set needs no check here.
    static void TearDownTestSuite() {
        delete alphaFile;
        delete epochFile;
        delete undatedFile;
        delete dir;
    }

    static std::unique_ptr<Package> read(const std::string& file) {
        // The name and version given here are placeholders that readInfo() replaces with the
        // values from the header. If readInfo() throws, the exception reaches the test and the
        // unique_ptr still frees the package.
        std::unique_ptr<Package> package(Package::createFromFileName("unknown", "0", file));
        package->readInfo();
        return package;
    }

    // The header keeps each list sorted by name.
    static std::vector<std::string> texts(const DependencyList& list) {
        std::vector<std::string> result;
        for (const DependencyPtr& d : list) result.push_back(d->toString());
        // Sorting by the whole text gives the expected lists one fixed order whatever the header's
        // order is. A path comes before a name, since '/' sorts before letters.
        std::sort(result.begin(), result.end());
        return result;
    }

    // Returns a pointer to the list's own element, or null when no text matches, so callers must
    // check it first and use it no longer than the package that owns the list.
    static const DependencyPtr* findByText(const DependencyList& list, const std::string& text) {
        for (const DependencyPtr& d : list) {
            if (d->toString() == text) return &d;
        }
        return nullptr;
    }

    static wxtest::TempDir* dir;
    static std::string* alphaFile;
    static std::string* epochFile;
    static std::string* undatedFile;
};

wxtest::TempDir* RpmFiles::dir = nullptr;
std::string* RpmFiles::alphaFile = nullptr;
std::string* RpmFiles::epochFile = nullptr;
std::string* RpmFiles::undatedFile = nullptr;

// The header as the library reads it, for the typed tag readers.
class HeaderOf {
public:
    explicit HeaderOf(const std::string& file) {
        RPMPackage::initRpmConfig();
        RpmFile input(file, "r.ufdio");
        // Checks in a constructor have to be the EXPECT kind: a fatal ASSERT returns from the
        // function with a value, which a constructor cannot do.
        EXPECT_TRUE(input.isOpen());
        EXPECT_EQ(rpmReadPackageFile(transactions.get(), input.get(), file.c_str(), header.out()), RPMRC_OK);
    }
    // The handle still belongs to this object. It may be used as long as the HeaderOf lives; for a
    // temporary that is the end of the full expression.
    Header get() const { return header.get(); }

private:
    RpmTransactionSet transactions;
    RpmHeader header;
};

TEST_F(RpmFiles, TypedTagReaders) {
    const HeaderOf alpha(*alphaFile);
    const HeaderOf epoch(*epochFile);
    EXPECT_EQ(getStringTag(alpha.get(), RPMTAG_NAME), std::optional<std::string>("wx-alpha"));
    EXPECT_EQ(getStringTag(alpha.get(), RPMTAG_SUMMARY), std::optional<std::string>("test package"));
    // The epoch comes back as an array even though it has one element, hence the vector holding
    // just 3.
    EXPECT_EQ(getInt32ArrayTag(epoch.get(), RPMTAG_EPOCH), std::optional<std::vector<int32_t>>(std::vector<int32_t>{3}));
    // Absent, and present with another type than asked: both no result.
    EXPECT_FALSE(getInt32ArrayTag(alpha.get(), RPMTAG_EPOCH));
    // The build time is a 32-bit integer, the name a single string and not a string array, and the
    // directory indexes are 32-bit, not 16-bit. A reader that converted silently would return a
    // value here.
    EXPECT_FALSE(getStringTag(alpha.get(), RPMTAG_BUILDTIME));
    EXPECT_FALSE(getInt32ArrayTag(alpha.get(), RPMTAG_NAME));
    EXPECT_FALSE(getStringArrayTag(alpha.get(), RPMTAG_NAME));
    EXPECT_FALSE(getInt16ArrayTag(alpha.get(), RPMTAG_DIRINDEXES));

    const auto names = getStringArrayTag(alpha.get(), RPMTAG_REQUIRENAME);
    ASSERT_TRUE(names);
    // The tag holds bare names; the "<= 2.0" of this requirement is kept in separate tags for
    // flags and versions.
    EXPECT_NE(std::find(names->begin(), names->end(), "foo"), names->end());
    // rpmbuild adds requirements on rpm's own features; the reader drops them later.
    EXPECT_TRUE(std::any_of(names->begin(), names->end(), [](const std::string& n) { return n.rfind("rpmlib(", 0) == 0; }));
    const auto modes = getInt16ArrayTag(alpha.get(), RPMTAG_FILEMODES);
    const auto indexes = getInt32ArrayTag(alpha.get(), RPMTAG_DIRINDEXES);
    ASSERT_TRUE(modes && indexes);
    // rpm stores file data as parallel arrays with one entry per file, so index i means the same
    // file in both and the sizes must agree.
    EXPECT_EQ(modes->size(), indexes->size());
}

TEST_F(RpmFiles, IdentityAndFileData) {
    const std::unique_ptr<Package> alpha = read(*alphaFile);
    EXPECT_EQ(alpha->getName(), internString("wx-alpha"));
    EXPECT_EQ(alpha->getVersion().toString(), "1.0-1");
    EXPECT_FALSE(alpha->getVersion().hasEpoch());
    EXPECT_STREQ(alpha->getArch(), "noarch");
    EXPECT_GT(alpha->getBuildTime(), 0);
    struct stat st;
    // Size, time and MD5 describe the package file itself, not its contents or header, so they are
    // compared with stat() and a digest of the same file.
    ASSERT_EQ(::stat(alphaFile->c_str(), &st), 0);
    EXPECT_EQ(alpha->getSize(), st.st_size);
    EXPECT_EQ(alpha->getFileTime(), st.st_mtime);
    EXPECT_EQ(alpha->getMd5().toString(), md5OfFile(*alphaFile));

    const std::unique_ptr<Package> epoch = read(*epochFile);
    EXPECT_EQ(epoch->getVersion().toString(), "3:2.5-7");
    EXPECT_EQ(epoch->getVersion().getEpoch(), 3u);
}

TEST_F(RpmFiles, DependencyTexts) {
    const std::unique_ptr<Package> alpha = read(*alphaFile);
    // Requirements on rpm's own features are gone; a long text is kept whole.
    EXPECT_EQ(texts(alpha->requireList()),
              (std::vector<std::string>{"bar", "baz >= 1:3.0-1", "foo <= 2.0", kLongName + " >= 1.0"}));

    // Provides are looked up one by one because the list holds more than the recipe names: the
    // package's own name at its version, and its files.
    ASSERT_TRUE(findByText(alpha->provideList(), "wx-cap = 2.0"));
    ASSERT_TRUE(findByText(alpha->provideList(), "wx-plain"));
    ASSERT_TRUE(findByText(alpha->provideList(), "wx-alpha = 1.0-1"));
    EXPECT_TRUE((*findByText(alpha->provideList(), "wx-cap = 2.0"))->isLogical());

    // A conflict on a path is a file dependency.
    EXPECT_EQ(texts(alpha->conflictList()), (std::vector<std::string>{"/usr/bin/wx-conflict-path", "wx-old < 1.0"}));
    EXPECT_TRUE((*findByText(alpha->conflictList(), "wx-old < 1.0"))->isLogical());
    EXPECT_TRUE((*findByText(alpha->conflictList(), "/usr/bin/wx-conflict-path"))->isFile());
    EXPECT_EQ(texts(alpha->obsoleteList()), (std::vector<std::string>{"wx-ancient < 2.0"}));
    EXPECT_TRUE(alpha->getObsolete(0)->isLogical());
}

TEST_F(RpmFiles, FilesAreFileProvides) {
    const std::unique_ptr<Package> alpha = read(*alphaFile);
    const HeaderOf header(*alphaFile);
    const auto digests = getStringArrayTag(header.get(), RPMTAG_FILEMD5S);
    const auto baseNames = getStringArrayTag(header.get(), RPMTAG_BASENAMES);
    ASSERT_TRUE(digests && baseNames);
    // Base names and digests run in parallel, so the index of data.txt selects its digest. If the
    // name were not found the string would stay empty and the size check below would stop the
    // test.
    std::string dataDigest;
    for (size_t i = 0; i < baseNames->size(); ++i) {
        if ((*baseNames)[i] == "data.txt") dataDigest = (*digests)[i];
    }
    ASSERT_GE(dataDigest.size(), 32u);

    const DependencyPtr* data = findByText(alpha->provideList(), "/opt/wx-alpha/data.txt");
    const DependencyPtr* link = findByText(alpha->provideList(), "/opt/wx-alpha/link");
    const DependencyPtr* directory = findByText(alpha->provideList(), "/opt/wx-alpha");
    const DependencyPtr* longPath = findByText(alpha->provideList(), kLongDir + "/f");
    ASSERT_TRUE(data && link && directory && longPath);
    for (const DependencyPtr* d : {data, link, directory, longPath}) {
        ASSERT_TRUE((*d)->isFile());
        EXPECT_EQ((*d)->getOwner(), alpha.get());
    }
    // The downcast is valid only because isFile() was asserted for all four entries in the loop
    // above.
    const auto& dataFile = static_cast<const DependencyFile&>(**data);
    EXPECT_TRUE(dataFile.isRegularFile());
    // The digest in the header may be longer than an MD5, for example 64 hex digits for SHA-256.
    // The file entry keeps the first 32 digits, so only that part is compared.
    EXPECT_EQ(dataFile.getMd5Text(), dataDigest.substr(0, 32));
    const auto& linkFile = static_cast<const DependencyFile&>(**link);
    EXPECT_FALSE(linkFile.isRegularFile());
    EXPECT_STREQ(linkFile.getLinkTarget(), "data.txt");
    // For a symbolic link the MD5 text is the link target, so two links compare by where they
    // point.
    EXPECT_EQ(linkFile.getMd5Text(), "data.txt");
    EXPECT_TRUE(static_cast<const DependencyFile&>(**directory).isDirectory());
}

TEST_F(RpmFiles, UnreadableFilesGiveTheReadError) {
    const std::string garbage = dir->path() + "/garbage.rpm";
    wxtest::writeFile(garbage, "this is no package\n");
    const std::string truncated = dir->path() + "/truncated.rpm";
    // Keeps the first 3000 bytes, so the file begins like a real package and then breaks off. The
    // built package has to be longer than that, because substr() would otherwise return all of it.
    wxtest::writeFile(truncated, wxtest::readFile(*alphaFile).substr(0, 3000));
    // Makes sure that the header of this package can be read and that the tag is present with
    // value 0, so the failure below comes from the value and not from a damaged file.
    ASSERT_EQ(getInt32ArrayTag(HeaderOf(*undatedFile).get(), RPMTAG_BUILDTIME), std::optional<std::vector<int32_t>>(std::vector<int32_t>{0}));
    for (const std::string& file : {dir->path() + "/missing.rpm", garbage, truncated, *undatedFile}) {
        SCOPED_TRACE(file);
        std::unique_ptr<Package> package(Package::createFromFileName("x", "1", file));
        // All four causes end in the same error, which names the file. The failed read leaves the
        // name from construction, "x", in place.
        EXPECT_EQ(wxtest::failureOf([&] { package->readInfo(); }),
                  "4,1,1,2|" + (messageFormat("err_pkgread") % file).str() + "\n");
        EXPECT_EQ(package->getName(), internString("x"));
    }
}

TEST_F(RpmFiles, PackageWithoutFileNameIsAnInternalError) {
    // Built directly, without createFromFileName(), so there is no file to read. The failure
    // starts with other numbers than the one for an unreadable file.
    RPMPackage package("x", "1");
    EXPECT_THAT(
        wxtest::failureOf([&] { package.readInfo(); }),
        testing::AllOf(testing::StartsWith("3,1,1,3|"), testing::HasSubstr("An internal error occured in wendrix")));
}

TEST_F(RpmFiles, SignedPackageWithoutItsKeyIsRead) {
    wxtest::TempDir keys;
    const std::string home = keys / "gnupg";
    // The key ring is made for this test alone, with access for the owner only, as gpg expects of
    // its home directory.
    ASSERT_EQ(::mkdir(home.c_str(), 0700), 0);
    const std::vector<std::string> env{"GNUPGHOME=" + home};
    // Batch mode, the loopback pinentry and an empty passphrase let gpg make the key without
    // asking anybody.
    const wxtest::RunResult key = wxtest::run({"gpg", "--batch", "--pinentry-mode", "loopback", "--passphrase", "",
                                               "--quick-gen-key", "WX Test <wx@example.test>", "rsa2048", "sign", "never"},
                                              "", env);
    ASSERT_EQ(key.status, 0) << key.err;
    const std::string signedFile = keys / "signed.rpm";
    // rpmsign rewrites the file it is given, so it gets a copy and the shared package stays
    // unsigned for the other tests.
    wxtest::writeFile(signedFile, wxtest::readFile(*alphaFile));
    const wxtest::RunResult sign = wxtest::run(
        {"rpmsign", "--define", "__gpg /usr/bin/gpg", "--define", "_gpg_name wx@example.test", "--addsign", signedFile}, "", env);
    // gpg may leave an agent running for this home directory. It is stopped before the signing
    // result is checked, so a failed signing does not leave it behind.
    wxtest::run({"gpgconf", "--kill", "all"}, "", env);
    ASSERT_EQ(sign.status, 0) << sign.err;
    // Proves that a signature was really added; without this the read below could pass on an
    // unsigned file.
    ASSERT_NE(wxtest::readFile(signedFile), wxtest::readFile(*alphaFile));

    const std::unique_ptr<Package> package = read(signedFile);
    EXPECT_EQ(package->getName(), internString("wx-alpha"));
    EXPECT_EQ(package->getMd5().toString(), md5OfFile(signedFile));
}

} // namespace
