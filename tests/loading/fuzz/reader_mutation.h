#pragma once

// The mutation harness of the readers of files that come from a mirror, from
// a directory an administrator names, or from the installer's own state that
// a crash or a full disk may have cut short. Each input is a sample input
// with a few seeded mutations (byte flips, cuts at line and markup
// boundaries, repeated and dropped lines, huge numbers, empty values, long
// lines, NUL bytes, bad UTF-8, deep nesting, unknown keys, values swapped
// between attributes and elements). A reader may read an input or refuse it
// with its own error; anything else is a fault: another exception (counted
// and kept), a crash or a sanitizer report, or a hang (the alarm of 10
// seconds per input ends the process). Each input is written to
// WORKDIR/current before it is read, so that whatever ends the process
// leaves the reproducer behind.
//
// The readers write where the installer keeps its state (the home
// directory, "/var/orventhal"): run them only where those places are the
// caller's own (the test sandbox, or reader_mutator's namespace).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace readermutation {

// One reader: its sample inputs and how one input is read.
struct Reader {
    std::vector<std::string> seeds;
    std::function<void(const std::string& input)> read;
};

// Every reader by name: cache, deb, gzip, build, catalogue, patches,
// settings, rc, repodata, feed, patchlist, options, tree. Their sample
// inputs come from the sample source at `sample` and from texts the harness
// writes; their files lie under `work`.
std::map<std::string, Reader> readers(const std::filesystem::path& work, const std::filesystem::path& sample);

struct Outcome {
    long inputs = 0;
    long refused = 0;  // with the reader's own error
    long escaped = 0;  // other exceptions, each kept as WORKDIR/escaped-N
};

// The file's bytes, as the harness reads its sample inputs; empty when it
// cannot be read.
std::string readFile(const std::filesystem::path& path);

// The system the sample's builds are for (Debian 12 on x86_64), whatever
// runs the harness, and no log lines.
void setUpRun();

// Reads mutated inputs of the seed until `seconds` have passed or
// `maxInputs` were read (negative: no limit).
Outcome attack(Reader& reader, uint32_t seed, long seconds, long maxInputs, const std::filesystem::path& work);

} // namespace readermutation
