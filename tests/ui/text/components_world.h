#pragma once

// The component page's world: the sample's Debian build as the build loader
// makes its tree (listingstest::LoadedTree), small edits of the build, and a
// session that runs the page on a pseudo-terminal.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "listings/loaded_tree.h"
#include "support/pseudo_terminal.h"

namespace wxtest {

// The Debian packages of the newer "talvo" release, relative to the source.
std::string newerTalvo(const std::string& package);

// Replaces `from` by `to`, once, in the copy's Debian build of the newer release.
void editDebianBuild(const SampleSourceCopy& copy, const std::string& from, const std::string& to);
// Gives the package of the name in the copy's Debian build the settings
// ("<settings>...</settings>").
void addPackageSettings(const SampleSourceCopy& copy, const std::string& package, const std::string& settings);
// The build declares uninstall support.
void allowUninstall(const SampleSourceCopy& copy);

// Every component's request in tree order: "name=L" (leave), I (install),
// R (remove), separated by blanks.
std::string requests(listingstest::LoadedTree& run);

// Makes the page over the run, fills its product set, calls `prepare` and
// runs the page, typing the steps. The transcript ends with "=> ", the
// result code, a blank and the requests left (or the error raised).
std::string componentsSession(listingstest::LoadedTree& run, const std::set<std::string>& products,
                              const std::vector<TerminalStep>& steps,
                              const std::function<void(listingstest::LoadedTree&)>& prepare = {});

// The last line of a transcript.
std::string lastLine(const std::string& shown);

} // namespace wxtest
