/*
 * Runs the source that reads a gzip-compressed headers file from a mirror and turns its records
 * into packages, through to the download of the package files. The TalvoMirror fixture holds a
 * hand-made build description and writes matching headers files; a test loads them straight from
 * the local folder, or over HTTP inside wxtest::inPrivateHost, from nginx or a scripted server.
 * Findings from inside come back as one string and are compared outside. Headers must be written
 * before loadFull(), and downloads come after it, because the records give the packages their file
 * names, sizes and sums.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/build.h"
#include "catalogue/build_file_objects.h"
#include "core/error.h"
#include "packages/package.h"
#include "packages/repository.h"
#include "sources/source_talvo.h"
#include "transfer/file_fetcher.h"
#include "config/source_url.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/nginx.h"
#include "support/private_host.h"
#include "support/scripted_http.h"
#include "support/sample_source.h"
#include "support/test_support.h"

namespace {

// The folder part, talvo/18.0.2/, is the base for the description's directories, so writeHeaders()
// and the expected paths repeat it.
const std::string kConfig = "talvo/18.0.2/centos-7-x86_64.xml";

std::string record(const std::string& name) {
    return "F:" + name + "-1.0-1.x86_64.rpm\nN:" + name + "\nV:1.0\nL:1\nA:x86_64\ns:5\nX:\n";
}

// A build whose description names a directory and a headers file for each
// kind; the mirror holds the headers files below the description's folder.
class TalvoMirror : public testing::Test {
protected:
    void SetUp() override {
        build = std::make_shared<Build>(nullptr, "CentOS", "centos", "7", "x86_64", "", "", kConfig, "");
        // The description is filled in by hand, so no description file has to exist on the mirror.
        build->description = std::make_shared<BuildInfFile>();
        BuildInfFile& d = *build->description;
        d.release_id = "r1";
        d.build_dir = "dist-centos-7-x86_64";
        d.headers_file = "headers.gz";
        d.updates_dir = "updates-centos-7-x86_64";
        d.updates_headers_file = "headers.gz";
        d.thirdparty_dir = "thirdparty-centos-7-x86_64";
        d.thirdparty_headers_file = "headers.gz";
    }

    // Writes `content` gzip-compressed as the headers file of `dir`;
    // `truncate` drops that many bytes of the end (gunzip then fails after
    // giving out the whole text).
    void writeHeaders(const std::string& dir, const std::string& content, int truncate = 0) {
        const std::string folder = mirror.path() + "/talvo/18.0.2/" + dir;
        wxtest::runChecked({"mkdir", "-p", folder});
        wxtest::writeFile(folder + "/headers", content);
        // gzip replaces headers by headers.gz. With -f a second call may overwrite the file of an
        // earlier one, and -n leaves the name and time out of it.
        wxtest::runChecked({"gzip", "-n", "-f", folder + "/headers"});
        // A gzip file ends in 8 bytes of checksum and length. With `truncate` at 8 the compressed
        // text is still complete and only this check is gone.
        if (truncate != 0)
            wxtest::runChecked({"truncate", "-s", "-" + std::to_string(truncate), folder + "/headers.gz"});
    }

    // "name:type" of every package, in repository order.
    static std::string listing(const Repository& repository) {
        std::string text;
        for (const Package* p : repository.getPkgList()) text += std::string(p->getName()) + ":" + p->getType() + ";";
        return text;
    }

    wxtest::TempDir mirror;
    wxtest::TempDir target;
    std::shared_ptr<Build> build;
};

TEST_F(TalvoMirror, ServedHeadersGivePackagesOfTheSourcesKind) {
    struct Case {
        char kind;
        const char* dir;
        std::string content;
        const char* expected;
    };
    // Lines that are empty or hold only blanks and tabs are accepted before, between and after
    // records. The three rows also show that the kind selects the directory and becomes the
    // package type.
    const std::vector<Case> cases = {
        {'b', "dist-centos-7-x86_64", record("wx-a") + "\n \t\n" + record("wx-b") + "\n\n", "wx-a:b;wx-b:b;"},
        {'u', "updates-centos-7-x86_64", "\n" + record("wx-u"), "wx-u:u;"},
        {'t', "thirdparty-centos-7-x86_64", record("wx-t"), "wx-t:t;"},
    };
    for (const Case& c : cases) writeHeaders(c.dir, c.content);
    const std::string result = wxtest::inPrivateHost({}, [&] {
        wxtest::Nginx nginx(mirror.path());
        const FileFetcher fetcher(SourceUrl(nginx.url() + "/"), target.path(), nullptr);
        std::string text;
        for (const Case& c : cases) {
            // A repository for each kind; with a shared one the second listing would repeat the
            // packages of the first.
            Repository repository;
            SourceTalvo source(&repository, fetcher, build, c.kind);
            source.loadFull();
            text += listing(repository) + "|";
        }
        return text;
    });
    EXPECT_EQ(result, "wx-a:b;wx-b:b;|wx-u:u;|wx-t:t;|");
}

TEST_F(TalvoMirror, EmptyStreamGivesNoPackages) {
    // Empty text still gives a valid gzip file, so this is a file without records, not a missing
    // or damaged one.
    writeHeaders("dist-centos-7-x86_64", "");
    Repository repository;
    SourceDistTalvo source(&repository, FileFetcher(SourceUrl(mirror.path() + "/"), target.path(), nullptr), build);
    EXPECT_EQ(wxtest::failureOf([&] { source.loadFull(); }), "none");
    EXPECT_TRUE(repository.getPkgList().empty());
}

TEST_F(TalvoMirror, NoHeadersFileMeansNoRequestAndNoPackages) {
    build->description->headers_file.clear();
    const std::string result = wxtest::inPrivateHost({}, [&] {
        wxtest::Nginx nginx(mirror.path());
        Repository repository;
        SourceDistTalvo source(&repository, FileFetcher(SourceUrl(nginx.url() + "/"), target.path(), nullptr), build);
        source.loadFull();
        // Both numbers must be 0: the packages found and the lines in the server's access log.
        return std::to_string(repository.getPkgList().size()) + ";" + std::to_string(nginx.accessLog().size());
    });
    EXPECT_EQ(result, "0;0");
}

// A local mirror whose path holds blanks, quotes and a command substitution:
// the file is read as it is named and nothing else runs.
TEST_F(TalvoMirror, HeadersPathIsReadAsItStands) {
    // The mirror's path inside the name contains slashes, so this is a chain of nested folders,
    // which mkdir -p creates. The single quote would also end a single-quoted word in a shell.
    const std::string odd = mirror.path() + "/it's $(touch " + mirror.path() + "/ran) a;b";
    wxtest::runChecked({"mkdir", "-p", odd});
    writeHeaders("dist-centos-7-x86_64", record("wx-a"));
    // writeHeaders() knows only the usual place, so the finished tree is moved below the odd
    // folder afterwards.
    wxtest::runChecked({"mv", mirror.path() + "/talvo", odd + "/talvo"});
    Repository repository;
    SourceDistTalvo source(&repository, FileFetcher(SourceUrl(odd + "/"), target.path(), nullptr), build);
    source.loadFull();
    EXPECT_EQ(listing(repository), "wx-a:b;");
    // A shell expanding the path would have run touch and created this file.
    EXPECT_EQ(wxtest::modeOf(mirror.path() + "/ran"), -1);
}

TEST_F(TalvoMirror, ReadFailures) {
    const std::string prodpkg = "1,1,1,3|Failed to read the information about the product packages.\n";
    struct Case {
        const char* label;
        std::string content;
        int truncate;
        std::string error;     // prefix of the described error
        bool unableLine;
    };
    // In the first row wx-c follows the bad record and still must not be listed: reading ends at
    // the first record that fails.
    const std::vector<Case> cases = {
        {"bad record", record("wx-a") + "F:foo.tar\nV:1\nX:\n" + record("wx-c"), 0, prodpkg, true},
        // gunzip fails too, but the record's error is the one raised.
        {"bad record in a broken stream", record("wx-a") + "F:foo.tar\nV:1\nX:\n", 8, prodpkg, true},
        {"broken stream after good records", record("wx-a"), 8, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        writeHeaders("dist-centos-7-x86_64", c.content, c.truncate);
        wxtest::LogCapture log;
        Repository repository;
        SourceDistTalvo source(&repository, FileFetcher(SourceUrl(mirror.path() + "/"), target.path(), nullptr), build);
        const std::string failure = wxtest::failureOf([&] { source.loadFull(); });
        // An empty `error` leaves the text open: something must be raised, but not the message
        // about product packages, which belongs to bad records.
        if (c.error.empty()) {
            EXPECT_NE(failure, "none");
            EXPECT_EQ(failure.find("Failed to read the information"), std::string::npos) << failure;
        } else {
            EXPECT_EQ(failure, c.error);
        }
        // A failed load is not undone: the package read before the failure stays in the
        // repository.
        EXPECT_EQ(listing(repository), "wx-a:b;");
        // A mirror given as a local folder is read in place, so the log names the mirror's file
        // and not a copy under `target`.
        const std::string local = mirror.path() + "/talvo/18.0.2/dist-centos-7-x86_64/headers.gz";
        EXPECT_EQ(log.count("Error: Unable to process " + local + ": Error in Package::createFromCache"),
                  c.unableLine ? 1 : 0);
    }
}

// The headers file is decompressed in process: one that is not gzip, or
// inflates to one endless line (a small file made to fill the memory), is
// an error naming it and the line, not a failure to allocate.
TEST_F(TalvoMirror, BrokenOrHugeHeadersNameTheFile) {
    const std::string local = mirror.path() + "/talvo/18.0.2/dist-centos-7-x86_64/headers.gz";
    struct Case {
        const char* label;
        // A function, so that a text of 100 MiB exists only while its own case runs, and each case
        // replaces the headers file of the one before.
        std::function<void()> write;
        std::string failure;
    } cases[] = {
        {"plain text under the gzip name",
         [&] {
             // Called to create the folder; the gzip file it leaves is overwritten with plain text
             // by the next line.
             writeHeaders("dist-centos-7-x86_64", "");
             wxtest::writeFile(local, record("wx-a"));
         },
         "4,1,1,2|Failed to read the file " + local + ": incorrect header check.\n"},
        {"100 MiB of zero bytes",
         [&] { writeHeaders("dist-centos-7-x86_64", std::string(100 << 20, '\0')); },
         "1,1,1,3|Line 1 of the file " + local + " is longer than the limit of 67108864 bytes.\n"},
        {"a line of 100 MiB after three others",
         [&] { writeHeaders("dist-centos-7-x86_64", "F:wx-b-1.rpm\nN:wx-b\nV:1\nR:" + std::string(100 << 20, 'r')); },
         "1,1,1,3|A package description in the file " + local +
             " is longer than the limit of 67108864 bytes.\nThe limit is passed at line 4.\n"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.write();
        wxtest::LogCapture log;
        Repository repository;
        SourceDistTalvo source(&repository, FileFetcher(SourceUrl(mirror.path() + "/"), target.path(), nullptr), build);
        EXPECT_EQ(wxtest::failureOf([&] { source.loadFull(); }), c.failure);
        // In the last case the name and version were already read, but the record had not ended
        // when the limit was passed, so it gives no package.
        EXPECT_TRUE(repository.getPkgList().empty());
        EXPECT_EQ(log.count("Error: Unable to process"), 0);
    }
}

TEST_F(TalvoMirror, NameAndConstructionErrors) {
    const FileFetcher fetcher(SourceUrl(mirror.path() + "/"), target.path(), nullptr);
    Repository repository;
    {
        SourceDistTalvo source(&repository, fetcher, build);
        std::ostringstream out;
        source.printName(out);
        EXPECT_EQ(out.str(), "TalvoSource_b_r1");
        // The folder of kConfig, then the description's build_dir and a closing slash.
        EXPECT_EQ(source.fetcher.subdirsOffset, "talvo/18.0.2/dist-centos-7-x86_64/");
    }
    // This makes kind t unusable, so the loop covers both a kind that is not accepted and a known
    // one without a directory.
    build->description->thirdparty_dir.clear();
    for (char kind : {'x', 't'}) {
        SCOPED_TRACE(kind);
        const std::string failure = wxtest::failureOf([&] { SourceTalvo source(&repository, fetcher, build, kind); });
        // rfind(text, 0) == 0 tests for a prefix. The line number in the message is left
        // unchecked, so moving code within source_talvo.cpp does not break the test.
        EXPECT_EQ(failure.rfind("3,1,1,3|", 0), 0u) << failure;
        EXPECT_NE(failure.find("source_talvo.cpp, line "), std::string::npos) << failure;
    }
}

// The download step of an installation run over a loaded distribution
// source: rpm files come from the mirror checked by MD5; a package of size 0
// and a Debian package are left as they are; a present file is not fetched
// again (the headers file, fetched without a sum, is: one more request).
TEST_F(TalvoMirror, DownloadStepFetchesEachRpmByItsMd5) {
    const std::string dir = "dist-centos-7-x86_64";
    const std::string folder = mirror.path() + "/talvo/18.0.2/" + dir;
    wxtest::runChecked({"mkdir", "-p", folder + "/RPMS"});
    wxtest::writeFile(folder + "/RPMS/wx-a-1.0-1.x86_64.rpm", "AAAAA");
    // md5sum prints the sum as 32 hex digits followed by the file name; only the digits go into
    // the M: line.
    const std::string md5 = wxtest::runChecked({"md5sum", folder + "/RPMS/wx-a-1.0-1.x86_64.rpm"}).out.substr(0, 32);
    // The names in F: are relative to the folder of the headers file. Only wx-a has a sum;
    // wx-empty declares size 0, and wx-deb declares 5 bytes but is a Debian package.
    writeHeaders(dir, "F:RPMS/wx-a-1.0-1.x86_64.rpm\nN:wx-a\nV:1.0\nL:1\nA:x86_64\ns:5\nM:" + md5 + "\nX:\n" +
                          "F:RPMS/wx-empty-1.0-1.x86_64.rpm\nN:wx-empty\nV:1.0\nL:1\nA:x86_64\ns:0\nX:\n" +
                          "F:pool/wx-deb_1.0_amd64.deb\nN:wx-deb\nV:1.0\nA:amd64\ns:5\nX:\n");
    const std::string result = wxtest::inPrivateHost({}, [&] {
        wxtest::Nginx nginx(mirror.path());
        const FileFetcher fetcher(SourceUrl(nginx.url() + "/"), target.path(), nullptr);
        std::string text;
        // Both rounds share `target` and the server: the first requests the headers file and the
        // rpm, which makes 2, the second only the headers file, which makes 3 in total.
        for (int round = 0; round < 2; ++round) {
            Repository repository;
            SourceDistTalvo source(&repository, fetcher, build);
            source.loadFull();
            const cpkgs_t packages(repository.getPkgList().begin(), repository.getPkgList().end());
            repository.downloadPackages(packages);
            for (const Package* p : packages) {
                const std::string& file = p->getFileName();
                // A fetched package has its file name changed to the path under `target`; one that
                // was skipped keeps the name from its record.
                const bool local = file.rfind(target.path() + "/", 0) == 0;
                text += std::string(p->getName()) + "=" + (local ? wxtest::readFile(file) : file) + ";";
            }
            // nginx logs a request after answering it: wait for the lines
            // the round should have added.
            text += std::to_string(nginx.requests(round == 0 ? 2 : 3).size()) + "|";
        }
        return text;
    });
    EXPECT_EQ(result,
              "wx-a=AAAAA;wx-empty=RPMS/wx-empty-1.0-1.x86_64.rpm;wx-deb=pool/wx-deb_1.0_amd64.deb;2|"
              "wx-a=AAAAA;wx-empty=RPMS/wx-empty-1.0-1.x86_64.rpm;wx-deb=pool/wx-deb_1.0_amd64.deb;3|");
}

// A server that sends more of a package than its record declares is stopped
// at the declared size, however it ends the body, with the download error;
// nothing of the package is kept. The declared bytes, or fewer, arrive as
// before.
TEST_F(TalvoMirror, APackageDownloadEndsAtItsDeclaredSize) {
    const std::string dir = "dist-centos-7-x86_64";
    const std::string file = "talvo/18.0.2/" + dir + "/RPMS/wx-a-1.0-1.x86_64.rpm";
    // 5 + 1048576 = 1048581 bytes. The text starts with the declared ones, so its first 5 bytes
    // alone would match the MD5 sum; the surplus has to cause the failure.
    const std::string grown = "AAAAA" + std::string(1 << 20, 'x');
    // The last row declares 9 bytes and gets 5 whose sum matches, which is accepted: the declared
    // size is an upper bound, not an exact length.
    const struct {
        const char* what;
        int declared;
        std::string answer;
        std::string expected;   // "@URL@" for the server's
    } rows[] = {
        {"the declared bytes", 5, wxtest::httpHead("200 OK", "Content-Length: 5\r\n") + "AAAAA", "AAAAA"},
        {"more, with its length", 5,
         wxtest::httpHead("200 OK", "Content-Length: " + std::to_string(grown.size()) + "\r\n") + grown,
         "4,1,1,2|Failed to download the file @URL@" + file + ":\nthe file is larger than 5 bytes\n"},
        {"more, ended by the connection", 5, wxtest::httpHead("200 OK") + grown,
         "4,1,1,2|Failed to download the file @URL@" + file + ":\nthe file is larger than 5 bytes\n"},
        {"more, chunked", 5, wxtest::httpHead("200 OK", "Transfer-Encoding: chunked\r\n") + wxtest::chunkedBody(grown),
         "4,1,1,2|Failed to download the file @URL@" + file + ":\nthe file is larger than 5 bytes\n"},
        {"fewer than declared", 9, wxtest::httpHead("200 OK") + "AAAAA", "AAAAA"},
    };
    const std::string md5 = wxtest::runChecked({"md5sum"}, "AAAAA").out.substr(0, 32);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        writeHeaders(dir, "F:RPMS/wx-a-1.0-1.x86_64.rpm\nN:wx-a\nV:1.0\nL:1\nA:x86_64\ns:" +
                              std::to_string(row.declared) + "\nM:" + md5 + "\nX:\n");
        const std::string headers = wxtest::readFile(mirror.path() + "/talvo/18.0.2/" + dir + "/headers.gz");
        // New for each row: a file left by an earlier row would count as present and not be
        // fetched again.
        wxtest::TempDir downloads;
        const std::string result = wxtest::inPrivateHost({}, [&] {
            wxtest::ScriptedHttpServer server([&](int, const std::string& head) {
                // Looks at the request line only; the blank after headers.gz marks the end of the
                // path in it.
                if (wxtest::contains(head.substr(0, head.find('\n')), "/headers.gz "))
                    return wxtest::ScriptedAnswer::of(
                        wxtest::httpHead("200 OK", "Content-Length: " + std::to_string(headers.size()) + "\r\n") +
                        headers);
                return wxtest::ScriptedAnswer::of(row.answer);
            });
            Repository repository;
            SourceDistTalvo source(&repository, FileFetcher(SourceUrl(server.url()), downloads.path(), nullptr), build);
            source.loadFull();
            Package* package = repository.getPkgList().at(0);
            std::string outcome = wxtest::failureOf([&] { source.downloadPackage(package); });
            if (outcome == "none") outcome = wxtest::readFile(package->getFileName());
            const std::string kept = downloads / file;
            // After a failure neither the final file nor its .tmp may remain; the added text then
            // makes the comparison fail.
            if (outcome != "AAAAA" && (wxtest::exists(kept) || wxtest::exists(kept + ".tmp"))) outcome += " (kept)";
            // The server's address is known only while it runs, so it is replaced by the mark that
            // the rows use.
            return wxtest::replacedEvery(outcome, server.url(), "@URL@");
        });
        EXPECT_EQ(row.expected, result);
    }
}

// A record's file name that climbs out of the mirror's folder is refused by
// the fetcher: nothing is requested and nothing is written outside the target.
TEST_F(TalvoMirror, RecordClimbingOutOfTheTargetIsRefused) {
    // The headers file belongs three folders below the target (talvo, 18.0.2,
    // dist-centos-7-x86_64), so five steps up end two folders above it.
    writeHeaders("dist-centos-7-x86_64",
                 "F:../../../../../escaped-1.0-1.x86_64.rpm\nN:escaped\nV:1.0\nL:1\nA:x86_64\ns:5\nX:\n");
    const std::string result = wxtest::inPrivateHost({}, [&] {
        wxtest::Nginx nginx(mirror.path());
        Repository repository;
        SourceDistTalvo source(&repository, FileFetcher(SourceUrl(nginx.url() + "/"), target.path(), nullptr), build);
        source.loadFull();
        const cpkgs_t packages(repository.getPkgList().begin(), repository.getPkgList().end());
        const std::string failure = wxtest::failureOf([&] { repository.downloadPackages(packages); });
        // The single request is the one for the headers file, and the package keeps the file name
        // from its record.
        return std::string(failure == "none" ? "downloaded" : "refused") + ";" +
               std::to_string(nginx.requests(1).size()) + ";" + packages.at(0)->getFileName();
    });
    EXPECT_EQ(result, "refused;1;../../../../../escaped-1.0-1.x86_64.rpm");
}

// The sample source's own build: its description, its generated headers file
// and its rpm files, served by nginx; every package arrives unchanged.
TEST(TalvoSampleSource, DistributionOfTheSampleBuildDownloadsEveryRpm) {
    const std::string source = wxtest::sampleSourceDirectory();
    BuildFileObjects objects;
    auto sample = std::make_shared<Build>(nullptr, "Linux", "CentOS", "7", "x86_64", "", "", kConfig, "");
    sample->description = std::make_shared<BuildInfFile>(BuildInfFile::load(source + "/" + kConfig, kConfig, objects));
    wxtest::TempDir target;
    const std::string result = wxtest::inPrivateHost({}, [&] {
        wxtest::SampleSourceServer server;
        Repository repository;
        SourceDistTalvo dist(&repository, FileFetcher(SourceUrl(server.url()), target.path(), nullptr), sample);
        dist.loadFull();
        const cpkgs_t packages(repository.getPkgList().begin(), repository.getPkgList().end());
        repository.downloadPackages(packages);
        std::string text = std::to_string(packages.size()) + ";";
        for (const Package* p : packages) {
            const std::string name = p->getFileName().substr(p->getFileName().rfind('/') + 1);
            const std::string served = source + "/talvo/18.0.2/dist-centos-7-x86_64/" + name;
            // Only a mismatch adds text, so the expected "6;" means six packages, all of type b
            // and equal to the served files.
            if (p->getType() != 'b' || wxtest::readFile(p->getFileName()) != wxtest::readFile(served))
                text += "differs:" + name + ";";
        }
        return text;
    });
    EXPECT_EQ(result, "6;");
}

} // namespace
