// The local-mirror mode of the program against the sample source served by
// nginx: what lands in the target directory, what is asked of the server,
// and what a failed run leaves behind.

#include <algorithm>
#include <atomic>
#include <cctype>
#include <csignal>
#include <filesystem>
#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "catalogue/build_manager.h"
#include "core/error.h"
#include "core/lock.h"
#include "messages/messages.h"
#include "packages/repository.h"
#include "reports/status_server.h"
#include "sources/source_repodata.h"
#include "transfer/file_fetcher.h"
#include "config/source_url.h"
#include "program_world.h"
#include "support/installer_runs.h"
#include "support/log_capture.h"
#include "support/nginx.h"
#include "support/private_host.h"
#include "support/sample_source.h"
#include "support/scripted_http.h"
#include "support/sized_mount.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// Successive runs append to this log, so runMirror notes its size beforehand to cut out the part
// of one run.
const std::string kMirrorLog = "/var/log/talvo/install/wendrix3.log";
const std::string kNewer = "TALVO_18_0_2";
const std::string kDebian = "debian-12-x86_64.xml";
const std::string kCentos = "centos-7-x86_64.xml";
// Paths relative to the source's root, in sorted order because they are compared with treeOf. The
// add-on's file must stay first: RefusedBeforeAnyCopy erases the first entry for a source without
// the add-on.
const std::string kCatalogue[] = {"mailguard/addon.inf3", "ovq/versions.inf3", "products.inf3", "talvo/versions.inf3"};

using wxtest::contains;

// Collects the differences a check inside the private host finds; the test
// expects the text to stay empty.
class MirrorFindings {
public:
    // Both values must deduce the same type, which is why callers write size_t(0) or std::string()
    // where a plain literal would not match. The type also needs == and stream output.
    template <typename T>
    void eq(const T& expected, const T& actual, const std::string& what) {
        if (expected == actual) return;
        std::ostringstream out;
        out << what << ": expected [" << expected << "] got [" << actual << "]\n";
        text += out.str();
    }
    void has(const std::string& haystack, const std::string& needle, const std::string& what) {
        if (!contains(haystack, needle)) text += what + ": no [" + needle + "] in [" + haystack + "]\n";
    }
    // The message leaves out the text searched, unlike has(), so what should identify the place
    // must be in "what".
    void lacks(const std::string& haystack, const std::string& needle, const std::string& what) {
        if (contains(haystack, needle)) text += what + ": unexpected [" + needle + "]\n";
    }
    void that(bool condition, const std::string& what) {
        if (!condition) text += what + "\n";
    }

    // Grows by one entry per failed check. A failed check does not stop the run, so one test can
    // report several differences.
    std::string text;
};

// A newline follows each item, so lists compare as readable lines and an empty list gives an empty
// text.
std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += item + "\n";
    return text;
}

// Every file below `dir` (relative, sorted); directories that hold no file
// are listed with a trailing "/".
std::vector<std::string> treeOf(const std::string& dir) {
    std::vector<std::string> files;
    // A directory that was not created counts as an empty tree. The refused runs rely on this,
    // because their target may not exist at all.
    if (!fs::exists(dir)) return files;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
        const std::string rel = it->path().lexically_relative(dir).string();
        // Links have to be tested first, because is_directory() follows them: a link to an empty
        // directory would otherwise be listed as "talvo/" instead of "talvo@".
        if (it->is_symlink()) {
            files.push_back(rel + "@");
            it.disable_recursion_pending();
        } else if (it->is_directory()) {
            // A directory with content shows through its files. An empty one would go unnoticed,
            // so it gets an entry of its own.
            if (fs::is_empty(it->path())) files.push_back(rel + "/");
        } else {
            files.push_back(rel);
        }
    }
    // The iterator's order is unspecified, so the result is sorted. Expected lists must be sorted
    // the same way.
    std::sort(files.begin(), files.end());
    return files;
}

// Takes the path between the first and the last blank of the request line, without its leading
// slash. For "GET /products.inf3 HTTP/1.1" the blanks are at 3 and 18, so the 13 characters from
// position 5 are "products.inf3".
std::string pathOf(const wxtest::NginxRequest& request) {
    const size_t start = request.request.find(' ');
    const size_t end = request.request.rfind(' ');
    return request.request.substr(start + 2, end - start - 2);
}

// The requests of the server since `from` lines, as "STATUS path" lines.
std::vector<std::string> requestsSince(const wxtest::Nginx& nginx, size_t from, size_t atLeast = 0) {
    std::vector<std::string> lines;
    // The total passed on counts from the start of the log, so a caller gives only the number of
    // new requests it expects in "atLeast". Entries before "from" are skipped below.
    const auto all = nginx.requests(from + atLeast);
    for (size_t i = from; i < all.size(); ++i) lines.push_back(std::to_string(all[i].status) + " " + pathOf(all[i]));
    return lines;
}

// What one run of the mirror mode left to check: its status and output, and its own share of the
// log.
struct MirrorRun {
    wxtest::RunResult run;
    std::string log;   // this run's part of the log file
};

// The mirror mode: `targets` are "--select-release-id"/"--mirror-os" pairs.
MirrorRun runMirror(const std::string& source, const std::string& target,
                    const std::vector<std::pair<std::string, std::string>>& targets,
                    const std::vector<std::string>& env = {}) {
    // Noted before the program starts, and 0 when no run has written a log yet.
    const size_t logStart = wxtest::exists(kMirrorLog) ? wxtest::readFile(kMirrorLog).size() : 0;
    // The tests look for lines that begin with "DEBUG:", so the runs ask for debug output.
    std::vector<std::string> args = {"--debug", "--source", source, "--target", target};
    std::string lastRelease;
    for (const auto& pair : targets) {
        // A release option is written only when the release changes, and the builds after it
        // belong to it. newerBoth() gives one --select-release-id TALVO_18_0_2 followed by two
        // --mirror-os options. An empty release ID at the start would be dropped, since
        // lastRelease starts empty.
        if (pair.first != lastRelease) args.insert(args.end(), {"--select-release-id", pair.first});
        lastRelease = pair.first;
        args.insert(args.end(), {"--mirror-os", pair.second});
    }
    MirrorRun result{wxtest::runWendrix(args, env), ""};
    // The log may only grow between the two readings: substr throws when the noted size lies
    // beyond the end. Time stamps are removed so that lines of different runs can be compared.
    if (wxtest::exists(kMirrorLog)) result.log = wxtest::withoutTimeStamps(wxtest::readFile(kMirrorLog).substr(logStart));
    return result;
}

// Both builds belong to one release, so runMirror names it once. The Debian build comes first.
std::vector<std::pair<std::string, std::string>> newerBoth() { return {{kNewer, kDebian}, {kNewer, kCentos}}; }

// What a failed check shows of a run: its output and the end of its log.
std::string runReport(const MirrorRun& run) {
    size_t start = run.log.size();
    for (int lines = 0; lines < 25 && start > 0; ++lines) start = run.log.rfind('\n', start - 1);
    return "status " + std::to_string(run.run.status) + "\nout: " + run.run.out + "\nerr: " + run.run.err +
           "\nlog: ..." + run.log.substr(start == std::string::npos ? 0 : start);
}

// Replaces only the first occurrence. A text that is not found throws, so a test cannot go on with
// a source that its edit did not touch.
void replaceIn(const std::string& path, const std::string& from, const std::string& to) {
    std::string text = wxtest::readFile(path);
    const size_t at = text.find(from);
    if (at == std::string::npos) throw std::runtime_error("no '" + from + "' in " + path);
    text.replace(at, from.size(), to);
    wxtest::writeFile(path, text);
}

// Both directory names end in a slash, so file names are appended directly.
const std::string kDebDir = "talvo/18.0.2/dist-debian-12-x86_64/";
const std::string kRpmDir = "talvo/18.0.2/dist-centos-7-x86_64/";

// md5sum prints the 32 hexadecimal digits first and a name after them, so the first 32 characters
// are the sum.
std::string md5Of(const std::string& text) {
    return wxtest::runChecked({"md5sum"}, text).out.substr(0, 32);
}

// The mirror of the newer release's Debian and RPM builds.
std::vector<std::string> expectedNewerTree() {
    std::vector<std::string> tree(std::begin(kCatalogue), std::end(kCatalogue));
    // Packages, the header file and the APT index files of the Debian build. InRelease is absent
    // because the sample has none.
    for (const char* deb : {"talvo-base_18.0.2-1_amd64.deb", "talvo-bootstrap_18.0.2-1_all.deb",
                            "talvo-legacy-mail_18.0.2-1_all.deb", "talvo-mailserver_18.0.2-1_all.deb",
                            "talvo-panel_18.0.2-1_all.deb", "talvo-sitebuilder-templates_18.0.2-1_all.deb",
                            "talvo-sitebuilder_18.0.2-1_all.deb", "talvo-websrv-classic_18.0.2-1_all.deb",
                            "talvo-websrv-light_18.0.2-1_all.deb", "headers.gz", "dists/bookworm/Release",
                            "dists/bookworm/main/binary-amd64/Packages.gz"})
        tree.push_back(kDebDir + deb);
    for (const char* rpm : {"talvo-base-18.0.2-1.x86_64.rpm", "talvo-panel-18.0.2-1.noarch.rpm",
                            "talvo-sitebuilder-18.0.2-1.noarch.rpm", "talvo-sitebuilder-templates-18.0.2-1.noarch.rpm",
                            "talvo-websrv-classic-18.0.2-1.noarch.rpm", "talvo-websrv-light-18.0.2-1.noarch.rpm",
                            "headers.gz", "repodata/repomd.xml"})
        tree.push_back(kRpmDir + rpm);
    // The metadata files carry checksums in their names, so they are read from the sample source
    // rather than written out here. repomd.xml is already in the list above and is skipped.
    for (const std::string& file : treeOf(wxtest::sampleSourceDirectory() + "/" + kRpmDir + "repodata"))
        if (file != "repomd.xml") tree.push_back(kRpmDir + "repodata/" + file);
    tree.push_back("talvo/18.0.2/" + kDebian);
    tree.push_back("talvo/18.0.2/" + kCentos);
    // The checks that both builds name.
    tree.push_back("talvo/18.0.2/examine/always-pass.sh");
    tree.push_back("talvo/18.0.2/examine/exit-as-asked.sh");
    // The Debian build's patch list and the files it installs.
    for (const char* patches : {"patches.xml", "files/VERSION", "files/NOTES"})
        tree.push_back(std::string("talvo/18.0.2/micro-updates/") + patches);
    // The add-on appears with its Debian build only, although a CentOS build of the product is
    // mirrored too.
    for (const char* addon : {"debian-12-x86_64.xml", "dist-debian-12-x86_64/headers.gz",
                              "dist-debian-12-x86_64/mailguard_1.3.0-1_all.deb",
                              "dist-debian-12-x86_64/dists/bookworm/Release",
                              "dist-debian-12-x86_64/dists/bookworm/main/binary-amd64/Packages.gz"})
        tree.push_back(std::string("mailguard/1.3.0/") + addon);
    // The entries were added by kind, while treeOf returns them sorted.
    std::sort(tree.begin(), tree.end());
    return tree;
}

// Gives each test a directory of its own. The target inside it is not created here, so the program
// has to create it itself.
class MirrorMode : public ::testing::Test {
protected:
    // Must be declared before "target", whose initial value is built from it.
    wxtest::TempDir scratch;
    std::string target = scratch / "mirror";
};

TEST_F(MirrorMode, CopiesTheChosenBuildsAndTheirAddonAtTheSourcesPaths) {
    const std::string result = wxtest::inPrivateHost({}, [&] {
        MirrorFindings check;
        wxtest::SampleSourceServer server;
        const MirrorRun run = runMirror(server.url(), target, newerBoth());
        check.eq(0, run.run.status, runReport(run));
        const std::vector<std::string> expected = expectedNewerTree();
        check.eq(joined(expected), joined(treeOf(target)), "tree");
        // A file that is not there was already reported by the tree comparison, so only existing
        // ones are compared byte by byte.
        for (const std::string& file : expected)
            if (wxtest::exists(target + "/" + file))
                check.that(wxtest::readFile(target + "/" + file) ==
                               wxtest::readFile(wxtest::sampleSourceDirectory() + "/" + file),
                           "bytes of " + file);
        // The add-on's Debian build is chosen through the Debian build only,
        // and every file is asked for once.
        std::map<std::string, int> asked;
        // Each line starts with a three-digit status and a blank, so the path begins at position
        // 4. Requests answered with 404 are counted as well.
        for (const std::string& line : requestsSince(server.nginx(), 0, expected.size())) ++asked[line.substr(4)];
        for (const auto& entry : asked) check.eq(1, entry.second, "requests of " + entry.first);
        // The --debug option makes this line appear. Together with the add-on's name it shows that
        // a target without an add-on build is noted and does not fail the run.
        check.has(run.log, "DEBUG: no build for", "log");
        check.has(run.log, "mailguard", "log");
        // createrepo_c's checksum-named files came through repomd.xml; the
        // metadata beside the description does not exist on the source.
        check.has(run.log, "Warning: repomd not mirrored: ", "log");
        // The source has no InRelease, and a run that misses it must log this and still end with
        // status 0.
        check.has(run.log, "The APT repository has no " + std::string("18.0.2/dist-debian-12-x86_64/dists/bookworm/InRelease"),
                  "log");
        return check.text;
    });
    EXPECT_EQ("", result);
}

// The mirror lists as its source does, its yum metadata reads back through
// the yum source, and the whole reads back as a catalogue.
TEST_F(MirrorMode, TheCopyServesAsASource) {
    const std::string result = wxtest::inPrivateHost({}, [&] {
        wxtest::SampleSourceServer server;
        const MirrorRun run = runMirror(server.url(), target, newerBoth());
        // If the mirror run failed, the listings would only add noise, so its report is returned
        // alone.
        if (run.run.status != 0) return runReport(run);
        // The program lists the copy as it lists the source it came from.
        std::string differences;
        // Both listings must succeed with the same text from either place. The check for an empty
        // text keeps two runs that print nothing from counting as equal.
        for (const char* command : {"list", "list-all"}) {
            const wxtest::RunResult remote = wxtest::runWendrix({command, "--source", server.url()});
            const wxtest::RunResult local = wxtest::runWendrix({command, "--source", target + "/"});
            if (remote.status != 0 || local.status != 0 || remote.out != local.out || remote.out.empty())
                differences += std::string(command) + ": status " + std::to_string(remote.status) + "/" +
                               std::to_string(local.status) + "\nfrom the source:\n" + remote.out +
                               "from the copy:\n" + local.out + local.err + "\n";
        }
        // The status server is stopped and its lock slot awaited before the private host ends.
        stopStatusServer();
        wxtest::waitUntil([] { return Lock::test(Lock::SLOT_STATUS_SERVER) == 0; }, 10);
        return differences;
    });
    // The rest reads the copy from outside the private host, which makes sense only if it was
    // made. That is why this is an ASSERT.
    ASSERT_EQ("", result);
    wxtest::TempDir cache;
    Repository repository;
    // The yum source is pointed at the mirrored directory, and loadBrief() fills the repository it
    // was given. The repository is declared first so that it outlives the source that holds its
    // address.
    SourceRepodata yum(&repository, target + "/" + kRpmDir, "", "", cache.path(), nullptr);
    yum.loadBrief();
    std::set<std::string> names;
    // A set ignores the order and repeated names, so only the presence of each package is tested.
    for (const Package* package : repository.getPkgList()) names.insert(package->getName());
    EXPECT_EQ((std::set<std::string>{"talvo-base", "talvo-panel", "talvo-sitebuilder", "talvo-sitebuilder-templates",
                                     "talvo-websrv-classic", "talvo-websrv-light"}),
              names);

    // The trailing slash marks the target as a directory to which catalogue paths are appended.
    FileFetcher local(SourceUrl(target + "/"), cache.path(), nullptr);
    BuildManager catalogue(local, "");
    std::string releases;
    for (const auto& release : catalogue.releases) releases += release->id + " ";
    // The older release and OVQ are listed although no build of theirs was copied, because the
    // catalogue files are copied whole.
    EXPECT_EQ("TALVO_18_0_2 TALVO_17_8_11 OVQ_4_2_1 ", releases);
}

// The mirror of the newer release is a source the program installs from:
// the Debian build through APT (its signed repository and key came along)
// and the CentOS build through rpm (its signed packages came along).
TEST_F(MirrorMode, InstallsFromTheMirror) {
    const std::string result = wxtest::inPrivateHost({}, [&] {
        // The source, the mirror run and both installations share one private host, so the second
        // installation runs on a machine that already has the Debian packages.
        MirrorFindings check;
        wxtest::ProgramWorld world;
        // Without yum metadata the CentOS build is installed by rpm itself.
        world.replaceInServed("talvo/18.0.2/" + kCentos, " repodata=\"yes\"", "");
        // APT reads a local repository as its own user.
        fs::permissions(scratch.path(), fs::perms(0755));
        const MirrorRun run = runMirror(world.url(), target, newerBoth());
        check.eq(0, run.run.status, runReport(run));
        // The number of requests so far is the mark for the last check: were either installation
        // to ask the source for anything, the count would grow.
        const std::size_t served = world.requests().size();

        const wxtest::RunResult apt = world.run({"install", "talvo", "--components", "base", "--source", target + "/"});
        check.eq(0, apt.status, "APT road: " + apt.out + apt.err);
        check.has(wxtest::ProgramWorld::dpkgList(), "talvo-base 18.0.2-1\n", "dpkg");
        // The overrides make the program choose the CentOS 7 build on the same machine, so the RPM
        // packages of the mirror are used as well.
        const wxtest::RunResult rpm =
            world.run({"install", "talvo", "--components", "base", "--source", target + "/", "--override-os-vendor",
                       "CentOS", "--override-os-version", "7", "--override-os-arch", "x86_64"});
        check.eq(0, rpm.status, "rpm road: " + rpm.out + rpm.err);
        check.has(wxtest::ProgramWorld::rpmList(), "talvo-base-18.0.2-1", "rpm");
        // Everything came from the mirror.
        check.eq(served, world.requests().size(), "requests to the source after the mirror run");
        return check.text;
    });
    EXPECT_EQ("", result);
}

// Command lines refused before any build is copied: the target holds at
// most the catalogue, and no build description is asked for.
TEST_F(MirrorMode, RefusedBeforeAnyCopy) {
    wxtest::SampleSourceCopy withoutAddon;
    // Removing the add-on from the product list changes both what is copied and what is asked for.
    // The edited copy is shared by all cases, and only those marked "withoutAddon" serve it.
    replaceIn(withoutAddon / "products.inf3", "<addon id=\"mailguard\" name=\"Mail Guard\" reference=\"mailguard/addon.inf3\"/>", "");
    // The sample directory as seen from the current one, to give a third spelling of a local
    // source besides the absolute path and the file URL.
    const std::string relative = fs::relative(wxtest::sampleSourceDirectory(), fs::current_path()).string();
    // One refused command line each, with the message, the log line and whether the catalogue had
    // been copied before the refusal.
    struct Case {
        std::string name;
        // A function, because the server's address is known only once the server runs inside the
        // private host.
        std::function<std::string(const std::string& url)> source;
        std::vector<std::pair<std::string, std::string>> targets;
        bool withoutAddon;
        std::string message;   // in the output
        std::string logLine;   // in the log
        bool catalogueCopied;
    };
    const std::string notFound = Messages::get("err_build_notfound");
    const std::string relNotFound = Messages::get("err_rel_notfound");
    // The first three name a local source and are refused before anything is copied or asked for.
    // The others name an unknown build or release, or the same build twice, which can be judged
    // only after the catalogue is read, so its files are in the target. A repeated build is
    // reported as not found.
    const std::vector<Case> cases = {
        {"absolute path", [](const std::string&) { return wxtest::sampleSourceDirectory() + "/"; }, newerBoth(), false,
         Messages::get("err_mirr_src"), "", false},
        {"file url", [](const std::string&) { return "file://" + wxtest::sampleSourceDirectory() + "/"; }, newerBoth(),
         false, Messages::get("err_mirr_src"), "", false},
        {"relative path", [&](const std::string&) { return relative + "/"; }, newerBoth(), false,
         Messages::get("err_mirr_src"), "", false},
        {"missing build", [](const std::string& url) { return url; }, {{kNewer, kDebian}, {kNewer, "hurd-1-x86_64.xml"}},
         false, notFound, "Unable to find build hurd-1-x86_64.xml in release " + kNewer, true},
        {"build twice", [](const std::string& url) { return url; }, {{kNewer, kDebian}, {kNewer, kDebian}}, false,
         notFound, "Unable to find build " + kDebian + " in release " + kNewer, true},
        {"unknown release", [](const std::string& url) { return url; }, {{kNewer, kDebian}, {"x", kDebian}}, false,
         relNotFound, "Unable to find release with ID(s) 'x'\n", true},
        {"unknown release, no add-on", [](const std::string& url) { return url; }, {{kNewer, kDebian}, {"x", kDebian}},
         true, relNotFound, "Unable to find release with ID(s) 'x'\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The loop variable refers to an element of the vector, so the distance from its start is
        // the case's index: "case-0", "case-1" and so on. Each case gets a target without remains
        // of an earlier one.
        const std::string dir = scratch / ("case-" + std::to_string(&c - cases.data()));
        std::string log;
        const std::string result = wxtest::inPrivateHost({}, [&] {
            MirrorFindings check;
            wxtest::SampleSourceServer server(c.withoutAddon ? withoutAddon.path() : wxtest::sampleSourceDirectory());
            const MirrorRun run = runMirror(c.source(server.url()), dir, c.targets);
            check.eq(1, run.run.status, runReport(run));
            check.has(run.run.out, c.message, "output");
            check.has(run.log, c.logLine, "log");
            std::vector<std::string> catalogue(std::begin(kCatalogue), std::end(kCatalogue));
            // Drops mailguard/addon.inf3, the first of the sorted names, because a product list
            // without the add-on does not lead to its file.
            if (c.withoutAddon) catalogue.erase(catalogue.begin());
            check.eq(joined(c.catalogueCopied ? catalogue : std::vector<std::string>()), joined(treeOf(dir)), "tree");
            // The catalogue files end in .inf3 and the build descriptions in .xml, so a request
            // with .xml would mean that a build was already being read.
            for (const std::string& line : requestsSince(server.nginx(), 0))
                check.lacks(line, ".xml", "requests");
            // For a local source the refusal must come before any contact with the server, not
            // merely before a copy.
            if (!c.catalogueCopied) check.eq(size_t(0), server.nginx().requests().size(), "requests");
            // The private host returns a single text, so the log travels behind a control
            // character that the check texts do not use and is cut off again below.
            return check.text + '\x01' + run.log;
        });
        const size_t split = result.find('\x01');
        const std::string checks = result.substr(0, split);
        // Without the separator the whole text counts as check results and the log stays empty.
        log = split == std::string::npos ? std::string() : result.substr(split + 1);
        EXPECT_EQ("", checks) << log;
    }
}

// Releases that the listings hide (here by their hide tags) are mirrored all the same.
TEST_F(MirrorMode, CopiesAReleaseTheListingsHide) {
    const std::string result = wxtest::inPrivateHost({}, [&] {
        MirrorFindings check;
        wxtest::SampleSourceServer server;
        // Only the Debian build of the older release is chosen, so the run shows both that a
        // hidden release can be named and that the add-on's limits on the product version apply.
        const MirrorRun run = runMirror(server.url(), target, {{"TALVO_17_8_11", kDebian}});
        check.eq(0, run.run.status, runReport(run));
        check.that(wxtest::exists(target + "/talvo/17.8.11/dist-debian-12-x86_64/talvo-base_17.8.11-1_amd64.deb"),
                   "older release copied");
        check.lacks(run.log, "Updating the mirror for mailguard", "the add-on does not apply to the older release");
        return check.text;
    });
    EXPECT_EQ("", result);
}

// Remote texts that would lead a write astray are refused before anything
// of the build is asked for, and nothing appears outside the target.
TEST_F(MirrorMode, RefusesPathsThatLeaveTheTarget) {
    const std::string description = "talvo/18.0.2/" + kDebian;
    // One altered text each: "from" becomes "to" in "file", and the output must hold both the
    // message and the refused value.
    struct Case {
        std::string name;
        std::string file;   // edited in the source copy; empty: none
        std::string from;
        std::string to;
        std::string shown;   // the refused value as the message shows it
        bool link;           // the target's product directory is a link elsewhere
        std::string message = Messages::get("param_path_not_valid");
    };
    // The values cover a climbing build directory, an absolute header file, a climbing package
    // name, a URL as APT source, a line break in an attribute and a climbing path in the
    // catalogue. The last case leaves the source alone and puts a link into the target.
    const std::vector<Case> cases = {
        {"parent directories", description, "build_dir=\"dist-debian-12-x86_64\"", "build_dir=\"../../x\"", "'../../x'", false},
        {"absolute", description, "headers_file=\"headers.gz\"", "headers_file=\"/etc/cron.d/x\"", "'/etc/cron.d/x'", false},
        // The description reader itself refuses such a package file name.
        {"climbing inside", description, "file=\"talvo-panel_18.0.2-1_all.deb\"", "file=\"a/../../x\"", "a/../../x", false,
         "Unable to create package object from file"},
        {"scheme", description, "apt_source=\"18.0.2/dist-debian-12-x86_64 bookworm main\"",
         "apt_source=\"http://h/x bookworm main\"", "'http://h/x'", false},
        // No attribute value may span lines: the description is refused as it is read.
        {"newline", description, "file=\"talvo-panel_18.0.2-1_all.deb\"", "file=\"talvo-panel&#10;x.deb\"",
         "Syntax error in file", false, "Error reading Attributes: control character 0x0A in an attribute value."},
        {"catalogue config", "talvo/versions.inf3", "config=\"18.0.2/debian-12-x86_64.xml\"",
         "config=\"18.0.2/../../../x/debian-12-x86_64.xml\"", "'talvo/18.0.2/../../../x/debian-12-x86_64.xml'", false},
        {"link in the target", "", "", "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxtest::SampleSourceCopy source;
        if (!c.file.empty()) replaceIn(source / c.file, c.from, c.to);
        wxtest::TempDir place;
        // The target lies one level below the test's own directory, so a path that climbs out by
        // one level would land beside it, where the checks below look.
        const std::string dir = place / "mirror";
        const std::string elsewhere = place / "elsewhere";
        fs::create_directories(elsewhere);
        if (c.link) {
            fs::create_directories(dir);
            // The product's directory already exists as a link to a directory outside the target,
            // so writing below it would put files there.
            fs::create_directory_symlink(elsewhere, dir + "/talvo");
        }
        const std::string result = wxtest::inPrivateHost({}, [&] {
            MirrorFindings check;
            wxtest::SampleSourceServer server(source.path());
            const MirrorRun run = runMirror(server.url(), dir, {{kNewer, kDebian}});
            check.eq(1, run.run.status, runReport(run));
            check.has(run.run.out, c.message, "output");
            check.has(run.run.out, c.shown, "output");
            // No package may be asked for, although the description itself was fetched in most
            // cases.
            for (const std::string& line : requestsSince(server.nginx(), 0)) check.lacks(line, ".deb", "requests");
            std::vector<std::string> expected;
            if (c.link) {
                // The product list lies at the root and is copied, then the run ends at the first
                // file below the link. The link itself must still be there, shown as "talvo@".
                expected = {"products.inf3", "talvo@"};
            } else {
                expected.assign(std::begin(kCatalogue), std::end(kCatalogue));
                // With a refused catalogue path the description is not fetched, while in the other
                // cases it is copied before its content is judged. The comparison uses the case's
                // name, so renaming that case changes what is expected.
                if (c.name != "catalogue config") expected.push_back(description);
                std::sort(expected.begin(), expected.end());
            }
            check.eq(joined(expected), joined(treeOf(dir)), "tree");
            check.eq(std::string(), joined(treeOf(elsewhere)), "elsewhere");
            // These are the places that the altered paths could lead to. The checks above cover
            // the target and the linked directory only.
            check.that(!wxtest::exists("/etc/cron.d/x") && !wxtest::exists(place / "x") && !wxtest::exists("/tmp/x"),
                       "a file outside the target");
            return check.text;
        });
        EXPECT_EQ("", result);
    }
}

// Enough to notice a rewritten copy: replacing a file by renaming gives it another inode, and
// writing into it changes its time. The time is in whole seconds.
struct FileState {
    ino_t inode;
    time_t mtime;
    bool operator==(const FileState& other) const { return inode == other.inode && mtime == other.mtime; }
};

std::map<std::string, FileState> statesOf(const std::string& dir) {
    std::map<std::string, FileState> states;
    for (const std::string& file : treeOf(dir)) {
        struct stat st;
        // Entries that treeOf marks with "/" or "@" name no existing path, so stat fails on them
        // and they are left out.
        if (::stat((dir + "/" + file).c_str(), &st) == 0) states[file] = {st.st_ino, st.st_mtime};
    }
    return states;
}

// Returns the matching lines without their prefix, which ends at the first "]" and one blank.
// Lines of two runs can then be compared whatever the prefix says.
std::vector<std::string> linesWith(const std::string& log, const std::string& part) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (contains(line, part)) lines.push_back(line.substr(line.find(']') + 2));
    return lines;
}

// A second run asks only whether files changed and keeps every copy; after
// a package and its record change, only those two come again.
TEST_F(MirrorMode, ASecondRunCopiesOnlyWhatChanged) {
    wxtest::SampleSourceCopy source;
    const std::string result = wxtest::inPrivateHost({}, [&] {
        MirrorFindings check;
        wxtest::SampleSourceServer server(source.path());
        const MirrorRun first = runMirror(server.url(), target, newerBoth());
        check.eq(0, first.run.status, runReport(first));
        // The count separates the requests of the first run from those of the second.
        const size_t firstCount = server.nginx().requests().size();
        const auto before = statesOf(target);

        const MirrorRun second = runMirror(server.url(), target, newerBoth());
        check.eq(0, second.run.status, runReport(second));
        // Asks for at least one request beyond the first run, so that the loop below has something
        // to judge.
        const auto all = server.nginx().requests(firstCount + 1);
        for (size_t i = firstCount; i < all.size(); ++i) {
            // 304 means the copy is kept. 404 is allowed for the optional files that the source
            // does not have, which are asked for again on each run.
            check.that(all[i].status == 304 || all[i].status == 404, "answer " + std::to_string(all[i].status) + " " + all[i].request);
            if (all[i].status == 304) check.eq(size_t(0), all[i].bodyBytes, "body of " + all[i].request);
        }
        check.that(before == statesOf(target), "a copy changed its inode or time");
        // The same builds in the same order on every run.
        check.eq(joined(linesWith(first.log, "Updating the mirror for ")),
                 joined(linesWith(second.log, "Updating the mirror for ")), "order");

        const std::string package = kDebDir + "talvo-panel_18.0.2-1_all.deb";
        wxtest::writeFile(source / package, "a changed package");
        // The description declares each package's sum, and a package that does not match it fails
        // the run, so the new sum has to go into the description together with the new content.
        const std::string sum = wxtest::runChecked({"md5sum", source / package}).out.substr(0, 32);
        replaceIn(source / ("talvo/18.0.2/" + kDebian), "md5=\"83b442b085167d1b5c083b683bbd2a11\"", "md5=\"" + sum + "\"");
        // HTTP gives a file's time in whole seconds: an edit within the second
        // of the copies would read as unchanged. An administrator's edit comes
        // later than that; the edited files say so.
        for (const std::string& edited : {package, "talvo/18.0.2/" + kDebian})
            fs::last_write_time(source / edited, fs::file_time_type::clock::now() + std::chrono::seconds(2));
        const size_t secondCount = server.nginx().requests().size();
        const MirrorRun third = runMirror(server.url(), target, newerBoth());
        check.eq(0, third.run.status, runReport(third));
        std::vector<std::string> sent;
        // Answers 304 and 404 send no file, so only those with status 200 count as copied again.
        for (const std::string& line : requestsSince(server.nginx(), secondCount, 1))
            if (line.compare(0, 4, "200 ") == 0) sent.push_back(line.substr(4));
        // The order matters: the description comes first, because the package's new sum is read
        // from it.
        check.eq(joined({"talvo/18.0.2/" + kDebian, package}), joined(sent), "sent again");
        check.eq(std::string("a changed package"), wxtest::readFile(target + "/" + package), "changed package");
        return check.text;
    });
    EXPECT_EQ("", result);
}

// A copy that one faulty answer spoiled, which HTTP showed whole, is not
// kept by the next run against the healthy server: a file with a checksum
// fails the run that fetched it, and a file whose answer gave no time is
// fetched again whole. A package sent larger than the description declares,
// however the body ends, is stopped at the declared size: the run fails
// with the download error naming the size and keeps nothing of it.
TEST_F(MirrorMode, ACopyAFaultyAnswerSpoiledIsNotKept) {
    // One faulty answer for one file, with what the first run must do about it. The second run
    // must always succeed and leave the right file.
    struct Row {
        const char* name;
        std::string file;
        // The faulty answer, given nginx's port and the request's head.
        std::function<std::string(int, const std::string&)> answer;
        bool firstRunFails;
        // The defaults suit the rows that only say whether the first run fails.
        std::string said = "";     // by the first run
        bool keptNothing = false;  // of the file, after the first run
    };
    const std::string package = kDebDir + "talvo-panel_18.0.2-1_all.deb";
    const std::string served = wxtest::readFile(wxtest::sampleSourceDirectory() + "/" + package);
    // The real package followed by 4 MiB (4 << 20 bytes), so the surplus begins only after all the
    // declared bytes have arrived.
    const std::string grown = served + std::string(4 << 20, 'x');
    const std::string tooLarge = "the file is larger than " + std::to_string(served.size()) + " bytes";
    // The first answer is a success in the first run because nothing contradicts it, and the
    // second run must notice. The others contradict a declared checksum, content or size and fail
    // at once. The too large package comes in three forms, as an HTTP body may end by its length,
    // by the closed connection or by the last chunk.
    const std::vector<Row> rows = {
        {"an index answered empty, without a time", kDebDir + "dists/bookworm/main/binary-amd64/Packages.gz",
         [](int, const std::string&) { return wxtest::httpHead("200 OK", "Content-Length: 0\r\n"); }, false},
        {"a build description answered empty, ended by the connection", "mailguard/1.3.0/" + kDebian,
         [](int port, const std::string& head) {
             const std::string whole = wxtest::passedOn(port, head);
             // Keeps the head up to the line break of its last header, so the copied time of the
             // file stays in the answer.
             std::string lines = whole.substr(0, whole.find("\r\n\r\n") + 2);
             const std::size_t length = lines.find("Content-Length:");
             // Removes the length header with its line break. The empty line added next ends the
             // head, and no body follows, so the closing connection is the only end the client
             // sees.
             lines.erase(length, lines.find("\r\n", length) + 2 - length);
             return lines + "\r\n";
         },
         true},
        {"a patch file answered with another's bytes", "talvo/18.0.2/micro-updates/files/VERSION",
         [](int port, const std::string& head) {
             std::string other = head;
             // "files/VERSION" has 13 characters. The request goes on under the other name, so the
             // answer is correct in form and carries the bytes of NOTES.
             other.replace(other.find("files/VERSION"), 13, "files/NOTES");
             return wxtest::passedOn(port, other);
         },
         true},
        {"a package larger than declared, with its length", package,
         [&](int, const std::string&) {
             return wxtest::httpHead("200 OK", "Content-Length: " + std::to_string(grown.size()) + "\r\n") + grown;
         },
         true, tooLarge, true},
        {"a package larger than declared, ended by the connection", package,
         [&](int, const std::string&) { return wxtest::httpHead("200 OK") + grown; }, true, tooLarge, true},
        {"a package larger than declared, chunked", package,
         [&](int, const std::string&) {
             return wxtest::httpHead("200 OK", "Transfer-Encoding: chunked\r\n") + wxtest::chunkedBody(grown);
         },
         true, tooLarge, true},
    };
    for (const Row& row : rows) {
        // Each row has a target of its own, which its two runs share: the second starts from what
        // the first left.
        const std::string copy = scratch / row.name;
        const std::string result = wxtest::inPrivateHost({}, [&] {
            MirrorFindings check;
            wxtest::SampleSourceServer nginx;
            // Shared between the server's handler and the checks, hence atomic.
            std::atomic<bool> faulty{true};
            wxtest::ScriptedHttpServer server([&](int, const std::string& head) {
                // Only the request line is searched, and the blanks on both sides make the path
                // match as a whole, not as part of a longer one.
                const bool asked = contains(head.substr(0, head.find('\n')), " /" + row.file + " ");
                // exchange() lets exactly one request for the file take the faulty answer, and the
                // left side of && keeps other requests from using it up. All later requests are
                // passed on to nginx.
                if (asked && faulty.exchange(false)) return wxtest::ScriptedAnswer::of(row.answer(nginx.nginx().port(), head));
                return wxtest::ScriptedAnswer::of(wxtest::passedOn(nginx.nginx().port(), head));
            });
            const MirrorRun first = runMirror(server.url(), copy, {{kNewer, kDebian}});
            check.eq(row.firstRunFails, first.run.status != 0, "the first run: " + runReport(first));
            check.has(first.run.out, row.said, "the first run's output");
            // Guards the row itself: if the file was not requested, both runs would succeed
            // without having met the faulty answer.
            check.that(!faulty, "the file was not asked for");
            if (row.keptNothing)
                check.that(!wxtest::exists(copy + "/" + row.file) && !wxtest::exists(copy + "/" + row.file + ".tmp"),
                           "the first run kept " + row.file);
            // The same server answers properly now, so whatever is still wrong afterwards was kept
            // from the first run.
            const MirrorRun second = runMirror(server.url(), copy, {{kNewer, kDebian}});
            check.eq(0, second.run.status, "the second run: " + runReport(second));
            check.that(wxtest::exists(copy + "/" + row.file) &&
                           wxtest::readFile(copy + "/" + row.file) ==
                               wxtest::readFile(wxtest::sampleSourceDirectory() + "/" + row.file),
                       "the copy of " + row.file + " is not the served file");
            return check.text;
        });
        EXPECT_EQ("", result) << row.name;
    }
}

// A copy changed after the mirror wrote it (edited, or left by another
// mirror) has a later time than the server's file. A server that answers
// "not modified" for any time not older than its file's (as most do; nginx
// only with "if_modified_since before") would keep such copies for good;
// they are fetched again, and an unchanged copy is still kept.
TEST_F(MirrorMode, ACopyChangedSinceItWasWrittenIsFetchedAgain) {
    // One file of each kind: the product list, a build description, the header file and two files
    // of the APT repository. They are requested in different parts of the run.
    const std::vector<std::string> changed = {"products.inf3", "talvo/18.0.2/" + kDebian, kDebDir + "headers.gz",
                                              kDebDir + "dists/bookworm/main/binary-amd64/Packages.gz",
                                              kDebDir + "dists/bookworm/Release"};
    const std::string kept = "talvo/versions.inf3";
    // An empty setting leaves nginx at its default, which answers 304 only when the times are
    // equal. With "before" it answers 304 for any file not newer than the time asked with.
    for (const std::string judging : {"", "if_modified_since before;"}) {
        SCOPED_TRACE("server: " + judging);
        // The length of the setting keeps the two targets apart: "copy0" and "copy25".
        const std::string copy = scratch / ("copy" + std::to_string(judging.size()));
        const std::string result = wxtest::inPrivateHost({}, [&] {
            MirrorFindings check;
            wxtest::NginxOptions options;
            options.root = wxtest::sampleSourceDirectory();
            options.serverExtra = judging;
            wxtest::Nginx server(options);
            const std::string url = server.url() + "/";
            const MirrorRun first = runMirror(url, copy, {{kNewer, kDebian}});
            check.eq(0, first.run.status, "the first run: " + runReport(first));
            // Written after the first run, so each of these copies is now later than the file on
            // the server.
            for (const std::string& file : changed) wxtest::writeFile(copy + "/" + file, "changed in the copy\n");
            // Taken after the edits, right before the second run, so it describes what that run
            // finds.
            const auto before = statesOf(copy);
            const size_t from = server.requests().size();
            const MirrorRun second = runMirror(url, copy, {{kNewer, kDebian}});
            check.eq(0, second.run.status, "the second run: " + runReport(second));
            for (const std::string& file : changed)
                check.that(wxtest::readFile(copy + "/" + file) ==
                               wxtest::readFile(wxtest::sampleSourceDirectory() + "/" + file),
                           "the copy of " + file + " is not the served file");
            // If the second run had removed the file, the lookup would give an empty state that
            // does not match, so that is reported too.
            check.that(statesOf(copy)[kept] == before.at(kept), "the unchanged " + kept + " was written again");
            // An unchanged file must be asked about and answered with 304, which tells a kept copy
            // from one that was not checked at all.
            const std::vector<std::string> sent = requestsSince(server, from, 1);
            check.that(std::find(sent.begin(), sent.end(), "304 " + kept) != sent.end(),
                       "no 304 for " + kept + ":\n" + joined(sent));
            return check.text;
        });
        EXPECT_EQ("", result);
    }
}

// One edit of the source per case, and what the mirror of the edited build
// holds and lacks.
TEST_F(MirrorMode, VariantsOfTheBuildDescription) {
    const std::string debian = "talvo/18.0.2/" + kDebian;
    const std::string centos = "talvo/18.0.2/" + kCentos;
    const std::string index = kDebDir + "dists/bookworm/main/binary-amd64/Packages.gz";
    const std::string panel = kDebDir + "talvo-panel_18.0.2-1_all.deb";
    const std::string patches = "talvo/18.0.2/patches/list.xml";
    // Moves the release's patch list to another directory that also holds a file to install. File
    // names in the list are relative to the list's directory, so "fixes/fix-1.sh" means
    // talvo/18.0.2/patches/fixes/fix-1.sh.
    auto withPatchList = [&](const wxtest::SampleSourceCopy& source, const std::string& content) {
        replaceIn(source / "talvo/versions.inf3", "patches=\"18.0.2/micro-updates/patches.xml\"",
                  "patches=\"18.0.2/patches/list.xml\"");
        fs::create_directories(source / "talvo/18.0.2/patches/fixes");
        wxtest::writeFile(source / patches, content);
        wxtest::writeFile(source / "talvo/18.0.2/patches/fixes/fix-1.sh", "echo fixed\n");
    };
    // One edit with its outcome. Files in "present" must equal those of the edited source, while
    // files in "absent" must be neither copied nor asked for.
    struct Case {
        std::string name;
        std::function<void(const wxtest::SampleSourceCopy&)> edit;
        std::vector<std::pair<std::string, std::string>> targets;
        int status;
        std::vector<std::string> present;
        std::vector<std::string> absent;
        std::string text;   // in the output or the log
    };
    const std::vector<Case> cases = {
        {"first component without a package",
         [&](const wxtest::SampleSourceCopy& source) {
             // The package element becomes a comment in two edits, its beginning here and its end
             // on the next line. The component stays, but without a package. The repository files
             // are then not mirrored, while the other packages and the headers are.
             replaceIn(source / debian, "<package name=\"talvo-base\"", "<!-- package name=\"talvo-base\"");
             replaceIn(source / debian, "size=\"772\"/>", "size=\"772\" -->");
             replaceIn(source / centos, "<package name=\"talvo-base\"", "<!-- package name=\"talvo-base\"");
             replaceIn(source / centos, "size=\"6153\"/>", "size=\"6153\" -->");
         },
         newerBoth(), 0, {panel, kRpmDir + "talvo-panel-18.0.2-1.noarch.rpm", kDebDir + "headers.gz"},
         {index, kDebDir + "dists/bookworm/Release", kRpmDir + "repodata/repomd.xml"}, "Updating the mirror for " + centos},
        {"no components",
         [&](const wxtest::SampleSourceCopy& source) {
             const std::string text = wxtest::readFile(source / debian);
             // Keeps the text through the first "</product>", whose length is 10, and closes the
             // build. The description stays well-formed but has no components, so it is copied and
             // then fails the run.
             wxtest::writeFile(source / debian, text.substr(0, text.find("</product>") + 10) + "\n</build>\n");
         },
         {{kNewer, kDebian}}, 1, {debian}, {index, panel},
         "The list of product components was not found in the file " + debian},
        {"apt_source of two words",
         [&](const wxtest::SampleSourceCopy& source) {
             // An APT reference needs a directory, a distribution and a section. With the section
             // gone the error is reported, yet the packages are still copied and the run ends with
             // status 0.
             replaceIn(source / debian, "dist-debian-12-x86_64 bookworm main\"", "dist-debian-12-x86_64 bookworm\"");
         },
         {{kNewer, kDebian}}, 0, {panel, kDebDir + "headers.gz"}, {index}, Messages::get("err_apt_reference")},
        {"apt_source debian squeeze all",
         [&](const wxtest::SampleSourceCopy& source) {
             // The directory is relative to the product's: "debian squeeze all" leads to
             // talvo/debian/dists/squeeze/all/binary-amd64/Packages.gz, just as the usual value
             // leads into the release's own directory.
             replaceIn(source / debian, "18.0.2/dist-debian-12-x86_64 bookworm main", "debian squeeze all");
             fs::create_directories(source / "talvo/debian/dists/squeeze/all/binary-amd64");
             wxtest::writeFile(source / "talvo/debian/dists/squeeze/all/binary-amd64/Packages.gz", "index");
         },
         {{kNewer, kDebian}}, 0, {"talvo/debian/dists/squeeze/all/binary-amd64/Packages.gz", panel}, {index},
         "Updating the mirror for " + debian},
        {"no apt_source",
         [&](const wxtest::SampleSourceCopy& source) {
             // Without apt_source the index is looked for by the name in apt_repository, here
             // debian/bookworm/Packages.gz, counted from the root of the source and not from the
             // product.
             replaceIn(source / debian, "apt_source=\"18.0.2/dist-debian-12-x86_64 bookworm main\"",
                       "apt_repository=\"bookworm\"");
             fs::create_directories(source / "debian/bookworm");
             wxtest::writeFile(source / "debian/bookworm/Packages.gz", "index");
         },
         {{kNewer, kDebian}}, 0, {"debian/bookworm/Packages.gz", panel}, {index}, "Updating the mirror for " + debian},
        {"package of size 0",
         [&](const wxtest::SampleSourceCopy& source) {
             // A declared size of 0 takes the package out of the mirror: it is not requested,
             // although the file exists on the source.
             replaceIn(source / debian, "md5=\"83b442b085167d1b5c083b683bbd2a11\" buildtime=\"1767225600\" size=\"784\"",
                       "md5=\"83b442b085167d1b5c083b683bbd2a11\" buildtime=\"1767225600\" size=\"0\"");
         },
         {{kNewer, kDebian}}, 0, {index, kDebDir + "talvo-base_18.0.2-1_amd64.deb"}, {panel},
         "Updating the mirror for " + debian},
        {"included description",
         [&](const wxtest::SampleSourceCopy& source) {
             // The included path is relative to the including description, and the build_dir
             // inside it is relative to the included file. So "extra-pool" in more/extra.xml means
             // talvo/18.0.2/more/extra-pool.
             replaceIn(source / debian, "<installation_types>", "<include config=\"more/extra.xml\"/>\n  <installation_types>");
             fs::create_directories(source / "talvo/18.0.2/more/extra-pool");
             // The content has 5 bytes, and the description written next declares that size and
             // the sum of the same text. Changing one requires changing the others.
             wxtest::writeFile(source / "talvo/18.0.2/more/extra-pool/talvo-extra_18.0.2-1_all.deb", "extra");
             wxtest::writeFile(
                 source / "talvo/18.0.2/more/extra.xml",
                 "<build os_name=\"Linux\" os_vendor=\"Debian\" os_version=\"12\" os_arch=\"x86_64\" "
                 "environment=\"\" build_dir=\"extra-pool\">\n"
                 "<product id=\"talvo\"><release id=\"TALVO_18_0_2\" name=\"Talvo 18.0.2\" version=\"18.0.2\" "
                 "upgrade_allowed_from=\"17.8.0\"/></product>\n"
                 "<component name=\"extra-keys\" description=\"Extra keys\"><keypackages>"
                 "<keypackage name=\"talvo-extra\"/></keypackages></component>\n"
                 "<component name=\"extra\" description=\"Extra\"><keypackages><keypackage name=\"talvo-extra\"/>"
                 "</keypackages><package name=\"talvo-extra\" file=\"talvo-extra_18.0.2-1_all.deb\" version=\"18.0.2\" "
                 "release=\"1\" arch=\"all\" md5=\"" + md5Of("extra") + "\" buildtime=\"1\" size=\"5\"/></component>\n</build>\n");
         },
         {{kNewer, kDebian}}, 0,
         {"talvo/18.0.2/more/extra.xml", "talvo/18.0.2/more/extra-pool/talvo-extra_18.0.2-1_all.deb", panel, index}, {},
         "Updating the mirror for more/extra.xml"},
        // The light server's package under the classic's name with a ':'
        // for a '_': both would land on one local name, the second over the
        // first, and the copy would hold the wrong package with success.
        {"two packages of one local name",
         [&](const wxtest::SampleSourceCopy& source) {
             // The source keeps both files, as their names differ there. The first package must
             // stay copied, and the second must fail the run instead of replacing it.
             fs::rename(source / (kDebDir + "talvo-websrv-light_18.0.2-1_all.deb"),
                        source / (kDebDir + "talvo-websrv-classic:18.0.2-1_all.deb"));
             replaceIn(source / debian, "file=\"talvo-websrv-light_18.0.2-1_all.deb\"",
                       "file=\"talvo-websrv-classic:18.0.2-1_all.deb\"");
         },
         {{kNewer, kDebian}}, 1, {kDebDir + "talvo-websrv-classic_18.0.2-1_all.deb"},
         {kDebDir + "talvo-websrv-classic:18.0.2-1_all.deb"},
         "Unable to copy the file " + kDebDir + "talvo-websrv-classic:18.0.2-1_all.deb to "},
        {"patch list with a file",
         [&](const wxtest::SampleSourceCopy& source) {
             // The elements follow the path that the reader takes to a file: product, patch,
             // package, file.
             withPatchList(source, "<patches><product id=\"talvo\"><patch id=\"1\"><package>"
                                   "<file name=\"fixes/fix-1.sh\"/></package></patch></product></patches>");
         },
         {{kNewer, kDebian}}, 0, {patches, "talvo/18.0.2/patches/fixes/fix-1.sh", panel}, {},
         "Updating the mirror for " + debian},
        {"patch list with another root",
         [&](const wxtest::SampleSourceCopy& source) { withPatchList(source, "<fixes/>"); }, {{kNewer, kDebian}}, 1,
         {patches}, {panel}, "Root element name not match"},
        {"an empty patch beside one with a file",
         [&](const wxtest::SampleSourceCopy& source) {
             // The empty patch comes first, so the run must pass over it and still find the file
             // of the second one.
             withPatchList(source, "<patches><product id=\"talvo\"><patch id=\"1\"/><patch id=\"2\"><package>"
                                   "<file name=\"fixes/fix-1.sh\"/></package></patch></product></patches>");
         },
         {{kNewer, kDebian}}, 0, {patches, "talvo/18.0.2/patches/fixes/fix-1.sh", panel}, {},
         "Updating the mirror for " + debian},
        {"patch with content but no package",
         [&](const wxtest::SampleSourceCopy& source) {
             withPatchList(source, "<patches><product id=\"talvo\">\n<patch id=\"1\"><file name=\"fixes/fix-1.sh\"/>"
                                   "</patch></product></patches>");
         },
         {{kNewer, kDebian}}, 1, {patches}, {panel, "talvo/18.0.2/patches/fixes/fix-1.sh"},
         "Unable to process patch config: talvo/18.0.2/patches/list.xml: the patch has no \"package\" element "
         "(line 2 column 1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxtest::SampleSourceCopy source;
        // The edit has to be complete before the server starts serving the copy to the program.
        c.edit(source);
        wxtest::TempDir place;
        const std::string dir = place / "mirror";
        const std::string result = wxtest::inPrivateHost({}, [&] {
            MirrorFindings check;
            wxtest::SampleSourceServer server(source.path());
            const MirrorRun run = runMirror(server.url(), dir, c.targets);
            check.eq(c.status, run.run.status, runReport(run));
            // Some cases are told to the user and others only logged, so the text may be in either
            // place.
            check.has(run.run.out + run.log, c.text, "output and log");
            for (const std::string& file : c.present) {
                check.that(wxtest::exists(dir + "/" + file) &&
                               wxtest::readFile(dir + "/" + file) == wxtest::readFile(source / file),
                           "copy of " + file);
            }
            const std::vector<std::string> asked = requestsSince(server.nginx(), 0);
            for (const std::string& file : c.absent) {
                check.that(!wxtest::exists(dir + "/" + file), "unexpected copy of " + file);
                // The blank before the name ties it to the beginning of the path in a "STATUS
                // path" line. A file that was asked for but answered with 404 is reported as well.
                for (const std::string& line : asked) check.lacks(line, " " + file, "requests");
            }
            return check.text;
        });
        EXPECT_EQ("", result);
    }
}

// Paths of the files whose content was sent since request number "from". It expects at least one
// new request.
std::vector<std::string> answeredWith200(const wxtest::Nginx& nginx, size_t from) {
    std::vector<std::string> sent;
    for (const std::string& line : requestsSince(nginx, from, 1))
        if (line.compare(0, 4, "200 ") == 0) sent.push_back(line.substr(4));
    return sent;
}

// Maps each file to its whole content, so comparing two maps finds changed, removed and added
// files, a leftover ".tmp" among them.
std::map<std::string, std::string> contentsOf(const std::string& dir) {
    std::map<std::string, std::string> contents;
    for (const std::string& file : treeOf(dir)) contents[file] = wxtest::readFile(dir + "/" + file);
    return contents;
}

// A file larger than the free space fails the run at once, naming the file;
// no partial file is left and the earlier copy stays. Once there is room, a
// run fetches only what is missing.
TEST_F(MirrorMode, AFullDiskLeavesNoPartialFile) {
    wxtest::SampleSourceCopy source;
    const std::string headers = kDebDir + "headers.gz";
    const std::string result = wxtest::inPrivateHost({}, [&] {
        MirrorFindings check;
        // The target gets a small file system of its own, so that the program can run out of space
        // without affecting the rest of the machine.
        wxtest::SizedMount disk(scratch / "disk", 1024);
        const std::string dir = disk.path() + "/mirror";
        wxtest::SampleSourceServer server(source.path());
        const MirrorRun first = runMirror(server.url(), dir, {{kNewer, kDebian}});
        check.eq(0, first.run.status, runReport(first));
        const auto before = contentsOf(dir);

        // 3 MiB are too much for the mount as it is, but fit after it grows to 16 MiB below. The
        // file is served under its old name, so the run tries to replace an existing copy.
        wxtest::writeFile(source / headers, std::string(3 * 1024 * 1024, 'h'));
        // Later than the copy by more than the second that the request's
        // If-Modified-Since can tell apart (a fast run rewrites it in the
        // same second as the first run fetched it).
        fs::last_write_time(source / headers, fs::last_write_time(dir + "/" + headers) + std::chrono::seconds(10));
        const MirrorRun full = runMirror(server.url(), dir, {{kNewer, kDebian}});
        check.eq(1, full.run.status, runReport(full));
        check.has(full.run.out, Messages::get("err_no_space2"), "output");
        // The message must name the destination that did not fit, not only say that space ran out.
        check.has(full.run.out, dir + "/" + headers, "output");
        check.that(before == contentsOf(dir), "the earlier copy changed or a partial file is left");

        // Only tmpfs can be given a new size here. Otherwise the returned text is not empty, and
        // the result says why the last part did not run.
        if (!disk.isTmpfs()) return check.text + "(no tmpfs: the file system cannot grow)";
        // Remounting changes the size and keeps the content, so the copies of the first run are
        // still there for the next one to keep.
        wxtest::runChecked({"mount", "-o", "remount,size=16m", disk.path()});
        const size_t count = server.nginx().requests().size();
        const MirrorRun grown = runMirror(server.url(), dir, {{kNewer, kDebian}});
        check.eq(0, grown.run.status, runReport(grown));
        // Just the one file is sent. The failed run left the other copies in a state that still
        // counts as unchanged.
        check.eq(joined({headers}), joined(answeredWith200(server.nginx(), count)), "sent after growing");
        check.that(wxtest::readFile(dir + "/" + headers) == wxtest::readFile(source / headers), "headers copied");
        return check.text;
    });
    EXPECT_EQ("", result);
}

// The running program of this process, -1 when there is none.
pid_t runningWendrix() {
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        // In /proc the entries made only of digits are processes, and all others are passed over.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code ec;
        // A process may end during the scan, or its link may not be readable. The error code keeps
        // that from throwing, and the empty path then matches nothing.
        if (fs::read_symlink(entry.path() / "exe", ec).string() != wxtest::binaryPath()) continue;
        std::istringstream stat(wxtest::readFile(entry.path() / "stat"));
        std::string pid, comm, state;
        pid_t parent = 0;
        // The stat file begins with process ID, name in brackets, state and parent ID. Reading by
        // blanks works as long as the program's name contains none.
        stat >> pid >> comm >> state >> parent;
        // Only a child of the calling process counts, so another instance of the same program on
        // the machine is not taken for it.
        if (parent == getpid()) return std::stoi(name);
    }
    return -1;
}

// An interrupt while a package is on its way ends the run as cancelled,
// without a partial file; the next run takes the lock and completes.
TEST_F(MirrorMode, AnInterruptLeavesNoPartialFile) {
    wxtest::SampleSourceCopy source;
    const std::string package = kDebDir + "talvo-panel_18.0.2-1_all.deb";
    // 256 KiB at the 4 KiB per second set below take about 64 seconds, which leaves ample time to
    // interrupt the transfer.
    wxtest::writeFile(source / package, std::string(256 * 1024, 'p'));
    const std::string sum = wxtest::runChecked({"md5sum", source / package}).out.substr(0, 32);
    // The description names the new file's sum and size.
    replaceIn(source / ("talvo/18.0.2/" + kDebian),
              "md5=\"83b442b085167d1b5c083b683bbd2a11\" buildtime=\"1767225600\" size=\"784\"",
              "md5=\"" + sum + "\" buildtime=\"1767225600\" size=\"" + std::to_string(256 * 1024) + "\"");
    const std::string result = wxtest::inPrivateHost({}, [&] {
        MirrorFindings check;
        wxtest::NginxOptions slow;
        slow.root = source.path();
        // The limit covers the packages only, so the run gets through the catalogue and the
        // descriptions quickly.
        slow.serverExtra = "location ~ \\.deb$ { limit_rate 4k; }";
        wxtest::Nginx nginx(slow);
        // A file on its way is written under its name with ".tmp" added. Its presence shows that
        // the transfer has begun.
        const std::string partial = target + "/" + package + ".tmp";
        MirrorRun interrupted;
        // runMirror returns only when the program ends, so it runs in a thread of its own while
        // this one watches. "interrupted" belongs to that thread until join().
        std::thread runner([&] { interrupted = runMirror(nginx.url() + "/", target, {{kNewer, kDebian}}); });
        const bool started = wxtest::waitUntil([&] {
            struct stat st;
            // The size is checked too, because a file that was just created does not yet prove
            // that data is arriving.
            return ::stat(partial.c_str(), &st) == 0 && st.st_size > 0;
        });
        const pid_t pid = runningWendrix();
        // The test for a positive ID matters: kill() with -1 would send the signal to every
        // process it may reach.
        if (pid > 0) ::kill(pid, SIGINT);
        // Joined whether or not the signal was sent, since the result may be read only afterwards
        // and a thread still joinable at its destruction ends the program.
        runner.join();
        check.that(started && pid > 0, "the package was on its way");
        check.eq(1, interrupted.run.status, runReport(interrupted));
        check.has(interrupted.run.out, Messages::get("user_canceled"), "output");
        check.that(!wxtest::exists(partial) && !wxtest::exists(target + "/" + package), "a partial package is left");

        // The server goes on without the rate limit. With it the next run would again need about a
        // minute for this package.
        nginx.reconfigure(wxtest::NginxOptions{source.path(), "", "", "", true});
        // Uses the same target: its success shows that the interrupted run left neither a held
        // lock nor files in the way.
        const MirrorRun next = runMirror(nginx.url() + "/", target, {{kNewer, kDebian}});
        check.eq(0, next.run.status, runReport(next));
        check.that(wxtest::exists(target + "/" + package) &&
                       wxtest::readFile(target + "/" + package) == wxtest::readFile(source / package),
                   "the package after the next run");
        return check.text;
    });
    EXPECT_EQ("", result);
}

// A Debian build's mirror carries the release files of its APT repository,
// so that apt accepts the signed repository from the copy.
TEST_F(MirrorMode, AptAcceptsTheMirroredSignedRepository) {
    wxtest::SampleSourceCopy source;
    wxtest::TempDir keys;
    // Each gpg call gets this environment, so the test's key is made in a temporary directory and
    // not in the user's own key ring.
    const std::vector<std::string> gpgEnv = {"GNUPGHOME=" + keys.path()};
    ::chmod(keys.path().c_str(), 0700);
    const std::string dists = source / (kDebDir + "dists/bookworm/");
    // The empty passphrase and batch mode let gpg create the key without asking. "never" means
    // that the key does not expire.
    wxtest::runChecked({"gpg", "--batch", "--passphrase", "", "--quick-gen-key", "wx@example.test", "default", "default",
                        "never"}, "", gpgEnv);
    // APT accepts either form of signature: InRelease, with the text and signature in one file, or
    // Release with a detached signature in Release.gpg. The source offers both, so both must be
    // mirrored.
    wxtest::runChecked({"gpg", "--batch", "-u", "wx@example.test", "--clearsign", "-o", dists + "InRelease",
                        dists + "Release"}, "", gpgEnv);
    wxtest::runChecked({"gpg", "--batch", "-u", "wx@example.test", "-abs", "-o", dists + "Release.gpg",
                        dists + "Release"}, "", gpgEnv);
    // Only the public key is exported, which is what APT needs to check the signatures.
    wxtest::runChecked({"gpg", "--batch", "--export", "-o", keys / "archive.gpg", "wx@example.test"}, "", gpgEnv);

    const std::string result = wxtest::inPrivateHost({}, [&] {
        MirrorFindings check;
        wxtest::SampleSourceServer server(source.path());
        const MirrorRun run = runMirror(server.url(), target, {{kNewer, kDebian}});
        check.eq(0, run.run.status, runReport(run));
        for (const char* name : {"InRelease", "Release", "Release.gpg"}) {
            const std::string copy = target + "/" + kDebDir + "dists/bookworm/" + name;
            // A signature covers exact bytes, so the copies have to be identical and not merely
            // present.
            check.that(wxtest::exists(copy) && wxtest::readFile(copy) == wxtest::readFile(dists + name),
                       std::string("copy of ") + name);
        }
        return check.text;
    });
    // The part below reads the target, so it is of no use after a failed mirror run.
    ASSERT_EQ("", result);

    // apt with state of its own: the mirror as the only source.
    wxtest::TempDir apt;
    // APT expects the "partial" directories below its lists and archives. The two empty ".d"
    // directories take the place of the system's own.
    for (const char* dir : {"lists/partial", "cache/archives/partial", "sources.list.d", "prefs.d"})
        fs::create_directories(apt / dir);
    // The slash binds tighter than the plus, so the key's path is joined first and then put into
    // the line. signed-by limits this source to the test's key.
    wxtest::writeFile(apt / "sources.list", "deb [signed-by=" + keys / "archive.gpg" + "] file:" + target + "/" +
                                                 kDebDir + " bookworm main\n");
    // Every place where APT would read sources and preferences or keep its lists and cache is
    // redirected, so the machine's configuration plays no part. Fetching as root avoids the
    // separate APT user, who may not be allowed to read the temporary directories.
    const std::vector<std::string> options = {
        "-o", "Dir::Etc::sourcelist=" + apt / "sources.list", "-o", "Dir::Etc::sourceparts=" + apt / "sources.list.d",
        "-o", "Dir::State::Lists=" + apt / "lists",          "-o", "Dir::Cache=" + apt / "cache",
        "-o", "Dir::Etc::preferencesparts=" + apt / "prefs.d", "-o", "APT::Sandbox::User=root"};
    std::vector<std::string> update = {"apt-get"};
    update.insert(update.end(), options.begin(), options.end());
    update.push_back("update");
    const wxtest::RunResult updated = wxtest::run(update);
    EXPECT_EQ(0, updated.status) << updated.out << updated.err;
    // Looked for besides the status, because a missing key would show as this word in the output.
    EXPECT_FALSE(contains(updated.out + updated.err, "NO_PUBKEY")) << updated.out << updated.err;
    std::vector<std::string> policy = {"apt-cache"};
    policy.insert(policy.end(), options.begin(), options.end());
    policy.insert(policy.end(), {"policy", "talvo-base"});
    const wxtest::RunResult candidates = wxtest::run(policy);
    // Having a candidate shows that the mirrored index was not only accepted but read, and offers
    // the package's version.
    EXPECT_TRUE(contains(candidates.out, "Candidate: 18.0.2-1")) << candidates.out << candidates.err;

    // The source drops its signature: the copies of the signature go too,
    // rather than vouch for a release file they no longer match.
    fs::remove(dists + "InRelease");
    fs::remove(dists + "Release.gpg");
    // Runs into the same target, where the signatures from the first run still lie.
    const std::string again = wxtest::inPrivateHost({}, [&] {
        wxtest::SampleSourceServer server(source.path());
        const MirrorRun run = runMirror(server.url(), target, {{kNewer, kDebian}});
        return std::to_string(run.run.status) + " " + joined(treeOf(target + "/" + kDebDir + "dists/bookworm"));
    });
    // The leading 0 is the run's status. Neither InRelease nor Release.gpg is in the list, and
    // "Release" sorts before "main" because capitals come first.
    EXPECT_EQ("0 Release\nmain/binary-amd64/Packages.gz\n", again);
}

} // namespace
