/*
 * Checks how SourceRepodata turns RPM repository metadata into the packages of a Repository, and
 * how it fetches package files. One fixture writes small XML files by hand, so that a test
 * controls single fields and can break them; the other builds two real packages once, indexes them
 * with createrepo_c and reads them from a path or through a local nginx. Constructing the source
 * already reads repomd.xml, so the metadata must exist by then; loadBrief() or loadFull() then
 * fills the repository, and downloadPackage() needs a package from that step. Expected failures
 * are compared as text, with the error codes before a bar and the message after it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "core/tinybind.h"
#include "core/error.h"
#include "core/opsys.h"
#include "core/util.h"
#include "packages/file_dependency.h"
#include "packages/interned.h"
#include "packages/repository.h"
#include "packages/system/work_dir.h"
#include "transfer/downloader.h"
#include "transfer/http_error.h"
#include "sources/source_repodata.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/nginx.h"
#include "support/private_host.h"
#include "support/test_support.h"
#include "tools/package_builders.h"

namespace {

// --- Hand-written metadata --------------------------------------------------

struct PrimaryPackage {
    std::string name;
    std::string pkgid;
    // Text rather than a number, as it goes straight into the XML; "0" is the value the tests
    // expect to be dropped from the version in the normal case.
    std::string epoch = "0";
    // The inner markup of the format element. An empty string still writes an empty element, while
    // "-" leaves the element out altogether.
    std::string format = "<rpm:requires><rpm:entry name=\"wx-dep\"/></rpm:requires>";
    // Kept as text so that a test can put something here that isn't a number.
    std::string size = "1234";
};

// Builds the primary file with fixed values for what the tests don't vary: version 1.0-2, x86_64,
// file time 111 and build time 222. Nothing is escaped, which lets format carry markup but means
// names and ids must be plain text. The packages attribute stays "1" whatever the number of
// entries.
std::string primaryXml(const std::vector<PrimaryPackage>& packages) {
    std::string xml = "<?xml version=\"1.0\"?>\n<metadata xmlns=\"http://linux.duke.edu/metadata/common\" "
                      "xmlns:rpm=\"http://linux.duke.edu/metadata/rpm\" packages=\"1\">\n";
    for (const PrimaryPackage& p : packages) {
        xml += "<package type=\"rpm\"><name>" + p.name + "</name><arch>x86_64</arch><version epoch=\"" + p.epoch +
               "\" ver=\"1.0\" rel=\"2\"/><checksum type=\"sha256\" pkgid=\"YES\">" + p.pkgid +
               "</checksum><size package=\"" + p.size + "\" installed=\"1\" archive=\"1\"/>"
               "<time file=\"111\" build=\"222\"/><location href=\"Packages/" + p.name + ".rpm\"/>";
        // "-" is the marker for a package without a format element, a case that an empty string
        // can't express.
        if (p.format != "-") xml += "<format>" + p.format + "</format>";
        xml += "</package>\n";
    }
    return xml + "</metadata>\n";
}

// Takes finished package elements, as fileEntry() returns them; several are joined by simple
// concatenation.
std::string filelistsXml(const std::string& packages) {
    return "<?xml version=\"1.0\"?>\n<filelists xmlns=\"http://linux.duke.edu/metadata/filelists\" packages=\"1\">\n" +
           packages + "</filelists>\n";
}

// Builds one package element for filelistsXml(). The pkgid and name are given separately from the
// primary file's, so a test can make the two files disagree; files holds ready-made file elements
// and may be empty.
std::string fileEntry(const std::string& pkgid, const std::string& name, const std::string& files) {
    return "<package pkgid=\"" + pkgid + "\" name=\"" + name + "\" arch=\"x86_64\"><version epoch=\"0\" ver=\"1.0\" "
           "rel=\"2\"/>" + files + "</package>\n";
}

// An empty href leaves that data element out. The entry of type "other" is there in both cases and
// names a file that the fixture doesn't write. No checksum or size is declared, so a test can
// change the metadata without computing sums.
std::string repomd(const std::string& primaryHref, const std::string& filelistsHref) {
    std::string xml = "<?xml version=\"1.0\"?>\n<repomd xmlns=\"http://linux.duke.edu/metadata/repo\">\n"
                      "<revision>1</revision>\n<data type=\"other\"><location href=\"repodata/other.xml.gz\"/></data>\n";
    if (!primaryHref.empty()) xml += "<data type=\"primary\"><location href=\"" + primaryHref + "\"/></data>\n";
    if (!filelistsHref.empty()) xml += "<data type=\"filelists\"><location href=\"" + filelistsHref + "\"/></data>\n";
    return xml + "</repomd>\n";
}

// A repository of hand-written metadata in a scratch directory, read in place.
class HandWritten : public testing::Test {
protected:
    // Writes the metadata, gzip-compressed when asked.
    void write(const std::string& primary, const std::string& filelists, bool compressed = false) {
        // With -p the directory may exist already, since some tests call write() several times on
        // the same scratch directory.
        wxtest::runChecked({"mkdir", "-p", dir / "repodata"});
        const std::string suffix = compressed ? ".xml.gz" : ".xml";
        wxtest::writeFile(dir / "repodata/primary.xml", primary);
        wxtest::writeFile(dir / "repodata/filelists.xml", filelists);
        if (compressed) {
            // gzip replaces each .xml by its .xml.gz; -f lets a later write() overwrite the
            // archives of an earlier one.
            wxtest::runChecked({"gzip", "-f", dir / "repodata/primary.xml", dir / "repodata/filelists.xml"});
        }
        // The suffix keeps the index in step with the form just written: repodata/primary.xml.gz
        // when compressed, otherwise repodata/primary.xml.
        wxtest::writeFile(dir / "repodata/repomd.xml",
                          repomd("repodata/primary" + suffix, "repodata/filelists" + suffix));
    }

    // Call write() first, or put a repomd.xml in place, as the constructor reads it and throws on
    // a bad one. The two empty strings are the user and the password. The packages land in the
    // fixture's repository, so a test that needs an empty one for each case builds its own source
    // instead.
    std::unique_ptr<SourceRepodata> open() {
        return std::make_unique<SourceRepodata>(&repository, dir.path(), "", "", target.path(), nullptr);
    }

    // Lists the packages as name-version in the repository's order, so comparing the result also
    // checks that the order of the primary file is kept.
    std::vector<std::string> versions() const {
        std::vector<std::string> result;
        for (const Package* p : repository.getPkgList())
            result.push_back(std::string(p->getName()) + "-" + p->getVersion().toString());
        return result;
    }

    // The repository directory that the metadata is written to.
    wxtest::TempDir dir;
    // The directory for downloaded packages, kept apart from dir so that the two can't be
    // confused.
    wxtest::TempDir target;
    Repository repository;
};

// The table fixes the edge cases of the text form: without flags just the name remains, an epoch
// is printed when the attribute is there, even if it is 0, a version without a release keeps its
// trailing dash ("2.0-"), and the pre attribute has no effect.
TEST_F(HandWritten, EntriesBecomeDependencyTexts) {
    const struct {
        const char* entry;
        const char* text;
    } cases[] = {
        {"name=\"foo\" flags=\"GE\" epoch=\"1\" ver=\"2.0\" rel=\"3\"", "foo >= 1:2.0-3"},
        {"name=\"foo\" flags=\"EQ\" ver=\"2.0\" rel=\"3\" pre=\"1\"", "foo = 2.0-3"},
        {"name=\"foo\"", "foo"},
        {"name=\"foo\" flags=\"LT\" ver=\"2.0\"", "foo < 2.0-"},
        {"name=\"foo\" flags=\"LE\" epoch=\"0\" ver=\"2\" rel=\"1\"", "foo <= 0:2-1"},
        {"name=\"foo\" flags=\"GT\" ver=\"2\" rel=\"1\"", "foo > 2-1"},
    };
    // The entries are parsed separately below; this empty but well-formed metadata is just enough
    // to construct a source.
    write(primaryXml({}), filelistsXml(""));
    const auto source = open();
    for (const auto& c : cases) {
        TiXmlDocument document;
        document.Parse((std::string("<rpm:entry ") + c.entry + "/>").c_str());
        // Stops before the null pointer would be dereferenced if the entry didn't parse.
        ASSERT_NE(document.RootElement(), nullptr) << c.entry;
        EXPECT_EQ(source->entryToDependency(*document.RootElement()), c.text) << c.entry;
    }
}

// Follows four packages through both stages: loadBrief() gives the package fields and
// dependencies, and loadFull() then adds the files to the provide lists of the same packages.
TEST_F(HandWritten, BriefAndFullReadPackagesDependenciesAndFiles) {
    PrimaryPackage plain{"wx-plain", "id1"};
    // One entry for each kind of dependency, plus a requirement on an rpmlib() feature, which must
    // not show up among the package's requirements.
    plain.format = "<rpm:provides><rpm:entry name=\"wx-cap\" flags=\"EQ\" ver=\"1\" rel=\"1\"/></rpm:provides>"
                   "<rpm:conflicts><rpm:entry name=\"wx-evil\"/></rpm:conflicts>"
                   "<rpm:obsoletes><rpm:entry name=\"wx-old\" flags=\"LT\" ver=\"1\" rel=\"0\"/></rpm:obsoletes>"
                   "<rpm:requires><rpm:entry name=\"wx-dep\" flags=\"GE\" epoch=\"2\" ver=\"1\" rel=\"1\"/>"
                   "<rpm:entry name=\"rpmlib(PayloadIsXz)\"/></rpm:requires>";
    PrimaryPackage epoch{"wx-epoch", "id2", "3"};
    epoch.format = "";  // no sections at all
    PrimaryPackage first{"wx-first", "id3"};
    PrimaryPackage second{"wx-second", "id3"};  // the same pkgid: this one gets the file list
    write(primaryXml({plain, epoch, first, second}),
          filelistsXml(fileEntry("id1", "wx-plain",
                                 "<file>/opt/wx/plain.txt</file><file type=\"dir\">/opt/wx</file>"
                                 "<file type=\"ghost\">/opt/wx/ghost</file>") +
                       fileEntry("id3", "wx-second", "<file>/opt/wx/second</file>")),
          true);
    const auto source = open();
    // Expected to be true even for a repository that is read from a local directory.
    EXPECT_TRUE(source->needsDownload());
    source->loadBrief();
    // The epoch 0 of three packages disappears from the version text, while the 3 of wx-epoch is
    // printed before the colon. Both packages with the pkgid id3 are kept.
    EXPECT_EQ(versions(), (std::vector<std::string>{"wx-plain-1.0-2", "wx-epoch-3:1.0-2", "wx-first-1.0-2",
                                                    "wx-second-1.0-2"}));
    // This pointer is used again after loadFull(), so the test also relies on loadFull() extending
    // the packages already read instead of replacing them.
    const Package* p = repository.getPkgList()[0];
    EXPECT_FALSE(p->getVersion().hasEpoch());
    EXPECT_EQ(p->getType(), 'u');
    EXPECT_EQ(p->getSource(), source.get());
    EXPECT_STREQ(p->getArch(), "x86_64");
    // The size is the package attribute of the size element, not the installed or archive one,
    // which primaryXml() sets to 1.
    EXPECT_EQ(p->getSize(), 1234);
    EXPECT_EQ(p->getBuildTime(), 222);
    EXPECT_EQ(p->getFileTime(), 111);
    EXPECT_EQ(p->getFileName(), "Packages/wx-plain.rpm");
    std::vector<std::string> texts;
    // The lists are joined in this fixed order, so the expected texts can be told apart by their
    // position. The rpmlib() entry is absent from them.
    for (const DependencyList& list : {p->provideList(), p->conflictList(), p->obsoleteList(), p->requireList()})
        for (const DependencyPtr& d : list) texts.push_back(d->toString());
    EXPECT_EQ(texts, (std::vector<std::string>{"wx-cap = 1-1", "wx-evil", "wx-old < 1-0", "wx-dep >= 2:1-1"}));
    EXPECT_TRUE(repository.getPkgList()[1]->requireList().empty());

    source->loadFull();
    std::vector<std::string> files;
    // The provide list mixes capabilities and files; wx-cap from the primary file is skipped here,
    // and the cast to DependencyFile is valid just for entries where isFile() holds.
    for (const DependencyPtr& d : p->provideList()) {
        if (!d->isFile()) continue;
        files.push_back(d->toString() + " " + std::to_string(static_cast<const DependencyFile&>(*d).getMode()));
    }
    // The mode follows the type attribute: 0 for a file without one, 16384 for "dir" and 40960 for
    // "ghost".
    EXPECT_EQ(files, (std::vector<std::string>{"/opt/wx/plain.txt 0", "/opt/wx 16384", "/opt/wx/ghost 40960"}));
    // Packages 2 and 3 share the pkgid id3. The file list names it once, and the later package of
    // the two receives the file while the earlier one stays without provides.
    EXPECT_TRUE(repository.getPkgList()[2]->provideList().empty());
    EXPECT_EQ(repository.getPkgList()[3]->provideList().size(), 1u);
}

// Whether a zero epoch is shown depends on vendor, version and package name together: firefox gets
// "0:" on CentOS 4.8 but not on 3.9 or 5.11, and wx-other does not get it even on 4.8.
TEST_F(HandWritten, ZeroEpochIsDroppedExceptForListedPackagesOfOldSystems) {
    const struct {
        const char* vendor;
        const char* version;
        const char* name;
        const char* expected;
    } cases[] = {
        {"Debian", "12", "samba", "samba-1.0-2"},
        {"CentOS", "3.9", "samba-swat", "samba-swat-0:1.0-2"},
        {"CentOS", "3.9", "firefox", "firefox-1.0-2"},
        {"CentOS", "4.8", "firefox", "firefox-0:1.0-2"},
        {"CentOS", "5.11", "tomcat5-webapps", "tomcat5-webapps-0:1.0-2"},
        {"CentOS", "5.11", "firefox", "firefox-1.0-2"},
        {"CentOS", "6.10", "samba", "samba-1.0-2"},
        {"CentOS", "4.8", "wx-other", "wx-other-1.0-2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.vendor) + " " + c.version + " " + c.name);
        // Each row describes another system, so the description is renewed and the overrides are
        // set before the source is built and read.
        wxtest::describeSystemAfresh();
        Opsys::overrides().vendor = c.vendor;
        Opsys::overrides().version = c.version;
        PrimaryPackage p{c.name, "id"};
        p.epoch = "7";  // replaced for the listed packages, whatever the file says
        // Finds the rows without an epoch by their expected text: "samba-1.0-2" has no "0:", so
        // the file says 0 and the epoch must vanish. "samba-swat-0:1.0-2" has it, so the file
        // keeps the 7 and the result must still be 0.
        if (std::string(c.expected).find("0:") == std::string::npos) p.epoch = "0";
        write(primaryXml({p}), filelistsXml(""));
        // A repository of its own for each row, so that packages of earlier rows don't count in
        // the size check below.
        Repository fresh;
        SourceRepodata source(&fresh, dir.path(), "", "", target.path(), nullptr);
        source.loadBrief();
        ASSERT_EQ(fresh.getPkgList().size(), 1u);
        const Package* read = fresh.getPkgList()[0];
        EXPECT_EQ(std::string(read->getName()) + "-" + read->getVersion().toString(), c.expected);
    }
}

// Each table row pairs one good package with a defect in either metadata file. The good one comes
// first, which lets the test check that it was read before the failure.
TEST_F(HandWritten, MalformedMetadataFailsWithTheRepositorysTexts) {
    PrimaryPackage good{"wx-good", "id1"};
    PrimaryPackage noName{"wx-bad", "id2"};
    noName.format = "<rpm:requires><rpm:entry flags=\"EQ\" ver=\"1\"/></rpm:requires>";
    PrimaryPackage badCond{"wx-bad", "id2"};
    badCond.format = "<rpm:requires><rpm:entry name=\"x\" flags=\"NE\" ver=\"1\"/></rpm:requires>";
    PrimaryPackage badSize{"wx-bad", "id2"};
    // Begins with digits on purpose: reading 12 and ignoring the rest would not be accepted.
    badSize.size = "12x";
    PrimaryPackage noFormat{"wx-bad", "id2"};
    noFormat.format = "-";
    const std::string goodFiles = fileEntry("id1", "wx-good", "<file>/a</file>");
    // Shared by two rows: a pkgid that the primary file doesn't have, and a known pkgid under a
    // different name, must give the same message.
    const std::string sync = "1,1,1,2|The repodata configuration files repodata/primary.xml and "
                             "repodata/filelists.xml contain lists of packages that do not match.\n";
    const struct {
        const char* name;
        std::vector<PrimaryPackage> primary;
        std::string filelists;
        std::string expected;  // "@" stands for the repository directory, "#" for the primary file
    } cases[] = {
        {"dependency without name", {good, noName}, goodFiles,
         "1,1,1,2|Error in repodata repository '@'.\nA dependency name is missing.\n"},
        {"unknown condition", {good, badCond}, goodFiles,
         "1,1,1,2|Error in repodata repository '@': Unknown condition 'NE' in dependency description.\n"},
        {"size not a number", {good, badSize}, goodFiles, "1,1,1,2|Invalid number format in the file #,   (line "},
        {"pkgid the primary file lacks", {good}, goodFiles + fileEntry("id9", "wx-good", ""), sync},
        {"name differs", {good}, fileEntry("id1", "wx-other", ""), sync},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(primaryXml(c.primary), filelistsXml(c.filelists));
        Repository fresh;
        SourceRepodata source(&fresh, dir.path(), "", "", target.path(), nullptr);
        std::string expected = c.expected;
        // Replaces until no marker is left, so the inserted path must not contain the marker
        // itself. The message shows the directory with a trailing slash, although the source was
        // given it without one.
        for (size_t at; (at = expected.find('@')) != std::string::npos;) expected.replace(at, 1, dir.path() + "/");
        for (size_t at; (at = expected.find('#')) != std::string::npos;)
            expected.replace(at, 1, dir / "repodata/primary.xml");
        // loadFull() reads both files, so one call serves the rows with a broken primary file as
        // well as those with file lists that don't match.
        const std::string failure = wxtest::failureOf([&] { source.loadFull(); });
        // Just the beginning is compared, as the size row's expected text ends at "(line " and
        // leaves the position open.
        EXPECT_EQ(failure.substr(0, expected.size()), expected) << failure;
        // What was read before the failure stays.
        ASSERT_FALSE(fresh.getPkgList().empty());
        EXPECT_STREQ(fresh.getPkgList()[0]->getName(), "wx-good");
    }

    // A package without a format element is a different kind of failure: it surfaces as the XML
    // layer's own exception type, and loadBrief() is enough to raise it.
    write(primaryXml({good, noFormat}), filelistsXml(goodFiles));
    Repository fresh;
    SourceRepodata source(&fresh, dir.path(), "", "", target.path(), nullptr);
    EXPECT_THROW(source.loadBrief(), tinybind::notfound);
}

TEST_F(HandWritten, RepomdWithoutPrimaryOrFilelistsWarnsAndGivesNothing) {
    wxtest::runChecked({"mkdir", "-p", dir / "repodata"});
    wxtest::writeFile(dir / "repodata/repomd.xml", repomd("", ""));
    // Capturing starts before the source is constructed, so each warning is counted over
    // construction and loading together and must appear exactly once.
    wxtest::LogCapture log;
    const auto source = open();
    source->loadFull();
    EXPECT_TRUE(repository.getPkgList().empty());
    EXPECT_EQ(log.count("Warning: the repodata repository '" + dir.path() + "/' names no primary"), 1);
    EXPECT_EQ(log.count("Warning: the repodata repository '" + dir.path() + "/' names no filelists"), 1);

    // A data element without location is refused, whatever its type.
    wxtest::writeFile(dir / "repodata/repomd.xml",
                      "<repomd><data type=\"updateinfo\"><checksum>x</checksum></data></repomd>");
    EXPECT_THROW(open(), tinybind::notfound);
    // A wrong root element must be refused by the constructor too, here checked through the
    // exception type tinybind::err.
    wxtest::writeFile(dir / "repodata/repomd.xml", "<metadata/>");
    EXPECT_THROW(open(), tinybind::err);
}

// Runs one successful and three failing reads of compressed metadata and looks for temporary files
// after each, then checks that the planted link and its target are untouched.
TEST_F(HandWritten, CompressedMetadataGoesThroughAPrivateFileThatIsAlwaysRemoved) {
    // A planted link at the old fixed name must never be written through.
    wxtest::TempDir victim;
    wxtest::writeFile(victim / "file", "precious");
    ::unlink("/tmp/wendrix_tmp_primary");
    // The link points to a file with known content, so a write that followed it would show up at
    // the end of the test.
    ASSERT_EQ(::symlink((victim / "file").c_str(), "/tmp/wendrix_tmp_primary"), 0);
    const std::string work = privateWorkDirectory();
    ASSERT_FALSE(work.empty());
    // Returns the paths of the temporary files still in the private work directory; an empty
    // string means that none is left.
    const auto leftovers = [&] {
        const wxtest::RunResult found = wxtest::runChecked({"find", work, "-name", "wendrix_tmp_*"});
        return found.out;
    };

    write(primaryXml({PrimaryPackage{"wx-a", "id1"}}), filelistsXml(fileEntry("id1", "wx-a", "")), true);
    {
        // The inner scope destroys the source before the check. The failing sources below are
        // still alive when they are checked, so there the file has to be gone once the call has
        // failed.
        const auto source = open();
        source->loadFull();
        EXPECT_EQ(repository.getPkgList().size(), 1u);
    }
    EXPECT_EQ(leftovers(), "");

    // A failure while reading leaves no file behind either.
    PrimaryPackage bad{"wx-a", "id1"};
    bad.size = "many";
    write(primaryXml({bad}), filelistsXml(""), true);
    Repository other;
    SourceRepodata failing(&other, dir.path(), "", "", target.path(), nullptr);
    const std::string failure = wxtest::failureOf([&] { failing.loadBrief(); });
    // The message names the unpacked file in the work directory, which shows that the data was
    // read from there. What follows the last dot is left open.
    EXPECT_NE(failure.find("Invalid number format in the file " + work + "/wendrix_tmp_primary."), std::string::npos)
        << failure;
    EXPECT_EQ(leftovers(), "");

    // Data that isn't gzip: the extraction error on top of the command's.
    wxtest::writeFile(dir / "repodata/primary.xml.gz", "not compressed");
    Repository third;
    SourceRepodata broken(&third, dir.path(), "", "", target.path(), nullptr);
    const std::string unzip = wxtest::failureOf([&] { broken.loadBrief(); });
    // rfind() with position 0 matches just at the start, so this is a prefix test. The text after
    // the newline comes from the command and isn't compared.
    EXPECT_EQ(unzip.rfind("4,1,1,2|Unable to extract the file " + dir.path() + "/repodata/primary.xml.gz:\n", 0), 0u)
        << unzip;
    EXPECT_EQ(leftovers(), "");

    // The same for the file lists, with the repository's codes.
    write(primaryXml({PrimaryPackage{"wx-a", "id1"}}), filelistsXml(""), true);
    // The write() above restored a valid primary archive, so that the file lists are the one
    // broken part.
    wxtest::writeFile(dir / "repodata/filelists.xml.gz", "not compressed");
    Repository fourth;
    SourceRepodata lists(&fourth, dir.path(), "", "", target.path(), nullptr);
    const std::string unzipLists = wxtest::failureOf([&] { lists.loadFull(); });
    EXPECT_EQ(unzipLists.rfind("1,1,1,2|Unable to extract the file " + dir.path() + "/repodata/filelists.xml.gz:\n", 0),
              0u)
        << unzipLists;
    // The primary file was read before the file lists failed, and its package stays in the
    // repository.
    EXPECT_EQ(fourth.getPkgList().size(), 1u);
    EXPECT_EQ(leftovers(), "");

    EXPECT_EQ(wxtest::readFile(victim / "file"), "precious");
    struct stat link {};
    // lstat() looks at the link itself. That it is still a link shows that it was neither removed
    // nor replaced by a regular file.
    ASSERT_EQ(::lstat("/tmp/wendrix_tmp_primary", &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    ::unlink("/tmp/wendrix_tmp_primary");
}

// --- A repository of real packages made by createrepo_c --------------------

class RealRepository : public testing::Test {
protected:
    // Builds the packages once for all tests of the suite, as that takes external tools. The tests
    // share this directory, so one that changes a file must work on a copy.
    static void SetUpTestSuite() {
        wxtest::shieldSystemRpmDatabase();
        repo = new wxtest::TempDir;
        wxtest::RpmRecipe base;
        base.name = "wx-base";
        base.epoch = "1";
        base.provides = {"wx-cap = 1.0"};
        base.directories = {"/opt/wx"};
        base.files = {{"/opt/wx/base.txt", "base"}};
        wxtest::RpmRecipe app;
        app.name = "wx-app";
        app.version = "2.0";
        // Names wx-base with its epoch and without a release, and wx-cap without a version, so
        // both forms pass through real metadata.
        app.requires_ = {"wx-base >= 1:1.0", "wx-cap"};
        app.conflicts = {"wx-evil"};
        app.files = {{"/opt/wx/app.txt", "app"}};
        wxtest::runChecked({"mkdir", "-p", repo->path() + "/Packages"});
        wxtest::buildRpm(repo->path() + "/Packages", base);
        wxtest::buildRpm(repo->path() + "/Packages", app);
        // Without the databases just the XML metadata is written. The checksum becomes part of the
        // file names, which is why later tests look them up with a pattern such as
        // *-primary.xml.gz.
        wxtest::runChecked({"createrepo_c", "--quiet", "--no-database", repo->path()});
    }
    static void TearDownTestSuite() { delete repo; }

    // Returns null unless exactly one package has the name, so the callers' null checks catch
    // duplicates as well as absent packages.
    static const Package* named(Repository& repository, const char* name) {
        const Repository::PackageRange found = repository.equalRangeByName(internString(name));
        return found.size() == 1 ? found[0] : nullptr;
    }

    // A pointer, so that the directory is created in SetUpTestSuite() and removed in
    // TearDownTestSuite() rather than at program start and exit.
    static wxtest::TempDir* repo;
};

wxtest::TempDir* RealRepository::repo = nullptr;

TEST_F(RealRepository, ReadsWhatCreaterepoWroteFromAPath) {
    wxtest::TempDir target;
    Repository repository;
    SourceRepodata source(&repository, repo->path(), "", "", target.path(), nullptr);
    source.loadFull();
    ASSERT_EQ(repository.getPkgList().size(), 2u);
    const Package* base = named(repository, "wx-base");
    const Package* app = named(repository, "wx-app");
    ASSERT_NE(base, nullptr);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(base->getVersion().toString(), "1:1.0-1");
    EXPECT_EQ(app->getVersion().toString(), "2.0-1");
    EXPECT_FALSE(app->getVersion().hasEpoch());
    EXPECT_STREQ(app->getArch(), "noarch");
    const std::string file = repo->path() + "/" + app->getFileName();
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0) << file;
    // Compares with the real file, so the size read must be that of the package file and not of
    // its contents once installed.
    EXPECT_EQ(app->getSize(), info.st_size);
    EXPECT_GT(app->getBuildTime(), 0);
    std::vector<std::string> requires_;
    for (const DependencyPtr& d : app->requireList()) requires_.push_back(d->toString());
    // Just the requirements of the recipe may appear, in its order, and the one without a release
    // gets no trailing dash here.
    EXPECT_EQ(requires_, (std::vector<std::string>{"wx-base >= 1:1.0", "wx-cap"}));

    std::vector<std::string> files;
    for (const DependencyPtr& d : base->provideList())
        if (d->isFile()) files.push_back(d->toString() + " " + std::to_string(static_cast<const DependencyFile&>(*d).getMode()));
    // Sorted so that the order of the file list doesn't matter. "/opt/wx 16384" comes before
    // "/opt/wx/base.txt 0" because a space sorts before a slash.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"/opt/wx 16384", "/opt/wx/base.txt 0"}));
}

// The metadata files must be the ones repomd.xml sums up: a truncated or
// changed one is refused with the file's name before it is read.
TEST_F(RealRepository, MetadataThatDoesNotMatchItsChecksumIsRefused) {
    // The shell expands the pattern, since the checksum in the file name isn't known here. If
    // nothing matches, the output is empty and the assertions below stop the test; otherwise it
    // ends with a newline, which trim() removes in the table.
    const std::string primary = wxtest::run({"sh", "-c", "ls " + repo->path() + "/repodata/*-primary.xml.gz"}).out;
    const std::string filelists = wxtest::run({"sh", "-c", "ls " + repo->path() + "/repodata/*-filelists.xml.gz"}).out;
    ASSERT_FALSE(primary.empty());
    ASSERT_FALSE(filelists.empty());
    const struct {
        const char* name;
        std::string file;   // of the copy
        bool truncate;      // else one byte of its end changed
    } rows[] = {
        {"truncated primary", trim(primary), true},
        {"changed filelists", trim(filelists), false},
    };
    for (const auto& row : rows) {
        wxtest::TempDir copy, target;
        wxtest::runChecked({"cp", "-a", repo->path() + "/.", copy.path()});
        // Cuts the shared repository's path off and keeps the rest, such as
        // "/repodata/...-primary.xml.gz", to find the same file in the copy.
        const std::string damaged = copy.path() + row.file.substr(repo->path().size());
        std::string bytes = wxtest::readFile(damaged);
        // Halving changes the length, while flipping the lowest bit of the last byte keeps it, so
        // the second row can't be caught by comparing sizes.
        if (row.truncate) bytes.resize(bytes.size() / 2);
        else bytes.back() = static_cast<char>(bytes.back() ^ 1);
        wxtest::writeFile(damaged, bytes);
        Repository repository;
        // The source is constructed inside the callback, so a failure counts whether the
        // constructor or loadFull() raises it.
        const std::string failure = wxtest::failureOf([&] {
            SourceRepodata source(&repository, copy.path(), "", "", target.path(), nullptr);
            source.loadFull();
        });
        EXPECT_EQ(failure.rfind("1,1,1,2|The metadata file " + damaged + " does not match the sha256 checksum", 0), 0u)
            << row.name << ": " << failure;
    }
}

// A package file must be the one the primary file sums up: one that a
// mirror changed is refused, naming it, and a downloaded copy that fails
// leaves nothing under the package's name; a local repository's own file
// stays where it is.
TEST_F(RealRepository, PackagesThatDoNotMatchTheirChecksumAreRefused) {
    wxtest::TempDir copy;
    wxtest::runChecked({"cp", "-a", repo->path() + "/.", copy.path()});
    // The findings come back as a string with three digits for each location: the expected message
    // appeared, a file exists at the path it names, and the other package could be downloaded.
    const std::string result = wxtest::inPrivateHost({}, [&] {
        wxtest::Nginx nginx(copy.path());
        std::string text;
        // The same directory is used first through nginx and then as a local path.
        for (const std::string& location : {nginx.url(), copy.path()}) {
            wxtest::TempDir target;
            Repository repository;
            SourceRepodata source(&repository, location, "", "", target.path(), nullptr);
            source.loadFull();
            // downloadPackage() takes a non-const Package, while named() returns a const one.
            Package* base = const_cast<Package*>(named(repository, "wx-base"));
            Package* app = const_cast<Package*>(named(repository, "wx-app"));
            const std::string changed = copy.path() + "/" + app->getFileName();
            const std::string original = wxtest::readFile(changed);
            std::string bytes = original;
            // Changes the package after the metadata was loaded and keeps its length, so the
            // declared size still fits and the checksum doesn't.
            bytes.back() = static_cast<char>(bytes.back() ^ 1);
            wxtest::writeFile(changed, bytes);
            const bool local = location == copy.path();
            // For a local repository the message names the repository's own file, for a remote one
            // the copy in the target directory.
            const std::string expectedPath = local ? changed : target / app->getFileName();
            std::string failure = wxtest::failureOf([&] { source.downloadPackage(app); });
            const std::string start = "1,1,1,2|The package file " + expectedPath + " does not match the sha256 checksum";
            text += std::to_string(failure.rfind(start, 0) == 0) + std::to_string(wxtest::exists(expectedPath));
            // Both rounds use the same copy: without this, flipping the bit again in the second
            // round would restore the valid package, and the expected failure would not come.
            wxtest::writeFile(changed, original);
            // Downloading the intact package afterwards shows that a refused one doesn't make the
            // source unusable. getFileName() must then name an existing file.
            source.downloadPackage(base);
            text += std::to_string(wxtest::exists(base->getFileName())) + ";";
        }
        return text;
    });
    // The digits differ in the second place: after the failure the remote round has no file under
    // the package's name (1, 0, 1), while the local file is still there (1, 1, 1).
    EXPECT_EQ(result, "101;111;");
}

// The index is bounded as a catalogue file, and a metadata file by the size
// the index declares for it: a mirror that sends more is stopped there, not
// once the disk is full.
TEST_F(RealRepository, IndexAndMetadataDownloadsEndAtTheirBounds) {
    // Changes into the repository first, so the result is a relative path that serves for the
    // copy, the URL and the expected message alike.
    const std::string primary = trim(wxtest::run({"sh", "-c", "cd " + repo->path() + " && ls repodata/*-primary.xml.gz"}).out);
    ASSERT_FALSE(primary.empty());
    // The bounds are shared by the whole program. The destructor puts them back however the test
    // ends, so that later tests don't run with the lowered limit.
    struct BoundsBack {
        CatalogueBounds saved = catalogueBounds();
        ~BoundsBack() { catalogueBounds() = saved; }
    } back;
    // 1 << 20 is 1 MiB, and the files below are grown to 8 << 20, or 8 MiB, so the index clearly
    // exceeds this limit.
    catalogueBounds().maxBytes = 1 << 20;
    for (const std::string& grown : {std::string("repodata/repomd.xml"), primary}) {
        wxtest::TempDir copy, target;
        wxtest::runChecked({"cp", "-a", repo->path() + "/.", copy.path()});
        const std::string result = wxtest::inPrivateHost({}, [&] {
            wxtest::Nginx nginx(copy.path());
            const std::string failure = wxtest::failureOf([&] {
                // The archive keeps its beginning and is padded with 'x', while repomd.xml still
                // declares the old size. The index has no declared size and is replaced by blanks,
                // so there the catalogue limit must act.
                if (grown == primary) {
                    std::string text = wxtest::readFile(copy / grown);
                    text.resize(8 << 20, 'x');
                    wxtest::writeFile(copy / grown, text);
                } else {
                    wxtest::writeFile(copy / grown, std::string(8 << 20, ' '));
                }
                Repository repository;
                // The index is fetched by this constructor and the primary file by loadBrief(), so
                // both calls belong inside failureOf().
                SourceRepodata source(&repository, nginx.url(), "", "", target.path(), nullptr);
                source.loadBrief();
            });
            // The reason shows the bound stopped the transfer; what nginx
            // counts as sent includes what the sockets' buffers took
            // before the close, several MiB on loopback, so it shows nothing.
            return failure;
        });
        // The port and the byte limit vary and are matched as digits. regex_match() needs the
        // whole text to fit, so an extra reason after the last newline would fail the test.
        const std::regex reason("4,1,1,2\\|Failed to download the file http://127.0.0.1:\\d+/" + grown +
                                ":\\nthe file is larger than \\d+ bytes\\n");
        EXPECT_TRUE(std::regex_match(result, reason)) << result;
    }
}

// A mirror that sends more than the primary file declares for a package is
// stopped there, not once the disk is full.
TEST_F(RealRepository, APackageDownloadEndsAtItsDeclaredSize) {
    wxtest::TempDir copy, target;
    wxtest::runChecked({"cp", "-a", repo->path() + "/.", copy.path()});
    const std::string result = wxtest::inPrivateHost({}, [&] {
        wxtest::Nginx nginx(copy.path());
        Repository repository;
        SourceRepodata source(&repository, nginx.url(), "", "", target.path(), nullptr);
        source.loadFull();
        Package* app = const_cast<Package*>(named(repository, "wx-app"));
        const std::string remote = app->getFileName();
        // Grown to 8 MiB only after loadFull(), so the package still carries the small size that
        // the primary file declares.
        wxtest::writeFile(copy / remote, std::string(8 << 20, 'x'));
        const std::string failure = wxtest::failureOf([&] { source.downloadPackage(app); });
        // Looks for the final name and for the ".tmp" one. A leftover adds " left" to the text,
        // which then no longer matches the expression below, as that ends with the newline.
        return failure +
               (wxtest::exists(target / remote) || wxtest::exists(target / remote + ".tmp") ? " left" : "");
    });
    const std::string prefix = "4,1,1,2|Failed to download the file http://127.0.0.1:";
    EXPECT_EQ(0u, result.find(prefix)) << result;
    const std::regex reason(".*:\\nthe file is larger than \\d+ bytes\\n");
    EXPECT_TRUE(std::regex_match(result, reason)) << result;
}

TEST_F(RealRepository, BasicAuthenticationNeedsTheEntrysUserAndPassword) {
    wxtest::TempDir auth;
    // -apr1 gives a hash form that nginx accepts in a password file. The output ends with a
    // newline, which completes the line written below.
    const wxtest::RunResult hash = wxtest::run({"openssl", "passwd", "-apr1", "s3cret word"});
    ASSERT_EQ(0, hash.status) << hash.err;
    wxtest::writeFile(auth / "htpasswd", "wx-user:" + hash.out);
    wxtest::NginxOptions options;
    // Serves the shared repository directly, as this test just reads from it and downloads into a
    // directory of its own.
    options.root = repo->path();
    // The slash binds tighter than the plus signs, so the path is joined first and then placed in
    // the directive.
    options.serverExtra = "auth_basic wx; auth_basic_user_file " + auth / "htpasswd" + ";";
    const std::string result = wxtest::inPrivateHost({}, [&] {
        wxtest::Nginx nginx(options);
        wxtest::TempDir target;
        std::string text;
        try {
            Repository repository;
            // Without credentials the index can't be fetched, so the constructor itself must
            // throw; "constructed;" in the result would show that it didn't.
            SourceRepodata refused(&repository, nginx.url(), "", "", target.path(), nullptr);
            text += "constructed;";
        } catch (const http_error& e) {
            text += "http " + std::to_string(e.code) + ";";
        }
        Repository repository;
        SourceRepodata source(&repository, nginx.url(), "wx-user", "s3cret word", target.path(), nullptr);
        source.loadFull();
        text += std::to_string(repository.getPkgList().size()) + ";";
        Package* app = const_cast<Package*>(named(repository, "wx-app"));
        // Saved before the download, because afterwards getFileName() gives the path in the target
        // directory and no longer the one inside the repository.
        const std::string remote = app->getFileName();
        source.downloadPackage(app);
        text += std::to_string(app->getFileName().rfind(target.path() + "/", 0) == 0) + ";";
        text += std::to_string(wxtest::readFile(app->getFileName()) == wxtest::readFile(repo->path() + "/" + remote));
        return text;
    });
    // Refused with 401 without credentials; with them two packages are read, the downloaded one
    // lies in the target directory, and its content equals the original.
    EXPECT_EQ(result, "http 401;2;1;1");
}

} // namespace
