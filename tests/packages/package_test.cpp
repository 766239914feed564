/*
 * Checks single packages: what a fresh one answers, how its setters parse or refuse text, how its
 * dependency lists behave under changes, and which class the two factories choose. Expected
 * failures are compared as text through wxtest::failureOf, which gives the error's four numbers, a
 * bar and the message, so a changed code or wording shows up. Packages from createFromFileName and
 * createFromXml belong to the caller and are held in unique_ptr. Cases that touch files work
 * inside a TempDir, and those that read the log open a file of their own within a Log::Scope.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include <tinyxml.h>

#include "core/error.h"
#include "core/log.h"
#include "messages/messages.h"
#include "packages/deb_package.h"
#include "packages/ext_catalog_package.h"
#include "packages/file_dependency.h"
#include "packages/interned.h"
#include "packages/package.h"
#include "packages/rpm_package.h"
#include "support/error_text.h"
#include "support/test_support.h"

namespace {

// Goes through operator<<: the name, then a dash and the version if there is one, then a dot and
// the arch once one is set.
std::string printed(const Package& p) {
    std::ostringstream out;
    out << p;
    return out.str();
}

TEST(PackageTest, NewPackage) {
    Package p("foo", "2:1.0-2");
    EXPECT_EQ(p.getName(), internString("foo"));
    EXPECT_EQ(p.getVersion().toString(), "2:1.0-2");
    EXPECT_EQ(p.getType(), 'n');
    EXPECT_STREQ(p.getArch(), "");
    EXPECT_EQ(p.getBuildTime(), 0);
    EXPECT_EQ(p.getSize(), 0);
    EXPECT_EQ(p.getFileTime(), 0);
    EXPECT_TRUE(p.getMd5().isEmpty());
    EXPECT_EQ(p.getSource(), nullptr);
    EXPECT_FALSE(p.hasXmlNode());
    // An index past the end gives an empty pointer instead of an error, here on lists that hold
    // nothing yet.
    EXPECT_FALSE(p.getRequire(0));
    EXPECT_FALSE(p.getProvide(0));
    EXPECT_FALSE(p.getConflict(0));
    EXPECT_FALSE(p.getObsolete(0));
    EXPECT_EQ(printed(p), "foo-2:1.0-2");
    p.setArch("i386");
    EXPECT_EQ(p.getArch(), internString("i386"));
    EXPECT_EQ(printed(p), "foo-2:1.0-2.i386");
    // An empty arch given to the setter becomes "noarch". The empty text seen above belongs to a
    // package whose arch was never set.
    p.setArch("");
    EXPECT_STREQ(p.getArch(), "noarch");
}

TEST(PackageTest, MissingVersionObject) {
    // The cast names the constructor that takes a version object. A null one is accepted: the
    // package then has no version at all, which is a different state from an empty version text.
    Package p("bare", static_cast<Version*>(nullptr));
    EXPECT_FALSE(p.hasVersion());
    EXPECT_EQ(printed(p), "bare");
    EXPECT_EQ(p.getFileName(), "bare-(no version)");
    // Reading the absent version throws, so callers ask hasVersion first. Just the codes and this
    // part of the message are pinned down; what follows it may vary.
    EXPECT_THAT(wxtest::failureOf([&] { p.getVersion(); }),
                testing::AllOf(testing::StartsWith("3,1,0,3|"), testing::HasSubstr("Try of use NULL pointer: ")));
    EXPECT_THROW(p.getXmlNode(), error);
}

// The made-up name is the package name, a dash and the version without its release, but with its
// epoch: "2:1.0-2" gives "foo-2:1.0".
TEST(PackageTest, FileNameIsMadeFromNameAndVersion) {
    const struct {
        const char* version;
        const char* fileName;
    } rows[] = {{"1.0-2", "foo-1.0"}, {"2:1.0-2", "foo-2:1.0"}, {"1.0", "foo-1.0"}};
    for (const auto& row : rows) {
        Package p("foo", row.version);
        // This has to be asked before getFileName, because that call stores the name it makes up
        // and hasFileName is true from then on.
        EXPECT_FALSE(p.hasFileName());
        EXPECT_EQ(p.getFileName(), row.fileName);
        p.setFileName("other.rpm");
        EXPECT_EQ(p.getFileName(), "other.rpm");
        // An empty name clears it: the next one is made up again.
        p.setFileName("");
        EXPECT_FALSE(p.hasFileName());
        EXPECT_EQ(p.getFileName(), row.fileName);
        EXPECT_TRUE(p.hasFileName());
    }
}

TEST(PackageTest, NumberAndMd5Setters) {
    Package p("foo", "1");
    p.setBuildTime("1700000000");
    // A leading plus sign is accepted, so "+42" is read as 42.
    p.setSize("+42");
    EXPECT_EQ(p.getBuildTime(), 1700000000);
    EXPECT_EQ(p.getSize(), 42);
    // A letter after a digit, a trailing space, and a number that is all digits but above the
    // 32-bit maximum of 4294967295. All three are refused with the same message, so it does not
    // tell an overflow from a stray character.
    for (const char* bad : {"4x", "12 ", "99999999999"}) {
        EXPECT_EQ(wxtest::failureOf([&] { p.setSize(std::string(bad)); }),
                  "0,0,0,0|" + Messages::get("err_non_digit") + "\n");
    }
    // Hex digits of both cases are taken, and toString gives them back in lower case.
    p.setMd5("0123456789abcdef0123456789ABCDEF");
    EXPECT_EQ(p.getMd5().toString(), "0123456789abcdef0123456789abcdef");
    // A null pointer clears the sum, while a text that is no MD5 sum throws. The cast picks the
    // overload that takes a C string.
    p.setMd5(static_cast<const char*>(nullptr));
    EXPECT_TRUE(p.getMd5().isEmpty());
    EXPECT_THROW(p.setMd5("xyz"), error);
}

// The ending of the file name decides both the class and the kind of version: ".rpm" gives an
// RPMPackage with a plain version, ".deb" a DebPackage with a DebVersion.
TEST(PackageTest, CreateFromFileName) {
    std::unique_ptr<Package> rpm(Package::createFromFileName("foo", "1.0-1", "foo-1.0-1.x86_64.rpm"));
    EXPECT_NE(dynamic_cast<RPMPackage*>(rpm.get()), nullptr);
    EXPECT_EQ(rpm->getFileName(), "foo-1.0-1.x86_64.rpm");
    EXPECT_EQ(dynamic_cast<const DebVersion*>(&rpm->getVersion()), nullptr);

    std::unique_ptr<Package> deb(Package::createFromFileName("foo", "1.0~rc1-1", "foo_1.0.deb"));
    EXPECT_NE(dynamic_cast<DebPackage*>(deb.get()), nullptr);
    EXPECT_NE(dynamic_cast<const DebVersion*>(&deb->getVersion()), nullptr);
    // In Debian's ordering a tilde sorts before even the end of the text, so 1.0~rc1-1 is older
    // than 1.0-1.
    EXPECT_LT(deb->getVersion().compare(DebVersion("1.0-1")), 0);

    // The ending is matched by case, so "foo.RPM" is refused like an unknown ending or an empty
    // name.
    for (const char* file : {"foo.RPM", "foo.tar", ""}) {
        // The delete frees the package should the call succeed where a throw is expected.
        EXPECT_EQ(wxtest::failureOf([&] { delete Package::createFromFileName("foo", "1", file); }),
                  "0,0,0,0|" + std::string("Unable to create package object from file ") + file + "\n");
    }
}

// A reader's packages take their versions through its texts: the shared
// version, which goes with the last package and reader that hold it.
TEST(PackageTest, CreateFromFileNameThroughAReadersTexts) {
    // Later counts are compared with this one, since tests that ran earlier in the process may
    // have left shared versions behind.
    const size_t versions = DependencyLogical::sharedVersionsCount();
    {
        DependencyTexts texts;
        std::unique_ptr<Package> rpm(Package::createFromFileName("foo", "3.7.913-1", "foo-3.7.913-1.x86_64.rpm", "x86_64", &texts));
        std::unique_ptr<Package> other(Package::createFromFileName("bar", "3.7.913-1", "bar-3.7.913-1.x86_64.rpm"));
        EXPECT_NE(dynamic_cast<RPMPackage*>(rpm.get()), nullptr);
        EXPECT_EQ(rpm->getFileName(), "foo-3.7.913-1.x86_64.rpm");
        EXPECT_EQ(rpm->getArch(), internString("x86_64"));
        EXPECT_EQ(rpm->getVersion().toString(), "3.7.913-1");
        // Compares addresses, not values. Both packages point to one Version object although just
        // one of them was made through the reader's texts.
        EXPECT_EQ(&rpm->getVersion(), &other->getVersion());

        std::unique_ptr<Package> deb(Package::createFromFileName("foo", "1.0~rc1-1", "foo_1.0.deb", "amd64", &texts));
        EXPECT_NE(dynamic_cast<const DebVersion*>(&deb->getVersion()), nullptr);
        EXPECT_EQ(wxtest::failureOf([&] { delete Package::createFromFileName("foo", "1", "foo.tar", "", &texts); }),
                  "0,0,0,0|Unable to create package object from file foo.tar\n");
        // An empty version fails with codes of its own, 1,1,1,3, and not with the zeros of an
        // unknown file ending.
        EXPECT_EQ(wxtest::failureOf([&] { delete Package::createFromFileName("foo", "", "foo.rpm", "", &texts); }),
                  "1,1,1,3|" + Messages::get("err_empty_version") + "\n");
        // One more than at the start: the two rpm packages share a single version, and neither the
        // Debian version nor the two failed calls added to the count.
        EXPECT_EQ(DependencyLogical::sharedVersionsCount(), versions + 1);
        rpm.reset();
        other.reset();
        EXPECT_EQ(DependencyLogical::sharedVersionsCount(), versions + 1);  // the reader's still
    }
    EXPECT_EQ(DependencyLogical::sharedVersionsCount(), versions);
}

TEST(PackageTest, DependencyLists) {
    Package p("foo", "1.0");
    // Requirements on "rpmlib(...)" are dropped, and empty or null texts are ignored, so the list
    // is still empty after three calls. A provide of that form is kept, as "rpmlib(x)" shows
    // below.
    p.addRequire("rpmlib(PayloadFilesHavePrefix) <= 4.0-1");
    p.addRequire("");
    p.addRequire(static_cast<const char*>(nullptr));
    EXPECT_FALSE(p.getRequire(0));
    p.addRequire("bar >= 2");
    // The leading slash makes this a file dependency, while "bar >= 2" above becomes a logical
    // one.
    p.addRequire("/bin/sh");
    p.addProvide("rpmlib(x)");
    p.addProvide("/usr/bin/foo");
    p.addProvide("foo-feature");
    p.addProvide(static_cast<const char*>(nullptr));
    p.addConflict("old < 1");
    p.addObsolete("older");

    ASSERT_EQ(p.requireList().size(), 2u);
    EXPECT_TRUE(p.getRequire(0)->isLogical());
    EXPECT_TRUE(p.getRequire(1)->isFile());
    EXPECT_FALSE(p.getRequire(2));
    // Dependencies made from text point back to the package they were added to.
    EXPECT_EQ(p.getRequire(1)->getOwner(), &p);
    ASSERT_EQ(p.provideList().size(), 3u);
    EXPECT_EQ(p.getProvide(0)->toString(), "rpmlib(x)");
    EXPECT_TRUE(p.getProvide(1)->isFile());
    // A file provide made from a path alone has no mode and reads 0. The cast relies on isFile
    // having been true for this entry.
    EXPECT_EQ(static_cast<const DependencyFile&>(*p.getProvide(1)).getMode(), 0u);
    EXPECT_TRUE(p.getProvide(2)->isLogical());
    EXPECT_EQ(p.getConflict(0)->toString(), "old < 1");
    EXPECT_EQ(p.getObsolete(0)->toString(), "older");

    // An index past the end removes nothing and raises no error.
    p.removeRequire(5);
    EXPECT_EQ(p.requireList().size(), 2u);
    // Later entries move down: "/bin/sh" goes from index 1 to index 0.
    p.removeRequire(0);
    ASSERT_EQ(p.requireList().size(), 1u);
    EXPECT_EQ(p.getRequire(0)->toString(), "/bin/sh");
}

// Writes the four lists as one text, such as "R r1 r2;P p1;C c1;O o1;", so a single comparison
// checks the contents, the order and that no entry strayed into a neighbouring list. An empty list
// leaves just its letter.
std::string listed(const Package& p) {
    std::string text;
    const std::pair<char, DependencyList> lists[] = {
        {'R', p.requireList()}, {'P', p.provideList()}, {'C', p.conflictList()}, {'O', p.obsoleteList()}};
    for (const auto& [tag, list] : lists) {
        text += tag;
        for (const DependencyPtr& d : list) text += " " + d->toString();
        text += ";";
    }
    return text;
}

// The four lists lie in one block: adding to an earlier list after later
// ones, adopting onto lists that hold entries already, growing the block
// and removing a requirement leave each list whole and in its order.
TEST(PackageTest, ListsStayApartWhateverTheOrderOfChanges) {
    Package p("foo", "1.0");
    p.addObsolete("o1");
    p.addConflict("c1");
    p.addProvide("p1");
    p.addRequire("r1");
    EXPECT_EQ(listed(p), "R r1;P p1;C c1;O o1;");
    p.addObsolete("o2");
    p.addRequire("r2");
    // A ready dependency instead of a text; makeDependency gives it this package as its owner.
    p.addProvide(p.makeDependency("p2"));
    EXPECT_EQ(listed(p), "R r1 r2;P p1 p2;C c1;O o1 o2;");

    // The list of provides, pr, stays empty on purpose: adopting nothing must leave p1 and p2 as
    // they were.
    std::vector<DependencyPtr> r{p.makeDependency("r3")}, pr, c{p.makeDependency("c2"), p.makeDependency("c3")},
        o{p.makeDependency("o3")};
    p.adoptDependencies(r, pr, c, o);
    EXPECT_EQ(listed(p), "R r1 r2 r3;P p1 p2;C c1 c2 c3;O o1 o2 o3;");
    // The second index counts in the list as the first removal left it: r1 goes, leaving r2 and
    // r3, then index 1 is r3, so r2 remains.
    p.removeRequire(0);
    p.removeRequire(1);
    EXPECT_EQ(listed(p), "R r2;P p1 p2;C c1 c2 c3;O o1 o2 o3;");
    p.addConflict("c4");
    p.removeRequire(0);
    p.removeRequire(0);
    EXPECT_EQ(listed(p), "R;P p1 p2;C c1 c2 c3 c4;O o1 o2 o3;");
    // Moving the entries about in the block must not cost them their owner.
    for (const DependencyPtr& d : p.obsoleteList()) EXPECT_EQ(d->getOwner(), &p);
}

TEST(PackageTest, SelfProvideAndProvideChecks) {
    Package p("foo", "1:1.0-2");
    const DependencyPtr& self = p.getSelfProvide();
    // The package's provide of itself carries the full version, epoch and release included.
    EXPECT_EQ(self->toString(), "foo = 1:1.0-2");
    EXPECT_EQ(self->getOwner(), &p);
    EXPECT_EQ(p.getSelfProvide().get(), self.get());
    // It is kept with the extras, which it neither makes up nor loses.
    EXPECT_FALSE(p.hasXmlNode());
    EXPECT_TRUE(p.getProperties().empty());
    EXPECT_TRUE(p.getActions().empty());
    p.setProperty("key", "value");
    p.setXmlNode(nullptr);
    EXPECT_EQ(p.getSelfProvide().get(), self.get());

    const DependencyPtr wantsFoo(new DependencyLogical("foo", nullptr));
    EXPECT_FALSE(p.checkProvides(wantsFoo));  // the self-provide is not asked here
    // Asked of the requirement instead, the package does satisfy it, although its own list of
    // provides is still empty.
    EXPECT_TRUE(wantsFoo->isSatisfiedBy(&p));
    // A provide of version 2 meets "bar > 1" but not "bar > 2", as the strict relation leaves out
    // the equal version.
    p.addProvide("bar = 2");
    EXPECT_TRUE(p.checkProvides(DependencyPtr(new DependencyLogical("bar > 1", nullptr))));
    EXPECT_FALSE(p.checkProvides(DependencyPtr(new DependencyLogical("bar > 2", nullptr))));
}

// requiresPackage goes by the resolvers recorded on the requirements and does no matching itself,
// so a fitting provide alone is not enough.
TEST(PackageTest, RequiresPackageThroughResolvers) {
    Package app("app", "1"), lib("lib", "2"), other("other", "3");
    EXPECT_FALSE(app.requiresPackage(&lib));
    app.addRequire("libfeature");
    lib.addProvide("libfeature");
    EXPECT_FALSE(app.requiresPackage(&lib));  // no resolvers recorded yet
    app.getRequire(0)->addResolver(lib.getProvide(0));
    EXPECT_TRUE(app.requiresPackage(&lib));
    EXPECT_FALSE(app.requiresPackage(&other));
}

// A package counts as a kernel through its name or through a provide called "kernel", which is
// what lets linux-image qualify.
TEST(PackageTest, KernelPackages) {
    Package kernel("kernel", "5.14"), image("linux-image", "6.1"), tool("tool", "1");
    image.addProvide("kernel = 6.1");
    EXPECT_TRUE(kernel.isKernel());
    EXPECT_TRUE(image.isKernel());
    EXPECT_FALSE(tool.isKernel());
}

TEST(PackageTest, PropertiesAndPredicate) {
    Package p("foo", "1");
    // An unset property reads as empty text, so getProperty cannot tell it from one set to "".
    // Setting a name again replaces its value.
    EXPECT_EQ(p.getProperty("X"), "");
    p.setProperty("X", "1");
    p.setProperty("X", "2");
    EXPECT_EQ(p.getProperty("X"), "2");
    EXPECT_EQ(p.getProperties().size(), 1u);
    const Package::Predicate any;
    EXPECT_TRUE(any(&p));
}

// Names in brackets are replaced by their property's value in one pass from left to right. Unknown
// names, the empty one among them, stay in the text with their brackets, and the pass goes on
// behind them.
TEST(PackageTest, EvaluateString) {
    Package p("foo", "1");
    p.setProperty("x", "1");
    p.setProperty("empty", "");
    p.setProperty("two", "2");
    p.setProperty("open", "[");
    p.setProperty("nested", "[two]");
    const struct {
        const char* expression;
        const char* result;
    } rows[] = {
        {"a[x]b", "a1b"},
        {"a[undefined]b", "a[undefined]b"},
        {"a[x", "a[x"},                  // a "[" without "]" stops the expansion
        {"[x][x]", "11"},
        {"[empty][two]", "2"},           // an empty value at the very start
        {"a[empty][two]", "a2"},
        {"[open]two]", "[two]"},         // an inserted value is not read again
        {"[nested]", "[two]"},
        {"[undefined][x]", "[undefined]1"},
        {"[]", "[]"},
        {"", ""},
    };
    for (const auto& row : rows) EXPECT_EQ(p.evaluateString(row.expression), row.result) << row.expression;

    Log::Scope logScope;
    // The undefined name is reported as a debug line, so the level for the file is set before the
    // log is opened.
    Log::fileLevel = 3;
    wxtest::TempDir dir;
    Log::open(dir / "log", true);
    p.evaluateString("a[undefined]b");
    EXPECT_NE(wxtest::readFile(dir / "log").find(
                  "debug: Package::evaluateString: undefined property undefined in expression a[undefined]b\n"),
              std::string::npos);
}

// A plain Package has no way to read its own information, and says so with an error instead of
// leaving the fields empty without a word.
TEST(PackageTest, ReadInfoOfTheBaseClassFails) {
    Package p("foo", "1");
    EXPECT_EQ(wxtest::failureOf([&] { p.readInfo(); }), "0,1,1,3|" + Messages::get("err_basepkg_noread") + "\n");
}

TEST(PackageTest, ReadFileStats) {
    wxtest::TempDir dir;
    const std::string path = dir / "foo-1.0.rpm";
    wxtest::writeFile(path, "hello\n");
    Package p("foo", "1.0");
    p.setFileName(path);
    p.readFileStats();
    // The MD5 sum of the six bytes of "hello" and its newline.
    EXPECT_EQ(p.getMd5().toString(), "b1946ac92492d2347c6235b4d2611184");
    EXPECT_EQ(p.getSize(), 6);
    EXPECT_GT(p.getFileTime(), 0);

    const std::string empty = dir / "empty.rpm";
    wxtest::writeFile(empty, "");
    Package e("empty", "1");
    e.setFileName(empty);
    {
        wxtest::StderrCapture err;
        // An empty file is reported on stderr but does not throw: the size stays 0 and the sum is
        // still taken.
        e.readFileStats();
        EXPECT_EQ(err.text(), "ERROR: Can't get size for " + empty + "\n");
    }
    EXPECT_EQ(e.getSize(), 0);
    // The MD5 sum of no bytes at all, which is not the same as an unset sum.
    EXPECT_EQ(e.getMd5().toString(), "d41d8cd98f00b204e9800998ecf8427e");

    Package missing("missing", "1");
    missing.setFileName(dir / "missing.rpm");
    // A missing file does throw, with the message of the checksum step.
    EXPECT_EQ(wxtest::failureOf([&] { missing.readFileStats(); }),
              "3,1,1,3|Unable to get MD5 checksum of " + (dir / "missing.rpm") + " file.\n");
}

// Returns a clone because the document owns its nodes and frees them when this function ends. The
// text must have a root element.
std::unique_ptr<TiXmlElement> element(const std::string& xml) {
    TiXmlDocument doc;
    doc.Parse(xml.c_str());
    EXPECT_FALSE(doc.Error()) << doc.ErrorDesc();
    return std::unique_ptr<TiXmlElement>(static_cast<TiXmlElement*>(doc.RootElement()->Clone()));
}

TEST(PackageTest, CreateFromXmlBuildPackage) {
    // Version and release are joined with a dash to "1.0-2", and the empty arch becomes "noarch".
    const auto e = element(
        "<package name='foo' file='foo-1.0-2.noarch.rpm' version='1.0' release='2' arch='' "
        "md5='0123456789abcdef0123456789abcdef' buildtime='1700000000' size='1234'/>");
    std::unique_ptr<Package> p(Package::createFromXml(*e, 'n'));
    EXPECT_NE(dynamic_cast<RPMPackage*>(p.get()), nullptr);
    EXPECT_EQ(p->getVersion().toString(), "1.0-2");
    EXPECT_STREQ(p->getArch(), "noarch");
    EXPECT_EQ(p->getFileName(), "foo-1.0-2.noarch.rpm");
    EXPECT_EQ(p->getMd5().toString(), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(p->getBuildTime(), 1700000000);
    EXPECT_EQ(p->getSize(), 1234);
    EXPECT_EQ(p->getType(), 'n');
    EXPECT_FALSE(p->hasXmlNode());

    // With an empty release no dash is added, so the version stays "2.0-1". An empty md5 is
    // allowed as long as the attribute is there.
    const auto noRelease = element("<package name='bar' file='bar_2.0-1.deb' version='2.0-1' release='' arch='all' "
                                   "md5='' buildtime='0' size='0'/>");
    std::unique_ptr<Package> deb(Package::createFromXml(*noRelease, 'u'));
    EXPECT_NE(dynamic_cast<DebPackage*>(deb.get()), nullptr);
    EXPECT_EQ(deb->getVersion().toString(), "2.0-1");
    EXPECT_EQ(deb->getType(), 'u');
}

TEST(PackageTest, CreateFromXmlMissingAttributes) {
    // A complete set of attributes. Each round leaves out one of them and expects the same error
    // whichever it was.
    const std::pair<const char*, const char*> attributes[] = {
        {"name", "foo"}, {"file", "foo.rpm"}, {"version", "1"}, {"release", "1"},
        {"arch", "noarch"}, {"md5", ""}, {"buildtime", "1"}, {"size", "1"},
    };
    for (const auto& left : attributes) {
        const std::string missing = left.first;
        std::string xml = "<package";
        for (const auto& a : attributes) {
            if (a.first != missing) xml += std::string(" ") + a.first + "='" + a.second + "'";
        }
        xml += "/>";
        const auto e = element(xml);
        Log::Scope logScope;
        wxtest::TempDir dir;
        // A new log for each round, so the name found in it cannot come from an earlier one.
        Log::open(dir / "log", true);
        EXPECT_EQ(wxtest::failureOf([&] { delete Package::createFromXml(*e, 'n'); }),
                  "1,1,1,3|" + Messages::get("err_bad_pkgtag") + "\n");
        // The error text is the same for all attributes; the log line is what names the missing
        // one.
        EXPECT_NE(wxtest::readFile(dir / "log").find("No '" + missing + "' attribute for tag 'package'"),
                  std::string::npos)
            << missing;
    }

}

TEST(PackageTest, CreateFromXmlExtensionPackage) {
    // An empty file attribute: md5, buildtime and size are not needed.
    const auto plain = element("<package name='ext-a' file='' version='1.0' release='1' arch='noarch'>"
                               "<requires>base &gt;= 2</requires><provides>feature-a</provides>"
                               "<conflicts>ext-b</conflicts><obsoletes>ext-old</obsoletes><other>x</other></package>");
    std::unique_ptr<Package> p(Package::createFromXml(*plain, 'e'));
    EXPECT_NE(dynamic_cast<ExtCatalogPackage*>(p.get()), nullptr);
    EXPECT_EQ(p->getType(), 'e');
    EXPECT_TRUE(p->hasXmlNode());
    EXPECT_EQ(p->getXmlNode().ValueStr(), "package");
    // The package keeps an element of its own, so it does not depend on the one it was read from.
    EXPECT_NE(&p->getXmlNode(), plain.get());
    ASSERT_EQ(p->requireList().size(), 1u);
    EXPECT_EQ(p->getRequire(0)->toString(), "base >= 2");
    ASSERT_EQ(p->provideList().size(), 1u);  // no self-provide: no file and no actions
    EXPECT_EQ(p->getConflict(0)->toString(), "ext-b");
    EXPECT_EQ(p->getObsolete(0)->toString(), "ext-old");
    EXPECT_TRUE(p->getMd5().isEmpty());

    // An "actions" element makes the package provide itself. That provide comes after the declared
    // ones, hence index 1 behind "feature-c".
    const auto withActions = element("<package name='ext-c' file='' version='2' release='' arch='noarch'>"
                                     "<actions/><provides>feature-c</provides></package>");
    std::unique_ptr<Package> c(Package::createFromXml(*withActions, 'e'));
    ASSERT_EQ(c->provideList().size(), 2u);
    EXPECT_EQ(c->getProvide(1).get(), c->getSelfProvide().get());
    EXPECT_EQ(c->getProvide(1)->toString(), "ext-c = 2");

    // The requirements are parsed out of the kept XML element, so the call throws for a package
    // without one.
    Package noXml("foo", "1");
    EXPECT_THROW(noXml.parseRequires(), error);
}

} // namespace
