/*
 * Exercises the text form of package records in both directions: Package::createFromCache parses
 * it and Package::dump writes it. A record is a run of lines, each a one-letter tag, a colon and a
 * value, closed by an X line. Tables of good and broken records go through readOne, and the
 * results are compared with fields, error texts, log lines or the output of dumped. The round-trip
 * test joins both directions by reading again what was dumped. The fixture opens a log file in a
 * temporary directory, because part of the failure details is checked there.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "core/error.h"
#include "core/log.h"
#include "messages/messages.h"
#include "packages/deb_package.h"
#include "packages/file_dependency.h"
#include "packages/rpm_package.h"
#include "support/error_text.h"
#include "support/test_support.h"

namespace {

// Has 32 digits, the length the reader insists on; the broken rows use shorter texts to be
// refused.
const char kCacheMd5[] = "0123456789abcdef0123456789abcdef";

// Reads a single record and owns the result. Without a counter a local one starts at 0, so line
// numbers in errors count from the start of the text. Parse errors leave as exceptions.
std::unique_ptr<Package> readOne(const std::string& text, int* counter = nullptr) {
    std::istringstream in(text);
    int lines = 0;
    return std::unique_ptr<Package>(Package::createFromCache(in, counter != nullptr ? counter : &lines));
}

// A given fileName replaces the package's own in the F line. The result is empty when dump refuses
// the package.
std::string dumped(const Package& p, const char* fileName = nullptr) {
    std::ostringstream out;
    p.dump(out, fileName);
    return out.str();
}

// A package named "foo" whose name and version can change, as a package
// file's header changes them.
class RenamablePackage : public Package {
public:
    explicit RenamablePackage(const char* version) : Package("foo", version) {}
    void rename(const char* name) { setName(name); }
    void revise(const char* version) { replaceVersion(new Version(version)); }
};

// The cast checks nothing, so the dependency must really be a file one; where that is itself in
// question, assert isFile() first.
const DependencyFile& asFileDependency(const DependencyPtr& d) { return static_cast<const DependencyFile&>(*d); }

// Collects the log file's text for the duration of a test.
class CacheTest : public testing::Test {
protected:
    void SetUp() override {
        Log::fileLevel = 3;
        Log::open(dir / "log", true);
    }

    std::string logText() { return wxtest::readFile(dir / "log"); }

    wxtest::TempDir dir;
    // Declared after dir and therefore destroyed before it, so the scope ends while the directory
    // object still exists.
    Log::Scope logScope;
};


TEST_F(CacheTest, InstalledRpmRecord) {
    const std::string record = std::string(
                                   "F:system_installed_foo-1.0-2.i386.rpm\n"
                                   "N:foo\n"
                                   "E:(none)\n"
                                   "V:1.0\n"
                                   "L:2\n"
                                   "A:i386\n"
                                   "f:1600000000\n"
                                   "B:1500000000\n"
                                   "R:bar >= 2.0\n"
                                   "P:foo = 1.0-2\n"
                                   "P:/usr/bin/foo\n"
                                   "m:33261\n"
                                   "5:") +
                               kCacheMd5 + "\nX:\n";
    int counter = 0;
    const auto p = readOne(record, &counter);
    // The counter takes in each line of the record, the closing X line included: 13 lines of
    // fields and one X make 14.
    EXPECT_EQ(counter, 14);
    EXPECT_NE(dynamic_cast<RPMPackage*>(p.get()), nullptr);
    // Reading leaves the type at 'n' and the source unset. Tests that dump a package they have
    // read call setType first, since dump skips packages without a type.
    EXPECT_EQ(p->getType(), 'n');
    EXPECT_EQ(p->getSource(), nullptr);
    EXPECT_STREQ(p->getName(), "foo");
    EXPECT_EQ(p->getVersion().toString(), "1.0-2");
    // The text (none) counts as empty, so the E line sets no epoch at all rather than epoch 0.
    EXPECT_FALSE(p->getVersion().hasEpoch());
    EXPECT_STREQ(p->getArch(), "i386");
    EXPECT_EQ(p->getFileName(), "system_installed_foo-1.0-2.i386.rpm");
    EXPECT_EQ(p->getFileTime(), 1600000000);
    EXPECT_EQ(p->getBuildTime(), 1500000000);
    ASSERT_EQ(p->requireList().size(), 1u);
    EXPECT_EQ(p->getRequire(0)->toString(), "bar >= 2.0");
    ASSERT_EQ(p->provideList().size(), 2u);
    // What follows a P line decides its kind: the first provide stands alone and is logical, while
    // the path takes the m and 5 lines after it and becomes a file dependency.
    EXPECT_TRUE(p->getProvide(0)->isLogical());
    ASSERT_TRUE(p->getProvide(1)->isFile());
    // Modes are written in decimal: 33261 is octal 0100755, a regular file with permissions 755.
    EXPECT_EQ(asFileDependency(p->getProvide(1)).getMode(), 33261u);
    EXPECT_EQ(asFileDependency(p->getProvide(1)).getMd5Text(), kCacheMd5);
    EXPECT_EQ(p->getProvide(1)->getOwner(), p.get());
}

struct Shape {
    const char* name;
    std::string record;
    // A plain function pointer, so the lambdas in the table cannot capture anything. A failed
    // ASSERT inside one leaves only that check, and the loop goes on with the next shape.
    void (*check)(const Package& p);
};

const Shape kShapes[] = {
    {"debian file name", "F:foo_installed.deb\nN:foo\nV:1.0~rc1\nA:amd64\nX:\n",
     [](const Package& p) {
         // The .deb ending of the file name selects both the package class and the version class.
         EXPECT_NE(dynamic_cast<const DebPackage*>(&p), nullptr);
         EXPECT_NE(dynamic_cast<const DebVersion*>(&p.getVersion()), nullptr);
     }},
    {"no file name", "N:foo\nV:1.0\nL:2\nE:3\nX:\n",
     [](const Package& p) {
         // Without an F line the record becomes an rpm package with a made-up file name, built
         // from name, epoch, version and release. E may come after L, as single tags have no fixed
         // order among themselves.
         EXPECT_NE(dynamic_cast<const RPMPackage*>(&p), nullptr);
         EXPECT_EQ(p.getFileName(), "dummy_filename_foo-3:1.0-2.rpm");
     }},
    {"version only", "V:1\nX:\n",
     [](const Package& p) {
         // V is the only field a record needs; name and architecture fall back to these defaults.
         EXPECT_STREQ(p.getName(), "nameless");
         EXPECT_STREQ(p.getArch(), "all");
     }},
    {"empty epoch", "N:foo\nE:(none)\nV:1.0\nL:2\nX:\n",
     [](const Package& p) { EXPECT_EQ(p.getVersion().toString(), "1.0-2"); }},
    {"epoch without release", "N:foo\nE:2\nV:1.0\nL:\nX:\n",
     [](const Package& p) { EXPECT_EQ(p.getVersion().toString(), "2:1.0"); }},
    {"file provide", "V:1\nP:/usr/bin/foo\nm:33261\nX:\n",
     [](const Package& p) {
         // An m line alone is enough to make a file dependency; its digest is then null.
         ASSERT_TRUE(p.getProvide(0)->isFile());
         EXPECT_EQ(asFileDependency(p.getProvide(0)).getMd5(), nullptr);
     }},
    {"path provide without file lines", "V:1\nP:/usr/bin/foo\nR:x\nX:\n",
     [](const Package& p) {
         // A leading slash does not make a provide a file. Requirements differ: R:/bin/sh in a
         // later row is a file dependency without further lines.
         ASSERT_TRUE(p.getProvide(0)->isLogical());
         EXPECT_EQ(p.getProvide(0)->getName(), "/usr/bin/foo");
     }},
    {"empty file lines", "V:1\nP:/d\n5:\nX:\n", [](const Package& p) { EXPECT_TRUE(p.getProvide(0)->isLogical()); }},
    {"file lines in any order, the last counts",
     std::string("V:1\nP:/a\n5:") + kCacheMd5 + "\nm:1\nm:33188\nX:\n",
     [](const Package& p) {
         // The 5 line comes before the m lines here, and of the two modes 1 and 33188 the later
         // one stays.
         EXPECT_EQ(asFileDependency(p.getProvide(0)).getMode(), 33188u);
         EXPECT_EQ(asFileDependency(p.getProvide(0)).getMd5Text(), kCacheMd5);
     }},
    {"symbolic link", "V:1\nP:/usr/lib/libx.so\nm:41471\n5:libx.so.1\nX:\n",
     [](const Package& p) {
         // 41471 is octal 0120777, a symbolic link. For a link the 5 line holds the target, so it
         // is kept as text and no digest is parsed. With an ordinary mode a text of this kind is
         // an error, as the bad file md5 row shows.
         EXPECT_EQ(asFileDependency(p.getProvide(0)).getMd5(), nullptr);
         EXPECT_EQ(asFileDependency(p.getProvide(0)).getMd5Text(), "libx.so.1");
     }},
    {"rpm feature requirement", "V:1\nR:rpmlib(CompressedFileNames) <= 3.0.4-1\nR:/bin/sh\nX:\n",
     [](const Package& p) {
         // The rpmlib(...) requirement is dropped, which leaves /bin/sh as the only entry.
         ASSERT_EQ(p.requireList().size(), 1u);
         EXPECT_TRUE(p.getRequire(0)->isFile());
     }},
    {"empty value then a value", "N:\nN:a\nV:1\nX:\n", [](const Package& p) { EXPECT_STREQ(p.getName(), "a"); }},
    {"unknown tags", "V:1\nQ:anything\nm:1\nX:\n", [](const Package& p) { EXPECT_STREQ(p.getName(), "nameless"); }},
    {"comment ends the file lines", "V:1\nP:/a\n# note\nm:1\nX:\n",
     [](const Package& p) { EXPECT_TRUE(p.getProvide(0)->isLogical()); }},
    {"blanks, comments and (none)", "  # header\n\tN:  foo  \n V:1.(none)5 \nS:ignored\nC:old < 2\nO:older\nX:",
     [](const Package& p) {
         // Blanks around the tag and the value are removed, and (none) is cut out even in the
         // middle of a value: 1.(none)5 becomes 1.5. The last X: has no newline and still closes
         // the record.
         EXPECT_STREQ(p.getName(), "foo");
         EXPECT_EQ(p.getVersion().toString(), "1.5");
         EXPECT_EQ(p.getConflict(0)->toString(), "old < 2");
         EXPECT_EQ(p.getObsolete(0)->toString(), "older");
     }},
    {"numbers and md5", std::string("V:1\nf:-5\ns:+7\nB:9\nM:") + kCacheMd5 + "\nX:\n",
     [](const Package& p) {
         // Numbers are signed and may carry an explicit plus.
         EXPECT_EQ(p.getFileTime(), -5);
         EXPECT_EQ(p.getSize(), 7);
         EXPECT_EQ(p.getBuildTime(), 9);
         EXPECT_EQ(p.getMd5().toString(), kCacheMd5);
     }},
    {"numbers of eight to ten digits", "V:1\nf:12345678\ns:2147483647\nB:0987654321\nX:\n",
     [](const Package& p) {
         // 2147483647 is the largest value a signed 32-bit number holds; the broken rows show one
         // more being refused. A leading zero does not mean octal, so 0987654321 reads as
         // 987654321.
         EXPECT_EQ(p.getFileTime(), 12345678);
         EXPECT_EQ(p.getSize(), 2147483647);
         EXPECT_EQ(p.getBuildTime(), 987654321);
     }},
    {"lines beyond 1022 bytes", "V:1\nR:" + std::string(3000, 'r') + " >= 1\nP:/" + std::string(2000, 'p') + "\nm:1\nX:\n",
     [](const Package& p) {
         EXPECT_EQ(p.getRequire(0)->getName(), std::string(3000, 'r'));
         EXPECT_EQ(p.getProvide(0)->getName(), "/" + std::string(2000, 'p'));
     }},
};

TEST_F(CacheTest, RecordShapes) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        const auto p = readOne(shape.record);
        // Stops the whole test on a null result, since the next line dereferences it.
        ASSERT_NE(p, nullptr);
        shape.check(*p);
    }
}

TEST_F(CacheTest, UnknownTagsAreLoggedAsWarnings) {
    // Has to exist before the read, because the warning is written while the record is parsed. The
    // expected text keeps the message's exact spelling.
    wxtest::StderrCapture err;
    readOne("V:1\nQ:anything\nX:\n");
    EXPECT_EQ(err.text(), "Warning: unknow tag in cache, whole line is: Q:anything\n");
}

struct Broken {
    const char* name;
    std::string record;
    std::string first;  // the error's own text; empty: not compared (internal errors)
    std::string line;   // the added line, empty when there is none
    // The first number of the expected failure text: 3 for bad digests and the empty provide, 1
    // for the other rows.
    int errorClass;
};

// The two blanks after "line" belong to the message. addedLine(2, "X") gives "Error in
// Package::createFromCache: input line  2: X".
std::string addedLine(int number, const std::string& text) {
    return "Error in Package::createFromCache: input line  " + std::to_string(number) + ": " + text;
}

TEST_F(CacheTest, BrokenRecords) {
    // The line number shows when a value is examined. Numbers, the package digest and the file
    // name are converted once the record is complete, so their errors name the X line; a file's
    // digest fails on its own line. A P line needs a line after it, because the reader looks there
    // for m and 5, so input ending at P:foo is an ordering error rather than an unexpected end. In
    // the (none) row the message shows the raw line, although what remains after removing (none)
    // is too short.
    const Broken rows[] = {
        {"one character", "V:1\nX\n", Messages::get("err_cache_shortline"), addedLine(2, "X"), 1},
        {"empty line", "N:a\n\nX:\n", Messages::get("err_cache_shortline"), addedLine(2, ""), 1},
        {"only (none)", "(none)\n", Messages::get("err_cache_shortline"), addedLine(1, "(none)"), 1},
        {"no colon", "N-a\n", Messages::get("err_cache_semicolon"), addedLine(1, "N-a"), 1},
        {"tag twice", "N:a\nN:b\n", Messages::get("err_cache_multitag"), addedLine(2, "N:b"), 1},
        {"single after repeatable", "V:1\nR:b\nN:a\n", Messages::get("err_cache_descend"), addedLine(3, "N:a"), 1},
        {"no version", "N:a\nV:\nX:\n", Messages::get("err_cache_pkgvers"), addedLine(3, "X:"), 1},
        {"file ends after P", "V:1\nP:foo", Messages::get("err_cache_descend"), addedLine(2, "P:foo"), 1},
        {"file ends inside the record", "V:1\nN:a\n", Messages::get("err_cache_unexpend"), "", 1},
        {"empty file", "", Messages::get("err_cache_unexpend"), "", 1},
        {"bad number", "V:1\nf:12x\nX:\n", Messages::get("err_non_digit"), addedLine(3, "X:"), 1},
        {"number too large", "V:1\ns:2147483648\nX:\n", Messages::get("err_non_digit"), addedLine(3, "X:"), 1},
        {"bad digit among eight", "V:1\nB:1234567/\nX:\n", Messages::get("err_non_digit"), addedLine(3, "X:"), 1},
        {"bad digit after eight", "V:1\nB:12345678:\nX:\n", Messages::get("err_non_digit"), addedLine(3, "X:"), 1},
        {"bad file name", "V:1\nF:foo.tar\nX:\n", "Unable to create package object from file foo.tar", addedLine(3, "X:"), 1},
        {"bad md5", "V:1\nM:abc\nX:\n", "MD5 string size is not 32- 3 abc", addedLine(3, "X:"), 3},
        {"bad file md5", "V:1\nP:/a\nm:1\n5:xyz\nX:\n", "MD5 string size is not 32- 3 xyz", addedLine(4, "5:xyz"), 3},
        {"empty provide", "V:1\nP:\nX:\n", "", addedLine(2, "P:"), 3},
    };
    for (const Broken& row : rows) {
        SCOPED_TRACE(row.name);
        // Catches what the reader prints while failing, so that it does not clutter the test
        // output.
        wxtest::StderrCapture quiet;
        const std::string codes = std::to_string(row.errorClass) + ",1,1,3|";
        const std::string failure = wxtest::failureOf([&] { readOne(row.record); });
        // Rows without a text of their own compare just the codes and the added line, and leave
        // the rest of the message open.
        if (row.first.empty()) {
            EXPECT_THAT(failure, testing::StartsWith(codes + row.line + "\n"));
        } else {
            // The added line comes before the original error. For the one-character row this
            // expects "1,1,1,3|", the line from addedLine(2, "X"), a newline, the short-line
            // message and a final newline. Rows without an added line lose its newline too.
            EXPECT_EQ(failure, codes + (row.line.empty() ? "" : row.line + "\n") + row.first + "\n");
        }
    }
}

TEST_F(CacheTest, LogLinesOfBrokenRecords) {
    wxtest::StderrCapture quiet;
    EXPECT_THROW(readOne("V:1\nR:b\nN:a\n"), error);
    EXPECT_THROW(readOne("N:a\nN:b\n"), error);
    // Has no V line, so it fails at X. The log then lists the single-value tags with what was
    // read, empty ones included; the unknown Z is not among them.
    EXPECT_THROW(readOne("N:a\nL:2\nZ:3\nX:\n"), error);
    EXPECT_THROW(readOne("V:1\n"), error);
    // Read once after all four failures, so the searches below prove that each text is present but
    // not in which order.
    const std::string log = logText();
    EXPECT_NE(log.find("Invalid cache format: multi-occured fields mixed with single-occured fields\n"), std::string::npos);
    // The log form has no blank after the line number, unlike the exception's text, so addedLine
    // cannot be used here.
    EXPECT_NE(log.find("Error in Package::createFromCache: input line  3:N:a\n"), std::string::npos);
    EXPECT_NE(log.find("Invalid cache format: tag 'N' occured twice, second in 'N:b'\n"), std::string::npos);
    EXPECT_NE(log.find(" 'A=' 'E=' 'F=' 'L=2' 'N=a' 'V='\n"), std::string::npos) << log;
    EXPECT_NE(log.find("createFromCache(): package must terminated with 'X'\n"), std::string::npos);
}

// Reads records from a C stream the way the repository does: white space
// between records is skipped, the line counter runs over the whole file.
TEST_F(CacheTest, RecordsFromAFileShareTheLineCounter) {
    const std::string path = dir / "cache";
    wxtest::writeFile(path, "N:a\nV:1\nX:\n\n\n  N:b\nV:2\nX:\n# trailing comment\n");
    FILE* f = std::fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    int counter = 0;
    std::vector<std::unique_ptr<Package>> read;
    // The loop has two ways out: a clean end of file, or an exception. The trailing comment forces
    // the second, because '#' is not white space: the reader is called, skips the comment and
    // meets the end without a record.
    EXPECT_EQ(wxtest::failureOf([&] {
                  for (;;) {
                      int c = std::fgetc(f);
                      while (c != EOF && std::isspace(c)) c = std::fgetc(f);
                      if (c == EOF) break;
                      // Gives back the first character of the record, which the reader needs as
                      // its tag. One character of push-back is what the C library guarantees.
                      std::ungetc(c, f);
                      read.emplace_back(Package::createFromCache(f, &counter));
                  }
              }),
              "1,1,1,3|" + Messages::get("err_cache_unexpend") + "\n");
    std::fclose(f);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_STREQ(read[1]->getName(), "b");
    // Blank lines between records are skipped as characters, not counted as lines.
    EXPECT_EQ(counter, 7);

    wxtest::writeFile(path, "N:a\nV:1\nX:\nN:b\nV:2\nQ\n");
    f = std::fopen(path.c_str(), "r");
    counter = 0;
    delete Package::createFromCache(f, &counter);
    EXPECT_EQ(wxtest::failureOf([&] { delete Package::createFromCache(f, &counter); }),
              "1,1,1,3|" + addedLine(6, "Q") + "\n" + Messages::get("err_cache_shortline") + "\n");
    std::fclose(f);
}

TEST_F(CacheTest, DumpWritesTheRecordForm) {
    // The version is taken apart when written: epoch 2 goes to the E line and 1.0 to the V line,
    // and the missing release leaves an empty L line.
    RPMPackage p("foo", "2:1.0");
    p.setFileName("foo-1.0.noarch.rpm");
    p.setType('b');
    p.setArch("noarch");
    p.setFileTime(-1);
    p.setSize(1234);
    // 3000000000 does not fit a signed 32-bit number; less 4294967296 it is -1294967296, the value
    // expected below.
    p.setBuildTime(static_cast<int32_t>(3000000000u));
    p.addRequire("bar >= 1:2-3");
    p.addRequire("/bin/sh");
    p.addProvide("foo-feature");
    p.addProvide(DependencyPtr(new DependencyFile("/usr/bin/foo", 0100755, kCacheMd5, &p)));
    p.addProvide(DependencyPtr(new DependencyFile("/usr/lib/l.so", 0120777, "l.so.1", &p)));
    // Mode 0 and an empty digest are still written as m and 5 lines. Without any such line the
    // path would come back as a logical provide.
    p.addProvide(DependencyPtr(new DependencyFile("/etc/foo", 0, "", &p)));
    p.addConflict("baz < 2");
    p.addObsolete("foo-old");
    // The single-value tags come first and the lists after them, because the reader refuses a
    // single tag that follows a repeatable one. The m and 5 lines stay directly behind their P
    // line, which is how they are matched to it.
    const std::string expected = std::string(
                                     "F:foo-1.0.noarch.rpm\n"
                                     "N:foo\n"
                                     "E:2\n"
                                     "V:1.0\n"
                                     "L:\n"
                                     "A:noarch\n"
                                     "f:-1\n"
                                     "s:1234\n"
                                     "B:-1294967296\n"   // signed, as the reader takes it
                                     "M:00000000000000000000000000000000\n"
                                     "R:bar >= 1:2-3\n"
                                     "R:/bin/sh\n"
                                     "P:foo-feature\n"
                                     "P:/usr/bin/foo\n"
                                     "m:33261\n"
                                     "5:") +
                                 kCacheMd5 +
                                 "\n"
                                 "P:/usr/lib/l.so\n"
                                 "m:41471\n"
                                 "5:l.so.1\n"
                                 "P:/etc/foo\n"
                                 "m:0\n"
                                 "5:\n"
                                 "C:baz < 2\n"
                                 "O:foo-old\n"
                                 "X:\n";
    EXPECT_EQ(dumped(p), expected);
    // "F:other.rpm" and its newline are 12 characters.
    EXPECT_EQ(dumped(p, "other.rpm").substr(0, 12), "F:other.rpm\n");
}

TEST_F(CacheTest, DumpThenReadGivesTheSamePackage) {
    // The odd V lines hold epoch or release separators themselves, such as "1:" and "-2". The
    // writer has to split such a version so that the reader joins it to the same one again.
    const std::string records[] = {
        std::string("F:foo-1.0-2.x86_64.rpm\nN:foo\nE:1\nV:1.0\nL:2.el9\nA:x86_64\nf:1600000000\ns:99\nB:1500000000\nM:") +
            kCacheMd5 + "\nR:bar >= 2.0\nR:baz\nP:foo = 1:1.0-2.el9\nP:/usr/bin/foo\nm:33261\n5:" + kCacheMd5 +
            "\nP:/usr/share/foo\nm:16877\n5:\nP:/usr/lib/x.so\nm:41471\n5:x.so.1\nC:qux < 1\nO:foo-old <= 0.9\nX:\n",
        "F:bar_installed.deb\nN:bar\nV:1.0~rc1-1+deb12u1\nA:amd64\nP:bar-virtual (= 1.0)\nP:other\nX:\n",
        "N:plain\nV:0.1\nX:\n",
        // Every form the reader takes must come back from the writer.
        "N:old\nV:1.0\nf:-5\ns:-1\nB:-1\nX:\n",
        "N:limits\nV:1.0\nf:2147483647\ns:-2147483648\nB:2147483647\nX:\n",
        "N:epoch-only\nV:1:\nX:\n",
        "N:epoch-release\nV:1:\nL:3\nX:\n",
        "N:release-only\nV:-2\nX:\n",
        "N:hyphen\nV:-\nX:\n",
        "N:colons\nE:2\nV:1:0\nL:1-1\nX:\n",
        "F:x_1.deb\nN:deb-epoch-only\nV:7:\nX:\n",
    };
    for (const std::string& record : records) {
        SCOPED_TRACE(record);
        auto first = readOne(record);
        // A package just read has no type, and dump would write nothing; two empty texts would
        // then compare as equal.
        first->setType('s');
        const std::string text = dumped(*first);
        auto second = readOne(text);
        second->setType('s');
        // Compares the two dumps, not the dump with the record, since writing fills in what the
        // record left out, such as a file name.
        EXPECT_EQ(dumped(*second), text) << record;
        const Package& secondPackage = *second;
        const Package& firstPackage = *first;
        // typeid on a reference to a polymorphic class gives the object's real type, so a deb
        // package that came back as an rpm one would be noticed.
        EXPECT_EQ(typeid(secondPackage), typeid(firstPackage));
        // EXPECT_EQ on character pointers compares addresses. This asks for more than equal text:
        // both packages must share one stored copy of the name, and likewise of the architecture
        // below.
        EXPECT_EQ(second->getName(), first->getName());
        EXPECT_EQ(second->getArch(), first->getArch());
        EXPECT_EQ(second->getVersion().compare(first->getVersion()), 0);
        // Versions that compare as equal may be written differently, so the text is checked as
        // well.
        EXPECT_EQ(second->getVersion().toString(), first->getVersion().toString());
        EXPECT_EQ(second->getFileName(), first->getFileName());
        EXPECT_EQ(second->getMd5(), first->getMd5());
        EXPECT_EQ(second->getFileTime(), first->getFileTime());
        EXPECT_EQ(second->getBuildTime(), first->getBuildTime());
        EXPECT_EQ(second->getSize(), first->getSize());
        // Has to stop the test on a mismatch, because the loop indexes both lists by the first
        // one's size.
        ASSERT_EQ(second->provideList().size(), first->provideList().size());
        for (size_t i = 0; i < first->provideList().size(); ++i) {
            EXPECT_TRUE(second->getProvide(i)->equals(first->getProvide(i)));
            EXPECT_EQ(second->getProvide(i)->kind(), first->getProvide(i)->kind());
        }
        ASSERT_EQ(second->requireList().size(), first->requireList().size());
        for (size_t i = 0; i < first->requireList().size(); ++i) EXPECT_TRUE(second->getRequire(i)->equals(first->getRequire(i)));
    }
}

// Most records name their file "name-version-release.arch.rpm" of their own
// fields, and the package keeps no text for it but makes it when asked. The
// name stays the one read, whatever changes afterwards.
TEST_F(CacheTest, FileNamesStayAsRead) {
    // The first rows fit the record's own fields, once with an epoch that the file name leaves
    // out. The others miss narrowly: a dangling hyphen, another architecture, a doubled suffix, a
    // name or release one character off, a directory in front. A name wrongly taken as made from
    // the fields would come back changed in those rows.
    const struct {
        const char* file;
        const char* version;  // as the record's E, V and L lines give it
        const char* arch;
    } rows[] = {
        {"foo-1.0-2.x86_64.rpm", "1.0-2", "x86_64"},
        {"foo-1.0-2.x86_64.rpm", "3:1.0-2", "x86_64"},
        {"foo-1.0.noarch.rpm", "1.0", "noarch"},
        {"foo-1.0-.noarch.rpm", "1.0", "noarch"},
        {"foo-1.0-2.noarch.rpm", "1.0-2", "x86_64"},
        {"foo-1.0-2.x86_64.rpm.rpm", "1.0-2", "x86_64"},
        {"foo-1.0-2.x86_64.src.rpm", "1.0-2", "x86_64"},
        {"fo-1.0-2.x86_64.rpm", "1.0-2", "x86_64"},
        {"foo-1.0-22.x86_64.rpm", "1.0-2", "x86_64"},
        {"dir/foo-1.0-2.x86_64.rpm", "1.0-2", "x86_64"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        // Splits the text into the fields of the record: "3:1.0-2" gives E:3, V:1.0 and L:2.
        const Version version(row.version);
        std::string record = std::string("F:") + row.file + "\nN:foo\n";
        if (version.hasEpoch()) record += "E:" + std::to_string(version.getEpoch()) + "\n";
        record += "V:" + version.getVersion() + "\n";
        if (!version.getRelease().empty()) record += "L:" + version.getRelease() + "\n";
        record += std::string("A:") + row.arch + "\nX:\n";
        auto read = readOne(record);
        read->setType('u');
        EXPECT_TRUE(read->hasFileName());
        EXPECT_EQ(read->getFileName(), row.file);
        const std::string text = dumped(*read);
        EXPECT_EQ(text.substr(0, text.find('\n')), std::string("F:") + row.file);
        // If the name were simply rebuilt from the current fields, it would now contain i686.
        read->setArch("i686");
        EXPECT_EQ(read->getFileName(), row.file);

        // Each other field the name could be made of, changed: the name is the one set.
        for (int field = 0; field < 2; ++field) {
            // A fresh package for each field, so that the effect of one change cannot hide behind
            // the other.
            RenamablePackage p(row.version);
            p.setArch(row.arch);
            // Set after the architecture, so that the name can already match all the fields at
            // that moment, as it does after reading a record.
            p.setFileName(row.file);
            EXPECT_EQ(p.getFileName(), row.file);
            if (field == 0) p.rename("bar");
            else p.revise("9.9-9");
            EXPECT_EQ(p.getFileName(), row.file);
        }
    }
}

TEST_F(CacheTest, DumpRefusesIncompletePackages) {
    // Each of the three packages lacks exactly one thing, name, file name or type, so each message
    // below belongs to one cause.
    Package unnamed("", "1");
    unnamed.setFileName("x.rpm");
    unnamed.setType('s');
    Package noFile("foo", "1");
    noFile.setType('s');
    Package untyped("foo", "1");
    untyped.setFileName("x.rpm");
    wxtest::StderrCapture err;
    EXPECT_EQ(dumped(unnamed), "");
    EXPECT_EQ(dumped(noFile), "");
    EXPECT_EQ(dumped(untyped), "");
    // The messages must come in the order of the three calls. A plain Package without a file name
    // prints an empty one here, unlike the rpm record without an F line, which got a made-up name.
    EXPECT_EQ(err.text(),
              "Cant dump package if name or filename is empty(name= filename=x.rpm\n"
              "Cant dump package if name or filename is empty(name=foo filename=\n"
              "skip dump package of no type\n");
}

} // namespace
