/*
 * Offers the generated package source as an editable copy, over HTTP, or installed into a
 * temporary root. For the last, one loop builds both the dpkg command and the expected records,
 * which are read from the package files and not from the resulting database.
 */
#include "support/sample_source.h"

#include <filesystem>
#include <sstream>
#include <stdexcept>

namespace wxtest {

namespace {

namespace fs = std::filesystem;

// What the installed-package query makes of one installed package: its
// name, version and architecture, one "P:" line per provided name and the
// package's own provide.
std::string installedRecord(const std::string& file) {
    // One field to a line keeps a Provides list with its commas and blanks whole; a package
    // without one gives an empty line and so no extra "P:" lines.
    const std::string out = runChecked({"dpkg-deb", "--showformat=${Package}\\n${Version}\\n${Architecture}\\n${Provides}\\n",
                                        "--show", file})
                                .out;
    std::istringstream lines(out);
    std::string name, version, arch, provides;
    std::getline(lines, name);
    std::getline(lines, version);
    std::getline(lines, arch);
    std::getline(lines, provides);
    std::string record = "F:" + name + "_installed.deb\nN:" + name + "\nV:" + version + "\nA:" + arch + "\n";
    std::istringstream items(provides);
    for (std::string item; std::getline(items, item, ',');) {
        // Drops the blank after each comma: "a, b (= 1)" gives "P:a" and "P:b (= 1)".
        const auto first = item.find_first_not_of(' ');
        if (first != std::string::npos) record += "P:" + item.substr(first) + "\n";
    }
    return record + "P:" + name + " (= " + version + ")\nX:\n";
}

} // namespace

std::string sampleSourceDirectory() { return WX_SAMPLE_SOURCE_DIR; }

SampleSourceCopy::SampleSourceCopy() : SampleSourceCopy(sampleSourceDirectory()) {}

SampleSourceCopy::SampleSourceCopy(const std::string& from) {
    fs::copy(from, dir.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

SampleSourceServer::SampleSourceServer(const std::string& directory) : server(directory) {}

std::vector<std::string> olderTalvoCore() {
    const std::string build = "talvo/17.8.11/dist-debian-12-x86_64/";
    return {build + "talvo-base_17.8.11-1_amd64.deb", build + "talvo-websrv-classic_17.8.11-1_all.deb"};
}

InstalledSamplePackages::InstalledSamplePackages(const std::vector<std::string>& packages) {
    const std::string admin = adminDirectory();
    // dpkg needs a database to work on, so an empty one is laid out first.
    fs::create_directories(admin + "/updates");
    fs::create_directories(admin + "/info");
    writeFile(admin + "/status", "");
    writeFile(admin + "/available", "");
    // The new root has no shell or tools, so maintainer scripts run without a chroot into it.
    std::vector<std::string> argv{"dpkg", "--root=" + root(), "--admindir=" + admin, "--log=" + (dir / "dpkg.log"),
                                  "--force-script-chrootless", "--install"};
    for (const std::string& package : packages) {
        argv.push_back(package.front() == '/' ? package : sampleSourceDirectory() + "/" + package);
        records += installedRecord(argv.back());
    }
    // A single run for all packages lets them depend on one another in any order. An empty list
    // leaves the empty database, as dpkg refuses --install without files.
    if (!packages.empty()) runChecked(argv);
}

} // namespace wxtest
