/*
 * Exercises FileFetcher against an nginx serving a temporary directory, and against that same
 * directory read as a local source. A network test puts files into the served directory, then runs
 * a lambda inside withNginx that fetches them and folds what happened into one string, which is
 * compared once withNginx has returned. The helper got() turns a fetched path and its content, or
 * the error thrown, into text, so successes and refusals are compared in the same way. Request
 * lines, log checks and display calls are appended to that string where they matter, which makes
 * their order part of the expectation.
 */
#include <cctype>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/fileops.h"
#include "core/log.h"
#include "core/md5.h"
#include "transfer/download_progress.h"
#include "transfer/downloader.h"
#include "transfer/http_error.h"
#include "transfer/file_fetcher.h"
#include "support/error_text.h"
#include "support/endless_http.h"
#include "support/log_capture.h"
#include "support/processes.h"
#include "support/tcp_relay.h"
#include "support/test_ca.h"
#include "transfer/curl_handle.h"
#include "transfer_fixture.h"

namespace {

using transfertest::bytes;
using transfertest::requestsOf;
using transfertest::withNginx;
using transfertest::World;

// Several expected strings below spell this text out instead of using the constant, so a change
// here has to be made there too.
const std::string kContent = "package bytes";

// The sum is taken by md5OfFile, so the text first goes into a file. That file has a temporary
// directory of its own, which keeps it out of the served and target directories the tests look
// into.
std::string md5Of(const std::string& text) {
    wxtest::TempDir dir;
    wxtest::writeFile(dir / "f", text);
    return md5OfFile(dir / "f");
}

// What getFile gave: the path below the target (or "local:" + the path below
// the served directory) and the file's text, or the error.
std::string got(const World& world, FileFetcher& fetcher, const std::string& path, const std::string& md5 = "",
                const std::string& localName = "") {
    // The read of the fetched file is inside the try as well. An exception of a type other than
    // error is not turned into text and leaves the helper.
    try {
        const std::string local = fetcher.getFile(path, md5, localName);
        std::string where = local;
        // The comparison includes the slash, so a sibling directory whose name merely begins like
        // the target's is not taken for it. With the target "/tmp/t", the first 7 characters of
        // "/tmp/t/pool/x" match and "pool/x" remains. A path below neither directory stays whole
        // and so shows up in the comparison.
        if (local.compare(0, world.target.path().size() + 1, world.target.path() + "/") == 0)
            where = local.substr(world.target.path().size() + 1);
        else if (local.compare(0, world.served.path().size() + 1, world.served.path() + "/") == 0)
            where = "local:" + local.substr(world.served.path().size() + 1);
        return where + "=" + wxtest::readFile(local);
    } catch (const error& e) {
        return wxtest::describeError(e);
    }
}

// The source is named by a catalogue in the served root, and paths are resolved against the
// directory of that catalogue: "pool/pkg.rpm" is requested as "/pool/pkg.rpm". Without
// makeProgress the fetcher has no way to make displays.
FileFetcher networkFetcher(const wxtest::Nginx& nginx, const World& world,
                           const DownloadProgressSinkMaker& makeProgress = nullptr) {
    return FileFetcher(SourceUrl(nginx.url() + "/products.inf3"), world.target.path(), makeProgress);
}

// Displays that write what they are told into one shared list, each call
// after the number of its display (counted from 1 in the order made).
class ProgressCalls {
public:
    // The returned function and the displays it makes refer back to this object, so it must
    // outlive the fetchers using them. The tests declare it before the fetcher for that reason.
    // The number is raised as a display is made, so the first one gets 1.
    DownloadProgressSinkMaker maker() {
        return [this] { return std::make_shared<Display>(*this, ++made); };
    }
    // The calls so far, each followed by ";".
    std::string text() const {
        std::string joined;
        for (const std::string& call : calls) joined += call + ";";
        return joined;
    }

private:
    // A display keeps no record itself: its calls go into the owner's list, so calls of different
    // displays stay in the order in which they came.
    class Display : public DownloadProgressSink {
    public:
        Display(ProgressCalls& owner, int number) : owner(owner), number(number) {}
        void observeValue(const ProgressValuePtr&) override { say("counter"); }
        void observeFile(const ProgressValuePtr& bytes, const ProgressValuePtr& retry) override {
            // A missing pointer for either counter gives a different text, so the expected "file"
            // also proves that both were passed.
            say(bytes && retry ? "file" : "file without counters");
        }
        void setQuiet(bool on) override { say(on ? "quiet" : "loud"); }
        void startFile(const std::string& title) override { say("start " + title); }
        void finishFile(bool completed) override { say(completed ? "finish completed" : "finish"); }
        void releaseFile() noexcept override { say("release"); }

    private:
        // Display 1 told to start "pool/pkg.rpm" adds "1 start pool/pkg.rpm".
        void say(const std::string& what) { owner.calls.push_back(std::to_string(number) + " " + what); }
        ProgressCalls& owner;
        int number;
    };

    // Counts displays made, not downloads: two fetches on one display both carry the same number.
    int made = 0;
    std::vector<std::string> calls;
};

// The first call downloads the file and the second finds it in the target with the matching sum,
// so one request is logged for two results. Both use display 1. The second round has no "file"
// call, since no transfer starts, and its finish says completed.
TEST(FileFetcherTest, APresentFileWithTheRightSumCostsNoRequest) {
    World world;
    world.put("pool/pkg.rpm", kContent);
    const std::string result = withNginx(world, "", [&](wxtest::Nginx& nginx) {
        ProgressCalls progress;
        FileFetcher fetcher = networkFetcher(nginx, world, progress.maker());
        std::string text = got(world, fetcher, "pool/pkg.rpm", md5Of(kContent)) + "; ";
        text += got(world, fetcher, "pool/pkg.rpm", md5Of(kContent)) + "; ";
        text += requestsOf(nginx, 1) + "; ";
        return text + progress.text();
    });
    // The display is told the second time that the file was there already.
    EXPECT_EQ("pool/pkg.rpm=package bytes; pool/pkg.rpm=package bytes; GET /pool/pkg.rpm HTTP/1.1 200; "
              "1 start pool/pkg.rpm;1 file;1 finish;1 release;1 start pool/pkg.rpm;1 finish completed;1 release;",
              result);
}

// With no sum to compare, a file already in the target says nothing about being current, so two
// calls make two requests.
TEST(FileFetcherTest, WithoutASumTheFileIsFetchedAgainAndReplacesTheOld) {
    World world;
    world.put("products.inf3", "new catalogue");
    const std::string result = withNginx(world, "", [&](wxtest::Nginx& nginx) {
        FileFetcher fetcher = networkFetcher(nginx, world);
        wxtest::writeFile(world.target / "products.inf3", "old catalogue");
        // Longer than the 13 bytes of the new content, so a download that wrote over these bytes
        // without cutting them off would leave a visible tail in the result.
        wxtest::writeFile(world.target / "products.inf3.tmp", "stale bytes of an earlier run, longer than the file");
        std::string text = got(world, fetcher, "products.inf3");
        text += " tmp:" + std::to_string(wxtest::exists(world.target / "products.inf3.tmp"));
        text += " " + got(world, fetcher, "products.inf3");
        return text + " " + std::to_string(nginx.requests(2).size());
    });
    EXPECT_EQ("products.inf3=new catalogue tmp:0 products.inf3=new catalogue 2", result);
}

// The request keeps the path as given while the local name gets "_" for ":" and "?"; "=" stays.
// For "dir/a?b=c" the server takes the part after "?" as a query and answers with "dir/a", while
// the local file is "dir/a_b=c". The last "=" in the expected text comes from got().
TEST(FileFetcherTest, LocalNamesReplaceCharactersTheUrlKeeps) {
    World world;
    world.put("dir/x:y.rpm", "colon");
    world.put("dir/a", "queried");
    const std::string result = withNginx(world, "", [&](wxtest::Nginx& nginx) {
        FileFetcher fetcher = networkFetcher(nginx, world);
        std::string text = got(world, fetcher, "dir/x:y.rpm") + "; ";
        text += got(world, fetcher, "dir/a?b=c") + "; ";
        return text + requestsOf(nginx, 2);
    });
    EXPECT_EQ("dir/x_y.rpm=colon; dir/a_b=c=queried; GET /dir/x:y.rpm HTTP/1.1 200; GET /dir/a?b=c HTTP/1.1 200",
              result);
}

// An offset gets a closing slash when it lacks one, and an empty offset adds nothing: "a", "" and
// "b/" give "a/b/". The offset is also part of the local path.
TEST(FileFetcherTest, OffsetsAccumulateIntoTheUrl) {
    World world;
    world.put("a/b/x.rpm", "deep");
    const std::string result = withNginx(world, "", [&](wxtest::Nginx& nginx) {
        FileFetcher fetcher = networkFetcher(nginx, world);
        fetcher.addSubdirsOffset("a");
        // Copied after the first offset, so the copy starts from "a/". What it adds afterwards
        // must not reach the fetcher it came from, which still reads "a/" at the end.
        FileFetcher narrowed(fetcher);
        narrowed.addSubdirsOffset("");
        narrowed.addSubdirsOffset("b/");
        return narrowed.subdirsOffset + " " + got(world, narrowed, "x.rpm") + " " + fetcher.subdirsOffset;
    });
    EXPECT_EQ("a/b/ a/b/x.rpm=deep a/", result);
}

// The bytes go to the ".tmp" name and replace the file only after their sum has been checked. A
// refusal therefore leaves the old file untouched and the refused bytes beside it, unlike a failed
// download, which removes its temporary file.
TEST(FileFetcherTest, AWrongSumKeepsTheOldFileAndTheTemporaryOne) {
    World world;
    world.put("pkg.rpm", kContent);
    const std::string result = withNginx(world, "", [&](wxtest::Nginx& nginx) {
        FileFetcher fetcher = networkFetcher(nginx, world);
        wxtest::writeFile(world.target / "pkg.rpm", "old");
        wxtest::LogCapture log(2);
        std::string upper = md5Of(kContent);
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF, and plain char may be signed.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // An upper-case sum never matches: downloaded, then refused.
        std::string text = got(world, fetcher, "pkg.rpm", upper) + "|";
        text += wxtest::readFile(world.target / "pkg.rpm") + "|" + wxtest::readFile(world.target / "pkg.rpm.tmp") + "|";
        // The log names the sum computed from the downloaded bytes, in lower case, not the one
        // asked for.
        return text + std::to_string(log.contains("MD5 mismatch: " + md5Of(kContent)));
    });
    EXPECT_EQ("4,1,1,2|The MD5 checksum of the " + world.target / "pkg.rpm.tmp" +
                  " file does not match the value specified in the configuration file.\n|old|package bytes|1",
              result);
}

// What stands where a file goes is summed, to spare its download, only
// when it is a regular file: a FIFO or a device read for the sum never ends
// (the fetch hung). A mirror copy follows no link: a link planted in it is
// replaced by the file, even one to a file with the right bytes outside it.
TEST(FileFetcherTest, OnlyARegularFileInThePlaceIsSummed) {
    World world;
    world.put("pkg.rpm", kContent);
    wxtest::TempDir outside;
    wxtest::writeFile(outside / "same", kContent);
    ASSERT_EQ(0, ::mkfifo((outside / "fifo").c_str(), 0600));
    // The cases pair what stands in the place with the mirror copy setting. A link is followed to
    // a regular file outside only without mirror copies; there the sum matches and nothing is
    // downloaded. In the other cases the place ends up as a regular file with the served bytes.
    struct Case {
        std::string name;
        std::string link;   // the place links there; "fifo": the place is a FIFO
        bool mirrorCopies;
        std::string expected;   // the place afterwards, and whether the fetch kept what it found
    } cases[] = {
        {"link to a FIFO, mirror copy", outside / "fifo", true, "file=package bytes; fetched"},
        {"link to a FIFO", outside / "fifo", false, "file=package bytes; fetched"},
        {"link to /dev/zero, mirror copy", "/dev/zero", true, "file=package bytes; fetched"},
        {"link to /dev/zero", "/dev/zero", false, "file=package bytes; fetched"},
        {"a FIFO, mirror copy", "fifo", true, "file=package bytes; fetched"},
        {"link to the right bytes outside, mirror copy", outside / "same", true, "file=package bytes; fetched"},
        {"link to the right bytes outside", outside / "same", false, "link=package bytes; kept"},
    };
    for (const Case& c : cases) {
        const std::string result = withNginx(world, "", [&](wxtest::Nginx& nginx) {
            // The fetch runs in a child process so that the alarm, whose default action ends the
            // process, stops that child and not the whole test run.
            return wxtest::inChild([&] {
                // A fetch that reads forever ends the child.
                ::alarm(20);
                const std::string place = world.target / "pkg.rpm";
                ::unlink(place.c_str());
                // Both calls return 0 on success, so a nonzero value of whichever ran means the
                // place was not laid. The unlink before it clears what the previous case left, as
                // either call fails on an existing name.
                if (c.link == "fifo" ? ::mkfifo(place.c_str(), 0600) : ::symlink(c.link.c_str(), place.c_str()))
                    return std::string("cannot lay the place");
                FileFetcher fetcher = networkFetcher(nginx, world);
                fetcher.setMirrorCopies(c.mirrorCopies);
                const std::string local = fetcher.getFile("pkg.rpm", md5Of(kContent));
                // lstat looks at the link itself; stat would follow it and report a regular file
                // in both outcomes.
                struct stat st;
                ::lstat(local.c_str(), &st);
                return std::string(S_ISLNK(st.st_mode) ? "link=" : "file=") + wxtest::readFile(local) +
                       (fetcher.lastKept() ? "; kept" : "; fetched");
            });
        });
        EXPECT_EQ(c.expected, result) << c.name;
        // Checked after every case, because the bytes outside must survive whether the link to
        // them was kept or replaced.
        EXPECT_EQ(kContent, wxtest::readFile(outside / "same")) << c.name;
    }
}

TEST(FileFetcherTest, ALocalSourceIsUsedInPlace) {
    World world;
    world.put("pool/pkg.rpm", kContent);
    // A path instead of a URL makes this a local source. Files are looked up beside the named
    // catalogue, which this test does not create, and getFile returns their path in the served
    // directory.
    FileFetcher fetcher(SourceUrl(world.served / "products.inf3"), world.target.path(), nullptr);
    const std::string sum = md5Of(kContent);
    // A directory counts as not found, just like a missing name, and a wrong sum is refused
    // although nothing was downloaded. The error then names the served file, not a temporary one.
    struct Case {
        std::string path, md5, expected;
    } cases[] = {
        {"pool/pkg.rpm", sum, "local:pool/pkg.rpm=" + kContent},
        {"pool/pkg.rpm", "", "local:pool/pkg.rpm=" + kContent},
        {"pool/missing.rpm", "", "4,2,1,1|The file " + world.served / "pool/missing.rpm" + " was not found.\n"},
        {"pool", "", "4,2,1,1|The file " + world.served / "pool" + " was not found.\n"},
        {"pool/pkg.rpm", std::string(32, '0'),
         "4,1,1,2|The MD5 checksum of the " + world.served / "pool/pkg.rpm" +
             " file does not match the value specified in the configuration file.\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, got(world, fetcher, c.path, c.md5)) << c.path;
    EXPECT_EQ("", wxtest::run({"ls", "-A", world.target.path()}).out);   // nothing copied
}

// Names that leave their directory, and names with a NUL byte: the system
// and libcurl end a name there, so such a name once fetched the file of its
// first part and wrote it in place of its ".tmp", over the present file of
// that name, which a failed check then left holding what it refused.
TEST(FileFetcherTest, NamesThatLeaveTheirDirectoryOrHoldANulByteAreRefusedBeforeAnyRequest) {
    World world;
    world.put("pool/pkg.rpm", kContent);
    const std::string result = withNginx(world, "", [&](wxtest::Nginx& nginx) {
        FileFetcher fetcher = networkFetcher(nginx, world);
        // This source lies one level down, in "pool", so "../../" climbs out of the served
        // directory while "sub/.././pkg.rpm" stays inside "pool".
        FileFetcher local(SourceUrl(world.served / "pool/products.inf3"), world.target.path(), nullptr);
        wxtest::run({"mkdir", world.target / "pool"});
        wxtest::writeFile(world.target / "pool/pkg.rpm", "present");
        // The length is given because a string built from the literal alone would stop at the NUL:
        // 12 characters of "pool/pkg.rpm", the NUL and "x" make 14. The octal escape ends before
        // "x", which is not an octal digit.
        const std::string nul("pool/pkg.rpm\0x", 14);
        std::string text;
        text += got(world, fetcher, "../../etc/passwd") + "|";
        text += got(world, fetcher, "pool/pkg.rpm", "", "../outside.rpm") + "|";
        // Here the climb is hidden: "x" is entered and left again by the first "..", and the
        // second one goes above the target.
        text += got(world, fetcher, "pool/pkg.rpm", "", "x/./../../outside.rpm") + "|";
        text += got(world, local, "../../pool/pkg.rpm") + "|";
        // The NUL name is tried with a sum that does not fit and with one that does, since the
        // refusal must not depend on the sum.
        text += got(world, fetcher, nul, md5Of("another")) + "|";
        text += got(world, fetcher, nul, md5Of(kContent)) + "|";
        text += got(world, fetcher, "pool/pkg.rpm", "", nul) + "|";
        text += got(world, local, nul) + "|";
        // Counted before the working fetches below, so the 0 covers exactly the refused names. The
        // file that was present must still hold its own text.
        text += std::to_string(nginx.requests().size()) + "|" + wxtest::readFile(world.target / "pool/pkg.rpm") + "|";
        // ".." that stays inside works.
        text += got(world, fetcher, "pool/pkg.rpm", "", "sub/../kept.rpm") + "|";
        // No "sub" directory is made here, and the path comes back as "pool/pkg.rpm", so the dots
        // are resolved in the name before the file is opened.
        text += got(world, local, "sub/.././pkg.rpm");
        return text;
    });
    const std::string refused = "1,1,1,2|Failed to download the file %s:\nThe specified path is not valid.\n";
    // The message names the path asked for, even when the local name was what got refused, so
    // those cases expect plain "pool/pkg.rpm". A NUL is shown as "\x00"; the backslash passes
    // through regex_replace unchanged, as only "$" is special in its replacement text.
    auto refusal = [&](const std::string& path) { return std::regex_replace(refused, std::regex("%s"), path) + "|"; };
    EXPECT_EQ(refusal("../../etc/passwd") + refusal("pool/pkg.rpm") + refusal("pool/pkg.rpm") +
                  refusal("../../pool/pkg.rpm") + refusal("pool/pkg.rpm\\x00x") + refusal("pool/pkg.rpm\\x00x") +
                  refusal("pool/pkg.rpm") + refusal("pool/pkg.rpm\\x00x") + "0|present|kept.rpm=" + kContent +
                  "|local:pool/pkg.rpm=" + kContent,
              result);
}

TEST(FileFetcherTest, AFailedDownloadRemovesTheTemporaryFileAndPassesTheError) {
    World world;
    const std::string result = withNginx(world, "", [&](wxtest::Nginx& nginx) {
        FileFetcher fetcher = networkFetcher(nginx, world);
        fetcher.user = "someone";
        fetcher.password = "secret";
        wxtest::LogCapture log(3);
        // The first 8 characters are the codes and the bar, "1,2,1,2|". The message text after
        // them is left out of the comparison.
        std::string text = got(world, fetcher, "missing.rpm").substr(0, 8) + " ";
        text += std::to_string(wxtest::exists(world.target / "missing.rpm.tmp")) + " ";
        return text + std::to_string(log.contains("FileFetcher: set auth for downloader: user=someone"));
    });
    EXPECT_EQ("1,2,1,2| 0 1", result);
}

// A catalogue file is bounded in size (declared or not) and in the time all
// its attempts take; what a failed download wrote is gone, and a local file
// over the bound is refused before anyone reads it. Packages stay unbounded.
TEST(FileFetcherTest, CatalogueFilesAreBoundedInSizeAndTime) {
    World world;
    world.put("big.inf3", std::string(1001, 'b'));
    world.put("fits.inf3", std::string(1000, 'f'));
    world.put("slow.inf3", std::string(100, 's'));
    world.put("big.rpm", std::string(1001, 'p'));
    // catalogueBounds() gives access to settings shared beyond this test. The old values are saved
    // when "back" is created, so it has to stand before the assignments, and the destructor puts
    // them back even when the test is left by an exception.
    struct BoundsBack {
        CatalogueBounds saved = catalogueBounds();
        ~BoundsBack() { catalogueBounds() = saved; }
    } back;
    catalogueBounds().maxBytes = 1000;
    catalogueBounds().deadlineSeconds = 3;
    const std::string result = withNginx(world, "", [&](wxtest::Nginx& nginx) {
        wxtest::EndlessHttpServer endless;
        wxtest::RelayRule twoBytesASecond;
        // At this rate the 100 bytes of slow.inf3 need about 50 seconds, far beyond the deadline
        // of 3, so the time bound is what ends that transfer.
        twoBytesASecond.bytesPerSecond = 2;
        wxtest::TcpRelay trickle(nginx.port(), twoBytesASecond);
        const std::string trickleUrl = "http://127.0.0.1:" + std::to_string(trickle.port()) + "/";
        const std::string tooLarge = "the file is larger than 1000 bytes\n";
        // The size bound is inclusive: 1000 bytes pass and 1001 are refused. big.rpm has 1001
        // bytes too but goes through getFile, which does not apply the bound.
        const struct {
            std::string base, path;
            bool catalogue;
            std::string expected;
        } rows[] = {
            {nginx.url() + "/", "fits.inf3", true, "fits.inf3=" + std::string(1000, 'f')},
            {nginx.url() + "/", "big.inf3", true,
             "4,1,1,2|Failed to download the file " + nginx.url() + "/big.inf3:\n" + tooLarge},
            {endless.url(), "endless.inf3", true,
             "4,1,1,2|Failed to download the file " + endless.url() + "endless.inf3:\n" + tooLarge},
            {trickleUrl, "slow.inf3", true,
             "4,1,1,2|Failed to download the file " + trickleUrl +
                 "slow.inf3:\nthe transfer took longer than 3 seconds\n"},
            {world.served.path() + "/", "big.inf3", true,
             "1,1,1,2|The catalogue file " + world.served / "big.inf3" + " is larger than 1000 bytes and is not read.\n"},
            {nginx.url() + "/", "big.rpm", false, "big.rpm=" + std::string(1001, 'p')},
        };
        std::string text;
        for (const auto& row : rows) {
            FileFetcher fetcher(SourceUrl(row.base + "products.inf3"), world.target.path(), nullptr);
            std::string outcome;
            try {
                const std::string local = row.catalogue ? fetcher.getCatalogueFile(row.path) : fetcher.getFile(row.path);
                outcome = fileops::filename(local) + "=" + wxtest::readFile(local);
            } catch (const error& e) {
                outcome = wxtest::describeError(e);
            }
            // Only deviations are written down, so an empty text means that every row passed, and
            // a failure names its row.
            if (outcome != row.expected) text += row.path + ": " + outcome + "\n";
            // Looked for after each row, so a leftover is charged to the download that made it.
            const std::string left = wxtest::run({"find", world.target.path(), "-name", "*.tmp"}).out;
            if (!left.empty()) text += row.path + " left " + left;
        }
        return text;
    });
    EXPECT_EQ("", result);
}

TEST(FileFetcherTest, EachCopyShowsItsDownloadsOnADisplayOfItsOwn) {
    World world;
    world.put("pkg.rpm", kContent);
    const std::string result = withNginx(world, "", [&](wxtest::Nginx& nginx) {
        ProgressCalls progress;
        FileFetcher fetcher = networkFetcher(nginx, world, progress.maker());
        // Copying makes a new display: the original has number 1 and the copy number 2. Display 1
        // is told nothing, so the quiet setting and the counter of the copy did not reach it.
        FileFetcher quiet(fetcher);
        quiet.setQuietProgress(true);
        quiet.setProgressValue(std::make_shared<ProgressValue<unsigned int>>());
        // The outcome is dropped here because the recorded display calls already show how this
        // download went.
        got(world, quiet, "pkg.rpm");
        // Without a way to make displays the downloads show nothing.
        FileFetcher plain = networkFetcher(nginx, world);
        FileFetcher plainCopy(plain);
        // Setting quiet on a fetcher without a display must be harmless, and the download after it
        // must still work.
        plainCopy.setQuietProgress(true);
        return got(world, plainCopy, "pkg.rpm") + "|" + progress.text();
    });
    EXPECT_EQ("pkg.rpm=" + kContent + "|2 quiet;2 counter;2 start pkg.rpm;2 file;2 finish;2 release;", result);
}

// The fetcher is given a way to make displays, so the empty record shows that using a file in
// place reports nothing.
TEST(FileFetcherTest, ALocalSourceShowsNoDownloads) {
    World world;
    world.put("pool/pkg.rpm", kContent);
    ProgressCalls progress;
    FileFetcher fetcher(SourceUrl(world.served / "products.inf3"), world.target.path(), progress.maker());
    EXPECT_EQ("local:pool/pkg.rpm=" + kContent, got(world, fetcher, "pool/pkg.rpm"));
    EXPECT_EQ("", progress.text());
}

// The files of one server come over one connection (one TLS handshake),
// each still checked against its sum, which is computed as the bytes
// arrive; a transfer cut short continues where it stopped and its sum still
// covers the whole file.
TEST(FileFetcherTest, FilesOfOneServerShareOneConnectionAndAreStillChecked) {
    const size_t size = 100000;
    struct Case {
        const char* name;
        bool tls;
        // The cut at 2 * (100000 + 300) + 50000 = 250600 bytes leaves room for 300 bytes besides
        // the content of each of the first two files and falls inside the third. The rest then
        // comes over a second connection with one range request.
        std::int64_t cutFirstConnectionAfter;  // bytes to the client; -1: never
        int wrongSum;                          // the file asked for with a wrong sum; -1: none
        std::string expected;
    } cases[] = {
        {"http", false, -1, -1, "ok ok ok ok ok | connections 1 | ranges 0"},
        {"https", true, -1, -1, "ok ok ok ok ok | connections 1 | ranges 0"},
        {"a wrong sum", false, -1, 2, "ok ok mk5check ok ok | connections 1 | ranges 0"},
        {"the third file cut", false, 2 * (size + 300) + size / 2, -1, "ok ok ok ok ok | connections 2 | ranges 1"},
        {"the third file cut, https", true, 2 * (size + 300) + size / 2, -1,
         "ok ok ok ok ok | connections 2 | ranges 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        // Each file is made from a letter of its own, "a" to "e", so content that ended up under
        // another file's name would not pass as "ok".
        for (int i = 0; i < 5; ++i) world.put("pool/p" + std::to_string(i) + ".rpm", bytes(size, static_cast<char>('a' + i)));
        wxtest::TestCa ca;
        const std::string result = withNginx(world, c.tls ? ca.nginxDirectives() : "", [&](wxtest::Nginx& nginx) {
            if (c.tls) ca.trustOnlyThis();
            // The relay asks for a rule per connection, counted from 0. Only the first gets the
            // cut, so the connection that continues the transfer runs to its end. For -1 the first
            // one is left alone too.
            wxtest::TcpRelay relay(nginx.port(), [&](int connection) {
                wxtest::RelayRule rule;
                if (connection == 0) rule.cutAfter = c.cutFirstConnectionAfter;
                return rule;
            });
            const std::string base = (c.tls ? "https://localhost:" : "http://127.0.0.1:") + std::to_string(relay.port());
            FileFetcher fetcher(SourceUrl(base + "/products.inf3"), world.target.path(), nullptr);
            fetcher.setQuietProgress(true);
            std::string text;
            for (int i = 0; i < 5; ++i) {
                const std::string name = "pool/p" + std::to_string(i) + ".rpm";
                const std::string content = bytes(size, static_cast<char>('a' + i));
                // With wrongSum 2 the third file is refused while the files after it must still
                // arrive over the same connection.
                const std::string sum = i == c.wrongSum ? md5Of("something else") : md5Of(content);
                const std::string outcome = got(world, fetcher, name, sum);
                text += i == 0 ? "" : " ";
                if (outcome == name + "=" + content) text += "ok";
                else if (outcome.find("does not match") != std::string::npos) text += "mk5check";
                else text += outcome;
            }
            int ranges = 0;
            // A request with a Range header marks a continued transfer. Had the cut file been
            // started over from its beginning, the count would be 0.
            for (const wxtest::NginxRequest& r : nginx.requests(5)) ranges += r.range.empty() ? 0 : 1;
            return text + " | connections " + std::to_string(relay.connections()) + " | ranges " + std::to_string(ranges);
        });
        EXPECT_EQ(result, c.expected);
    }
}

} // namespace
