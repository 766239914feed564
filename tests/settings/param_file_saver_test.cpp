/*
 * Checks what a ParamManager leaves on disk when it is destroyed: the options.ini in .wendrix
 * under the home directory, its mode and the messages about it. A test creates settings inside a
 * block, gives them values with loadValues, loadFromOptions or setValue, and lets the block end,
 * which triggers the save; the checks on the file follow the closing brace. writeSaved plants an
 * earlier file for the save to merge with or to refuse, and readBack parses the result through
 * Options. The Options arguments, HOME and the umask belong to the whole process, so these tests
 * cannot run side by side in threads.
 */
#include <gtest/gtest.h>

#include <optional>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/run_records.h"
#include "config/options.h"
#include "settings/param_manager.h"
#include "settings/param_types.h"
#include "core/fileops.h"
#include "settings_fixture.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/sized_mount.h"
#include "support/test_support.h"

namespace {

using settingstest::SettingsTest;

// The names in a directory, "." and ".." left out, in no particular order.
std::vector<std::string> entriesOf(const std::string& path) {
    std::vector<std::string> names;
    DIR* d = opendir(path.c_str());
    // A directory that cannot be opened gives the same empty list as an empty one. The callers
    // compare with lists that are not empty, so such a failure still shows.
    if (d == nullptr) return names;
    // Each name is copied into a string at once, because the entry belongs to the directory stream
    // and the next readdir may overwrite it.
    while (const dirent* e = readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    closedir(d);
    // readdir returns names in the file system's order; sorting lets a test compare with a fixed
    // list, in which names starting with '.' come before those starting with a letter.
    std::sort(names.begin(), names.end());
    return names;
}

// Supplies the paths of the saved file and a minimal command line, so that a test can both save
// through a manager and parse the file again through Options.
class Saving : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        directory = get_home_dir() + "/.wendrix";
        path = directory + "/options.ini";
        // Static, because Options::argv keeps pointing at these arrays after SetUp has returned.
        // The null entry ends the list as in main's argv, and argc does not count it.
        static char program[] = "wendrix";
        static char* arguments[] = {program, nullptr};
        Options::argc = 1;
        Options::argv = arguments;
    }

    void TearDown() override {
        // Undone in the reverse order of SetUp: the arguments go before the base fixture tears
        // down.
        Options::argc = 0;
        Options::argv = nullptr;
        SettingsTest::TearDown();
    }

    // The per-product settings that a fresh configuration reads back.
    ComponentSettings readBack() {
        // Options is set up anew from the arguments before the settings are taken, so the result
        // reflects the file as it is now. They are returned by value, so the caller holds its own
        // copy.
        Options::useCommandLine(Options::argc, Options::argv);
        return Options::instance().componentSettings;
    }

    static void writeSaved(const std::string& content, mode_t mode = 0600) {
        // The result is ignored on purpose: the directory may already exist from an earlier call
        // in the same test, as in the loop over the refused files.
        mkdir((get_home_dir() + "/.wendrix").c_str(), 0700);
        wxtest::writeFile(get_home_dir() + "/.wendrix/options.ini", content, mode);
    }

    // A manager with one string setting "s" of the product, valued; it is
    // destroyed, and so saves, when the caller's scope ends.
    std::unique_ptr<ParamManager> managerWith(const std::string& productId, const std::string& value) {
        auto m = std::make_unique<ParamManager>();
        create(*m, makeComponent("c", productId), R"(<setting id="s" type="string"/>)");
        // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which does not
        // compile in a function that returns a pointer.
        EXPECT_TRUE(byId(*m, "s")->setValue(value));
        return m;
    }

    // Spelled without a trailing slash, since some tests put a plain file, a link or a mount at
    // this very path.
    std::string directory;
    std::string path;
};

// Panel's settings are created first, yet mailer's section comes first: sections are ordered by
// product id, while the settings in a section keep the order of the walk, a branch's setting right
// after its owner. Left out are static text, hidden, secure and detectable settings, a value that
// is only a default, and the settings of read-only or not requested components.
TEST_F(Saving, ProductsInOrderWithTheirSavableValuesInWalkOrder) {
    WxComponent& panel = makeComponent("base", "panel");
    WxComponent& mailer = makeComponent("mail", "mailer");
    WxComponent& installed = makeComponent("old", "panel");
    // Install mode 3 makes the component's settings read-only, so "ro" has to be absent from the
    // file although it shares the product with settings that are saved.
    installed.setInstallMode(3);
    WxComponent& notNow = makeComponent("extra", "panel");
    notNow.setRequest(REQ_LEAVE);
    // The file goes to the home directory of the password database, not $HOME.
    const std::string home = getenv("HOME") == nullptr ? std::string() : getenv("HOME");
    setenv("HOME", dir.path().c_str(), 1);
    // A umask of 022 alone would let a new file be readable by others, so the 0600 and 0700
    // checked below have to come from the save itself.
    const mode_t before = umask(022);
    {
        ParamManager m;
        create(m, panel, R"(
            <setting id="port" type="integer"/>
            <setting id="ssl" type="boolean"><setting id="cert" type="string"/></setting>
            <setting id="info" type="static-text"/>
            <setting id="token" type="hidden"/>
            <setting id="unset" type="string" default-value="d"/>
            <setting id="pw" type="password" behaviour="secure"/>
            <setting id="found" type="string" behaviour="detectable"><read-setting-value/></setting>
            <setting id="title" type="string"/>)");
        create(m, mailer, R"(<setting id="relay" type="host-name"/>)");
        create(m, installed, R"(<setting id="ro" type="string"/>)");
        create(m, notNow, R"(<setting id="na" type="string"/>)");
        // "na" gets a value here although its component is not requested, so its absence from the
        // file is due to the save and not to an empty setting. "yes" is stored, and later written,
        // as "true".
        m.loadValues({{"panel",
                       {{"port", "8443"}, {"ssl", "yes"}, {"cert", "/c"}, {"pw", "Pa$$w0rd"}, {"title", "My panel"},
                        {"na", "x"}}},
                      {"mailer", {{"relay", "mx.example.test"}}}});
        // Loading passes over static and hidden settings, so these values are set directly;
        // otherwise the save would have nothing to leave out.
        for (const char* id : {"info", "token", "found"}) ASSERT_TRUE(byId(m, id)->setValue("v"));
        // The mode is 1 just while the value is set and 3 again before the block ends, so the save
        // meets a read-only setting that does hold a value.
        installed.setInstallMode(1);
        ASSERT_TRUE(byId(m, "ro")->setValue("r"));
        installed.setInstallMode(3);
    }
    setenv("HOME", home.c_str(), 1);
    // umask returns the mask it replaces, so this one call checks that the save left 022 in place
    // and also puts the process's own mask back.
    EXPECT_EQ(umask(before), 022) << "the umask is restored";

    // Four newlines follow the last value of a section: one ends its line, three make the blank
    // lines before the next section, and the last section has them too.
    EXPECT_EQ(wxtest::readFile(path),
              "[mailer]\nrelay=\"mx.example.test\"\n\n\n\n"
              "[panel]\nport=\"8443\"\nssl=\"true\"\ncert=\"/c\"\ntitle=\"My panel\"\n\n\n\n");
    EXPECT_EQ(wxtest::modeOf(path), 0600);
    EXPECT_EQ(wxtest::modeOf(directory), 0700);
    // The exact list also proves that the temporary file of the save is gone.
    EXPECT_EQ(entriesOf(directory), std::vector<std::string>{"options.ini"});
    EXPECT_FALSE(wxtest::exists(dir / ".wendrix"));
}

TEST_F(Saving, AwkwardValuesAndIdsReadBackThroughTheOptions) {
    const std::string awkward = "say \"hi\" \\ to\tJos\xc3\xa9";
    {
        ParamManager m;
        create(m, makeComponent("base", "panel"), R"(
            <setting id="v" type="string"/>
            <setting id="db-name" type="string"/>
            <setting id="2nd" type="string"/>
            <setting id="_x" type="string"/>
            <setting id="-" type="string"/>
            <setting id="empty" type="string"/>
            <setting id="bytes" type="string"/>)");
        std::string bytes;
        // Starts at 1, so the value holds 255 different bytes and no NUL.
        for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
        const std::vector<std::pair<const char*, std::string>> values = {
            {"v", awkward}, {"db-name", "wx"}, {"2nd", "two"}, {"_x", "x"}, {"-", "dash"}, {"empty", ""},
            {"bytes", bytes}};
        for (const auto& v : values) ASSERT_TRUE(byId(m, v.first)->setValue(v.second));
    }
    const std::string content = wxtest::readFile(path);
    // Cutting before "2nd" leaves the first two settings to compare literally. Quotes and
    // backslashes get a backslash, while the tab and the two UTF-8 bytes of the accented letter
    // become \x09, \xc3 and \xa9, so the file stays plain ASCII.
    EXPECT_EQ(content.substr(0, content.find("\n2nd=")),
              "[panel]\nv=\"say \\\"hi\\\" \\\\ to\\x09Jos\\xc3\\xa9\"\ndb-name=\"wx\"");

    const ComponentSettings read = readBack();
    // Has to stop the test on failure, since at() below would throw for a product that was not
    // read.
    ASSERT_EQ(read.count("panel"), 1u);
    const auto& panel = read.at("panel");
    EXPECT_EQ(panel.at("v"), awkward);
    EXPECT_EQ(panel.at("db-name"), "wx");
    EXPECT_EQ(panel.at("2nd"), "two");
    EXPECT_EQ(panel.at("_x"), "x");
    EXPECT_EQ(panel.at("-"), "dash");
    EXPECT_EQ(panel.at("empty"), "");
    // The size is enough to notice an escape left undecoded: \x09 kept as text would count as four
    // characters instead of one.
    EXPECT_EQ(panel.at("bytes").size(), 255u);

    // And the next run's settings take the values again.
    ParamManager next;
    // This manager saves as well when the test ends, but by then the file has been compared.
    create(next, makeComponent("base", "panel"),
           R"(<setting id="v" type="string"/><setting id="db-name" type="string"/>)");
    next.loadFromOptions();
    EXPECT_EQ(byId(next, "v")->getValue(), awkward);
    EXPECT_EQ(byId(next, "db-name")->getValue(), "wx");
}

// Merging goes by whole products. Panel was met, so its section is rebuilt from this run's values
// and "old" disappears; zeta and mailer were not met, so their values are kept but written in the
// file's usual form: sorted, with quotes and without the note.
TEST_F(Saving, ProductsThisRunLeftAloneKeepTheirSavedValues) {
    writeSaved("[zeta]\nz=\"1\"\n\n\n\n[panel]\nold=\"gone\"\nport=\"80\"\n\n\n\n"
               "[mailer]\n# a note\nrelay = mx.old.test\n\n\n\n[vault]\nkey=\"k\"\n");
    {
        ParamManager m;
        create(m, makeComponent("base", "panel"), R"(<setting id="port" type="integer"/>)");
        // Met in this run, but with nothing to save: its old values go too.
        create(m, makeComponent("safe", "vault"), R"(<setting id="key" type="password" behaviour="secure"/>)");
        m.loadFromOptions();
        EXPECT_EQ(byId(m, "port")->getValue(), "80");
        ASSERT_TRUE(byId(m, "port")->setValue("8443"));
    }
    EXPECT_EQ(wxtest::readFile(path),
              "[mailer]\nrelay=\"mx.old.test\"\n\n\n\n[panel]\nport=\"8443\"\n\n\n\n[zeta]\nz=\"1\"\n\n\n\n");
}

TEST_F(Saving, ReplacesTheFileInsteadOfWritingIntoIt) {
    writeSaved("[panel]\ns=\"old\"\n", 0644);
    const std::string link = get_home_dir() + "/old-options.ini";
    // A hard link is a second name for the same file. Writing into the file would change what the
    // link shows; renaming a new file over options.ini leaves the link with the old content.
    ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);
    // reset destroys the manager immediately, so the save is complete before the checks.
    managerWith("panel", "new").reset();
    EXPECT_EQ(wxtest::readFile(path), "[panel]\ns=\"new\"\n\n\n\n");
    // The new file has its own mode and does not take over the 0644 of the one it replaces.
    EXPECT_EQ(wxtest::modeOf(path), 0600);
    EXPECT_EQ(wxtest::readFile(link), "[panel]\ns=\"old\"\n");
    unlink(link.c_str());
}

// A save killed before its rename leaves its temporary; the next save
// removes those of its own naming that are plain files of ours and older
// than itself, and nothing else.
TEST_F(Saving, StaleTemporariesOfAKilledSaveAreRemoved) {
    mkdir(directory.c_str(), 0700);
    const auto plant = [&](const std::string& name, long ageSeconds) {
        wxtest::writeFile(directory + "/" + name, "half written", 0600);
        // utimensat takes the access time first and the modification time second; both get the
        // same moment.
        struct timespec times[2];
        clock_gettime(CLOCK_REALTIME, &times[0]);
        // A negative age moves the time forward: -3600 dates the file one hour after now.
        times[0].tv_sec -= ageSeconds;
        times[1] = times[0];
        ASSERT_EQ(utimensat(AT_FDCWD, (directory + "/" + name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    };
    plant(".options.ini.Ab3dE9", 3600);
    // Five seconds are enough to count as older than the save; there is no longer waiting period.
    plant(".options.ini.zzzzzz", 5);
    plant(".options.ini.nobody", 3600);
    // Giving a file to another user needs root's rights on Linux, so this test has to run with
    // them.
    ASSERT_EQ(chown((directory + "/.options.ini.nobody").c_str(), 65534, 65534), 0);
    plant(".options.ini.future", -3600);   // newer than this save: another save's
    plant(".options.ini.toolong1", 3600);  // not of our naming
    plant("options.ini.Ab3dE9", 3600);
    wxtest::writeFile(directory + "/target", "kept", 0600);
    // The suffix has six characters like that of a real temporary, so the name matches and the
    // link is kept for not being a plain file.
    ASSERT_EQ(symlink((directory + "/target").c_str(), (directory + "/.options.ini.link12").c_str()), 0);

    managerWith("panel", "new").reset();
    EXPECT_EQ(wxtest::readFile(path), "[panel]\ns=\"new\"\n\n\n\n");
    // Of the planted files just the suffixes Ab3dE9 and zzzzzz are gone; "options.ini.Ab3dE9"
    // stays because it lacks the leading dot.
    EXPECT_EQ(entriesOf(directory),
              (std::vector<std::string>{".options.ini.future", ".options.ini.link12", ".options.ini.nobody",
                                        ".options.ini.toolong1", "options.ini", "options.ini.Ab3dE9", "target"}));
    EXPECT_EQ(wxtest::readFile(directory + "/target"), "kept");
}

// Product ids come from catalogues: one that the file's syntax cannot hold
// is not written, so that reading the file back never yields sections or
// settings of the id's making.
TEST_F(Saving, IdsTheFileCannotHoldAreNotSaved) {
    wxtest::LogCapture log(0);
    {
        ParamManager m;
        // Written as it stands, this id would close its own section and open one named panel,
        // which would then receive the setting "e".
        create(m, makeComponent("evil", "x]\n[panel"), R"(<setting id="e" type="string"/>)");
        create(m, makeComponent("blank", "two words"), R"(<setting id="b" type="string"/>)");
        create(m, makeComponent("base", "panel"), R"(<setting id="s" type="string"/>)");
        for (const char* id : {"e", "b", "s"}) ASSERT_TRUE(byId(m, id)->setValue("v"));
    }
    EXPECT_EQ(wxtest::readFile(path), "[panel]\ns=\"v\"\n\n\n\n");
    EXPECT_EQ(readBack(), (ComponentSettings{{"panel", {{"s", "v"}}}}));
    // The newline of the id appears as backslash and n, so that the id cannot break the message
    // into two log lines.
    EXPECT_TRUE(log.contains("ERROR: the settings of product 'x]\\n[panel' are not saved: the settings file cannot "
                             "hold its id"));
    EXPECT_TRUE(log.contains("ERROR: the settings of product 'two words' are not saved: the settings file cannot "
                             "hold its id"));
}

// Saving reads the old file again; with this run's settings known, a saved
// password shows as "***" whatever its id.
TEST_F(Saving, SavedPasswordsAreMaskedByTheirType) {
    writeSaved("[panel]\npw=\"hunter2\"\nadmin_password=\"hunter3\"\nname=\"shown\"\n\n\n\n");
    wxtest::LogCapture log(2);
    {
        ParamManager m;
        create(m, makeComponent("base", "panel"), R"(<setting id="pw" type="password"/><setting id="name" type="string"/>)");
        create(m, makeComponent("mail", "mailer"), R"(<setting id="relay" type="string"/>)");
        // Gives the save a value to write. Panel's settings have none in this run, yet their types
        // are known when the old file is read again.
        ASSERT_TRUE(byId(m, "relay")->setValue("mx"));
    }
    EXPECT_TRUE(log.contains("read options.ini: 'pw' = '***'"));
    // No setting of this run has this id, so it is masked without a type to go by.
    EXPECT_TRUE(log.contains("read options.ini: 'admin_password' = '***'"));
    EXPECT_TRUE(log.contains("read options.ini: 'name' = 'shown'"));
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find("hunter"), std::string::npos) << line;
}

// A run that needs the installation settings does not go on without the
// saved ones when the file is broken: loading them fails with the warning's
// text, and the file is left for the administrator to mend.
TEST_F(Saving, ABrokenFileStopsTheLoadingOfTheSettings) {
    writeSaved("[panel]\ns=\"old\"\nbroken line\n");
    const std::string saved = wxtest::readFile(path);
    {
        // Declared before the manager and therefore destroyed after it, so the destructor's own
        // messages are captured too.
        wxtest::StderrCapture console;
        auto m = managerWith("panel", "new");
        try {
            m->loadFromOptions();
            ADD_FAILURE() << "no error";
        } catch (const error& e) {
            // A position of 0 means that the message begins with this text; the parser's reason
            // after it is not compared.
            EXPECT_EQ(e.getMessages().find("The settings file " + path + " is broken at line 3: "), 0u)
                << e.getMessages();
        }
    }
    EXPECT_EQ(wxtest::readFile(path), saved);
}

// When the whole run has no value to save, the file is not rewritten, not even for a product that
// was met: panel keeps its port here, whereas its old values would go if another setting were
// saved. The default of "port" and the secure "pw" do not count as values to save.
TEST_F(Saving, NothingToSaveLeavesTheFileAlone) {
    const std::string saved = "[panel]\nport=\"8443\"\n\n\n\n";
    writeSaved(saved);
    { ParamManager shortLived; }
    {
        ParamManager m;
        create(m, makeComponent("base", "panel"),
               R"(<setting id="port" type="integer" default-value="1"/><setting id="pw" type="password" behaviour="secure"/>)");
        ASSERT_TRUE(byId(m, "pw")->setValue("secret"));
    }
    EXPECT_EQ(wxtest::readFile(path), saved);
    EXPECT_EQ(log().find("secret"), std::string::npos);
    EXPECT_NE(log().find("ParamManager::ParamFileSaver::~ParamFileSaver: nothing to dump\n"), std::string::npos);

    // Without a file, none is made, nor its directory.
    ASSERT_EQ(unlink(path.c_str()), 0);
    // rmdir succeeds only on an empty directory, so this also shows that no temporary was left
    // there.
    ASSERT_EQ(rmdir(directory.c_str()), 0);
    { ParamManager shortLived; }
    EXPECT_FALSE(wxtest::exists(directory));
}

TEST_F(Saving, SecureValuesAreExportedButNeverSaved) {
    WxComponent& panel = makeComponent("base", "panel");
    const std::string parameters = dir / "panel.params";
    settingstest::setParametersFile(panel, parameters);
    {
        ParamManager m;
        create(m, panel, R"(<setting id="admin" type="string"/><setting id="pw" type="password" behaviour="secure"/>)");
        m.loadValues({{"panel", {{"admin", "root"}, {"pw", "S3cret!"}}}});
        m.exportToFiles();
        // Read while the manager still lives, because its destructor removes the parameters file,
        // as the last check shows.
        EXPECT_EQ(wxtest::readFile(parameters), "admin=\"root\"\npw=\"S3cret!\"\n");
    }
    EXPECT_EQ(wxtest::readFile(path), "[panel]\nadmin=\"root\"\n\n\n\n");
    EXPECT_FALSE(wxtest::exists(parameters));
}

TEST_F(Saving, SettingWithoutProductIsLoggedAndLeftOut) {
    wxtest::StderrCapture console;
    {
        ParamManager m;
        create(m, makeComponent("lost", ""), R"(<setting id="orphan" type="string"/>)");
        create(m, makeComponent("base", "panel"), R"(<setting id="s" type="string"/>)");
        // Set directly, since loadValues raises an internal error for a setting without a product;
        // the save just logs it and goes on with the others.
        ASSERT_TRUE(byId(m, "orphan")->setValue("o"));
        ASSERT_TRUE(byId(m, "s")->setValue("v"));
    }
    EXPECT_EQ(console.text(), "ERROR: ParamManager: param orphan without product ID\n");
    EXPECT_EQ(wxtest::readFile(path), "[panel]\ns=\"v\"\n\n\n\n");
}

// Files the saver may not rewrite: they stay as they are, and the reason is
// on the console.
TEST_F(Saving, FileThatCannotBeMergedIsLeftAsItIs) {
    // The first row has a proper mode but a value before any section; the second has valid syntax
    // but a mode open to others. Either reason alone is enough to refuse.
    struct Row {
        const char* name;
        std::string content;
        mode_t mode;
        std::string reason;
    } rows[] = {
        {"broken", "port=1\n", 0600,
         "broken component options.ini file: [prod_id] must precede any name=val lines"},
        {"others may write it", "[panel]\n", 0666, "the file is writable by group or others"},
    };
    for (const Row& r : rows) {
        writeSaved(r.content, r.mode);
        // open() applies its mode just to a file it creates, and cuts it by the umask: 0666 under
        // 022 becomes 0644. chmod sets the mode outright, also when the file exists from the row
        // before.
        chmod(path.c_str(), r.mode);
        wxtest::StderrCapture console;
        managerWith("panel", "new").reset();
        EXPECT_EQ(console.text(), "ERROR: the settings file " + path + " is left as it is: " + r.reason + "\n")
            << r.name;
        EXPECT_EQ(wxtest::readFile(path), r.content) << r.name;
        EXPECT_EQ(wxtest::modeOf(path), static_cast<int>(r.mode)) << r.name;
    }
}

// The failure is the run's: the driver reports it before success, and a
// later run in the same process starts without it.
TEST_F(Saving, DirectoryInTheWayIsLoggedAndNothingWritten) {
    wxtest::writeFile(directory, "not a directory\n", 0600);
    // Has to exist before the save fails, so that the failure is recorded in it.
    RunRecords failing;
    wxtest::StderrCapture console;
    managerWith("panel", "v").reset();
    // The console and the record word the failure differently, "not directory" and "not a
    // directory", and both texts are compared exactly.
    EXPECT_EQ(console.text(), "ERROR: path " + directory + " exists, but it is not directory\n");
    EXPECT_EQ(wxtest::readFile(directory), "not a directory\n");
    EXPECT_EQ(ParamManager::unsavedSettings(), "the path " + directory + " exists, but it is not a directory");
    {
        RunRecords next;
        // The inner records start empty and are the ones asked while they live; once they are
        // gone, the outer ones answer again with their failure.
        EXPECT_EQ(ParamManager::unsavedSettings(), "");
    }
    EXPECT_EQ(ParamManager::unsavedSettings(), "the path " + directory + " exists, but it is not a directory");
}

TEST_F(Saving, FileThatCannotBeWrittenIsLogged) {
    ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);
    // A directory in the file's place cannot be replaced by renaming a plain file onto it, so the
    // save fails at its last step.
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    {
        wxtest::StderrCapture console;
        managerWith("panel", "v").reset();
        EXPECT_EQ(console.text(),
                  "ERROR: " + settingstest::formatted("err_file_create", {".wendrix/options.ini"}) + "\n");
        EXPECT_TRUE(fileops::is_directory(path));
    }
    ASSERT_EQ(rmdir(path.c_str()), 0);
    // Succeeds only if the failed save removed its temporary, and clears the path for the mount.
    ASSERT_EQ(rmdir(directory.c_str()), 0);

    // A full disk: the file being written fails, the old file stays whole.
    wxtest::SizedMount disk(directory, 64);
    const std::string saved = "[panel]\ns=\"old\"\n";
    wxtest::writeFile(path, saved, 0600);
    ASSERT_EQ(chmod(directory.c_str(), 0700), 0);
    // Filled after the old file is written, since that file would not fit afterwards.
    disk.fill();
    wxtest::StderrCapture console;
    managerWith("panel", "a value that does not fit").reset();
    EXPECT_EQ(console.text(), "ERROR: " + settingstest::formatted("err_file_create", {".wendrix/options.ini"}) + "\n");
    EXPECT_EQ(wxtest::readFile(path), saved);
    EXPECT_EQ(entriesOf(directory), (std::vector<std::string>{"filler", "options.ini"}));
    // The console names just the file; the system's reason is found in the log.
    EXPECT_NE(log().find("Writing " + path + " failed: " + strerror(ENOSPC) + "\n"), std::string::npos) << log();
}

TEST_F(Saving, DirectoryThatCannotBeCreatedRaisesButNeverFromTheDestructor) {
    // A link to nowhere: the directory is missing, and cannot be made there.
    ASSERT_EQ(symlink("/nonexistent/wendrix", directory.c_str()), 0);
    // mkdir does not follow a link in the last part of its path: the name exists, so the error is
    // EEXIST although the target does not.
    const std::string expected = settingstest::formatted("err_mkdir", {directory, strerror(EEXIST)});
    WxComponent& panel = makeComponent("base", "panel");
    const std::string parameters = dir / "panel.params";
    settingstest::setParametersFile(panel, parameters);

    auto m = std::make_unique<ParamManager>();
    create(*m, panel, R"(<setting id="s" type="string"/>)");
    ASSERT_TRUE(byId(*m, "s")->setValue("v"));
    // Called directly, saveToFile raises the failure; the destructor further down meets the same
    // failure and may just log it.
    EXPECT_EQ(wxtest::failureOf([&] { m->saveToFile(); }), "4,1,1,2|" + expected + "\n");

    // In the destructor the failure is logged, and the parameters files
    // still go, also while another exception is on its way.
    m->exportToFiles();
    ASSERT_TRUE(wxtest::exists(parameters));
    wxtest::StderrCapture console;
    try {
        // The moved manager is destroyed while the stack unwinds. An exception leaving its
        // destructor at that point would end the process through std::terminate.
        auto inFlight = std::move(m);
        throw std::runtime_error("in flight");
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "in flight");
    }
    EXPECT_EQ(console.text(), expected + "\n");
    EXPECT_FALSE(wxtest::exists(parameters));
}

} // namespace
