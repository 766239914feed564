#pragma once

// An independent judge of a solver's answer on the synthetic universe. It
// shares no code with the resolver: it reads the generator's own model of
// the packages and compares versions itself, so that a fault of the
// resolver's dependency or version code cannot hide a fault of its plans.

#include <string>

#include "peer_runs.h"
#include "synthetic_repo.h"

namespace bench {

// The system the answer leaves behind: the installed packages, less those it
// removes and those an installed package of the same name replaces, plus
// those it installs. The answer is sound when that system meets every
// requirement of every package, holds no two packages in conflict, keeps no
// package that another one obsoletes, and has each requested package at the
// requested (newest) version.
//
// Answers "" for a sound answer, else its first faults in one line.
std::string judgeAnswer(const SynthRepository& repo, const Scenario& scenario, const Outcome& outcome);

// The version order of the universe: dot-separated numbers, then the
// release after "-" when both sides have one. Sign of the answer.
int compareSynthVersions(const std::string& a, const std::string& b);

} // namespace bench
