/*
 * Checks the source that asks an extension tool which catalogue extensions are installed and adds
 * an installed copy of each one found. The fixture fills a repository with catalogue and plain
 * packages, a shell script written by standin::writeTool answers as the tool, and the tests then
 * read the repository, the calls file and the log. The script has to be written inside the test,
 * before loading, since SetUp() removes it.
 */
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "packages/ext_catalog_package.h"
#include "packages/repository.h"
#include "sources/source_sys_talvo_ext.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/test_support.h"

#include "stand_in_tool.h"

namespace {

// The source never looks into the component manager; any object stands for
// one that exists.
ComponentManager* someComponentManager() {
    // Static, so the address stays valid after the return. It belongs to an int, so using the
    // result as a real ComponentManager would be undefined behaviour.
    static int placeholder;
    return reinterpret_cast<ComponentManager*>(&placeholder);
}

std::vector<std::string> texts(const DependencyList& list) {
    std::vector<std::string> result;
    for (const DependencyPtr& d : list) result.push_back(d->toString());
    return result;
}

// "name-version:type" of every listed package, in list order.
std::string listing(const Repository& repository) {
    std::string text;
    for (const Package* p : repository.getPkgList())
        text += std::string(p->getName()) + "-" + p->getVersion().toString() + ":" + p->getType() + ";";
    return text;
}

// Catalogue extensions as the build description gives them (with install
// actions, so their own self-provide is among their provides), beside an
// rpm package, in a repository; the stand-in tool answers for the codes.
class InstalledExtensions : public testing::Test {
protected:
    // The script and the calls file lie at fixed paths outside the fixture, so without this a test
    // would see the calls of an earlier one.
    void SetUp() override { standin::clearTool(); }

    // `children` goes into the XML as it stands, so a less-than sign in it must be written as an
    // entity. The returned pointer is only for looking: the package belongs to `owned`.
    ExtCatalogPackage* catalogue(const std::string& code, const std::string& version, const std::string& children) {
        TiXmlDocument document;
        document.Parse(("<package name=\"ext-" + code + "\" file=\"\" version=\"" + version +
                        "\" release=\"1\" arch=\"noarch\">" + children + "<actions/></package>")
                           .c_str());
        std::unique_ptr<Package> made(Package::createFromXml(*document.RootElement(), 'e'));
        auto* extension = dynamic_cast<ExtCatalogPackage*>(made.get());
        extension->setCode(code);
        extension->setDisplayName("Extension " + code);
        extension->setDownloadUrl("https://ext.example.test/" + code + ".zip");
        extension->setProperty("EXT_OTHER", "x y");
        repository.addPackage(extension, nullptr);
        // Moving the unique_ptr leaves the package where it is, so the pointers given to the
        // repository and the caller stay valid.
        owned.push_back(std::move(made));
        return extension;
    }
    void plain(const std::string& name) {
        owned.push_back(std::make_unique<Package>(name, "1.0-1"));
        owned.back()->setType('u');
        repository.addPackage(owned.back().get(), nullptr);
    }

    // Declared before the repository and so destroyed after it: the repository is given plain
    // pointers to these packages.
    std::vector<std::unique_ptr<Package>> owned;
    Repository repository;
};

TEST_F(InstalledExtensions, AnInstalledExtensionGetsAnInstalledCopy) {
    // The code is the second argument, after the option. Code a is answered with version 1.5-2;
    // every other code gets a message on stderr and exit status 1.
    standin::writeTool(
        "case \"$2\" in a) echo '<extension fullVersion=\"1.5-2\"/>';; *) printf 'not installed' >&2; exit 1;; esac");
    const ExtCatalogPackage* a =
        catalogue("a", "2.0",
                  "<requires>wx-core &gt;= 1.0</requires><requires>ext-b</requires><provides>ext-cap = 1</provides>"
                  "<conflicts>ext-old</conflicts><obsoletes>ext-older &lt; 1.0</obsoletes>");
    plain("wx-core");
    catalogue("b", "3.0", "");
    SourceSysTalvoExt source(&repository, someComponentManager());
    wxtest::LogCapture log;
    source.loadBrief();

    // The catalogue entry keeps 2.0-1; the copy comes last, with type s and the version the tool
    // gave.
    EXPECT_EQ(listing(repository), "ext-a-2.0-1:e;wx-core-1.0-1:u;ext-b-3.0-1:e;ext-a-1.5-2:s;");
    EXPECT_EQ(standin::calls(), standin::call("--get-xml-info", "a") + standin::call("--get-xml-info", "b"));
    const auto* copy = dynamic_cast<const ExtCatalogPackage*>(repository.getPkgList().back());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getSource(), &source);
    EXPECT_STREQ(copy->getArch(), "noarch");
    EXPECT_EQ(copy->getProperties(), a->getProperties());
    EXPECT_EQ(copy->getCode(), "a");
    EXPECT_EQ(copy->getProvide(0), copy->getSelfProvide());
    // The self-provide carries the installed version and occurs once: the catalogue entry's own
    // one, for 2.0-1, is not taken over beside it.
    EXPECT_EQ(texts(copy->provideList()), (std::vector<std::string>{"ext-a = 1.5-2", "ext-cap = 1"}));
    EXPECT_EQ(texts(copy->requireList()), (std::vector<std::string>{"wx-core >= 1.0", "ext-b"}));
    EXPECT_EQ(texts(copy->conflictList()), std::vector<std::string>{"ext-old"});
    EXPECT_EQ(texts(copy->obsoleteList()), std::vector<std::string>{"ext-older < 1.0"});
    for (const DependencyPtr& d : copy->provideList()) EXPECT_NE(d->getOwner(), a) << d->toString();

    // The walk logs the packages that were there before it, not the copy.
    EXPECT_EQ(log.count("debug: SourceSysTalvoExt::doGetBrief: "), 4) << testing::PrintToString(log.lines());
    // This line has the counted prefix too: three packages and this one make the 4.
    EXPECT_TRUE(log.contains("debug: SourceSysTalvoExt::doGetBrief: add to repository system packages"));
    EXPECT_EQ(log.count("WARNING failed to detect extension package 'ext-b' version: not installed"), 1);

    // The full step adds nothing.
    source.loadFull();
    EXPECT_EQ(listing(repository), "ext-a-2.0-1:e;wx-core-1.0-1:u;ext-b-3.0-1:e;ext-a-1.5-2:s;");
}

TEST_F(InstalledExtensions, WithoutExtensionsOnlyTheWalkIsLogged) {
    standin::writeTool("exit 0");
    plain("wx-a");
    plain("wx-b");
    SourceSysTalvoExt source(&repository, someComponentManager());
    wxtest::LogCapture log;
    source.loadFull();
    EXPECT_EQ(listing(repository), "wx-a-1.0-1:u;wx-b-1.0-1:u;");
    // The script records a run even when it prints nothing, so an empty calls file shows that it
    // was not started.
    EXPECT_EQ(standin::calls(), "");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Checking for installed in extension catalog packages",
                                                     "debug: SourceSysTalvoExt::doGetBrief: wx-a",
                                                     "debug: SourceSysTalvoExt::doGetBrief: wx-b",
                                                     "debug: SourceSysTalvoExt::doGetBrief: add to repository system packages"}));
}

TEST_F(InstalledExtensions, AMissingComponentManagerFailsEvenWithoutExtensions) {
    standin::writeTool("echo '<extension fullVersion=\"1.0\"/>'");
    // The order matters: both rounds share the fixture's repository, and the extension added in
    // the second would stay for a later one.
    for (bool withExtension : {false, true}) {
        SCOPED_TRACE(withExtension);
        if (withExtension) catalogue("a", "2.0", "");
        SourceSysTalvoExt source(&repository, nullptr);
        EXPECT_EQ(wxtest::failureOf([&] { source.loadBrief(); }),
                  "3,1,1,3|Internal error in SourceSysStd, line 36: ComponentManager object is missing.\n");
        EXPECT_EQ(standin::calls(), "");
    }
    EXPECT_EQ(listing(repository), "ext-a-2.0-1:e;");
}

TEST_F(InstalledExtensions, WhatTheToolRaisesEndsThePassWithoutCopies) {
    // Exit status 255 is raised as an error, whereas status 1 in the first test gives only a
    // warning.
    standin::writeTool("case \"$2\" in a) echo '<extension fullVersion=\"1.0\"/>';; *) exit 255;; esac");
    catalogue("a", "2.0", "");
    catalogue("b", "2.0", "");
    SourceSysTalvoExt source(&repository, someComponentManager());
    EXPECT_EQ(wxtest::failureOf([&] { source.loadBrief(); }),
              "4,1,0,3|Failed to execute an external command: exec() operation failed.\n");
    // The tool has already answered for a when b fails, yet there is no copy of a: copies are
    // added only once the walk is complete.
    EXPECT_EQ(listing(repository), "ext-a-2.0-1:e;ext-b-2.0-1:e;");
}

} // namespace
