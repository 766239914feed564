#pragma once

#include <string>
#include <vector>

#include "packages/package.h"

class Repository;

// The check of a resolver's plan (its necessary list) as a whole.
//
// The plan leaves a system behind: the installed packages (type 's') less
// those it takes away, plus its new packages (any type but 's', 'd' and
// 'z'). It takes away an installed package that one of its dummy removers
// or new packages obsoletes, and one that a new package of the same name
// and architecture replaces. The plan is sound when, in that system,
//   - every requirement of a new package or dummy of the plan is met,
//   - every requirement of an installed package that stays, met before by
//     a package the plan takes away, is still met,
//   - no new package conflicts with another package, and
//   - the plan lists no package that it also takes away or obsoletes.
//
// Answers one text per fault, in the order of the plan; none for a sound
// plan. The work grows with the plan and the relations of its packages,
// not with the repository.
std::vector<std::string> findPlanFaults(Repository& repository, const cpkgs_t& plan);
