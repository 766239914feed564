#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/nginx.h"
#include "tools/basics.h"

// The sample source: a small catalogue ("products.inf3" with the products
// "talvo" and "ovq" and the add-on "mailguard") whose packages are real .deb
// and .rpm files, generated into the build tree (tests/tools).
namespace wxtest {

// The generated source. Read it, never change it: tests share it.
std::string sampleSourceDirectory();

// A private copy of the generated source that a test may edit; removed at
// scope end.
class SampleSourceCopy {
public:
    SampleSourceCopy();
    // A private copy of another source directory, which stays untouched.
    explicit SampleSourceCopy(const std::string& from);
    const std::string& path() const { return dir.path(); }
    std::string operator/(const std::string& name) const { return dir / name; }

private:
    TempDir dir;
};

// nginx serving a sample source directory (the generated one unless told
// otherwise) on 127.0.0.1; run it inside inPrivateHost.
class SampleSourceServer {
public:
    explicit SampleSourceServer(const std::string& directory = sampleSourceDirectory());
    // The source's URL, ending in "/".
    std::string url() const { return server.url() + "/"; }
    const Nginx& nginx() const { return server; }

private:
    Nginx server;
};

// The Debian packages of the older "talvo" release that an installed-state
// test starts from: its core and the classic web server, one of the two
// alternatives. Paths relative to the sample source.
std::vector<std::string> olderTalvoCore();

// A temporary root with its own dpkg database in which the chosen sample
// packages are installed by dpkg itself. `SourceSysDeb(repository,
// adminDirectory())` reads it; `cacheRecords()` is the same state as
// package-cache records, as the installed-package query gives them.
class InstalledSamplePackages {
public:
    // `packages`: paths relative to the sample source, or absolute paths.
    explicit InstalledSamplePackages(const std::vector<std::string>& packages = olderTalvoCore());

    const std::string& root() const { return dir.path(); }
    std::string adminDirectory() const { return dir / "var/lib/dpkg"; }
    const std::string& cacheRecords() const { return records; }

private:
    TempDir dir;
    std::string records;
};

} // namespace wxtest
