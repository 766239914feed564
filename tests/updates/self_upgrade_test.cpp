/*
 * Exercises the installer's self-upgrade from the catalogue's version requirement to the restarted
 * process: choosing a cached binary, building the restart command line, downloading and checking a
 * binary, and switching to a cached one at start-up. A download test first records a requirement
 * through require, then calls download and judges it by cache files, log lines and error texts.
 * The installers it fetches are shell scripts that print a version, so probes can be counted or
 * made to fail. The cache directory, the environment and Options::argv belong to the whole
 * process, so tests prepare what they depend on before the call.
 */
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "core/run_records.h"
#include "catalogue/build_manager.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/version.h"
#include "transfer/file_fetcher.h"
#include "config/config_fixture.h"
#include "config/options.h"
#include "config/source_url.h"
#include "core/md5.h"
#include "messages/messages.h"
#include "core/message_format.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/nginx.h"
#include "support/private_host.h"
#include "support/processes.h"
#include "support/sized_mount.h"
#include "support/sample_source.h"
#include "support/test_support.h"
#include "transfer/downloader.h"
#include "updates/self_upgrade.h"

namespace {

const std::string kCache = "/var/cache/orventhal_installer/";

// The required-binary record as a catalogue document with these attributes
// of "exact_required_wendrix" leaves it.
void require(const std::string& attributes) {
    // The root passed on is the wrapping "p", because the check looks for exact_required_wendrix
    // among its children. The attributes go into the XML as they are, so callers pass complete
    // name="value" pairs with their quotes.
    TiXmlDocument document;
    document.Parse(("<p><exact_required_wendrix " + attributes + "/></p>").c_str());
    try {
        SelfUpgrade::check_required_WX_version(*document.RootElement());
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
        // Only the record matters here.
    }
}

// A bare file name, the default name with "_3.19.0" after it for version 3.19.0; callers put
// kCache in front to get the path.
std::string cachedName(const std::string& version) { return SelfUpgrade::get_default_binary_name() + "_" + version; }

// A stand-in installer: a script that answers the version probe with
// `version` (and counts the probes in `probes`, when given).
std::string installerScript(const std::string& version, const std::string& probes = "") {
    // The same arguments give the same bytes, so a test can compare a cached copy with a second
    // call of this function. The probe line stands before the answer and does not look at the
    // arguments, so each run of the script adds one line to the probes file.
    std::string script = "#!/bin/sh\n";
    if (!probes.empty()) script += "echo probe >> " + probes + "\n";
    return script + "echo " + version + "\n";
}

// Copies words up to the null pointer that ends an argv-style array. The array must have that
// null, since no count is passed.
std::vector<std::string> words(char** array) {
    std::vector<std::string> list;
    for (; *array != nullptr; ++array) list.emplace_back(*array);
    return list;
}

// The process's own command line, as main saves it.
char programPath[] = "/usr/sbin/wendrix";
char commandWord[] = "install";
// Ends with the null that exec-style calls need; argc counts the two words before it. The words
// are writable arrays with static storage because Options::argv is a char** that is still read
// after setOwnCommandLine returns.
char* ownArguments[] = {programPath, commandWord, nullptr};

void setOwnCommandLine() {
    Options::argc = 2;
    Options::argv = ownArguments;
}

// The error's lines in the order they were added, joined by "|".
std::string errorLines(const error& e) {
    // The bar stands between lines only, so a text that ends with "|" and some line proves that
    // another line came before it. The failure table further down relies on this.
    std::string text;
    for (const std::string& line : e.lines) text += (text.empty() ? "" : "|") + line;
    return text;
}

// What differs from the expectation inside a private host; "" when all held.
class Findings {
public:
    // Collects instead of asserting, because the body given to inPrivateHost reports back through
    // the string it returns. The checks after a failed one still run, and the caller compares the
    // whole text with "".
    void expect(bool condition, const std::string& what) {
        if (!condition) text += what + "\n";
    }
    const std::string& result() const { return text; }

private:
    std::string text;
};

// Takes the wording from the message catalogue, so a test holds when the text changes and fails
// when the version put into it is wrong.
std::string unsatisfied(const std::string& version) {
    return (messageFormat("err_unable_to_satisfy_version") % version).str();
}

// Covers the choice between the running program's own version, here 3.18.12, the versions found in
// the cache and a version required by the catalogue, which comes before both.
TEST(SelfUpgradeCache, CachedBinaryNamePicksTheHighestVersionAboveTheOwnOne) {
    const std::string base = SelfUpgrade::get_default_binary_name();
    struct Row {
        std::string name;
        std::vector<std::string> files;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {"numbers, not text", {base + "_3.18.9", base + "_3.19.2", base + "_3.19.10"}, "3.19.10"},
        {"only lower", {base + "_3.18.9", base + "_3.18.11"}, "3.18.12"},
        {"empty", {}, "3.18.12"},
        {"four parts and other prefixes ignored",
         {base + "_3.19.2.1", "other_installer_3.20.0", base + "_3.20.0.md5sum", base + "_3.19.0"}, "3.19.0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Without this the files of the previous row would still be candidates. Asking for the
        // directory afterwards makes it again, ready for the row's files.
        system(("rm -rf " + kCache).c_str());
        SelfUpgrade::get_cache_directory();
        for (const std::string& file : row.files) wxtest::writeFile(kCache + file, "x", 0500);
        EXPECT_EQ(base + "_" + row.expected, SelfUpgrade::get_cached_binary_name());
    }
    // Only regular files count: a directory or a link of a higher version does not.
    system(("rm -rf " + kCache).c_str());
    SelfUpgrade::get_cache_directory();
    ASSERT_EQ(0, mkdir((kCache + base + "_3.30.0").c_str(), 0700));
    ASSERT_EQ(0, symlink("/bin/true", (kCache + base + "_3.31.0").c_str()));
    // Both names carry versions above 3.18.12, so this answer can only come from looking at the
    // file type.
    EXPECT_EQ(base + "_3.18.12", SelfUpgrade::get_cached_binary_name());
    // A required version names the binary whatever the cache holds.
    require("version=\"3.19.4\"");
    // No file of version 3.19.4 was put into the cache. The name says where a download of that
    // version belongs, not that the file is there.
    EXPECT_EQ(base + "_3.19.4", SelfUpgrade::get_cached_binary_name());
}

TEST(SelfUpgradeCache, CacheDirectoryIsMadePrivateAndTheUmaskRestored) {
    // The umask can only be read by setting it: each call installs a mask and returns the one in
    // force before. Passing 022 again therefore checks the mask without changing it, and the last
    // call of the test checks it while putting the original one back.
    const mode_t before = umask(022);
    EXPECT_EQ(kCache, SelfUpgrade::get_cache_directory());
    EXPECT_EQ(0700, wxtest::modeOf(kCache));
    EXPECT_EQ(022, umask(022));
    // A file in its place: an error, and the umask as it was.
    system(("rm -rf " + kCache).c_str());
    wxtest::writeFile("/var/cache/orventhal_installer", "");
    // The path exists as a plain file, so no directory can be made there. The mask has to be put
    // back on this failing way out too, which the next line checks.
    EXPECT_NE("none", wxtest::failureOf([] { SelfUpgrade::get_cache_directory(); }));
    EXPECT_EQ(022, umask(before));
}

// A catalogue of releases in catalogue order: product id, release id,
// selected, after the sample source's own, which are not selected.
std::unique_ptr<BuildManager> catalogueOf(const std::vector<std::vector<std::string>>& releases) {
    // Static because the catalogue is built over a reference to the fetcher and is returned to the
    // caller, so the fetcher has to outlive this call. The directory is declared first and so is
    // destroyed after the fetcher that writes into it.
    static wxtest::TempDir target;
    static FileFetcher fetcher(SourceUrl(wxtest::sampleSourceDirectory() + "/"), target.path(), nullptr);
    auto catalogue = std::make_unique<BuildManager>(fetcher, "");
    // The sample source brings releases of its own. Left selected, they would add words to the
    // restart command line that the expected lists do not have.
    for (const auto& release : catalogue->releases) release->selected = false;
    std::map<std::string, std::shared_ptr<Product>> products;
    for (const auto& r : releases) {
        // One Product object for each id: the map gives a null pointer at the first use of an id,
        // which the next line fills. In the grouping test R4 therefore shares its product with R1
        // and R2 although a release of X stands between them.
        auto& product = products[r[0]];
        if (!product) product = std::make_shared<Product>(r[0], r[0], false);
        auto release = std::make_shared<Release>(product, r[1], "", "", "1.0", "1.0");
        release->selected = r[2] == "yes";
        catalogue->releases.push_back(release);
    }
    return catalogue;
}

// Restarting must lose nothing the user chose, so source, target, proxy, selected releases and
// interaction mode are all turned into words after the program's own ones. The tests compare the
// complete list, order included.
TEST(SelfUpgradeArguments, RestartArgumentsCarryTheState) {
    setOwnCommandLine();
    Downloader::Proxy noProxy;
    Downloader::Proxy hostOnly;
    hostOnly.host = "proxy.example";
    hostOnly.port = 8080;
    const std::vector<std::string> own = {"/usr/sbin/wendrix", "install", "--source=http://mirror.example/",
                                          "--target=/tmp/t"};
    // Puts the words that differ from row to row after the four that all rows share: the program
    // path, its command, the source and the target.
    auto expected = [&own](std::vector<std::string> state) {
        std::vector<std::string> all = own;
        all.insert(all.end(), state.begin(), state.end());
        return all;
    };
    struct Row {
        std::string name;
        std::unique_ptr<BuildManager> catalogue;
        Downloader::Proxy proxy;
        std::vector<std::string> expected;
    };
    std::vector<Row> rows;
    // A product option is expected where the selected releases change product. R1 and R2 of talvo
    // come first without one, X is named before R3, and talvo is named again before R4. R0 is not
    // selected and leaves no word.
    rows.push_back({"releases grouped by product",
                    catalogueOf({{"talvo", "R1", "yes"}, {"talvo", "R2", "yes"}, {"talvo", "R0", "no"},
                                 {"X", "R3", "yes"}, {"talvo", "R4", "yes"}}),
                    noProxy,
                    expected({"--select-release-id=R1", "--select-release-id=R2", "--select-product-id=X",
                              "--select-release-id=R3", "--select-product-id=talvo", "--select-release-id=R4",
                              "--disable-browser", "--set-user-interaction-mode", "textUI"})});
    rows.push_back({"no catalogue", nullptr, noProxy,
                    expected({"--disable-browser", "--set-user-interaction-mode", "textUI"})});
    // A host is enough to get the proxy words, and the port follows as given, 8080. With no user
    // set there is no --proxy-user word, not even an empty one.
    rows.push_back({"proxy host without user", nullptr, hostOnly,
                    expected({"--proxy-host=proxy.example", "--proxy-port=8080", "--disable-browser",
                              "--set-user-interaction-mode", "textUI"})});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.expected, words(SelfUpgrade::get_arguments_with_state(
                                    "textUI", SourceUrl("http://mirror.example/"), "/tmp/t", row.proxy,
                                    row.catalogue.get())));
    }
    // The selected release belongs to a product with an empty id, which no --select-product-id
    // word could name. The call is expected to raise an internal error and not to build a command
    // line that has silently lost the selection.
    auto unnamed = catalogueOf({{"", "R1", "yes"}});
    EXPECT_EQ("3,1,1,3|An internal error occured in wendrix, rev." + std::string(revisionText()) +
                  " SelfUpgrade, line 238.\n",
              wxtest::failureOf([&unnamed, &noProxy] {
                  SelfUpgrade::get_arguments_with_state("webUI", SourceUrl("/src/"), "/t", noProxy, unnamed.get());
              }));
}

TEST(SelfUpgradeArguments, ProxyPasswordGoesToTheEnvironmentNotTheCommandLine) {
    setOwnCommandLine();
    // Cleared first, so that the value found after the call can only have been put there by the
    // call.
    unsetenv(kProxyPasswordVariable);
    Downloader::Proxy proxy;
    proxy.host = "proxy.example";
    proxy.user = "agent";
    proxy.password = "Secret-Word-1";
    const std::vector<std::string> list = words(
        SelfUpgrade::get_arguments_with_state("webUI", SourceUrl("http://m.example/"), "/t", proxy, nullptr));
    // The command line of a process can usually be read by other users of the machine, so no word
    // here may hold the password. The port was not set on the proxy and shows up as 3128.
    const std::vector<std::string> expected = {
        "/usr/sbin/wendrix", "install", "--source=http://m.example/", "--target=/t", "--proxy-host=proxy.example",
        "--proxy-port=3128", "--proxy-user=agent", "--disable-browser", "--set-user-interaction-mode", "webUI"};
    EXPECT_EQ(expected, list);
    ASSERT_NE(nullptr, std::getenv(kProxyPasswordVariable));
    EXPECT_EQ("Secret-Word-1", std::string(std::getenv(kProxyPasswordVariable)));
    // The options of the restarted image read it once and drop it.
    Options options;
    // Reading also removes the variable, because programs started later would otherwise inherit
    // the password with the rest of the environment.
    options.readEnvironment();
    EXPECT_EQ("Secret-Word-1", options.proxy.password);
    EXPECT_EQ(nullptr, std::getenv(kProxyPasswordVariable));
}

// The restarted image reads its state back as the first image had it, also
// values that begin with dashes (given after "=", the only way an option's
// value may look like an option).
class SelfUpgradeRestartWords : public wxconfig::ConfigTest {};

TEST_F(SelfUpgradeRestartWords, TheRestartedImageReadsTheSameValues) {
    Downloader::Proxy proxy;
    proxy.host = "--proxy.example";
    proxy.user = "--agent";
    // Host, user and target directory all begin with dashes and the target even looks like a real
    // option. Written as separate words, they could be taken for options of their own when the
    // list is parsed again.
    char** restart = SelfUpgrade::get_arguments_with_state("textUI", SourceUrl("http://m.example/"),
                                                           "--show-packages", proxy, nullptr);
    std::vector<std::string> again;
    // The first word is the program's path, which is no option, so the parser gets the words from
    // the second one on.
    for (char** word = restart + 1; *word != nullptr; ++word) again.emplace_back(*word);
    const std::unique_ptr<Options> options = build(again);
    EXPECT_EQ("--show-packages", options->targetDir);
    EXPECT_EQ("--proxy.example", options->proxy.host);
    EXPECT_EQ("--agent", options->proxy.user);
}

TEST(SelfUpgradeFiles, Md5SumFileGivesItsFirstWord) {
    wxtest::TempDir dir;
    const std::string noSum = "1,1,1,3|" + Messages::get("err_self_upgrade_no_md5sum");
    struct Row {
        std::string content;   // "<missing>": no file
        std::string expected;  // a sum, or the error
    };
    // The first word is what stands between blanks, tabs or line ends, so the third row gives
    // "abc" after an empty line and two blanks. That row also shows that neither the length nor
    // the hexadecimal digits are checked here. A file without a word and a file that is absent end
    // in the same error.
    const std::vector<Row> rows = {
        {"0123456789abcdef0123456789abcdef", "0123456789abcdef0123456789abcdef"},
        {"0123456789abcdef0123456789abcdef  orventhal_installer_Debian_12.0_x86_64\n",
         "0123456789abcdef0123456789abcdef"},
        {"\n  abc\tdef\n", "abc"},
        {"", noSum + "\n"},
        {" \n\n", noSum + "\n"},
        {"<missing>", noSum + "\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.content);
        const std::string path = dir / "sum";
        // The path is shared by all rows, so the file of the row before has to go, or the
        // "<missing>" row would read it.
        unlink(path.c_str());
        if (row.content != "<missing>") wxtest::writeFile(path, row.content);
        std::string got;
        // failureOf gives "none" when nothing was raised. Folding the sum and the error into one
        // string lets a single comparison cover both outcomes, and an unexpected error shows its
        // text.
        const std::string failure = wxtest::failureOf([&] { got = SelfUpgrade::read_md5sum_file(path); });
        EXPECT_EQ(row.expected, failure == "none" ? got : failure);
    }
}

TEST(SelfUpgradeFiles, BinaryVersionIsItsFirstLineOrNothing) {
    wxtest::TempDir dir;
    struct Row {
        std::string name;
        std::string script;
        std::string expected;
    };
    // In the second row "$*" is all arguments joined, so it answers only to exactly that option.
    // In the third, read fails at once on an empty input and only then is the version printed. A
    // version printed before a non-zero exit does not count. The sleeping rows use 600, 601 and
    // 602 seconds so that the one text "sleep 60" finds any of them in the process list.
    const std::vector<Row> rows = {
        {"first line, trimmed", "echo '  3.19.0  '\necho 3.20.0\n", "3.19.0"},
        {"the one argument", "[ \"$*\" = --print-version-of-this-binary ] && echo 3.19.1\n", "3.19.1"},
        {"empty standard input", "read line || echo 3.19.2\n", "3.19.2"},
        {"prints nothing", "exit 0\n", ""},
        {"exits non-zero", "echo 3.19.0\nexit 3\n", ""},
        {"hangs", "exec sleep 600\n", ""},
        // What the probe started goes with it.
        {"hangs in a child of its own", "sleep 601\n", ""},
        {"hangs in a child that ignores SIGTERM", "trap '' TERM\nsleep 602\n", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = dir / "installer";
        wxtest::writeFile(path, "#!/bin/sh\n" + row.script, 0755);
        EXPECT_EQ(row.expected, SelfUpgrade::get_binary_version(path));
        // In the last two rows the shell waits for a sleep that is a process of its own, so ending
        // the shell alone would leave it running. An ignored SIGTERM is inherited by the child, so
        // the last row needs a signal that cannot be ignored.
        for (const std::string& process : wxtest::processesOfTheCase())
            EXPECT_EQ(std::string::npos, process.find("sleep 60")) << process;
    }
    EXPECT_EQ("", SelfUpgrade::get_binary_version(dir / "missing"));
}

// The mirror side: a directory served by nginx, the binaries under
// "Orventhal_Installer/".
class Mirror {
public:
    // The root is what nginx serves, so a file put here as "x" is requested as
    // "/Orventhal_Installer/x". For a local source the same root path is used directly.
    Mirror() { mkdir((root / "Orventhal_Installer").c_str(), 0755); }
    void put(const std::string& name, const std::string& content) const {
        wxtest::writeFile(root / ("Orventhal_Installer/" + name), content, 0755);
    }
    // Sums the file as it lies on the mirror, so it has to be called after put and again after the
    // file is replaced.
    std::string md5(const std::string& name) const { return md5OfFile(root / ("Orventhal_Installer/" + name)); }
    const std::string& path() const { return root.path(); }

private:
    wxtest::TempDir root;
};

// Paths requested from nginx, in order.
// The paths asked for so far, once at least `atLeast` of them are logged
// (nginx logs a request after answering it).
std::vector<std::string> requestedPaths(const wxtest::Nginx& nginx, std::size_t atLeast) {
    std::vector<std::string> paths;
    for (const wxtest::NginxRequest& request : nginx.requests(atLeast)) {
        const std::string& line = request.request;
        // The request line is method, path and protocol, and the path lies between the first and
        // the last blank. For "GET /a HTTP/1.1" the first blank is at 3, so from is 4; the last is
        // at 6, and the length 6 - 4 = 2 gives "/a".
        const auto from = line.find(' ') + 1;
        paths.push_back(line.substr(from, line.rfind(' ') - from));
    }
    return paths;
}

// Runs three downloads against one mirror and one cache, each starting from what the one before
// left. The request log and the probes file keep growing, so the expected counts are totals: one,
// one and then three requests.
TEST(SelfUpgradeDownload, FetchesChecksAndKeepsTheRequiredBinary) {
    Mirror mirror;
    wxtest::TempDir scratch;
    const std::string probes = scratch / "probes";
    const std::string name = SelfUpgrade::get_default_binary_name();
    mirror.put(name, installerScript("3.19.0", probes));
    const std::string sum = mirror.md5(name);
    // The line has the usual form of sum, two blanks and file name, so the last part of the test
    // can show that only the first word reaches the record and the cache.
    mirror.put(name + ".md5sum", sum + "  " + name + "\n");
    const std::string result = wxtest::inPrivateHost({}, [&] {
        wxtest::Nginx nginx(mirror.path());
        Findings findings;
        const std::string binary = kCache + cachedName("3.19.0");
        const std::string source = nginx.url() + "/";

        // The catalogue names the MD5: no ".md5sum" is asked for, and the
        // cache receives one, without a line end.
        require("version=\"3.19.0\" md5=\"" + sum + "\"");
        const mode_t before = umask(022);
        SelfUpgrade::download(source);
        findings.expect(umask(before) == 022, "umask restored");
        findings.expect(requestedPaths(nginx, 1) == std::vector<std::string>{"/Orventhal_Installer/" + name},
                        "only the binary requested");
        findings.expect(wxtest::modeOf(kCache) == 0700, "cache mode 0700");
        findings.expect(wxtest::modeOf(binary) == 0500, "binary mode 0500");
        findings.expect(wxtest::readFile(binary + ".md5sum") == sum, "md5sum written without a line end");
        findings.expect(wxtest::readFile(probes) == "probe\n", "version probed once");

        // The cached copy with the right sum: nothing fetched, the mode set
        // again, the version still probed.
        chmod(binary.c_str(), 0644);
        wxtest::writeFile(binary + ".md5sum", "left alone");
        SelfUpgrade::download(source);
        findings.expect(requestedPaths(nginx, 1).size() == 1, "no second request");
        findings.expect(wxtest::modeOf(binary) == 0500, "mode 0500 again");
        findings.expect(wxtest::readFile(binary + ".md5sum") == "left alone", "md5sum file not rewritten");
        findings.expect(wxtest::readFile(probes) == "probe\nprobe\n", "version probed again");

        // No MD5 in the catalogue: the mirror's ".md5sum" first.
        unlink(binary.c_str());
        require("version=\"3.19.0\"");
        SelfUpgrade::download(source);
        // Three requests in total: the binary from the first download, none from the second, then
        // the sum and the binary from this one. The sum comes first because the binary is checked
        // against it.
        const std::vector<std::string> paths = requestedPaths(nginx, 3);
        findings.expect(paths == std::vector<std::string>{"/Orventhal_Installer/" + name,
                                                          "/Orventhal_Installer/" + name + ".md5sum",
                                                          "/Orventhal_Installer/" + name},
                        "md5sum requested before the binary");
        findings.expect(SelfUpgrade::requiredBinary().md5 == sum, "the record keeps the mirror's sum");
        findings.expect(wxtest::readFile(binary + ".md5sum") == sum, "md5sum alone in the cache");
        return findings.result();
    });
    EXPECT_EQ("", result);
}

TEST(SelfUpgradeDownload, PlainHttpSumFromTheSameServerIsWarnedAbout) {
    Mirror mirror;
    const std::string name = SelfUpgrade::get_default_binary_name();
    mirror.put(name, installerScript("3.19.0"));
    mirror.put(name + ".md5sum", mirror.md5(name));
    const std::string result = wxtest::inPrivateHost({}, [&] {
        wxtest::Nginx nginx(mirror.path());
        // What the console shows: the warning among the level-0 lines.
        wxtest::LogCapture log(0);
        // No md5 is named, so the sum has to come over plain HTTP from the same server as the
        // binary. A file altered there could bring a matching sum with it, which is what the
        // warning tells the user.
        require("version=\"3.19.0\"");
        SelfUpgrade::download(nginx.url() + "/");
        std::string lines;
        for (const std::string& line : log.lines()) lines += line + "\n";
        const std::string warning = Messages::get("warn_selfupg_md5_same_server") + "\n";
        // Each missing line adds its own words, so a failure names which of the three was absent;
        // the empty string means that all were shown.
        return std::string(wxtest::contains(lines, "Getting new version of Talvo Installer...\n") ? "" : "no start\n") +
               (wxtest::contains(lines, warning) ? "" : "no warning\n") +
               (wxtest::contains(lines, "Getting done, Talvo Installer is ready to restart.\n") ? "" : "no end\n");
    });
    EXPECT_EQ("", result);
}

TEST(SelfUpgradeDownload, LocalSourceLeavesItsFileAndPlacesACopy) {
    Mirror mirror;
    const std::string name = SelfUpgrade::get_default_binary_name();
    mirror.put(name, installerScript("3.19.0"));
    require("version=\"3.19.0\" md5=\"" + mirror.md5(name) + "\"");
    SelfUpgrade::download(mirror.path() + "/");
    // With a plain directory as the source the file is already on this machine, and moving it into
    // the cache would take it away from the source. The original has to be there afterwards.
    EXPECT_TRUE(wxtest::exists(mirror.path() + "/Orventhal_Installer/" + name));
    EXPECT_EQ(installerScript("3.19.0"), wxtest::readFile(kCache + cachedName("3.19.0")));
    EXPECT_EQ(0500, wxtest::modeOf(kCache + cachedName("3.19.0")));
}

// A full cache: the binary fits, its sum does not. The download goes on
// (the sum is known to the run), and no empty ".md5sum" is left for the next
// start-up to read as the binary's sum.
TEST(SelfUpgradeDownload, SumThatDoesNotFitLeavesNoSumFile) {
    Mirror mirror;
    const std::string name = SelfUpgrade::get_default_binary_name();
    mirror.put(name, installerScript("3.19.0"));
    ASSERT_EQ(0, system(("rm -rf " + kCache).c_str()));
    // The mount point is the cache path without its closing slash. The small file system takes the
    // place of the cache directory, so filling it touches nothing else.
    wxtest::SizedMount disk(kCache.substr(0, kCache.size() - 1), 64);
    // The mounted root has a mode of its own, and a cache that others may write to is refused by
    // download, so the mode is set as get_cache_directory would leave it.
    ASSERT_EQ(0, chmod(kCache.c_str(), 0700));
    // One page stays free: enough for the binary alone.
    wxtest::writeFile(kCache + "room", std::string(4096, 'r'), 0600);
    // The order matters: the room file takes its page before the disk is filled, and removing it
    // afterwards gives back just that page. The script is 22 bytes long but occupies the whole
    // page, so the sum file that follows meets ENOSPC.
    disk.fill();
    ASSERT_EQ(0, unlink((kCache + "room").c_str()));

    wxtest::LogCapture log(2);
    require("version=\"3.19.0\" md5=\"" + mirror.md5(name) + "\"");
    SelfUpgrade::download(mirror.path() + "/");
    const std::string binary = kCache + cachedName("3.19.0");
    EXPECT_EQ(installerScript("3.19.0"), wxtest::readFile(binary));
    EXPECT_FALSE(wxtest::exists(binary + ".md5sum"));
    EXPECT_TRUE(log.contains("SelfUpgrade: unable to write " + binary + ".md5sum: " + std::strerror(ENOSPC)));
}

// The fetched binary is run to tell its version: never from a cache that
// another user may change, where it could be swapped after its MD5 check.
TEST(SelfUpgradeDownload, NothingIsRunFromACacheOthersMayChange) {
    const std::string name = SelfUpgrade::get_default_binary_name();
    const struct {
        const char* name;
        std::function<void()> spoil;
    } rows[] = {
        {"cache mode 0777", [] { chmod(kCache.c_str(), 0777); }},
        {"cache of another user", [] { chown(kCache.c_str(), 1, 1); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Mirror mirror;
        wxtest::TempDir scratch;
        const std::string probes = scratch / "probes";
        mirror.put(name, installerScript("3.19.0", probes));
        system(("rm -rf " + kCache).c_str());
        SelfUpgrade::get_cache_directory();
        // Spoiled only now, because get_cache_directory has just made the directory with the right
        // owner and mode. The requirement and the sum are correct, so the state of the directory
        // is the one thing that can make the download fail.
        row.spoil();
        require("version=\"3.19.0\" md5=\"" + mirror.md5(name) + "\"");
        std::string text = "none";
        try {
            SelfUpgrade::download(mirror.path() + "/");
        } catch (const error& e) {
            text = errorLines(e);
        }
        EXPECT_TRUE(wxtest::contains(text, "The self-upgrade cache is not safe to run from: ")) << text;
        EXPECT_TRUE(wxtest::contains(text, unsatisfied("3.19.0"))) << text;
        // The script writes this file itself whenever it is run, so its absence proves that the
        // binary was not even probed. The next line shows that no copy was left in the cache
        // either.
        EXPECT_FALSE(wxtest::exists(probes));
        EXPECT_FALSE(wxtest::exists(kCache + cachedName("3.19.0")));
        // Removed whole, since the directory would otherwise carry its wrong mode or owner into
        // whatever uses the cache next.
        system(("rm -rf " + kCache).c_str());
    }
}

TEST(SelfUpgradeDownload, FailuresEndWithTheRequiredVersionLine) {
    const std::string name = SelfUpgrade::get_default_binary_name();
    struct Row {
        std::string name;
        std::function<void(const Mirror&)> prepare;   // the mirror, the cache
        std::string attributes;                        // "MD5" stands for the served binary's sum
        std::string firstLine;                         // part of the first message line
    };
    // The message carries the version that the binary reported. 3.19.1 is higher than the required
    // 3.19.0 and is still refused, because the catalogue asks for one exact version.
    const std::string tooLow = (messageFormat("err_selfupg_avail_ver_too_low") % "3.19.1").str();
    // Each row breaks one step of the download: finding the binary, its sum, its version probe,
    // the sum file or the cache directory. The probe fails alike for a script that prints nothing
    // and for one that prints the right version but exits with 1. Rows with empty attributes name
    // no md5 and so make the download ask the mirror for the ".md5sum" file.
    const std::vector<Row> rows = {
        {"another version", [&](const Mirror& m) { m.put(name, installerScript("3.19.1")); }, "md5=\"MD5\"", tooLow},
        {"missing binary", [](const Mirror&) {}, "md5=\"0123456789abcdef0123456789abcdef\"", name},
        {"wrong MD5", [&](const Mirror& m) { m.put(name, installerScript("3.19.0")); },
         "md5=\"0123456789abcdef0123456789abcdef\"", "MD5"},
        {"prints nothing", [&](const Mirror& m) { m.put(name, "#!/bin/sh\n"); }, "md5=\"MD5\"",
         "does not report its version"},
        {"exits non-zero", [&](const Mirror& m) { m.put(name, "#!/bin/sh\necho 3.19.0\nexit 1\n"); }, "md5=\"MD5\"",
         "does not report its version"},
        {"empty md5sum", [&](const Mirror& m) {
             m.put(name, installerScript("3.19.0"));
             m.put(name + ".md5sum", "");
         },
         "", Messages::get("err_self_upgrade_no_md5sum")},
        {"missing md5sum", [&](const Mirror& m) { m.put(name, installerScript("3.19.0")); }, "", name + ".md5sum"},
        {"md5sum without end", [&](const Mirror& m) {
             m.put(name, installerScript("3.19.0"));
             m.put(name + ".md5sum", std::string(4 << 20, '0'));
         },
         "", ".md5sum:\nthe file is larger than 1048576 bytes"},
        {"cache is a file", [&](const Mirror& m) {
             m.put(name, installerScript("3.19.0"));
             system(("rm -rf " + kCache).c_str());
             wxtest::writeFile("/var/cache/orventhal_installer", "");
         },
         "md5=\"MD5\"", "/var/cache/orventhal_installer"},
    };
    struct BoundsBack {
        // Taken when the object is made, before the bound is lowered below. The destructor puts
        // the old value back on every way out of the test, including an exception, so other tests
        // keep their bound.
        CatalogueBounds saved = catalogueBounds();
        ~BoundsBack() { catalogueBounds() = saved; }
    } back;
    // 1 << 20 is the 1048576 that the expected message names. The oversized sum file has 4 << 20 =
    // 4194304 bytes, four times the bound, and holds no blank or line end at which its first word
    // could stop.
    catalogueBounds().maxBytes = 1 << 20;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Mirror mirror;
        system(("rm -rf " + kCache).c_str());
        // Runs after the cache is cleared, so that a row may put a plain file in its place, and
        // before the sum is taken, so that the sum is that of the file being served.
        row.prepare(mirror);
        std::string attributes = "version=\"3.19.0\" " + row.attributes;
        // The search is for the upper-case placeholder with its closing quote and so passes over
        // the attribute name md5. Replacing three characters keeps that quote: md5="MD5" becomes
        // md5="<sum>". Rows without the placeholder stay as they are.
        const auto at = attributes.find("MD5\"");
        if (at != std::string::npos) attributes.replace(at, 3, mirror.md5(name));
        require(attributes);
        const std::string result = wxtest::inPrivateHost({}, [&] {
            wxtest::Nginx nginx(mirror.path());
            const mode_t before = umask(022);
            std::string text = "none";
            try {
                SelfUpgrade::download(nginx.url() + "/");
            } catch (const error& e) {
                text = errorLines(e);
            }
            // A binary that failed a check leaves the cache at once, with its
            // sum and what a download that failed its sum wrote.
            const std::string cached = kCache + cachedName("3.19.0");
            // A file found here is reported in front of the error text. The text then still ends
            // with the error's last line, so the check of that line and the check for leftovers do
            // not disturb each other.
            for (const std::string& left : {cached, cached + ".md5sum", cached + ".tmp"})
                if (wxtest::exists(left)) text = "left in the cache: " + left + "\n" + text;
            return std::string(umask(before) == 022 ? "" : "umask changed\n") + text;
        });
        EXPECT_TRUE(wxtest::contains(result, row.firstLine)) << result;
        const std::string last = "|" + unsatisfied("3.19.0");
        // Compares only the end of the text, and the bar in front shows that a more precise line
        // comes before the version line. A result shorter than the expected end is compared from
        // 0, because the unsigned difference would otherwise wrap round to a huge position.
        EXPECT_EQ(last, result.substr(result.size() >= last.size() ? result.size() - last.size() : 0)) << result;
        EXPECT_FALSE(wxtest::contains(result, "umask changed"));
        EXPECT_FALSE(wxtest::contains(result, "left in the cache")) << result;
        // Clears away the plain file of the last row, which "rm -rf" on a path with a closing
        // slash does not remove. In the other rows the path is a directory, which unlink leaves
        // alone.
        unlink("/var/cache/orventhal_installer");
    }
}

TEST(SelfUpgradeDownload, CatalogueTextsThatCouldLeaveTheirPlaceAreRefused) {
    struct Row {
        std::string attributes;
        std::string part;   // of the message
    };
    // These texts would become part of a path, an address or a file that is run. A version needs
    // three numbers, so "3.19" is refused as well as a version with a command or a path behind it.
    // A name may not hold slashes or blanks, nor be "..". A directory may not be absolute, name
    // another server or climb out: x/../../y goes into x, back, and then one above the start.
    const std::vector<Row> rows = {
        {"version=\"3.19\"", "'3.19'"},
        {"version=\"3.19.0;reboot\"", "'3.19.0;reboot'"},
        {"version=\"3.19.0/../../x\"", "'3.19.0/../../x'"},
        {"version=\"3.19.0\" binary_name=\"../../../sbin/init\"", "'../../../sbin/init'"},
        {"version=\"3.19.0\" binary_name=\"a b\"", "'a b'"},
        {"version=\"3.19.0\" binary_name=\"..\"", "'..'"},
        {"version=\"3.19.0\" binary_directory=\"/etc\"", "/etc"},
        {"version=\"3.19.0\" binary_directory=\"x/../../y\"", "x/../../y"},
        {"version=\"3.19.0\" binary_directory=\"http://elsewhere.example/\"", "http://elsewhere.example/"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        require(row.attributes);
        wxtest::LogCapture log;
        std::string text = "none";
        try {
            // The source is never meant to be contacted. The refusal has to come first, which the
            // missing log line about getting a new version shows.
            SelfUpgrade::download("http://127.0.0.1:9/");
        } catch (const error& e) {
            text = e.getMessages();
        }
        EXPECT_TRUE(wxtest::contains(text, row.part)) << text;
        EXPECT_TRUE(wxtest::contains(text, Messages::get("err_self_upgrade_failed"))) << text;
        EXPECT_FALSE(log.contains("Getting new version of Talvo Installer...")) << "nothing is fetched";
    }
}

TEST(SelfUpgradeDownload, SecondRestartInOneRunIsRefusedBeforeFetching) {
    // The variable holds two numbers. The first tells whether the run has already been restarted
    // by a download, here 1. The second is what continueRun gives back in place of its argument,
    // so 1700000000 is expected and not 1800000000.
    setenv(SelfUpgrade::kContinuationVariable, "1 1700000000", 1);
    EXPECT_EQ(1700000000, SelfUpgrade::continueRun(1800000000));
    EXPECT_TRUE(SelfUpgrade::continuesRun());
    // Taken out of the environment once read, or programs started from here would inherit it and
    // seem to go on with this run.
    EXPECT_EQ(nullptr, std::getenv(SelfUpgrade::kContinuationVariable));
    require("version=\"3.17.0\" md5=\"0123456789abcdef0123456789abcdef\"");
    wxtest::LogCapture log;
    const std::string failure = wxtest::failureOf([] { SelfUpgrade::download("http://127.0.0.1:9/"); });
    // The message names both the running version and the required one. After one download the
    // program should already be what the catalogue asks for, and fetching again could go round
    // without end.
    EXPECT_TRUE(wxtest::contains(failure, "3.18.12") && wxtest::contains(failure, "3.17.0")) << failure;
    EXPECT_FALSE(log.contains("Getting new version of Talvo Installer..."));
}

TEST(SelfUpgradeDownload, FirstRestartCountsAndContinuationIsReadOnce) {
    unsetenv(SelfUpgrade::kContinuationVariable);
    // With the variable unset there is no run to go on with, so the argument comes back unchanged
    // and continuesRun stays false.
    EXPECT_EQ(1800000000, SelfUpgrade::continueRun(1800000000));
    EXPECT_FALSE(SelfUpgrade::continuesRun());
    setenv(SelfUpgrade::kContinuationVariable, "0 1700000000", 1);
    // The variable is set by now, but the answer is still the one from the first call: neither the
    // 1700000000 of the variable nor the 1900000000 just passed.
    EXPECT_EQ(1800000000, SelfUpgrade::continueRun(1900000000)) << "read once per image";
    // A restart that only switched to the cache does not count: a download
    // may follow. (A run of its own: the continuation is read once per run.)
    RunRecords restartedRun;
    // The variable is still there because the call above did not read it; the new record reads it
    // now and gives 1700000000.
    EXPECT_EQ(1700000000, SelfUpgrade::continueRun(1900000000));
    require("version=\"3.17.0\" md5=\"0123456789abcdef0123456789abcdef\"");
    // The source does not exist, so the download is bound to fail. What counts is the reason: it
    // fails as a first attempt that found nothing, not as a repeated restart.
    const std::string failure = wxtest::failureOf([] { SelfUpgrade::download("/nonexistent/source/"); });
    EXPECT_FALSE(wxtest::contains(failure, "already")) << failure;
    EXPECT_TRUE(wxtest::contains(failure, unsatisfied("3.17.0"))) << failure;
}

// The start-up switch in the cases that do not switch (a switch replaces
// the process: the program's own tests show it).
class StartupSwitch : public ::testing::Test {
protected:
    // The switch looks at argv[0] to see whether the process already runs from the cache, so each
    // test begins with a path outside it. The directory is made here because the tests write their
    // binaries straight into it.
    void SetUp() override {
        setOwnCommandLine();
        SelfUpgrade::get_cache_directory();
    }
    // A cached "installer" reporting `version`, with its ".md5sum".
    std::string cache(const std::string& version, const std::string& sum = "") {
        // An empty sum asks for the right one, taken from the file just written, so the binary has
        // to be written first. The mode is 0500, the one that a download leaves.
        const std::string path = kCache + cachedName(version);
        wxtest::writeFile(path, installerScript(version), 0500);
        wxtest::writeFile(path + ".md5sum", sum.empty() ? md5OfFile(path) : sum);
        return path;
    }
};

TEST_F(StartupSwitch, BinaryOfTheOwnVersionIsRemovedItsSumKept) {
    const std::string path = cache("3.18.12");
    SelfUpgrade::runFromCache();
    // 3.18.12 is the running version, so the cached copy offers nothing to switch to and is
    // cleared away.
    EXPECT_FALSE(wxtest::exists(path));
    EXPECT_TRUE(wxtest::exists(path + ".md5sum"));
}

TEST_F(StartupSwitch, UnsafeCacheOrFileIsNeverRun) {
    struct Row {
        std::string name;
        std::function<void(const std::string& binary)> spoil;
        std::string logLine;
        bool stays = true;   // a binary whose sum was read and differs leaves the cache
    };
    // Without the spoiling, 3.19.0 would be switched to. The first row has a sum that was read and
    // differs, so the binary and its sum file both go; in the others the files stay and are just
    // not used. The row with a second hard link expects the text about a mismatch although bytes
    // and sum still agree, so that log line alone does not prove a wrong sum.
    const std::vector<Row> rows = {
        {"mismatching MD5", [](const std::string& b) { wxtest::writeFile(b + ".md5sum", "0123"); },
         "SelfUpgrade: md5 missmatch, do not execute this file.", false},
        {"cache mode 0777", [](const std::string&) { chmod(kCache.c_str(), 0777); },
         "DEBUG: SelfUpgrade: cache directory is unsecure, avoid to using it."},
        {"cache owned by nobody",
         [](const std::string&) {
             const struct passwd* nobody = getpwnam("nobody");
             ASSERT_NE(nullptr, nobody);
             ASSERT_EQ(0, chown(kCache.c_str(), nobody->pw_uid, nobody->pw_gid));
         },
         "DEBUG: SelfUpgrade: cache directory is unsecure, avoid to using it."},
        {"a link as the binary",
         [](const std::string& b) {
             // The content stays reachable through the link and still agrees with the sum file, so
             // nothing but the file type can rule the binary out.
             rename(b.c_str(), (b + ".real").c_str());
             ASSERT_EQ(0, symlink((b + ".real").c_str(), b.c_str()));
         },
         // Not even a candidate: only regular files count.
         "DEBUG: SelfUpgrade: not exists, return "},
        {"a second link to the binary",
         [](const std::string& b) { ASSERT_EQ(0, link(b.c_str(), (b + ".other").c_str())); },
         "SelfUpgrade: md5 missmatch, do not execute this file."},
        {"empty md5sum", [](const std::string& b) { wxtest::writeFile(b + ".md5sum", ""); },
         "SelfUpgrade: the cache is not used: " + Messages::get("err_self_upgrade_no_md5sum")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        system(("rm -rf " + kCache).c_str());
        SelfUpgrade::get_cache_directory();
        // A newer one, which would be switched to, and the own version,
        // which would be removed: neither happens.
        const std::string newer = cache("3.19.0");
        row.spoil(newer);
        wxtest::LogCapture log;
        // A switch would replace this process, test included, so coming back from this call is
        // already part of the result.
        SelfUpgrade::runFromCache();
        EXPECT_TRUE(log.contains(row.logLine));
        EXPECT_EQ(row.stays, wxtest::exists(newer));
        EXPECT_EQ(row.stays, wxtest::exists(newer + ".md5sum"));
    }
}

// A newer checked binary that answers the version probe but cannot be
// executed (its interpreter removes itself on the probe): the switch fails,
// and this process goes on with its command line and environment as they
// were.
TEST_F(StartupSwitch, BinaryThatCannotBeExecutedLeavesTheProcessAsItWas) {
    const std::string interpreter = "/opt/wxtest-vanishing-shell";
    wxtest::writeFile(interpreter, wxtest::readFile("/bin/sh"), 0755);
    const std::string newer = kCache + cachedName("3.19.0");
    // The probe runs the script, which deletes its interpreter and then answers, since the shell
    // is already loaded. The execution that follows finds the script but not the program named in
    // its first line, and the system reports this as "No such file or directory".
    wxtest::writeFile(newer, "#!" + interpreter + "\nrm -f " + interpreter + "\necho 3.19.0\n", 0500);
    wxtest::writeFile(newer + ".md5sum", md5OfFile(newer));
    struct Row {
        const char* name;
        const char* continuation;   // before the switch; null: unset
    };
    for (const Row& row : {Row{"no run to go on with", nullptr}, Row{"a run to go on with", "0 1700000000"}}) {
        SCOPED_TRACE(row.name);
        // The probe of the row before removed the interpreter, and without it this row would
        // already fail at the probe.
        wxtest::writeFile(interpreter, wxtest::readFile("/bin/sh"), 0755);
        if (row.continuation != nullptr)
            setenv(SelfUpgrade::kContinuationVariable, row.continuation, 1);
        else
            unsetenv(SelfUpgrade::kContinuationVariable);
        // Kept as a pointer, so the comparison below asks for the very same string in argv[0] and
        // not for an equal copy.
        char* const ownProgram = Options::argv[0];
        wxtest::LogCapture log;
        SelfUpgrade::runFromCache();
        EXPECT_TRUE(log.contains("Doing restart of Talvo Installer..."));
        EXPECT_TRUE(log.contains("Warning: unable to execute version from WX self-upgrade cache: "
                                 "Can't re-run Wendrix: No such file or directory"));
        EXPECT_EQ(ownProgram, Options::argv[0]);
        // The variable is how a run is handed to the next image. As no next image came up, it has
        // to be as it was before: absent in the first row, "0 1700000000" in the second. The word
        // "(unset)" stands in for null, which a std::string cannot be made from.
        const char* continuation = std::getenv(SelfUpgrade::kContinuationVariable);
        EXPECT_EQ(row.continuation == nullptr ? "(unset)" : row.continuation,
                  std::string(continuation == nullptr ? "(unset)" : continuation));
        // The binary passed its checks and only its execution failed, so it is not thrown out of
        // the cache as a wrong one would be.
        EXPECT_TRUE(wxtest::exists(newer));
    }
    unsetenv(SelfUpgrade::kContinuationVariable);
}

// A restart after a download in another run checks the binary against the
// sum that download checked it against, not against what the cache's
// ".md5sum" file or this run's record say. The binary cannot be executed
// (its interpreter goes on the version probe), so a passed check shows as
// the failed execution.
TEST_F(StartupSwitch, RestartChecksTheBinaryAgainstTheSumItIsGiven) {
    const std::string interpreter = "/opt/wxtest-vanishing-shell";
    const std::string newer = kCache + cachedName("3.19.0");
    wxtest::writeFile(newer, "#!" + interpreter + "\nrm -f " + interpreter + "\necho 3.19.0\n", 0500);
    const std::string sum = md5OfFile(newer);
    wxtest::writeFile(newer + ".md5sum", sum);
    // The requirement names no sum, and the sum file beside the binary is right in both rows. Only
    // the sum handed to restart differs, so only that can make the second row fail.
    require("version=\"3.19.0\"");
    struct Row {
        std::string name;
        std::string given;
        std::string failure;
    };
    const std::vector<Row> rows = {
        {"the binary's sum", sum, "Can't re-run Wendrix: No such file or directory"},
        {"another sum", "0123456789abcdef0123456789abcdef",
         "The MD5 sum of the new Talvo Installer binary " + newer + " does not match."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        wxtest::writeFile(interpreter, wxtest::readFile("/bin/sh"), 0755);
        char* const ownProgram = Options::argv[0];
        // restart raises in both rows, but at different steps: with the right sum it gets as far
        // as executing the binary, with the other one it stops at the comparison.
        const std::string failure = wxtest::failureOf([&] { SelfUpgrade::restart(Options::argv, row.given); });
        EXPECT_TRUE(wxtest::contains(failure, row.failure)) << failure;
        EXPECT_EQ(ownProgram, Options::argv[0]);
        // The sum given to restart is used for this one check and is not written into the run's
        // record.
        EXPECT_TRUE(SelfUpgrade::requiredBinary().md5.empty());
    }
    unsetenv(SelfUpgrade::kContinuationVariable);
}

TEST_F(StartupSwitch, ProcessStartedFromTheCacheStays) {
    const std::string newer = cache("3.19.0");
    // Static, because Options::argv still points at these words after the test has returned. The
    // file name is no installer's name on purpose: lying in the cache directory is enough to count
    // as started from the cache.
    static char fromCache[] = "/var/cache/orventhal_installer/anything";
    static char* arguments[] = {fromCache, nullptr};
    Options::argc = 1;
    Options::argv = arguments;
    wxtest::LogCapture log;
    // The cached 3.19.0 is newer and has the right sum, so it would be switched to from any other
    // place. Staying here keeps a process that came from the cache from restarting again.
    SelfUpgrade::runFromCache();
    EXPECT_TRUE(log.contains("DEBUG: SelfUpgrade: already runing from cache."));
    EXPECT_TRUE(wxtest::exists(newer));
}

} // namespace
