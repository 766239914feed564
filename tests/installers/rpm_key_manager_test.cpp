/*
 * Checks how signing keys get into rpm's database through YumGpgKeyManager. Most tests put
 * RpmStandIn, a shell script, in rpm's place and read back which calls it got; two use the real
 * rpm on a database below a temporary root. An accepted import makes its calls in a fixed order:
 * list the keys, remove the maker's old ones if there are some, import the new one, and ask for
 * the versions held. A key that the pinned list refuses causes no call at all. The suite's three
 * keys are generated once and shared by the tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "config/options.h"
#include "core/opsys.h"
#include "installer_fixture.h"
#include "installers/gpg_key_manager.h"
#include "rpm_keys.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/processes.h"
#include "tools/package_builders.h"

namespace {

typedef std::vector<std::string> Lines;

// The temporary files of key imports left in /tmp (the test has its own).
Lines keyFilesLeft() {
    Lines names;
    // Any such file counts, whoever made it, so the checks for an empty list need a /tmp that
    // nothing else uses. Calling rfind from position 0 tests only whether the name starts with the
    // prefix.
    for (const auto& entry : std::filesystem::directory_iterator("/tmp"))
        if (entry.path().filename().string().rfind("gpg.public.key.", 0) == 0) names.push_back(entry.path());
    return names;
}

Lines linesOf(const std::string& text) {
    Lines lines;
    std::size_t start = 0;
    // Only text that ends in a line break counts as a line: "a\nb" gives just "a".
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

const char kVersionQuery[] = "-qa gpg-pubkey* --queryformat %{Version}\\n";

// rpm 4.18 sums a key up as "OWNER public key" (older ones as "gpg(OWNER)").
std::string summaryOf(const std::string& owner) { return owner + " public key"; }

// Maker keys and a foreign one, made once: key generation takes a while.
class RpmKeyManagerTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        makerA = new wxtest::RpmSigningKey(makerKeyOwners().at(0));
        makerB = new wxtest::RpmSigningKey(makerKeyOwners().at(1));
        foreign = new wxtest::RpmSigningKey("Somebody Else <else@elsewhere.test>");
    }
    static void TearDownTestSuite() {
        delete makerA;
        delete makerB;
        delete foreign;
    }
    void SetUp() override { wxtest::freshOptions(); }

    // The versions rpm gives the suite's keys: their key IDs.
    static std::string heldKeys() {
        std::string versions;
        for (const wxtest::RpmSigningKey* key : {makerA, makerB, foreign}) {
            // The last eight digits of the fingerprint in lower case: one ending in 89ABCDEF is
            // held as "89abcdef". The lambda takes an unsigned char because tolower is undefined
            // for negative values.
            std::string id = key->fingerprint().substr(key->fingerprint().size() - 8);
            std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::tolower(c); });
            versions += id + "\n";
        }
        return versions;
    }

    static wxtest::RpmSigningKey* makerA;
    static wxtest::RpmSigningKey* makerB;
    static wxtest::RpmSigningKey* foreign;
};

wxtest::RpmSigningKey* RpmKeyManagerTest::makerA = nullptr;
wxtest::RpmSigningKey* RpmKeyManagerTest::makerB = nullptr;
wxtest::RpmSigningKey* RpmKeyManagerTest::foreign = nullptr;

// An rpm stand-in that records every call, the mode and text of the file
// it imports, and answers the key query with the lines of "keys" and the
// exit status in "query-status" (import: "import-status"), the query of the
// keys' versions with `held`.
class RpmStandIn {
public:
    // Starts as an rpm where everything succeeds and no old keys are listed. Tests change single
    // answers by rewriting the files, which the script reads anew on each call.
    explicit RpmStandIn(const std::string& held) {
        wxtest::writeFile(dir / "held", held);
        wxtest::writeFile(dir / "keys", "");
        wxtest::writeFile(dir / "query-status", "0");
        wxtest::writeFile(dir / "import-status", "0");
        wxtest::writeFile(dir / "calls", "");
        wxtest::writeFile(dir / "imported", "");
        const std::string d = dir.path();
        // "$*" joins the arguments, so each call is one line of "calls". The import writes its
        // complaint to stderr even when it exits 0, which lets tests look for that text in either
        // case. The fourth argument, the query format, tells the two queries apart, and
        // "query-status" applies only to the listing. A removal matches no branch and so succeeds.
        wxtest::writeFile(program(),
                          "#!/bin/sh\n"
                          "printf '%s\\n' \"$*\" >> " + d + "/calls\n"
                          "case \"$1\" in\n"
                          "--import) stat -c %a \"$2\" >> " + d + "/imported; cat \"$2\" >> " + d + "/imported\n"
                          "  echo 'import said no' >&2; exit $(cat " + d + "/import-status) ;;\n"
                          "-qa) if [ \"$4\" = '%{Version}\\n' ]; then cat " + d + "/held; exit 0; fi\n"
                          "  cat " + d + "/keys; exit $(cat " + d + "/query-status) ;;\n"
                          "esac\n",
                          0755);
    }
    std::string program() const { return dir / "rpm"; }
    Lines calls() const { return linesOf(wxtest::readFile(dir / "calls")); }

    wxtest::TempDir dir;
};

TEST_F(RpmKeyManagerTest, UnsupportedSystemIsRefusedBeforeAnyFile) {
    Opsys::overrides().vendor = "Plan9";
    const std::string failure = wxtest::failureOf([] { GpgKeyManager::create({}); });
    // The override is process-wide, so it is undone before the checks and not left for the tests
    // that follow.
    wxtest::describeSystemAfresh();
    EXPECT_EQ(failure, "1,1,1,3|GpgKeyManager is not implemented for current OS\n");
    EXPECT_EQ(keyFilesLeft(), Lines());
}

// The key reaches rpm through a private file that lives exactly as long as
// the import, whether rpm takes the key or not.
TEST_F(RpmKeyManagerTest, KeyTravelsThroughAPrivateFileThatGoes) {
    for (const bool importFails : {false, true}) {
        SCOPED_TRACE(importFails);
        RpmStandIn rpm(heldKeys());
        wxtest::writeFile(rpm.dir / "import-status", importFails ? "1" : "0");
        // With an empty pinned list any real key is accepted, so only rpm's answer decides the
        // outcome here.
        YumGpgKeyManager keys({}, {rpm.program()});
        const std::string key = makerA->armoured();
        const std::string failure = wxtest::failureOf([&] { keys.importKey("ALPHA_1", key); });
        if (importFails) {
            EXPECT_EQ(failure.substr(0, 8), "1,1,1,2|") << failure;
            EXPECT_NE(failure.find("ALPHA_1"), std::string::npos) << failure;
            EXPECT_NE(failure.find("import said no"), std::string::npos) << failure;
        } else {
            EXPECT_EQ(failure, "none");
        }
        // Mode 600, the key and exactly one line break more.
        EXPECT_EQ(wxtest::readFile(rpm.dir / "imported"), "600\n" + key + "\n");
        const Lines calls = rpm.calls();
        // A refused import ends after the listing and the import. An accepted one is followed by
        // the query of the versions held.
        ASSERT_EQ(calls.size(), importFails ? 2u : 3u);
        // The import is the second call because the listing is empty and no removal comes between.
        // The 29 characters are "--import " (9) and the fixed start of the path (20).
        EXPECT_EQ(calls[1].substr(0, 29), "--import /tmp/gpg.public.key.");
        // The key's text must not show up among the arguments; rpm gets only the name of the file.
        EXPECT_EQ(calls[1].find("BEGIN PGP"), std::string::npos);
        EXPECT_EQ(keyFilesLeft(), Lines());
    }
}

TEST_F(RpmKeyManagerTest, OnlyTheMakersKeysAreRemovedInOneCommand) {
    struct Case {
        const char* name;
        std::string listing;
        const char* queryStatus;
        Lines removal;  // the calls between the query and the import
    };
    const std::string a = summaryOf(makerKeyOwners()[0]);
    const std::string b = summaryOf(makerKeyOwners()[1]);
    // In the first listing 1111 and 3333 match a maker's summary exactly and 5555 matches in the
    // older form, so these three go in one command. 2222 belongs to somebody else, 4444 has text
    // after the summary, and "noblank" can't be split, so they stay. In the last case a maker key
    // is listed, but the query exits 1 and nothing is removed.
    const std::vector<Case> cases = {
        {"maker keys among others",
         "gpg-pubkey-1111-01 " + a + "\ngpg-pubkey-2222-02 Other <o@x.test> public key\nnoblank\n"
         "gpg-pubkey-3333-03 " + b + "\ngpg-pubkey-4444-04 " + a + " extra\n"
         "gpg-pubkey-5555-05 gpg(" + makerKeyOwners()[1] + ")\n",
         "0",
         {"-e --allmatches gpg-pubkey-1111-01 gpg-pubkey-3333-03 gpg-pubkey-5555-05"}},
        {"no maker key", "gpg-pubkey-2222-02 gpg(Other <o@x.test>)\n", "0", {}},
        {"failing query", "gpg-pubkey-1111-01 " + a + "\n", "1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxtest::LogCapture log;
        RpmStandIn rpm(heldKeys());
        wxtest::writeFile(rpm.dir / "keys", c.listing);
        wxtest::writeFile(rpm.dir / "query-status", c.queryStatus);
        YumGpgKeyManager keys({}, {rpm.program()});
        EXPECT_EQ(wxtest::failureOf([&] { keys.importKey("ALPHA_1", makerA->armoured()); }), "none");
        Lines calls = rpm.calls();
        // The size is asserted before the calls are indexed from the end, since front() and size()
        // - 2 need entries to be there.
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls.front(), "-qa gpg-pubkey* --queryformat %{Name}-%{Version}-%{Release} %{Summary}\\n");
        ASSERT_GE(calls.size(), 3u);
        EXPECT_EQ(calls[calls.size() - 2].substr(0, 9), "--import ");
        EXPECT_EQ(calls.back(), kVersionQuery);
        // What is left between the listing at the front and the import and version query at the
        // end: one call of four when something is removed, none of three otherwise.
        EXPECT_EQ(Lines(calls.begin() + 1, calls.end() - 2), c.removal);
        if (std::string(c.name) == "maker keys among others") {
            EXPECT_TRUE(log.contains("Unable to find whitespace delimeter in line: noblank"));
        }
        // A failing listing is logged once, yet the import still goes ahead and succeeds.
        EXPECT_EQ(log.count("removeInstalledTalvoKeys: "), std::string(c.queryStatus) == "1" ? 1 : 0);
    }
}

// Keys go into rpm's database below a real root; the maker's old keys are
// removed once, so both keys imported in one run stay.
TEST_F(RpmKeyManagerTest, MakerKeysImportedInOneRunAllStay) {
    // From here the real rpm runs, so this comes before the first call to it.
    wxtest::shieldSystemRpmDatabase();
    wxtest::TempDir dir;
    const std::string root = dir / "root";
    wxtest::initRpmRoot(root);
    const std::vector<std::string> rpm = {"rpm", "--root", root, "--dbpath", "/var/lib/rpm"};
    {
        // A manager of its own stands for an earlier run. Its block ends before the next one is
        // made, so that one starts with its removal still to do.
        YumGpgKeyManager earlier({}, rpm);
        earlier.importKey("OLD", makerA->armoured());
        earlier.importKey("FOREIGN", foreign->armoured());
    }
    // Makes sure that both keys really are there first; otherwise the foreign key's survival below
    // would prove nothing.
    ASSERT_EQ(wxtest::installedRpmKeys(root).size(), 2u);

    wxtest::LogCapture log(0);
    YumGpgKeyManager keys({}, rpm);
    keys.importKey("ALPHA_1", makerA->armoured());
    // If the removal ran again before this second import, makerA's key would be gone from the
    // final list.
    keys.importKey("ADDON_1", makerB->armoured());
    Lines summaries;
    // Each line is a package name, a blank and the summary. Only the summary is compared, and both
    // lists are sorted, so the order in which rpm lists its keys does not matter.
    for (const std::string& line : wxtest::installedRpmKeys(root)) summaries.push_back(line.substr(line.find(' ') + 1));
    std::sort(summaries.begin(), summaries.end());
    Lines expected = {summaryOf(makerKeyOwners()[0]), summaryOf(makerKeyOwners()[1]),
                      summaryOf("Somebody Else <else@elsewhere.test>")};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(summaries, expected);
    // Without a pinned list each key is named so it can be pinned.
    EXPECT_EQ(log.count("Warning: the signing key of the package source ALPHA_1 (fingerprint " + makerA->fingerprint()),
              1);
}

TEST_F(RpmKeyManagerTest, KeysOutsideThePinnedListNeverReachRpm) {
    struct Case {
        const char* name;
        std::string key;
        Lines pinned;
        std::string failure;
    };
    // The text that holds no key fails even with an empty pinned list. The pinned key comes second
    // in its list, so the whole list has to be searched.
    const std::vector<Case> cases = {
        {"foreign key", foreign->armoured(), {makerA->fingerprint(), makerB->fingerprint()},
         "1,1,1,3|The signing key of the package source ALPHA_1 (fingerprint " + foreign->fingerprint() +
             ") is not one of the trusted keys.\n"},
        {"no key at all", "-----BEGIN PGP PUBLIC KEY BLOCK-----\n\nnope\n-----END PGP PUBLIC KEY BLOCK-----\n",
         {}, "1,1,1,3|The signing key of the package source ALPHA_1 holds no public key (fingerprint: none).\n"},
        {"pinned key", makerA->armoured(), {makerB->fingerprint(), makerA->fingerprint()}, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RpmStandIn rpm(heldKeys());
        YumGpgKeyManager keys(c.pinned, {rpm.program()});
        EXPECT_EQ(wxtest::failureOf([&] { keys.importKey("ALPHA_1", c.key); }), c.failure);
        // Zero calls means that not even the listing ran, so a refused key can't cost the system
        // the maker's old keys. Three are the listing, the import and the version query.
        EXPECT_EQ(rpm.calls().size(), c.failure == "none" ? 3u : 0u);
    }
}

// An import counts by what rpm's database holds afterwards, whatever rpm's
// exit status said.
TEST_F(RpmKeyManagerTest, AnImportIsJudgedByTheKeysRpmHoldsAfterwards) {
    const std::string id = makerA->fingerprint().substr(makerA->fingerprint().size() - 8);
    // rpm may hold the key under its last 8 or last 16 digits, and both count. The near miss drops
    // the first digit and appends a 0, so "89abcdef" becomes "9abcdef0": the right length, but
    // another key.
    const struct {
        const char* name;
        std::string held;
        bool imported;
    } cases[] = {
        {"the key among others", "1111aaaa\n" + id + "\n", true},
        {"the key's long ID", makerA->fingerprint().substr(makerA->fingerprint().size() - 16) + "\n", true},
        {"no key", "", false},
        {"only other keys", "1111aaaa\n" + id.substr(1) + "0\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RpmStandIn rpm(c.held);
        YumGpgKeyManager keys({}, {rpm.program()});
        const std::string failure = wxtest::failureOf([&] { keys.importKey("ALPHA_1", makerA->armoured()); });
        if (c.imported) {
            EXPECT_EQ(failure, "none");
        } else {
            EXPECT_EQ(failure.substr(0, 8), "1,1,1,2|") << failure;
            EXPECT_NE(failure.find("Unable to import the signing key of the package source ALPHA_1"), std::string::npos)
                << failure;
            EXPECT_NE(failure.find("import said no"), std::string::npos) << failure;
        }
    }
}

// rpm 4.18 gives up on a database another process holds locked, says so,
// and exits 0 without the key.
TEST_F(RpmKeyManagerTest, AKeyALockedDatabaseRefusedFailsTheImport) {
    wxtest::shieldSystemRpmDatabase();
    wxtest::TempDir dir;
    const std::string root = dir / "root";
    wxtest::initRpmRoot(root);
    const std::string ready = dir / "locked";
    // With isolation_level=None the sqlite3 module opens no transactions of its own, so the
    // explicit BEGIN EXCLUSIVE keeps the lock until the process ends. The marker file is made only
    // after the lock is taken, and the sleep keeps the process alive meanwhile.
    const std::string script = "import sqlite3, time\n"
                               "c = sqlite3.connect('" + root + "/var/lib/rpm/rpmdb.sqlite', isolation_level=None)\n"
                               "c.execute('BEGIN EXCLUSIVE')\n"
                               "open('" + ready + "', 'w').close()\n"
                               "time.sleep(120)\n";
    struct Locker {
        pid_t pid;
        ~Locker() {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } locker{::fork()};
    ASSERT_GE(locker.pid, 0);
    // The child turns into python3. If that can't be started it leaves through _exit, so that it
    // runs neither the rest of the test nor its destructors, and the marker file never appears.
    if (locker.pid == 0) {
        ::execlp("python3", "python3", "-c", script.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Importing before the marker exists could find the database still unlocked, and the key would
    // go in.
    ASSERT_TRUE(wxtest::waitForFile(ready));
    YumGpgKeyManager keys({}, {"rpm", "--root", root, "--dbpath", "/var/lib/rpm"});
    const std::string failure = wxtest::failureOf([&] { keys.importKey("ALPHA_1", makerA->armoured()); });
    EXPECT_EQ(failure.substr(0, 8), "1,1,1,2|") << failure;
    EXPECT_NE(failure.find("Unable to import the signing key of the package source ALPHA_1"), std::string::npos) << failure;
    // This is SQLite's own wording, passed on through rpm's output, so the user sees the cause and
    // not just that the key is missing.
    EXPECT_NE(failure.find("database is locked"), std::string::npos) << failure;
    EXPECT_EQ(wxtest::installedRpmKeys(root), Lines());
}

// The list the system's manager is made with is the one it checks.
TEST_F(RpmKeyManagerTest, CreateTakesThePinnedListItIsGiven) {
    Opsys::overrides().vendor = "CentOS";
    std::unique_ptr<GpgKeyManager> keys = GpgKeyManager::create({foreign->fingerprint()});
    // The manager has been chosen by now, so the vendor can be set back before an ASSERT leaves
    // the test.
    wxtest::describeSystemAfresh();
    ASSERT_NE(dynamic_cast<YumGpgKeyManager*>(keys.get()), nullptr);
    // Only the foreign key is pinned, so makerA's is refused with the numbers of the pinned check,
    // 1,1,1,3, and not with the 1,1,1,2 of a failed import. The refusal comes before any call, so
    // the system's rpm is not touched.
    EXPECT_EQ(wxtest::failureOf([&] { keys->importKey("ALPHA_1", makerA->armoured()); }).substr(0, 8), "1,1,1,3|");
}

} // namespace
