#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/byte_source.h"
#include "core/log.h"
#include "packages/file_dependency.h"
#include "packages/package_pool.h"
#include "packages/package_records.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/test_support.h"

namespace {

// Gives the text a few bytes at a time, so that lines, records and the
// lines of a provide's file all cross the reader's buffer refills.
class Trickle : public ByteSource {
public:
    Trickle(std::string text, size_t step) : text(std::move(text)), step(step) {}
    size_t read(char* buffer, size_t capacity) override {
        const size_t n = std::min({capacity, step, text.size() - at});
        text.copy(buffer, n, at);
        at += n;
        return n;
    }

private:
    std::string text;
    size_t step;
    size_t at = 0;
};

// What matters of a package, in one line.
std::string described(const Package& p) {
    std::ostringstream out;
    out << p << " " << p.getFileName() << " " << p.getSize() << " " << p.getMd5().toString();
    for (const DependencyPtr& d : p.requireList()) out << " R:" << *d;
    for (const DependencyPtr& d : p.provideList()) {
        out << " P:" << *d;
        if (d->isFile()) out << "/" << static_cast<const DependencyFile&>(*d).getMode() << "/"
                             << static_cast<const DependencyFile&>(*d).getMd5Text();
    }
    for (const DependencyPtr& d : p.conflictList()) out << " C:" << *d;
    for (const DependencyPtr& d : p.obsoleteList()) out << " O:" << *d;
    return out.str();
}

std::vector<std::string> readAll(ByteSource& source, int* lines = nullptr) {
    PackageRecords records(source, "input");
    std::vector<std::string> all;
    while (std::unique_ptr<Package> p = records.next()) all.push_back(described(*p));
    if (lines != nullptr) *lines = records.lineCount();
    return all;
}

// The same records one at a time through Package::createFromCache, as the
// repository read them before: white space skipped between records.
std::vector<std::string> oneByOne(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> all;
    int counter = 0;
    for (int c; (c = in.get()) != EOF;) {
        if (std::isspace(c)) continue;
        in.unget();
        std::unique_ptr<Package> p(Package::createFromCache(in, &counter));
        all.push_back(described(*p));
    }
    return all;
}

std::string record(int i) {
    const std::string n = std::to_string(i);
    return "F:pkg" + n + "-1." + n + "-1.x86_64.rpm\nN:pkg" + n + "\nE:(none)\nV:1." + n + "\nL:1\nA:x86_64\ns:" + n +
           "\nM:0123456789abcdef0123456789abcdef\n# a comment\nR:lib" + n + " >= 2\nR:rpmlib(Feature) <= 1\nP:pkg" + n +
           " = 1." + n + "-1\nP:/usr/bin/pkg" + n + "\n5:0123456789abcdef0123456789abcdef\nm:33261\nP:/usr/lib/link" + n +
           "\nm:41471\n5:target" + n + "\nC:other" + n + "\nO:old" + n + " < 2\nX:\n";
}

TEST(PackageRecordsTest, ReadsWhatCreateFromCacheReads) {
    std::string text = "\n \t\n";
    for (int i = 0; i < 3000; ++i) text += record(i) + (i % 7 == 0 ? "\n\n  \n" : "");
    const std::vector<std::string> expected = oneByOne(text);
    ASSERT_EQ(expected.size(), 3000u);
    for (size_t step : {size_t(1), size_t(5), size_t(4096), size_t(1) << 20}) {
        SCOPED_TRACE(step);
        Trickle source(text, step);
        int lines = 0;
        EXPECT_EQ(readAll(source, &lines), expected);
        EXPECT_EQ(lines, 3000 * 21);
    }
    std::istringstream stream(text);
    StreamByteSource fromStream(stream);
    EXPECT_EQ(readAll(fromStream), expected);
}

// Values stay in the reader's buffer until their record is built, also
// while the buffer moves or grows for more of the record; lines rewritten
// without "(none)" are kept apart. Each input reads as createFromCache reads it.
TEST(PackageRecordsTest, ValuesSurviveTheBufferMoving) {
    using namespace std::string_literals;
    const std::string md5 = "0123456789abcdef0123456789abcdef";
    std::string manyFiles = "F:big-1-1.x86_64.rpm\nN:big\nV:1\nL:1\nM:" + md5 + "\nR:dep\n";
    for (int i = 0; i < 5000; ++i)  // about 370 KiB
        manyFiles += "P:/usr/share/big/file" + std::to_string(i) + "\n5:" + md5 + "\nm:" + std::to_string(33188 + i % 3) + "\n";
    manyFiles += "X:\n";
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"line ends with CR", "F:crlf-2-3.x86_64.rpm\r\nN:crlf\r\nV:2\r\nL:3\r\nP:/a/b\r\nm:33188\r\n5:" + md5 +
                                  "\r\nR:x >= 1\r\nX:\r\n" + record(1)},
        {"(none) in singles and file lines", "F:n-1-1.x86_64.rpm\nN:n(none)\nE:(none)\nV:1(none)\nL:(none)1\n"
                                             "s:1(none)2\nP:/a(none)/b\nm:(none)41471\n5:t(none)arget\nP:/c\nm:1\nX:\n" +
                                             record(2)},
        {"NUL bytes inside lines", "F:z-1-1.x86_64.rpm\nN:z\nV:1\nP:/a\0b\nm:1\nR:q\0r\nX:\n"s + record(3)},
        {"a record longer than the buffer", record(4) + manyFiles},
        {"the last line without its end", record(6) + "N:last\nV:1\nX:"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> expected;
        ASSERT_EQ(wxtest::failureOf([&] { expected = oneByOne(c.text); }), "none");
        ASSERT_EQ(expected.size(), 2u);
        for (size_t step : {size_t(1), size_t(7), size_t(4096), size_t(1) << 20}) {
            SCOPED_TRACE(step);
            Trickle source(c.text, step);
            std::vector<std::string> read;
            EXPECT_EQ(wxtest::failureOf([&] { read = readAll(source); }), "none");
            EXPECT_EQ(read, expected);
        }
    }
}

// Lines that are not the plain "T:value": blanks at either end, comments,
// "(none)", parentheses, bytes outside ASCII, short or broken lines. Each
// input reads, or fails, as createFromCache reads it.
TEST(PackageRecordsTest, UnusualLinesReadAsCreateFromCacheReadsThem) {
    using namespace std::string_literals;
    const std::string head = "F:u-1-1.x86_64.rpm\nN:u\nV:1\n";
    const std::string cases[] = {
        head + "R:x\t\nX:\n",
        head + " R:x\nX:\n",
        head + "\t# a comment\n#R:y\nR:x\nX:\n",
        head + "R:a(none)b\nX:\n",
        head + "R(none):x\nX:\n",
        head + "R:x (>= 1)\nP:x (= 2)\nX:\n",
        head + "R:\xa0x\xa0\nX:\n",
        head + "R:x\r\nC: y\r\nX:\r\n",
        head + "R:rpmlib(Feature) <= 1\nR:   spaced\nX:   \n",
        head + "R:x\nO:(none)\nC:\nX:\n",
        head + "s:12345678(none)9\nM:0123456789ABCDEF0123456789abcdef\nX:\n",
        head + "R\nX:\n",
        head + "Rx\nX:\n",
        head + ":x\nX:\n",
        head + "#\n\nX:\n",
        head + "P:/a\n#m:1\nm:2\nX:\n",
        head + "R:x\0y\nX:\n"s,
        head + "R:x\n",
    };
    const auto outcome = [](const std::function<std::vector<std::string>()>& read) {
        std::vector<std::string> packages;
        const std::string failure = wxtest::failureOf([&] { packages = read(); });
        std::string all = failure;
        for (const std::string& p : packages) all += "\n" + p;
        return all;
    };
    for (const std::string& c : cases) {
        SCOPED_TRACE(c);
        wxtest::LogCapture log;
        wxtest::StderrCapture quiet;  // the warning of an unknown tag
        const std::string text = c + record(1);
        const std::string expected = outcome([&] { return oneByOne(text); });
        for (size_t step : {size_t(1), size_t(4096)}) {
            Trickle source(text, step);
            EXPECT_EQ(outcome([&] { return readAll(source); }), expected) << step;
        }
    }
}

// A failed record reports the line counted from the start of the input and
// the last line read, as createFromCache does; the end of the input inside a
// record is reported without them.
TEST(PackageRecordsTest, ErrorsNameTheLine) {
    struct Case {
        const char* name;
        std::string text;
        std::string failure;
    } cases[] = {
        {"a bad second record", record(1) + "\nN:x\nV:1\nQ\nX:\n",
         "1,1,1,3|Error in Package::createFromCache: input line  24: Q\n"
         "Malformed package description:\none of the lines is too short to be a description.\n"},
        {"the input ends after a provide", "N:x\nV:1\nP:/a/b", "1,1,1,3|Error in Package::createFromCache: input line  3: "
                                                              "P:/a/b\nMalformed package description.\n"},
        {"the input ends inside a record", record(2) + "N:x\n", "1,1,1,3|The file is incomplete\n"},
        // The line named was read before the buffer grew for the next one.
        {"a bad file line where the buffer fills", [] {
             const std::string head = "N:x\nV:1\nR:";
             const std::string tail = "\nP:/a\nm:1\n5:xyz\n";
             return head + std::string(256 * 1024 - head.size() - tail.size(), 'r') + tail + "X:\n";
         }(),
         "3,1,1,3|Error in Package::createFromCache: input line  6: 5:xyz\nMD5 string size is not 32- 3 xyz\n"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxtest::LogCapture log;
        Trickle source(c.text, 3);
        EXPECT_EQ(wxtest::failureOf([&] { readAll(source); }), c.failure);
    }
}

// More records, or a longer one, than any real input holds: refused with an
// error naming the input and the line where the limit is passed, before
// memory grows any further.
TEST(PackageRecordsTest, LimitsRefuseTheInput) {
    PackageRecords::Limits limits;
    limits.records = 2;
    limits.recordBytes = 1000;
    struct Case {
        const char* name;
        std::string text;
        size_t read;  // records given out before the refusal
        std::string failure;
    } cases[] = {
        {"a third record", record(1) + record(2) + record(3), 2,
         "1,1,1,3|The file headers.gz holds more than 2 package descriptions and is not read.\n"},
        {"a record of many lines", record(1) + "N:x\nV:1\n" + std::string(200, 'x').insert(0, "R:") + "\n" +
                                       [] {
                                           std::string many;
                                           for (int i = 0; i < 100; ++i) many += "R:dependency" + std::to_string(i) + "\n";
                                           return many;
                                       }() + "X:\n",
         1,
         "1,1,1,3|A package description in the file headers.gz is longer than the limit of 1000 bytes.\n"
         "The limit is passed at line 78.\n"},
        {"one endless line", record(1) + "N:x\n" + "R:" + std::string(100000, 'r'), 1,
         "1,1,1,3|Line 23 of the file headers.gz is longer than the limit of 1000 bytes.\n"},
        {"one long line ended", record(1) + "N:" + std::string(5000, 'n') + "\nV:1\nX:\n", 1,
         "1,1,1,3|Line 22 of the file headers.gz is longer than the limit of 1000 bytes.\n"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxtest::LogCapture log;
        Trickle source(c.text, 4096);
        PackageRecords records(source, "headers.gz", limits);
        size_t read = 0;
        const std::string failure = wxtest::failureOf([&] {
            while (records.next()) ++read;
        });
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(failure, c.failure);
        EXPECT_TRUE(records.refused());
    }
}

// Read into a generation, as a repository reads its files, each record
// writes back as it was written: every field, the file name whether or not
// it is made of the fields, every dependency's text. So does a record read
// alone, without a generation.
TEST(PackageRecordsTest, RecordsReadIntoAGenerationWriteBackAsWritten) {
    const std::string tail = "f:0\ns:1000\nB:1700000000\nM:0123456789abcdef0123456789abcdef\n";
    const std::string records[] = {
        // File names made of the fields: epochs, releases with dots, arch
        // variants, names with dashes and digits.
        "F:foo-1.0-2.x86_64.rpm\nN:foo\nV:1.0\nL:2\nA:x86_64\n" + tail + "P:foo = 1.0-2\nX:\n",
        "F:foo-1.0-2.el9_3.1.x86_64.rpm\nN:foo\nE:3\nV:1.0\nL:2.el9_3.1\nA:x86_64\n" + tail +
            "R:bar >= 1:2.0-1.el9\nR:/bin/sh\nP:foo = 3:1.0-2.el9_3.1\nP:foo(x86-64) = 3:1.0-2.el9_3.1\nX:\n",
        "F:lib-2-3-4.5-6.noarch.rpm\nN:lib-2-3\nV:4.5\nL:6\nA:noarch\n" + tail + "P:lib-2-3 = 4.5-6\nC:lib-2-3-old\nO:lib2 < 4\nX:\n",
        "F:x11-font-7z-0.1.i686.rpm\nN:x11-font-7z\nV:0.1\nL:\nA:i686\n" + tail + "P:x11-font-7z = 0.1\nX:\n",
        // File names that are not.
        "F:foo-1.0-2.i686.rpm\nN:foo\nV:1.0\nL:2\nA:x86_64\n" + tail + "P:foo = 1.0-2\nX:\n",
        "F:foo-1.0-22.x86_64.rpm\nN:foo\nV:1.0\nL:2\nA:x86_64\n" + tail + "X:\n",
        "F:dir/foo-1.0-2.x86_64.rpm\nN:foo\nV:1.0\nL:2\nA:x86_64\n" + tail + "X:\n",
        "F:foo-3:1.0-2.x86_64.rpm\nN:foo\nE:3\nV:1.0\nL:2\nA:x86_64\n" + tail + "X:\n",
        "F:foo_1.0-2_amd64.deb\nN:foo\nV:1.0\nL:2\nA:amd64\n" + tail + "P:foo-virtual = 1.0\nX:\n",
        "F:dummy_filename_foo-1.0-2.rpm\nN:foo\nV:1.0\nL:2\nA:noarch\n" + tail + "X:\n",
    };
    std::string text;
    for (const std::string& record : records) text += record;

    PackagePool pool;
    Trickle source(text, 7);
    PackageRecords read(source, "input", *pool.current());
    std::istringstream alone(text);
    int counter = 0;
    for (const std::string& record : records) {
        SCOPED_TRACE(record);
        std::unique_ptr<Package> fromGeneration = read.next();
        ASSERT_NE(fromGeneration, nullptr);
        std::unique_ptr<Package> fromStream(Package::createFromCache(alone, &counter));
        for (Package* p : {fromGeneration.get(), fromStream.get()}) {
            p->setType('u');
            std::ostringstream written;
            p->dump(written);
            EXPECT_EQ(written.str(), record);
        }
    }
    EXPECT_EQ(read.next(), nullptr);
}

} // namespace
