#pragma once

#include <string>

namespace wxtest {

// The time every generated file carries where a time is stored: the build
// time of the packages (a .deb has none of its own: its members' times and
// its package element take this), the repository revisions and dates.
constexpr long kSampleSourceTime = 1767225600;  // 2026-01-01 00:00:00 UTC

// Makes the sample source in `outputDirectory` from the checked-in tree
// `sourceDirectory`: copies the catalogue, product, add-on and build
// description files and the examination scripts; builds one package from
// each recipe below "recipes/" into the same relative directory; writes into
// every such build directory its "headers.gz" (package-cache records of its
// packages), and an APT tree (suite "bookworm", component "main") beside the
// .deb files or yum metadata beside the .rpm files; then fills in the "@MD5@",
// "@SIZE@" and "@BUILDTIME@" placeholders of each package element from the
// built file it names, and the "@MD5@" of each file item of a patch list
// (root "patches") from the checked-in file it names, and every "@SOURCE_URL@"
// of a text file with the tree's own address (`sampleSourceUrl(output)`);
// images (".png") are copied as they are. Two runs into the same directory
// give byte-identical trees. The output is
// built beside the target and then moved into place, replacing an old one.
// Raises std::runtime_error on any failure.
// "file://" and the directory's absolute path, with a slash at the end: how
// the generated catalogue names files of its own tree.
std::string sampleSourceUrl(const std::string& directory);

void generateSampleSource(const std::string& sourceDirectory, const std::string& outputDirectory);

} // namespace wxtest
