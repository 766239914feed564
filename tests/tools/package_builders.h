#pragma once

#include <map>
#include <string>
#include <vector>

// Real package files and databases for the tests and the sample source, made
// with the distribution's own tools (rpmbuild, rpm, dpkg-deb). A tool that
// fails raises std::runtime_error with its error output.
namespace wxtest {

struct RpmRecipe {
    std::string name;
    std::string version = "1.0";
    std::string release = "1";
    std::string epoch;  // none when empty
    std::string arch = "noarch";
    std::vector<std::string> provides;
    std::vector<std::string> requires_;
    std::vector<std::string> conflicts;
    std::vector<std::string> obsoletes;
    std::map<std::string, std::string> files;     // path -> content
    std::map<std::string, std::string> symlinks;  // path -> target
    std::vector<std::string> directories;         // owned directories
    // Scriptlets by section ("pre", "post", "preun", "postun"): Lua bodies,
    // which rpm runs itself, so that the package needs no /bin/sh (which a
    // test's rpm database does not provide). error("...") fails one.
    std::map<std::string, std::string> scriptlets;
    // The build time rpmbuild stamps, also the latest file time in the
    // payload; "now" when empty. With it set, two builds of one recipe give
    // the same bytes.
    std::string buildTime;
};

// Builds the package in `dir` and gives the path of the .rpm file.
std::string buildRpm(const std::string& dir, const RpmRecipe& recipe);
// Where buildRpm puts the package of the recipe in `dir`.
std::string rpmFilePath(const std::string& dir, const RpmRecipe& recipe);
// All of the recipe that makes the package's bytes (its spec and build
// time): two recipes of the same text build the same package.
std::string rpmRecipeText(const RpmRecipe& recipe);

// Reading a package file makes the rpm library look for signing keys in the
// system's database, which it creates when it is missing: the test process
// gets an empty database directory of its own (its mount namespace is
// private), so the machine's stays untouched.
void shieldSystemRpmDatabase();

// A file-system root with an rpm database at /var/lib/rpm below it.
void initRpmRoot(const std::string& root);
// Installs the package files into the root (no dependency checks, no
// scripts).
void installRpm(const std::string& root, const std::vector<std::string>& files);

struct DebRecipe {
    std::string name;
    std::string version = "1.0-1";
    std::string architecture = "all";  // the field is left out when empty
    std::string extraFields;           // further control lines, each ending in "\n"
    std::map<std::string, std::string> files;
    // Maintainer scripts by name ("preinst", "postinst", "prerm", "postrm"):
    // their whole text, written executable into the control area.
    std::map<std::string, std::string> scripts;
    // The time of every member of the archive; "now" when empty. With it
    // set, two builds of one recipe give the same bytes.
    std::string buildTime;
};

// Builds the package in `dir` with dpkg-deb and gives the path of the .deb
// file, named name_version_architecture.deb (architecture "all" when the
// field is left out).
std::string buildDeb(const std::string& dir, const DebRecipe& recipe);
// Packs a package archive around the control text as it is, without
// dpkg-deb's checks (which insist on some fields), with tar and ar.
std::string packDeb(const std::string& dir, const std::string& name, const std::string& control);

} // namespace wxtest
