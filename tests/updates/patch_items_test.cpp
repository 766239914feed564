/*
 * Applies patch items to real files in temporary directories and checks contents, modes, owners,
 * status and progress counters after the three phases check, prepare and apply. ItemWorld drives
 * single file items over a local source, and two cases fetch from a web server instead. PatchUnit
 * puts file and command items into one patch and looks at the failure count, the summary line and
 * the database record. The list of replaced files is shared by the whole process, so both worlds
 * empty it when they are built. The expected error texts begin with the error's numbers, followed
 * by a bar and the message.
 */
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/child_process.h"
#include "core/error.h"
#include "core/md5.h"
#include "messages/messages.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/nginx.h"
#include "support/private_host.h"
#include "support/test_support.h"
#include "transfer/file_fetcher.h"
#include "updates/mu_entity.h"
#include "updates/mu_installed_db.h"
#include "updates/mu_patch.h"
#include "patch_world.h"

namespace {

namespace fs = std::filesystem;

const char kNew[] = "new content\n";

// The zeros are what statOf gives for a path that does not exist, so a missing file never matches
// a nonzero expected mode.
struct Stat {
    unsigned mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    ino_t inode = 0;
};

Stat statOf(const std::string& path) {
    struct stat status;
    // lstat describes a link itself and not its target, so a link left in the target's place would
    // not pass for the file.
    if (lstat(path.c_str(), &status) != 0) return {};
    // The mask drops the file type and keeps the permissions with the setuid, setgid and sticky
    // bits: 0101755 becomes 01755.
    return {static_cast<unsigned>(status.st_mode & 07777), status.st_uid, status.st_gid, status.st_ino};
}

// A source directory holding the new content, a fetcher over it and a
// directory of targets.
struct ItemWorld {
    // Members are built in the order of their declaration, so source and downloads must stay
    // declared ahead of the fetcher, which takes its paths from them.
    ItemWorld() : fetcher(SourceUrl(source.path() + "/"), downloads.path(), nullptr) {
        fs::create_directories(source / "files");
        wxtest::writeFile(source / "files/new", kNew);
        MUEntityFile::replacedFiles().clear();
    }

    // An empty sum means the right one, computed from the source file. The item gets a plain
    // pointer to the fetcher and so must not be used after its world is gone.
    std::shared_ptr<MUEntityFile> item(const std::string& target, bool createNew, const std::string& md5 = "") {
        return std::make_shared<MUEntityFile>(&fetcher, "files/new", target,
                                              md5.empty() ? md5OfFile(source / "files/new") : md5, createNew,
                                              patching, downloading);
    }

    wxtest::TempDir source;
    wxtest::TempDir downloads;
    wxtest::TempDir targets;
    FileFetcher fetcher;
    ProgressValuePtr patching = std::make_shared<ProgressValue<unsigned int>>();
    ProgressValuePtr downloading = std::make_shared<ProgressValue<unsigned int>>();
};

TEST(PatchFileItem, ModesAndOwners) {
    const struct {
        const char* name;
        bool exists;
        unsigned oldMode;
        uid_t oldUid;
        bool createNew;
        std::string owner, group;
        // Bits to add to and to take from the old mode: 0600 with 0044 set gives 0644, and 0666
        // with 0022 cleared gives 0644 as well.
        unsigned setMask, clearMask;
        unsigned mode;
        // The row with names takes it that user and group "daemon" both have the id 1 on the host
        // running the tests.
        uid_t uid;
        gid_t gid;
    } cases[] = {
        {"mode kept", true, 0640, 0, false, "", "", 0, 0, 0640, 0, 0},
        {"sticky set", true, 0755, 0, false, "", "", 01000, 0, 01755, 0, 0},
        {"group and others' write cleared", true, 0666, 0, false, "", "", 0, 0022, 0644, 0, 0},
        {"a new file", false, 0, 0, true, "", "", 0, 0, 0644, getuid(), getgid()},
        {"created over an existing file", true, 0600, 1234, true, "", "", 0, 0, 0600, 1234, 1234},
        {"created over an existing file, with masks", true, 0600, 1234, true, "", "", 0044, 0, 0644, 1234, 1234},
        {"owner and group by name", true, 0644, 0, false, "daemon", "daemon", 0, 0, 0644, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ItemWorld world;
        const std::string target = world.targets / "file";
        if (c.exists) {
            wxtest::writeFile(target, "old\n");
            // The mode is set explicitly, as the one a newly written file gets depends on the
            // umask.
            ASSERT_EQ(0, chmod(target.c_str(), c.oldMode));
            // The group gets the same number as the user, which is why one old id is enough per
            // row. Giving a file to another user needs root.
            ASSERT_EQ(0, chown(target.c_str(), c.oldUid, c.oldUid));
        }
        const ino_t oldInode = statOf(target).inode;
        auto item = world.item(target, c.createNew);
        // The names have to be set before check, the phase that looks them up and refuses unknown
        // ones.
        item->setPermissions(c.owner, c.group, c.setMask, c.clearMask);
        item->check();
        item->prepare();
        item->apply();
        EXPECT_EQ(MU_APPLIED, item->status);
        EXPECT_EQ(kNew, wxtest::readFile(target));
        const Stat now = statOf(target);
        EXPECT_EQ(c.mode, now.mode) << std::oct << now.mode;
        EXPECT_EQ(c.uid, now.uid);
        EXPECT_EQ(c.gid, now.gid);
        // Renamed over, never written through.
        if (c.exists) {
            EXPECT_NE(oldInode, now.inode);
        }
        // A created file is listed just like a replaced one.
        EXPECT_EQ(std::vector<std::string>{target}, MUEntityFile::replacedFiles());
        // Nothing left beside the target.
        EXPECT_EQ(1, std::distance(fs::directory_iterator(world.targets.path()), fs::directory_iterator()));
    }
}

TEST(PatchFileItem, CheckRefusals) {
    const struct {
        const char* name;
        std::string owner, group;
        bool link;
        // "@T@" stands for the target's path, which is known only once the world's temporary
        // directory exists.
        std::string raised;
    } cases[] = {
        {"unknown user", "nosuchuser", "", false,
         "4,2,2,2|User named 'nosuchuser' does not exist on this system.\n"},
        {"unknown group", "", "nosuchgroup", false,
         "4,2,2,2|Group named 'nosuchgroup' does not exist on this system.\n"},
        {"a symbolic link", "", "", true, "4,2,2,2|The file to patch '@T@' is a symbolic link.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ItemWorld world;
        const std::string target = world.targets / "file";
        // This is the file the link leads to in the last row; in the others it merely lies beside
        // the target.
        wxtest::writeFile(world.targets / "real", "old\n");
        if (c.link) fs::create_symlink(world.targets / "real", target);
        else wxtest::writeFile(target, "old\n");
        auto item = world.item(target, false);
        item->setPermissions(c.owner, c.group, 0, 0);
        std::string raised = c.raised;
        if (raised.find("@T@") != std::string::npos) raised.replace(raised.find("@T@"), 3, target);
        EXPECT_EQ(raised, wxtest::failureOf([&] { item->check(); }));
        // A refused item must not have added anything to the amount to be downloaded.
        EXPECT_EQ(0u, world.downloading->maximum);
        EXPECT_EQ("old\n", wxtest::readFile(world.targets / "real"));
    }
}

// The product's directory belongs to its service user, who can put a link
// anywhere below it: a target reached through a linked directory is refused,
// whether the link is there at the check or comes before the application,
// and nothing is written where the link leads.
TEST(PatchFileItem, NothingIsWrittenThroughALinkedDirectory) {
    enum When { AT_THE_CHECK, BEFORE_THE_APPLICATION };
    const struct {
        const char* name;
        // "conf" linked to etc makes "conf/passwd" mean etc/passwd, and "product" linked there
        // makes "product/conf/cron.d/wx-job" mean etc/conf/cron.d/wx-job. That is why the tree
        // below has a second cron.d under conf.
        std::string link;     // below the targets' directory, leading to "etc"
        std::string target;   // below the targets' directory
        bool createNew;
        When when;
    } cases[] = {
        {"replacement, link right above", "conf", "conf/passwd", false, AT_THE_CHECK},
        {"creation, link right above", "conf", "conf/cron.d/wx-job", true, AT_THE_CHECK},
        {"replacement, link two levels up", "product/conf", "product/conf/cron.d/job", false, AT_THE_CHECK},
        {"creation, link at the top", "product", "product/conf/cron.d/wx-job", true, AT_THE_CHECK},
        {"replacement, link made after the check", "conf", "conf/passwd", false, BEFORE_THE_APPLICATION},
        {"creation, link made after the check", "product/conf", "product/conf/cron.d/wx-job", true,
         BEFORE_THE_APPLICATION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ItemWorld world;
        const std::string etc = world.targets / "etc";
        fs::create_directories(etc + "/cron.d");
        fs::create_directories(etc + "/conf/cron.d");
        wxtest::writeFile(etc + "/passwd", "root\n");
        wxtest::writeFile(etc + "/cron.d/job", "cron\n");
        wxtest::writeFile(etc + "/conf/cron.d/job", "cron\n");
        const std::string link = world.targets / c.link;
        const std::string target = world.targets / c.target;
        // Before the link: the same tree of real directories.
        const auto linkIt = [&] {
            // The real directory is removed together with the target in it, and the link then
            // takes its name. The parent is made again for the case that nothing above the link is
            // left.
            fs::remove_all(link);
            fs::create_directories(fs::path(link).parent_path());
            fs::create_directory_symlink(etc, link);
        };
        fs::create_directories(fs::path(target).parent_path());
        if (!c.createNew) wxtest::writeFile(target, "old\n");
        if (c.when == AT_THE_CHECK) linkIt();
        auto item = world.item(target, c.createNew);
        const std::string refusal = "4,2,2,2|The file to patch " + target +
                                    " is not written: a directory on its path is a symbolic link (" + link +
                                    " is a symbolic link).\n";
        if (c.when == AT_THE_CHECK) {
            EXPECT_EQ(refusal, wxtest::failureOf([&] { item->check(); }));
        } else {
            // With real directories the first two phases must pass; only apply can notice the
            // link, so it has to look at the path again and not rely on the earlier check.
            item->check();
            item->prepare();
            linkIt();
            EXPECT_EQ(refusal, wxtest::failureOf([&] { item->apply(); }));
            EXPECT_EQ(MU_FAILED, item->status);
        }
        EXPECT_EQ("root\n", wxtest::readFile(etc + "/passwd"));
        EXPECT_EQ("cron\n", wxtest::readFile(etc + "/cron.d/job"));
        EXPECT_EQ("cron\n", wxtest::readFile(etc + "/conf/cron.d/job"));
        // One entry in each cron.d is the "job" put there above, so neither a "wx-job" nor a
        // temporary file was created behind the link.
        EXPECT_EQ(1, std::distance(fs::directory_iterator(etc + "/cron.d"), fs::directory_iterator()));
        EXPECT_EQ(1, std::distance(fs::directory_iterator(etc + "/conf/cron.d"), fs::directory_iterator()));
        EXPECT_TRUE(MUEntityFile::replacedFiles().empty());
    }
}

TEST(PatchFileItem, NothingToDoIsSkippedAndFetchesNothing) {
    ItemWorld world;
    // Gives the second row a path whose parent exists but is no directory; it must be skipped in
    // the same way as a missing parent.
    wxtest::writeFile(world.targets / "plain", "a file, not a directory\n");
    const struct {
        std::string target;
        bool createNew;
        std::string line;
    } cases[] = {
        {world.targets / "missing", false, "Skip '" + world.targets / "missing" + "' replacement, it does not exist"},
        {world.targets / "plain/new", true, "Skip '" + world.targets / "plain/new" + "' creation, directory does not exist"},
        {world.targets / "none/new", true, "Skip '" + world.targets / "none/new" + "' creation, directory does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        wxtest::LogCapture log(2);
        auto item = world.item(c.target, c.createNew);
        item->check();
        // The later phases are called on skipped items too, as a patch calls them on all its
        // items, and must leave both file and counters alone.
        item->prepare();
        item->apply();
        EXPECT_EQ(MU_SKIPPED, item->status);
        EXPECT_TRUE(log.contains(c.line));
        EXPECT_TRUE(log.contains("Skipping file " + c.target));
        EXPECT_EQ("", item->localPath);
        EXPECT_FALSE(fs::exists(c.target));
    }
    EXPECT_TRUE(fs::is_empty(world.downloads.path()));
    // Skipped items do not enter the total, or the progress could never reach its end.
    EXPECT_EQ(0u, world.patching->maximum);
}

TEST(PatchFileItem, AWrongSumStopsThePreparationAndChangesNothing) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        ItemWorld world;
        wxtest::Nginx server(world.source.path());
        FileFetcher remote(SourceUrl(server.url() + "/"), world.downloads.path(), nullptr);
        const std::string target = world.targets / "file";
        wxtest::writeFile(target, "old\n");
        // The sum has the length of an MD5 sum in hex but does not belong to the served content,
        // so prepare has to refuse what it fetched.
        MUEntityFile item(&remote, "files/new", target, std::string(32, '0'), false, world.patching, world.downloading);
        item.check();
        const std::string raised = wxtest::failureOf([&] { item.prepare(); });
        // The outcome is packed into one string: accepted or refused, the target's content, the
        // status as a number, and 1 if no local copy is named. The expected text therefore has the
        // line break of "old" in its middle.
        return std::string(raised == "none" ? "accepted" : "refused") + " " + wxtest::readFile(target) +
               std::to_string(item.status) + " " + std::to_string(item.localPath.empty());
    });
    EXPECT_EQ("refused old\n1 1", result);
}

// Two items whose names differ only where the download directory's names
// cannot (":" and "_" give one file there) are fetched into one copy: the
// second fetch must not put its content in place of the first item's.
TEST(PatchFileItem, EachItemWritesTheContentOfItsOwnSum) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        ItemWorld world;
        wxtest::writeFile(world.source / "files/a:b", "first\n");
        wxtest::writeFile(world.source / "files/a_b", "second\n");
        wxtest::Nginx server(world.source.path());
        FileFetcher remote(SourceUrl(server.url() + "/"), world.downloads.path(), nullptr);
        const std::string one = world.targets / "one", two = world.targets / "two";
        wxtest::writeFile(one, "old\n");
        wxtest::writeFile(two, "old\n");
        // Each item carries the sum of its own source file, which is the only thing that can
        // reveal a copy overwritten by the other.
        MUEntityFile first(&remote, "files/a:b", one, md5OfFile(world.source / "files/a:b"), false, world.patching,
                           world.downloading);
        MUEntityFile second(&remote, "files/a_b", two, md5OfFile(world.source / "files/a_b"), false, world.patching,
                            world.downloading);
        for (MUEntityFile* item : {&first, &second}) item->check();
        // Both items are prepared before either is applied, so the second fetch has already
        // happened when the first item reads its copy.
        for (MUEntityFile* item : {&first, &second}) item->prepare();
        // An apply that raises is allowed here, as refusing the overwritten copy is one of the two
        // accepted results; failureOf keeps the error from ending the run.
        for (MUEntityFile* item : {&first, &second}) wxtest::failureOf([&] { item->apply(); });
        return wxtest::readFile(one) + "|" + wxtest::readFile(two);
    });
    // Each target holds its own item's content, or stays as it was when the
    // item is refused; never the other item's content.
    EXPECT_TRUE(result == "first\n|second\n" || result == "old\n|second\n") << result;
}

// A patch of a file item, a creation in a missing directory and a command.
struct PatchUnit : wxtest::PatchWorld {
    PatchUnit() {
        MUEntityFile::replacedFiles().clear();
        fs::create_directories(source / "files");
        wxtest::writeFile(source / "files/new", kNew);
        patch = std::make_shared<MUPatch>("talvo", "18.0.2", "3", "20260116T090000", false, false, "");
    }
    std::shared_ptr<MUEntityFile> file(const std::string& target, bool createNew) {
        return std::make_shared<MUEntityFile>(&fetcher, "files/new", target, md5OfFile(source / "files/new"),
                                              createNew, patching, downloading);
    }
    std::shared_ptr<MUEntityCmd> command(const std::string& line) {
        return std::make_shared<MUEntityCmd>(patching, line);
    }
    // Returns what apply returns, the number of failed items. An item that raises leaves this
    // method by the exception instead.
    int run() {
        patch->check();
        patch->prepare();
        return patch->apply();
    }
    // True for any patch of this product version; each unit applies only its own patch 3.
    bool recorded() { return MUInstalledDB::instance().getInstalledPatch("talvo", "18.0.2") != nullptr; }

    wxtest::TempDir targets;
    ProgressValuePtr patching = std::make_shared<ProgressValue<unsigned int>>();
    ProgressValuePtr downloading = std::make_shared<ProgressValue<unsigned int>>();
    std::shared_ptr<MUPatch> patch;
};

TEST(PatchApplication, SummaryCountsEveryItem) {
    PatchUnit unit;
    wxtest::writeFile(unit.targets / "VERSION", "old\n");
    unit.patch->addEntity(unit.file(unit.targets / "VERSION", false));
    // The directory is missing, so this creation is the one skipped item; the file and the command
    // are the two applied ones.
    unit.patch->addEntity(unit.file(unit.targets / "missing/NOTES", true));
    unit.patch->addEntity(unit.command("true"));
    wxtest::LogCapture log(1);
    EXPECT_EQ(0, unit.run());
    EXPECT_TRUE(log.contains("Patch talvo-18.0.2~patch3 installation summary: 2 items applied, 1 items skipped, 0 "
                             "items failed."));
    EXPECT_TRUE(unit.recorded());
    // Two and not three, since the skipped item does not count towards the total.
    EXPECT_EQ(2u, unit.patching->maximum);
    EXPECT_EQ(2u, unit.patching->value);
    // VERSION was replaced, yet the list is empty again: applying a whole patch clears it, unlike
    // applying a single item.
    EXPECT_TRUE(MUEntityFile::replacedFiles().empty());
}

TEST(PatchApplication, AnEmptyPatchIsRecorded) {
    PatchUnit unit;
    wxtest::LogCapture log(1);
    EXPECT_EQ(0, unit.run());
    EXPECT_TRUE(log.contains("Patch talvo-18.0.2~patch3 installation summary: 0 items applied, 0 items skipped, 0 "
                             "items failed."));
    EXPECT_TRUE(unit.recorded());
}

// A command fails by its exit status; its error output alone is only logged.
// It runs from "/" in the C locale, without the installer's secrets.
TEST(PatchApplication, CommandsFailByTheirExitStatus) {
    // Every hidden variable gets a value, so that an empty one seen by the command proves its
    // removal. The row that tests them joins several into one string, which is non-empty if even
    // one gets through.
    for (const std::string& name : kHiddenFromScripts) setenv(name.c_str(), "secret", 1);
    // The counterpart to the hidden ones: it must arrive, which shows that the environment is
    // filtered and not simply emptied.
    setenv("WX_PATCH_TEST_VISIBLE", "shown", 1);
    const struct {
        std::string command;
        int failed;
    } cases[] = {
        {"exit 1", 1},
        {"echo warning >&2", 0},
        {"", 0},
        {"test \"$(pwd)\" = / && test \"$LC_ALL\" = C", 0},
        {"test -z \"$WEB_SECRET$WENDRIX_STATUS_COOKIE$WX_WEB_UI_SESSION_ID$HTTP_PROXY_AUTH\"", 0},
        {"test \"$WX_PATCH_TEST_VISIBLE\" = shown", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        PatchUnit unit;
        unit.patch->addEntity(unit.command(c.command));
        EXPECT_EQ(c.failed, unit.run());
        // One failed item is enough to keep the patch out of the database, so that it is not taken
        // for installed by the next run.
        EXPECT_EQ(c.failed == 0, unit.recorded());
    }
}

TEST(PatchApplication, AnErrorStopsThePatchAndRecordsNothing) {
    PatchUnit unit;
    // The third item would create this file, so its absence shows that nothing ran after the
    // error.
    const std::string marker = unit.targets / "third-ran";
    fs::create_directories(unit.targets / "gone");
    wxtest::writeFile(unit.targets / "first", "old\n");
    wxtest::writeFile(unit.targets / "gone/second", "old\n");
    unit.patch->addEntity(unit.file(unit.targets / "first", false));
    unit.patch->addEntity(unit.file(unit.targets / "gone/second", false));
    unit.patch->addEntity(unit.command("touch " + marker));
    // The phases are called one by one here because the directory has to vanish between the second
    // and the third.
    unit.patch->check();
    unit.patch->prepare();
    // The second target's directory goes between preparation and application.
    fs::remove_all(unit.targets / "gone");
    const std::string raised = wxtest::failureOf([&] { unit.patch->apply(); });
    // Only the beginning is compared: the patch's own message has to come first, and the cause
    // following it is left open.
    EXPECT_EQ(0u, raised.find("4,1,1,2|can't apply patch talvo-18.0.2~patch3\n")) << raised;
    // What was applied before the error stays in place; the patch is stopped but not rolled back.
    EXPECT_EQ(kNew, wxtest::readFile(unit.targets / "first"));
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_TRUE(MUEntityFile::replacedFiles().empty());
    EXPECT_FALSE(unit.recorded());
}

TEST(PatchApplication, CheckAndPrepareErrorsNameThePatch) {
    PatchUnit unit;
    auto unknown = unit.file(unit.targets / "f", false);
    // The target has to exist when check runs, so that the item is a real replacement and not one
    // to be skipped.
    wxtest::writeFile(unit.targets / "f", "old\n");
    unknown->setPermissions("nosuchuser", "", 0, 0);
    unit.patch->addEntity(unknown);
    unit.patch->addEntity(unit.command("true"));
    // The patch puts its own line, naming the patch, in front of the item's message and passes on
    // the numbers that the item's error has by itself.
    EXPECT_EQ("4,2,2,2|error during check patch talvo-18.0.2~patch3\nUser named 'nosuchuser' does not exist on this "
              "system.\n",
              wxtest::failureOf([&] { unit.patch->check(); }));
    EXPECT_EQ(0u, unit.patching->maximum);   // the command was not checked
}

} // namespace
