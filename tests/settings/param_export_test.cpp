/*
 * Checks how ParamManager hands setting values to products through parameters files:
 * exportToFiles() writes lines of the form id="value" to the file of each product concerned, and
 * the manager's destructor removes what was written. The cases therefore read the files while the
 * manager lives and look for their absence after its scope has closed. Two kinds of trouble are
 * kept apart: a path that is refused is reported on the console and the export returns normally,
 * while a full disk makes the export throw and leaves no file. Some cases mount filesystems and
 * need the right to do so.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "settings/param_export.h"
#include "settings/param_manager.h"
#include "settings/param_types.h"
#include "settings_fixture.h"
#include "support/sized_mount.h"
#include "support/test_support.h"

namespace {

using settingstest::SettingsTest;

// Two products, panel and mailer, each with one component and a parameters file of its own in the
// test's directory. A case that moves a file must change both the path kept here and the one set
// on the component, since the checks use the first and the export the second.
class Export : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        panel = settingstest::installing("base", "panel");
        mailer = settingstest::installing("mail", "mailer");
        panelFile = dir / "panel.params";
        mailerFile = dir / "mailer.params";
        settingstest::setParametersFile(*panel, panelFile);
        settingstest::setParametersFile(*mailer, mailerFile);
    }

    // A full disk under one product's file: the installation must not start with
    // some of the product's settings and defaults for the rest, so the export
    // fails with the file's name, and no file of it stays (the other product's
    // holds passwords as well). `logged` is the refusal's reason before the
    // system's text.
    void expectExportFailsLeavingNoFile(const std::string& logged) {
        // The mailer's setting is created first, so the walk reaches its file before the panel's
        // export fails. That way the check on mailerFile covers a file that had already been
        // written.
        wxtest::StderrCapture console;
        ParamManager m;
        create(m, *mailer, R"(<setting id="relay" type="password"/>)");
        create(m, *panel, R"(<setting id="pw" type="password"/>)");
        ASSERT_TRUE(byId(m, "relay")->setValue("relay-secret"));
        ASSERT_TRUE(byId(m, "pw")->setValue("panel-secret"));
        EXPECT_EQ(wxtest::failureOf([&] { m.exportToFiles(); }),
                  "4,2,1,2|" + settingstest::formatted("err_filewrite2", {panelFile, strerror(ENOSPC)}) + "\n");
        // The manager is still alive at these checks, so it is the failing export that has cleaned
        // up, not the destructor.
        EXPECT_FALSE(wxtest::exists(panelFile));
        EXPECT_FALSE(wxtest::exists(mailerFile));
        EXPECT_TRUE(m.getExportedFiles().empty());
        // The whole console text is compared, so the refusal must be the only line printed.
        EXPECT_EQ(console.text(), "ERROR: the parameters file " + panelFile + " is not written: " + logged +
                                      strerror(ENOSPC) + "\n");
    }

    // Owned by the fixture so that they outlive the manager in a test's body: its settings refer
    // to these components, and the export looks at their current request.
    std::unique_ptr<WxComponent> panel;
    std::unique_ptr<WxComponent> mailer;
    std::string panelFile;
    std::string mailerFile;
};

TEST_F(Export, OneFilePerProductInWalkOrderRemovedAtTheEnd) {
    {
        ParamManager m;
        // Settings are created for the mailer first, which is why its file comes first in the list
        // checked below.
        create(m, *mailer, R"(<setting id="relay" type="host-name"/>)");
        create(m, *panel, R"(
            <setting id="port" type="integer"/>
            <setting id="unset" type="string" default-value="d"/>
            <setting id="ssl" type="boolean"><setting id="cert" type="string"/></setting>
            <setting id="info" type="static-text"/>
            <setting id="token" type="hidden"/>
            <setting id="pw" type="password" behaviour="secure"/>
            <setting id="title" type="string"/>)");
        // The value "x" for the static "info" has no effect; the file shows the text set directly
        // further down. "unset" gets no value, and its default "d" is not exported either: it has
        // no line in the file.
        m.loadValues({{"panel",
                       {{"port", "8443"}, {"ssl", "true"}, {"cert", "/c"}, {"info", "x"}, {"pw", "Pa$$w0rd"},
                        {"title", "My \"best\" panel"}}},
                      {"mailer", {{"relay", "mx.example.test"}}}});
        // Hidden and static settings get values from their own interfaces, not from the options.
        ASSERT_TRUE(byId(m, "info")->setValue("shown text"));
        ASSERT_TRUE(byId(m, "token")->setValue("t0k"));

        m.exportToFiles();
        EXPECT_EQ(wxtest::readFile(mailerFile), "relay=\"mx.example.test\"\n");
        EXPECT_EQ(wxtest::readFile(panelFile),
                  "port=\"8443\"\nssl=\"true\"\ncert=\"/c\"\ninfo=\"shown text\"\ntoken=\"t0k\"\npw=\"Pa$$w0rd\"\n"
                  "title=\"My \\\"best\\\" panel\"\n");
        // The files can hold passwords, so only the owner may read them.
        EXPECT_EQ(wxtest::modeOf(panelFile), 0600);
        EXPECT_EQ(wxtest::modeOf(mailerFile), 0600);
        EXPECT_EQ(m.getExportedFiles(), (std::vector<std::string>{mailerFile, panelFile}));
        // The log names the setting but masks its value, and the next check makes sure that the
        // password is nowhere else in the log.
        EXPECT_NE(log().find("DEBUG: export to file param pw=*** file " + panelFile + "\n"), std::string::npos);
        EXPECT_EQ(log().find("Pa$$w0rd"), std::string::npos);
    }
    // The manager's scope has closed, and its destructor has removed both files.
    EXPECT_FALSE(wxtest::exists(panelFile));
    EXPECT_FALSE(wxtest::exists(mailerFile));
}

TEST_F(Export, QuotedFormEscapesQuotesBackslashesAndNonAsciiBytes) {
    ParamManager m;
    create(m, *panel, R"(<setting id="v" type="string"/><setting id="e" type="string"/>)");
    // The tab becomes \x09, the two bytes of the accented letter become \xc3 and \xa9, and 0x7f
    // becomes \x7f, while "~" (0x7e) stays as it is. The space before "f" is needed in this
    // literal: "f" is a hex digit and would otherwise be read as part of the \xa9 escape.
    ASSERT_TRUE(byId(m, "v")->setValue("a\"b\\c\td\xc3\xa9 f~\x7f"));
    // An empty value that was set still gets its line, e="", unlike a setting that was never given
    // one.
    ASSERT_TRUE(byId(m, "e")->setValue(""));
    m.exportToFiles();
    EXPECT_EQ(wxtest::readFile(panelFile), "v=\"a\\\"b\\\\c\\x09d\\xc3\\xa9 f~\\x7f\"\ne=\"\"\n");
}

TEST_F(Export, SettingSharedByTwoProductsGoesToBoth) {
    ParamManager m;
    create(m, *panel, R"(<setting id="host" type="string"/>)");
    byId(m, "host")->addComponent(mailer.get());
    // A second component of the panel product: its file must still hold the line once, not once
    // per component.
    byId(m, "host")->addComponent(&makeComponent("web", "panel"));
    ASSERT_TRUE(byId(m, "host")->setValue("h"));
    m.exportToFiles();
    EXPECT_EQ(wxtest::readFile(panelFile), "host=\"h\"\n");
    EXPECT_EQ(wxtest::readFile(mailerFile), "host=\"h\"\n");
}

TEST_F(Export, SkipRuleLeavesOutSettingsOfComponentsNotInstalledNow) {
    ParamManager m;
    create(m, *panel, R"(<setting id="a" type="string"/>)");
    create(m, *mailer, R"(<setting id="b" type="string"/>)");
    ASSERT_TRUE(byId(m, "a")->setValue("1"));
    ASSERT_TRUE(byId(m, "b")->setValue("2"));
    // The request is changed after the values are set, so the export goes by the state at the time
    // of its call. With its only setting skipped, the mailer gets no file at all, not an empty
    // one.
    mailer->setRequest(REQ_LEAVE);
    m.exportToFiles();
    EXPECT_EQ(wxtest::readFile(panelFile), "a=\"1\"\n");
    EXPECT_FALSE(wxtest::exists(mailerFile));
}

TEST_F(Export, ProductWithoutParametersFileExportsNothing) {
    // An empty path means that the product takes no parameters file; its settings are passed over
    // without an error.
    settingstest::setParametersFile(*panel, "");
    ParamManager m;
    create(m, *panel, R"(<setting id="a" type="string"/>)");
    ASSERT_TRUE(byId(m, "a")->setValue("1"));
    m.exportToFiles();
    EXPECT_TRUE(m.getExportedFiles().empty());
}

TEST_F(Export, ExistingFileIsReplacedAndMadePrivate) {
    // The old content is longer than the new line, so a file written over without being cut would
    // show a leftover tail. Its mode 0644 must not survive either.
    wxtest::writeFile(panelFile, "old=\"content that is much longer than the new one\"\n", 0644);
    {
        ParamManager m;
        create(m, *panel, R"(<setting id="a" type="string"/>)");
        ASSERT_TRUE(byId(m, "a")->setValue("1"));
        m.exportToFiles();
        EXPECT_EQ(wxtest::readFile(panelFile), "a=\"1\"\n");
        EXPECT_EQ(wxtest::modeOf(panelFile), 0600);
    }
    // The file is removed at the end even though one stood there before the export.
    EXPECT_FALSE(wxtest::exists(panelFile));
}

// Paths the export refuses: nothing is written there, the refusal is on the
// console, and nothing is removed at the end.
class RefusedPaths : public Export {
protected:
    // Returns all that was printed. The manager's scope closes before the text is read, so a
    // message from its destructor would show up as well.
    std::string exportTo(const std::string& path) {
        settingstest::setParametersFile(*panel, path);
        wxtest::StderrCapture console;
        {
            ParamManager m;
            create(m, *panel, R"(<setting id="pw" type="password"/>)");
            // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and
            // this function returns a string.
            EXPECT_TRUE(byId(m, "pw")->setValue("secret"));
            m.exportToFiles();
            EXPECT_TRUE(m.getExportedFiles().empty()) << path;
        }
        return console.text();
    }
};

TEST_F(RefusedPaths, UnsafeNames) {
    struct Row {
        std::string path;
        std::string reason;
    } rows[] = {
        {"relative/panel.params", "the path is not absolute"},
        {dir.path() + "/../x/panel.params", "the path has a \"..\" component"},
        {dir.path() + "/..", "the path has a \"..\" component"},
    };
    // Comparing the whole text also shows that the export goes no further after a refusal, to a
    // second message for instance.
    for (const Row& r : rows)
        EXPECT_EQ(exportTo(r.path), "ERROR: the parameters file " + r.path + " is not written: " + r.reason + "\n");
}

TEST_F(RefusedPaths, LinkIsNotFollowed) {
    const std::string target = dir / "target";
    wxtest::writeFile(target, "keep\n", 0644);
    ASSERT_EQ(symlink(target.c_str(), panelFile.c_str()), 0);
    EXPECT_EQ(exportTo(panelFile), "ERROR: the parameters file " + panelFile + " is not written: it is a symbolic link\n");
    EXPECT_EQ(wxtest::readFile(target), "keep\n");
    EXPECT_EQ(wxtest::modeOf(target), 0644);
    struct stat st;
    // lstat looks at the link itself: it must still be there, neither removed nor replaced by a
    // regular file.
    EXPECT_EQ(lstat(panelFile.c_str(), &st), 0);
}

// The product's directory may belong to its service user: a link anywhere
// on the directory's path is refused, and nothing is written where it leads.
TEST_F(RefusedPaths, LinkedDirectoryOnThePathIsNotFollowed) {
    const std::string elsewhere = dir / "etc";
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((elsewhere + "/conf").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir / "product").c_str(), 0755), 0);
    // The link is once the file's own directory and once a directory further up. Both paths would
    // end at etc/conf/panel.params, and the message names the link itself, not the file's
    // directory.
    const struct {
        std::string link;
        std::string to;
        std::string path;
    } rows[] = {
        {dir / "product/conf", elsewhere + "/conf", dir / "product/conf/panel.params"},
        {dir / "linked", elsewhere, dir / "linked/conf/panel.params"},
    };
    for (const auto& row : rows) {
        ASSERT_EQ(symlink(row.to.c_str(), row.link.c_str()), 0);
        EXPECT_EQ(exportTo(row.path),
                  "ERROR: the parameters file " + row.path + " is not written: " + row.link + " is a symbolic link\n");
    }
    EXPECT_FALSE(wxtest::exists(elsewhere + "/panel.params"));
    EXPECT_FALSE(wxtest::exists(elsewhere + "/conf/panel.params"));
}

TEST_F(RefusedPaths, DirectoryWritableByOthers) {
    const std::string shared = dir / "shared";
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    // mkdir's mode is cut by the umask, so the wanted bits are set separately. The sticky bit does
    // not make a directory open to all acceptable.
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const std::string path = shared + "/panel.params";
    EXPECT_EQ(exportTo(path), "ERROR: the parameters file " + path + " is not written: its directory " + shared +
                                  " is writable by group or others\n");
    EXPECT_FALSE(wxtest::exists(path));
    // Write permission for the group alone is enough for the refusal.
    ASSERT_EQ(chmod(shared.c_str(), 0775), 0);
    EXPECT_NE(exportTo(path).find("is writable by group or others"), std::string::npos);
}

TEST_F(RefusedPaths, ExistingDirectoryStays) {
    ASSERT_EQ(mkdir(panelFile.c_str(), 0700), 0);
    EXPECT_EQ(exportTo(panelFile), "ERROR: can't rewrite non-regular file " + panelFile + "\n");
    // The directory in the file's place must survive both the export and the manager's end.
    EXPECT_TRUE(wxtest::exists(panelFile));
}

TEST_F(RefusedPaths, MissingDirectoryIsReportedNotDropped) {
    const std::string path = dir / "missing/panel.params";
    // The message names the directory that is missing, which the export does not create.
    EXPECT_EQ(exportTo(path), "ERROR: the parameters file " + path + " is not written: " + dir.path() +
                                  "/missing: No such file or directory\n");
}

// No room left for the file's lines.
TEST_F(Export, FileThatCannotBeWrittenWholeFailsTheExportAndNoFileStays) {
    const std::string full = dir / "full";
    wxtest::SizedMount disk(full, 64);
    // Done after mounting, so that it applies to the root of the new filesystem. A directory
    // writable by others would be refused earlier, and the write that should fail would not be
    // reached.
    ASSERT_EQ(chmod(full.c_str(), 0700), 0);
    disk.fill();
    panelFile = full + "/panel.params";
    settingstest::setParametersFile(*panel, panelFile);
    expectExportFailsLeavingNoFile("writing failed: ");
}

// No room left for one more file (a tmpfs of two inodes: its root and one).
TEST_F(Export, FileThatCannotBeMadeOnAFullDiskFailsTheExportAndNoFileStays) {
    const std::string full = dir / "no-inodes";
    ASSERT_EQ(mkdir(full.c_str(), 0700), 0);
    // The root and "taken" use up both inodes, so making the parameters file fails with ENOSPC
    // although there is space for data. The mode 0700 keeps the refusal of shared directories out
    // of the way here too.
    ASSERT_EQ(mount("tmpfs", full.c_str(), "tmpfs", 0, "size=64k,nr_inodes=2,mode=0700"), 0) << strerror(errno);
    wxtest::writeFile(full + "/taken", "");
    panelFile = full + "/panel.params";
    settingstest::setParametersFile(*panel, panelFile);
    // The reason is empty because the failure comes from making the file, before anything is
    // written to it.
    expectExportFailsLeavingNoFile("");
    // A failed ASSERT in the helper returns only from the helper, so the unmount is still reached
    // and the test's directory can be removed.
    ASSERT_EQ(umount(full.c_str()), 0);
}

TEST_F(Export, SecondExportReplacesTheListOfFilesToRemove) {
    {
        ParamManager m;
        create(m, *panel, R"(<setting id="a" type="string"/>)");
        create(m, *mailer, R"(<setting id="b" type="string"/>)");
        ASSERT_TRUE(byId(m, "a")->setValue("1"));
        ASSERT_TRUE(byId(m, "b")->setValue("2"));
        m.exportToFiles();
        EXPECT_EQ(m.getExportedFiles().size(), 2u);
        // The second export skips the mailer, so the new list holds only the panel's file. The
        // mailer's file from the first export is then no longer removed at the end and keeps its
        // content.
        mailer->setRequest(REQ_LEAVE);
        m.exportToFiles();
        EXPECT_EQ(m.getExportedFiles(), std::vector<std::string>{panelFile});
    }
    EXPECT_FALSE(wxtest::exists(panelFile));
    EXPECT_EQ(wxtest::readFile(mailerFile), "b=\"2\"\n");
}

TEST_F(Export, OnlyTheFileThisRunWroteIsRemoved) {
    {
        ParamManager m;
        create(m, *panel, R"(<setting id="a" type="string"/>)");
        ASSERT_TRUE(byId(m, "a")->setValue("1"));
        m.exportToFiles();
        // Someone puts another file in its place before the run ends.
        ASSERT_EQ(unlink(panelFile.c_str()), 0);
        wxtest::writeFile(panelFile, "theirs\n");
    }
    EXPECT_EQ(wxtest::readFile(panelFile), "theirs\n");
    EXPECT_NE(log().find("is no longer the parameters file this run wrote"), std::string::npos);
}

TEST_F(Export, FailedRemovalIsLoggedAndTheDestructorGoesOn) {
    // Outside the manager's scope, because the message expected here comes from its destructor.
    wxtest::StderrCapture console;
    {
        ParamManager m;
        create(m, *panel, R"(<setting id="a" type="string"/>)");
        create(m, *mailer, R"(<setting id="b" type="string"/>)");
        ASSERT_TRUE(byId(m, "a")->setValue("1"));
        ASSERT_TRUE(byId(m, "b")->setValue("2"));
        m.exportToFiles();
        // The rest depends on this order: the panel's removal, which is made to fail, has to come
        // before the mailer's to show that the destructor carries on.
        ASSERT_EQ(m.getExportedFiles(), (std::vector<std::string>{panelFile, mailerFile}));
        // A mount point cannot be unlinked (EBUSY): the first removal fails.
        ASSERT_EQ(mount(panelFile.c_str(), panelFile.c_str(), nullptr, MS_BIND, nullptr), 0);
    }
    EXPECT_NE(console.text().find(settingstest::formatted("err_rmfile2", {panelFile, strerror(EBUSY)}) + "\n"),
              std::string::npos)
        << console.text();
    EXPECT_FALSE(wxtest::exists(mailerFile));
    // The mount has to go before the test's directory can be cleaned up. The file beneath it is
    // still there, as its removal failed.
    ASSERT_EQ(umount(panelFile.c_str()), 0);
    EXPECT_TRUE(wxtest::exists(panelFile));
}

} // namespace
