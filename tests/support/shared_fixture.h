#pragma once

#include <functional>
#include <string>
#include <vector>

// Read-only fixtures shared by the cases of a build tree: ctest runs every
// case in a process of its own, so what takes a while to make (signed
// package trees, keys) is made by the first case that needs it and kept in
// the build tree for the others.
namespace wxtest {

// The directory of the fixture `name` for the inputs `key` (any text that
// changes whenever what `make` would produce changes, such as the digests
// of the files it reads). The first caller runs `make` on a new, empty
// scratch directory beside the cache and renames it into place, so no case
// ever sees a half-made fixture; callers that race each make their own and
// one of them wins, the others use the winner's. Older fixtures of the same
// name are removed. A `make` that raises leaves nothing behind.
//
// Cases must treat the directory as read-only: copy what they change.
std::string sharedFixture(const std::string& name, const std::string& key,
                          const std::function<void(const std::string& directory)>& make);
// The same in a cache directory of the caller's choice (the build tree's
// "test-fixtures" above).
std::string sharedFixture(const std::string& cache, const std::string& name, const std::string& key,
                          const std::function<void(const std::string& directory)>& make);

// The digest of a text, as 32 lower-case hexadecimal digits.
std::string textDigest(const std::string& text);

// A line for each file of the source tree (paths from its root, such as
// "/tests/tools/package_builders.cpp") with the digest of its bytes: the
// code that makes a fixture, as part of the fixture's inputs.
std::string sourceDigests(const std::vector<std::string>& files);

// The digest of a directory's tree: its paths, the targets of its links and
// the bytes of its files.
std::string treeDigest(const std::string& directory);

// Copies a directory's tree (files, directories, links) into `to`, which may
// exist; sockets, FIFOs and devices are left out.
void copyTree(const std::string& from, const std::string& to);

} // namespace wxtest
