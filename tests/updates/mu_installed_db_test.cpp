/*
 * Checks how the installed-patches database is read, changed and saved, together with the one-line
 * summary file written beside each save. A case usually puts XML in the database's place, asks for
 * the run's instance, changes or saves it and then parses the files again on its own, so that
 * reader and writer are not checked against themselves. The fixture's RunRecords stands for one
 * program run: replacing it makes the next instance call read the file anew, so a file must be
 * written before that call. The cases also cover damaged files, links, odd names and directories
 * that cannot be used.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "core/tinybind.h"
#include "core/fileops.h"
#include "core/log.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/test_support.h"
#include "updates/mu_installed_db.h"
#include "updates/mu_patch.h"

namespace {

const std::string kSummary = MUInstalledDB::kSummaryPath;

// This constructor takes no timestamp, so it is set afterwards; left out, it stays the empty
// string.
std::shared_ptr<MUPatch> patch(const std::string& id, const std::string& productVersion, const std::string& version,
                               const std::string& timestamp = "") {
    auto p = std::make_shared<MUPatch>(id, productVersion, Version(version));
    p->timestamp = timestamp;
    return p;
}

// "id version installed-at: patch-version timestamp installed-at, ..." per
// product element of a saved file, in document order.
std::vector<std::string> savedProducts(const std::string& path) {
    TiXmlDocument document;
    document.Parse(wxtest::readFile(path).c_str());
    std::vector<std::string> products;
    const TiXmlElement* root = document.RootElement();
    // A file without a root element gives one marker entry, which differs from every expected list
    // and so shows up in the failed comparison instead of passing for an empty database.
    if (root == nullptr) return {"<unparsable>"};
    for (const TiXmlElement* p = root->FirstChildElement("product"); p != nullptr; p = p->NextSiblingElement("product")) {
        // Attribute returns a pointer that is null for a missing attribute, so the dereferences
        // here and below need a saved file that writes them all, even when the value is empty.
        std::string text = *p->Attribute(std::string("id")) + " " + *p->Attribute(std::string("version")) + " " +
                           *p->Attribute(std::string("installed-at")) + ":";
        // A product with one patch becomes "x 2.0 20240201T000000: 7 b 20240201T000001"; one
        // without patches ends at the colon.
        for (const TiXmlElement* q = p->FirstChildElement("patch"); q != nullptr; q = q->NextSiblingElement("patch"))
            text += " " + *q->Attribute(std::string("version")) + " " + *q->Attribute(std::string("timestamp")) + " " +
                    *q->Attribute(std::string("installed-at"));
        products.push_back(text);
    }
    return products;
}

// The attribute names of every element, in order, as the file holds them.
std::string attributeOrder(const std::string& path) {
    // Every name is followed by a blank and patches come after their product without nesting, so a
    // file with one of each gives "product(id version installed-at )patch(version timestamp
    // installed-at )".
    TiXmlDocument document;
    document.Parse(wxtest::readFile(path).c_str());
    std::string order;
    for (const TiXmlElement* p = document.RootElement()->FirstChildElement(); p != nullptr; p = p->NextSiblingElement()) {
        order += p->ValueStr() + "(";
        for (const TiXmlAttribute* a = p->FirstAttribute(); a != nullptr; a = a->Next()) order += a->NameTStr() + " ";
        order += ")";
        for (const TiXmlElement* q = p->FirstChildElement(); q != nullptr; q = q->NextSiblingElement()) {
            order += q->ValueStr() + "(";
            for (const TiXmlAttribute* a = q->FirstAttribute(); a != nullptr; a = a->Next()) order += a->NameTStr() + " ";
            order += ")";
        }
    }
    return order;
}

// Gives every test a fresh run with neither a database nor a summary on disk. A test that needs a
// second run calls runScope.emplace() itself, which ends the current run before it starts the
// next; references and pointers taken from the earlier instance must not be used after that.
class InstalledDb : public testing::Test {
protected:
    void SetUp() override {
        runScope.emplace();
        // The path is asked for once the new run has begun, and both files are removed before a
        // test can call instance() and so read them.
        dbPath = MUInstalledDB::dbPath();
        fileops::remove(dbPath);
        fileops::remove(kSummary);
    }

    // The directory is made first, since a test may be the first to need it.
    void writeDb(const std::string& content) {
        fileops::create_directory(fileops::dirname(dbPath));
        wxtest::writeFile(dbPath, content, 0600);
    }

    std::string dbPath;
    // Each case, and each row, a run with a database not read yet.
    std::optional<RunRecords> runScope;
};

TEST_F(InstalledDb, LoadsWhatTheFileHolds) {
    struct Case {
        const char* name;
        const char* file;                 // nullptr: no file
        std::string lastPatchOfX1;        // "version timestamp installed-at", "none"
        std::string installedAtOfX1;
    } cases[] = {
        {"no file", nullptr, "none", "not-a-date-time"},
        {"three patches: the last counts",
         "<patches><product id='x' version='1' installed-at='20240102T030405'>"
         "<patch version='1' timestamp='t1' installed-at='20240103T000000'/>"
         "<patch version='2' timestamp='t2' installed-at='20240104T000000'/>"
         "<patch version='3' timestamp='t3' installed-at='20240105T000000'/></product></patches>",
         "3 t3 20240105T000000", "20240102T030405"},
        {"duplicates merged, the first time kept",
         "<patches><product id='x' version='1' installed-at='20240102T030405'>"
         "<patch version='1' timestamp='a' installed-at='20240103T000000'/></product>"
         "<other/><product id='x' version='1' installed-at='20250101T000000'>"
         "<patch version='2' timestamp='b' installed-at='20250102T000000'/><note/></product></patches>",
         "2 b 20250102T000000", "20240102T030405"},
        {"unreadable times", "<patches><product id='x' version='1' installed-at='yesterday'>"
                             "<patch version='5' timestamp=''/></product></patches>",
         "5  not-a-date-time", "not-a-date-time"},
        {"product without patches", "<patches><product id='x' version='1' installed-at='20240102T030405'/></patches>",
         "none", "20240102T030405"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: a new run, then the row's file, then instance(), which takes in what
        // is on disk at that time.
        runScope.emplace();
        fileops::remove(dbPath);
        if (c.file != nullptr) writeDb(c.file);
        MUInstalledDB& db = MUInstalledDB::instance();
        const MUInstalledDB::PatchRecord* last = db.getInstalledPatch("x", "1");
        // Null means that no patch is recorded for this product version. In the row with
        // unreadable times the timestamp is empty, so its two neighbouring blanks meet: "5", two
        // blanks, "not-a-date-time".
        EXPECT_EQ(last == nullptr ? "none"
                                  : last->version.toString() + " " + last->timestamp + " " +
                                        boost::posix_time::to_iso_string(last->installedAt),
                  c.lastPatchOfX1);
        EXPECT_EQ(boost::posix_time::to_iso_string(db.getProductInstalledAt("x", "1")), c.installedAtOfX1);
        EXPECT_EQ(db.getInstalledPatch("x", "2"), nullptr);
        // Reading alone never counts as a change in these rows, not even where two product
        // elements were merged into one; otherwise a mere look at the database would rewrite the
        // file.
        EXPECT_FALSE(db.isDirty());
    }
}

// A file that cannot be read makes the run's database damaged: the console
// names the file and what is wrong, nothing of the file is taken, and nothing
// is saved over it. The reader itself still raises.
TEST_F(InstalledDb, ADamagedFileIsNamedAndKept) {
    // In the last row product x is well formed and only y, after it, is not. The empty product
    // list expected below thus shows that a file is taken whole or not at all.
    struct Case {
        const char* name;
        const char* file;
        std::string wrong;
    } cases[] = {
        {"foreign root", "<reports/>", "Root element name not match"},
        {"not XML", "<patches><product>", "Error reading Element value."},
        {"empty patch version",
         "<patches><product id='x' version='1'><patch version='1'/></product>"
         "<product id='y' version='1'><patch version=''/></product></patches>",
         "Can't load installed patches DB from XML file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runScope.emplace();
        writeDb(c.file);
        wxtest::LogCapture console(0);
        MUInstalledDB& db = MUInstalledDB::instance();
        EXPECT_NE(std::string::npos, db.damage().find(c.wrong)) << db.damage();
        // The reason is put in parentheses within a single console line, so it must hold no line
        // break, whatever the parser's own message looked like.
        EXPECT_EQ(std::string::npos, db.damage().find('\n')) << db.damage();
        EXPECT_EQ(1, console.count("Warning: the installed-patches database " + MUInstalledDB::dbPath() +
                                   " cannot be read (" + db.damage() + ")."));
        EXPECT_TRUE(db.products().empty());
        // A change is made on purpose, as a flush without one would leave the file alone anyway
        // and prove nothing.
        db.setProductInstalled("x", "2");
        db.flush();
        EXPECT_EQ(c.file, wxtest::readFile(MUInstalledDB::dbPath()));
        EXPECT_FALSE(wxtest::exists(kSummary));
        // A database built with Empty is separate from the run's instance, so the reader can be
        // called on it directly and its exception seen.
        MUInstalledDB apart{MUInstalledDB::Empty()};
        EXPECT_NE("none", wxtest::failureOf([&] {
                      try {
                          apart.load_db_from_file(MUInstalledDB::dbPath());
                      } catch (const tinybind::err& e) {
                          // The parser's exception is turned into the program's own error type
                          // with the text kept, so that failureOf has an error to describe.
                          throw error() << e.text;
                      }
                  }));
    }
}

// A link in the database's place that leads to no file (one gone, or a
// loop) is a database that cannot be read, not a missing one: taken as
// empty, the run would apply every recorded patch again and put a new file
// in the link's place.
TEST_F(InstalledDb, ALinkThatLeadsNowhereIsADamagedFileNotAMissingOne) {
    // The two rows differ in how following the link fails: one target does not exist, and the
    // other is the link itself, which the system gives up on after too many steps.
    struct Case {
        const char* name;
        std::string target;  // "" for the database's own path: a loop
        std::string wrong;
    } cases[] = {
        {"dangling", "/nonexistent/microupdates.xml", "it is a symbolic link that leads to no file: No such file or directory"},
        {"looping", "", "it is a symbolic link that leads to no file: Too many levels of symbolic links"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runScope.emplace();
        ::unlink(dbPath.c_str());
        fileops::create_directory(fileops::dirname(dbPath));
        const std::string target = c.target.empty() ? dbPath : c.target;
        ASSERT_EQ(0, ::symlink(target.c_str(), dbPath.c_str()));
        wxtest::LogCapture console(0);
        MUInstalledDB& db = MUInstalledDB::instance();
        EXPECT_EQ(c.wrong, db.damage());
        EXPECT_EQ(1, console.count("Warning: the installed-patches database " + dbPath + " cannot be read (" + c.wrong +
                                   ")."));
        db.setProductInstalled("x", "2");
        db.flush();
        // readlink writes no terminating zero. The zeroed buffer, of which one byte is held back,
        // makes the result a proper string.
        char kept[4096] = {};
        // On anything but a link readlink returns -1, so the matching length also proves that the
        // save did not put a regular file in the link's place.
        EXPECT_EQ(static_cast<ssize_t>(target.size()), ::readlink(dbPath.c_str(), kept, sizeof kept - 1));
        EXPECT_EQ(target, std::string(kept));
        EXPECT_FALSE(wxtest::exists(kSummary));
        ::unlink(dbPath.c_str());
    }
}

TEST_F(InstalledDb, SaveWritesTheHighestVersionOfEachProductAndTheSummary) {
    struct Case {
        const char* name;
        const char* file;
        std::vector<std::string> saved;
        const char* summary;
    } cases[] = {
        {"older version left out",
         "<patches><product id='x' version='1.0' installed-at='20240101T000000'><patch version='1' timestamp='a' "
         "installed-at='20240101T000001'/></product>"
         "<product id='x' version='2.0' installed-at='20240201T000000'><patch version='7' timestamp='b' "
         "installed-at='20240201T000001'/></product></patches>",
         {"x 2.0 20240201T000000: 7 b 20240201T000001"}, "x-2.0-7"},
        {"two products, one line without end",
         "<patches><product id='x' version='1' installed-at='20240101T000000'><patch version='1:4-2' timestamp='a' "
         "installed-at='20240101T000001'/></product>"
         "<product id='y' version='3' installed-at='not-a-date-time'><patch version='2' timestamp='b' "
         "installed-at='20240201T000001'/></product></patches>",
         {"x 1 20240101T000000: 1:4-2 a 20240101T000001", "y 3 not-a-date-time: 2 b 20240201T000001"},
         "x-1-1:4 y-3-2"},
        {"no patches: the summary is emptied", "<patches><product id='x' version='1' installed-at='bad'/></patches>",
         {"x 1 not-a-date-time:"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runScope.emplace();
        writeDb(c.file);
        // Old text is placed in the summary so that the last row can tell an emptied file from one
        // that was not written.
        wxtest::writeFile(kSummary, "stale summary\n");
        MUInstalledDB& db = MUInstalledDB::instance();
        // The database was only read and is not dirty; a direct call writes it all the same,
        // whereas flush is the call that depends on a change.
        db.save_db_to_file(dbPath);
        EXPECT_EQ(savedProducts(dbPath), c.saved);
        // The summary joins product, product version and patch version with dashes and separates
        // products by blanks. Of the patch version "1:4-2" the epoch stays and the release goes,
        // which gives "x-1-1:4".
        EXPECT_EQ(wxtest::readFile(kSummary), c.summary);
        // The database is for its owner alone, while the summary is meant for other programs and
        // must be readable by everyone.
        EXPECT_EQ(wxtest::modeOf(dbPath), 0600);
        EXPECT_EQ(wxtest::modeOf(kSummary), 0644);
    }
    // This looks at the file left by the last row, whose product has no patches; a row added after
    // it would change what is expected here.
    EXPECT_EQ(attributeOrder(dbPath), "product(id version installed-at )");
    writeDb("<patches><product id='x' version='1' installed-at='20240101T000000'><patch version='2' timestamp='t' "
            "installed-at='20240101T000001'/></product></patches>");
    // Without a new run the instance would still hold the last row's records and the file just
    // written would not be read.
    runScope.emplace();
    MUInstalledDB::instance().save_db_to_file(dbPath);
    EXPECT_EQ(attributeOrder(dbPath), "product(id version installed-at )patch(version timestamp installed-at )");
}

// A product record whose version is no version (the attribute empty or
// missing in a file that was edited or damaged) is read like any other; it
// must not stop every later save beside a record of the same product, or the
// patches applied since are never recorded and run again each time.
TEST_F(InstalledDb, AProductVersionThatIsNoVersionDoesNotStopTheSave) {
    // In every row a version-less record stands near x 2.0: before it, after it, or between two
    // versions. The last row also has a version-less y, which has no rival record and is therefore
    // saved as it is.
    struct Case {
        const char* name;
        const char* file;
        std::vector<std::string> saved;
        const char* summary;
    } cases[] = {
        {"empty version first",
         "<patches><product id='x' version='' installed-at='20240101T000000'><patch version='1' timestamp='a' "
         "installed-at='20240101T000001'/></product>"
         "<product id='x' version='2.0' installed-at='20240201T000000'/></patches>",
         {"x 2.0 20240201T000000: 7 t"}, "x-2.0-7"},
        {"version missing after",
         "<patches><product id='x' version='2.0' installed-at='20240201T000000'/>"
         "<product id='x' installed-at='20240101T000000'><patch version='1' timestamp='a' "
         "installed-at='20240101T000001'/></product></patches>",
         {"x 2.0 20240201T000000: 7 t"}, "x-2.0-7"},
        {"between two versions",
         "<patches><product id='x' version='1.0' installed-at='20240101T000000'/>"
         "<product id='x' version='' installed-at='20240102T000000'/>"
         "<product id='y' version='' installed-at='20240103T000000'/>"
         "<product id='x' version='2.0' installed-at='20240201T000000'/></patches>",
         {"y  20240103T000000:", "x 2.0 20240201T000000: 7 t"}, "x-2.0-7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runScope.emplace();
        writeDb(c.file);
        MUInstalledDB& db = MUInstalledDB::instance();
        ASSERT_EQ(db.damage(), "");
        // The patch goes to x 2.0, so each row must end with that record as the one saved for x,
        // whatever stood next to it in the file.
        db.setInstalled(*patch("x", "2.0", "7", "t"));
        EXPECT_EQ(wxtest::failureOf([&] { db.flush(); }), "none");
        EXPECT_FALSE(db.isDirty());
        // An ISO time has 15 characters, 16 with the blank before it, so "x 2.0 20240201T000000: 7
        // t" is what remains once they are cut. A product without patches ends in a colon, which
        // shifts its own time by one place: in the entry for y the character tested is a digit,
        // and nothing is cut.
        std::vector<std::string> saved = savedProducts(dbPath);
        // The time of the recorded patch is the run's own.
        for (std::string& product : saved)
            if (product.size() > 16 && product.compare(product.size() - 16, 1, " ") == 0)
                product.erase(product.size() - 16);
        EXPECT_EQ(saved, c.saved);
        EXPECT_EQ(wxtest::readFile(kSummary), c.summary);
    }
}

// The database keeps a patch's whole version, so that the next run finds
// that very patch installed; the summary for other programs names it without
// its release, as ever.
TEST_F(InstalledDb, AReleaseOfThePatchVersionIsKeptInTheDatabaseNotInTheSummary) {
    MUInstalledDB& db = MUInstalledDB::instance();
    db.setInstalled(*patch("x", "1", "3-1", "ts"));
    db.flush();
    EXPECT_EQ(wxtest::readFile(kSummary), "x-1-3");
    // From here on the answers come from the saved file and no longer from memory.
    runScope.emplace();
    const MUInstalledDB::PatchRecord* last = MUInstalledDB::instance().getInstalledPatch("x", "1");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->version.getRelease(), "1");
    EXPECT_EQ(last->version.compare(Version("3-1")), 0);
    EXPECT_EQ(last->timestamp, "ts");
    // The candidate has no timestamp while the record has "ts", so the two are matched by version
    // and not by timestamp.
    EXPECT_TRUE(MUInstalledDB::instance().isInstalled(patch("x", "1", "3-1")));
    // The releases differ, 2 against the recorded 1, so the candidate is newer and must still be
    // offered for installation.
    EXPECT_FALSE(MUInstalledDB::instance().isInstalledOrSuperseded(patch("x", "1", "3-2")));
}

// A product named in another encoding than UTF-8 (a catalogue in Latin-1) is
// found by the next run under the name it was recorded with.
TEST_F(InstalledDb, AProductNameThatIsNoUtf8IsFoundAgainByTheNextRun) {
    MUInstalledDB& db = MUInstalledDB::instance();
    // The byte e9 is a letter in Latin-1 but no complete character in UTF-8, so it has to survive
    // both the writing and the reading of the XML unchanged.
    db.setProductInstalled("caf\xe9", "1");
    db.setInstalled(*patch("x", "1\xe9", "2", "\xe9t\xe9"));
    db.flush();
    runScope.emplace();
    MUInstalledDB& next = MUInstalledDB::instance();
    EXPECT_EQ("", next.damage());
    // A special time would be the "not-a-date-time" that unknown products get, so a normal one
    // proves that the product was found.
    EXPECT_FALSE(next.getProductInstalledAt("caf\xe9", "1").is_special());
    // Registering the same name again must find the existing record; a name altered on its way
    // through the file would add a second product and make the database dirty.
    next.setProductInstalled("caf\xe9", "1");
    EXPECT_FALSE(next.isDirty());
    EXPECT_NE(nullptr, next.getInstalledPatch("x", "1\xe9"));
}

TEST_F(InstalledDb, RecordingAPatchKeepsOnlyTheLastPatchOfEveryProduct) {
    writeDb("<patches><product id='y' version='1' installed-at='20240101T000000'>"
            "<patch version='1' installed-at='20240101T000001'/><patch version='2' installed-at='20240101T000002'/>"
            "</product></patches>");
    MUInstalledDB& db = MUInstalledDB::instance();
    // Taken in whole seconds and before the change, so the recorded times can be equal to it but
    // not earlier.
    const MUInstalledDB::Time before = boost::posix_time::second_clock::local_time();
    db.setInstalled(*patch("x", "1", "5"));
    EXPECT_TRUE(db.isDirty());
    ASSERT_EQ(db.products().size(), 2u);
    // Recording a patch for x also trims y, which was read with two patches: its patch 1 goes and
    // patch 2 stays.
    for (const MUInstalledDB::ProductRecord& record : db.products()) EXPECT_EQ(record.patches.size(), 1u);
    EXPECT_EQ(db.getInstalledPatch("y", "1")->version.getVersion(), "2");
    EXPECT_GE(db.getProductInstalledAt("x", "1"), before);
    EXPECT_GE(db.getInstalledPatch("x", "1")->installedAt, before);
    db.flush();
    EXPECT_FALSE(db.isDirty());
    EXPECT_EQ(wxtest::readFile(kSummary), "y-1-2 x-1-5");
}

TEST_F(InstalledDb, RegisteringAProductTwiceKeepsItsFirstTime) {
    MUInstalledDB& db = MUInstalledDB::instance();
    // prod adds a record with a given time without marking a change. The time lies far in the
    // past, so a later overwrite with the current time would be noticed.
    db.prod("x", "1", MUInstalledDB::parseTime("20200101T000000"));
    EXPECT_FALSE(db.isDirty());
    db.setProductInstalled("x", "1");
    EXPECT_FALSE(db.isDirty());
    db.setProductInstalled("x", "2");
    EXPECT_TRUE(db.isDirty());
    EXPECT_EQ(boost::posix_time::to_iso_string(db.getProductInstalledAt("x", "1")), "20200101T000000");
    EXPECT_FALSE(db.getProductInstalledAt("x", "2").is_special());
}

TEST_F(InstalledDb, InstalledOrSupersededComparesVersions) {
    MUInstalledDB& db = MUInstalledDB::instance();
    // The reference is 1:5-2. A candidate "5-2" has no epoch, which counts as 0, and is therefore
    // older than it; "1:4-9" is older by its version in spite of the higher release; "1:5-3" is
    // newer by its release alone.
    db.setInstalled(*patch("x", "1", "1:5-2"));
    struct Case {
        std::shared_ptr<MUPatch> candidate;
        bool installedOrSuperseded, installed;
    } cases[] = {
        {patch("x", "1", "1:5-2"), true, true},
        {patch("x", "1", "1:4-9"), true, false},
        {patch("x", "1", "5-2"), true, false},
        {patch("x", "1", "1:5-3"), false, false},
        {patch("x", "2", "1:5-2"), false, false},
        {patch("y", "1", "1"), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.candidate->productId + c.candidate->productVersion + c.candidate->version.toString());
        // A candidate is superseded when it is not newer than the recorded patch of the same
        // product and product version, but installed only when the versions are equal.
        EXPECT_EQ(db.isInstalledOrSuperseded(c.candidate), c.installedOrSuperseded);
        EXPECT_EQ(db.isInstalled(c.candidate), c.installed);
    }
}

TEST_F(InstalledDb, NothingToSaveTouchesNoFile) {
    wxtest::writeFile(kSummary, "kept");
    MUInstalledDB& db = MUInstalledDB::instance();
    db.flush();
    // Even the direct call writes nothing when there are no records, unlike the case above in
    // which a product without patches empties the summary.
    db.save_db_to_file(dbPath);
    EXPECT_FALSE(wxtest::exists(dbPath));
    EXPECT_EQ(wxtest::readFile(kSummary), "kept");
}

TEST_F(InstalledDb, ADirectoryTakenByAFileStopsTheSaveAndKeepsTheChange) {
    // Two steps up from the database file is the directory that holds ".wendrix", the entry which
    // is replaced by a plain file here.
    const std::string home = fileops::dirname(fileops::dirname(dbPath));
    fileops::remove_all(home + "/.wendrix");
    wxtest::writeFile(home + "/.wendrix", "a file");
    MUInstalledDB& db = MUInstalledDB::instance();
    db.setProductInstalled("x", "1");
    wxtest::LogCapture log(0);
    // The failure is logged and not raised, so the program can go on.
    db.flush();
    EXPECT_TRUE(log.contains("ERROR: path " + home + "/.wendrix exists, but it is not directory"));
    // The change must stay pending after a failed save, or the second flush below would find
    // nothing to do and the record would be lost.
    EXPECT_TRUE(db.isDirty());
    EXPECT_FALSE(wxtest::exists(kSummary));
    fileops::remove(home + "/.wendrix");
    db.flush();
    EXPECT_FALSE(db.isDirty());
    EXPECT_EQ(savedProducts(dbPath).size(), 1u);
}

TEST_F(InstalledDb, TheSummaryNeverGoesThroughALinkOrAnOpenDirectory) {
    MUInstalledDB& db = MUInstalledDB::instance();
    db.setInstalled(*patch("x", "1", "2"));
    wxtest::TempDir elsewhere;
    wxtest::writeFile(elsewhere / "target", "untouched");
    ASSERT_EQ(symlink((elsewhere / "target").c_str(), kSummary.c_str()), 0);
    // The link at the summary's path must be replaced by a new file; writing through it would
    // change the target, which is checked next.
    db.save_db_to_file(dbPath);
    EXPECT_EQ(wxtest::readFile(elsewhere / "target"), "untouched");
    EXPECT_EQ(wxtest::readFile(kSummary), "x-1-2");

    // A directory others may write: the summary is logged as failed, the database is saved.
    ASSERT_EQ(chmod("/var/orventhal", 0777), 0);
    // The summary of the first save has to go, or its presence would hide that the second save
    // wrote none.
    fileops::remove(kSummary);
    wxtest::LogCapture log(2);
    db.save_db_to_file(dbPath);
    // The mode is put back before the checks, because later cases save their summary in the same
    // directory.
    chmod("/var/orventhal", 0755);
    EXPECT_FALSE(wxtest::exists(kSummary));
    EXPECT_EQ(log.count("Unable to save installed patches summary: "), 1);
    EXPECT_EQ(savedProducts(dbPath).size(), 1u);
}

} // namespace
