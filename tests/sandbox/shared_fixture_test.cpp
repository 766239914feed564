// Fixtures that the cases of a build tree share (support/shared_fixture.h):
// made once, never seen half-made, safe when several cases make one at once.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "support/installer_runs.h"
#include "support/shared_fixture.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> fixtureEntries(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().string());
    return names;
}

// Writes a fixture of three files and counts the makes in `counter`.
void makeThree(const std::string& directory, const std::string& counter) {
    wxtest::writeFile(counter, wxtest::readFile(counter) + "made\n");
    for (const char* name : {"one", "two", "three"}) wxtest::writeFile(directory + "/" + name, name);
}

TEST(SharedFixture, MadeOnceThenFoundWhileOtherKeysAndNamesKeepTheirOwn) {
    wxtest::TempDir cache, scratch;
    const std::string counter = scratch / "counter";
    wxtest::writeFile(counter, "");
    const auto make = [&](const std::string& directory) { makeThree(directory, counter); };

    const std::string first = wxtest::sharedFixture(cache.path(), "tree", "inputs 1", make);
    EXPECT_EQ(fixtureEntries(first), (std::set<std::string>{"one", "two", "three"}));
    EXPECT_EQ(wxtest::sharedFixture(cache.path(), "tree", "inputs 1", make), first);
    EXPECT_EQ(wxtest::readLines(counter).size(), 1u);

    // Another name, whose own name starts like the first one's, and another
    // variant beside it: each its own fixture.
    const std::string other = wxtest::sharedFixture(cache.path(), "tree-b", "inputs 1", make);
    EXPECT_NE(other, first);
    EXPECT_EQ(wxtest::readLines(counter).size(), 2u);

    // New inputs: made again, and the older fixture of the name goes; the
    // other name's stays.
    const std::string second = wxtest::sharedFixture(cache.path(), "tree", "inputs 2", make);
    EXPECT_NE(second, first);
    EXPECT_EQ(wxtest::readLines(counter).size(), 3u);
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_EQ(fixtureEntries(cache.path()), (std::set<std::string>{fs::path(second).filename(), fs::path(other).filename()}));
}

TEST(SharedFixture, FailedMakeLeavesNothingAndTheNextCallMakesIt) {
    wxtest::TempDir cache, scratch;
    const std::string counter = scratch / "counter";
    wxtest::writeFile(counter, "");
    EXPECT_THROW(wxtest::sharedFixture(cache.path(), "tree", "inputs",
                                       [&](const std::string& directory) {
                                           makeThree(directory, counter);
                                           throw std::runtime_error("the tool failed");
                                       }),
                 std::runtime_error);
    EXPECT_TRUE(fixtureEntries(cache.path()).empty());
    const std::string made = wxtest::sharedFixture(cache.path(), "tree", "inputs",
                                                   [&](const std::string& d) { makeThree(d, counter); });
    EXPECT_EQ(fixtureEntries(made), (std::set<std::string>{"one", "two", "three"}));
}

// Several processes ask for a missing fixture at once; each makes one (none
// may finish before all have started), one wins the rename, and every one
// of them gets the winner's whole fixture. No scratch directory stays.
TEST(SharedFixture, ConcurrentFirstUsersAllGetOneWholeFixture) {
    const int kUsers = 4;  // each waits in its make until all have begun
    wxtest::TempDir cache, scratch;
    const std::string started = scratch / "started";
    fs::create_directories(started);
    std::vector<pid_t> children;
    for (int i = 0; i < kUsers; ++i) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int status = 1;
            try {
                const std::string path = wxtest::sharedFixture(cache.path(), "tree", "inputs", [&](const std::string& d) {
                    wxtest::writeFile(d + "/maker", std::to_string(getpid()));
                    wxtest::writeFile(started + "/" + std::to_string(getpid()), "");
                    if (!wxtest::waitUntil([&] { return fixtureEntries(started).size() == static_cast<std::size_t>(kUsers); }, 60))
                        throw std::runtime_error("the other users did not start");
                    for (const char* name : {"one", "two", "three"}) wxtest::writeFile(d + "/" + name, name);
                });
                wxtest::writeFile(scratch / ("got-" + std::to_string(getpid())),
                                  path + "\n" + wxtest::readFile(path + "/maker") + "\n" +
                                      std::to_string(fixtureEntries(path).size()));
                status = 0;
            } catch (const std::exception& e) {
                wxtest::writeFile(scratch / ("failed-" + std::to_string(getpid())), e.what());
            }
            _exit(status);
        }
        children.push_back(child);
    }
    std::set<std::string> answers;
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << (wxtest::exists(scratch / ("failed-" + std::to_string(child)))
                    ? wxtest::readFile(scratch / ("failed-" + std::to_string(child)))
                    : "");
        if (wxtest::exists(scratch / ("got-" + std::to_string(child))))
            answers.insert(wxtest::readFile(scratch / ("got-" + std::to_string(child))));
    }
    // One path, one maker, four files: the same answer from every user.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(fixtureEntries(cache.path()).size(), 1u);
    EXPECT_EQ(fixtureEntries(started).size(), static_cast<std::size_t>(kUsers));
    const std::string only = *answers.begin();
    EXPECT_EQ(only.substr(only.rfind('\n') + 1), "4");
}

TEST(SharedFixture, CopiedTreeKeepsFilesLinksAndModesAndItsDigestFollowsChanges) {
    wxtest::TempDir from, to;
    fs::create_directories(from / "keys/private");
    fs::permissions(from / "keys", fs::perms::owner_all);
    wxtest::writeFile(from / "keys/private/key", "secret", 0600);
    wxtest::writeFile(from / "list", "a\nb\n");
    fs::create_symlink("list", from / "link");
    const std::string digest = wxtest::treeDigest(from.path());

    wxtest::copyTree(from.path(), to.path());
    EXPECT_EQ(wxtest::treeDigest(to.path()), digest);
    EXPECT_EQ(wxtest::readFile(to / "keys/private/key"), "secret");
    EXPECT_EQ(fs::read_symlink(to / "link"), "list");
    EXPECT_EQ(wxtest::modeOf(to / "keys"), 0700);

    // The copy is its own: a change there leaves the original as it was.
    wxtest::writeFile(to / "list", "a\nc\n");
    EXPECT_NE(wxtest::treeDigest(to.path()), digest);
    EXPECT_EQ(wxtest::treeDigest(from.path()), digest);
    wxtest::writeFile(from / "new", "");
    EXPECT_NE(wxtest::treeDigest(from.path()), digest);
}

} // namespace
