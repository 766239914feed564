/*
 * Checks how a source that reads installed packages from a cache file fills a repository, and what
 * remains there when the reading fails. The tests write text built by record(), load it and
 * compare the result of identities(), which also checks each package's type and source on the way.
 * Each load goes into a repository of its own, so no packages carry over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/error.h"
#include "packages/repository.h"
#include "sources/source_sys_cache.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/test_support.h"

namespace {

// The closing X: line ends in a newline, so records can simply be joined into a longer file.
std::string record(const std::string& name, const std::string& version) {
    return "F:" + name + "-" + version + "-1.x86_64.rpm\nN:" + name + "\nE:(none)\nV:" + version +
           "\nL:1\nA:x86_64\nX:\n";
}

std::vector<std::string> identities(const Repository& repository, const Source* source) {
    std::vector<std::string> result;
    for (const Package* p : repository.getPkgList()) {
        EXPECT_EQ(p->getType(), 's');
        EXPECT_EQ(p->getSource(), source);
        result.push_back(std::string(p->getName()) + "-" + p->getVersion().toString());
    }
    return result;
}

TEST(SourceSysCache, ReadsEveryRecordAsInstalledKeepingDuplicates) {
    const struct {
        const char* name;
        std::string content;
        std::vector<std::string> expected;
    } cases[] = {
        {"empty", "", {}},
        {"two", record("wx-a", "1.0") + record("wx-b", "2.0"), {"wx-a-1.0-1", "wx-b-2.0-1"}},
        {"twice", record("wx-a", "1.0") + record("wx-a", "1.0"), {"wx-a-1.0-1", "wx-a-1.0-1"}},
    };
    wxtest::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / c.name;
        wxtest::writeFile(path, c.content);
        Repository repository;
        SourceSysCache source(&repository, path);
        source.loadFull();
        EXPECT_EQ(identities(repository, &source), c.expected);
    }
}

TEST(SourceSysCache, AMissingFileIsLoggedAndRaised) {
    wxtest::TempDir dir;
    const std::string path = dir / "absent.cache";
    wxtest::LogCapture log;
    Repository repository;
    SourceSysCache source(&repository, path);
    EXPECT_EQ(wxtest::failureOf([&] { source.loadBrief(); }), "4,1,1,2|Failed to open the file " + path + ".\n");
    // The system's reason reaches only the log; the raised text stops after the path.
    EXPECT_TRUE(log.contains("Failed to open the file " + path + ".: No such file or directory"));
    EXPECT_TRUE(repository.getPkgList().empty());
}

TEST(SourceSysCache, ADirectoryGivesAReadErrorNotAnEmptySystem) {
    wxtest::TempDir dir;
    Repository repository;
    SourceSysCache source(&repository, dir.path());
    // On Linux a directory can be opened for reading and only the read fails, so this error
    // differs from that of a missing file.
    EXPECT_EQ(wxtest::failureOf([&] { source.loadBrief(); }),
              "4,1,1,2|Failed to read a description of packages from the file " + dir.path() + ".\n");
}

TEST(SourceSysCache, PackagesBeforeABadRecordStay) {
    wxtest::TempDir dir;
    const std::string path = dir / "bad.cache";
    // The second record lacks the F: line and the closing X: line that record() writes.
    wxtest::writeFile(path, record("wx-a", "1.0") + "N:wx-b\nV:1.0\n");
    Repository repository;
    SourceSysCache source(&repository, path);
    // Which error is raised is left open; only a load that raises none fails here.
    EXPECT_NE(wxtest::failureOf([&] { source.loadBrief(); }), "none");
    EXPECT_EQ(identities(repository, &source), std::vector<std::string>{"wx-a-1.0-1"});
}

} // namespace
